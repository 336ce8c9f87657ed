#include "shell/frmMain.h"

#include "core/TLStart.h"

#include <QCloseEvent>
#include <QMdiArea>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Talvenor Velinor"));
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdi);
    resize(1024, 720);
}

void frmMain::closeEvent(QCloseEvent* e) {
    TLStart::SaveFormPlace(this);
    QMainWindow::closeEvent(e);
}
