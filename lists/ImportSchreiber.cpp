#include "lists/ImportSchreiber.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"

#include <optional>
#include <utility>

ImportSchreiber::ImportSchreiber(clsTLDBPtr ziel, bool ausDatenbank, QString modul, QString prozedur)
    : m_ziel(std::move(ziel)),
      m_ausDatenbank(ausDatenbank),
      m_modul(std::move(modul)),
      m_prozedur(std::move(prozedur)),
      m_lauf(std::make_unique<Scheibenlauf>(m_ziel)) {
    const clsControlPtr maske = m_ziel ? m_ziel->Maske() : nullptr;
    m_maxSaetze = maske ? maske->MaxSaetze() : 0;
}

void ImportSchreiber::SetLuecke(std::function<void(int ms)> warten) { m_lauf->SetLuecke(std::move(warten)); }

bool ImportSchreiber::Platz(bool& weiter) {
    if (!m_wartend.empty() && Bestand() + long(m_wartend.size()) >= m_maxSaetze) {
        Anhaengen(weiter);
        if (!weiter) return true;
    }
    if (m_ziel->ReadOnly() || Bestand() >= m_maxSaetze) {
        weiter = false;
        return false;
    }
    return true;
}

void ImportSchreiber::Ablehnen(const QString& text) { m_abgelehnt << text; }

void ImportSchreiber::Anfuegen(QStringList&& felder, bool& weiter) {
    if (!ScheibeOeffnen()) {
        weiter = false;
        return;
    }
    m_wartend.push_back(std::move(felder));
    m_abgelehntBis.push_back(m_abgelehnt.size());
    if (m_wartend.size() >= Scheibenlauf::kStapel) Anhaengen(weiter);
}

void ImportSchreiber::Anhaengen(bool& weiter) {
    const auto verwerfen = [&] {
        // Nothing behind the row the import ends at was read, as far as its report goes.
        if (!m_abgelehntBis.empty()) m_abgelehnt.resize(m_abgelehntBis.front());
        m_wartend.clear();
        m_abgelehntBis.clear();
        weiter = false;
    };
    while (!m_wartend.empty()) {
        if (!ScheibeOeffnen()) return verwerfen();
        DbStorage& s = m_ziel->Storage();
        std::size_t geschrieben = 0;
        std::optional<TLError> abgelehnt;
        try {
            s.ReiheEinfuegen(m_wartend, geschrieben);
        } catch (const TLError& e) {
            // The first row not appended was refused; its unit undid it.
            abgelehnt = e;
        }
        m_wartend.erase(m_wartend.begin(), m_wartend.begin() + std::ptrdiff_t(geschrieben));
        m_abgelehntBis.erase(m_abgelehntBis.begin(), m_abgelehntBis.begin() + std::ptrdiff_t(geschrieben));
        if (geschrieben > 0) {
            // The rows appended are the last records: the write lock of the slice lets no other
            // program append in between.
            long letzter = 0;
            m_bestand = -1;
            try {
                letzter = s.Anzahl();
                m_bestand = letzter;
            } catch (const TLError&) {
                // A transaction the engine ended: whoever shows records reads again.
            }
            if (letzter < long(geschrieben)) s.AenderungMelden(IRecordChangeListener::AlleSaetze);
            for (long nr = letzter - long(geschrieben) + 1; nr <= letzter && nr > 0; ++nr) s.AenderungMelden(nr);
            try {
                m_lauf->Erledigt(long(geschrieben));
            } catch (const TLError& e) {
                // The full slice's commit failed: its rows are lost and counted so; there is
                // nothing to take again, so retrying goes on as well. A refusal the user can act
                // on (the server's connection lost) is told in plain words.
                if (bool nochmal = false; Procedure::Verweigert(e, &nochmal)) {
                    if (nochmal) continue;
                    m_verweigertGesagt = true;
                    return verwerfen();
                }
                const long answer = Melden(e);
                if (answer != ecNext && answer != ecRetry) return verwerfen();
            }
        }
        if (!abgelehnt) continue;
        // The slice stored before the refused row is committed before the error is reported, so
        // that no other program waits for the answer (a commit that fails is counted as not
        // stored, and the error that cost the row is the one reported).
        try {
            m_lauf->Speichern();
        } catch (const TLError&) {
        }
        // A refusal the user can act on (the server's connection lost, a statement given up) is
        // told in plain words; retrying takes the row again.
        if (bool nochmal = false; Procedure::Verweigert(*abgelehnt, &nochmal)) {
            if (nochmal) continue;
            m_verweigertGesagt = true;
            return verwerfen();
        }
        const long answer = Melden(*abgelehnt);
        if (answer == ecRetry) continue;
        // Leaving ends an import from a file at that row; from a source database it gives up that
        // record only, as next does, and the rows handed behind it are appended.
        if (answer != ecNext && (answer != ecExit || !m_ausDatenbank)) return verwerfen();
        m_wartend.erase(m_wartend.begin());
        m_abgelehntBis.erase(m_abgelehntBis.begin());
    }
}

void ImportSchreiber::Speichern() { m_lauf->Speichern(); }

long ImportSchreiber::Bestand() {
    if (m_bestand < 0 || !m_lauf->Offen()) m_bestand = m_ziel->Storage().Anzahl();
    return m_bestand;
}

bool ImportSchreiber::ScheibeOeffnen() {
    if (m_lauf->Offen() || m_einzeln) return true;
    // Another program may have appended before the slice's write lock.
    m_bestand = -1;
    const bool weiter = Procedure(m_modul, m_prozedur).Run({{50000, [&] { m_lauf->Beginnen(); }}});
    if (weiter && !m_lauf->Offen()) m_einzeln = true;
    return weiter;
}

long ImportSchreiber::Melden(const TLError& e) {
    Err().Set(e, 0);
    const long answer = Fehlerwacht::Instance().OnError(m_modul, m_prozedur, cbAll);
    Err().Clear();
    if (answer == ecEnd) EndProgram();
    return answer;
}
