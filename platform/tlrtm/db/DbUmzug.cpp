/*
 * Copies one local database to the server and commits only when the server's copy, read back,
 * gives the same counts as the records sent. Verschieben counts while it copies, Zaehlen counts
 * the target again, and Zeile turns the result into one line of text. Failures come back as Grund
 * in the result. No Begin is called on the target, so the code relies on PgStorage::Neu handing it
 * over with its transaction open.
 */
#include "platform/tlrtm/db/DbUmzug.h"

#include "platform/tlrtm/TLError.h"
#include "platform/tlrtm/TLPath.h"
#include "platform/tlrtm/db/DbStorage.h"
#include "platform/tlrtm/db/PgStorage.h"

#include <QFileInfo>

#include <vector>

namespace {

// Records read and written per block.
constexpr long Block = 500;

std::vector<int> Kettenfelder(const DbStorage& s) {
    std::vector<int> felder;
    for (int f = 1; f <= s.Def().Felder.size(); ++f)
        if (s.IsChainField(f)) felder.push_back(f);
    return felder;
}

QStringList Felder(const DbRow& row, int anzahl) {
    QStringList felder;
    for (int i = 1; i <= anzahl; ++i) felder << row.Feld(i);
    return felder;
}

// Calls f for every stored record, read in blocks.
template <typename F>
void JederSatz(DbStorage& s, F&& f) {
    // The count is taken once and numbers start at 1: with 1201 records the blocks are 1 to 500,
    // 501 to 1000 and 1001 to 1201.
    const long n = s.Anzahl();
    std::vector<long> nrs;
    std::vector<DbRow> rows;
    for (long von = 1; von <= n; von += Block) {
        nrs.clear();
        for (long nr = von; nr <= n && nr < von + Block; ++nr) nrs.push_back(nr);
        s.LoadMany(nrs.data(), nrs.size(), rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The numbering has no gaps; a missing number would shift every later record.
            if (rows[i].Nr != nrs[i])
                throw TLError(3043, QStringLiteral("Der Datensatz %1 fehlt in der Nummernfolge.").arg(nrs[i]), QStringLiteral("TLRTM"));
            f(rows[i]);
        }
    }
}

// Records marked as deleted count in Saetze as well, so Geloescht is a part of that number and not
// an addition to it.
DbUmzug::Zaehlung Zaehlen(DbStorage& s) {
    DbUmzug::Zaehlung z;
    const std::vector<int> ketten = Kettenfelder(s);
    JederSatz(s, [&](const DbRow& row) {
        ++z.Saetze;
        if (row.Geloescht) ++z.Geloescht;
        for (int f : ketten) z.Kettenzeilen += s.ChainCount(f, row.Nr);
        z.Zusatzfelder += static_cast<long>(s.Extras(row.Nr).size());
    });
    return z;
}

QString Zahlen(const DbUmzug::Zaehlung& z) {
    return QStringLiteral("%1 Datensätze (davon %2 als gelöscht markiert), %3 Kettenzeilen, %4 Zusatzfelder")
        .arg(z.Saetze)
        .arg(z.Geloescht)
        .arg(z.Kettenzeilen)
        .arg(z.Zusatzfelder);
}

}  // namespace

namespace DbUmzug {

Ergebnis Verschieben(const QString& dbdFolder, const QString& verbindung) {
    Ergebnis e;
    e.Name = QFileInfo(dbdFolder).completeBaseName();
    const QString tld = TLPath::FindCaseInsensitive(dbdFolder, QStringLiteral("Control.tld"));
    long err = 0;
    QString text;
    auto quelle = DbStorage::OpenOn(QString(), dbdFolder, tld, err, text, true);
    if (!quelle) {
        e.Grund = QStringLiteral("Die Datenbank kann nicht gelesen werden: %1").arg(text);
        return e;
    }
    // Another program's change during the copy would be missing on the server: the local write
    // lock is held until the move ends, so that a program opening the database meanwhile is
    // refused its writes (told as busy) instead; nothing is written through it.
    struct Halten {
        // Gives the local write lock back on every way out of the function. It is declared after
        // quelle and so is destroyed before it, while the storage still exists. s stays null when
        // the source is not writable, as no transaction was begun then.
        DbStorage* s = nullptr;
        ~Halten() {
            if (s) s->Rollback();
        }
    } halten;
    if (quelle->Writable()) {
        try {
            quelle->Begin();
        } catch (const TLError& ex) {
            e.Grund = ex.Description;
            return e;
        }
        halten.s = quelle.get();
    }
    // Asked only after the write lock was requested: a program that opens the database after this
    // check still cannot write to it.
    if (!quelle->Alone()) {
        e.Grund = QStringLiteral("Die Datenbank ist noch in einem anderen Programm geöffnet. Bitte beenden Sie es und "
                                 "versuchen Sie es noch einmal.");
        return e;
    }
    const std::shared_ptr<PgStorage> ziel = PgStorage::Neu(verbindung, dbdFolder, tld, err, text);
    if (!ziel) {
        e.Grund = text;
        return e;
    }
    try {
        const int felder = static_cast<int>(quelle->Def().Felder.size());
        const std::vector<int> ketten = Kettenfelder(*quelle);
        JederSatz(*quelle, [&](const DbRow& row) {
            // The target numbers the records itself, and the number must come out the same,
            // because chains and extra fields hang on it. That is why deleted records are copied
            // too: leaving out record 2 of 3 would make record 3 the server's number 2.
            const long nr = ziel->Insert(Felder(row, felder));
            if (nr != row.Nr)
                throw TLError(3043, QStringLiteral("Der Datensatz %1 erhielt auf dem Server die Nummer %2.").arg(row.Nr).arg(nr),
                              QStringLiteral("TLRTM"));
            ++e.Lokal.Saetze;
            if (row.Geloescht) {
                ziel->SetGeloescht(nr, true);
                ++e.Lokal.Geloescht;
            }
            for (int f : ketten) {
                QList<QStringList> zeilen;
                // Only the field texts are taken over; the first half of each pair stays behind.
                for (const auto& z : quelle->ChainRows(f, nr)) zeilen << z.second;
                if (!zeilen.isEmpty()) ziel->ReplaceChain(f, nr, zeilen, -1);
                e.Lokal.Kettenzeilen += static_cast<long>(zeilen.size());
            }
            const auto extras = quelle->Extras(nr);
            if (!extras.isEmpty()) ziel->SetExtras(nr, extras);
            e.Lokal.Zusatzfelder += static_cast<long>(extras.size());
        });
        // Read back on the server before the commit, so that a difference keeps nothing.
        e.Server = Zaehlen(*ziel);
        // e.Lokal holds what the copy loop sent, so this compares sent with stored. Both counts
        // stay in the result, and Zeile adds the local ones to its message.
        if (!(e.Server == e.Lokal)) {
            ziel->Rollback();
            e.Grund = QStringLiteral("Die Zahlen auf dem Server weichen ab; es wurde nichts übernommen.");
            return e;
        }
        ziel->Commit();
    } catch (const TLError& ex) {
        ziel->Rollback();
        // The copy may have stopped halfway, so its partial counts are cleared; Zeile leaves the
        // counts out when Saetze is 0.
        e.Lokal = Zaehlung();
        e.Grund = QStringLiteral("%1 Auf dem Server wurde nichts angelegt.").arg(ex.Description);
        return e;
    }
    e.Uebernommen = true;
    return e;
}

QString Zeile(const Ergebnis& e) {
    if (!e.Uebernommen)
        return QStringLiteral("%1: nicht übernommen. %2%3")
            .arg(e.Name, e.Grund, e.Lokal.Saetze ? QStringLiteral(" (lokal: %1)").arg(Zahlen(e.Lokal)) : QString());
    return QStringLiteral("%1: übernommen. Lokal %2; auf dem Server %3.").arg(e.Name, Zahlen(e.Lokal), Zahlen(e.Server));
}

}  // namespace DbUmzug
