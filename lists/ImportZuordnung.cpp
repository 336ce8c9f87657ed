/*
 * Maps source columns to target fields once, then converts row after row by that plan. Planen
 * checks the assignment and keeps one Spalte per assigned column in m_plan; Umsetzen walks the
 * plan for each source row and passes its values through Zielform, stopping at the first one
 * refused. Umsetzen relies on the definition and field count that Planen left in m_maske and
 * m_feldzahl, so it needs a Planen that returned true.
 */
#include "lists/ImportZuordnung.h"

#include "platform/widgets/clsCommon.h"
#include "platform/storage/Speicherbar.h"
#include "platform/storage/TLIO.h"

#include <utility>

bool ImportZuordnung::Planen(const clsControlPtr& ziel, const QList<long>& zuweisung, const QList<long>& zielNr,
                             bool ausDatenbank, const clsControlPtr& quelle, const QList<long>& quellNr, long& fehlend) {
    m_plan.clear();
    m_maske = ziel;
    m_feldzahl = ziel ? ziel->Count() : 0;
    for (qsizetype k = 0; k < zuweisung.size(); ++k) {
        const long p = zuweisung[k];
        if (p < 2) continue;
        Spalte s;
        s.quelle = k;
        // Entries count from 1, so p = 2 reads zielNr[1]; an entry beyond the list yields 0, which
        // the range check below turns into a refusal with fehlend 0.
        s.feld = zielNr.value(p - 1);
        if (s.feld < 1 || s.feld > m_feldzahl) {
            fehlend = s.feld;
            return false;
        }
        const TLIOPtr io = ziel->Item(s.feld);
        if (io && io->Typ < 254) {
            s.form = Feldform::VonFeld(*io);
            if (ausDatenbank) {
                const TLIOPtr q = quelle ? quelle->Item(quellNr.value(k)) : nullptr;
                // A field the source cannot describe is taken as this field would store it.
                s.herkunft = q && q->Typ < 254 ? Feldform::VonFeld(*q) : *s.form;
            }
        }
        m_plan.push_back(std::move(s));
    }
    return true;
}

bool ImportZuordnung::Umsetzen(const QStringList& werte, QStringList& felder, QString& fehler) const {
    felder = QStringList(m_feldzahl);
    for (const Spalte& spalte : m_plan) {
        // A source row too short for the column yields an empty text here; when two columns feed
        // one field, the later one in source order wins.
        const QString wert = werte.value(spalte.quelle);
        QString& stored = felder[spalte.feld - 1];
        if (!Zielform(spalte, wert, stored, fehler)) return false;
        if (!Speicherbar::Text(stored)) {
            // A value no database stores as it is refuses its row as a value of the wrong form does.
            fehler = Feldname(spalte.feld) + QStringLiteral(": ") + Speicherbar::Grund();
            return false;
        }
    }
    return true;
}

bool ImportZuordnung::Zielform(const Spalte& spalte, const QString& wert, QString& stored, QString& fehler) const {
    if (!spalte.form) {
        stored = wert;
        return true;
    }
    QString message;
    if (spalte.form->Uebernehmen(wert, spalte.herkunft ? &*spalte.herkunft : nullptr, stored, message)) return true;
    stored = wert;
    fehler = Feldname(spalte.feld) + QStringLiteral(": \"") + wert + QStringLiteral("\" – ") + message;
    return false;
}

QString ImportZuordnung::Feldname(long feld) const {
    const TLIOPtr io = m_maske->Item(feld);
    return io ? Common().StripAccel(io->Caption).trimmed() : QString::number(feld);
}
