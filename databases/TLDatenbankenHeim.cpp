// The resident databases of sibling programs and the document folders of records.
#include "databases/TLDatenbanken.h"

#include "databases/DocumentFolder.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "databases/SpezialDatenbanken.h"
#include "platform/base/NumberText.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QFileInfo>

namespace {


// An auxiliary database in the program's data folder, opened for reading and writing.
clsTLDBPtr Hilfsdatenbank(const QString& name) { return Common().OpenDatabase(TLPath::Join(TLStart::WorkDir, name), false, 0); }

// Fields von..bis of record 1 of an auxiliary database into ziel[1..]; nothing without records.
template <std::size_t N>
void ErsterSatz(const QString& name, long von, long bis, std::array<QString, N>& ziel) {
    clsTLDBPtr db = Hilfsdatenbank(name);
    if (!db || db->Anzahl() < 1) return;
    if (const clsTLRecordPtr r = db->Record(1, 0))
        for (long i = von; i <= bis; ++i) ziel[std::size_t(i - von + 1)] = r->Feld(i);
}

}  // namespace

void TLDatenbanken::Heim_Go() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Heim_Go()"));
    const SpezialDatenbank* spezial = SpezialDatenbanken::Finde(mDBName);
    if (!spezial) return;
    Procedure(kModul, QStringLiteral("Heim_Go")).Run({
        {50000, [&] {
             if (spezial->MemoTitelLesen) ErsterSatz(QStringLiteral("M-Name"), 1, 24, MemoTitel);
         }},
        {50010, [&] {
             if (!spezial->MitrechtPruefen || TLStart::UserID.isEmpty()) return;
             clsTLDBPtr db = Hilfsdatenbank(QStringLiteral("Mitrecht"));
             if (!db || db->Anzahl() < 1) return;
             db->SetIndex(1);
             db->Suchen(TLStart::UserID);
             // Only the user's own entry counts, spelled exactly; the command is chosen by its
             // ID, whatever place it has among the buttons.
             if (db->Feld(1) == TLStart::UserID && NumberText::Val(db->Feld(5)) != 1 && frmGrid)
                 frmGrid->SetCommandEnabled(spezial->RechtKommando, false);
         }},
        {50020, [&] {
             if (spezial->RechnungszusaetzeLesen) ErsterSatz(QStringLiteral("Anwender"), 167, 175, Rechnungszusaetze);
         }},
    });
}

void TLDatenbanken::Verzeichniserzeugung(QString& Verzeichnis, const QString& Nummer, long Art) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Public Sub Verzeichniserzeugung(Verzeichnis As String, ByVal "
                                                     "Nummer As String, ByVal Art As Long)"));
    Fehlerwacht::Instance().CallStackParam(QStringLiteral("Art"), QString::number(Art));
    Procedure(kModul, QStringLiteral("Verzeichniserzeugung")).Run({
        {50000, [&] {
             // The folder word and the record's number each stay one folder below "Dokumente".
             Verzeichnis = DocumentFolder::OfRecord(TLStart::WorkDir, Verzeichnis, Nummer);
         }},
        {50010, [&] { DocumentFolder::Create(Verzeichnis); }},
    });
}
