#include "platform/widgets/rtf/RtfWriter.h"

#include "platform/base/Cp1252.h"
#include "platform/widgets/Units.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <vector>

namespace Rtf {
namespace {
int Twips(double docPixels) { return static_cast<int>(std::lround(Units::DocPixelsToTwips(docPixels))); }

// Takes the first family of the list. Text without one gets the family of the document's default
// font, because a \f is written for each run.
QString FamilyOf(const QTextCharFormat& f, const QTextDocument& doc) {
    const QStringList fam = f.fontFamilies().toStringList();
    if (!fam.isEmpty() && !fam.front().isEmpty()) return fam.front();
    return doc.defaultFont().family();
}

// The size of a run as RTF writes it ("\fs" and whole half points); empty for text in the
// document's own size, which RTF cannot always hold (10.8 points): read back into a document
// of that default size, such text takes it again instead of the nearest half point.
QString SizeOf(const QTextCharFormat& f) {
    if (!f.hasProperty(QTextFormat::FontPointSize) || f.fontPointSize() <= 0) return QString();
    // Rounds to the nearest half point: 10.5 points become \fs21, 11.3 become 22.6 and so \fs23.
    return QStringLiteral("\\fs%1").arg(static_cast<int>(std::lround(f.fontPointSize() * 2)));
}

// The position in the list is the number used in the body, so entries may only be appended. The
// comparison ignores case, and "Arial" and "arial" share one entry.
int IndexOf(std::vector<QString>& list, const QString& v) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].compare(v, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    list.push_back(v);
    return static_cast<int>(list.size()) - 1;
}
}  // namespace

QString Escape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            // The space ends the control word; without it a following letter would be read as part
            // of the word. The reader drops it again.
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n' || u == '\r') {
            out += QStringLiteral("\\line ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u == 0x00AD) {
            out += QStringLiteral("\\-");
        } else if (u == 0x2011) {
            out += QStringLiteral("\\_");
        } else if (u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator) {
            continue;
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            const QString one(c);
            const QByteArray b = Cp1252::canEncode(one) ? Cp1252::encode(one) : QByteArray();
            if (b.size() == 1 && static_cast<unsigned char>(b[0]) >= 0x80) {
                out += QStringLiteral("\\'%1").arg(static_cast<unsigned char>(b[0]), 2, 16, QLatin1Char('0'));
            } else {
                const int v = u > 32767 ? int(u) - 65536 : int(u);
                out += QStringLiteral("\\u%1?").arg(v);
            }
        }
    }
    return out;
}

QString Write(const QTextDocument& doc) {
    std::vector<QString> fonts;
    std::vector<QString> colors;  // "#rrggbb"; index 0 of the table is the automatic colour
    QString body;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Starts from the default paragraph format, so left alignment and zero margins need no
        // word of their own.
        body += QStringLiteral("\\pard");
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) body += QStringLiteral("\\qc");
        else if (a & Qt::AlignRight) body += QStringLiteral("\\qr");
        else if (a & Qt::AlignJustify) body += QStringLiteral("\\qj");
        if (Twips(bf.leftMargin())) body += QStringLiteral("\\li%1").arg(Twips(bf.leftMargin()));
        if (Twips(bf.rightMargin())) body += QStringLiteral("\\ri%1").arg(Twips(bf.rightMargin()));
        if (Twips(bf.textIndent())) body += QStringLiteral("\\fi%1").arg(Twips(bf.textIndent()));
        if (Twips(bf.topMargin())) body += QStringLiteral("\\sb%1").arg(Twips(bf.topMargin()));
        if (Twips(bf.bottomMargin())) body += QStringLiteral("\\sa%1").arg(Twips(bf.bottomMargin()));
        // The paragraph mark carries the size of the paragraph (matters for empty ones).
        const QTextCharFormat pf = b.charFormat();
        // \plain first: a paragraph or run in the document's size must not take the size of the
        // paragraph before it.
        body += QStringLiteral("\\plain\\f%1").arg(IndexOf(fonts, FamilyOf(pf, doc))) + SizeOf(pf) + QLatin1Char(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            // Each run is a group of its own, so its formats end at the closing brace and need not
            // be switched off.
            QString run = QStringLiteral("{\\plain\\f%1").arg(IndexOf(fonts, FamilyOf(f, doc))) + SizeOf(f);
            // RTF has just bold or not bold: a demi-bold run comes back from the reader as bold.
            if (f.fontWeight() >= QFont::DemiBold) run += QStringLiteral("\\b");
            if (f.fontItalic()) run += QStringLiteral("\\i");
            if (f.fontUnderline()) run += QStringLiteral("\\ul");
            if (f.fontStrikeOut()) run += QStringLiteral("\\strike");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) run += QStringLiteral("\\super");
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) run += QStringLiteral("\\sub");
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
                const QColor c = f.foreground().color();
                // Black is left out and so comes back as text without a colour of its own.
                if (c.isValid() && c != QColor(Qt::black))
                    run += QStringLiteral("\\cf%1").arg(IndexOf(colors, c.name()) + 1);
            }
            run += QLatin1Char(' ') + Escape(frag.text()) + QLatin1Char('}');
            body += run;
        }
        // The last block gets a \par too; the reader removes the empty paragraph this opens, which
        // keeps the number of blocks. The line break only lays out the source.
        body += QStringLiteral("\\par\r\n");
    }
    // \deff0 in the header needs a font 0.
    if (fonts.empty()) fonts.push_back(doc.defaultFont().family());
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
    for (std::size_t i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(Escape(fonts[i]));
    out += QStringLiteral("}\r\n");
    if (!colors.empty()) {
        // The empty first entry is the automatic colour, which is why the first real colour is
        // \cf1.
        out += QStringLiteral("{\\colortbl ;");
        for (const QString& name : colors) {
            const QColor c(name);
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        }
        out += QStringLiteral("}\r\n");
    }
    out += QStringLiteral("\\viewkind4\\uc1 ");
    out += body;
    out += QStringLiteral("}\r\n");
    return out;
}
}  // namespace Rtf
