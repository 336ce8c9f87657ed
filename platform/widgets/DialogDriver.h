#pragma once
// Every modal interaction of the program goes through the one dialog driver: message boxes,
// input boxes, file and folder dialogs, printer choice and modally shown windows. Production
// shows Qt dialogs (QtDialogDriver); tests install a ScriptedDialogDriver that answers from a
// queue and records what was shown, so that no test waits on a modal loop. Each dialog is a
// WorkGuard scope: a request that destroys windows meanwhile closes it (a message box then
// answers MB::ClosedAnswer, other dialogs count as cancelled) and waits until it has returned;
// while such a request waits, no dialog opens and each answers at once as closed.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// Message-box flags and answers with the values of the system's message box.
namespace MB {
constexpr int OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
constexpr int ButtonMask = 0x0F;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int IconMask = 0x70;
constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
constexpr int DontShowAgain = 2048;  // adds a tick box; its state comes back as bit 2048
// Answers.
constexpr int IdOK = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7;
// The answers a button set offers, in button order.
QList<int> Answers(int flags);
// The answer of a box closed without a choice (the program ends under it): Cancel, else No,
// else Abort, else OK; never a consent.
int ClosedAnswer(int flags);
}  // namespace MB

struct MessageBoxRequest {
    QString prompt;      // lines separated by CR (the runtime's convention) or LF
    int flags = 0;
    QString title;       // already resolved; never empty
    bool system = false; // the system's own message box (start-up checks, error reporter)
};

struct FileDialogRequest {
    QString title;
    QString folder;      // start folder
    QString fileName;    // preset name
    QString filter;      // Qt filter text, e.g. "Textdateien (*.txt);;Alle Dateien (*)"
    bool multiple = false;
    bool confirmOverwrite = true;  // save: ask before an existing file is replaced
};

// A popup menu: items numbered from 1 in order (hidden ones and separators included).
struct PopupMenuItem {
    QString caption;     // with "&" before the access key
    QString help;        // status-bar help while the item is highlighted
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

struct PopupMenuRequest {
    QList<PopupMenuItem> items;
    int defaultItem = 0;          // number of the item shown bold; 0 = none
    QWidget* parent = nullptr;    // the window that shows the menu
    bool atMouse = true;          // else at pos
    QPoint pos;                   // pixels in parent's coordinates
};

class DialogDriver {
public:
    virtual ~DialogDriver() = default;
    // Returns the answer (MB::IdOK ...), with bit 2048 set when the "do not show again" box was
    // ticked.
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    // Returns false when the user cancelled; value holds the preset on entry and the text on exit.
    virtual bool InputBox(const QString& prompt, const QString& title, QString& value) = 0;
    // Chosen files (empty = cancelled).
    virtual QStringList OpenFiles(const FileDialogRequest& request) = 0;
    virtual QString SaveFile(const FileDialogRequest& request) = 0;
    virtual QString ChooseFolder(const QString& title, const QString& startFolder) = 0;
    // Printer choice: the chosen printer's name, empty when cancelled.
    virtual QString ChoosePrinter(const QString& title, const QString& current) = 0;
    // Shows window modally until it hides or closes. kind names the window for scripts
    // ("Fehlerwacht", "frmTLAssistent", ...). Returns the QDialog result when window is a
    // QDialog, else 0.
    virtual int ExecModal(QWidget& window, const QString& kind) = 0;
    // Shows a popup menu until it closes; returns the number of the item chosen, 0 for none.
    virtual int PopupMenu(const PopupMenuRequest& request) { return 0; }
};

// The program's dialog driver (a QtDialogDriver until another one is installed).
DialogDriver& Dialogs();
// Installs a driver; returns the previous one.
std::unique_ptr<DialogDriver> SetDialogDriver(std::unique_ptr<DialogDriver> driver);
