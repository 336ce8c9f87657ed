#pragma once
// What the start-up sequence (clsTLInit) needs of the main window and its controller. The shell
// implements it; clsTLInit::Services().LoadMainWindow creates ("loads") it.
#include <QString>

class ISplash;
class QWidget;
class clsStartObjects;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // The main window itself: shown, hidden, faded, its place stored, its screen asked. The
    // window owns itself (it goes away when it closes); it must live while the program runs.
    virtual QWidget* Widget() = 0;
    // Hides the developer menu ("mnuTalvenor"); called outside development mode only.
    virtual void HideDeveloperMenu() {}
    // The controller's Init with the splash window: builds menus, bars and program items and
    // asks the application object's GUI_Init. true = the program runs without a visible main
    // window.
    virtual bool Init(ISplash* splash) = 0;
    // The program's queue of start objects.
    virtual clsStartObjects& StartObjects() = 0;
    // Runs the queued start objects up to the first waiting one; the last dispatcher result.
    virtual long StartNext() = 0;
};
