#pragma once
// What the program entry needs of windows and classes that live in higher layers (the about
// box, the splash window, the start-up sequence, the subclassing tables). The composition root
// of the executable fills these in; a missing hook is skipped.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class ISplash {
public:
    virtual ~ISplash() = default;
    virtual void SetTitle(const QString& title) = 0;  // caption of the title label "Titel"
    virtual void Show() = 0;                          // not modal
    virtual void SetText(const QString& text) = 0;    // status line
    virtual void Unload() = 0;
    // The status line as it stands.
    virtual QString Text() const { return QString(); }
    // Applies the program's font and colours (after the runtime has been verified).
    virtual void ChangeFont() {}
    // The window itself (its screen, raising it above the main window); null when there is none.
    virtual QWidget* Window() { return nullptr; }
};

struct StartupHooks {
    std::function<void()> InitSubclassTables;                    // SubClass.InitTables
    std::function<void(bool calledForInfo)> ShowAbout;           // frmAbout, without owner, not modal
    std::function<std::unique_ptr<ISplash>()> CreateSplash;      // frmSplash, loaded
    std::function<void(std::unique_ptr<ISplash>& splash)> DoInit;  // clsTLInit.DoInit
};
