#include "app/TestMode.h"

#include "platform/ChildFrame.h"
#include "platform/QtDialogDriver.h"
#include "platform/QtEdge.h"
#include "platform/ScriptedDialogDriver.h"
#include "platform/WorkGuard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <deque>
#include <memory>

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

protected:
    void Showing(const Shown& s) override {
        AppendLine(m_record, s.kind + QLatin1Char('|') + Escape(s.title) + QLatin1Char('|') + Escape(s.text));
    }

private:
    QString m_record;
};

// The real dialogs, each recorded as it opens.
class RecordingQtDialogDriver : public QtDialogDriver {
public:
    explicit RecordingQtDialogDriver(QString record) : m_record(std::move(record)) {}
    int MessageBox(const MessageBoxRequest& r) override {
        Record(r.system ? QStringLiteral("SystemMsgBox") : QStringLiteral("MsgBox"), r.title, r.prompt);
        return QtDialogDriver::MessageBox(r);
    }
    bool InputBox(const QString& prompt, const QString& title, QString& value) override {
        Record(QStringLiteral("InputBox"), title, prompt);
        return QtDialogDriver::InputBox(prompt, title, value);
    }
    QStringList OpenFiles(const FileDialogRequest& r) override {
        Record(QStringLiteral("OpenFiles"), r.title, r.folder);
        return QtDialogDriver::OpenFiles(r);
    }
    QString SaveFile(const FileDialogRequest& r) override {
        Record(QStringLiteral("SaveFile"), r.title, r.folder);
        return QtDialogDriver::SaveFile(r);
    }
    QString ChooseFolder(const QString& title, const QString& startFolder) override {
        Record(QStringLiteral("ChooseFolder"), title, startFolder);
        return QtDialogDriver::ChooseFolder(title, startFolder);
    }
    QString ChoosePrinter(const QString& title, const QString& current) override {
        Record(QStringLiteral("ChoosePrinter"), title, current);
        return QtDialogDriver::ChoosePrinter(title, current);
    }
    int ExecModal(QWidget& window, const QString& kind) override {
        Record(kind, window.windowTitle(), window.windowTitle());
        return QtDialogDriver::ExecModal(window, kind);
    }
    int PopupMenu(const PopupMenuRequest& r) override {
        Record(QStringLiteral("PopupMenu"), QString(), QString());
        return QtDialogDriver::PopupMenu(r);
    }

private:
    // A dialog that is not to open while the program ends is not recorded.
    void Record(const QString& kind, const QString& title, const QString& text) {
        if (WorkGuard::Stopping()) return;
        AppendLine(m_record, kind + QLatin1Char('|') + Escape(title) + QLatin1Char('|') + Escape(text));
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

// Whether w lies in the window in front: the modal dialog, else the active child window of the
// main window's area (two grids show the same buttons; a user reaches those of the one in front).
bool ImFenstervorne(const QWidget* w) {
    if (const QWidget* modal = QApplication::activeModalWidget()) return modal->isAncestorOf(w);
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    return false;
}

// The first widget that matches, one in the window in front before any other.
template <typename Match>
QWidget* VisibleFirst(Match match) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isVisible() || !match(w)) continue;
        if (ImFenstervorne(w)) return w;
        if (!found) found = w;
    }
    return found;
}

// The visible control of that object name, or "collection(index)" for a member of a control
// collection (the wizard's controls made at run time).
QWidget* VisibleWidget(const QString& name) {
    static const QRegularExpression member(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    const QRegularExpressionMatch m = member.match(name);
    return VisibleFirst([&](QWidget* w) {
        if (w->objectName() == name) return true;
        return m.hasMatch() && w->property("CtrlName").toString() == m.captured(1) &&
               w->property("CtrlIndex").toLongLong() == m.captured(2).toLongLong();
    });
}

// A visible button whose caption, without its access-key sign, is caption (buttons made at
// run time have no object name).
QAbstractButton* VisibleButtonByCaption(const QString& caption) {
    return qobject_cast<QAbstractButton*>(VisibleFirst([&](QWidget* w) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        return b && QString(b->text()).remove(QLatin1Char('&')).trimmed() == caption;
    }));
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
    // The text is typed as one burst: a list's search by typed letters takes it whole even when a
    // loaded machine handles each key slowly.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
    QApplication::setKeyboardInputInterval(interval);
}

// The main window: the visible top-level window that holds the MDI area.
QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QMdiArea*>()) return w;
    return nullptr;
}

// Keeps a frame's scroll position while controls are scrolled into view one by one.
class ScrollKeeper {
public:
    explicit ScrollKeeper(QMdiSubWindow* sub) : m_frame(dynamic_cast<ChildFrame*>(sub)) {
        if (m_frame) m_at = QPoint(m_frame->HorizontalBar()->value(), m_frame->VerticalBar()->value());
    }
    ~ScrollKeeper() {
        if (!m_frame) return;
        m_frame->HorizontalBar()->setValue(m_at.x());
        m_frame->VerticalBar()->setValue(m_at.y());
    }
    ChildFrame* Frame() const { return m_frame; }

private:
    ChildFrame* m_frame;
    QPoint m_at;
};

// The part of a child window's content that one sees: inside the frame's view, inside the area.
QRect Seen(QMdiSubWindow* sub, QMdiArea* area) {
    auto* frame = dynamic_cast<ChildFrame*>(sub);
    const QRect view = frame ? frame->Viewport() : sub->contentsRect();
    return area->viewport()->rect() & QRect(sub->mapTo(area->viewport(), view.topLeft()), view.size());
}

// Whether w shows whole, after its frame scrolled it into view where it scrolls.
bool ShowsWhole(QWidget* w, QMdiSubWindow* sub, QMdiArea* area, ChildFrame* frame) {
    if (frame) frame->EnsureVisible(w);
    return Seen(sub, area).contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()));
}

// The MDI area's inner size, then per visible child window its name, its frame's place and size
// in the area and the number of its buttons that cannot be seen (outside the area or cut off by
// the frame), even where the frame scrolls, and do not lie in a part that scrolls.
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
        const ScrollKeeper keep(sub);
        int outside = 0;
        for (QAbstractButton* b : sub->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(sub) || b->parentWidget() == sub) continue;  // the frame's own buttons
            QWidget* scroll = b->parentWidget();
            while (scroll && scroll != sub && !qobject_cast<QAbstractScrollArea*>(scroll)) scroll = scroll->parentWidget();
            if (scroll && scroll != sub) continue;
            if (!ShowsWhole(b, sub, area, keep.Frame())) ++outside;
        }
        const QString name = sub->widget() ? sub->widget()->objectName() : sub->objectName();
        out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(name).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(outside);
    }
    return out;
}

// A control as the controls list names it: the nearest named window or control above it, its
// class and its caption.
QString ControlName(const QWidget* w) {
    const QWidget* named = w;
    while (named && named->objectName().isEmpty()) named = named->parentWidget();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    QString name = named ? named->objectName() : QString();
    if (named != w) name += QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty()) name += QLatin1Char('(') + text.remove(QLatin1Char('&')).remove(QLatin1Char('|')) + QLatin1Char(')');
    return name;
}

// The active child window's content: "view|w|h" (what its frame shows), "content|w|h", then each
// shown control that holds no shown control itself: "name|x|y|w|h|1" in the content's pixels,
// the last field 1 when the control shows whole once its frame scrolled to it, else 0.
QStringList Controls(QWidget* main) {
    QStringList out;
    auto* area = main->findChild<QMdiArea*>();
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    QWidget* content = sub ? sub->widget() : nullptr;
    if (!content) return out;
    const ScrollKeeper keep(sub);
    const QRect seen = Seen(sub, area);
    out << QStringLiteral("view|%1|%2").arg(seen.width()).arg(seen.height());
    out << QStringLiteral("content|%1|%2").arg(content->width()).arg(content->height());
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(content) || w->width() <= 0 || w->height() <= 0) continue;
        bool holds = false;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && c->isVisibleTo(content) && c->width() > 0 && c->height() > 0) holds = true;
        if (holds) continue;
        const QRect r(w->mapTo(content, QPoint(0, 0)), w->size());
        const bool whole = ShowsWhole(w, sub, area, keep.Frame());
        out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(ControlName(w)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(whole ? 1 : 0);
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
        QTimer::singleShot(100, this, QtEdge::Slot("TestMode", "RunFront", [this] { RunFront(); }));
    }
    void RunFront() {
        if (m_lines.empty()) return;
        // The actions stand in for the user's input: while a run holds that back, they wait too,
        // and their minute starts when it is let through again.
        const QString line = m_lines.front();
        if (WorkGuard::InputIsHeld() && !NimmtEingabe(line)) {
            m_fresh = true;
            return Next();
        }
        // An action's minute counts from its first try: the work of the action before it (a
        // large file read in a click) does not use it up. A target that does not come within a
        // minute is taken as never coming, however loaded the machine is.
        if (m_fresh) {
            m_wait.restart();
            m_fresh = false;
        }
        const Outcome o = Try(line);
        // A gate waits for the test's own step (another program's work) up to two minutes.
        const int limit = line.startsWith(QLatin1String("gate:")) ? 120000 : 60000;
        if (o == Outcome::NotYet && m_wait.elapsed() < limit) return Next();
        if (o != Outcome::Done) {
            AppendLine(m_record, QStringLiteral("failed:") + line);
            m_lines.clear();
            return;
        }
        m_lines.pop_front();
        m_fresh = true;
        Next();
    }
    // A click on a window that takes the user's input while the rest is held (the waiting notice,
    // a run's progress window).
    static bool NimmtEingabe(const QString& line) {
        if (line.section(QLatin1Char(':'), 0, 0) != QLatin1String("click")) return false;
        const QString arg = line.section(QLatin1Char(':'), 1);
        QWidget* b = VisibleWidget(arg);
        if (!b) b = VisibleButtonByCaption(arg);
        for (QWidget* w = b; w; w = w->parentWidget())
            if (w->property("velinorNimmtEingabe").toBool()) return true;
        return false;
    }
    enum class Outcome { Done, NotYet, Unknown };
    // Performs one action; menu commands and clicks run from the event loop, so that a modal
    // dialog or the program end they cause does not run inside this call. Each is recorded
    // before its own events run (a quit may end the program in them).
    Outcome Try(const QString& line) {
        // A key is sent from the event loop: the next action waits until it has gone out, so
        // that it finds the focus where the key left it (two Tabs reach two fields).
        if (*m_keyUnterwegs) return Outcome::NotYet;
        const QString kind = line.section(QLatin1Char(':'), 0, 0);
        const QString arg = line.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("term")) {
            m_term = true;
            const Outcome o = Try(arg);
            m_term = false;
            return o;
        }
        const bool term = m_term;
        if (kind == QLatin1String("menu")) {
            QPointer<QAction> a = MenuAction(arg);
            if (!a) return Outcome::NotYet;
            AppendLine(m_record, line);
            QTimer::singleShot(0, a, QtEdge::Slot("TestMode", "singleShot", [a, term] {
                if (term) ::raise(SIGTERM);
                if (a) a->trigger();
            }));
            return Outcome::Done;
        }
        if (kind == QLatin1String("click")) {
            QPointer<QAbstractButton> b = qobject_cast<QAbstractButton*>(VisibleWidget(arg));
            if (!b) b = VisibleButtonByCaption(arg);
            if (!b || !b->isEnabled()) return Outcome::NotYet;
            AppendLine(m_record, line);
            // A window closed in between takes no click, as it takes no user's.
            QTimer::singleShot(0, b, QtEdge::Slot("TestMode", "singleShot", [b, term] {
                if (term) ::raise(SIGTERM);
                if (b && b->isVisible()) b->click();
            }));
            return Outcome::Done;
        }
        if (kind == QLatin1String("close")) {
            // The window that holds the named control is closed as by its close box: its own
            // close handling runs (questions, the end of its own work).
            QWidget* w = VisibleWidget(arg);
            while (w && !qobject_cast<QMdiSubWindow*>(w) && !w->isWindow()) w = w->parentWidget();
            if (!w) return Outcome::NotYet;
            AppendLine(m_record, line);
            QPointer<QWidget> window = w;
            QTimer::singleShot(0, w, QtEdge::Slot("TestMode", "singleShot", [window, term] {
                if (term) ::raise(SIGTERM);
                if (window && window->isVisible()) window->close();
            }));
            return Outcome::Done;
        }
        if (kind == QLatin1String("where")) {
            // The screen position of a visible button's middle (by caption) or a named control's,
            // "x y" into a file, so that a test can press it through the window system as a user
            // does.
            const QString what = arg.section(QLatin1Char('='), 0, 0);
            QWidget* b = VisibleButtonByCaption(what);
            if (!b) b = VisibleWidget(what);
            if (!b || !b->isEnabled()) return Outcome::NotYet;
            const QPoint at = b->mapToGlobal(b->rect().center());
            AppendLine(arg.section(QLatin1Char('='), 1), QStringLiteral("%1 %2").arg(at.x()).arg(at.y()));
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("wait")) {
            if (!VisibleWidget(arg) && !VisibleButtonByCaption(arg)) return Outcome::NotYet;
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("gate")) {
            // Goes on once the test has made the file arg.
            if (!QFile::exists(arg)) return Outcome::NotYet;
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("cell")) {
            // Waits until a visible list or grid shows a cell with the text arg.
            for (QWidget* w : QApplication::allWidgets()) {
                auto* v = qobject_cast<QAbstractItemView*>(w);
                if (!v || !v->isVisible() || !v->model()) continue;
                const QAbstractItemModel* m = v->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    for (int c = 0; c < m->columnCount(); ++c)
                        if (m->data(m->index(r, c)).toString() == arg) {
                            AppendLine(m_record, line);
                            return Outcome::Done;
                        }
            }
            return Outcome::NotYet;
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
            // A named window or container takes the keys into the field that holds its focus,
            // once one does: keys typed as it opens reach it, not the window behind.
            if (!name.isEmpty() && !w->focusProxy()) {
                QWidget* inner = w->focusWidget();
                if (inner && inner != w && w->isAncestorOf(inner))
                    w = inner;
                else if (w->focusPolicy() == Qt::NoFocus)
                    return Outcome::NotYet;
            }
            TypeInto(w, arg.section(QLatin1Char('='), 1));
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("shot") || kind == QLatin1String("frames") || kind == QLatin1String("controls")) {
            QWidget* main = MainWindow();
            if (!main) return Outcome::NotYet;
            if (kind == QLatin1String("shot")) {
                if (!main->grab().save(arg, "PNG")) return Outcome::Unknown;
            } else {
                for (const QString& l : kind == QLatin1String("frames") ? Frames(main) : Controls(main)) AppendLine(arg, l);
            }
            AppendLine(m_record, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("labels")) {
            // The texts of every visible label, a line each, into the file arg.
            for (QWidget* w : QApplication::allWidgets())
                if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && !l->text().isEmpty()) AppendLine(arg, Escape(l->text()));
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
            *m_keyUnterwegs = true;
            QTimer::singleShot(0, this, QtEdge::Slot("TestMode", "singleShot", [w, key, unterwegs = m_keyUnterwegs] {
                // Out before it is delivered: a dialog the key opens runs the next actions.
                *unterwegs = false;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                if (w) QApplication::sendEvent(w, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                if (w) QApplication::sendEvent(w, &release);
            }));
            return Outcome::Done;
        }
        return Outcome::Unknown;
    }

    std::deque<QString> m_lines;
    // A key posted and not yet sent (shared with the posted call, which may outlive the runner).
    std::shared_ptr<bool> m_keyUnterwegs = std::make_shared<bool>(false);
    QString m_record;
    QElapsedTimer m_wait;
    bool m_fresh = true;
    bool m_term = false;
};

}  // namespace

namespace TestMode {

bool InstallDialogs() {
    const QString file = qEnvironmentVariable("VELINOR_TEST_DIALOGS");
    const QString shown = qEnvironmentVariable("VELINOR_TEST_SHOWN");
    if (file.isEmpty() && !shown.isEmpty()) SetDialogDriver(std::make_unique<RecordingQtDialogDriver>(shown));
    if (file.isEmpty()) return false;
    auto driver = std::make_unique<FileScriptedDialogDriver>(file + QStringLiteral(".shown"));
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("text:")))
                driver->Push(line.mid(5));
            else if (line == QLatin1String("hold"))
                driver->Push(ScriptedDialogDriver::Hold{});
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
