// The program end, the restart, and showing or hiding the toolbar and the status bar (the express
// bar shows and hides itself, clsMainCodeExpress.cpp).
#include "shell/clsMainCode.h"

#include "core/TLStart.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/UnsavedWork.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QToolBar>

bool clsMainCode::AskEnd() {
    Err().Clear();
    bool consent = false;
    try {
        // An application object without App_ExitOK refuses the end; without an application
        // object at all nothing can refuse it.
        consent = TLStart::AppObj ? TLStart::AppObj->App_ExitOK(*this).value_or(false) : true;
    } catch (...) {
        consent = true;
    }
    // Typed work not stored yet is asked about per window first; a cancel there keeps the
    // program and its windows as they are.
    if (consent) consent = UnsavedWork::AskAll();
    if (consent && !TLStart::IsIDE()) consent = Common().ConfirmExit(QStringLiteral("DEDovuz"), Env().AppTitle());
    m_endAgreed = consent;
    return consent;
}

void clsMainCode::ExitProgram() {
    // An agreement holds for the one end it was given for: an end that does not come about
    // asks again next time.
    const bool agreed = m_endAgreed;
    m_endAgreed = false;
    if (ForceExit || agreed) {
        ExitConfirmed = true;
    } else {
        ExitConfirmed = AskEnd();
        if (!ExitConfirmed) return;
    }
    if (m_startObjects) m_startObjects->Clear();
    Err().Clear();
    try {
        if (TLStart::AppObj) TLStart::AppObj->App_Exit(*this);
    } catch (...) {
    }
}

void clsMainCode::RestartProgram() {
    ForceExit = true;
    ExitProgram();
    try {
        TLStart::Restarting = true;
        const QString program = QCoreApplication::applicationFilePath();
        if (StartDetached) StartDetached(program, {QStringLiteral("/Restart")});
    } catch (...) {
    }
}

void clsMainCode::ShowToolbar(bool show) {
    QToolBar* tb = MyToolBar();
    if (!tb) return;
    tb->setVisible(show);
    SetProgIDState(76, show ? 7 : 3);
    (void)Common().Settings().SetBool(QStringLiteral("ShowToolbar"), show);
}

void clsMainCode::ShowStatusBar(bool show) {
    QStatusBar* sb = MyStatusBar();
    if (!sb) return;
    sb->setVisible(show);
    SetProgIDState(77, show ? 7 : 3);
    (void)Common().Settings().SetBool(QStringLiteral("ShowStatusBar"), show);
}
