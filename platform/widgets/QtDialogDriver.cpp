#include "platform/widgets/QtDialogDriver.h"

#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Endmeldungen.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

QString ButtonText(int answer) {
    switch (answer) {
    case MB::IdOK: return QStringLiteral("OK");
    case MB::IdCancel: return QStringLiteral("Abbrechen");
    case MB::IdAbort: return QStringLiteral("&Abbrechen");
    case MB::IdRetry: return QStringLiteral("&Wiederholen");
    case MB::IdIgnore: return QStringLiteral("&Ignorieren");
    case MB::IdYes: return QStringLiteral("&Ja");
    case MB::IdNo: return QStringLiteral("&Nein");
    default: return QString::number(answer);
    }
}

QWidget* Owner() { return QApplication::activeWindow(); }

// A dialog on the heap: a parent deleted under its loop takes it along, and the QPointer then
// tells; otherwise it goes when the call ends.
template <class D>
class Owned {
public:
    explicit Owned(D* d) : m_d(d) {}
    ~Owned() { delete m_d.data(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    D* operator->() const { return m_d.data(); }
    D* get() const { return m_d.data(); }
    explicit operator bool() const { return !m_d.isNull(); }

private:
    QPointer<D> m_d;
};

// Ends a dialog from outside through QDialog's own done(), which ends its loop: a dialog's
// reject() or closeEvent() may refuse (the error reporter waits for an answer).
void EndDialog(QDialog* dialog, int result) {
    if (dialog) dialog->QDialog::done(result);
}

// Runs a dialog's loop as a WorkGuard scope: a destroying request ends it. The dialog's
// result; Rejected when the request closed it or it went with its parent.
int Exec(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    WorkGuard::Scope scope([guard] { EndDialog(guard, QDialog::Rejected); });
    if (scope.Cancelled()) return QDialog::Rejected;
    const WorkGuard::ModalLoop modal;
    const int r = dialog->exec();
    return guard && !scope.Cancelled() ? r : int(QDialog::Rejected);
}

bool Run(QDialog* dialog) { return Exec(dialog) == QDialog::Accepted; }

// Blocks until window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& w, QEventLoop& loop) : m_loop(loop) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) m_loop.quit();
        return false;
    }
private:
    QEventLoop& m_loop;
};

QFileDialog* NewFileDialog(const FileDialogRequest& r) {
    const QString start = r.fileName.isEmpty() || r.folder.isEmpty() ? r.folder + r.fileName : QDir(r.folder).filePath(r.fileName);
    return new QFileDialog(Owner(), r.title, start, r.filter);
}

}  // namespace

int QtDialogDriver::MessageBox(const MessageBoxRequest& r) {
    Owned<QMessageBox> box(new QMessageBox(Owner()));
    box->setWindowTitle(r.title);
    QString text = r.prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A message often carries record values or a server's text: plain text, so that nothing in
    // it loads a file or becomes a link that opens by itself.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    switch (r.flags & MB::IconMask) {
    case MB::Critical: box->setIcon(QMessageBox::Critical); break;
    case MB::Question: box->setIcon(QMessageBox::Question); break;
    case MB::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MB::Information: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<int> answers = MB::Answers(r.flags);
    QList<QPushButton*> buttons;
    for (int a : answers) {
        const auto role = (a == MB::IdCancel) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons << box->addButton(ButtonText(a), role);
    }
    int def = 0;
    if (r.flags & MB::DefaultButton2) def = 1;
    if (r.flags & MB::DefaultButton3) def = 2;
    if (def < buttons.size()) box->setDefaultButton(buttons[def]);
    if (answers.contains(MB::IdCancel)) box->setEscapeButton(buttons[answers.indexOf(MB::IdCancel)]);
    else if (answers.size() == 1) box->setEscapeButton(buttons[0]);
    QCheckBox* dontShow = nullptr;
    if (r.flags & MB::DontShowAgain) {
        dontShow = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr anzeigen"), box.get());
        box->setCheckBox(dontShow);
    }
    QPointer<QMessageBox> guard(box.get());
    // A message opened while the program's end waits goes to the log book as well; the user's
    // answered end still shows it, the session's end refuses it.
    Endmeldungen::Merken(r.title, r.prompt);
    WorkGuard::Scope scope(WorkGuard::Scope::Message{}, [guard] { EndDialog(guard, QMessageBox::Cancel); });
    if (scope.Cancelled()) return MB::ClosedAnswer(r.flags);
    if (WorkGuard::Stopping()) WorkGuard::ShownAtEnd(box.get());
    {
        const WorkGuard::ModalLoop modal;
        box->exec();
    }
    // A box closed by the program's end, or gone with its parent, gave no answer.
    if (!box || scope.Cancelled()) return MB::ClosedAnswer(r.flags);
    int answer = answers.value(static_cast<int>(buttons.indexOf(static_cast<QPushButton*>(box->clickedButton()))), answers.contains(MB::IdCancel) ? MB::IdCancel : answers.front());
    if (dontShow && dontShow->isChecked()) answer |= MB::DontShowAgain;
    return answer;
}

bool QtDialogDriver::InputBox(const QString& prompt, const QString& title, QString& value) {
    Owned<QInputDialog> dlg(new QInputDialog(Owner()));
    dlg->setWindowTitle(title);
    dlg->setLabelText(prompt);
    dlg->setTextEchoMode(QLineEdit::Normal);
    dlg->setTextValue(value);
    if (!Run(dlg.get())) return false;
    value = dlg->textValue();
    return true;
}

QStringList QtDialogDriver::OpenFiles(const FileDialogRequest& r) {
    Owned<QFileDialog> dlg(NewFileDialog(r));
    dlg->setFileMode(r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!Run(dlg.get())) return {};
    const QStringList files = dlg->selectedFiles();
    return r.multiple ? files : (files.isEmpty() ? QStringList() : QStringList{files.front()});
}

QString QtDialogDriver::SaveFile(const FileDialogRequest& r) {
    Owned<QFileDialog> dlg(NewFileDialog(r));
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    if (!r.confirmOverwrite) dlg->setOption(QFileDialog::DontConfirmOverwrite);
    if (!Run(dlg.get())) return {};
    const QStringList files = dlg->selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

QString QtDialogDriver::ChooseFolder(const QString& title, const QString& startFolder) {
    Owned<QFileDialog> dlg(new QFileDialog(Owner(), title, startFolder));
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly);
    if (!Run(dlg.get())) return {};
    const QStringList files = dlg->selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

QString QtDialogDriver::ChoosePrinter(const QString& title, const QString& current) {
    QPrinter printer;
    if (!current.isEmpty()) printer.setPrinterName(current);
    Owned<QPrintDialog> dlg(new QPrintDialog(&printer, Owner()));
    dlg->setWindowTitle(title);
    // Printing to a file is the printer "PDF" of the print object, which names its own files:
    // the dialog's file output would come back as an empty printer name.
    dlg->setOption(QAbstractPrintDialog::PrintToFile, false);
    if (!Run(dlg.get())) return QString();
    return printer.printerName();
}

int QtDialogDriver::ExecModal(QWidget& window, const QString&) {
    if (auto* dlg = qobject_cast<QDialog*>(&window)) return Exec(dlg);
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    // The loop ends through its own handle: the window's close may be refused.
    WorkGuard::Scope scope([guard, &loop] {
        if (guard) guard->close();
        loop.exit(0);
    });
    if (scope.Cancelled()) return 0;
    HideWatcher watcher(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    {
        const WorkGuard::ModalLoop modal;
        loop.exec();
    }
    if (guard && scope.Cancelled()) guard->hide();
    if (guard) guard->setWindowModality(Qt::NonModal);
    return 0;
}

int QtDialogDriver::PopupMenu(const PopupMenuRequest& r) {
    Owned<QMenu> owned(new QMenu(r.parent));
    QMenu& menu = *owned.get();
    QList<QAction*> actions;
    for (qsizetype i = 0; i < r.items.size(); ++i) {
        const PopupMenuItem& it = r.items[i];
        QAction* a = it.separator ? menu.addSeparator() : menu.addAction(it.caption);
        a->setVisible(it.visible);
        a->setEnabled(it.enabled);
        if (it.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        a->setStatusTip(it.help);
        a->setData(static_cast<int>(i + 1));
        if (r.defaultItem == i + 1) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
            menu.setDefaultAction(a);
        }
        actions << a;
    }
    QPoint at = QCursor::pos();
    if (!r.atMouse && r.parent) at = r.parent->mapToGlobal(r.pos);
    QPointer<QMenu> guard(&menu);
    WorkGuard::Scope scope([guard] {
        if (guard) guard->close();
    });
    if (scope.Cancelled()) return 0;
    QAction* chosen = menu.exec(at);
    return chosen && owned && !scope.Cancelled() ? chosen->data().toInt() : 0;
}
