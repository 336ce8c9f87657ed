// The shell's standard commands (10-99, 99900-99920).
#include "shell/clsMainCode.h"

#include "core/BuildInfo.h"
#include "core/ChildPlacement.h"
#include "core/Fehlerwacht.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/RtmTexts.h"
#include "platform/widgets/ChildFrame.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/OpenOrTell.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/IShellChild.h"
#include "shell/WallpaperLayout.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

namespace {
// Each step of a standard command is skipped without a message when it fails.
template <typename F>
void Guarded(F&& f) {
    // Values the step assigned before throwing are kept, so callers set their result variables to
    // a default first, as CloseWindow26 does with closed.
    try {
        f();
    } catch (...) {
    }
}

// The decimal number a text starts with (blanks skipped), 0 when none.
int LeadingNumber(const QString& s) {
    // " 800 px" gives 800. A text without leading digits gives 0, and so does a number too large
    // for int, because toInt returns 0 on failure.
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    qsizetype j = i;
    while (j < s.size() && s[j].isDigit()) ++j;
    return s.mid(i, j - i).toInt();
}
}  // namespace

QList<QWidget*> clsMainCode::LoadedWindows() const { return SubClass::LoadedForms(); }

void clsMainCode::NotAvailable() {
    Common().MsgBox(QStringLiteral("Diese Programmfunktion ist in dieser Version noch nicht verfügbar."), MB::Information,
                    QStringLiteral("Menü-Verteiler"));
}

// Tries the candidates in order and stops at the first that is both found in the search path and
// started. A program that is found but does not start leads on to the next; the message appears
// only when none is left. Without a StartTool function nothing can start.
bool clsMainCode::StartDesktopTool(const QList<QPair<QString, QStringList>>& candidates) {
    for (const auto& c : candidates) {
        const QString exe = QStandardPaths::findExecutable(c.first);
        if (!exe.isEmpty() && StartTool && StartTool(exe, c.second)) return true;
    }
    Common().MsgBox(QStringLiteral("Diese Funktion ist auf diesem System nicht verfügbar."), MB::Information,
                    QStringLiteral("Menü-Verteiler"));
    return false;
}

void clsMainCode::ShowVersion25() {
    // The active child comes first, then the application's active window, then the main window.
    QWidget* w = ActiveSubWindow();
    QWidget* content = w ? ChildContent(w) : QApplication::activeWindow();
    if (!w && !content) content = m_form;
    if (!content) return;
    std::optional<QString> version;
    // The main window is asked directly, all others through IShellChild. A window without that
    // interface or without a version shows nothing.
    if (content == m_form)
        version = m_form->Version();
    else if (IShellChild* c = ShellChildOf(w ? w : content))
        version = c->Version();
    if (!version) return;
    const QString caption = w ? w->windowTitle() : content->windowTitle();
    // The window's class: its form name, else its C++ class.
    const QString cls = content->objectName().isEmpty() ? QString::fromLatin1(content->metaObject()->className()) : content->objectName();
    // A window titled "Kunden" whose object name is frmKunden appears as "Kunden (frmKunden)".
    Common().ShowVersion(*version, caption + QStringLiteral(" (") + cls + QLatin1Char(')'));
}

// Closes the active child, or ends the program when at most one window is loaded or no child is
// active.
void clsMainCode::CloseWindow26() {
    const QList<QWidget*> loaded = LoadedWindows();
    if (loaded.size() <= 1) {
        ExitProgram();
        return;
    }
    QMdiSubWindow* active = ActiveSubWindow();
    if (!active) {
        ExitProgram();
        return;
    }
    IShellChild* c = ShellChildOf(active);
    bool closed = false;
    Guarded([&] { closed = c && c->Schliessen(); });
    // The list was taken before the close attempt, so 2 means that the child was loaded beside
    // just one other window. If it did not close, whether by refusing, by throwing or for lack of
    // the interface, the program exit is tried instead.
    if (!closed && loaded.size() == 2) ExitProgram();
}

// Expects a text such as "1024x768" under "Size". Without an "x", or with a width or height of 0,
// the window keeps its size.
void clsMainCode::SetMainSize(const ArgDictPtr& args) {
    if (!args || !args->Exists(QStringLiteral("Size")) || !m_form) return;
    const QString v = Common().StripAccel(args->Text(QStringLiteral("Size")));
    const qsizetype x = v.indexOf(QLatin1Char('x'));
    if (x < 0) return;
    const int w = LeadingNumber(v.left(x)), h = LeadingNumber(v.mid(x + 1));
    Guarded([&] {
        if (w <= 0 || h <= 0) return;
        // The requested size includes the window frame, but resize sets the inner area, so the
        // frame is subtracted. With an outer size of 1040x800 around 1024x768, a request for
        // 800x600 resizes to 784x568.
        const QRect frame = m_form->frameGeometry(), inner = m_form->geometry();
        const QPoint topLeft = frame.topLeft();
        m_form->resize(w - (frame.width() - inner.width()), h - (frame.height() - inner.height()));
        // move takes the frame's corner, which was saved before resizing, so the upper left corner
        // stays in place.
        m_form->move(topLeft);
    });
}

// Runs one standard command by its number. File and print commands go to the active child, or to
// AppMenuVerteiler when no child is active; the others are handled here. The result is 0 unless
// AppMenuVerteiler or the internet object supplies one, so 0 does not tell whether a step failed.
long clsMainCode::StdVerteiler(long progID, const ArgDictPtr& args) {
    long result = 0;
    QMdiSubWindow* active = ActiveSubWindow();
    IShellChild* child = ShellChildOf(active);
    QMdiArea* mdi = m_form ? m_form->MdiArea() : nullptr;
    ArgDictPtr dict = args;

    if (progID >= 11 && progID <= 19) {
        if (active) {
            long id = progID;
            // An active window that is no shell child swallows the command: the application is
            // asked only when no window is active at all.
            Guarded([&] {
                if (child) child->FileOperation(id);
            });
        } else {
            long id = progID;
            result = AppMenuVerteiler(id, dict);
        }
        return result;
    }
    if (progID >= 21 && progID <= 24) {
        if (active) {
            // A failing print or preview is reported by the dispatcher.
            const bool preview = progID <= 22;
            // 21 and 22 are previews, 23 and 24 print; the even number of each pair selects the
            // second variant.
            const bool second = progID == 22 || progID == 24;
            // Drucken is the fallback for children whose DruckenEx returns false. It receives only
            // the preview flag, so there 22 acts like 21 and 24 like 23. There is no guard here,
            // so that exceptions reach the dispatcher.
            if (child && !child->DruckenEx(preview, second)) child->Drucken(preview);
        } else {
            long id = progID;
            result = AppMenuVerteiler(id, dict);
        }
        return result;
    }
    switch (progID) {
    case 25: Guarded([&] { ShowVersion25(); }); break;
    case 26: Guarded([&] { CloseWindow26(); }); break;
    case 27: Guarded([&] { RestartProgram(); }); break;
    case 28:
        // The flag is set before the exit starts, so ExitProgram already runs with it; 29 takes
        // the same path without touching it.
        ForceExit = true;
        Guarded([&] { ExitProgram(); });
        break;
    case 29: Guarded([&] { ExitProgram(); }); break;
    // The GNOME settings are tried first, then those of KDE, then a separate tool. The names are
    // searched for at run time, so none of them has to be installed.
    case 51:
        Guarded([&] {
            StartDesktopTool({{QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
                              {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
                              {QStringLiteral("time-admin"), {}}});
        });
        break;
    case 52:
        Guarded([&] {
            StartDesktopTool({{QStringLiteral("gnome-control-center"), {QStringLiteral("keyboard")}},
                              {QStringLiteral("systemsettings"), {QStringLiteral("kcm_keyboard")}},
                              {QStringLiteral("xfce4-keyboard-settings"), {}}});
        });
        break;
    // The success value of OpenLink is dropped; the command returns 0 either way.
    case 53: Guarded([&] { OpenLink(dict); }); break;
    case 61: Guarded([&] { ExploreFolder(); }); break;
    case 62: Guarded([&] { PrinterSettings(dict); }); break;
    // x-terminal-emulator stands first because on Debian-based systems it points to the terminal
    // chosen there; the others are fixed programs.
    case 63:
        Guarded([&] {
            StartDesktopTool({{QStringLiteral("x-terminal-emulator"), {}},
                              {QStringLiteral("gnome-terminal"), {}},
                              {QStringLiteral("konsole"), {}},
                              {QStringLiteral("xfce4-terminal"), {}},
                              {QStringLiteral("xterm"), {}}});
        });
        break;
    case 64: Guarded([&] { DesktopShortcut(); }); break;
    case 66: case 67:
        // Remote support and the return to an earlier version need programs of the suite's
        // other systems.
        Guarded([&] {
            Common().MsgBox(QStringLiteral("Diese Funktion ist auf diesem System nicht verfügbar."), MB::Information,
                            QStringLiteral("Menü-Verteiler"));
        });
        break;
    case 68:
        Guarded([&] {
            if (IInternet* net = TLStart::GetInternet()) result = net->Go(68, dict);
            else NotAvailable();
        });
        break;
    case 81: case 82: case 83: case 87: case 89: Guarded([&] { HelpCommand(progID); }); break;
    case 84: Guarded([&] { HotlineMail(); }); break;
    case 85: Guarded([&] { UrlOpener::OpenOrTell(BuildInfo::HomePage(), UrlOpener::WebOnly); }); break;
    case 86: Guarded([&] { OpenAdditionalDocs(); }); break;
    case 91: Guarded([&] { ShowForms(); }); break;
    case 92: Guarded([&] { ShowControls(); }); break;
    case 71:
        Guarded([&] {
            if (!mdi) return;
            mdi->cascadeSubWindows();
            // Cascading sizes the frames on its own; each keeps room for its whole window where
            // the area has it, so that nothing scrolls that need not.
            for (QMdiSubWindow* s : mdi->subWindowList(QMdiArea::StackingOrder)) {
                auto* frame = dynamic_cast<ChildFrame*>(s);
                if (!frame || !s->isVisible() || s->isMinimized() || s->isMaximized()) continue;
                // Width and height grow separately and never shrink: a frame of 300x200 that needs
                // 250x260 becomes 300x260. FitInto then places it with regard to the visible area.
                const QSize want = s->size().expandedTo(frame->FrameNeed());
                if (want != s->size()) s->setGeometry(ChildPlacement::FitInto(QRect(s->pos(), want), mdi->viewport()->rect()));
            }
        });
        break;
    case 72:
        Guarded([&] {
            if (!mdi) return;
            // Hidden and minimized windows are left out before counting, so they leave no gaps in
            // the tiling. places and wins share their index, hence both must come from the same
            // list.
            QList<QMdiSubWindow*> wins;
            for (QMdiSubWindow* s : mdi->subWindowList(QMdiArea::StackingOrder))
                if (s->isVisible() && !s->isMinimized()) wins << s;
            const QSize area = mdi->viewport()->size();
            const QList<QRect> places = MdiArrange::TileHorizontally(static_cast<int>(wins.size()), area.width(), area.height());
            for (qsizetype i = 0; i < wins.size(); ++i) {
                // A maximized window has to return to its normal state before it is given its
                // tile.
                if (wins[i]->isMaximized()) wins[i]->showNormal();
                // A window keeps its least size inside the area, so that its lowest buttons stay
                // in reach.
                wins[i]->setGeometry(MdiArrange::KeepLeast(places[i], wins[i]->minimumSize(), area.width(), area.height()));
            }
        });
        break;
    case 73:
        Guarded([&] {
            if (!mdi) return;
            QList<QMdiSubWindow*> icons;
            // Creation order keeps the icons in the same sequence whichever window was active
            // last; stacking order would change with each activation.
            for (QMdiSubWindow* s : mdi->subWindowList(QMdiArea::CreationOrder))
                if (s->isMinimized()) icons << s;
            // The size of the first icon stands for all of them, so the list must not be empty
            // from here on.
            if (icons.isEmpty()) return;
            const QSize iconSize = icons.first()->size();
            const QSize area = mdi->viewport()->size();
            const QList<QRect> places = MdiArrange::ArrangeIcons(static_cast<int>(icons.size()), iconSize.width(),
                                                                 iconSize.height(), area.width(), area.height());
            for (qsizetype i = 0; i < icons.size(); ++i) icons[i]->move(places[i].topLeft());
        });
        break;
    case 74:
        // The guard sits inside the loop, so a window that fails does not keep the rest from being
        // minimized. Windows without an MDI frame are passed over.
        for (QWidget* w : LoadedWindows())
            Guarded([&] {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(SubClass::MdiSubWindowOf(w))) sub->showMinimized();
            });
        break;
    case 75: {
        // Closing a window can destroy it or others in the list. The QPointer copies turn null
        // then, and the check in the loop skips them.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : LoadedWindows()) windows << w;
        for (const QPointer<QWidget>& w : windows)
            Guarded([&] {
                if (w)
                    if (IShellChild* c = ShellChildOf(w)) c->Schliessen();
            });
        break;
    }
    case 76:
        Guarded([&] {
            // isHidden tells whether the bar itself was hidden, even while the main window is not
            // on screen, which isVisible would mix up. The resize afterwards lays out the form for
            // the changed space.
            ShowToolbar(MyToolBar() && MyToolBar()->isHidden());
            MyMDIForm_Resize();
        });
        break;
    case 77:
        Guarded([&] {
            ShowStatusBar(MyStatusBar() && MyStatusBar()->isHidden());
            MyMDIForm_Resize();
        });
        break;
    case 78:
        Guarded([&] {
            // A bar narrower than 300 twips counts as closed and is opened, otherwise it is
            // closed. At 96 dpi a pixel is 15 twips, so the limit is 20 pixels: 19 pixels (285)
            // opens it, 20 closes it.
            if (m_form && m_form->picExpress) ShowExpressBar(Units::PixelsToTwipsX(m_form->picExpress->width()) < 300);
            MyMDIForm_Resize();
        });
        break;
    case 90:
        Guarded([&] {
            if (m_form && m_form->mnuTalvenor) {
                // A QMenu is shown or hidden in the menu bar through its menuAction, not through
                // the menu's own visibility.
                QAction* a = m_form->mnuTalvenor->menuAction();
                a->setVisible(!a->isVisible());
            }
        });
        break;
    case 93:
        Guarded([&] { Fehlerwacht::Instance().OnError(QStringLiteral("clsMainCode"), QStringLiteral("ShowFehlerwacht"), cbAll); });
        break;
    default:
        // All numbers of this range act alike; the size comes from the arguments, not from the
        // number. Any other number that reaches this point does nothing and returns 0.
        if (progID >= 99900 && progID <= 99920) SetMainSize(dict);
        break;
    }
    return result;
}
