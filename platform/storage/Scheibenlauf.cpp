#include "platform/storage/Scheibenlauf.h"

#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsTLDB.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace {
// After a commit the run waits a little before it takes the write lock again, so that a program
// whose write waits for the slice gets it in between: a short gap after each slice for one that
// asks again at once, and once a second of the run a gap longer than the pause between the
// tries of a waiting connection (5 ms, see SqliteStorage and PgStorage; a server session that
// waits without the waiting notice gets the lock at once), so that any waiting write gets in
// within about a second.
constexpr unsigned long kLueckeMs = 2;
constexpr unsigned long kLangeLueckeMs = 30;
constexpr qint64 kLangeLueckeAlleMs = 1000;
// The waits while a commit runs on its thread: a commit's end is seen within this time.
constexpr int kCommitSchrittMs = 2;
}  // namespace

Scheibenlauf::Scheibenlauf(clsTLDBPtr db, long saetze, int ms) : m_db(std::move(db)), m_saetze(saetze), m_ms(ms) {}

Scheibenlauf::~Scheibenlauf() {
    if (!m_offen) return;
    try {
        Speichern();
    } catch (...) {
        // Counted as lost; the run that left by an error reports that error.
    }
}

void Scheibenlauf::Beginnen() {
    if (m_offen) return;
    if (!m_lauf.isValid()) m_lauf.start();
    m_db->BeginTrans();
    m_offen = true;
    m_imOffenen = 0;
    m_gehaltenImOffenen = 0;
    m_seit.start();
}

void Scheibenlauf::Erledigt(long n) {
    if (!m_offen) {
        // Stored outside a slice (none could be opened): each record was its own transaction.
        m_gespeichert += n;
        return;
    }
    m_imOffenen += n;
    const DbStorage& s = m_db->Storage();
    if (m_imOffenen >= m_saetze || m_seit.elapsed() >= m_ms || s.TransaktionsSperren() >= s.SperrenJeTransaktion()) Speichern();
}

void Scheibenlauf::Markieren(long nr, bool geloescht) {
    m_marken.emplace_back(nr, geloescht);
    // Each mark written takes an edit lock until the commit: a batch is written once it would
    // fill what the slice may still lock, and the slice is committed then (Erledigt).
    const DbStorage& s = m_db->Storage();
    const std::size_t grenze = s.SperrenJeTransaktion(), genommen = s.TransaktionsSperren();
    const std::size_t frei = grenze > genommen ? grenze - genommen : 1;
    if (m_marken.size() >= std::min(kStapel, frei)) Schreiben();
}

void Scheibenlauf::Schreiben() {
    if (m_marken.empty()) return;
    std::vector<std::pair<long, bool>> marken;
    marken.swap(m_marken);
    DbStorage& s = m_db->Storage();
    // Records of one mark in a row go together.
    std::vector<long> nrs;
    std::vector<long> gehalten;
    for (std::size_t ab = 0; ab < marken.size();) {
        const bool geloescht = marken[ab].second;
        nrs.clear();
        while (ab + nrs.size() < marken.size() && marken[ab + nrs.size()].second == geloescht)
            nrs.push_back(marken[ab + nrs.size()].first);
        std::size_t geschrieben = 0;
        gehalten.clear();
        std::exception_ptr fehler;
        try {
            s.SetGeloeschtReihe(nrs, geloescht, geschrieben, gehalten);
        } catch (...) {
            fehler = std::current_exception();
        }
        // The records walked are the first ones, in their order; the held ones among them were
        // skipped.
        const std::size_t gelaufen = std::min(nrs.size(), geschrieben + gehalten.size());
        for (std::size_t i = 0, h = 0; i < gelaufen; ++i) {
            if (h < gehalten.size() && gehalten[h] == nrs[i]) {
                ++h;
                continue;
            }
            s.AenderungMelden(nrs[i]);
        }
        Ueberspringen(long(gehalten.size()));
        // Counted without committing in between: the refused record's error comes first.
        if (m_offen) m_imOffenen += long(geschrieben);
        else m_gespeichert += long(geschrieben);
        if (fehler) std::rethrow_exception(fehler);
        ab += nrs.size();
    }
    Erledigt(0);
}

void Scheibenlauf::Satz(const std::function<bool()>& schreiben) {
    bool gespeichert = false;
    try {
        gespeichert = schreiben();
    } catch (const TLError& e) {
        // Held by another program: skipped and counted. A storage that can lock no record at all
        // (a lock file it may not write) would skip every one: that ends the run with its cause.
        if (!m_db->Storage().AndererHaelt(e)) throw;
        Ueberspringen();
        Erledigt(0);
        return;
    }
    if (gespeichert) Erledigt();
}

void Scheibenlauf::Ueberspringen(long n) {
    if (n <= 0) return;
    if (m_offen) m_gehaltenImOffenen += n;
    else m_uebersprungen += n;
}

QString Scheibenlauf::BeiDatensaetze(long n) {
    return n == 1 ? QStringLiteral("1 Datensatz") : QStringLiteral("%1 Datensätzen").arg(n);
}

QString Scheibenlauf::GehaltenText(long n) {
    return n == 1 ? QStringLiteral("1 Datensatz wird gerade bearbeitet und wurde nicht geändert.")
                  : QStringLiteral("%1 Datensätze werden gerade bearbeitet und wurden nicht geändert.").arg(n);
}

QString Scheibenlauf::Bericht(const QString& geaendert, bool angehalten) const {
    if (!angehalten && m_uebersprungen == 0) return QString();
    QStringList teile;
    if (angehalten) teile << QStringLiteral("Der Lauf wurde angehalten.");
    if (!geaendert.isEmpty()) teile << geaendert;
    if (m_uebersprungen > 0) teile << GehaltenText(m_uebersprungen);
    return teile.join(QLatin1Char(' '));
}

void Scheibenlauf::Speichern() {
    std::exception_ptr fehler;
    try {
        Schreiben();
    } catch (...) {
        // The records before the refused one are committed with the slice; then its error.
        fehler = std::current_exception();
    }
    Festschreiben();
    if (fehler) std::rethrow_exception(fehler);
}

void Scheibenlauf::Festschreiben() {
    if (!m_offen) return;
    const long anzahl = m_imOffenen;
    const long gehalten = m_gehaltenImOffenen;
    m_offen = false;
    m_imOffenen = 0;
    m_gehaltenImOffenen = 0;
    // The events pass before the commit: its time adds to no other work. A run with a pulse has
    // the commit done on a thread of the storage's own where the engine can, and keeps passing
    // the events meanwhile in short waits: the commit of a slice into a large file with many
    // indexes lasts longer than a window may stay deaf.
    if (m_warten) m_warten(0);
    try {
        if (m_warten) m_db->Storage().FestschreibenWaehrend([this] { m_warten(kCommitSchrittMs); });
        else m_db->CommitTrans();
    } catch (...) {
        m_verloren += anzahl;
        throw;
    }
    m_gespeichert += anzahl;
    m_uebersprungen += gehalten;
    if (!m_lauf.isValid()) m_lauf.start();
    const bool lang = m_lauf.elapsed() >= kLangeLueckeAlleMs;
    if (lang) m_lauf.restart();
    const unsigned long ms = lang ? kLangeLueckeMs : kLueckeMs;
    if (m_warten) m_warten(int(ms));
    else QThread::msleep(ms);
}

void Scheibenlauf::Verwerfen() {
    m_marken.clear();
    if (!m_offen) return;
    m_offen = false;
    m_imOffenen = 0;
    m_gehaltenImOffenen = 0;
    m_db->Rollback();
}
