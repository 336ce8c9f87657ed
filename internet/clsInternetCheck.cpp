// Program function 68: decides whether the update wizard opens and at which page, shows the
// welcome text at a first start, and runs the automatic check at start behind a progress note.
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "internet/clsInternet.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Cp1252.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "wizard/frmTLAssistent.h"

#include <QCoreApplication>
#include <QFile>

long clsInternet::Go(long progID, const ArgDictPtr& args) {
    m_isFirst = false;
    m_isStart = false;
    m_progID = progID;
    if (args) {
        m_isFirst = args->Exists(QStringLiteral("First"));
        m_isStart = args->Exists(QStringLiteral("Start"));
    }
    const bool open = StartCheck();
    if (m_isFirst) ShowWelcomeInfo();
    if (open) OpenWizard();
    else m_startProgID(2);
    return 0;
}

bool clsInternet::StartCheck() {
    if (m_isFirst) {
        (void)Common().Settings().SetUpdateMode(1);
        return true;
    }
    if (!m_isStart) {
        m_timedOut = false;
        return true;
    }
    bool result = false;
    m_info = std::make_unique<clsInfoWindow>();
    m_infoMode = 1;
    m_info->SetAllowCancel(true);
    connect(m_info.get(), &clsInfoWindow::Abbruch, this, &clsInternet::mInfo_Abbruch);
    m_info->SetCaption(QStringLiteral("Programm-Update"));
    m_info->SetText(QStringLiteral("Es wird geprüft, ob im Internet eine aktuellere Programm-Version zur Verfügung steht."));
    try {
        m_info->Show();
        RunPulse::MitEingabe();
    } catch (const TLError&) {
        // A modal window is open: the check runs without its note.
    }
    // One action: "Abbrechen" ends the whole check, not only the request that runs.
    Action action(*this, QString());
    try {
        CheckInternetState();
        if (m_active && !m_cancelled) {
            // Without a support file nothing is written, so that the next start checks again.
            const bool support = !SupportFilePath().isEmpty();
            if (support && GetUpdateInfo(true)) {
                m_startPage = 2;
                FullCheck();
                result = true;
            } else if (support) {
                (void)Common().Settings().SetLastUpdateCheck(Env().DateText());
                CheckMOTD(false);
            }
        }
    } catch (...) {
        CloseProgress();
        m_infoMode = 0;
        throw;
    }
    CloseProgress();
    m_infoMode = 0;
    return result;
}

bool clsInternet::FullCheck() {
    TLStart::Hourglass(true);
    bool result = false;
    try {
        if (!SupportFilePath().isEmpty()) {
            GetUpdateInfo(false);
            result = true;
        }
    } catch (...) {
        TLStart::Hourglass(false);
        throw;
    }
    TLStart::Hourglass(false);
    return result;
}

void clsInternet::ShowWelcomeInfo() {
    QFile f(QStringLiteral(":/internet/UpdateWillkommen.rtf"));
    QString text = f.open(QIODevice::ReadOnly) ? Cp1252::decode(f.readAll()) : QString();
    long selStart = 0;
    Common().EditText(QStringLiteral("Internet-Update"), text, selStart, true, 2, nullptr);
}

void clsInternet::OpenWizard() {
    if (m_assi) {
        // One wizard at a time: an open one comes to the front.
        m_assi->Show();
        return;
    }
    auto* w = new frmTLAssistent;
    w->setObjectName(QStringLiteral("frmTLAssistent"));
    m_assi = w;
    connect(w, &frmTLAssistent::AssInitialize, this, &clsInternet::UpdateAssi_AssInitialize);
    connect(w, &frmTLAssistent::LoadPage, this, &clsInternet::UpdateAssi_LoadPage);
    connect(w, &frmTLAssistent::ControlClick, this, &clsInternet::UpdateAssi_ControlClick);
    connect(w, &frmTLAssistent::AssValidate, this, &clsInternet::UpdateAssi_AssValidate);
    connect(w, &frmTLAssistent::SaveResults, this, &clsInternet::UpdateAssi_SaveResults);
    connect(w, &frmTLAssistent::Ready, this, &clsInternet::UpdateAssi_Ready);
    connect(w, &frmTLAssistent::AssTerminate, this, &clsInternet::UpdateAssi_AssTerminate);
    w->Show();
}
