/*
 * Answers the program's dialogs from a queue prepared beforehand, with no user present. A request
 * is first recorded in m_shown and counts as open for a moment in ClosedWhileOpen; only if nothing
 * closed it there is the front of m_answers taken. Answers are therefore used up strictly in the
 * order of the requests, whatever their kind. A missing answer, or one of a kind that a text,
 * message or menu request cannot use, is noted in m_unanswered, and the caller gets a cancel-like
 * or default result instead of a hang.
 */
#include "platform/widgets/ScriptedDialogDriver.h"

#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Endmeldungen.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <optional>

// True means the dialog ended without an answer, so callers return their closed result and leave
// the queue alone.
bool ScriptedDialogDriver::ClosedWhileOpen(Shown shown) {
    // A message box opens as the real one does while the program's end waits (see QtDialogDriver).
    const bool meldung = shown.kind == QLatin1String("MsgBox") || shown.kind == QLatin1String("SystemMsgBox");
    // Must come before the move into m_shown, which takes the texts out of shown.
    if (meldung) Endmeldungen::Merken(shown.title, shown.text);
    m_shown.push_back(std::move(shown));
    Showing(m_shown.back());
    QEventLoop loop;
    // Declared after loop so that it is destroyed first: its callback refers to loop.
    std::optional<WorkGuard::Scope> offen;
    if (meldung) offen.emplace(WorkGuard::Scope::Message{}, [&loop] { loop.quit(); });
    else offen.emplace([&loop] { loop.quit(); });
    const WorkGuard::Scope& scope = *offen;
    if (scope.Cancelled()) return true;
    // Hold keeps the dialog open until the scope is cancelled, or 30 seconds at most. Either way
    // it counts as closed, and the answer behind Hold stays for the next request.
    if (!m_answers.empty() && std::holds_alternative<Hold>(m_answers.front())) {
        m_answers.pop_front();
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        const WorkGuard::ModalLoop modal;
        loop.exec();
        return true;
    }
    // What was posted meanwhile (queued calls, closes, deferred work) runs while the dialog is
    // open; the window system's events (activation, focus) stay for the event loop, so that
    // the dialog leaves the focus where it was, as a real one gives it back.
    QCoreApplication::sendPostedEvents();
    return scope.Cancelled();
}

bool ScriptedDialogDriver::Take(const QString& kind, Answer& out) {
    if (m_answers.empty()) {
        m_unanswered << kind;
        return false;
    }
    out = std::move(m_answers.front());
    m_answers.pop_front();
    return true;
}

// cancelled starts as true, so only a text answer clears it; that tells an empty text from a
// cancel.
QString ScriptedDialogDriver::TakeText(const QString& kind, bool& cancelled) {
    cancelled = true;
    Answer a;
    if (!Take(kind, a)) return QString();
    if (const auto* s = std::get_if<QString>(&a)) {
        cancelled = false;
        return *s;
    }
    if (!std::holds_alternative<Cancel>(a)) m_unanswered << kind + QStringLiteral(" (wrong kind of answer)");
    return QString();
}

int ScriptedDialogDriver::MessageBox(const MessageBoxRequest& r) {
    const QString kind = r.system ? QStringLiteral("SystemMsgBox") : QStringLiteral("MsgBox");
    if (ClosedWhileOpen({kind, r.title, r.prompt, r.flags})) return MB::ClosedAnswer(r.flags);
    Answer a;
    if (Take(kind, a)) {
        if (const int* n = std::get_if<int>(&a)) return *n;
        if (std::holds_alternative<Cancel>(a)) return MB::IdCancel;
        m_unanswered << kind + QStringLiteral(" (wrong kind of answer)");
    }
    // Reached without a usable answer: the first answer the flags allow stands in.
    return MB::Answers(r.flags).front();
}

bool ScriptedDialogDriver::InputBox(const QString& prompt, const QString& title, QString& value) {
    if (ClosedWhileOpen({QStringLiteral("InputBox"), title, prompt, 0})) return false;
    bool cancelled = false;
    const QString v = TakeText(QStringLiteral("InputBox"), cancelled);
    if (!cancelled) value = v;
    return !cancelled;
}

QStringList ScriptedDialogDriver::OpenFiles(const FileDialogRequest& r) {
    m_lastFile = r;
    if (ClosedWhileOpen({QStringLiteral("OpenFiles"), r.title, r.folder, 0})) return {};
    bool cancelled = false;
    const QString v = TakeText(QStringLiteral("OpenFiles"), cancelled);
    // One text carries several paths: "a|b" gives two. An empty text gives an empty list, not a
    // list with one empty path.
    return cancelled || v.isEmpty() ? QStringList() : v.split(QLatin1Char('|'));
}

QString ScriptedDialogDriver::SaveFile(const FileDialogRequest& r) {
    m_lastFile = r;
    // The record's flags hold 2 when overwriting is to be confirmed, otherwise 0.
    if (ClosedWhileOpen({QStringLiteral("SaveFile"), r.title, r.folder, r.confirmOverwrite ? 2 : 0})) return {};
    bool cancelled = false;
    return TakeText(QStringLiteral("SaveFile"), cancelled);
}

QString ScriptedDialogDriver::ChooseFolder(const QString& title, const QString& startFolder) {
    if (ClosedWhileOpen({QStringLiteral("ChooseFolder"), title, startFolder, 0})) return {};
    bool cancelled = false;
    return TakeText(QStringLiteral("ChooseFolder"), cancelled);
}

QString ScriptedDialogDriver::ChoosePrinter(const QString& title, const QString& current) {
    if (ClosedWhileOpen({QStringLiteral("ChoosePrinter"), title, current, 0})) return {};
    bool cancelled = false;
    return TakeText(QStringLiteral("ChoosePrinter"), cancelled);
}

int ScriptedDialogDriver::ExecModal(QWidget& window, const QString& kind) {
    auto* dlg = qobject_cast<QDialog*>(&window);
    QPointer<QWidget> guard(&window);
    if (ClosedWhileOpen({kind, window.windowTitle(), window.windowTitle(), 0})) {
        // Events that ran while the dialog was open may have deleted the window, so guard is asked
        // before window is touched.
        if (!guard) return 0;
        // Ended as the session's end ends a real one: through QDialog's own done(), whatever
        // the dialog's reject() does.
        if (dlg) dlg->QDialog::done(QDialog::Rejected);
        window.hide();
        return dlg ? dlg->result() : 0;
    }
    Answer a;
    // Here the dialog's own reject() runs, unlike above; hide() also covers a window that is no
    // QDialog.
    if (!Take(kind, a)) {
        if (dlg) dlg->reject();
        window.hide();
        return dlg ? dlg->result() : 0;
    }
    if (const auto* act = std::get_if<WindowAction>(&a)) {
        // The window is shown (not modally) so that its controls report their real visibility.
        window.show();
        (*act)(window);
        // The action has to close the window itself; one left open is noted and hidden.
        if (window.isVisible()) {
            m_unanswered << kind + QStringLiteral(" (still open after the scripted action)");
            window.hide();
        }
        return dlg ? dlg->result() : 0;
    }
    // The scripted number is returned even if an overridden done() stores another result.
    if (const int* n = std::get_if<int>(&a)) {
        if (dlg) dlg->done(*n);
        window.hide();
        return *n;
    }
    window.hide();
    return 0;
}

int ScriptedDialogDriver::PopupMenu(const PopupMenuRequest& r) {
    QStringList captions;
    for (const PopupMenuItem& it : r.items) captions << (it.separator ? QStringLiteral("-") : it.caption);
    if (ClosedWhileOpen({QStringLiteral("PopupMenu"), QString(), captions.join(QLatin1Char('|')), r.defaultItem})) return 0;
    Answer a;
    if (!Take(QStringLiteral("PopupMenu"), a)) return 0;
    if (const int* n = std::get_if<int>(&a)) return *n;
    if (const auto* s = std::get_if<QString>(&a)) {
        // The result is the position counted from 1, separators included: with "&Open", a
        // separator and "Close", the text "Close" gives 3. Ampersands are ignored on both sides,
        // and the first match wins.
        for (qsizetype i = 0; i < r.items.size(); ++i)
            if (QString(r.items[i].caption).remove(QLatin1Char('&')) == QString(*s).remove(QLatin1Char('&')))
                return static_cast<int>(i + 1);
        m_unanswered << QStringLiteral("PopupMenu (no item ") + *s + QLatin1Char(')');
        return 0;
    }
    if (!std::holds_alternative<Cancel>(a)) m_unanswered << QStringLiteral("PopupMenu (wrong kind of answer)");
    return 0;
}
