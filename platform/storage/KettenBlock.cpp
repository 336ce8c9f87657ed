#include "platform/storage/KettenBlock.h"

#include <algorithm>

void KettenBlock::Leeren(int cols) {
    m_cols = std::max(cols, 0);
    m_ids.clear();
    m_enden.clear();
    m_laenge = 0;
}

void KettenBlock::Zeile(long id) {
    // A row whose fields were not all given gets the rest empty.
    if (!m_ids.empty())
        while (m_enden.size() < m_ids.size() * std::size_t(m_cols)) m_enden.push_back(m_laenge);
    m_ids.push_back(id);
}

void KettenBlock::FeldUtf8(const char* bytes, qsizetype size) {
    if (m_enden.size() >= m_ids.size() * std::size_t(m_cols)) return;
    if (size > 0) {
        // UTF-8 never takes fewer bytes than UTF-16 takes code units: size units are enough.
        // The buffer grows by doubling and keeps its size across reads.
        if (m_text.size() < m_laenge + size) m_text.resize(std::max(m_laenge + size, 2 * m_text.size()));
        QChar* start = m_text.data() + m_laenge;
        QChar* end = m_utf8.appendToBuffer(start, QByteArrayView(bytes, size));
        m_laenge += end - start;
    }
    m_enden.push_back(m_laenge);
}

void KettenBlock::Feld(QStringView text) {
    if (m_enden.size() >= m_ids.size() * std::size_t(m_cols)) return;
    if (m_text.size() < m_laenge + text.size()) m_text.resize(std::max(m_laenge + text.size(), 2 * m_text.size()));
    std::copy(text.begin(), text.end(), m_text.data() + m_laenge);
    m_laenge += text.size();
    m_enden.push_back(m_laenge);
}

QStringView KettenBlock::Feld(long r, int c) const {
    if (r < 0 || r >= Size() || c < 0 || c >= m_cols) return {};
    const std::size_t i = std::size_t(r) * std::size_t(m_cols) + std::size_t(c);
    if (i >= m_enden.size()) return {};
    const qsizetype from = i == 0 ? 0 : m_enden[i - 1];
    return QStringView(m_text).sliced(from, m_enden[i] - from);
}

QStringList KettenBlock::Werte(long r) const {
    QStringList values;
    values.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c) values << Feld(r, c).toString();
    return values;
}
