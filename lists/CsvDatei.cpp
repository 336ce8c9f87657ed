/*
 * Splits decoded text into records of fields and builds single fields for writing. Next and
 * Durchsehen share Lesen, which moves one position and line counter forward, so a reader passes
 * over its text once and a second pass needs a copy made beforehand. Findings about open quotes
 * collect in the reader; those about the encoding come from Decode.
 */
#include "lists/CsvDatei.h"

#include "platform/base/Cp1252.h"

#include <utility>

QString CsvDatei::Decode(const QByteArray& bytes, QList<Befund>* befunde) {
    QList<qsizetype> cp1252;
    const QString text = Cp1252::decodeUtf8OrCp1252(bytes, cp1252);
    // Findings are appended; what the caller's list already holds stays.
    if (befunde)
        for (const qsizetype z : cp1252)
            *befunde << Befund{z, QStringLiteral("Zeile %1: Zeichen im Windows-Zeichensatz (CP1252) in einer "
                                                 "sonst UTF-8-kodierten Datei.").arg(z)};
    return text;
}

CsvDatei::CsvDatei(QString text) : m_text(std::move(text)) {}

bool CsvDatei::Next(QStringList& fields) {
    fields.clear();
    return Lesen(&fields);
}

bool CsvDatei::Durchsehen() { return Lesen(nullptr); }

// Without fields the scan is the same and only the building of values is skipped, so line numbers
// and findings agree in both uses.
bool CsvDatei::Lesen(QStringList* fields) {
    const qsizetype n = m_text.size();
    // A line end that closes the text starts no further record, whereas an empty line in between
    // yields one empty field.
    if (m_pos >= n) return false;
    // Read through the text's own characters: indexing the string itself would check at every
    // character whether it has to be copied first (and copy it once, the reader being shared).
    const QChar* const t = m_text.constData();
    m_start = m_zeile;
    const QChar quote(u'"'), sep(u';'), cr(u'\r'), lf(u'\n');
    m_leer = true;
    for (;;) {
        QString value;
        // p stays on the opening quote until a closing one is accepted; otherwise the field is
        // read again from there as plain text.
        qsizetype p = m_pos;
        bool quoted = false;
        if (p < n && t[p] == quote) {
            // Look for the closing quote; doubled quotes stand for one.
            QString inner;
            qsizetype umbrueche = 0;
            qsizetype q = p + 1;
            bool offen = true;
            for (; q < n; ++q) {
                const QChar c = t[q];
                if (c == quote) {
                    // "a""b" in the file gives the value a"b.
                    if (q + 1 < n && t[q + 1] == quote) {
                        if (fields) inner += quote;
                        ++q;
                        continue;
                    }
                    // On the opening line any lone quote closes; on a later one only a quote
                    // that ends the field does.
                    if (umbrueche == 0 || q + 1 >= n || t[q + 1] == sep || t[q + 1] == cr ||
                        t[q + 1] == lf) {
                        quoted = true;
                        ++q;
                    }
                    offen = false;
                    break;
                }
                if (c == cr || c == lf) {
                    // CR LF counts as one break; the CR is added here and the LF below.
                    if (c == cr && q + 1 < n && t[q + 1] == lf) {
                        if (fields) inner += t[q];
                        ++q;
                    }
                    // The fifth break gives up, so a quoted field has at most four breaks on its
                    // five lines.
                    if (++umbrueche >= kMaxZeilen) {
                        offen = false;
                        break;
                    }
                }
                if (fields) inner += t[q];
            }
            if (quoted) {
                value = inner;
                p = q;
                // Breaks are counted only for an accepted field. After a refused quote those lines
                // are read again and counted then.
                m_zeile += umbrueche;
                // Even "" makes the line count as not empty.
                m_leer = false;
            } else {
                // offen still being true means the search ran to the end of the text, so it is
                // tested before the line limit.
                const QString was = offen ? QStringLiteral("bleibt bis zum Dateiende offen.")
                                    : umbrueche >= kMaxZeilen
                                        ? QStringLiteral("bleibt über mehr als %1 Zeilen offen.").arg(kMaxZeilen)
                                        : QStringLiteral("wird nicht geschlossen.");
                m_befunde << Befund{m_zeile, QStringLiteral("Zeile %1: Das Anführungszeichen am Feldanfang ").arg(m_zeile) + was};
            }
        }
        // The unquoted rest of the field (all of it for an unquoted field).
        qsizetype e = p;
        while (e < n && t[e] != sep && t[e] != cr && t[e] != lf) ++e;
        if (e > p) m_leer = false;
        if (fields) {
            // Appending keeps text behind a closing quote: "ab"c gives abc.
            value += QStringView(t + p, e - p);
            *fields << std::move(value);
        }
        m_pos = e;
        if (e < n && t[e] == sep) {
            ++m_pos;
            // A semicolon at the very end of the text still opens one more, empty field: "a;" has
            // two.
            continue;
        }
        if (e < n && t[e] == cr) {
            m_pos = e + 1;
            if (m_pos < n && t[m_pos] == lf) ++m_pos;
        } else if (e < n) {
            m_pos = e + 1;
        }
        if (e < n) ++m_zeile;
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
    // A value without quotes is copied whole; otherwise each quote is doubled, so a"b is written
    // as "a""b".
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
