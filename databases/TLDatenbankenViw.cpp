// Display layout files of a database window: the default layout "standard.viw", the choice
// among the database's layout files and the widths they give the list columns.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/base/FileReplace.h"
#include "platform/base/TLPath.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/ViwDatei.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/TLText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

const QString kKeineViw = QStringLiteral("Es ist keine Anzeigedatei (*.VIW) vorhanden");

QString ViwFilter() { return QStringLiteral("*.viw") + QChar(0) + QStringLiteral("*.viw"); }

// The editor window ends with its holder.
std::shared_ptr<IOM> NeuerEditor() {
    // The deleter runs when the last holder lets go. frmVIW_ButtonClick drops the editor while
    // handling a signal of that same editor, so deleteLater puts off the destruction until control
    // is back in the event loop; a plain delete would destroy the sender in the middle of its
    // call.
    return std::shared_ptr<IOM>(new IOM(), [](IOM* m) {
        m->Schliessen();
        m->deleteLater();
    });
}

}  // namespace

// Without a database or a mask the folder is empty, and UeberpruefenViw then stops before it looks
// for a file; an empty path given to QDir would mean the current directory.
QString TLDatenbanken::ViwOrdner() const {
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    return maske ? maske->Pfad() : QString();
}

void TLDatenbanken::UeberpruefenViw() {
    // Cleared first, so an early way out leaves no layout active. UebertraginFeldlaengen sets it
    // again once it has read the file.
    mViwAktiv = false;
    const QString ordner = ViwOrdner();
    if (ordner.isEmpty()) return;
    const QString standard = TLPath::FindCaseInsensitive(ordner, QStringLiteral("standard.viw"));
    if (QFileInfo(standard).isFile()) UebertraginFeldlaengen(standard);
}

// The file is read whole before a member is touched, so false means that mViwAktiv and
// mSpaltenBreiten are unchanged. A file that has vanished fails without a message; one that exists
// but cannot be read brings the reason.
bool TLDatenbanken::UebertraginFeldlaengen(const QString& Pfad) {
    // A layout that cannot be read whole is told; the columns keep the widths they had.
    QByteArray bytes;
    if (const FileReplace::Result r = FileReplace::Read(Pfad, bytes); !r) {
        if (QFileInfo::exists(Pfad))
            Common().MsgBox(QStringLiteral("Die Anzeige kann nicht geladen werden.\r\r") + r.description, MB::Exclamation);
        return false;
    }
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    std::vector<long> laengen;
    // Fields are counted from 1, the list from 0: field 3 lands in element 2. A field that is null
    // puts in 0 instead of being skipped, or the lengths after it would move to the wrong field.
    if (maske)
        for (long i = 1; i <= maske->Count(); ++i) laengen.push_back(maske->Item(i) ? maske->Item(i)->Laenge : 0);
    mViwAktiv = true;
    mSpaltenBreiten = ViwDatei::Breiten(bytes, laengen);
    return true;
}

// True means only that the user cancelled the choice. Success returns false just as finding no
// file does; mViwPfad tells those two apart, as it is emptied when there is none.
bool TLDatenbanken::LesenViw() {
    if (!mViwAktiv) return false;
    const QString ordner = ViwOrdner();
    QStringList dateien;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files))
        if (fi.suffix().compare(QLatin1String("viw"), Qt::CaseInsensitive) == 0) dateien << fi.filePath();
    if (dateien.size() >= 2) {
        QStringList gewaehlt;
        const QString filter = QStringLiteral("*.viw") + QChar(0) + QStringLiteral("*.viw");
        if (FileDialog().OpenDialog(gewaehlt, QString(), QString(), filter, QStringLiteral("viw"), ordner, 0,
                                    frmGrid) < 1 ||
            gewaehlt.isEmpty()) {
            mViwPfad.clear();
            return true;  // cancelled: the widths of "standard.viw" stay
        }
        mViwPfad = gewaehlt.first();
    } else if (dateien.size() == 1) {
        mViwPfad = dateien.first();
    } else {
        mViwPfad.clear();
        return false;
    }
    UebertraginFeldlaengen(mViwPfad);
    return false;
}

// UeberpruefenViw has to run first, since LesenViw gives up at once while mViwAktiv is false. With
// two layout files and a cancelled dialog abgebrochen is true and the result false; with a
// readable standard.viw alone abgebrochen is false and the result true.
bool TLDatenbanken::LayoutLaden(bool& abgebrochen) {
    UeberpruefenViw();
    abgebrochen = mViwAktiv && LesenViw();
    return !mViwPfad.isEmpty();
}

void TLDatenbanken::AnzeigeBearbeiten() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AnzeigeBearbeiten()"));
    if (frmVIW) {
        frmVIW->SetFocus();
        return;
    }
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    if (!maske) return;
    Procedure(kModul, QStringLiteral("AnzeigeBearbeiten")).Run({
        {50000, [&] {
             QList<TLIOPtr> felder;
             for (long i = 1; i <= maske->Count(); ++i) {
                 const TLIOPtr original = maske->Item(i);
                 if (!original) continue;
                 // The editor works on copies, because length, type and content are overwritten
                 // below; the mask's own fields must keep theirs.
                 TLIOPtr kopie = KopiereFeld(original);
                 // Length of the entry, not of the column: a field length of 9 gives 1, while 10
                 // and 200 both give 2.
                 kopie->Laenge = original->Laenge < 10 ? 1 : 2;
                 if (kopie->Typ != 254) kopie->Typ = 4;
                 // Fields count from 1 and display columns from 0, so field 1 shows the width of
                 // column 0.
                 kopie->Inhalt = QString::number(mDatenbank->AnzeigeBreite(i - 1));
                 felder << kopie;
             }
             frmVIW = NeuerEditor();
             IOM& m = *frmVIW;
             m.SetRegistryName(QStringLiteral("frmViw") + mCaption);
             m.SetOwner(this);
             m.Create(felder, false);
             m.SetHelpContextID(0);
             connect(&m, &IOM::ButtonClick, this, &TLDatenbanken::frmVIW_ButtonClick);
             // The numbers given here come back as Index in frmVIW_ButtonClick and must match its
             // cases.
             m.AddButton(2, Common().ResolveText(QStringLiteral("#113")), QStringLiteral("Einlesen einer Anzeigedatei"));
             m.AddButton(3, Common().ResolveText(QStringLiteral("#102")), QStringLiteral("Speichern einer Anzeigedatei"));
             m.AddButton(4, Common().ResolveText(QStringLiteral("#108")), QStringLiteral("Löschen einer Viw-Datei"));
             if (frmIOM* w = m.Window()) w->cmdButton(0)->setToolTip(QStringLiteral("Speichern und Fenster schließen"));
             m.SetCaption(mDBName + QStringLiteral(": Bearbeiten einer Anzeigedatei"));
             m.Show();
             m.SetFocus();
         }},
    });
}

void TLDatenbanken::frmVIW_ButtonClick(long Index) {
    // The dialogs opened below run their own event loop, so a further click can arrive while one
    // is still being handled. It is dropped here, and the rollback frees the lock on each way out
    // of the method.
    if (KlickSperren.Viw) return;
    QScopedValueRollback<bool> sperre(KlickSperren.Viw, true);
    Fehlerwacht::Instance().Enter(QStringLiteral("[TLDatenbanken] Private Sub frmVIW_ButtonClick(Index As Long)"),
                                  {{QStringLiteral("Index"), Index}});
    const QString ordner = ViwOrdner();
    Procedure(kModul, QStringLiteral("frmVIW_ButtonClick")).Run({
        {50000, [&] {
             if (!frmVIW) return;
             IOM& m = *frmVIW;
             switch (Index) {
             case 0:
             case 1: {
                 // Button 0 writes the entries when there is a file name, which button 3 sets;
                 // button 1 closes without writing.
                 if (Index == 0 && !mViwDatei.isEmpty()) {
                     if (!mViwDatei.toUpper().contains(QLatin1String(".VIW")))
                         mViwDatei = TLPath::BaseName(mViwDatei) + QStringLiteral(".VIW");
                     QStringList eintraege;
                     for (long i = 1; i <= m.Felder(); ++i) eintraege << m.Text(i);
                     // A file of that name in another case is the one replaced: the readers
                     // find it without regard to case, so a second one beside it would be lost.
                     const QString ziel = TLPath::FindCaseInsensitive(ordner, mViwDatei);
                     const FileReplace::Result geschrieben = ViwDatei::Schreiben(ziel, eintraege);
                     if (!geschrieben) {
                         // The editor stays open with the entries, so nothing typed is lost.
                         Common().MsgBox(QStringLiteral("Die Anzeigedatei %1 konnte nicht gespeichert werden.\r\r%2")
                                             .arg(TLPath::FileName(ziel), geschrieben.description),
                                         MB::Critical, QStringLiteral("Anzeigedatei"));
                         m.SetFocus();
                         return;
                     }
                 }
                 // Moving empties frmVIW before the deleter closes the window, so code that runs
                 // during the closing already finds no editor. m refers to the object given up
                 // here and must not be used afterwards.
                 std::shared_ptr<IOM> editor = std::move(frmVIW);
                 editor.reset();
                 if (frmGrid) Common().SafeSetFocus(frmGrid->Grid());
                 break;
             }
             case 2: {
                 UeberpruefenViw();
                 if (!mViwAktiv) {
                     Common().MsgBox(kKeineViw, MB::Information);
                     return;
                 }
                 // The result is not needed: after a cancelled choice mSpaltenBreiten still holds
                 // the widths of standard.viw, read by the call above, and these go into the
                 // editor.
                 LesenViw();
                 // m stays valid only while the editor is held, and the editor may have been
                 // closed while the file dialog was open.
                 if (!frmVIW) return;
                 for (long u = 1; u <= m.Felder(); ++u) {
                     // Entry u reads element u, so element 0 is not used. With 4 elements, entries
                     // 1 to 3 get a width and entry 4 gets 0.
                     const long breite = u < static_cast<long>(mSpaltenBreiten.size()) ? mSpaltenBreiten[static_cast<size_t>(u)] : 0;
                     m.SetText(u, QString::number(breite));
                     if (frmIOM* w = m.Window())
                         if (TLText* t = w->IO(u)) {
                             t->SetMin(0);
                             if (breite > 0) t->SetMax(breite);
                         }
                 }
                 m.SetFocus();
                 break;
             }
             case 3: {
                 const QString pfad = FileDialog().SaveDialog(QString(), QString(), ViwFilter(), QStringLiteral("viw"),
                                                              ordner, 0, m.Window());
                 if (pfad.isEmpty()) return;
                 // Only the name is kept from the chosen path; nothing is written until button 0
                 // puts the file into the database folder.
                 QString name = TLPath::FileName(pfad);
                 if (!name.toUpper().contains(QLatin1String(".VIW"))) name = TLPath::BaseName(name) + QStringLiteral(".VIW");
                 // A layout file of that name in the database folder is replaced only when the
                 // user says so.
                 const QString vorhanden = TLPath::FindCaseInsensitive(ordner, name);
                 if (QFileInfo(vorhanden).exists()) {
                     if (Common().MsgBox(QStringLiteral("Die Anzeigedatei %1 ist schon vorhanden. Soll sie überschrieben werden?")
                                             .arg(TLPath::FileName(vorhanden)),
                                         MB::YesNo | MB::Question | MB::DefaultButton2, QStringLiteral("Anzeigedatei")) != MB::IdYes)
                         return;
                     // The file asked about is the one written, under its own name.
                     name = TLPath::FileName(vorhanden);
                 }
                 mViwDatei = name;
                 break;
             }
             case 4: {
                 QStringList gewaehlt;
                 if (FileDialog().OpenDialog(gewaehlt, QString(), QString(), ViwFilter(), QStringLiteral("viw"), ordner, 0,
                                             frmGrid) < 1 ||
                     gewaehlt.isEmpty())
                     return;
                 const QString pfad = gewaehlt.first();
                 // Only layout files are deleted, and only when the user confirms.
                 if (TLPath::Extension(pfad).compare(QLatin1String("viw"), Qt::CaseInsensitive) != 0) return;
                 // No is the default answer, and whatever is not a clear yes keeps the file.
                 if (Common().MsgBox(QStringLiteral("Soll die Anzeigedatei %1 gelöscht werden?").arg(TLPath::FileName(pfad)),
                                     MB::YesNo | MB::Question | MB::DefaultButton2, QStringLiteral("Anzeigedatei")) != MB::IdYes)
                     return;
                 mViwPfad = pfad;
                 QFile::remove(pfad);
                 break;
             }
             default:
                 break;
             }
         }},
    });
}
