#pragma once
// The rows of a chain as read from the store: row ids and the field texts back to back in one
// buffer. Read again it keeps its memory, so re-reading a long chain after each stored change
// costs no allocation per row or field.
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QStringView>

#include <vector>

class KettenBlock {
public:
    // Empties the block for rows of cols fields; the memory stays for the next read.
    void Leeren(int cols);
    // Begins the next row, stored under id; its fields follow in order.
    void Zeile(long id);
    // The next field of the current row, as UTF-8 bytes or as text.
    void FeldUtf8(const char* bytes, qsizetype size);
    void Feld(QStringView text);

    long Size() const { return long(m_ids.size()); }
    int Spalten() const { return m_cols; }
    // Row r (0-based): its id, field c (0-based; empty beyond the row's fields), all its fields.
    long Id(long r) const { return m_ids[std::size_t(r)]; }
    QStringView Feld(long r, int c) const;
    QStringList Werte(long r) const;

private:
    int m_cols = 0;
    std::vector<long> m_ids;
    // The end of each field in m_text, m_cols per row; a field starts where the one before ends.
    std::vector<qsizetype> m_enden;
    QString m_text;
    qsizetype m_laenge = 0;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};
