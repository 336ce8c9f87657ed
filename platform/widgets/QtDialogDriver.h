/*
 * Answers each request by running a Qt dialog, window or menu in a nested event loop, so a call
 * returns once that has ended or was refused.
 */
#pragma once
// The production dialog driver: Qt's dialogs, German texts.
#include "platform/widgets/DialogDriver.h"

class QtDialogDriver : public DialogDriver {
public:
    int MessageBox(const MessageBoxRequest& request) override;
    bool InputBox(const QString& prompt, const QString& title, QString& value) override;
    QStringList OpenFiles(const FileDialogRequest& request) override;
    QString SaveFile(const FileDialogRequest& request) override;
    QString ChooseFolder(const QString& title, const QString& startFolder) override;
    QString ChoosePrinter(const QString& title, const QString& current) override;
    // kind goes unused here; a window that is no QDialog gets its own event loop.
    int ExecModal(QWidget& window, const QString& kind) override;
    int PopupMenu(const PopupMenuRequest& request) override;
};
