// The document control's events as the document window answers them: adding documents (one
// wizard per window), refreshing, signing with a confirmation the user can switch off, and the
// owner's own commands.
#include "documents/frmShowDoku.h"

#include "core/TLStart.h"
#include "platform/controls/tlDoku.h"
#include "platform/tlrtm.h"
#include "platform/tlrtm/NumberText.h"
#include "wizard/frmTLAssistent.h"

void frmShowDoku::ConnectDoku() {
    connect(m_doku, &tlDoku::AddRequest, this, [this](ArgDictPtr& args) { tlDoku_AddRequest(args); });
    // Scanning is not offered in this version (CanScan False): the request has no answer.
    connect(m_doku, &tlDoku::RefreshNeeded, this, [this](const QVariant&) { m_doku->Refresh(); });
    connect(m_doku, &tlDoku::SignRequest, this, [this](const QString& file) { tlDoku_SignRequest(file); });
    connect(m_doku, &tlDoku::Command, this, [this](long id, const QString& file) { Q_EMIT Command(id, file); });
}

void frmShowDoku::tlDoku_AddRequest(ArgDictPtr& args) {
    if (m_addID != 0) {
        QVariant v = QVariant::fromValue(args);
        TLStart::StartProgID(m_addID, v);
        return;
    }
    AddDoc(args);
}

void frmShowDoku::AddDoc(const ArgDictPtr& args) {
    if (m_assi) {
        m_assi->Show();
        Common().SafeSetFocus(m_assi);
        return;
    }
    ExtractArgs(args);
}

void frmShowDoku::tlDoku_SignRequest(const QString& fileName) {
    m_doku->Refresh();
    if (!Common().SignFile(fileName, 0, 0)) return;
    const QString key = QStringLiteral("DEDovuz");
    if (long(NumberText::Val(Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("NoShowSignOK")).left(2))) != 0) return;
    const int answer = Common().MsgBox(QStringLiteral("Datei \"") + fileName + QStringLiteral("\" erfolgreich signiert."), 2112,
                                       QStringLiteral("Signieren"));
    if (answer & MB::DontShowAgain) Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("NoShowSignOK"), QStringLiteral("-1"));
    m_doku->Refresh();
}

long frmShowDoku::AddDokuCommand(long id, bool contextMenu, bool needsFile, const QString& caption) {
    m_doku->AddCommand(id, contextMenu, needsFile, caption);
    return 0;
}
