// The transfer of the selected records into a file for another program: the chosen fields of
// every row of the selected-records list, written by UebergabeDatei.
#include "databases/TLDatenbanken.h"

#include "core/TLStart.h"
#include "databases/BewohnerZusaetze.h"
#include "databases/UebergabeDatei.h"
#include "lists/frmList.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/db/TLIO.h"
#include "platform/tlrtm/db/clsControl.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "shell/frmProgress.h"

#include <QFileInfo>

#include <optional>

void TLDatenbanken::Uebergabe() {
    if (!frmSelektierte || !mDatenbank || !mDatenbank->Maske()) return;
    const long rows = frmSelektierte->GridRows();
    if (rows < 1) return;
    const UebergabeZiel ziel = mNachWord ? UebergabeZiel::Word : mNachExcel ? UebergabeZiel::Excel : UebergabeZiel::Access;
    const QString pfad = UebergabeDatei::Pfad(mUebergabeDatei, ziel);

    // The residents database names two memo fields after its memo titles and, for a database
    // program or a workbook, adds the texts of groups and codes and the cost bearer's address.
    const bool bewohner = mDBName.toUpper() == QLatin1String("BEWOHNER");
    std::optional<BewohnerZusaetze> zusaetze;
    if (bewohner && ziel != UebergabeZiel::Word) zusaetze.emplace(TLStart::WorkDir);

    // The transferred fields: entry i of the field choice belongs to field i.
    QList<UebergabeFeld> felder;
    QList<long> nummern;
    for (long i = 1; i <= mFeldAnzahl; ++i) {
        if (i >= long(mFeldAuswahl.size()) || mFeldAuswahl[size_t(i)] < 1) continue;
        const TLIOPtr io = mDatenbank->Maske()->Item(i);
        if (!io) continue;
        UebergabeFeld f{io->Caption, io->Typ, io->Flags};
        if (bewohner && (i == 14 || i == 15)) f.kopf = MemoTitel[size_t(i + 9)];
        felder << f;
        if (zusaetze) felder << zusaetze->Spalten(i);
        nummern << i;
    }
    if (bewohner)
        Common().MsgBox(QStringLiteral("Übergabe mit Gruppen- Rechnungskennzeichentexte und der Kostenträgeradresse"), 64);
    QList<QStringList> zeilen;
    QStringList namen;
    for (long r = 1; r <= rows; ++r) {
        // The record as it is now, not as the selection found it.
        QStringList texte;
        SelektierteZeileLesen(r, texte);
        QStringList werte;
        for (const long i : nummern) {
            if (zusaetze) werte << zusaetze->Werte(i, texte.value(i - 1));
            else werte << texte.value(i - 1);
        }
        zeilen << werte;
        // The row as the user finds it in the list: its place and the record's first field.
        namen << (texte.value(0).isEmpty() ? QStringLiteral("Zeile %1").arg(r) : QStringLiteral("Zeile %1 (%2)").arg(r).arg(texte.value(0)));
    }
    // Nothing is replaced without a word: the user decides on values the file cannot hold.
    if (const QStringList stellen = UebergabeDatei::NichtDarstellbar(ziel, felder, zeilen, namen); !stellen.isEmpty())
        if (Common().MsgBox(UebergabeDatei::NichtDarstellbarFrage(stellen), MB::YesNo | MB::Question, QStringLiteral("Übergabe")) != MB::IdYes)
            return;
    const auto fortschritt = [this](long done) {
        frmProgress* Fortschritt = mFortschritt->Fortschritt();
        if (SelAnzahl > 0 && Fortschritt) Fortschritt->SetProzent(float(done) * 100.0f / float(SelAnzahl));
    };
    QString fehler;
    const QString blatt = QFileInfo(mDatenbank->Pfad()).completeBaseName();
    if (!UebergabeDatei::Schreiben(pfad, ziel, felder, zeilen, blatt, fehler, fortschritt)) {
        Common().MsgBox(UebergabeDatei::Fehlermeldung(pfad, fehler), 16, QStringLiteral("Achtung"));
        return;
    }
    mUebergabeDatei = pfad;
}
