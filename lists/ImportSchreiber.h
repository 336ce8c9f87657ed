#pragma once
// Appends the converted rows of an import to the target database in slices (Scheibenlauf), so
// that another program's save waits only a moment. The rows wait and are appended a batch at a
// time in as few exchanges as the database can. A row the database refuses is reported as the
// row it is, after the slice before it was committed, and the rows behind it wait for the user's
// answer (retry: from that row on; next: without it; leave: none of them, the import ends; from a
// source database leave is next). Another program writing to the database is reported; retrying
// waits for it again, going on stores each record by itself, leaving ends the import. The errors
// are reported in the name of the run that drives the writer (modul, prozedur).
#include "platform/base/TLError.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/Scheibenlauf.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ImportSchreiber {
public:
    // A run into ziel; ausDatenbank: the rows come from a source database.
    ImportSchreiber(clsTLDBPtr ziel, bool ausDatenbank, QString modul, QString prozedur);

    // The gaps between the slices call warten (the pending events passed).
    void SetLuecke(std::function<void(int ms)> warten);
    // Whether the target takes one more row; false (weiter false) when it is read-only or full.
    // Rows waiting that fill it are appended first, so that it is told full at the row behind
    // them, as if each had been stored when it was handed; weiter false when that ended the
    // import (the answer true then).
    bool Platz(bool& weiter);
    // A row left out because a value does not fit its field: where and why.
    void Ablehnen(const QString& text);
    // The fields of a converted row, to be appended with the rows after it; a full batch is
    // appended now. weiter false when the import has to end.
    void Anfuegen(QStringList&& felder, bool& weiter);
    // Appends the rows waiting; weiter false when the import ended at one of them (nothing behind
    // that row counts as read).
    void Anhaengen(bool& weiter);
    // Commits the open slice; its error is thrown on, its records counting as Verloren.
    void Speichern();

    // The records of committed slices.
    long Gespeichert() const { return m_lauf->Gespeichert(); }
    // The records stored that a failed commit lost.
    long Verloren() const { return m_lauf->Verloren(); }
    // The rows left out (Ablehnen), in the order handed.
    const QStringList& Abgelehnt() const { return m_abgelehnt; }
    // A refusal that ended the import has been told in plain words: what follows from it (the
    // last commit refused as well) is not told again.
    bool VerweigertGesagt() const { return m_verweigertGesagt; }

private:
    // The highest record number of the target: read once in the open slice, whose write lock lets
    // no other program append, and followed through the run's own appends; read again outside
    // one.
    long Bestand();
    // Opens the slice when none is open; false when the user left after the database was busy
    // (going on stores each record by itself from then on).
    bool ScheibeOeffnen();
    // The error of the running import reported with all answers offered; the answer.
    long Melden(const TLError& e);

    clsTLDBPtr m_ziel;
    bool m_ausDatenbank = false;
    QString m_modul;
    QString m_prozedur;
    std::unique_ptr<Scheibenlauf> m_lauf;
    bool m_einzeln = false;  // the database was busy and the user went on: each record by itself
    bool m_verweigertGesagt = false;
    long m_maxSaetze = 0;  // the records the target takes
    long m_bestand = -1;   // see Bestand; -1: to be read
    QStringList m_abgelehnt;
    // The rows handed and not stored yet, with the number of rows left out when each was handed:
    // an import that ends at a row reports none read behind it.
    std::vector<QStringList> m_wartend;
    std::vector<qsizetype> m_abgelehntBis;
};
