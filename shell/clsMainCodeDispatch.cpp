// The command dispatcher: every program ID with its argument string ends here.
#include "shell/clsMainCode.h"

#include "platform/base/ArgDict.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/IShellChild.h"
#include "shell/MenuArray.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>

namespace {
const QChar CR(13);

// What ReportFailure shows of an error, whichever exception type it came from.
struct Failure {
    long number;
    QString description;
    QString source;
};

// A TLError brings its own number, text and source. Other standard exceptions are reported as
// InvalidCall with their what() text.
Failure FailureOf(const std::exception& e) {
    if (const auto* t = dynamic_cast<const TLError*>(&e)) return {t->Number, t->Description, t->Source};
    return {TLErr::InvalidCall, QString::fromLocal8Bit(e.what()), QStringLiteral("DEDovuz")};
}
}  // namespace

void clsMainCode::ReportFailure(long progID, long number, const QString& description, const QString& source) {
    const QString text = QStringLiteral("Die Programmfunktion mit der ID ") + QString::number(progID) +
                         QStringLiteral(" konnte nicht aufgerufen werden.") + CR +
                         QStringLiteral("Es ist folgender Fehler aufgetreten:") + CR + QStringLiteral("Fehlernr.: ") +
                         QString::number(number) + CR + QStringLiteral("Fehlertext: ") + description + CR +
                         QStringLiteral("Quelle: ") + source + CR + CR +
                         QStringLiteral("Bitte melden Sie diese Informationen und die Umstände, die zu diesem Fehler "
                                        "geführt haben, bei der Hotline.") +
                         CR + CR +
                         QStringLiteral("Es wird jetzt versucht, die Anwendung fortzusetzen. Danke für Ihr Verständnis.");
    Common().MsgBox(text, MB::Critical, QStringLiteral("Hauptverteiler"));
}

// Hands the command to the application object. No result means that the object has no such method,
// which is not the same as a result of 0, and becomes an error. HauptVerteiler catches both errors
// thrown here and shows them.
long clsMainCode::AppMenuVerteiler(long& progID, ArgDictPtr& args) {
    if (!TLStart::AppObj)
        throw TLError(TLErr::ObjectMissing, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"),
                      QStringLiteral("DEDovuz"));
    const std::optional<long> r = TLStart::AppObj->MenuVerteiler(progID, args);
    if (!r)
        throw TLError(TLErr::MemberMissing, QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht"),
                      QStringLiteral("DEDovuz"));
    return *r;
}

// Routes by range: 1 does nothing, 2 starts the next start object, 10 to 99 and 99900 to 99920 go
// to StdVerteiler, and 100 to 999 go to the active child first. Other IDs except 0, such as 5 or
// 1000, go straight to the application. Returns 0 if the command failed.
long clsMainCode::HauptVerteiler(long progID, const QVariant& args) {
    if (!m_form) return 0;
    if (progID == 1) {
        m_lastRoute = Route::Nothing;
        return 0;
    }
    if (progID == 2) {
        m_lastRoute = Route::StartNext;
        StartNext();
        // Set a second time because the commands run by StartNext pass through here and leave
        // their own route behind.
        m_lastRoute = Route::StartNext;
        return 0;
    }
    // The program's end (restart, end without asking, "Beenden") is taken at the top level.
    // "Beenden" asks its questions first, every run going on meanwhile: "Nein" leaves them
    // running, and only the consent stops them; their messages still open before the end.
    if (progID >= 27 && progID <= 29 && (WorkGuard::Busy() || !WorkGuard::AtTop())) {
        const bool asks = progID == 29 && !ForceExit;
        // m_endAgreed spares the user a second question when the consent was already given.
        if (asks && !m_endAgreed && !AskEnd()) return 0;
        // The command is not run now but handed over as a call with copies of ID and arguments,
        // since this call has returned by then. It comes back through HauptVerteiler and, once the
        // test above no longer holds, takes the normal route.
        WorkGuard::RequestEnd(this, [this, progID, args] { HauptVerteiler(progID, args); }, asks);
        return 0;
    }
    // Counted only after the early returns above, so that they need no decrement.
    ++m_dispatchDepth;
    ArgDictPtr dict;
    // Missing arguments, an empty string and an empty dictionary pointer count as none; the
    // handlers then get a null dict, not an empty one.
    const bool hasArgs = args.isValid() && !args.isNull() &&
                         !(args.metaType().id() == QMetaType::QString && args.toString().isEmpty()) &&
                         !(args.metaType() == QMetaType::fromType<ArgDictPtr>() && !args.value<ArgDictPtr>());
    if (hasArgs) dict = ConvertToDict(args, true);

    // The command may destroy the form, so it is tested again before the cursor is restored.
    QPointer<frmMain> form = m_form;
    // Notes whether the form had a cursor of its own. If not, it must be unset at the end; setting
    // the old one would stop the form from following its parent or the default cursor.
    const bool hadCursor = form->testAttribute(Qt::WA_SetCursor);
    const QCursor oldCursor = form->cursor();
    form->setCursor(Qt::WaitCursor);

    long result = 0;
    // A copy of its own, since AppMenuVerteiler takes the ID by reference. The error messages name
    // the original progID.
    long id = progID;
    // Runs a handler and reports a standard exception instead of passing it on, so that the cursor
    // and the depth below are still put right. The result is then 0.
    const auto armed = [&](auto&& handler) {
        try {
            result = handler();
        } catch (const std::exception& e) {
            const Failure f = FailureOf(e);
            ReportFailure(progID, f.number, f.description, f.source);
            result = 0;
        }
    };
    if (progID == 0) {
        m_lastRoute = Route::NoProgID;
        Common().MsgBox(QStringLiteral("Dieser Aufruf hat keine Programm-ID."), MB::Critical, QStringLiteral("Menü-Verteiler"));
    } else if ((progID >= 10 && progID <= 99) || (progID >= 99900 && progID <= 99920)) {
        m_lastRoute = Route::Standard;
        armed([&] { return StdVerteiler(progID, dict); });
    } else if (progID >= 100 && progID <= 999) {
        // The active child first; a child that does not handle the command (or has no
        // dispatcher, or no child at all) hands it to the application.
        bool handled = false;
        IShellChild* child = ShellChildOf(ActiveSubWindow());
        if (child) {
            try {
                const std::optional<long> r = child->MenuVerteiler(id, dict);
                // Any value, even 0, means that the child took the command; only an empty result
                // sends it on to the application.
                handled = r.has_value();
                if (handled) m_lastRoute = Route::Child;
            } catch (const std::exception& e) {
                // The child failed: report it; the command does not run a second time.
                handled = true;
                m_lastRoute = Route::Child;
                const Failure f = FailureOf(e);
                ReportFailure(progID, f.number, f.description, f.source);
            }
        }
        if (!handled) {
            m_lastRoute = Route::Application;
            armed([&] { return AppMenuVerteiler(id, dict); });
        } else {
            // The child's own return value is not passed on to the caller.
            result = 0;
        }
    } else {
        m_lastRoute = Route::Application;
        armed([&] { return AppMenuVerteiler(id, dict); });
    }

    if (form) {
        if (hadCursor)
            form->setCursor(oldCursor);
        else
            form->unsetCursor();
    }
    --m_dispatchDepth;
    // The form is unloaded only when the outermost command returns. If command 150 starts another
    // one that confirms the exit, the depth goes from 2 to 1 without unloading, and the form goes
    // when 150 itself is done.
    if (m_dispatchDepth <= 0 && ExitConfirmed && form) {
        try {
            form->Unload();
        } catch (...) {
        }
    }
    return result;
}

// The help context ID of the entry is its program ID. Arguments follow the first null character of
// the tag; without one the command is called with none.
void clsMainCode::MenuCall(QAction* thisMenu) {
    if (!thisMenu) return;
    const QString tag = MenuArray::Tag(thisMenu);
    const qsizetype nul = tag.indexOf(QChar(0));
    const long id = MenuArray::HelpContextID(thisMenu);
    if (nul < 0)
        HauptVerteiler(id);
    else
        HauptVerteiler(id, tag.mid(nul + 1));
}

ArgDictPtr clsMainCode::ConvertToDict(const QVariant& args, bool substitute) {
    ArgDictPtr dict = Common().ArgsToDict(args);
    if (substitute) SubstituteArgs(*dict);
    return dict;
}

// Replaces the entries "Object" and "Value", which hold comma-separated names, by one entry for
// each name, filled from the active child. "Value" with "Nr, Name" becomes the entries "Nr" and
// "Name". Errors are swallowed, and what was replaced up to then stays.
void clsMainCode::SubstituteArgs(ArgDict& dict) {
    try {
        QWidget* active = ActiveSubWindow();
        if (!active) active = QApplication::activeWindow();
        if (!active) return;
        QWidget* content = ChildContent(active);
        IShellChild* child = ShellChildOf(active);
        const auto names = [](const QString& list) {
            QStringList out;
            for (const QString& n : list.split(QLatin1Char(','))) out << n.trimmed();
            return out;
        };
        if (dict.Exists(QStringLiteral("Object"))) {
            const QStringList list = names(dict.Text(QStringLiteral("Object")));
            // The list goes before its names are added, so that it does not block a name spelled
            // like its own key.
            dict.Remove(QStringLiteral("Object"));
            for (const QString& name : list) {
                // An argument given explicitly wins over the child's one, and a name listed twice
                // is added once.
                if (name.isEmpty() || dict.Exists(name)) continue;
                // FORM, in any case, stands for the window's content and needs no child interface.
                if (name.toUpper() == QLatin1String("FORM")) {
                    dict.Add(name, QVariant::fromValue<QObject*>(content));
                    continue;
                }
                if (!child) continue;
                try {
                    const std::optional<QVariant> v = child->Object(name);
                    // An object the child does not know is left out of the arguments, unlike a
                    // value below.
                    if (v && v->isValid() && !v->isNull()) dict.Add(name, *v);
                } catch (...) {
                }
            }
        }
        if (dict.Exists(QStringLiteral("Value"))) {
            const QStringList list = names(dict.Text(QStringLiteral("Value")));
            dict.Remove(QStringLiteral("Value"));
            for (const QString& name : list) {
                if (name.isEmpty() || dict.Exists(name)) continue;
                // A value that is unknown or fails still gets its entry, with an empty string, so
                // the name exists for the handler.
                QVariant value = QString();
                try {
                    if (child)
                        if (std::optional<QVariant> v = child->Value(name)) value = *v;
                } catch (...) {
                    value = QString();
                }
                dict.Add(name, value);
            }
        }
    } catch (...) {
    }
}

// Runs the waiting list from the front up to and including the first entry marked as waiting. With
// A, B (waiting) and C, it runs A and B and leaves C for the next call. Returns the result of the
// last command run, or 0.
long clsMainCode::StartNext() {
    long result = 0;
    bool waitingTaken = false;
    while (m_startObjects && m_startObjects->Count() > 0 && !waitingTaken) {
        const long id = m_startObjects->ProgID(1);
        const bool waiting = m_startObjects->Waiting(1);
        const QVariant args = m_startObjects->Args(1);
        // Removed before it runs, because the command may reach StartNext again through ID 2 and
        // would otherwise start the same entry twice.
        m_startObjects->Remove(1);
        waitingTaken = waiting;
        // An entry with ID 0 runs nothing, but its waiting mark still ends the loop.
        if (id != 0) result = HauptVerteiler(id, args);
    }
    return result;
}

// Sends AppActive as it is at this moment, so it has to be set before the call.
void clsMainCode::RaiseActivated() { Q_EMIT Activated(TLStart::AppActive); }
