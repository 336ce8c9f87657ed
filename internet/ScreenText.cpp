#include "internet/ScreenText.h"

#include <algorithm>

namespace {

// A control character as its visible symbol (the Unicode control pictures); tab and line ends stay.
QChar Visible(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20) return QChar(char16_t(0x2400 + u));
    if (u == 0x7f) return QChar(char16_t(0x2421));
    if (u >= 0x80 && u < 0xa0) return QChar(char16_t(0xfffd));
    return c;
}

bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u < 0xa0);
}

// The one line rule of both roads: a line that reaches MaxLine characters of text is broken
// after its last blank, or where it reached the limit when it has none. The caller appends
// to out and reports each character of text it appended; markup counts for nothing.
class Lines {
public:
    Lines(QString& out, QString lineBreak) : m_out(out), m_break(std::move(lineBreak)) {}
    void End() {
        m_count = 0;
        m_blankAt = -1;
    }
    void Text(bool blank) {
        ++m_count;
        // A blank that begins the line is no place to break it.
        if (blank && m_count > 1) {
            m_blankAt = m_out.size();
            m_countAtBlank = m_count;
        }
        if (m_count < ScreenText::MaxLine) return;
        if (m_blankAt >= 0) {
            m_out.insert(m_blankAt, m_break);
            m_count -= m_countAtBlank;
        } else {
            m_out += m_break;
            m_count = 0;
        }
        m_blankAt = -1;
    }

private:
    QString& m_out;
    const QString m_break;
    qsizetype m_count = 0;         // characters of text in the current line
    qsizetype m_blankAt = -1;      // where in out the line may break, after its last blank
    qsizetype m_countAtBlank = 0;  // the line's characters up to that blank
};

// A character of text as RTF: a control character as its visible symbol.
QString RtfChar(QChar c) {
    const int u = Visible(c).unicode();
    return QStringLiteral("\\u%1?").arg(u > 32767 ? u - 65536 : u);
}

bool AsciiLetter(QChar c) { return c.unicode() < 0x80 && c.isLetter(); }
bool AsciiDigit(QChar c) { return c.unicode() < 0x80 && c.isDigit(); }

int Hex(QChar h) {
    const char16_t u = h.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// An RTF document with the plain road's bounds: its lines broken, its control characters
// shown. Returns the depth of the groups left open at its end.
int BoundRtf(const QString& in, QString& out) {
    out.reserve(in.size() + in.size() / ScreenText::MaxLine * 8 + 256);
    Lines lines(out, QStringLiteral("\\line "));
    int depth = 0;
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            depth += c == QLatin1Char('{') ? 1 : -1;
            out += c;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += c;  // no text in RTF
        } else if (c == QLatin1Char('\t')) {
            out += c;
            lines.Text(true);
        } else if (c != QLatin1Char('\\')) {
            if (IsControl(c)) {
                out += RtfChar(c);
            } else {
                out += c;
            }
            lines.Text(c == QLatin1Char(' '));
        } else if (i + 1 >= n) {
            out += c;
        } else if (AsciiLetter(in.at(i + 1))) {
            // A control word: letters, a number, the blank that ends it.
            qsizetype j = i + 1;
            while (j < n && j - (i + 1) < 32 && AsciiLetter(in.at(j))) ++j;
            const QString word = in.mid(i + 1, j - i - 1);
            if (j + 1 < n && in.at(j) == QLatin1Char('-') && AsciiDigit(in.at(j + 1))) ++j;
            long long param = 0;
            while (j < n && AsciiDigit(in.at(j))) {
                if (param < 1000000000LL) param = param * 10 + (in.at(j).unicode() - '0');
                ++j;
            }
            if (j < n && in.at(j) == QLatin1Char(' ')) ++j;
            if (word == QLatin1String("bin")) j = std::min<long long>(n, j + param);  // binary data, taken as it is
            out += QStringView(in).mid(i, j - i);
            if (word == QLatin1String("par") || word == QLatin1String("line") || word == QLatin1String("row") ||
                word == QLatin1String("page") || word == QLatin1String("sect")) {
                lines.End();
            } else if (word == QLatin1String("tab") || word == QLatin1String("cell") || word == QLatin1String("nestcell")) {
                lines.Text(true);
            }
            i = j - 1;
        } else if (in.at(i + 1) == QLatin1Char('\'')) {
            // A character by its code: a control character becomes its symbol.
            qsizetype j = i + 2;
            int v = 0;
            while (j < n && j < i + 4 && Hex(in.at(j)) >= 0) v = v * 16 + Hex(in.at(j++));
            if (j == i + 4 && (v < 0x20 || v == 0x7f) && v != '\t') {
                out += RtfChar(QChar(char16_t(v)));
            } else {
                out += QStringView(in).mid(i, j - i);
            }
            if (j > i + 2) lines.Text(v == ' ' || v == '\t');
            i = j - 1;
        } else {
            // A control symbol: an escaped character is text; an escaped line end ends a paragraph.
            const QChar d = in.at(i + 1);
            out += c;
            out += d;
            if (d == QLatin1Char('\r') || d == QLatin1Char('\n')) {
                lines.End();
            } else if (QStringLiteral("\\{}~_-").contains(d)) {
                lines.Text(false);
            }
            ++i;
        }
    }
    return depth;
}

}  // namespace

namespace ScreenText {

QString CutNote() {
    return QStringLiteral("[Der Text ist länger und wurde hier nach %1 Zeichen abgeschnitten.]").arg(MaxChars);
}

QString Plain(const QString& text, bool* cut) {
    const bool tooLong = text.size() > MaxChars;
    if (cut) *cut = tooLong;
    const QString body = text.left(MaxChars);
    QString out;
    out.reserve(body.size() + body.size() / MaxLine * 2 + 128);
    Lines lines(out, QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += c;
            if (c == QLatin1Char('\r') && i + 1 < body.size() && body.at(i + 1) == QLatin1Char('\n')) out += body.at(++i);
            lines.End();
            continue;
        }
        out += (c == QLatin1Char('\t')) ? c : (IsControl(c) ? Visible(c) : c);
        lines.Text(c == QLatin1Char(' ') || c == QLatin1Char('\t'));
    }
    if (tooLong) out += QStringLiteral("\r\n\r\n") + CutNote();
    return out;
}

QString Rtf(const QString& rtf, bool* cut) {
    const bool tooLong = rtf.size() > MaxChars;
    if (cut) *cut = tooLong;
    QString body = rtf.left(MaxChars);
    if (tooLong) {
        // A control word or escape cut in its middle is dropped whole.
        const qsizetype slash = body.lastIndexOf(QLatin1Char('\\'));
        if (slash >= 0 && !body.mid(slash).contains(QLatin1Char(' '))) body.truncate(slash);
    }
    QString out;
    int depth = BoundRtf(body, out);
    if (!tooLong) return out;
    // The open groups but the document's own close before the note; the note is plain text.
    for (; depth > 1; --depth) out += QLatin1Char('}');
    QString note = CutNote();
    note.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('{'), QLatin1String("\\{")).replace(QLatin1Char('}'), QLatin1String("\\}"));
    QString escaped;
    for (const QChar c : note) escaped += c.unicode() < 0x80 ? QString(c) : QStringLiteral("\\u%1?").arg(int(c.unicode()));
    out += QStringLiteral("\\par\\pard\\plain ") + escaped + QStringLiteral("\\par}");
    return out;
}

bool IsRtf(QStringView text) {
    qsizetype i = 0;
    // A byte order mark, as a character or as the three characters of a UTF-8 mark read as code page 1252.
    if (text.startsWith(QChar(0xfeff))) {
        i = 1;
    } else if (text.startsWith(QStringLiteral("\u00ef\u00bb\u00bf"))) {
        i = 3;
    }
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') ||
                               text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')))
        ++i;
    return text.mid(i).startsWith(QLatin1String("{\\rtf1"));
}

QString ForWindow(const QString& text, bool isRtf, bool* cut) { return isRtf ? Rtf(text, cut) : Plain(text, cut); }

QString Value(const QString& text, qsizetype maxChars) {
    const QString body = text.left(maxChars);
    QString out;
    out.reserve(body.size() + 1);
    for (const QChar c : body) out += IsControl(c) ? Visible(c) : c;
    if (text.size() > maxChars) out += QChar(0x2026);
    return out;
}

}  // namespace ScreenText
