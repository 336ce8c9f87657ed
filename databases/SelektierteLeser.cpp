/*
 * Serves the texts of list rows from a buffer of records that is refilled from storage whenever a
 * row outside it is asked for. Lesen fills the two parallel vectors m_saetze and m_rows, which
 * start at row m_ab, and then answers from them. Rows are best asked for in ascending order, since
 * a step back before m_ab starts a new read.
 */
#include "databases/SelektierteLeser.h"

#include "platform/storage/DbStorage.h"

#include <algorithm>
#include <utility>

SelektierteLeser::SelektierteLeser(DbStorage& speicher, std::size_t zeilen, std::function<long(std::size_t)> satz,
                                   long felder, std::size_t portion)
    : m_speicher(speicher), m_zeilen(zeilen), m_satz(std::move(satz)), m_felder(felder),
      m_portion(std::max<std::size_t>(portion, 1)) {}

bool SelektierteLeser::Lesen(std::size_t r, QStringList& texte) {
    texte.clear();
    if (r >= m_zeilen) return false;
    // The first call always reads, as the buffer is empty. With portions of 256, row 0 loads rows
    // 0 to 255 and row 256 loads the next portion.
    if (r < m_ab || r >= m_ab + m_saetze.size()) {
        // The portion from this row on; rows that name no record are asked for as number 0,
        // which no record has.
        m_ab = r;
        const std::size_t bis = std::min(m_zeilen, r + m_portion);
        m_saetze.clear();
        for (std::size_t k = r; k < bis; ++k) m_saetze.push_back(std::max(m_satz(k), 0L));
        m_rows.clear();
        m_speicher.MehrereLaden(m_saetze.data(), m_saetze.size(), m_rows);
        // Keeps m_rows as long as m_saetze, so the index below is valid even if fewer rows came
        // back.
        m_rows.resize(m_saetze.size());
    }
    const long satz = m_saetze[r - m_ab];
    const DbRow& row = m_rows[r - m_ab];
    // A row counts only if it carries the number asked for, which sorts out records that are gone.
    if (satz < 1 || row.Nr != satz) return false;
    Texte(row, m_felder, texte);
    return true;
}

void SelektierteLeser::Texte(const DbRow& row, long felder, QStringList& texte) {
    texte.clear();
    for (long f = 1; f <= felder; ++f) texte << row.Feld(int(f));
    texte << QString::number(row.Nr);
}

bool SelektierteLeser::SatzAusSchluessel(const QString& Schluessel, long& Satz) {
    bool ok = false;
    // The first character is skipped unchecked: "R17" gives 17. Satz is 0 on failure.
    Satz = Schluessel.mid(1).toLong(&ok);
    if (!ok) Satz = 0;
    return ok;
}
