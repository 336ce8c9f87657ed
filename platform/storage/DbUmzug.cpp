/*
 * Copies a local database record by record into a new server database and checks the copy before
 * it is committed. Verschieben opens and locks the source, creates the target and fills it; Lesen
 * then reads both sides into counts and checksums, and Zeile words the outcome. JederSatz drives
 * both the copying and the reading, so both depend on record numbers that run from 1 without gaps.
 * Each return before the commit leaves Uebernommen false and sets Grund.
 */
#include "platform/storage/DbUmzug.h"

#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/PgStorage.h"
#include "platform/base/ScopeGuard.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <vector>

namespace {

// Records read and written per block.
constexpr long Block = 500;

std::vector<int> Kettenfelder(const DbStorage& s) {
    std::vector<int> felder;
    for (int f = 1; f <= s.Def().Felder.size(); ++f)
        if (s.IstKettenfeld(f)) felder.push_back(f);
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
    // The count is taken once, so records appended during the run are not visited. With 1200
    // records the blocks start at 1, 501 and 1001, the last one holding 200.
    const long n = s.Anzahl();
    std::vector<long> nrs;
    std::vector<DbRow> rows;
    for (long von = 1; von <= n; von += Block) {
        nrs.clear();
        for (long nr = von; nr <= n && nr < von + Block; ++nr) nrs.push_back(nr);
        s.MehrereLaden(nrs.data(), nrs.size(), rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The numbering has no gaps; a missing number would shift every later record.
            if (rows[i].Nr != nrs[i])
                throw TLError(3043, QStringLiteral("Der Datensatz %1 fehlt in der Nummernfolge.").arg(nrs[i]), QStringLiteral("TLRTM"));
            f(rows[i]);
        }
    }
}

void Zahl(QCryptographicHash& h, qint64 n) {
    // The semicolon ends the number: 1 then 23 gives "1;23;" and 12 then 3 gives "12;3;", where
    // both would otherwise be "123".
    const QByteArray b = QByteArray::number(n) + ';';
    h.addData(b);
}

// A value into the checksum: its length first, so that no two lists of values run together.
void Wert(QCryptographicHash& h, const QString& text) {
    // The length counts UTF-8 bytes, not characters: "ß" goes in as "2;" and its two bytes.
    const QByteArray b = text.toUtf8();
    Zahl(h, b.size());
    h.addData(b);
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

Inhalt Lesen(DbStorage& s) {
    Inhalt inhalt;
    Zaehlung& z = inhalt.Zahlen;
    const int felder = static_cast<int>(s.Def().Felder.size());
    const std::vector<int> ketten = Kettenfelder(s);
    QCryptographicHash alle(QCryptographicHash::Sha256);
    QCryptographicHash satz(QCryptographicHash::Sha256);
    JederSatz(s, [&](const DbRow& row) {
        ++z.Saetze;
        if (row.Geloescht) ++z.Geloescht;
        // One hash object serves all records; the reset keeps a record's checksum independent of
        // the records before it.
        satz.reset();
        Zahl(satz, row.Nr);
        Zahl(satz, row.Geloescht ? 1 : 0);
        Zahl(satz, felder);
        for (int i = 1; i <= felder; ++i) Wert(satz, row.Feld(i));
        for (int f : ketten) {
            // Only the values of a row (second) are hashed, as only they are copied. Row order
            // counts, so both engines must return the rows in the same order.
            const auto zeilen = s.Kettenzeilen(f, row.Nr);
            z.Kettenzeilen += static_cast<long>(zeilen.size());
            Zahl(satz, f);
            Zahl(satz, zeilen.size());
            for (const auto& zeile : zeilen) {
                Zahl(satz, zeile.second.size());
                for (const QString& w : zeile.second) Wert(satz, w);
            }
        }
        const auto extras = s.Zusatz(row.Nr);
        z.Zusatzfelder += static_cast<long>(extras.size());
        Zahl(satz, extras.size());
        for (const auto& [name, wert] : extras) {
            Wert(satz, name);
            Wert(satz, wert);
        }
        inhalt.JeSatz.push_back(satz.result());
        // Built from the record checksums, so when two totals differ, a record checksum or the
        // record count differs too.
        alle.addData(inhalt.JeSatz.back());
    });
    Zahl(alle, z.Saetze);
    inhalt.Summe = alle.result();
    return inhalt;
}

Ergebnis Verschieben(const QString& dbdFolder, const QString& verbindung) {
    Ergebnis e;
    e.Name = QFileInfo(dbdFolder).completeBaseName();
    const QString tld = TLPath::FindCaseInsensitive(dbdFolder, QStringLiteral("Control.tld"));
    long err = 0;
    QString text;
    auto quelle = DbStorage::OeffnenAuf(QString(), dbdFolder, tld, err, text, true);
    if (!quelle) {
        e.Grund = QStringLiteral("Die Datenbank kann nicht gelesen werden: %1").arg(text);
        return e;
    }
    // Another program's change during the copy would be missing on the server: the local write
    // lock is held until the move ends, so that a program opening the database meanwhile is
    // refused its writes (told as busy) instead; nothing is written through it.
    DbStorage* gehalten = nullptr;
    // Declared after quelle, so it runs on every exit while the source still exists. gehalten
    // stays null until Beginnen has succeeded; a source that was never locked is not rolled back.
    const ScopeGuard halten([&] {
        if (gehalten) gehalten->Verwerfen();
    });
    if (quelle->Beschreibbar()) {
        try {
            quelle->Beginnen();
        } catch (const TLError& ex) {
            e.Grund = ex.Description;
            return e;
        }
        gehalten = quelle.get();
    }
    // Asked only once the lock is held: the other way round, a program could open the database and
    // write between the check and the lock.
    if (!quelle->Allein()) {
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
            // Deleted records are inserted too and marked afterwards. If record 2 of 3 were left
            // out, record 3 would become 2 on the server and the number check would stop the move.
            const long nr = ziel->Einfuegen(Felder(row, felder));
            if (nr != row.Nr)
                throw TLError(3043, QStringLiteral("Der Datensatz %1 erhielt auf dem Server die Nummer %2.").arg(row.Nr).arg(nr),
                              QStringLiteral("TLRTM"));
            if (row.Geloescht) ziel->SetGeloescht(nr, true);
            for (int f : ketten) {
                QList<QStringList> zeilen;
                for (const auto& z : quelle->Kettenzeilen(f, nr)) zeilen << z.second;
                if (!zeilen.isEmpty()) ziel->KetteErsetzen(f, nr, zeilen, -1);
            }
            const auto extras = quelle->Zusatz(nr);
            if (!extras.isEmpty()) ziel->ZusatzSetzen(nr, extras);
        });
        // Both sides read by the same rules, the server's inside the transaction before the
        // commit, so that a difference keeps nothing.
        const Inhalt lokal = Lesen(*quelle);
        const Inhalt server = Lesen(*ziel);
        e.Lokal = lokal.Zahlen;
        e.Server = server.Zahlen;
        if (!(e.Server == e.Lokal)) {
            ziel->Verwerfen();
            e.Grund = QStringLiteral("Die Zahlen auf dem Server weichen ab; es wurde nichts übernommen.");
            return e;
        }
        if (server.Summe != lokal.Summe) {
            ziel->Verwerfen();
            // The counts already agree, so both lists are equally long. If the first six checksums
            // match, i stops at 6 and record 7 is named.
            std::size_t i = 0;
            while (i < lokal.JeSatz.size() && i < server.JeSatz.size() && lokal.JeSatz[i] == server.JeSatz[i]) ++i;
            e.Grund = QStringLiteral("Die Inhalte auf dem Server weichen ab (zuerst beim Datensatz %1); es wurde nichts übernommen.")
                          .arg(i + 1);
            return e;
        }
        // Stays inside the try, so that a TLError from the commit itself is also rolled back and
        // reported.
        ziel->Festschreiben();
    } catch (const TLError& ex) {
        ziel->Verwerfen();
        // The local counts may already be set when the commit fails; clearing them makes Zeile
        // leave out its "(lokal: …)" part.
        e.Lokal = Zaehlung();
        e.Grund = QStringLiteral("%1 Auf dem Server wurde nichts angelegt.").arg(ex.Description);
        return e;
    }
    e.Uebernommen = true;
    return e;
}

// The texts go in through a single arg call, so a "%1" inside a name or reason is not taken for a
// placeholder.
QString Zeile(const Ergebnis& e) {
    if (!e.Uebernommen)
        return QStringLiteral("%1: nicht übernommen. %2%3")
            .arg(e.Name, e.Grund, e.Lokal.Saetze ? QStringLiteral(" (lokal: %1)").arg(Zahlen(e.Lokal)) : QString());
    return QStringLiteral("%1: übernommen. Lokal %2; auf dem Server %3.").arg(e.Name, Zahlen(e.Lokal), Zahlen(e.Server));
}

}  // namespace DbUmzug
