// The document window's add path: the argument dictionary, the choice between record mode and
// folder mode, the folder and file dialogs, the default of copy or move, the add-document wizard
// with its pages and checks, and the transfer (DocumentTransfer: nothing is replaced, nothing is
// lost, failures are told in one message).
#include "documents/frmShowDoku.h"

#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/controls/tlDoku.h"

#include "databases/DocumentFolder.h"
#include "documents/DocumentTransfer.h"
#include "platform/base/ArgDict.h"
#include "platform/base/FreePath.h"
#include "platform/base/NumberText.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "wizard/frmTLAssistent.h"

#include <QFileInfo>

namespace {
// Carries an add request from the argument dictionary to SaveData, either at once for a silent add
// or through the wizard. ExtractArgs fills the members and settles the page numbers, InitAssi ties
// the wizard's signals to the Assi_ handlers, and those read and write the same members, so
// SaveData needs no parameters. Order matters in record mode: checking the record page sets
// m_targetFolder, which the detail page then searches for an existing file. A non-null m_assi
// means a wizard is open; Assi_AssTerminate clears it.
const QString AddTitle = QStringLiteral("Dokumentenmanagement");

// The hook lives in a function-local static, built on first use, so it can be set at any point of
// start-up. The reference lets SetRootHook exchange it in place.
frmShowDoku::RootHook& Roots() {
    static frmShowDoku::RootHook hook;
    return hook;
}

// Without a hook the root comes from Common().PathRoot. ExtractArgs compares two such roots to
// choose between copy and move.
QString RootOf(const QString& path) { return Roots() ? Roots()(path) : Common().PathRoot(path); }

// Puts a fresh element at place i, so nothing of an earlier load of the page survives. The wizard
// holds the element through the shared pointer; the returned pointer is only borrowed.
clsAssiElement* Element(frmTLAssistent& w, long i, long typ) {
    w.SetData(i, std::make_shared<clsAssiElement>());
    clsAssiElement* e = w.Data(i);
    e->Typ = typ;
    return e;
}

// A name typed for a file that would leave its folder or hold characters no name should.
bool BadFileName(const QString& name) {
    // A tab (0x09) or DEL (0x7f) is refused just like either slash, while blanks and umlauts pass.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}
}  // namespace

// Hands back the hook that was set before, so a caller can put it in again later. Passing an empty
// hook returns RootOf to Common().PathRoot.
frmShowDoku::RootHook frmShowDoku::SetRootHook(RootHook hook) {
    RootHook old = std::move(Roots());
    Roots() = std::move(hook);
    return old;
}

// Reads one request into the members and starts it. The members are reset first because the window
// outlives a single add and an earlier request must not show through; a null dictionary leaves
// them untouched. Each early return means that nothing is added.
void frmShowDoku::ExtractArgs(const ArgDictPtr& args) {
    if (!args) return;
    m_docFile.clear();
    m_docFiles.clear();
    m_copyMode = false;
    m_targetFolder.clear();
    m_silentAdd = false;
    m_dialogFolder.clear();

    m_docFile = args->Text(QStringLiteral("Doc"));
    m_docFiles = args->Item(QStringLiteral("Files")).toStringList();
    // A list of one file is treated as a single document, so the wizard can offer a new name for
    // it. Two or more files stay a list and keep their own names.
    if (m_docFile.isEmpty() && m_docFiles.size() == 1) {
        m_docFile = m_docFiles.first();
        m_docFiles.clear();
    }
    m_copyMode = args->Item(QStringLiteral("Kopieren")).toBool();
    m_silentAdd = NumberText::Val(args->Text(QStringLiteral("Silent"))) != 0;
    m_targetFolder = args->Text(QStringLiteral("TargetDir"));

    QString compareRoot;
    // Record mode needs a database and no given target: page 1 picks the record, page 2 the
    // details. Otherwise there is one page, and m_recordPage is 0 so that page 1 matches only the
    // detail page.
    if (m_targetFolder.isEmpty() && m_datenBank) {
        m_stepCount = 2;
        m_recordPage = 1;
        m_detailPage = 2;
        compareRoot = RootOf(m_documentBase);
    } else {
        if (m_targetFolder.isEmpty()) m_targetFolder = Common().BrowseFolderEx(this, QStringLiteral("Zielverzeichnis"), QString(), QString());
        m_stepCount = 1;
        m_recordPage = 0;
        m_detailPage = 1;
        compareRoot = RootOf(m_targetFolder);
    }
    // In folder mode an empty target means the folder dialog gave none, so the add ends here. In
    // record mode it is still expected to be empty, since the chosen record supplies it later.
    if (m_targetFolder.isEmpty() && m_stepCount < 2) return;

    if (m_docFile.isEmpty() && m_docFiles.isEmpty()) {
        // A request without files cannot run silently: the user picks the file and then goes
        // through the wizard.
        m_silentAdd = false;
        m_dialogFolder = Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Dokumentenmanagement"), QStringLiteral("LastPath"));
        if (m_dialogFolder.isEmpty()) m_dialogFolder = XdgPaths::DocumentsDir();
        QStringList chosen;
        clsFileDialog dialog;
        if (dialog.OpenDialog(chosen, QStringLiteral("Dokument hinzufügen"), QString(),
                              QStringLiteral("Alle Dateien (*.*)") + QChar(0) + QStringLiteral("*"), QString(), m_dialogFolder,
                              0x81800, this) > 0)
            m_docFile = chosen.value(0);
    }
    if (m_docFile.isEmpty() && m_docFiles.isEmpty()) return;

    // For a list the new name stays empty, which later makes the detail page leave out the name
    // field.
    m_newFileName = m_docFile.isEmpty() ? QString() : QFileInfo(m_docFile).fileName();
    // An explicit "Kopieren" from the caller wins. Otherwise equal roots, case ignored, mean a
    // move and different roots a copy. A list has no single source, so its root counts as empty
    // and it is copied unless the target's root is empty too.
    if (!args->Exists(QStringLiteral("Kopieren"))) {
        const QString from = m_docFile.isEmpty() ? QString() : RootOf(m_docFile);
        m_copyMode = from.toUpper() != compareRoot.toUpper();
    }
    // Only the silent way knows its result here. With the wizard the transfer happens later, in
    // Assi_Ready, so no "DoneEffect" is set at this point.
    if (m_silentAdd) args->Set(QStringLiteral("DoneEffect"), SaveData());
    else InitAssi();
}

void frmShowDoku::InitAssi() {
    // A missing path or a folder given as the single document opens no wizard. The files of a list
    // are not checked here; SaveData reports those that fail.
    if (!QFileInfo(m_docFile).isFile() && m_docFiles.isEmpty()) return;
    auto* w = new frmTLAssistent;
    w->setObjectName(QStringLiteral("frmTLAssistent"));
    // Set before the signals are connected and the wizard is shown, because the page handlers
    // return at once while m_assi is null.
    m_assi = w;
    w->SetOwner(this);
    connect(w, &frmTLAssistent::LoadPage, this, [this](long page, QString& titel, QString& hilfe) { Assi_LoadPage(page, titel, hilfe); });
    connect(w, &frmTLAssistent::AssValidate, this,
            [this](long page, bool& cancel, QString& msg, long& errObjNr) { Assi_AssValidate(page, cancel, msg, errObjNr); });
    connect(w, &frmTLAssistent::SaveResults, this, [this](long page) { Assi_SaveResults(page); });
    connect(w, &frmTLAssistent::Ready, this, [this] { Assi_Ready(); });
    connect(w, &frmTLAssistent::AssTerminate, this, [this] { Assi_AssTerminate(); });
    w->SetRegistryName(QStringLiteral("ass") + AddTitle);
    w->SetFormCaption(AddTitle);
    // The steps are set again when the wizard loads: only then does it have their labels.
    auto steps = [this, w] {
        w->SetAnzahlSchritte(m_stepCount);
        if (m_stepCount > 1) {
            w->SetSchritt(1, QStringLiteral("Ziel auswählen"));
            w->SetSchritt(2, QStringLiteral("Details"));
        }
    };
    steps();
    connect(w, &frmTLAssistent::AssInitialize, this, steps);
    w->SetFormHelpContextID(m_progID);
    w->Show();
}

// Builds the elements of the page about to be shown. The grid's ResultRecord is what
// Assi_AssValidate and Assi_SaveResults read back from place 1.
void frmShowDoku::Assi_LoadPage(long page, QString& titel, QString&) {
    frmTLAssistent* w = m_assi;
    if (!w) return;
    if (page == m_recordPage) {
        titel = QStringLiteral("Zielwahl");
        w->SetElemente(1);
        clsAssiElement* e = Element(*w, 1, atGrid);
        e->Width = -1;
        e->Height = -1;
        e->ItemsDatabase = m_datenBank;
        e->Items = QVariant::fromValue(m_datenBank);
    } else if (page == m_detailPage) {
        LoadDetailPage(titel);
    }
}

// Places are fixed: 1 shows the source, 2 takes the name, 3 the choice of copy or move.
// ValidateDetailPage and Assi_SaveResults address them by these numbers, so a change here must be
// made there too.
void frmShowDoku::LoadDetailPage(QString& titel) {
    frmTLAssistent* w = m_assi;
    titel = QStringLiteral("Treffen Sie Ihre Einstellungen");
    w->SetElemente(3);
    clsAssiElement* e = Element(*w, 1, atLabel);
    if (!m_docFiles.isEmpty()) {
        e->Hilfe = QStringLiteral("ausgewählte Dateien:");
        QString caption;
        for (const QString& f : m_docFiles) caption += f + QLatin1Char('\r');
        e->Caption = caption;
    } else {
        e->Hilfe = QStringLiteral("Originalname");
        e->Caption = m_docFile;
    }
    if (m_newFileName.isEmpty()) {
        // For a list, type 99 fills place 2 so that the option group stays at 3. The check and the
        // saving skip an element of this type.
        e = Element(*w, 2, 99);
        e->StartFocus = true;
    } else {
        e = Element(*w, 2, atEdit);
        e->EditTyp = 0;
        e->StartFocus = true;
        e->Hilfe = QStringLiteral("\rGeben Sie hier einen neuen Dateinamen an (ohne Dateinamenerweiterung!)");
        e->Caption = QStringLiteral("&Neuer Dateiname");
        e->Width = -1;
        // A name such as ".profile" has an empty complete base name; it is offered whole, as the
        // field would otherwise start blank.
        e->Result = QFileInfo(m_newFileName).completeBaseName().isEmpty() ? m_newFileName : TLPath::BaseName(m_newFileName);
    }
    e = Element(*w, 3, atOptionGroup);
    e->Caption = QStringLiteral(
        "Dateioperation~Ve&rschieben der Datei@Die Datei wird im Originalverzeichnis gelöscht und in das Dokumentverzeichnis "
        "gelegt|&Kopieren der Datei@Es wird eine Kopie der Datei in das Dokumentverzeichnis gelegt");
    // The results count the options from 1: "1" is the move, "2" the copy. Assi_SaveResults tests
    // for 2.
    e->Result = m_copyMode ? QStringLiteral("2") : QStringLiteral("1");
}

// The user types the name without its extension, and the original's is put back: "Bericht" typed
// for "scan.pdf" becomes "Bericht.pdf". An original without an extension leaves the typed name as
// it is.
QString frmShowDoku::NameWithExtension(const QString& value) const {
    const QString ext = TLPath::Extension(m_docFile);
    return ext.isEmpty() ? value : value + QLatin1Char('.') + ext;
}

// A refusal sets cancel, a message and the number of the element at fault; a page that passes
// leaves all three untouched.
void frmShowDoku::Assi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr) {
    frmTLAssistent* w = m_assi;
    if (!w) return;
    if (page == m_recordPage) {
        clsAssiElement* e = w->Data(1);
        if (!e || !e->ResultRecord) {
            cancel = true;
            msg = QStringLiteral("Sie müssen einen Datensatz auswählen");
            errObjNr = 1;
            return;
        }
        m_targetRecord = e->ResultRecord;
        // The target folder follows from the record's link field and must be known before the
        // detail page is checked.
        m_targetFolder = DocumentFolder::Beside(m_documentBase, m_targetRecord->Feld(m_linkField));
    } else if (page == m_detailPage) {
        ValidateDetailPage(cancel, msg, errObjNr);
    }
}

void frmShowDoku::ValidateDetailPage(bool& cancel, QString& msg, long& errObjNr) {
    frmTLAssistent* w = m_assi;
    clsAssiElement* e = w->Data(2);
    if (!e || e->Typ == 99) return;
    const QString value = w->Result(2);
    if (value.isEmpty()) {
        cancel = true;
        msg = QStringLiteral("Sie müssen einen neuen Dateinamen angeben oder den alten übernehmen");
        errObjNr = 2;
        return;
    }
    if (BadFileName(value)) {
        cancel = true;
        msg = QStringLiteral("Der Dateiname darf keine Schrägstriche oder Steuerzeichen enthalten.");
        errObjNr = 2;
        return;
    }
    m_newFileName = NameWithExtension(value);
    // The extension is already attached here, so the test looks for the very name the transfer
    // will use.
    if (QFileInfo::exists(TLPath::Join(m_targetFolder, m_newFileName))) {
        cancel = true;
        msg = QStringLiteral("Die Datei \"") + QFileInfo(m_newFileName).fileName() + QStringLiteral("\" existiert bereits.");
        errObjNr = 2;
    }
}

// Stores the page's answers in the members that SaveData works from. A list keeps m_newFileName
// empty because its place 2 has type 99.
void frmShowDoku::Assi_SaveResults(long page) {
    frmTLAssistent* w = m_assi;
    if (!w) return;
    if (page == m_recordPage) {
        if (clsAssiElement* e = w->Data(1); e && e->ResultRecord) m_targetRecord = e->ResultRecord;
    } else if (page == m_detailPage) {
        clsAssiElement* e = w->Data(2);
        if (e && e->Typ != 99) m_newFileName = NameWithExtension(w->Result(2));
        m_copyMode = NumberText::Val(w->Result(3)) == 2;
    }
}

void frmShowDoku::Assi_Ready() { SaveData(); }

// m_assi is cleared first so that AddDoc can open a new wizard. The wizard is the sender of the
// running signal, so it is deleted later from the event loop and not under its own feet.
void frmShowDoku::Assi_AssTerminate() {
    if (!m_assi) return;
    frmTLAssistent* w = m_assi;
    m_assi = nullptr;
    disconnect(w, nullptr, this, nullptr);
    w->deleteLater();
}

// Returns 0 if no file arrived, 2 if every file was moved, and 1 for the rest. A single document
// uses m_newFileName if there is one; a list keeps the source names. One failure does not stop the
// files after it.
int frmShowDoku::SaveData() {
    struct Item {
        QString source, name;
    };
    std::vector<Item> items;
    if (m_docFile.isEmpty()) {
        for (const QString& f : m_docFiles) items.push_back({f, QFileInfo(f).fileName()});
    } else {
        items.push_back({m_docFile, m_newFileName.isEmpty() ? QFileInfo(m_docFile).fileName() : m_newFileName});
    }
    QStringList failed, kept;
    int arrived = 0;
    bool allMoved = !m_copyMode;
    const QString folder = TLPath::Native(m_targetFolder);
    for (const Item& item : items) {
        // A name handed in with a list or a drop is a name only, never a path.
        const QString name = BadFileName(item.name) ? TLPath::SafeSegment(item.name) : item.name;
        const DocumentTransfer::Outcome out = DocumentTransfer::Transfer(item.source, folder, name, !m_copyMode);
        if (!out.arrived) {
            failed << QFileInfo(item.source).fileName();
            continue;
        }
        ++arrived;
        // A file that was in its place already was neither moved nor added: its source keeps it.
        if (out.inPlace) {
            allMoved = false;
            continue;
        }
        // A file whose source could not be removed has still arrived, so it is announced through
        // Added as well as listed in the message.
        if (out.sourceKept) kept << QFileInfo(item.source).fileName();
        Q_EMIT Added(out.target);
    }
    m_doku->Refresh();
    // The value 2 is reserved for a complete move: of three files to be moved, one failure or one
    // already in place gives 1.
    const int done = arrived == 0 ? 0 : (allMoved && failed.isEmpty() && kept.isEmpty() ? 2 : 1);
    if (failed.isEmpty() && kept.isEmpty()) return done;
    QString text;
    if (!failed.isEmpty()) text = QStringLiteral("Folgende Dateien konnten nicht übernommen werden:\r") + failed.join(QLatin1Char('\r'));
    if (!kept.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\r\r");
        text += QStringLiteral("Folgende Dateien wurden kopiert, konnten aber am Ursprungsort nicht gelöscht werden:\r") +
                kept.join(QLatin1Char('\r'));
    }
    Common().MsgBox(text, MB::Information, AddTitle);
    return done;
}
