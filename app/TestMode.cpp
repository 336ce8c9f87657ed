#include "app/TestMode.h"

#include "platform/ScriptedDialogDriver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <deque>

namespace {

void AppendLine(const QString& file, const QString& line) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(line.toUtf8() + '\n');
    f.flush();
}

QString Escape(QString s) {
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return s;
}

class FileScriptedDialogDriver : public ScriptedDialogDriver {
public:
    explicit FileScriptedDialogDriver(QString record) : m_record(std::move(record)) {}

    int MessageBox(const MessageBoxRequest& r) override { return Recorded(ScriptedDialogDriver::MessageBox(r)); }
    bool InputBox(const QString& prompt, const QString& title, QString& value) override {
        return Recorded(ScriptedDialogDriver::InputBox(prompt, title, value));
    }
    QStringList OpenFiles(const FileDialogRequest& r) override { return Recorded(ScriptedDialogDriver::OpenFiles(r)); }
    QString SaveFile(const FileDialogRequest& r) override { return Recorded(ScriptedDialogDriver::SaveFile(r)); }
    QString ChooseFolder(const QString& t, const QString& s) override { return Recorded(ScriptedDialogDriver::ChooseFolder(t, s)); }
    QString ChoosePrinter(const QString& t, const QString& c) override { return Recorded(ScriptedDialogDriver::ChoosePrinter(t, c)); }
    int ExecModal(QWidget& window, const QString& kind) override { return Recorded(ScriptedDialogDriver::ExecModal(window, kind)); }

private:
    template <typename T>
    T Recorded(T result) {
        if (!ShownDialogs().empty()) {
            const Shown& s = ShownDialogs().back();
            AppendLine(m_record, s.kind + QLatin1Char('|') + Escape(s.title) + QLatin1Char('|') + Escape(s.text));
        }
        return result;
    }
    QString m_record;
};

class RecordingApp : public IApplication {
public:
    explicit RecordingApp(QString file) : m_file(std::move(file)) {}
    std::optional<bool> App_Init(ISplash*&) override { return true; }
    std::optional<bool> App_ExitOK(clsMainCode&) override { return true; }
    bool TLEvent(long code, long lParam, const QString& text) override {
        AppendLine(m_file, QString::number(code) + QLatin1Char('|') + QString::number(lParam) + QLatin1Char('|') + text);
        return true;
    }

private:
    QString m_file;
};

QWidget* VisibleWidget(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// A visible button whose caption, without its access-key sign, is caption (buttons made at
// run time have no object name).
QAbstractButton* VisibleButtonByCaption(const QString& caption) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisible() && QString(b->text()).remove(QLatin1Char('&')).trimmed() == caption)
            return b;
    return nullptr;
}

QAction* MenuAction(const QString& caption) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu) continue;
        for (QAction* a : menu->actions()) {
            QString text = a->text();
            text.remove(QLatin1Char('&'));
            if (text == caption && a->isEnabled() && a->isVisible()) return a;
        }
    }
    return nullptr;
}

// Types text as key presses into the control's focus widget.
void TypeInto(QWidget* w, const QString& text) {
    w->setFocus(Qt::OtherFocusReason);
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// The main window: the visible top-level window that holds the MDI area.
QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QMdiArea*>()) return w;
    return nullptr;
}

// The MDI area's inner size, then per visible child window its name, its frame's place and size
// in the area and the number of its buttons that cannot be seen (outside the area or cut off by
// the frame) and do not lie in a part that scrolls.
QStringList Frames(QWidget* main) {
    QStringList out;
    auto* area = main->findChild<QMdiArea*>();
    if (!area) return out;
    const QRect inner = area->viewport()->rect();
    out << QStringLiteral("area|0|0|%1|%2").arg(inner.width()).arg(inner.height());
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible()) continue;
        const QRect f = sub->geometry();
        // What of the window one sees: its content inside the frame, inside the area. A button
        // in a part that scrolls counts where it can be scrolled to.
        const QRect seen = inner & QRect(sub->mapTo(area->viewport(), sub->contentsRect().topLeft()), sub->contentsRect().size());
        int outside = 0;
        for (QAbstractButton* b : sub->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(sub) || b->parentWidget() == sub) continue;  // the frame's own buttons
            QWidget* scroll = b->parentWidget();
            while (scroll && scroll != sub && !qobject_cast<QAbstractScrollArea*>(scroll)) scroll = scroll->parentWidget();
            if (scroll && scroll != sub) continue;
            const QRect r(b->mapTo(area->viewport(), QPoint(0, 0)), b->size());
            if (!seen.contains(r)) ++outside;
        }
        const QString name = sub->widget() ? sub->widget()->objectName() : sub->objectName();
        out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(name).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(outside);
    }
    return out;
}

// Works through the action lines one by one from the event loop.
class ActionRunner : public QObject {
public:
    ActionRunner(QStringList lines, QString record) : QObject(qApp), m_lines(lines.begin(), lines.end()), m_record(std::move(record)) {
        m_wait.start();
        Next();
    }

private:
    void Next() {
        QTimer::singleShot(100, this, [this] { RunFront(); });
    }
    void RunFront() {
        if (m_lines.empty()) return;
        const QString line = m_lines.front();
        const Outcome o = Try(line);
        if (o == Outcome::NotYet && m_wait.elapsed() < 10000) return Next();
        if (o != Outcome::Done) {
            AppendLine(m_record, QStringLiteral("failed:") + line);
            m_lines.clear();
            return;
        }
        m_lines.pop_front();
        m_wait.restart();
        Next();
    }
    enum class Outcome { Done, NotYet, Unknown };
    // Performs one action; menu commands and clicks run from the event loop, so that a modal
    // dialog or the program end they cause does not run inside this call. Each is recorded
    // before its own events run (a quit may end the program in them).
    Outcome Try(const QString& line) {
        const QString kind = line.section(QLatin1Char(':'), 0, 0);
        const QString arg = line.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("menu")) {
            QPointer<QAction> a = MenuAction(arg);
            if (!a) return Outcome::NotYet;
            AppendLine(m_record, line);
            QTimer::singleShot(0, a, [a] {
                if (a) a->trigger();
            });
            return Outcome::Done;
        }
        if (kind == QLatin1String("click")) {
            QPointer<QAbstractButton> b = qobject_cast<QAbstractButton*>(VisibleWidget(arg));
            if (!b) b = VisibleButtonByCaption(arg);
            if (!b || !b->isEnabled()) return Outcome::NotYet;
            AppendLine(m_record, line);
            QTimer::singleShot(0, b, [b] {
                if (b) b->click();
            });
            return Outcome::Done;
        }
        if (kind == QLatin1String("wait")) {
            if (!VisibleWidget(arg) && !VisibleButtonByCaption(arg)) return Outcome::NotYet;
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("tab")) {
            auto* bar = qobject_cast<QTabBar*>(VisibleWidget(arg.section(QLatin1Char('='), 0, 0)));
            if (!bar || !bar->isEnabled()) return Outcome::NotYet;
            const QString caption = arg.section(QLatin1Char('='), 1);
            for (int i = 0; i < bar->count(); ++i)
                if (QString(bar->tabText(i)).remove(QLatin1Char('&')) == caption) {
                    AppendLine(m_record, line);
                    bar->setCurrentIndex(i);
                    return Outcome::Done;
                }
            return Outcome::NotYet;
        }
        if (kind == QLatin1String("type")) {
            const QString name = arg.section(QLatin1Char('='), 0, 0);
            QWidget* w = name.isEmpty() ? QApplication::focusWidget() : VisibleWidget(name);
            if (!w || !w->isEnabled()) return Outcome::NotYet;
            TypeInto(w, arg.section(QLatin1Char('='), 1));
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("shot") || kind == QLatin1String("frames")) {
            QWidget* main = MainWindow();
            if (!main) return Outcome::NotYet;
            if (kind == QLatin1String("shot")) {
                if (!main->grab().save(arg, "PNG")) return Outcome::Unknown;
            } else {
                for (const QString& l : Frames(main)) AppendLine(arg, l);
            }
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("resize")) {
            QWidget* main = MainWindow();
            if (!main) return Outcome::NotYet;
            main->showNormal();
            main->resize(arg.section(QLatin1Char('x'), 0, 0).toInt(), arg.section(QLatin1Char('x'), 1).toInt());
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("key")) {
            static const QMap<QString, int> keys{{QStringLiteral("Tab"), Qt::Key_Tab},       {QStringLiteral("Return"), Qt::Key_Return},
                                                 {QStringLiteral("Escape"), Qt::Key_Escape}, {QStringLiteral("F2"), Qt::Key_F2},
                                                 {QStringLiteral("F3"), Qt::Key_F3},         {QStringLiteral("F9"), Qt::Key_F9},
                                                 {QStringLiteral("F10"), Qt::Key_F10}};
            if (!keys.contains(arg)) return Outcome::Unknown;
            QPointer<QWidget> w = QApplication::focusWidget();
            if (!w) return Outcome::NotYet;
            AppendLine(m_record, line);
            const int key = keys.value(arg);
            QTimer::singleShot(0, w, [w, key] {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                if (w) QApplication::sendEvent(w, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                if (w) QApplication::sendEvent(w, &release);
            });
            return Outcome::Done;
        }
        return Outcome::Unknown;
    }

    std::deque<QString> m_lines;
    QString m_record;
    QElapsedTimer m_wait;
};

}  // namespace

namespace TestMode {

bool InstallDialogs() {
    const QString file = qEnvironmentVariable("VELINOR_TEST_DIALOGS");
    if (file.isEmpty()) return false;
    auto driver = std::make_unique<FileScriptedDialogDriver>(file + QStringLiteral(".shown"));
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("text:")))
                driver->Push(line.mid(5));
            else
                driver->Push(line.toInt());
        }
    }
    SetDialogDriver(std::move(driver));
    return true;
}

IApplication* RecordingApplication() {
    static std::unique_ptr<IApplication> app;
    const QString file = qEnvironmentVariable("VELINOR_TEST_EVENTS");
    if (file.isEmpty()) return nullptr;
    if (!app) app = std::make_unique<RecordingApp>(file);
    return app.get();
}

void StartActions() {
    const QString file = qEnvironmentVariable("VELINOR_TEST_ACTIONS");
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    QStringList lines;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!raw.trimmed().isEmpty()) lines << raw.trimmed();
    new ActionRunner(lines, file + QStringLiteral(".done"));
}

}  // namespace TestMode
