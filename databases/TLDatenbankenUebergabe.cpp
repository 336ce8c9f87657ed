// The transfer of the selected records into a file for another program: the chosen fields of
// every row of the selected-records list, written by UebergabeDatei.
#include "databases/TLDatenbanken.h"

#include "databases/UebergabeDatei.h"
#include "lists/frmList.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/db/TLIO.h"
#include "platform/tlrtm/db/clsControl.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "shell/frmProgress.h"

#include <QFileInfo>

void TLDatenbanken::Uebergabe() {
    if (!frmSelektierte || !mDatenbank || !mDatenbank->Maske()) return;
    const long rows = frmSelektierte->GridRows();
    if (rows < 1) return;
    const UebergabeZiel ziel = mNachWord ? UebergabeZiel::Word : mNachExcel ? UebergabeZiel::Excel : UebergabeZiel::Access;
    const QString pfad = UebergabeDatei::Pfad(mUebergabeDatei, ziel);

    // The transferred fields: entry i of the field choice belongs to field i.
    QList<UebergabeFeld> felder;
    QList<long> nummern;
    for (long i = 1; i <= mFeldAnzahl; ++i) {
        if (i >= long(mFeldAuswahl.size()) || mFeldAuswahl[size_t(i)] < 1) continue;
        const TLIOPtr io = mDatenbank->Maske()->Item(i);
        if (!io) continue;
        felder << UebergabeFeld{io->Caption, io->Typ, io->Flags};
        nummern << i;
    }
    QList<QStringList> zeilen;
    for (long r = 1; r <= rows; ++r) {
        QStringList texte;
        frmSelektierte->GibDatensatz(r, texte);
        QStringList werte;
        for (const long i : nummern) werte << texte.value(i - 1);
        zeilen << werte;
    }
    const auto fortschritt = [this](long done) {
        if (SelAnzahl > 0 && Fortschritt) Fortschritt->SetProzent(float(done) * 100.0f / float(SelAnzahl));
    };
    QString fehler;
    const QString blatt = QFileInfo(mDatenbank->Pfad()).completeBaseName();
    if (!UebergabeDatei::Schreiben(pfad, ziel, felder, zeilen, blatt, fehler, fortschritt)) {
        const QFileInfo ordner(QFileInfo(pfad).path());
        const QString text = ordner.isDir() && !ordner.isWritable()
                                 ? QStringLiteral("Sie haben im dem Verzeichnis/Ordner ") + pfad + QStringLiteral(" keine Schreibrechte.")
                                 : QStringLiteral("Die Datei ") + pfad + QStringLiteral(" konnte nicht geschrieben werden: ") + fehler;
        Common().MsgBox(text, 16, QStringLiteral("Achtung"));
        return;
    }
    mUebergabeDatei = pfad;
}
