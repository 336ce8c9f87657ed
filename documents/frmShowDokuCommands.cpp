// The document control's events as the document window answers them: adding documents (one
// wizard per window), refreshing, signing with a confirmation the user can switch off, and the
// owner's own commands.
#include "documents/frmShowDoku.h"

#include "core/TLStart.h"
#include "documents/clsScanHelper.h"
#include "platform/base/ArgDict.h"
#include "platform/base/NumberText.h"
#include "platform/base/QtEdge.h"
#include "platform/base/Registry.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlDoku.h"
#include "wizard/frmTLAssistent.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

// Routes the document control's signals to the window's handlers and passes the owner's commands
// on through the window's own Command signal. An add request goes to the program set in m_addID
// or, if that is 0, through AddDoc to ExtractArgs, with m_assi barring a second wizard. Scanning
// and signing work on the control directly and refresh it or select the new file afterwards.
// ConnectDoku needs m_doku to exist already.
void frmShowDoku::ConnectDoku() {
    connect(m_doku, &tlDoku::AddRequest, this, [this](ArgDictPtr& args) { tlDoku_AddRequest(args); });
    connect(m_doku, &tlDoku::ScanRequest, this, [this] { tlDoku_ScanRequest(); });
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

// While a wizard is open its members are in use, and a new request would overwrite them, so the
// open wizard is brought forward instead.
void frmShowDoku::AddDoc(const ArgDictPtr& args) {
    if (m_assi) {
        // The request is dropped: nothing is added.
        if (args) args->Set(QStringLiteral("DoneEffect"), 0);
        m_assi->Show();
        Common().SafeSetFocus(m_assi);
        return;
    }
    ExtractArgs(args);
}

void frmShowDoku::tlDoku_ScanRequest() {
    const QString folder = m_doku->Path();
    if (folder.isEmpty()) return;
    QStringList files;
    QString error;
    {
        // The inner block ends the scan helper's life before a message box can open; the error
        // text is copied out first.
        clsScanHelper scan;
        files = scan.ScanToFolder(folder);
        error = scan.LastError();
    }
    if (files.isEmpty()) {
        // No files and no error text ends quietly; a message appears only if there is something to
        // tell.
        if (!error.isEmpty()) Common().MsgBox(error, 48, QStringLiteral("Scannen"));
        return;
    }
    // The list shows the new file once the folder watcher has seen it.
    const QString name = QFileInfo(files.last()).fileName();
    // The control may be gone when the second is over, so the slot holds a guarded pointer and
    // checks it. With this window as context, the timer call is dropped if the window is destroyed
    // first.
    QPointer<tlDoku> doku = m_doku;
    QTimer::singleShot(1000, this, QtEdge::Slot("frmShowDoku", "singleShot", [doku, name] {
        if (doku) doku->FileAction(name, 8);
    }));
}

void frmShowDoku::tlDoku_SignRequest(const QString& fileName) {
    m_doku->Refresh();
    QString why;
    if (!Common().SignFile(fileName, 0, 0, &why)) {
        // Empty: the windows are closing, and the signature was left undone on purpose.
        if (!why.isEmpty())
            Common().MsgBox(QStringLiteral("Die Datei \"") + fileName + QStringLiteral("\" konnte nicht signiert werden.\r") + why,
                            MB::Exclamation, QStringLiteral("Signieren"));
        return;
    }
    const QString key = QStringLiteral("DEDovuz");
    // The "-1" written below is read back here: its first two characters give -1, which is not 0,
    // so the success message is skipped. A missing value gives 0 and the message appears.
    if (long(NumberText::Val(Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("NoShowSignOK")).left(2))) != 0) return;
    const int answer = Common().MsgBox(QStringLiteral("Datei \"") + fileName + QStringLiteral("\" erfolgreich signiert."), 2112,
                                       QStringLiteral("Signieren"));
    if (answer & MB::DontShowAgain) (void)Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("NoShowSignOK"), QStringLiteral("-1"));
    m_doku->Refresh();
}

// The id given here comes back through the Command signal, together with the file, when the user
// picks the entry.
long frmShowDoku::AddDokuCommand(long id, bool contextMenu, bool needsFile, const QString& caption) {
    m_doku->AddCommand(id, contextMenu, needsFile, caption);
    return 0;
}
