/*
 * Opens a document window over the folder of one database record and keeps hold of it for the
 * database window. Go builds and configures a form, gives it an owner object of its own and then
 * shows it; if the record's window is already open, the new form is dropped and the open one taken
 * over. The owner answers the form's calls and handles its extra buttons without going back to the
 * entry, so a window still works after Release has let go of it.
 */
#include "documents/clsShowdoku.h"

#include "core/TLStart.h"
#include "databases/DocumentFolder.h"
#include "documents/BlankDocument.h"
#include "documents/DesktopApps.h"
#include "platform/base/ArgDict.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlDoku.h"

#include <QTreeWidget>

namespace {
// The owner of one document window, living as long as the window: the tree's root, the version
// text and the blank documents of the extra buttons (1 word processor, 2 spreadsheet).
class DokuOwner : public QObject, public IShowDokuOwner {
public:
    // As a child of the form the owner is deleted with it, so m_form needs no guard here. The
    // folder is a copy of its own, independent of the entry's later records.
    DokuOwner(frmShowDoku* form, QString folder) : QObject(form), m_form(form), m_folder(std::move(folder)) {
        connect(form, &frmShowDoku::ButtonClick, this, [this](long id) { ButtonClick(id); });
    }
    bool SetNodes(QTreeWidget* tree) override {
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Dokumente")});
        root->setData(0, frmShowDoku::KeyRole, QStringLiteral("R"));
        tree->addTopLevelItem(root);
        root->setExpanded(true);
        return true;
    }
    std::optional<QString> Version() override {
        return QStringList{QStringLiteral("1.02"), QStringLiteral("15.10.2010"), QStringLiteral("Talvenor Software")}.join(Env().ListSep());
    }

private:
    // The ids are the numbers at the end of the button texts built in clsShowdoku::Go; other ids
    // are ignored.
    void ButtonClick(long id) {
        if (id != 1 && id != 2) return;
        const QString file = BlankDocument::Create(m_folder, id == 1 ? BlankDocument::Word : BlankDocument::Sheet);
        if (file.isEmpty()) {
            Common().MsgBox(QStringLiteral("Das neue Dokument konnte im Ordner \"%1\" nicht angelegt werden.").arg(m_folder),
                            MB::Information, QStringLiteral("Dokumente"));
            return;
        }
        // The window is told of the file before its program starts. If the start fails, the new
        // document stays in the folder.
        m_form->Doku()->FileAction(file, 8);
        if (!UrlOpener::OpenLocalFile(file))
            Common().MsgBox(QStringLiteral("Das Programm für die Datei \"%1\" konnte nicht gestartet werden.").arg(QFileInfo(file).fileName()),
                            MB::Information, QStringLiteral("Dokumente"));
    }
    frmShowDoku* m_form;
    QString m_folder;
};
}  // namespace

clsShowdoku::clsShowdoku() = default;

clsShowdoku::~clsShowdoku() { Release(); }

// Lets go of the window without closing it: a loaded form deletes itself once it is unloaded, one
// that was never loaded would have nobody to do so and is deleted here.
void clsShowdoku::Release() {
    if (!m_form) return;
    frmShowDoku* form = m_form;
    // Cleared first, so the entry no longer refers to the form whichever way it ends.
    m_form = nullptr;
    if (form->Loaded()) form->SetDeleteOnUnload(true);
    else delete form;
}

// Each call of the factory makes a separate entry with its own window.
void clsShowdoku::Register() {
    IShowDoku::Create() = []() -> std::unique_ptr<IShowDoku> { return std::make_unique<clsShowdoku>(); };
}

long clsShowdoku::Go(long progID, const ArgDictPtr& args, const QString& nummer, const QString& name, const QString& datenbankName) {
    // A window from an earlier call stays open on its own; this entry follows the new one from
    // here on.
    Release();
    auto* form = new frmShowDoku;
    m_form = form;
    m_folder = DocumentFolder::OfRecord(TLStart::WorkDir, datenbankName, nummer);
    form->SetOwner(new DokuOwner(form, m_folder));
    form->SetRegistryName(QStringLiteral("DEDovuz\\Dokumente"));
    form->SetTyp(0);
    form->SetDocumentBase(m_folder);
    form->SetDatenBank(nullptr);
    form->SetLinkField(1);
    form->SetTitle(QStringLiteral("Dokumente zu ") + name);
    // Each button adds a separator and its text, ending in the id that ButtonClick receives.
    // Without a default program for either type the text stays empty.
    QString buttons;
    if (!DesktopApps::DefaultFor(DesktopApps::WordType).isEmpty())
        buttons += Env().ListSep() + QStringLiteral("MS-&Word@Starten von MS-Word@@1");
    if (!DesktopApps::DefaultFor(DesktopApps::SheetType).isEmpty())
        buttons += Env().ListSep() + QStringLiteral("MS-&Excel@Starten von MS-Excel@@2");
    form->SetButtons(buttons);
    form->Go(progID, args);
    // The record's window was open already: this entry takes it over, so that closing the
    // database window closes it.
    if (frmShowDoku* open = form->FrontedWindow()) {
        // The unused form takes its owner with it. The open window keeps the owner it was created
        // with.
        delete form;
        m_form = open;
    }
    return 0;
}

void clsShowdoku::Schliessen() {
    // m_form is a QPointer and turns null when the user has closed the window and it has deleted
    // itself.
    if (m_form) m_form->Schliessen();
}
