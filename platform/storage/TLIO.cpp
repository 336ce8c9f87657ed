/*
 * Carries a parsed field line over into a descriptor and answers questions about it. Bits of Typ
 * decide the kind of field and its value type; parameters 6 and 7 hold display width, name and
 * binding. Nothing derived is stored, so a changed parameter or type takes effect at the next
 * call.
 */
#include "platform/storage/TLIO.h"

TLIO::TLIO(const TldField& f, long feldNr)
    : Flags(f.Flags), Zeile(f.Zeile), Spalte(f.Spalte), Laenge(f.Laenge), Typ(f.Typ), Caption(f.Caption),
      Hilfe(f.Hilfe), FeldNr(feldNr), m_param(f.Param) {}

QString TLIO::Param(int n) const { return n >= 0 && n <= 8 ? m_param[n] : QString(); }

void TLIO::SetParam(int n, const QString& value) {
    if (n >= 0 && n <= 8) m_param[n] = value;
}

QString TLIO::Text() const { return Hilfe.isEmpty() ? Caption : Caption + QLatin1Char('@') + Hilfe; }

void TLIO::SetText(const QString& text) {
    const qsizetype at = text.indexOf(u'@');
    Caption = at < 0 ? text : text.left(at);
    Hilfe = at < 0 ? QString() : text.mid(at + 1);
}

QString TLIO::Name() const { return m_param[7].section(u':', 0, 0).trimmed(); }

QString TLIO::ObjektName() const {
    // With "ANR:ADRESSE.NAME1" this gives ADRESSE, and ObjektEigenschaft gives NAME1; without a
    // colon both are empty.
    const QString b = m_param[7].section(u':', 1);
    return b.section(u'.', 0, 0).trimmed();
}

QString TLIO::ObjektEigenschaft() const {
    const QString b = m_param[7].section(u':', 1);
    return b.section(u'.', 1).trimmed();
}

// 0x77 drops the read-only bit 8, so type 30 (22 + 8) is a memo just like 22.
bool TLIO::IstMemo() const { return (Typ & 0x77) == 0x16 || IstZusatzfelder(); }
bool TLIO::IstKette() const { return (Typ & 0x77) == 0x26; }
bool TLIO::IstZusatzfelder() const { return (Typ & 0x77) == 0x56; }

long TLIO::VarTyp() const {
    switch (Typ & 7) {
    case 4: return (Flags & 7) ? 5 : 3;
    case 5: return 5;
    case 7: return 7;
    default: return 8;
    }
}

long TLIO::AnzeigeBreite() const {
    const QString p = m_param[6];
    long v = 0;
    for (int i = 0; i < 3 && i < p.size() && p[i].isDigit(); ++i) v = v * 10 + p[i].digitValue();
    return v;
}

TLIO& GlobalTLIO() {
    static TLIO g;
    return g;
}
