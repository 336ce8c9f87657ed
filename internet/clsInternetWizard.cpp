// The update wizard's handlers: page 1 chooses the check mode and looks for update information,
// page 2 shows what was found, chooses the download folder and downloads the update files,
// page 3 offers to start the downloaded setup program, which must carry the maker's signature.
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "internet/DownloadRecord.h"
#include "internet/InternetText.h"
#include "internet/ScreenText.h"
#include "internet/SetupSignature.h"
#include "internet/clsInternet.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "wizard/frmTLAssistent.h"
#include "platform/base/ScopeGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {
const QString kModule = QStringLiteral("clsInternet");
const QString InternetKey = QStringLiteral("DEDovuz\\Internet");
const QString SpeicherortValue = QStringLiteral("Speicherort");
// Line break used in the captions and messages of the wizard.
const QString CR = QStringLiteral("\r");
const QString Q = QStringLiteral("\"");
// Page 2 shows the names of the files to be written up to this length; a longer list is refused.
constexpr qsizetype ShownNamesMax = 2000;
const QString NamesSep = QStringLiteral(", ");

// A fresh element of the page (the wizard keeps element objects between pages).
clsAssiElement* NewElement(frmTLAssistent& w, long i, long typ) {
    // A new object replaces the one in the slot, so that caption, result or width of an earlier
    // page do not show through. The wizard's slot holds the object; the returned pointer is for
    // filling it in and must not be kept beyond the next replacement of that slot.
    w.SetData(i, std::make_shared<clsAssiElement>());
    clsAssiElement* e = w.Data(i);
    e->Typ = typ;
    return e;
}

// The wizard's page rests while the internet object works for it: the progress window lets
// input through, and the page's values stay those of the run.
class PageRest {
public:
    // The enabled state and the focus are noted before the page is disabled, since disabling a
    // widget takes the focus away from it. A null wizard is allowed and makes the object do
    // nothing.
    explicit PageRest(frmTLAssistent* w)
        : m_page(w ? w->picContainer() : nullptr), m_on(m_page && m_page->isEnabled()), m_focus(w ? w->focusWidget() : nullptr) {
        if (m_page) m_page->setEnabled(false);
    }
    ~PageRest() {
        // The page may have been deleted while the progress window handled events; the QPointer is
        // null then and there is nothing to restore.
        if (!m_page) return;
        // Restores the noted state instead of simply enabling, so a page that was already disabled
        // before stays disabled.
        m_page->setEnabled(m_on);
        // The control that had the focus gets it back.
        if (m_focus && m_page->isAncestorOf(m_focus) && m_focus->isEnabled()) m_focus->setFocus();
    }
    // A copy would restore the page a second time, possibly while the first object still needs it
    // at rest.
    PageRest(const PageRest&) = delete;
    PageRest& operator=(const PageRest&) = delete;

private:
    // Must stay declared before m_on: members are initialised in the order of declaration, and
    // m_on is computed from m_page.
    QPointer<QWidget> m_page;
    bool m_on;
    QPointer<QWidget> m_focus;
};

// File name for an address: its last part, passed through SafeSegment. DownloadFiles works with
// the unchanged last part instead and refuses names that are not acceptable.
QString LocalName(const QString& address) { return TLPath::SafeSegment(InternetText::LastPart(address)); }
}  // namespace

QString clsInternet::DefaultSpeicherort() {
    return Common().MakePath(XdgPaths::DocumentsDir(), QStringLiteral("Downloads"), QStringLiteral("Talvenor"));
}

// Sets the download folder to the default and tries to create it. With mitFrage the user is asked
// first, with No as the preset button; any answer but Yes leaves the folder as it was.
void clsInternet::ResetSpeicherort(bool mitFrage) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsInternet] Private Sub ResetSpeicherort(Optional ByVal MitFrage As Boolean = False)"),
                                  {{QStringLiteral("MitFrage"), mitFrage}});
    Procedure(kModule, QStringLiteral("ResetSpeicherort")).Run({
        {50000, [&] {
             if (mitFrage && Common().MsgBox(QStringLiteral("Möchten Sie den Standard-Speicherort wieder herstellen?"),
                                             MB::YesNo | MB::Question | MB::DefaultButton2,
                                             QStringLiteral("Speicherort zurücksetzen")) != MB::IdYes)
                 Procedure::Leave();
             // Set before the folder is created, so the default applies even if creating it fails.
             // Page 2 then offers to create the folder when the user moves on.
             m_speicherort = DefaultSpeicherort();
             if (QFileInfo(m_speicherort).isDir()) Procedure::Leave();
             const QString downloads = Common().MakePath(XdgPaths::DocumentsDir(), QStringLiteral("Downloads"));
             // mkdir below creates just one level, so the parent folder has to exist first; if it
             // cannot be made, the last step is pointless and is left out.
             if (!QFileInfo(downloads).isDir() && !QDir().mkpath(downloads)) Procedure::Leave();
             QDir().mkdir(m_speicherort);
         }},
    });
}

// Name of the program to run, used for the captions of page 3 and for finding the file on disk. It
// can be empty, which SetupURL and UpdateAssi_Ready check for.
QString clsInternet::SetupName() const { return LocalName(m_upd.UpdateExecute); }

QStringList clsInternet::UpdateFileNames() const {
    // Every file that is written, the setup's signature included; a name given twice stays twice.
    QStringList names;
    // Takes FileCount as the limit, because Files may still hold entries of an earlier check
    // behind it. Two files, one of them the setup, give three names, with the signature last.
    for (long i = 0; i < m_upd.FileCount; ++i) names << InternetText::LastPart(m_upd.Files[std::size_t(i)].URL);
    const QString setupURL = SetupURL();
    if (!setupURL.isEmpty()) names << InternetText::LastPart(setupURL) + QStringLiteral(".sig");
    return names;
}

// Finds the list entry that belongs to the file to run; an empty result means that no signature is
// listed or loaded. The exact address is tried first. The second pass compares just the names
// without regard to case, because GetUpdateInfo turns the execute value into upper case.
QString clsInternet::SetupURL() const {
    const QString name = SetupName();
    if (name.isEmpty()) return QString();
    for (long i = 0; i < m_upd.FileCount; ++i)
        if (m_upd.Files[std::size_t(i)].URL == m_upd.UpdateExecute) return m_upd.UpdateExecute;
    for (long i = 0; i < m_upd.FileCount; ++i) {
        const QString& url = m_upd.Files[std::size_t(i)].URL;
        // Returns the address as it stands in the list, not UpdateExecute, so the address of the
        // signature keeps the spelling the server knows.
        if (LocalName(url).compare(name, Qt::CaseInsensitive) == 0) return url;
    }
    return QString();
}

// Prepares the wizard before its first page loads: update mode and download folder must be in the
// members by then, because UpdateAssi_LoadPage fills the controls from them.
void clsInternet::UpdateAssi_AssInitialize() {
    frmTLAssistent* w = m_assi;
    if (!w) return;
    m_updateMode = Common().Settings().UpdateMode();
    // Stays false until page 3 is left with its check box ticked, so closing the wizard earlier
    // starts nothing.
    m_runUpdate = false;
    m_speicherort = Common().RegRead(RegRoot::CurrentUser, InternetKey, SpeicherortValue);
    // Nothing stored yet, as on the first use: the default is taken without a question, since the
    // user has not asked for a reset.
    if (m_speicherort.isEmpty()) ResetSpeicherort(false);
    w->SetOwner(this);
    w->SetRegistryName(QStringLiteral("assInternetUpdate"));
    w->SetFormCaption(QStringLiteral("Programmupdates per Internet"));
    w->SetFormHeight(7000);
    w->SetFormWidth(8000);
    w->SetMainTitle(QStringLiteral("Update per Internet"));
    w->SetSymbol(Common().LoadRtmPicture(16008));
    w->SetAnzahlSchritte(3);
    w->SetSchritt(1, QStringLiteral("Einleitung"));
    w->SetSchritt(2, QStringLiteral("Download"));
    w->SetSchritt(3, QStringLiteral("Update"));
    w->StartPage = m_startPage;
    w->SetFormHelpContextID(m_progID);
}

// Composes the text of page 2 from the last check. A known size of the file to run decides whether
// an update is reported at all, and UpdateState decides what is said about it.
QString clsInternet::Page2Text() const {
    const UpdateInfo& u = m_upd;
    QString text = QStringLiteral("Es ist %1 Update verfügbar%2.");
    if (u.ExecuteLength > 0) {
        // States 2 and 3 say that there is nothing new at present; the others, state 4 included,
        // say that an update exists. The second placeholder is emptied, as it is needed for the
        // case without a file only.
        text = Common().FillPlaceholder(text, 1, (u.UpdateState == 2 || u.UpdateState == 3) ? QStringLiteral("aktuell kein neues")
                                                                                          : QStringLiteral("ein"));
        text = Common().FillPlaceholder(text, 2, QString());
        // Each sentence is filled on its own before it is appended, because the numbers %1 and %2
        // are used again in the next one.
        QString line = CR + QStringLiteral("Versionsnummer %1, die hier eingesetzte Version besitzt die Versionsnummer %2. ") + CR;
        line = Common().FillPlaceholder(line, 1, u.UpdateVer);
        text += Common().FillPlaceholder(line, 2, TLStart::VersionText(0));
        QString why;
        QString must;
        switch (u.UpdateState) {
        case 1: must = QStringLiteral("sollte"); why = QStringLiteral("die hier eingesetzte Version älter ist"); break;
        case 2: must = QStringLiteral("muss nicht"); why = QStringLiteral("die Versionen identisch sind"); break;
        case 3:
            must = QStringLiteral("sollte nicht");
            why = QStringLiteral("die verfügbare Version älter ist als die hier eingesetzte");
            break;
        case 4:
            must = QStringLiteral("kann nicht");
            why = QStringLiteral("die von Ihnen benutzte Programmversion für dieses Update zu alt ist. Bitte machen Sie erst "
                                 "eine vollständige Installation der Software, deren Versionsnummer mindestens %3 ist");
            // The required version is put in before the reason itself replaces %2 of the sentence;
            // the number 3 keeps the two apart.
            why = Common().FillPlaceholder(why, 3, u.UpdateVerFrom);
            break;
        default: break;  // an undetermined state says nothing about the need
        }
        // In state 0 both texts are empty and the sentence is left out.
        if (!must.isEmpty()) {
            QString sentence = CR + QStringLiteral("Ein Update %1 durchgeführt werden, weil %2.");
            sentence = Common().FillPlaceholder(sentence, 1, must);
            text += Common().FillPlaceholder(sentence, 2, why);
        }
        if (u.UpdateState == 1) {
            // Bytes to MByte: 5242880 bytes give 5.0. The divisors are floating point, so
            // fractions survive for the decimal place.
            const double mb = double(u.ExecuteLength) / 1024.0 / 1024.0;
            text += CR + CR + QStringLiteral("Größe des Downloads ca. ") + Common().FormatNumber(mb, 1, true) +
                    QStringLiteral(" MByte");
            // One entry in any of the three groups shows all three lines: counts of 0, 3 and 1 add
            // up to 4, and the zero is displayed as well.
            if (u.AnzahlNeuerungen + u.AnzahlVerbesserungen + u.AnzahlKorrekturen >= 1) {
                QString counts = CR + QStringLiteral("Anzahl Neuerungen: %2") + CR + QStringLiteral("Anzahl Verbesserungen:  %3") +
                                 CR + QStringLiteral("Anzahl Korrekturen: %4");
                counts = Common().FillPlaceholderNum(counts, 2, u.AnzahlNeuerungen);
                counts = Common().FillPlaceholderNum(counts, 3, u.AnzahlVerbesserungen);
                text += Common().FillPlaceholderNum(counts, 4, u.AnzahlKorrekturen);
            }
            text += CR + CR + QStringLiteral("Wenn Sie auf den Button ") + Q + QStringLiteral("Weiter") + Q +
                    QStringLiteral(" klicken, wird der Download gestartet, bitte folgen Sie den Anweisungen am Bildschirm.");
        }
    } else {
        // Without a size for the file to run the page says that no update is available, whatever
        // the version comparison found.
        text = Common().FillPlaceholder(text, 1, QStringLiteral("zur Zeit kein"));
        text = Common().FillPlaceholder(text, 2, QStringLiteral(", die Update-Datei liegt (noch) nicht auf dem Server. Bitte "
                                                                "versuchen Sie es zu einem späteren Zeitpunkt noch einmal."));
    }
    return text;
}

// Builds the controls of the page being opened. Each step serves one page; its return ends that
// step alone, and the following steps check the page number for themselves. The title is changed
// for page 2, the help text for none.
void clsInternet::UpdateAssi_LoadPage(long page, QString& titel, QString& hilfe) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsInternet] Private Sub UpdateAssi_LoadPage(ByVal Page As Long, Titel As String, Hilfe As String)"),
        {{QStringLiteral("Page"), page}, {QStringLiteral("Titel"), titel}, {QStringLiteral("Hilfe"), hilfe}});
    frmTLAssistent* w = m_assi;
    if (!w) return;
    Procedure(kModule, QStringLiteral("UpdateAssi_LoadPage")).Run({
        {50000, [&] {
             if (page != 1) return;
             // The number of elements has to match the slots filled below, here 1 to 4.
             w->SetElemente(4);
             clsAssiElement* e = NewElement(*w, 1, atLabel);
             e->IconID = 16005;
             e->Caption = Common().FillPlaceholder(
                 QStringLiteral("Willkommen zum Talvenor-Update-Assistenten für %1.") + CR + CR +
                     QStringLiteral("Dieser Assistent hilft Ihnen bei der Durchführung eines Updates unserer Software. Dabei "
                                    "werden KEINE Informationen über das Internet an uns weitergegeben und Downloads oder "
                                    "Updates werden ausschließlich mit Ihrer Zustimmung erfolgen."),
                 1, QStringLiteral("das ") + TLStart::ProductTitle());
             e = NewElement(*w, 2, atOptionGroup);
             e->IconID = 16003;
             // The heading stands before the tilde, the choices are separated by vertical bars.
             // The result is the number of the choice, starting at 1, so the order here must fit
             // the stored update modes.
             e->Caption = QStringLiteral("Updateprüfung beim Programmstart~&1. Keine automatische Prüfung (Sie starten Updates "
                                         "selbst)|&2. Einmal täglich auf Updates prüfen|&3. Bei jedem Programmstart auf "
                                         "Updates prüfen");
             e->Result = QString::number(m_updateMode);
             e = NewElement(*w, 3, atCheckBox);
             e->Caption = QStringLiteral("Letzte Meldungen von ") + TLStart::CompanyName() + QStringLiteral(" erneut anzeigen");
             // The check box works with the texts "1" and "0"; validation and saving compare with
             // "1".
             e->Result = m_showAgain ? QStringLiteral("1") : QStringLiteral("0");
             e = NewElement(*w, 4, atLabel);
             e->Hilfe = CR;
             e->Caption = QStringLiteral("Wenn Sie die Prüfung auf Updates wünschen und auf ") + Q +
                          Common().StripAccel(Common().RtmText(112)) + Q +
                          QStringLiteral(" klicken, werden Informationen zu verfügbaren Updates aus dem Internet geladen, "
                                         "dies kann ein wenig Zeit in Anspruch nehmen.");
         }},
        {50010, [&] {
             if (page != 2) return;
             titel = QStringLiteral("Gefundene Informationen");
             // The element numbers are used elsewhere: UpdateAssi_ControlClick reacts to 2, 5 and
             // 6, and the folder is read from and written to element 4. Moving an element means
             // changing those places too.
             w->SetElemente(6);
             clsAssiElement* e = NewElement(*w, 1, atLabel);
             e->IconID = 16005;
             e->Caption = Page2Text();
             if (!m_upd.UpdateMsg.isEmpty()) {
                 e = NewElement(*w, 2, atButton);
                 e->Caption = QStringLiteral("Ä&nderungen");
                 e->Hilfe = QStringLiteral("Klicken Sie hier um die Informationen zum Update anzuzeigen");
             } else {
                 // Slot 2 is filled even without a description, so that the folder field and its
                 // buttons keep the numbers 4 to 6.
                 NewElement(*w, 2, 99);
             }
             e = NewElement(*w, 3, atLabel);
             e->Caption = QStringLiteral("Geben Sie an, wo das Update gespeichert werden soll. So können Sie es jederzeit für die "
                                         "Installation auf anderen Computern kopieren.") +
                          CR + QStringLiteral("Klicken Sie auf den Button ") + Q + QStringLiteral("Speicherort") + Q +
                          QStringLiteral(" um einen beliebigen Ort auszuwählen, klicken Sie auf den Button ") + Q +
                          QStringLiteral("Zurücksetzen") + Q + QStringLiteral(" um den Standard-Speicherort wieder einzustellen.");
             // DownloadFiles takes its names from the same method and refuses a list longer than
             // ShownNamesMax, so the files it writes are those named here.
             const QStringList names = UpdateFileNames();
             if (!names.isEmpty())
                 e->Caption += CR + QStringLiteral("Gespeichert werden die Dateien: ") +
                               ScreenText::Value(names.join(NamesSep), ShownNamesMax) + QStringLiteral(".");
             e = NewElement(*w, 4, atEdit);
             e->Caption = QStringLiteral("Speicher&ort");
             // Works from left to right: a width of 6000 becomes 480000 and then 4800. Putting 80
             // / 100 in brackets would give 0 in whole numbers.
             e->Width = w->UserWidth() * 80 / 100;
             e->StartFocus = true;
             e->Result = m_speicherort;
             e = NewElement(*w, 5, atButton);
             e->Caption = QStringLiteral("S&peicherort");
             e->Nebeneinander = true;
             e->Abstand = 80;
             e = NewElement(*w, 6, atButton);
             e->Caption = QStringLiteral("Z&urücksetzen");
             e->ToolTipText = QStringLiteral("Den Speicherort auf die Standard-Vorgabe zurücksetzen");
         }},
        {50020, [&] {
             if (page != 3) return;
             // Asked once, as the answer shapes the whole page: with the rights to install,
             // element 2 is a check box, otherwise a label with instructions.
             // UpdateAssi_SaveResults tells the two apart by the element's type.
             const bool canInstall = CanInstall();
             w->SetElemente(2);
             const QString setup = SetupName();
             clsAssiElement* e = NewElement(*w, 1, atLabel);
             e->IconID = 16008;
             e->Caption = QStringLiteral("Das Update wurde nach ") + Q + m_speicherort + Q + QStringLiteral(" heruntergeladen.");
             if (canInstall) {
                 e->Caption += QStringLiteral(" Wenn Sie das Update nun installieren möchten, versehen Sie die Checkbox hier  bitte "
                                              "mit einem Häkchen, nach einem Klick auf den Button ") +
                               Q + Common().StripAccel(Common().RtmText(110)) + Q + QStringLiteral(" wird das Update ausgeführt, das ") +
                               TLStart::ProductTitle() + QStringLiteral(" wird vorher beendet.");
                 e = NewElement(*w, 2, atCheckBox);
                 e->Caption = QStringLiteral("Update ") + Q + setup + Q + QStringLiteral(" jetzt starten");
                 e->ToolTipText = Common().MakePath(m_speicherort, setup);
                 e->Extras = QStringLiteral("@8/FontSize:+20% /Bold");
                 // Not ticked at first: the setup starts only if the user chooses it.
                 e->Result = QStringLiteral("0");
             } else {
                 e = NewElement(*w, 2, atLabel);
                 e->IconID = 16002;
                 e->Width = -1;
                 e->Extras = QStringLiteral("@8/FontSize:+20% /Bold");
                 e->Caption = QStringLiteral("Sie haben momentan nicht die notwendigen Rechte zur Installation von Software. Bitte "
                                             "beenden Sie das ") +
                              TLStart::ProductTitle() +
                              QStringLiteral(", melden Sie sich mit entsprechenden Rechten (z. B. als Administrator) an Ihrem "
                                             "System an und starten dann das heruntergeladene Update ") +
                              Q + Common().MakePath(m_speicherort, setup) + Q + QStringLiteral(".");
             }
         }},
    });
}

// Handles the buttons of page 2, the index being the element number given in UpdateAssi_LoadPage.
// Clicks on other pages or elements have no effect.
void clsInternet::UpdateAssi_ControlClick(long page, long index) {
    frmTLAssistent* w = m_assi;
    if (!w || page != 2) return;
    switch (index) {
    case 2: ShowUpdateMsg(m_upd.UpdateMsg); break;
    case 5: {
        // The current text of the field is handed over, not m_speicherort, because the user may
        // have typed a folder that has not been taken over yet.
        const QString chosen = Common().BrowseFolderEx(w, QStringLiteral("Bitte wählen Sie den Speicherort für den Download"),
                                                       QString(), w->Result(4));
        // No folder chosen: field and member both keep their values.
        if (chosen.isEmpty()) return;
        m_speicherort = chosen;
        // The field has to follow the member, because validation and saving read the folder back
        // from the field.
        w->SetResultOf(4, chosen);
        break;
    }
    case 6:
        ResetSpeicherort(true);
        // After a No in the question m_speicherort is unchanged, and the field shows that folder.
        w->SetResultOf(4, m_speicherort);
        break;
    default: break;
    }
}

// Loads the update files and the setup's signature into the chosen folder. All names are checked
// and the question about existing files is asked before the first byte is loaded, so a refusal
// leaves the folder as it was. On false, msg holds the text for the user.
bool clsInternet::DownloadFiles(QString& msg) {
    m_fetchAnew = true;
    // Resets the flag on each way out, the early returns included; otherwise later downloads
    // outside this run would still see it set.
    const ScopeGuard restore([this] { m_fetchAnew = false; });
    // The progress window lets input through: the page rests meanwhile, so that the folder
    // stays the one of this run.
    PageRest rest(m_assi);
    const QString folder = m_speicherort;
    // Only the names page 2 listed are written, and none over a file the update did not write
    // there unless the user agrees; a list page 2 could not show whole, a name that is hidden or
    // no plain name, or one name for two files (also as another case, for folders that do not
    // tell them apart) refuses the whole list.
    const QStringList names = UpdateFileNames();
    const QString setupURL = SetupURL();
    const QString sigName = setupURL.isEmpty() ? QString() : InternetText::LastPart(setupURL) + QStringLiteral(".sig");
    // The separators count as well: three names of ten characters make 34. Names and separator are
    // those of page 2, so the limit applies to the same text.
    if (names.join(NamesSep).size() > ShownNamesMax) {
        msg = QStringLiteral("Das Update nennt mehr Dateien, als hier angezeigt werden können, es wurde nichts heruntergeladen.");
        return false;
    }
    QStringList seen;
    QStringList foreign;
    for (const QString& name : names) {
        // The check is made on the unchanged last part of the address, since that is the name
        // under which the file is written.
        if (!DownloadRecord::AcceptableName(name)) {
            msg = QStringLiteral("Das Update nennt eine Datei mit unzulässigem Namen (\"") + ScreenText::Value(name, 100) +
                  QStringLiteral("\"), es wurde nichts heruntergeladen.");
            return false;
        }
        // "Setup.exe" and "SETUP.EXE" count as the same name; on a folder that ignores case the
        // second download would replace the first. The signature's name takes part in this check
        // too.
        if (seen.contains(name, Qt::CaseInsensitive)) {
            msg = QStringLiteral("Das Update nennt mehrere Dateien mit dem Namen \"") + ScreenText::Value(name, 100) +
                  QStringLiteral("\", es wurde nichts heruntergeladen.");
            return false;
        }
        seen << name;
        const QString path = Common().MakePath(folder, name);
        // A link whose target is missing does not count as existing for QFileInfo, so links are
        // asked for separately; such a name is taken as well.
        const QFileInfo there(TLPath::Native(path));
        if ((there.exists() || there.isSymLink()) && !DownloadRecord::WrittenByUpdate(path) && !foreign.contains(name))
            foreign << name;
    }
    // One question covers all the files concerned. No is preset, and any answer but Yes ends the
    // run before something is written.
    if (!foreign.isEmpty() &&
        Common().MsgBox(QStringLiteral("Im Speicherort \"") + folder + QStringLiteral("\" gibt es bereits Dateien mit den Namen des Updates:") +
                            CR + foreign.join(CR) + CR + CR + QStringLiteral("Sollen diese Dateien ersetzt werden?"),
                        MB::YesNo | MB::Question | MB::DefaultButton2, QStringLiteral("Update")) != MB::IdYes) {
        msg = QStringLiteral("Der Download wurde nicht gestartet, die vorhandenen Dateien bleiben unverändert.");
        return false;
    }
    // The list is one action: "Abbrechen" ends it, not only the file that loads.
    Action action(*this, QStringLiteral("Die Dateien des Updates werden geladen..."));
    for (long i = 0; i < m_upd.FileCount; ++i) {
        const UpdateFile& f = m_upd.Files[std::size_t(i)];
        const QString name = InternetText::LastPart(f.URL);
        // Same folder and same name as in the check above, so the path written is the one the user
        // was asked about.
        const QString path = Common().MakePath(folder, name);
        bool changed = false;
        // A failed download leaves an earlier file of the same name in place.
        if (Download(f.URL, path, true, f.Laenge, changed) < 1) {
            // Files loaded before the failure stay in the folder and in the record. The message
            // tells a cancel by the user from a failed transfer.
            msg = QStringLiteral("Download von ") + name +
                  (m_cancelled ? QStringLiteral(" wurde abgebrochen") : QStringLiteral(" fehlgeschlagen"));
            return false;
        }
        // Recorded straight after each file, not at the end of the list: if a later file fails,
        // the next attempt recognises this one as the update's own and does not ask about it.
        DownloadRecord::Note(path);
        // Read once per run, after the first file has arrived; the result is not used, so a
        // failure here does not stop the update.
        if (i == 0 && !m_countURL.isEmpty()) ReadToString(m_countURL, itTextFile);
    }
    // The setup file's signature lies beside it on the server; without it nothing is started.
    if (!sigName.isEmpty()) {
        const QString sig = Common().MakePath(folder, sigName);
        // The old signature goes first. If the new one cannot be loaded, none is left that belongs
        // to an earlier setup file.
        QFile::remove(sig);
        bool changed = false;
        // A missing signature does not make the download fail: the files stay usable for copying,
        // and UpdateAssi_Ready refuses the start later.
        if (Download(setupURL + QStringLiteral(".sig"), sig, false, long(m_limits.textBytes), changed) >= 1)
            DownloadRecord::Note(sig);
    }
    return true;
}

// Checks a page before it is left and does the network work of pages 1 and 2. Setting cancel keeps
// the user on the page, msg is the text shown and errObjNr the element concerned.
void clsInternet::UpdateAssi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsInternet] Private Sub UpdateAssi_AssValidate(ByVal Page As Long, Cancel As Boolean, Msg As String, "
                       "ErrObjNr As Long)"),
        {{QStringLiteral("Page"), page}, {QStringLiteral("Cancel"), cancel}, {QStringLiteral("Msg"), msg},
         {QStringLiteral("ErrObjNr"), errObjNr}});
    frmTLAssistent* w = m_assi;
    if (!w) return;
    Procedure(kModule, QStringLiteral("UpdateAssi_AssValidate")).Run({
        {50000, [&] {
             if (page != 1) return;
             // The choices are numbered from 1, so 0 means that none is selected.
             const long mode = InternetText::LeadingNumber(w->Result(2));
             if (mode == 0) {
                 msg = QStringLiteral("Sie müssen angeben, wie das Programm auf Updates prüfen soll");
                 errObjNr = 2;
                 cancel = true;
                 return;
             }
             (void)Common().Settings().SetUpdateMode(mode);
             // Taken over here and not just in UpdateAssi_SaveResults, because GetUpdateInfo
             // passes the value to the news check and needs the user's current choice.
             m_showAgain = w->Result(3) == QLatin1String("1");
             // The check is one action with its progress window and cancel; the page rests meanwhile.
             PageRest rest(m_assi);
             // Declared after the page rest and therefore destroyed before it: the action is over
             // when the page accepts input again.
             Action action(*this, QStringLiteral("Informationen zu Updates werden aus dem Internet geladen..."));
             if (CheckInternetState() == -1) {
                 msg = QStringLiteral("Auf diesem Computer scheint keine Internet-Verbindung konfiguriert oder aktiv zu sein.");
                 errObjNr = 2;
             } else if (!FullCheck()) {
                 msg = m_cancelled ? QStringLiteral("Die Prüfung auf Updates wurde abgebrochen.")
                                   : QStringLiteral("Es konnte keine Support-Datei aus dem Internet geladen werden.");
                 errObjNr = 2;
             } else if (m_cancelled) {
                 // A cancel can also come late, when the support file is already loaded;
                 // GetUpdateInfo then breaks off the header queries and still returns. Its
                 // incomplete data must not reach page 2.
                 msg = QStringLiteral("Die Prüfung auf Updates wurde abgebrochen.");
                 errObjNr = 2;
             }
             // Relies on errObjNr being 0 on entry; each failed branch above sets it to 2, the
             // choice of the update mode.
             cancel = errObjNr != 0;
         }},
        {50010, [&] {
             // The folder is checked and the download started on the way forward only; going back
             // to page 1 must work with an empty or unusable folder as well.
             if (page != 2 || w->NextPageNr() <= 2) return;
             const QString folder = w->Result(4);
             if (folder.isEmpty()) {
                 msg = QStringLiteral("Sie müssen einen Speicherort auswählen");
                 errObjNr = 4;
                 cancel = true;
                 return;
             }
             // Has to be set before DownloadFiles is called, which takes its folder from this
             // member.
             m_speicherort = folder;
             if (!QFileInfo(folder).isDir()) {
                 if (Common().MsgBox(QStringLiteral("Der angegebene Ordner existiert nicht, möchten Sie ihn jetzt anlegen?"),
                                     MB::YesNo | MB::Question, QStringLiteral("Speicherort")) != MB::IdYes) {
                     // No message here: the user has just declined and simply stays on the page to
                     // enter another folder.
                     cancel = true;
                     return;
                 }
                 // Creates one level only. If the parent is missing too, the folder does not come
                 // into being, and the test that follows reports it.
                 QDir().mkdir(folder);
                 if (!QFileInfo(folder).isDir()) {
                     msg = QStringLiteral("Anlegen des Ordners fehlgeschlagen");
                     errObjNr = 4;
                     cancel = true;
                     return;
                 }
             }
             // Checked before the download, so missing rights are reported for the folder and not
             // as a failed transfer of the first file.
             if (!Common().HasFolderAccess(folder, 2)) {
                 msg = QStringLiteral("Sie haben nicht die notwendigen Rechte um im angegebenen Speicherort Dateien zu speichern");
                 errObjNr = 4;
                 cancel = true;
                 return;
             }
             // DownloadFiles has already set msg when it returns false; the folder field is named
             // as the place of the error.
             if (!DownloadFiles(msg)) errObjNr = 4;
             cancel = errObjNr != 0;
         }},
    });
}

// Takes the results of a page into the members, from which the later pages and UpdateAssi_Ready
// work.
void clsInternet::UpdateAssi_SaveResults(long page) {
    frmTLAssistent* w = m_assi;
    if (!w) return;
    switch (page) {
    case 1:
        m_updateMode = InternetText::LeadingNumber(w->Result(2));
        m_showAgain = w->Result(3) == QLatin1String("1");
        break;
    case 2:
        // UpdateAssi_AssInitialize reads this value back, so the folder is suggested again the
        // next time the wizard opens.
        m_speicherort = w->Result(4);
        (void)Common().RegWrite(RegRoot::CurrentUser, InternetKey, SpeicherortValue, m_speicherort);
        break;
    case 3:
        // Counts only when the wizard is being finished; going back from page 3 leaves the
        // decision unchanged.
        if (w->NextPageNr() >= 4) {
            const clsAssiElement* box = w->Data(2);
            // Without the rights to install, element 2 is a label; the type check keeps its result
            // from being read as consent.
            m_runUpdate = box && box->Typ == atCheckBox && InternetText::LeadingNumber(w->Result(2)) != 0;
        }
        break;
    default: break;
    }
}

// Starts the setup once the wizard is finished and the user has agreed. A successful start leaves
// m_runUpdate true; each failure sets it back to false, and UpdateAssi_AssTerminate passes on its
// value accordingly.
void clsInternet::UpdateAssi_Ready() {
    if (!m_runUpdate) return;
    // The verified bytes are copied into a private folder and started from there: the download
    // folder may be written by others between the check and the password prompt.
    const QString setup = TLPath::FindCaseInsensitive(m_speicherort, SetupName());
    // Tells apart the two cases in which no copy comes back: false means the signature was not
    // confirmed, true that it was but the copy could not be made. The user gets a different
    // message for each.
    bool verified = false;
    // Without a setup name no check takes place; copy is empty and verified stays false, so the
    // start is refused below.
    const QString copy = SetupName().isEmpty()
                             ? QString()
                             : SetupSignature::VerifiedCopy(setup, setup + QStringLiteral(".sig"), PrivateStartFolders(), &verified);
    if (copy.isEmpty() && !verified) {
        m_runUpdate = false;
        Common().MsgBox(QStringLiteral("Das heruntergeladene Update ist nicht korrekt signiert und wurde nicht gestartet."),
                        MB::Critical, QStringLiteral("Update"));
        return;
    }
    // A signed setup without a place for its copy did not start: that is what the user is told.
    const UrlOpener::StartOutcome outcome = copy.isEmpty() ? UrlOpener::StartOutcome::Failed : UrlOpener::Start(copy, {}, true);
    // The copy stays in place here, because the started setup runs from it.
    if (outcome == UrlOpener::StartOutcome::Started) return;
    // Nothing started: the program stays open.
    m_runUpdate = false;
    // Nothing runs from the copy now, so it is removed; the downloaded file in the user's folder
    // remains for a start by hand.
    SetupSignature::RemoveCopy(copy);
    // A declined or cancelled administrator prompt is the user's decision and gets its own text,
    // not the request to start the update by hand.
    if (outcome == UrlOpener::StartOutcome::Refused) {
        Common().MsgBox(QStringLiteral("Das Update wurde nicht gestartet, weil die Anmeldung mit administrativen Rechten "
                                       "abgebrochen oder abgelehnt wurde. Das Programm bleibt geöffnet."),
                        MB::Exclamation, QStringLiteral("Update"));
        return;
    }
    Common().MsgBox(QStringLiteral("Das Starten des Updates ist fehlgeschlagen. Bitte beenden Sie das Programm und starten "
                                   "das Update mit administrativen Rechten selber."),
                    MB::Critical, QStringLiteral("Update"));
}

// Folders for the copy in order of preference: the user's runtime folder, then the temporary
// folder. Qt returns an empty path where there is no runtime folder, and the temporary folder is
// then the sole entry.
QStringList clsInternet::PrivateStartFolders() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QStringList{QDir::tempPath()} : QStringList{runtime, QDir::tempPath()};
}

void clsInternet::UpdateAssi_AssTerminate() {
    (void)Common().Settings().SetLastUpdateCheck(Env().DateText());
    if (m_assi) {
        // Disconnected first, so that no signal of the wizard reaches this object any more. The
        // deletion is deferred, because this handler may be running inside a call from the wizard
        // itself.
        disconnect(m_assi, nullptr, this, nullptr);
        m_assi->deleteLater();
        // The handlers test this pointer and return at once if it is null, so a late call does not
        // touch the wizard being deleted.
        m_assi = nullptr;
    }
    // Comes last, when the wizard is detached. The value depends on m_runUpdate alone, which is
    // true here only if UpdateAssi_Ready did not set it back after a failed start.
    m_startProgID(m_runUpdate ? 28 : 2);
}
