#pragma once
// The list tests' view of a database window's list printing: the layout editor, and the steps
// that the list print wizard's Finish runs over the rows of a list through the window's
// ListendruckLauf.
#include "DatenbankenTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/print/Druck.h"

#include <vector>

class TLDatenbankenListenPruefung {
public:
    explicit TLDatenbankenListenPruefung(TLDatenbanken& c) : c(c) {}
    TLDatenbanken& c;
    ListendruckLauf& l() const { return *c.mListendruck; }
    std::shared_ptr<IOM> Editor() const { return c.frmVIW; }
    QString ViwDatei() const { return c.mViwDatei; }

    void SetMemo(bool druck, long nr = 0) {
        l().Einstellungen().MemoDruck = druck;
        l().Einstellungen().MemoNr = nr;
    }
    long LetzteSpalte() const { return l().mSpaltenAnzahl; }
    long Ausrichtung() const { return l().mAusrichtung; }
    // The running total of field i with two decimals.
    QString Summe(long i) const {
        return static_cast<size_t>(i) < l().mSpaltenSummen.size() ? l().mSpaltenSummen[static_cast<size_t>(i)].Text(2, false)
                                                                   : QString();
    }

    // Finish: the layout of the window's display layout file, the totals emptied, each row
    // through the selected-records print, the final totals and the end of the job. Returns what
    // the job's output produced (empty when no job was opened).
    QString Finish(std::vector<std::vector<QString>>& zeilen) { return Finish(zeilen, [](long) {}); }
    template <typename NachZeile>
    QString Finish(std::vector<std::vector<QString>>& zeilen, NachZeile nachZeile) {
        c.UeberpruefenViw();
        if (c.mViwAktiv) c.LesenViw();
        ListendruckLauf& lauf = l();
        lauf.Auslegen();
        lauf.Einstellungen().Kopien = 1;
        lauf.mListenAnzahl = static_cast<long>(zeilen.size());
        if (zeilen.empty()) return QString();
        lauf.Beginnen(static_cast<long>(zeilen.size()));
        for (size_t r = 0; r < zeilen.size(); ++r) {
            lauf.Listendruck_Selektierte(static_cast<long>(r + 1), zeilen[r]);
            nachZeile(static_cast<long>(r + 1));
        }
        lauf.Summen();
        QString ausgabe;
        if (lauf.Job()) {
            lauf.Beenden();
            ausgabe = lauf.Job()->LastOutput();
        }
        lauf.Verwerfen();
        return ausgabe;
    }

    // The rows of the list for the records 1 to n: the fields' stored texts and the record number.
    std::vector<std::vector<QString>> Zeilen() const {
        std::vector<std::vector<QString>> zeilen;
        const clsTLDBPtr db = c.mDatenbank;
        const long felder = db->Maske()->Count();
        for (long n = 1; n <= db->Anzahl(); ++n) {
            const clsTLRecordPtr r = db->Record(n, 0);
            std::vector<QString> satz;
            for (long i = 1; i <= felder; ++i) satz.push_back(r->Feld(i));
            satz.push_back(QString::number(n));
            zeilen.push_back(satz);
        }
        return zeilen;
    }
};
