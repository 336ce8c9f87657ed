#pragma once
// The notice shown while a write of this program waits for another program's write to end, or
// a statement waits for the database server: a small window naming the database, with
// "Abbrechen". While it is shown, the event loop turns with the user's input held back, except
// for the notice itself (clicks and keys as the window system brings them), so that the window
// paints, the session's end is seen (it ends the wait) and the user can give up; the write then
// fails with the busy error, the statement as cancelled, which the program tells in a plain
// message.
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbWarten.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

class frmWartehinweis : public QWidget, public IDbWartehinweis {
    Q_OBJECT
public:
    frmWartehinweis();
    ~frmWartehinweis() override;

    // The text for the database of that name.
    static QString Text(const QString& datenbank);

    void Anfang(const QString& datenbank) override;
    bool Weiter() override;
    void Ende() override;
    void Durchlassen() override;

    QLabel* lblText = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool Eigenes(QObject* o) const;

    bool m_abgebrochen = false;
    bool m_aktiv = false;
    std::unique_ptr<WorkGuard::Scope> m_scope;
    std::unique_ptr<WorkGuard::InputHeld> m_held;
    // The window that was in front when the wait began: it takes the keys again at the end.
    QPointer<QWidget> m_vorne;
};
