/*
 * Carries out the program's dialog requests with Qt's own dialogs, each owned by the window active
 * at the time. The calls block in a nested event loop and return the user's choice as a plain
 * value, with cancelling shown as false, an empty result or 0 depending on the call. Ordinary
 * widgets are made modal by hand with a local event loop and HideWatcher.
 */
#include "platform/QtDialogDriver.h"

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

// Null when no window of the program is active; the dialog then has no parent.
QWidget* Owner() { return QApplication::activeWindow(); }

// Blocks until window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& w, QEventLoop& loop) : m_loop(loop) { w.installEventFilter(this); }
    // Only listens: returning false lets the window handle its own Hide or Close.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) m_loop.quit();
        return false;
    }
private:
    QEventLoop& m_loop;
};

}  // namespace

int QtDialogDriver::MessageBox(const MessageBoxRequest& r) {
    QMessageBox box(Owner());
    box.setWindowTitle(r.title);
    QString text = r.prompt;
    // Pairs go first; otherwise "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (r.flags & MB::IconMask) {
    case MB::Critical: box.setIcon(QMessageBox::Critical); break;
    case MB::Question: box.setIcon(QMessageBox::Question); break;
    case MB::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MB::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<int> answers = MB::Answers(r.flags);
    QList<QPushButton*> buttons;
    // buttons runs parallel to answers, so one index serves both for the default, the escape
    // button and the result.
    for (int a : answers) {
        const auto role = (a == MB::IdCancel) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons << box.addButton(ButtonText(a), role);
    }
    int def = 0;
    if (r.flags & MB::DefaultButton2) def = 1;
    if (r.flags & MB::DefaultButton3) def = 2;
    // A default beyond the last button is ignored: DefaultButton3 on a Yes/No box sets none.
    if (def < buttons.size()) box.setDefaultButton(buttons[def]);
    // Boxes without Cancel but with several answers, such as Yes/No, get no escape button here.
    if (answers.contains(MB::IdCancel)) box.setEscapeButton(buttons[answers.indexOf(MB::IdCancel)]);
    else if (answers.size() == 1) box.setEscapeButton(buttons[0]);
    QCheckBox* dontShow = nullptr;
    if (r.flags & MB::DontShowAgain) {
        dontShow = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr anzeigen"), &box);
        box.setCheckBox(dontShow);
    }
    box.exec();
    // With no clicked button indexOf gives -1, and value() falls back to Cancel or, without one,
    // the first answer.
    int answer = answers.value(static_cast<int>(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()))), answers.contains(MB::IdCancel) ? MB::IdCancel : answers.front());
    // The tick travels as an extra bit in the answer, so the result equals a plain Id only when
    // the box is not ticked.
    if (dontShow && dontShow->isChecked()) answer |= MB::DontShowAgain;
    return answer;
}

// value is both the preset text and the result; on cancel it keeps what it had.
bool QtDialogDriver::InputBox(const QString& prompt, const QString& title, QString& value) {
    bool ok = false;
    const QString v = QInputDialog::getText(Owner(), title, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = v;
    return ok;
}

QStringList QtDialogDriver::OpenFiles(const FileDialogRequest& r) {
    // With one part empty the sum is simply the other part; with both, "/a" and "b.txt" join to
    // "/a/b.txt".
    const QString start = r.fileName.isEmpty() || r.folder.isEmpty() ? r.folder + r.fileName : QDir(r.folder).filePath(r.fileName);
    if (r.multiple) return QFileDialog::getOpenFileNames(Owner(), r.title, start, r.filter);
    const QString f = QFileDialog::getOpenFileName(Owner(), r.title, start, r.filter);
    // A cancelled dialog gives an empty string, turned into an empty list so that callers never
    // get a list holding an empty name.
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QString QtDialogDriver::SaveFile(const FileDialogRequest& r) {
    const QString start = r.fileName.isEmpty() || r.folder.isEmpty() ? r.folder + r.fileName : QDir(r.folder).filePath(r.fileName);
    return QFileDialog::getSaveFileName(Owner(), r.title, start, r.filter, nullptr,
                                        r.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

QString QtDialogDriver::ChooseFolder(const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(Owner(), title, startFolder);
}

// The dialog writes the choice into printer, whose name is read back only after Accepted; an empty
// result means cancelled.
QString QtDialogDriver::ChoosePrinter(const QString& title, const QString& current) {
    QPrinter printer;
    if (!current.isEmpty()) printer.setPrinterName(current);
    QPrintDialog dlg(&printer, Owner());
    dlg.setWindowTitle(title);
    if (dlg.exec() != QDialog::Accepted) return QString();
    return printer.printerName();
}

// A QDialog brings its own modal loop and result; any other widget is shown modally until it
// hides, closes or is destroyed, and gives 0.
int QtDialogDriver::ExecModal(QWidget& window, const QString&) {
    if (auto* dlg = qobject_cast<QDialog*>(&window)) return dlg->exec();
    // The window may be deleted while the loop runs, so it is touched afterwards only through this
    // guard.
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Set before show(), as a changed modality has no effect on a window already visible.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
    if (guard) guard->setWindowModality(Qt::NonModal);
    return 0;
}

int QtDialogDriver::PopupMenu(const PopupMenuRequest& r) {
    QMenu menu(r.parent);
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
        // Numbered from 1 over all items, separators and hidden ones included, so that 0 is free
        // to mean nothing chosen: the third entry returns 3 even if the second is a separator.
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
    // r.pos is relative to the parent; without a parent the menu opens at the mouse.
    if (!r.atMouse && r.parent) at = r.parent->mapToGlobal(r.pos);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}
