#pragma once
// Many programs on one database at once: each worker process opens the database with the
// program's own classes and, until its time is up, adds records, edits them (as a mask does,
// holding the record's edit lock, and as a quick edit does, without it) and flags them. Every
// outcome goes to the worker's own log once the call has returned:
//   ADD <nr> <key>                      a new record stored under nr, field 1 = key
//   EDIT <nr> <version> <text>          field 2 of record nr stored as text, the record's version
//   FLAG <nr>                           the deletion mark of record nr stored
//   REFUSED <ADD|EDIT|FLAG> <nr or key> <text or -> <number> <message>   a save refused and told
//                                       (number 0: the edit lock was refused before anything was typed)
//   ENDE                                the worker ended on its own
// The check compares the database as its own client reads it with the union of the logs: no
// record lost or doubled, every version (one counter for the whole database) written by exactly
// one told save, each record at the version of its last told save with that save's text, the
// flags exactly those told, nothing of a refused save stored. A worker
// that does not end within the hang limit is a deadlock. Used by bench_last (full size, against
// a private server) and by the tests (small size, on both engines).
#include "bench/BenchAdressen.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace Lastprobe {

// Fills the database pfad (made by BenchAdressen::MakeDatabase, on the engine the registry
// setting names) with count records "Name <i>" / "Vorname", committed in slices; false when it
// cannot be opened or written.
inline bool Anlegen(const QString& pfad, long count, QString& fehler) {
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    if (!db) {
        fehler = QStringLiteral("die Datenbank %1 lässt sich nicht öffnen").arg(pfad);
        return false;
    }
    try {
        DbStorage& s = db->Storage();
        QStringList f;
        for (int i = 0; i < db->Maske()->Count(); ++i) f << QString();
        f[1] = QStringLiteral("Vorname");
        s.Beginnen();
        for (long i = 1; i <= count; ++i) {
            f[0] = QStringLiteral("Name %1").arg(i);
            s.Einfuegen(f);
            if (i % 10000 == 0 && i < count) {
                s.Festschreiben();
                s.Beginnen();
            }
        }
        s.Festschreiben();
    } catch (const TLError& e) {
        fehler = e.Description;
        return false;
    }
    DbStorage::AlleSchliessen();
    return true;
}

// The worker: args = database path, worker number, milliseconds, random seed, log file, number of
// records at the start. Answers the process's exit code.
inline int Arbeiter(const QStringList& args) {
    const QString pfad = args.value(0);
    const int id = args.value(1).toInt();
    const qint64 ms = args.value(2).toLongLong();
    std::mt19937 rng(args.value(3).toUInt());
    const long anfang = args.value(5).toLong();
    QFile log(args.value(4));
    if (anfang <= 0 || !log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return 2;
    auto sagen = [&](const QString& zeile) {
        const QByteArray b = zeile.toUtf8() + '\n';
        if (log.write(b) != b.size()) std::exit(3);
    };
    auto abgelehnt = [&](const char* was, const QString& wer, const QString& text, long nummer, QString meldung) {
        meldung.replace(QLatin1Char('\n'), QLatin1Char(' '));
        sagen(QStringLiteral("REFUSED %1 %2 %3 %4 %5").arg(QLatin1String(was), wer, text).arg(nummer).arg(meldung));
    };
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    if (!db) return 4;
    // Half of the edits fall on a few records, so that the programs meet on them.
    auto satz = [&] {
        const unsigned long bereich = static_cast<unsigned long>(rng() % 2 ? std::min(anfang, 20L) : anfang);
        return static_cast<long>(rng() % bereich) + 1;
    };
    QElapsedTimer uhr;
    uhr.start();
    long folge = 0;
    while (uhr.elapsed() < ms) {
        const unsigned wahl = rng() % 100;
        const QString text = QStringLiteral("w%1-%2").arg(id).arg(++folge);
        if (wahl < 25) {
            const QString key = QStringLiteral("Last_") + text;
            clsTLRecordPtr r;
            try {
                r = db->NeuerRecord();
                r->SetFeld(1, key);
                r->SetFeld(2, QStringLiteral("neu"));
                r->Speichern();
                sagen(QStringLiteral("ADD %1 %2").arg(r->SatzNr()).arg(key));
            } catch (const TLError& e) {
                abgelehnt("ADD", key, QStringLiteral("-"), e.Number, e.Description);
                // Given up, as the user who is told: a record let go with changes would store them.
                if (r) r->Zuruecksetzen();
            }
        } else if (wahl < 85) {
            // A mask holds the edit lock while the user types; a quick edit saves without it.
            const bool maske = wahl < 60;
            const long nr = satz();
            clsTLRecordPtr r;
            try {
                r = db->Record(nr);
                if (!r) {
                    abgelehnt("EDIT", QString::number(nr), text, -1, QStringLiteral("Datensatz nicht lesbar"));
                    continue;
                }
                if (maske && !r->Sperren()) {
                    abgelehnt("EDIT", QString::number(nr), text, 0, GesperrtMeldung());
                    continue;
                }
                r->SetFeld(2, text);
                QThread::msleep(rng() % 3);
                // The version this save wrote, read while no other program may write the record:
                // under the edit lock, or inside the save's own write transaction.
                DbRow gespeichert;
                if (maske) {
                    r->Speichern();
                    db->Storage().Laden(nr, gespeichert);
                } else {
                    db->BeginTrans();
                    try {
                        r->Speichern();
                        db->Storage().Laden(nr, gespeichert);
                    } catch (...) {
                        db->Rollback();
                        throw;
                    }
                    db->CommitTrans();
                }
                sagen(QStringLiteral("EDIT %1 %2 %3").arg(nr).arg(gespeichert.Version).arg(text));
            } catch (const TLError& e) {
                abgelehnt("EDIT", QString::number(nr), text, e.Number, e.Description);
                if (r) r->Zuruecksetzen();
            }
            if (r) r->Freigeben();
        } else {
            const long nr = satz();
            try {
                if (db->Loeschen(nr)) sagen(QStringLiteral("FLAG %1").arg(nr));
                else abgelehnt("FLAG", QString::number(nr), QStringLiteral("-"), -1, QStringLiteral("Loeschen antwortete false"));
            } catch (const TLError& e) {
                abgelehnt("FLAG", QString::number(nr), QStringLiteral("-"), e.Number, e.Description);
            }
        }
    }
    db.reset();
    DbStorage::AlleSchliessen();
    sagen(QStringLiteral("ENDE"));
    return 0;
}

struct Befund {
    long adds = 0, edits = 0, flags = 0, records = 0;
    // Refused saves by error number (0: the edit lock refused).
    std::map<long, long> refused;
    QStringList fehler;
    long Refused() const {
        long n = 0;
        for (const auto& [nummer, anzahl] : refused) n += anzahl;
        return n;
    }
};

// Compares the logs (one text per worker) with the rows "nr|version|geloescht|f1|f2" the
// database's own client read (ordered by nr); anfang records stood there before the load, each
// with field 2 "Vorname".
inline Befund Pruefen(const QStringList& logs, const QString& zeilen, long anfang) {
    Befund b;
    auto fehler = [&](const QString& f) {
        if (b.fehler.size() < 25) b.fehler << f;
        else if (b.fehler.size() == 25) b.fehler << QStringLiteral("…");
    };
    struct Satz {
        long long version = 0;
        bool geloescht = false;
        QString f1, f2;
    };
    std::vector<Satz> db;
    for (const QString& z : zeilen.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList t = z.split(QLatin1Char('|'));
        if (t.size() != 5 || t[0].toLong() != long(db.size()) + 1) {
            fehler(QStringLiteral("Zeile der Datenbank außer der Reihe: %1").arg(z));
            continue;
        }
        db.push_back({t[1].toLongLong(), t[2] != QLatin1String("0"), t[3], t[4]});
    }
    b.records = long(db.size());
    std::map<long, QString> adds;                          // nr -> key
    std::set<QString> keys, refusedKeys;
    std::map<long, std::map<long long, QString>> edits;  // nr -> version -> text
    std::set<long long> versionen;                       // every version told, of any record
    std::set<long> flags;
    int ende = 0;
    for (int w = 0; w < logs.size(); ++w)
        for (const QString& z : logs[w].split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList t = z.split(QLatin1Char(' '));
            const QString art = t.value(0);
            if (art == QLatin1String("ADD") && t.size() == 3) {
                ++b.adds;
                const QString key = t[2];
                if (!adds.emplace(t[1].toLong(), key).second)
                    fehler(QStringLiteral("Nummer %1 zweimal als neu gemeldet").arg(t[1]));
                keys.insert(key);
            } else if (art == QLatin1String("EDIT") && t.size() == 4) {
                ++b.edits;
                edits[t[1].toLong()].emplace(t[2].toLongLong(), t[3]);
                if (!versionen.insert(t[2].toLongLong()).second)
                    fehler(QStringLiteral("Satz %1: Version %2 zweimal gespeichert").arg(t[1], t[2]));
            } else if (art == QLatin1String("FLAG") && t.size() == 2) {
                ++b.flags;
                flags.insert(t[1].toLong());
            } else if (art == QLatin1String("REFUSED") && t.size() >= 5) {
                const long nummer = t[4].toLong();
                ++b.refused[nummer];
                if (t[1] == QLatin1String("ADD")) refusedKeys.insert(t[2]);
                if (nummer != 0 && nummer != TLErr::RecordLocked && nummer != TLErr::RecordChanged && nummer != TLErr::DatabaseBusy)
                    fehler(QStringLiteral("Prozess %1: unerwartet abgelehnt: %2").arg(w + 1).arg(z));
            } else if (art == QLatin1String("ENDE")) {
                ++ende;
            } else {
                fehler(QStringLiteral("Prozess %1: unbekannte Zeile: %2").arg(w + 1).arg(z));
            }
        }
    if (ende != logs.size()) fehler(QStringLiteral("%1 von %2 Prozessen haben ihr Ende nicht gemeldet").arg(logs.size() - ende).arg(logs.size()));
    if (b.records != anfang + b.adds)
        fehler(QStringLiteral("%1 Datensätze gespeichert, %2 + %3 neue gemeldet").arg(b.records).arg(anfang).arg(b.adds));
    for (const auto& [nr, key] : adds)
        if (nr < 1 || nr > b.records || db[nr - 1].f1 != key)
            fehler(QStringLiteral("neuer Satz %1 (%2) fehlt oder trägt %3").arg(nr).arg(key, nr >= 1 && nr <= b.records ? db[nr - 1].f1 : QString()));
    for (long nr = 1; nr <= b.records; ++nr) {
        const Satz& s = db[nr - 1];
        if (nr > anfang && !adds.count(nr)) fehler(QStringLiteral("Satz %1 (%2) gespeichert, aber keinem Prozess gemeldet").arg(nr).arg(s.f1));
        if (refusedKeys.count(s.f1)) fehler(QStringLiteral("Satz %1 (%2) gespeichert, aber als abgelehnt gemeldet").arg(nr).arg(s.f1));
        const auto e = edits.find(nr);
        if (e != edits.end()) {
            const auto& [zuletzt, text] = *e->second.rbegin();
            if (s.version != zuletzt)
                fehler(QStringLiteral("Satz %1: Version %2, aber %3 zuletzt gespeichert").arg(nr).arg(s.version).arg(zuletzt));
            else if (s.f2 != text)
                fehler(QStringLiteral("Satz %1: Feld 2 ist %2, zuletzt gespeichert wurde %3").arg(nr).arg(s.f2, text));
        } else if (s.f2 != (nr > anfang ? QStringLiteral("neu") : QStringLiteral("Vorname"))) {
            fehler(QStringLiteral("Satz %1: Feld 2 ist %2, gespeichert wurde nichts").arg(nr).arg(s.f2));
        }
        if (s.geloescht != (flags.count(nr) > 0))
            fehler(QStringLiteral("Satz %1: Löschmarke %2, gemeldet %3").arg(nr).arg(int(s.geloescht)).arg(int(flags.count(nr) > 0)));
    }
    for (const auto& [nr, v] : edits)
        if (nr < 1 || nr > b.records) fehler(QStringLiteral("bearbeiteter Satz %1 fehlt").arg(nr));
    return b;
}

// What a run needs from its caller.
struct Lauf {
    QString pfad;        // the database, already filled with anfang records
    long anfang = 0;
    int prozesse = 10;
    qint64 ms = 10000;
    // How long a worker may take beyond ms before it counts as hanging.
    qint64 haengen = 120000;
    QString logOrdner;
    // Starts a worker with the arguments of Arbeiter.
    std::function<void(QProcess&, const QStringList&)> starten;
    // The rows "nr|version|geloescht|f1|f2" of sql, as the engine's own client reads them.
    std::function<QString(const QString& sql)> lesen;
};

inline Befund Ausfuehren(const Lauf& l) {
    std::vector<std::unique_ptr<QProcess>> p;
    QStringList logs;
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 1; i <= l.prozesse; ++i) {
        const QString log = l.logOrdner + QStringLiteral("/arbeiter%1.log").arg(i);
        QFile::remove(log);
        auto q = std::make_unique<QProcess>();
        q->setStandardOutputFile(log + QStringLiteral(".out"));
        q->setStandardErrorFile(log + QStringLiteral(".err"));
        l.starten(*q, {l.pfad, QString::number(i), QString::number(l.ms), QString::number(1000 + i), log, QString::number(l.anfang)});
        p.push_back(std::move(q));
    }
    QStringList hing;
    for (int i = 0; i < l.prozesse; ++i) {
        QProcess& q = *p[std::size_t(i)];
        const qint64 rest = l.ms + l.haengen - uhr.elapsed();
        if (q.state() != QProcess::NotRunning && !q.waitForFinished(int(std::max<qint64>(rest, 1)))) {
            hing << QStringLiteral("Prozess %1 hat %2 s nach seiner Zeit nicht geendet (Verklemmung)").arg(i + 1).arg(l.haengen / 1000);
            q.kill();
            q.waitForFinished(-1);
        } else if (q.exitStatus() != QProcess::NormalExit || q.exitCode() != 0) {
            QFile err(l.logOrdner + QStringLiteral("/arbeiter%1.log.err").arg(i + 1));
            err.open(QIODevice::ReadOnly);
            hing << QStringLiteral("Prozess %1 endete mit %2: %3").arg(i + 1).arg(q.exitCode()).arg(QString::fromUtf8(err.readAll().right(400)));
        }
        QFile f(l.logOrdner + QStringLiteral("/arbeiter%1.log").arg(i + 1));
        logs << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
    }
    Befund b = Pruefen(logs, l.lesen(QStringLiteral("SELECT nr, version, geloescht, f1, f2 FROM records ORDER BY nr")), l.anfang);
    b.fehler = hing + b.fehler;
    return b;
}

}  // namespace Lastprobe
