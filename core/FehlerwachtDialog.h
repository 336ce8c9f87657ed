#pragma once
// The error dialog window "Fehlerwacht": the advice text, the error's number, module, procedure
// and line, the protocol buttons (print, save, mail, web page), the call stack and the
// continuation buttons. It has no close box and ignores Escape: it ends only through one of
// its continuation buttons. Controls carry their design names (index appended: "cmdContinue1").
#include "core/ErrorReport.h"

#include <QDialog>

#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class FehlerwachtDialog : public QDialog {
    Q_OBJECT
public:
    explicit FehlerwachtDialog(QWidget* parent = nullptr);

    // Called with the index of a continuation button (0-3) before the dialog hides.
    std::function<void(int)> onContinue;
    // Called with the index of a protocol button (0 print, 1 save, 2 mail, 3 web page).
    std::function<void(int)> onProtocol;

    // Places the frames, sets the advice text, shows the protocol buttons that have a target
    // and exactly the continuation buttons whose bit is set in contBits; sizes and centres the
    // window.
    void ArrangeDialog(long contBits, const QString& hotlineFax, bool hasMail, bool hasWeb);
    // Fills the call-stack list (newest at the top).
    void FillCallStackList(const QStringList& entries);

    // What the report reads of the dialog.
    ErrorReport::DialogView View() const;

    static QString AdviceText(const QString& hotlineFax);

    QLabel* lblComment;
    std::array<QLabel*, 4> lblErrTitel{};
    std::array<QLabel*, 4> lblError{};
    std::array<QPushButton*, 4> cmdProtocol{};
    std::array<QPushButton*, 4> cmdContinue{};
    QListWidget* lstCallStack;

    QDateTime errTime;

public Q_SLOTS:
    // Escape and the window manager's close do not end the dialog.
    void reject() override {}

private:
    QFrame* framComment;
    QGroupBox* framFehler;
    QGroupBox* framProtocol;
    QGroupBox* framCallStack;
    QGroupBox* framContinue;
};
