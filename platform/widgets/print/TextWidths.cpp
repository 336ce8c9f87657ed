#include "platform/widgets/print/TextWidths.h"

#include "platform/widgets/print/PrintDevice.h"

#include <QFontInfo>

namespace {

// The characters that a line may hold to be measured by count: printable Latin-1, which has
// every letter of German texts precomposed, but the soft hyphen, which takes no room inside a
// line. Tabs, combining marks and characters from other scripts (which may come from a
// fallback font of another width) are shaped.
bool Zaehlbar(char16_t c) { return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff && c != 0xad); }

// Texts in which a font with ligatures or contextual forms would join characters.
const QString kProbe = QStringLiteral("fi fl ff ffi ffl -> => != <= >= == www ... :: /* */ ß ij ÄÖÜ äöü");

}  // namespace

double TextWidths::CellWidth(const QFont& font, const QFontMetricsF& metrics) {
    if (!QFontInfo(font).fixedPitch() || font.kerning() || font.letterSpacing() != 0 || font.wordSpacing() != 0 ||
        font.capitalization() != QFont::MixedCase)
        return 0;
    double cell = 0;
    for (char16_t c = 0x20; c <= 0xff; ++c) {
        if (!Zaehlbar(c)) continue;
        const QChar ch(c);
        if (!metrics.inFont(ch)) return 0;
        const double w = metrics.horizontalAdvance(QString(ch));
        if (cell == 0) cell = w;
        if (w != cell || w <= 0) return 0;
    }
    if (metrics.horizontalAdvance(kProbe) != cell * double(kProbe.size())) return 0;
    return cell;
}

TextWidths::Font::Font(const QFont& font)
    : m_font(font), m_metrics(font, PrintDevice::Measure()), m_cell(CellWidth(font, m_metrics)) {}

double TextWidths::Font::Width(const QString& line) {
    if (m_cell > 0) {
        bool zaehlbar = true;
        for (const QChar c : line)
            if (!Zaehlbar(c.unicode())) {
                zaehlbar = false;
                break;
            }
        if (zaehlbar) return m_cell * double(line.size());
    }
    auto known = m_widths.constFind(line);
    if (known == m_widths.cend()) {
        if (m_widths.size() >= 4096) m_widths.clear();
        known = m_widths.insert(line, m_metrics.horizontalAdvance(line));
    }
    return *known;
}

TextWidths::Font& TextWidths::For(const QFont& font) {
    if (m_last && m_last->font() == font) return *m_last;
    for (const auto& f : m_fonts)
        if (f->font() == font) return *(m_last = f.get());
    // A job of many fonts starts over rather than searching ever more of them.
    if (m_fonts.size() >= 32) m_fonts.clear();
    m_fonts.push_back(std::make_unique<Font>(font));
    return *(m_last = m_fonts.back().get());
}
