#include "app/TestMode.h"

#include "app/FensterEingabe.h"

#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/ChildFrame.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/QtDialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <deque>
#include <memory>
#include <optional>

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
    // The program update at start, offered where the test asks for it.
    std::optional<bool> HasInternetUpdate() override {
        if (qEnvironmentVariableIsSet("VELINOR_TEST_UPDATE_AT_START")) return true;
        return std::nullopt;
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

// The way a user takes to a menu command: the menu bar that shows the outermost menu, then each
// menu down to the one that holds the command.
struct MenuWeg {
    QAction* action = nullptr;
    QMenuBar* bar = nullptr;
    QList<QMenu*> menus;  // outermost first; the last holds action
    // The outermost menu is the developer menu that its bar does not show: it opens as a popup
    // from a press with Ctrl and the right button on the main window's free background.
    bool vomHintergrund = false;
};

// The menu bar or menu that shows menu's entry, null when none does.
QWidget* Traeger(QMenu* menu) {
    for (QObject* o : menu->menuAction()->associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != menu && (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w))) return w;
    }
    return nullptr;
}

// The enabled command of that caption (compared without "&"), by the way a user reaches it: an
// open menu's first, then one that a shown menu bar leads to (the main window's in front), then
// one of the developer menu by its popup.
std::optional<MenuWeg> MenuCommand(const QString& caption) {
    std::optional<MenuWeg> offen, erreichbar, hintergrund;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu) continue;
        for (QAction* a : menu->actions()) {
            if (QString(a->text()).remove(QLatin1Char('&')) != caption || !a->isEnabled() || !a->isVisible()) continue;
            MenuWeg weg;
            weg.action = a;
            weg.menus.prepend(menu);
            for (QMenu* m = menu; m;) {
                QWidget* t = Traeger(m);
                if (auto* bar = qobject_cast<QMenuBar*>(t)) {
                    weg.bar = bar;
                    break;
                }
                m = qobject_cast<QMenu*>(t);
                if (m) weg.menus.prepend(m);
            }
            if (menu->isVisible() && !offen) offen = weg;
            const bool imBalken = weg.bar && weg.bar->isVisible() && weg.menus.first()->menuAction()->isVisible();
            if (imBalken && (!erreichbar || weg.bar->window()->isActiveWindow())) erreichbar = weg;
            if (!imBalken && weg.menus.first()->objectName() == QLatin1String("mnuTalvenor") && !hintergrund) {
                weg.vomHintergrund = true;
                hintergrund = weg;
            }
        }
    }
    return offen ? offen : erreichbar ? erreichbar : hintergrund;
}

// A point of the area's background that no child window covers, null when there is none.
QPoint FreierHintergrund(QMdiArea* area) {
    QWidget* vp = area->viewport();
    const QRect r = vp->rect();
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x) {
            const QPoint p(r.left() + r.width() * x / 8, r.top() + r.height() * y / 8);
            if (!vp->childAt(p)) return p;
        }
    return QPoint();
}

// The key a keyboard sends for the character c, with the Shift of a capital.
std::pair<int, Qt::KeyboardModifiers> KeyFor(QChar c) {
    const QChar up = c.toUpper();
    const int key = up.unicode() >= 0x20 && up.unicode() <= 0xff ? int(up.unicode()) : c.unicode() <= 0xff ? int(c.unicode()) : int(Qt::Key_unknown);
    return {key, c != c.toLower() ? Qt::ShiftModifier : Qt::NoModifier};
}

// Types text from its character typed on as the keyboard does, a key per character through the
// control's window; the control takes the focus first. typed counts the keys that arrived, so that
// a try after a key that did not arrive goes on from there. arrived runs when the last key reaches
// the control: the action is done only when the whole text has arrived (each key turns the event
// loop, and the next action must not run between two keys).
FensterEingabe::Ergebnis TypeInto(QWidget* w, const QString& text, qsizetype& typed, const std::function<void()>& arrived) {
    w->setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> target = w->focusProxy() ? w->focusProxy() : w;
    // The text is typed as one burst: a list's search by typed letters takes it whole even when a
    // loaded machine handles each key slowly.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    FensterEingabe::Ergebnis e{true, QString()};
    while (typed < text.size()) {
        if (!target) {
            e = {false, QStringLiteral("the control went before the text was typed")};
            break;
        }
        const QChar c = text.at(typed);
        const auto [key, mods] = KeyFor(c);
        const bool letzte = typed + 1 == text.size();
        e = FensterEingabe::Taste(target, key, mods, QString(c), letzte ? arrived : std::function<void()>());
        if (!e.angekommen) break;
        ++typed;
    }
    QApplication::setKeyboardInputInterval(interval);
    return e;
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

// Whether the whole of w lies inside the available area of the screen it shows on.
bool OnScreen(const QWidget* w, const QRect& screen) {
    return screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

// The MDI area's inner size, then per visible child window its name, its frame's place and size
// in the area, the number of its buttons that cannot be seen (outside the area or cut off by the
// frame) and the number of those that lie off the screen, even where the frame scrolls, and do
// not lie in a part that scrolls. Then the screen's available area ("screen|x|y|w|h") and per
// shown top-level window "window:<name>|x|y|w|h|n": its frame on the screen and the number of its
// own buttons (the child windows' aside) that lie off the screen.
QStringList Frames(QWidget* main) {
    QStringList out;
    auto* area = main->findChild<QMdiArea*>();
    if (!area) return out;
    const QRect screen = main->screen() ? main->screen()->availableGeometry() : QRect();
    const QRect inner = area->viewport()->rect();
    out << QStringLiteral("area|0|0|%1|%2").arg(inner.width()).arg(inner.height());
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible()) continue;
        const QRect f = sub->geometry();
        // What of the window one sees: its content inside the frame, inside the area. A button
        // in a part that scrolls counts where it can be scrolled to.
        const ScrollKeeper keep(sub);
        int outside = 0, offScreen = 0;
        for (QAbstractButton* b : sub->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(sub) || b->parentWidget() == sub) continue;  // the frame's own buttons
            QWidget* scroll = b->parentWidget();
            while (scroll && scroll != sub && !qobject_cast<QAbstractScrollArea*>(scroll)) scroll = scroll->parentWidget();
            if (scroll && scroll != sub) continue;
            if (!ShowsWhole(b, sub, area, keep.Frame())) ++outside;
            if (!OnScreen(b, screen)) ++offScreen;
        }
        const QString name = sub->widget() ? sub->widget()->objectName() : sub->objectName();
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(name).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(outside).arg(offScreen);
    }
    out << QStringLiteral("screen|%1|%2|%3|%4").arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip) continue;
        int offScreen = 0;
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->window() != top) continue;
            bool inChild = false;
            for (QWidget* p = b->parentWidget(); p && p != top && !inChild; p = p->parentWidget())
                inChild = qobject_cast<QMdiSubWindow*>(p) != nullptr;
            if (!inChild && !OnScreen(b, screen)) ++offScreen;
        }
        const QRect g = top->frameGeometry();
        const QString name = top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className()) : top->objectName();
        out << QStringLiteral("window:%1|%2|%3|%4|%5|%6").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(offScreen);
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
    ActionRunner(QStringList lines, QString record, QString waits)
        : QObject(qApp), m_lines(lines.begin(), lines.end()), m_record(std::move(record)), m_waits(std::move(waits)) {
        m_wait.start();
        m_poll.setSingleShot(true);
        connect(&m_poll, &QTimer::timeout, this, QtEdge::Slot("TestMode", "RunFront", [this] { RunFront(); }));
        // The loop about to wait: the events queued so far have run.
        if (auto* loop = QAbstractEventDispatcher::instance())
            connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, QtEdge::Slot("TestMode", "aboutToBlock", [this] { Ruhig(); }));
        qApp->installEventFilter(this);
        Next(true);
    }

protected:
    // A change that may bring the front action's target: it is tried again once the loop is idle.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::EnabledChange:
        case QEvent::FocusIn:
        case QEvent::WindowUnblocked:
            // Also while a try runs: what it set going (a menu shown) brings the next try.
            if (!m_lines.empty()) m_faellig = true;
            break;
        default: break;
        }
        return false;
    }

private:
    enum class Outcome { Done, NotYet, Unknown };
    // When the front action is tried: once the window events queued so far have run (the event
    // loop is about to wait) after the action before it was done, or after a window was shown,
    // exposed, activated, enabled, unblocked or hidden or a control took the focus; at the latest
    // after the poll interval, for what no event tells (a file, held input, a text, a cell).
    void Next(bool bald) {
        if (bald) m_faellig = true;
        // "held:" looks often: a short run holds the input only a moment.
        const int ms = !m_lines.empty() && m_lines.front() == QLatin1String("held:") ? 5 : 100;
        m_poll.start(ms);
        if (bald)
            if (auto* loop = QAbstractEventDispatcher::instance()) loop->wakeUp();
    }
    void Ruhig() {
        if (!m_faellig || m_angestossen || m_lines.empty() || m_imVersuch) return;
        // A try that sets events going (a menu opened) is tried again at once, but tries follow
        // each other no closer than this, should they keep setting events going themselves.
        constexpr int kAbstandMs = 2;
        if (m_letzterVersuch.isValid() && m_letzterVersuch.elapsed() < kAbstandMs) {
            const int rest = kAbstandMs - int(m_letzterVersuch.elapsed());
            if (!m_poll.isActive() || m_poll.remainingTime() > rest) m_poll.start(rest);
            return;
        }
        m_angestossen = true;
        QMetaObject::invokeMethod(this, QtEdge::Slot("TestMode", "RunFront", [this] {
            m_angestossen = false;
            if (m_faellig) RunFront();
        }), Qt::QueuedConnection);
    }
    void RunFront() {
        if (m_lines.empty() || m_imVersuch) return;
        m_faellig = false;
        m_poll.stop();
        m_letzterVersuch.start();
        // The actions stand in for the user's input: while a run holds that back, they wait too,
        // and their minute starts when it is let through again.
        const QString line = m_lines.front();
        if (WorkGuard::InputIsHeld() && !NimmtEingabe(line) && line != QLatin1String("held:")) {
            m_fresh = true;
            return Next(false);
        }
        // An action's minute counts from its first try: the work of the action before it (a
        // large file read in a click) does not use it up. A target that does not come within a
        // minute is taken as never coming, however loaded the machine is.
        if (m_fresh) {
            m_wait.restart();
            m_fresh = false;
            m_grund.clear();
            m_getippt = 0;
        }
        m_imVersuch = true;
        const Outcome o = Try(line);
        m_imVersuch = false;
        // Done: Erledigt has already taken the line (before the input's own handling ran).
        if (o == Outcome::Done) return;
        // A gate waits for the test's own step (another program's work) up to two minutes.
        const int limit = line.startsWith(QLatin1String("gate:")) ? 120000 : 60000;
        if (o == Outcome::NotYet && m_wait.elapsed() < limit) return Next(false);
        AppendLine(m_record, QStringLiteral("failed:") + line + (m_grund.isEmpty() ? QString() : QStringLiteral(" (") + m_grund + QLatin1Char(')')));
        m_lines.clear();
    }
    // The front action has been done: recorded, taken from the list, and the next one due. Input
    // calls this as it reaches its control, before the control handles it: a modal dialog or the
    // program end that the input causes runs the next actions in its own loop.
    void Erledigt(const QString& front, const QString& recorded) {
        if (m_lines.empty() || m_lines.front() != front) return;
        AppendLine(m_record, recorded);
        m_lines.pop_front();
        m_fresh = true;
        m_grund.clear();
        m_getippt = 0;
        m_imVersuch = false;
        Next(true);
    }
    // Why the front action's target does not take it yet; written once per reason to
    // <actions>.waits ("line|reason"), so that a test sees at once what an action waits for.
    Outcome Wartet(const QString& line, const QString& grund) {
        if (grund != m_grund) {
            m_grund = grund;
            if (!grund.isEmpty()) AppendLine(m_waits, line + QLatin1Char('|') + grund);
        }
        return Outcome::NotYet;
    }
    // An action for a window that takes the user's input while the rest is held (the waiting
    // notice, a run's progress window): a click on it, a key or text for its control, or a wait
    // for it.
    static bool NimmtEingabe(const QString& line) {
        const QString kind = line.section(QLatin1Char(':'), 0, 0);
        const QString arg = line.section(QLatin1Char(':'), 1);
        QWidget* w = nullptr;
        if (kind == QLatin1String("click") || kind == QLatin1String("wait")) {
            w = VisibleWidget(arg);
            if (!w) w = VisibleButtonByCaption(arg);
        } else if (kind == QLatin1String("key")) {
            w = QApplication::focusWidget();
        } else if (kind == QLatin1String("type")) {
            const QString name = arg.section(QLatin1Char('='), 0, 0);
            w = name.isEmpty() ? QApplication::focusWidget() : VisibleWidget(name);
        }
        for (; w; w = w->parentWidget())
            if (w->property("velinorNimmtEingabe").toBool()) return true;
        return false;
    }
    // Performs one action. Clicks, keys, text and menu commands go as the user's input through
    // the window system to the window (its modality, filters and held input apply); each is
    // recorded as done the moment its input reaches the control, before the control acts on it
    // (a quit may end the program in that).
    Outcome Try(const QString& line) {
        const QString kind = line.section(QLatin1Char(':'), 0, 0);
        const QString arg = line.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("term")) {
            m_term = true;
            const Outcome o = Try(arg);
            m_term = false;
            return o;
        }
        // The session's end (SIGTERM) is raised with the press, so that it arrives inside what
        // the press sets going.
        const bool term = m_term;
        const auto ende = [term] {
            if (term) ::raise(SIGTERM);
        };
        const QString front = m_lines.front();
        const auto erledigt = [this, front, line] { Erledigt(front, line); };
        if (kind == QLatin1String("menu")) {
            const std::optional<MenuWeg> weg = MenuCommand(arg);
            if (!weg) return Wartet(front, QStringLiteral("no menu command of that caption is shown or reached through a shown menu bar"));
            // Opens the menus one by one as the hand does: the menu bar's entry, then each
            // submenu's entry; the command itself once its menu is open.
            if (weg->menus.last()->isVisible()) {
                QMenu* menu = weg->menus.last();
                const FensterEingabe::Ergebnis e = FensterEingabe::Klick(menu, menu->actionGeometry(weg->action).center(), erledigt, ende);
                return e.angekommen ? Outcome::Done : Wartet(front, e.grund);
            }
            for (qsizetype i = 0; i < weg->menus.size(); ++i) {
                if (weg->menus[i]->isVisible()) continue;
                if (i == 0 && weg->vomHintergrund) {
                    QWidget* main = MainWindow();
                    auto* area = main ? main->findChild<QMdiArea*>() : nullptr;
                    if (!area) return Wartet(front, QStringLiteral("the main window is not shown"));
                    const QPoint p = FreierHintergrund(area);
                    if (p.isNull()) return Wartet(front, QStringLiteral("child windows cover the main window's background"));
                    const FensterEingabe::Ergebnis e = FensterEingabe::Druck(area->viewport(), p, Qt::RightButton, Qt::ControlModifier, {});
                    return Wartet(front, e.angekommen ? QString() : e.grund);
                }
                QWidget* traeger = i == 0 ? static_cast<QWidget*>(weg->bar) : weg->menus[i - 1];
                if (!traeger || !traeger->isVisible()) return Wartet(front, QStringLiteral("its menu is not shown"));
                QAction* eintrag = weg->menus[i]->menuAction();
                const QRect r = i == 0 ? weg->bar->actionGeometry(eintrag) : weg->menus[i - 1]->actionGeometry(eintrag);
                const FensterEingabe::Ergebnis e = FensterEingabe::Klick(traeger, r.center(), {});
                return Wartet(front, e.angekommen ? QString() : e.grund);
            }
            return Outcome::NotYet;
        }
        if (kind == QLatin1String("click")) {
            QPointer<QAbstractButton> b = qobject_cast<QAbstractButton*>(VisibleWidget(arg));
            if (!b) b = VisibleButtonByCaption(arg);
            if (!b) return Wartet(front, QString());
            // A button in a frame that scrolls is scrolled into view, as the user scrolls to it.
            for (QWidget* p = b; p; p = p->parentWidget())
                if (auto* frame = dynamic_cast<ChildFrame*>(p)) {
                    frame->EnsureVisible(b);
                    break;
                }
            const FensterEingabe::Ergebnis e = FensterEingabe::Klick(b, QPoint(), erledigt, ende);
            return e.angekommen ? Outcome::Done : Wartet(front, e.grund);
        }
        if (kind == QLatin1String("close")) {
            // The window that holds the named control is closed as by its close box: its own
            // close handling runs (questions, the end of its own work).
            QWidget* w = VisibleWidget(arg);
            while (w && !qobject_cast<QMdiSubWindow*>(w) && !w->isWindow()) w = w->parentWidget();
            if (!w) return Outcome::NotYet;
            Erledigt(front, line);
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
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("wait")) {
            if (!VisibleWidget(arg) && !VisibleButtonByCaption(arg)) return Outcome::NotYet;
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("held")) {
            // Goes on once a run holds the user's input back: the work it waits for is under way.
            if (!WorkGuard::InputIsHeld()) return Outcome::NotYet;
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("gate")) {
            // Goes on once the test has made the file arg.
            if (!QFile::exists(arg)) return Outcome::NotYet;
            Erledigt(front, line);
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
                            Erledigt(front, line);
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
                    Erledigt(front, line);
                    bar->setCurrentIndex(i);
                    return Outcome::Done;
                }
            return Outcome::NotYet;
        }
        if (kind == QLatin1String("type")) {
            const QString name = arg.section(QLatin1Char('='), 0, 0);
            QWidget* w = name.isEmpty() ? QApplication::focusWidget() : VisibleWidget(name);
            if (!w) return Wartet(front, QString());
            if (!w->isEnabled()) return Wartet(front, QStringLiteral("disabled"));
            // A named window or container takes the keys into the field that holds its focus,
            // once one does: keys typed as it opens reach it, not the window behind.
            if (!name.isEmpty() && !w->focusProxy()) {
                QWidget* inner = w->focusWidget();
                if (inner && inner != w && w->isAncestorOf(inner))
                    w = inner;
                else if (w->focusPolicy() == Qt::NoFocus)
                    return Wartet(front, QStringLiteral("no control of it holds the focus"));
            }
            const QString text = arg.section(QLatin1Char('='), 1);
            // Counted apart: the last key's arrival takes the action off the list.
            qsizetype getippt = m_getippt;
            const FensterEingabe::Ergebnis e = TypeInto(w, text, getippt, erledigt);
            if (!e.angekommen) {
                m_getippt = getippt;
                return Wartet(front, e.grund);
            }
            if (text.isEmpty()) Erledigt(front, line);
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
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("labels")) {
            // The texts of every visible label, a line each, into the file arg.
            for (QWidget* w : QApplication::allWidgets())
                if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && !l->text().isEmpty()) AppendLine(arg, Escape(l->text()));
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("resize")) {
            QWidget* main = MainWindow();
            if (!main) return Outcome::NotYet;
            main->showNormal();
            main->resize(arg.section(QLatin1Char('x'), 0, 0).toInt(), arg.section(QLatin1Char('x'), 1).toInt());
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("key")) {
            static const QMap<QString, int> keys{{QStringLiteral("Tab"), Qt::Key_Tab},       {QStringLiteral("Return"), Qt::Key_Return},
                                                 {QStringLiteral("Escape"), Qt::Key_Escape}, {QStringLiteral("F2"), Qt::Key_F2},
                                                 {QStringLiteral("F3"), Qt::Key_F3},         {QStringLiteral("F9"), Qt::Key_F9},
                                                 {QStringLiteral("F10"), Qt::Key_F10}};
            if (!keys.contains(arg)) return Outcome::Unknown;
            QWidget* w = QApplication::focusWidget();
            if (!w) return Wartet(front, QStringLiteral("no control has the focus"));
            const int key = keys.value(arg);
            static const QMap<int, QString> texts{{Qt::Key_Tab, QStringLiteral("\t")}, {Qt::Key_Return, QStringLiteral("\r")}, {Qt::Key_Escape, QStringLiteral("\x1b")}};
            const FensterEingabe::Ergebnis e = FensterEingabe::Taste(w, key, Qt::NoModifier, texts.value(key), erledigt);
            return e.angekommen ? Outcome::Done : Wartet(front, e.grund);
        }
        // Waits for what a window says and for a window to go: "shows:<text>" goes on once a
        // visible label or text field contains text, "gone:<name>" once no visible control has
        // that name or caption (a progress window closed, its work returned).
        if (kind == QLatin1String("shows")) {
            const bool shown = VisibleFirst([&](QWidget* w) {
                if (auto* l = qobject_cast<QLabel*>(w)) return l->text().contains(arg);
                if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().contains(arg);
                if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().contains(arg);
                if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText().contains(arg);
                return false;
            });
            if (!shown) return Outcome::NotYet;
            Erledigt(front, line);
            return Outcome::Done;
        }
        if (kind == QLatin1String("gone")) {
            if (VisibleWidget(arg) || VisibleButtonByCaption(arg)) return Outcome::NotYet;
            Erledigt(front, line);
            return Outcome::Done;
        }
        return Outcome::Unknown;
    }

    std::deque<QString> m_lines;
    QString m_record;
    QString m_waits;
    // Why the front action waits, as last written to m_waits.
    QString m_grund;
    // Try runs (its input may turn the event loop).
    bool m_imVersuch = false;
    QElapsedTimer m_wait;
    bool m_fresh = true;
    // The front action is due for a try once the loop is idle; a try has been posted for it.
    bool m_faellig = false;
    bool m_angestossen = false;
    // The try at the latest (for what no event tells), and the start of the last try.
    QTimer m_poll;
    QElapsedTimer m_letzterVersuch;
    // Keys of the front "type:" action that have reached its control.
    qsizetype m_getippt = 0;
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
    new ActionRunner(lines, file + QStringLiteral(".done"), file + QStringLiteral(".waits"));
}

}  // namespace TestMode
