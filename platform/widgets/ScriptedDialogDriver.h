#pragma once
// A dialog driver that answers from a queue and records what was shown. Tests install it (the
// test support does so for every test); nothing waits for a person. A dialog that finds no
// scripted answer gets its first button (message box) or "cancelled" and is recorded in
// Unanswered, which the test support turns into a test failure. Like a real dialog, each one
// is a WorkGuard scope and runs the events posted meanwhile while it is open; a destroying
// request among them closes the dialog: it then answers as closed (MB::ClosedAnswer,
// cancelled, 0) and its scripted answer stays in the queue.
#include "platform/widgets/DialogDriver.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <variant>
#include <vector>

class ScriptedDialogDriver : public DialogDriver {
public:
    struct Shown {
        QString kind;   // "MsgBox", "SystemMsgBox", "InputBox", "OpenFiles", "SaveFile", "ChooseFolder",
                        // "ChoosePrinter" or the kind given to ExecModal
        QString title;
        QString text;   // prompt; for modal windows their window title
        int flags = 0;  // message box flags; SaveFile: 2 when it asks before replacing a file
    };
    // An answer: a number (message box answer, dialog result), a text (input box, file, folder,
    // printer; for OpenFiles "|" separates several files), a cancel, or an action that works
    // on the modal window (click its buttons) and must hide it.
    struct Cancel {};
    // The dialog stays open, turning the event loop, until a destroying request closes it (or
    // 30 seconds pass); it then answers as closed.
    struct Hold {};
    using WindowAction = std::function<void(QWidget&)>;
    using Answer = std::variant<int, QString, Cancel, WindowAction, Hold>;

    // Each answer is built in its place in the queue: moving a whole answer would make the
    // optimiser warn about the alternatives it does not hold.
    void Push(int a) { m_answers.emplace_back(std::in_place_type<int>, a); }
    void Push(const QString& a) { m_answers.emplace_back(std::in_place_type<QString>, a); }
    void Push(Cancel) { m_answers.emplace_back(std::in_place_type<Cancel>); }
    void Push(WindowAction a) { m_answers.emplace_back(std::in_place_type<WindowAction>, std::move(a)); }
    void Push(Hold) { m_answers.emplace_back(std::in_place_type<Hold>); }
    ScriptedDialogDriver& operator<<(int a) { Push(a); return *this; }
    ScriptedDialogDriver& operator<<(const QString& a) { Push(a); return *this; }
    ScriptedDialogDriver& operator<<(const char* a) { Push(QString::fromUtf8(a)); return *this; }
    ScriptedDialogDriver& operator<<(WindowAction a) { Push(std::move(a)); return *this; }

    const std::vector<Shown>& ShownDialogs() const { return m_shown; }
    const QStringList& Unanswered() const { return m_unanswered; }
    // The request of the last file dialog (folder, proposed name and the Qt filter it received).
    const FileDialogRequest& LastFileRequest() const { return m_lastFile; }
    std::size_t Pending() const { return m_answers.size(); }
    void Clear() { m_shown.clear(); m_unanswered.clear(); m_answers.clear(); }

    int MessageBox(const MessageBoxRequest& request) override;
    bool InputBox(const QString& prompt, const QString& title, QString& value) override;
    QStringList OpenFiles(const FileDialogRequest& request) override;
    QString SaveFile(const FileDialogRequest& request) override;
    QString ChooseFolder(const QString& title, const QString& startFolder) override;
    QString ChoosePrinter(const QString& title, const QString& current) override;
    int ExecModal(QWidget& window, const QString& kind) override;
    // Kind "PopupMenu"; text = the captions joined by "|", flags = the default item. A number
    // answers with that item, a text with the first item whose caption (without "&") equals
    // it, a cancel with 0.
    int PopupMenu(const PopupMenuRequest& request) override;

protected:
    // Called as each dialog is shown, with its record.
    virtual void Showing(const Shown&) {}

private:
    // Records the dialog and runs the pending events as the dialog's own loop would, or holds
    // it open when the next answer says so; true when a destroying request closed the dialog.
    bool ClosedWhileOpen(Shown shown);
    bool Take(const QString& kind, Answer& out);
    QString TakeText(const QString& kind, bool& cancelled);

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
    QStringList m_unanswered;
    FileDialogRequest m_lastFile;
};
