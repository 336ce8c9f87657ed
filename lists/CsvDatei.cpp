#include "lists/CsvDatei.h"

#include "platform/tlrtm/Cp1252.h"

QString CsvDatei::Decode(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    return Cp1252::decodeUtf8OrCp1252(bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes);
}

CsvDatei::CsvDatei(QString text) : m_text(std::move(text)) {}

bool CsvDatei::Next(QStringList& fields) {
    fields.clear();
    const qsizetype n = m_text.size();
    if (m_pos >= n) return false;
    const QChar quote(u'"'), sep(u';'), cr(u'\r'), lf(u'\n');
    m_leer = true;
    for (;;) {
        QString value;
        qsizetype p = m_pos;
        bool quoted = false;
        if (p < n && m_text[p] == quote) {
            // Look for the closing quote; doubled quotes stand for one.
            QString inner;
            qsizetype q = p + 1;
            while (q < n) {
                const qsizetype next = m_text.indexOf(quote, q);
                if (next < 0) {
                    q = n;
                    break;
                }
                inner += QStringView(m_text).mid(q, next - q);
                if (next + 1 < n && m_text[next + 1] == quote) {
                    inner += quote;
                    q = next + 2;
                    continue;
                }
                q = next + 1;
                quoted = true;
                break;
            }
            if (quoted) {
                value = inner;
                p = q;
                m_leer = false;
            }
        }
        // The unquoted rest of the field (all of it for an unquoted field).
        qsizetype e = p;
        while (e < n && m_text[e] != sep && m_text[e] != cr && m_text[e] != lf) ++e;
        if (e > p) m_leer = false;
        value += QStringView(m_text).mid(p, e - p);
        fields << value;
        m_pos = e;
        if (e < n && m_text[e] == sep) {
            ++m_pos;
            continue;
        }
        if (e < n && m_text[e] == cr) {
            m_pos = e + 1;
            if (m_pos < n && m_text[m_pos] == lf) ++m_pos;
        } else if (e < n) {
            m_pos = e + 1;
        }
        return true;
    }
}

QString CsvDatei::Feld(const QString& value, bool quote) {
    QString out;
    FeldAnhaengen(out, value, quote);
    return out;
}

void CsvDatei::FeldAnhaengen(QString& out, const QString& value, bool quote) {
    if (!quote) {
        for (const QChar c : value)
            if (c == u';' || c == u'"' || c == u'\r' || c == u'\n') {
                quote = true;
                break;
            }
    }
    if (!quote) {
        out += value;
        return;
    }
    out += u'"';
    if (!value.contains(u'"')) {
        out += value;
    } else {
        for (const QChar c : value) {
            if (c == u'"') out += u'"';
            out += c;
        }
    }
    out += u'"';
}
