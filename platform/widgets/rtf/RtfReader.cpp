/*
 * Parses RTF in one pass and builds the document through a text cursor. A stack of states mirrors
 * the nesting of groups: an opening brace copies the current state, a closing one drops it, and
 * control words change the top entry. Text collects in a pending string and is inserted under the
 * format then in force, so Flush has to run before the format or the group changes. The font and
 * colour tables fill lookup lists on the way, which are consulted when text is inserted. Input
 * that does not start as RTF bypasses the parser and is set as plain text.
 */
#include "platform/widgets/rtf/RtfReader.h"

#include "platform/base/Cp1252.h"
#include "platform/widgets/Units.h"

#include <QColor>
#include <QSet>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <vector>

namespace Rtf {
namespace {
// Limits the state stack: a group opened when it already holds 512 entries is passed over with all
// its content, and parsing goes on behind it.
constexpr int kMaxDepth = 512;

enum class Dest { Text, FontTable, FontEntry, ColorTable, Skip };

// What a group inherits at its opening brace and what is undone at its closing one. The tables,
// the default font and the pending text have to outlast a group and are therefore members of
// Parser.
struct State {
    Dest dest = Dest::Text;
    // -1 means that no \f applies; CharFormat then takes m_defaultFont.
    int font = -1;
    double points = 0;  // 0: no "\fs" given, the text keeps the document's own size
    bool bold = false, italic = false, underline = false, strike = false;
    // Index into m_colors. 0, or an index the table does not have, leaves the text without a
    // colour of its own.
    int color = 0;
    int vertical = 0;  // 1 superscript, -1 subscript
    int uc = 1;
    // paragraph
    Qt::Alignment align = Qt::AlignLeft;
    // Kept in twips as RTF gives them; BlockFormat converts them to document pixels.
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    int fontEntry = -1;  // font table: number of the entry being read
};

// Groups whose text must not appear in the document, with or without \* before the word. falt and
// panose are among them so that their content is not appended to the font name being read.
const QSet<QString>& SkippedDestinations() {
    static const QSet<QString> s = {
        QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("object"),
        QStringLiteral("objdata"), QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"),
        QStringLiteral("headerf"), QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"),
        QStringLiteral("footerf"), QStringLiteral("footnote"), QStringLiteral("annotation"), QStringLiteral("xe"),
        QStringLiteral("tc"), QStringLiteral("txe"), QStringLiteral("rxe"), QStringLiteral("fldinst"),
        QStringLiteral("themedata"), QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
        QStringLiteral("datastore"), QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
        QStringLiteral("rsidtbl"), QStringLiteral("generator"), QStringLiteral("pgdsctbl"), QStringLiteral("xmlnstbl"),
        QStringLiteral("filetbl"), QStringLiteral("revtbl"), QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"),
        QStringLiteral("template"), QStringLiteral("shp"), QStringLiteral("shppict"), QStringLiteral("nonshppict"),
        QStringLiteral("result"), QStringLiteral("userprops"), QStringLiteral("docvar"), QStringLiteral("atnid"),
        QStringLiteral("atnauthor"), QStringLiteral("mmathPr"), QStringLiteral("wgrffmtfilter"),
        QStringLiteral("fontemb"), QStringLiteral("fontfile"), QStringLiteral("falt"), QStringLiteral("panose"),
    };
    return s;
}

class Parser {
public:
    // The input is held by reference, so the string has to live until Run has returned.
    Parser(const QString& in, QTextDocument& doc) : m_in(in), m_doc(doc), m_cursor(&doc) {}

    // Entry 0 of the stack is a base state and entry 1 the document's own group, which is why 2 is
    // the limit when groups are closed.
    void Run() {
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        m_stack.push_back(State{});
        const int n = static_cast<int>(m_in.size());
        while (m_pos < n) {
            const QChar c = m_in.at(m_pos);
            if (c == QLatin1Char('{')) {
                ++m_pos;
                m_starPending = false;
                // Text read so far belongs to the outer group and must be inserted before the
                // inner one can change the format.
                Flush();
                if (m_stack.size() >= kMaxDepth) {
                    // No state has been pushed for this group, so its closing brace must be
                    // consumed here too; otherwise it would close an outer group.
                    SkipGroup();
                    continue;
                }
                m_stack.push_back(m_stack.back());
                continue;
            }
            if (c == QLatin1Char('}')) {
                ++m_pos;
                m_starPending = false;
                // In "{\rtf1 a{\b b}}" the inner brace finds three entries and the outer one two.
                // Text behind the outer brace is ignored, and the document's state stays on the
                // stack for FinishDocument.
                if (m_stack.size() <= 2) break;  // the document's group is closed
                EndGroup();
                continue;
            }
            if (c == QLatin1Char('\\')) {
                ControlWord();
                continue;
            }
            ++m_pos;
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
            Char(c);
        }
        // The document's group ends (or the text ends early): what is still open belongs to it.
        while (m_stack.size() > 2) EndGroup();
        Flush();
        FinishDocument();
    }

private:
    State& S() { return m_stack.back(); }

    // Flushes before the pop, since the pending text needs the format of the group that is
    // closing.
    void EndGroup() {
        Flush();
        if (m_stack.empty()) return;
        const State closed = m_stack.back();
        m_stack.pop_back();
        // Stores a name that had no closing semicolon. The test of the parent keeps a group nested
        // inside an entry from cutting the name short.
        if (closed.dest == Dest::FontEntry && !m_stack.empty() && m_stack.back().dest != Dest::FontEntry) {
            StoreFontName();
        }
        // Fallback characters do not reach beyond their group; a count left over would swallow
        // text behind the brace.
        m_skipChars = 0;
    }

    void SkipGroup() {
        // Skips the rest of a group whose '{' has been read.
        int depth = 1;
        const int n = static_cast<int>(m_in.size());
        while (m_pos < n && depth > 0) {
            const QChar c = m_in.at(m_pos++);
            if (c == QLatin1Char('\\')) {
                // The character after a backslash is passed over, so \{ and \} do not count as
                // braces.
                if (m_pos < n) ++m_pos;
            } else if (c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char('}')) {
                --depth;
            }
        }
    }

    // Reads the letters, an optional signed number and one optional space, then hands them to
    // Word: "\li-360 x" gives "li" with -360, and x is the next character of text.
    void ControlWord() {
        const int n = static_cast<int>(m_in.size());
        ++m_pos;  // the backslash
        if (m_pos >= n) return;
        const QChar c = m_in.at(m_pos);
        if (!c.isLetter() || c.unicode() > 0x7f) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const int ws = m_pos;
        while (m_pos < n && m_pos - ws < 32 && m_in.at(m_pos).unicode() < 0x80 && m_in.at(m_pos).isLetter()) ++m_pos;
        const QString word = m_in.mid(ws, m_pos - ws);
        bool hasParam = false;
        long long param = 0;
        bool neg = false;
        // A minus is a sign only when a digit follows; otherwise it stays in the input as text.
        if (m_pos < n && m_in.at(m_pos) == QLatin1Char('-') && m_pos + 1 < n && m_in.at(m_pos + 1).isDigit()) {
            neg = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < n && m_in.at(m_pos).isDigit() && m_in.at(m_pos).unicode() < 0x80) {
            // Ten digits at most enter the value, so it cannot overflow; further digits are
            // consumed without effect. The bound below then makes it fit an int.
            if (digits < 10) param = param * 10 + (m_in.at(m_pos).unicode() - '0');
            ++digits;
            ++m_pos;
            hasParam = true;
        }
        if (neg) param = -param;
        param = qBound<long long>(-2147483647LL, param, 2147483647LL);
        // Just one space belongs to the control word; a second one is text.
        if (m_pos < n && m_in.at(m_pos) == QLatin1Char(' ')) ++m_pos;  // the delimiter
        Word(word, hasParam, static_cast<int>(param));
    }

    void ControlSymbol(QChar c) {
        switch (c.unicode()) {
        case '\\': case '{': case '}': Char(c); break;
        case '~': Char(QChar(0x00A0)); break;
        case '_': Char(QChar(0x2011)); break;
        case '-': Char(QChar(0x00AD)); break;  // optional hyphen
        // One or two hex digits form a code page byte: \'e4 gives 14 * 16 + 4 = 228, the letter ä.
        // Without any digit nothing is added.
        case '\'': {
            const int n = static_cast<int>(m_in.size());
            int v = 0, got = 0;
            while (got < 2 && m_pos < n) {
                const int d = HexDigit(m_in.at(m_pos));
                if (d < 0) break;
                v = v * 16 + d;
                ++got;
                ++m_pos;
            }
            if (got == 0) break;
            if (m_skipChars > 0) {
                --m_skipChars;
                break;
            }
            const QString s = Cp1252::decode(QByteArray(1, static_cast<char>(v)));
            for (const QChar ch : s) Text(ch);
            break;
        }
        // The mark waits for the next control word, which takes and clears it; a brace clears it
        // as well.
        case '*':
            // An ignorable destination: skipped unless we know it.
            m_starPending = true;
            break;
        // A backslash before a line break means \par. With CR LF the CR makes the paragraph and
        // Run drops the LF, so there is just one.
        case '\r': case '\n': Paragraph(); break;
        case '|': case ':': break;
        default: break;
        }
    }

    static int HexDigit(QChar h) {
        const char16_t u = h.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    }

    void Char(QChar c) {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        Text(c);
    }

    // Sends a character to where the current group collects: document text, font name or colour
    // table. In the colour table only the semicolon matters, as it ends an entry.
    void Text(QChar c) {
        // Control characters other than the tab carry no text (as in raw RTF), nor does the
        // placeholder of embedded objects.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == QChar::ObjectReplacementCharacter) return;
        State& s = S();
        switch (s.dest) {
        case Dest::Text: m_pending += c; break;
        case Dest::FontEntry:
        case Dest::FontTable:
            if (c == QLatin1Char(';')) StoreFontName();
            else m_fontName += c;
            break;
        case Dest::ColorTable:
            if (c == QLatin1Char(';')) {
                // An entry without components becomes an invalid colour but keeps its index:
                // ";\red255\green0\blue0;" gives the automatic colour at 0 and red at 1.
                m_colors.push_back(m_colorSet ? QColor(m_r, m_g, m_b) : QColor());
                m_r = m_g = m_b = 0;
                m_colorSet = false;
            }
            break;
        case Dest::Skip: break;
        }
    }

    // Called at a semicolon, at the next \f and at the end of an entry's group. The first name for
    // a number wins, and the name is emptied each time, so a repeated call stores nothing.
    void StoreFontName() {
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty() && !m_fonts.count(m_fontNumber)) m_fonts[m_fontNumber] = name;
        m_fontName.clear();
    }

    void Destination(Dest d) {
        Flush();
        S().dest = d;
    }

    void Word(const QString& w, bool hasParam, int p) {
        State& s = S();
        const bool star = m_starPending;
        m_starPending = false;
        // Comes before the test for Skip because binary data in a skipped picture may contain
        // braces, which would upset the nesting.
        if (w == QLatin1String("bin")) {
            // Binary data: skipped by its length.
            m_pos = static_cast<int>(qMin<long long>(m_in.size(), static_cast<long long>(m_pos) + qMax(0, p)));
            return;
        }
        if (w == QLatin1String("ud")) {
            // The Unicode form of an \upr pair: read, while its ANSI form is skipped.
            Flush();
            s.dest = Dest::Text;
            return;
        }
        if (s.dest == Dest::Skip) return;
        if (s.dest == Dest::FontTable || s.dest == Dest::FontEntry) {
            if (w == QLatin1String("f") && hasParam) {
                // Saves the previous font's name if no semicolon ended it, before the number
                // changes.
                StoreFontName();
                m_fontNumber = p;
                s.dest = Dest::FontEntry;
            } else if (SkippedDestinations().contains(w) || star) {
                s.dest = Dest::Skip;
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            if (w == QLatin1String("red")) { m_r = qBound(0, p, 255); m_colorSet = true; }
            else if (w == QLatin1String("green")) { m_g = qBound(0, p, 255); m_colorSet = true; }
            else if (w == QLatin1String("blue")) { m_b = qBound(0, p, 255); m_colorSet = true; }
            return;
        }
        if (w == QLatin1String("fonttbl")) { Destination(Dest::FontTable); return; }
        // A later colour table replaces an earlier one, so that its indexes start at 0 again.
        if (w == QLatin1String("colortbl")) { Destination(Dest::ColorTable); m_colors.clear(); return; }
        if (SkippedDestinations().contains(w)) { Destination(Dest::Skip); return; }
        if (w == QLatin1String("upr")) { Destination(Dest::Skip); return; }
        // Returning ahead of the test for \* means that the content of these groups is read even
        // when they are marked ignorable.
        if (w == QLatin1String("fldrslt") || w == QLatin1String("field") || w == QLatin1String("pntext") ||
            w == QLatin1String("listtext") || w == QLatin1String("rtf")) {
            return;
        }
        if (star) { Destination(Dest::Skip); return; }

        // A switch without a number is on: \b and \b1 turn bold on, \b0 turns it off.
        const bool on = !hasParam || p != 0;
        if (w == QLatin1String("par") || w == QLatin1String("row") || w == QLatin1String("page") ||
            w == QLatin1String("sect")) {
            Paragraph();
        } else if (w == QLatin1String("line")) {
            Char(QChar(QChar::LineSeparator));
        } else if (w == QLatin1String("tab") || w == QLatin1String("cell") || w == QLatin1String("nestcell")) {
            Char(QLatin1Char('\t'));
        } else if (w == QLatin1String("u") && hasParam) {
            int v = p;
            if (v < 0) v += 65536;
            if (m_skipChars > 0) m_skipChars = 0;
            Text(QChar(static_cast<char16_t>(v & 0xffff)));
            m_skipChars = s.uc;
        } else if (w == QLatin1String("uc") && hasParam) {
            s.uc = qBound(0, p, 8);
        } else if (w == QLatin1String("emdash")) { Char(QChar(0x2014)); }
        else if (w == QLatin1String("endash")) { Char(QChar(0x2013)); }
        else if (w == QLatin1String("bullet")) { Char(QChar(0x2022)); }
        else if (w == QLatin1String("lquote")) { Char(QChar(0x2018)); }
        else if (w == QLatin1String("rquote")) { Char(QChar(0x2019)); }
        else if (w == QLatin1String("ldblquote")) { Char(QChar(0x201C)); }
        else if (w == QLatin1String("rdblquote")) { Char(QChar(0x201D)); }
        else if (w == QLatin1String("emspace") || w == QLatin1String("enspace")) { Char(QLatin1Char(' ')); }
        else {
            // The words below change the format, so text collected under the old one goes in
            // first.
            Flush();
            if (w == QLatin1String("b")) s.bold = on;
            else if (w == QLatin1String("i")) s.italic = on;
            else if (w == QLatin1String("ulnone")) s.underline = false;
            else if (w.startsWith(QLatin1String("ul")) && w.size() <= 8 && w != QLatin1String("ulc")) s.underline = on;
            else if (w == QLatin1String("strike") || w == QLatin1String("striked")) s.strike = on;
            else if (w == QLatin1String("fs") && hasParam) { if (p > 0) s.points = qBound(1, p, 3276) / 2.0; }
            else if (w == QLatin1String("f") && hasParam) s.font = p;
            else if (w == QLatin1String("deff") && hasParam) m_defaultFont = p;
            else if (w == QLatin1String("cf") && hasParam) s.color = p;
            else if (w == QLatin1String("super")) s.vertical = 1;
            else if (w == QLatin1String("sub")) s.vertical = -1;
            else if (w == QLatin1String("nosupersub")) s.vertical = 0;
            else if (w == QLatin1String("plain")) {
                s.font = -1; s.points = 0; s.bold = s.italic = s.underline = s.strike = false;
                s.color = 0; s.vertical = 0;
            } else if (w == QLatin1String("pard")) {
                // Resets the paragraph format alone, so indents do not carry over from the
                // paragraph before.
                s.align = Qt::AlignLeft; s.li = s.ri = s.fi = s.sb = s.sa = 0;
            } else if (w == QLatin1String("ql")) s.align = Qt::AlignLeft;
            else if (w == QLatin1String("qr")) s.align = Qt::AlignRight;
            else if (w == QLatin1String("qc")) s.align = Qt::AlignHCenter;
            else if (w == QLatin1String("qj")) s.align = Qt::AlignJustify;
            else if (w == QLatin1String("li") && hasParam) s.li = p;
            else if (w == QLatin1String("ri") && hasParam) s.ri = p;
            else if (w == QLatin1String("fi") && hasParam) s.fi = p;
            else if (w == QLatin1String("sb") && hasParam) s.sb = p;
            else if (w == QLatin1String("sa") && hasParam) s.sa = p;
        }
    }

    QTextCharFormat CharFormat() {
        const State& s = S();
        QTextCharFormat f;
        int font = s.font >= 0 ? s.font : m_defaultFont;
        const auto it = m_fonts.find(font);
        // A number missing from the font table falls back to Arial.
        f.setFontFamilies(QStringList{it != m_fonts.end() ? it->second : QStringLiteral("Arial")});
        if (s.points > 0) f.setFontPointSize(s.points);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        // Index 0 and entries without a valid colour set no foreground.
        if (s.color > 0 && s.color < static_cast<int>(m_colors.size()) && m_colors[s.color].isValid())
            f.setForeground(m_colors[s.color]);
        if (s.vertical) f.setVerticalAlignment(s.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                              : QTextCharFormat::AlignSubScript);
        return f;
    }

    QTextBlockFormat BlockFormat() {
        const State& s = S();
        QTextBlockFormat b;
        b.setAlignment(s.align);
        b.setLeftMargin(Units::TwipsToDocPixels(s.li));
        b.setRightMargin(Units::TwipsToDocPixels(s.ri));
        b.setTextIndent(Units::TwipsToDocPixels(s.fi));
        b.setTopMargin(Units::TwipsToDocPixels(s.sb));
        b.setBottomMargin(Units::TwipsToDocPixels(s.sa));
        return b;
    }

    // With nothing pending it returns early and leaves m_lastWasPar alone, so format words after
    // the last \par do not hide that the text ended with a paragraph mark.
    void Flush() {
        if (m_pending.isEmpty()) return;
        m_cursor.insertText(m_pending, CharFormat());
        m_pending.clear();
        m_lastWasPar = false;
    }

    void Paragraph() {
        if (S().dest != Dest::Text) return;
        Flush();
        // RTF settles a paragraph's format at its closing mark, so the block that ends here gets
        // the current values. The new block starts with the same ones until its own mark or
        // FinishDocument sets them again.
        m_cursor.setBlockFormat(BlockFormat());
        m_cursor.setBlockCharFormat(CharFormat());
        m_cursor.insertBlock(BlockFormat(), CharFormat());
        m_lastWasPar = true;
    }

    void FinishDocument() {
        if (m_lastWasPar && m_doc.blockCount() > 1) {
            // The paragraph mark that ends the last paragraph opens no paragraph of its own.
            m_cursor.movePosition(QTextCursor::End);
            m_cursor.deletePreviousChar();
        } else {
            // The last paragraph had no closing \par that would have set its format.
            m_cursor.setBlockFormat(BlockFormat());
        }
    }

    const QString& m_in;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    std::vector<State> m_stack;
    int m_pos = 0;
    int m_skipChars = 0;
    bool m_starPending = false;
    bool m_lastWasPar = false;
    QString m_pending;
    std::map<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    int m_defaultFont = 0;
    std::vector<QColor> m_colors;
    int m_r = 0, m_g = 0, m_b = 0;
    bool m_colorSet = false;
};
}  // namespace

bool IsRtf(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    // Compares five characters, so a version number may follow; upper case does not match.
    return QStringView(text).mid(i, 5) == QLatin1String("{\\rtf");
}

void Read(const QString& rtf, QTextDocument& doc) {
    if (!IsRtf(rtf)) {
        QString t = rtf;
        // CR LF is replaced first, or it would become two breaks: "a\r\nb\rc" gives three
        // paragraphs.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        t.removeIf([](QChar c) {
            return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) ||
                   c.unicode() == QChar::ObjectReplacementCharacter;
        });
        doc.setPlainText(t);
        return;
    }
    Parser(rtf, doc).Run();
}
}  // namespace Rtf
