#include "databases/SelektierteLeser.h"

#include "platform/tlrtm/db/DbStorage.h"

#include <algorithm>
#include <utility>

SelektierteLeser::SelektierteLeser(DbStorage& speicher, std::vector<long> saetze, long felder, std::size_t portion)
    : m_speicher(speicher), m_saetze(std::move(saetze)), m_felder(felder), m_portion(std::max<std::size_t>(portion, 1)) {}

bool SelektierteLeser::Lesen(std::size_t r, QStringList& texte) {
    texte.clear();
    if (r >= m_saetze.size() || m_saetze[r] < 1) return false;
    if (r < m_ab || r >= m_ab + m_rows.size()) {
        // The portion from this row on; rows that name no record are asked for as number 0,
        // which no record has.
        m_ab = r;
        const std::size_t bis = std::min(m_saetze.size(), r + m_portion);
        std::vector<long> nummern(m_saetze.begin() + std::ptrdiff_t(r), m_saetze.begin() + std::ptrdiff_t(bis));
        for (long& n : nummern) n = std::max(n, 0L);
        m_rows.clear();
        m_speicher.LoadMany(nummern.data(), nummern.size(), m_rows);
        m_rows.resize(nummern.size());
    }
    const DbRow& row = m_rows[r - m_ab];
    if (row.Nr != m_saetze[r]) return false;
    Texte(row, m_felder, texte);
    return true;
}

void SelektierteLeser::Texte(const DbRow& row, long felder, QStringList& texte) {
    texte.clear();
    for (long f = 1; f <= felder; ++f) texte << row.Feld(int(f));
    texte << QString::number(row.Nr);
}
