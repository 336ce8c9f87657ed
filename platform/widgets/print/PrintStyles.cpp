#include "platform/widgets/print/PrintStyles.h"

#include <array>

namespace PrintStyles {
namespace {
const QString kArial = QStringLiteral("Arial");
const QString kCourier = QStringLiteral("Courier New");
}  // namespace

Style ForCode(int code) {
    Style s;
    if (code < 0) code = 0;
    s.rightAligned = (code & RightAligned) != 0;
    s.italic = (code & Italic) != 0;
    s.family = kArial;
    switch (code & 31) {
    case 1: s.family = kCourier; s.points = 12; break;
    case 3: s.family = kCourier; s.points = 12.0 * 10.0 / 17.0; break;
    case 4: s.points = 8; break;
    case 5: s.points = 12; break;
    case 6: s.points = 11; break;
    case 7: s.points = 12; s.bold = true; break;
    case 8: case 9: case 10: s.points = 10; s.bold = true; break;
    case 11: s.points = 9; s.bold = true; break;
    case 12: s.points = 14; s.bold = true; break;
    case 15: s.family = kCourier; s.points = 12; s.bold = true; break;
    default: s.points = 10; break;
    }
    return s;
}

QFont MakeFont(const QString& family, double points, bool bold, bool italic, bool underline) {
    QFont f(family);
    f.setPointSizeF(points > 0 ? points : 10);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    if (family.compare(kCourier, Qt::CaseInsensitive) == 0) {
        f.setStyleHint(QFont::TypeWriter);
        f.setKerning(false);
    }
    return f;
}

QFont FontForCode(int code) {
    // One font per style, made once: the copies handed out share it, so the font's metrics and
    // its glyphs are looked up once for all the texts of that style. They are never destroyed:
    // a font let go after the application's end would reach the font engines already gone.
    static const std::array<QFont, 128>* fonts = [] {
        auto* f = new std::array<QFont, 128>;
        for (int c = 0; c < 128; ++c) {
            const Style s = ForCode(c);
            (*f)[static_cast<std::size_t>(c)] = MakeFont(s.family, s.points, s.bold, s.italic);
        }
        return f;
    }();
    return (*fonts)[static_cast<std::size_t>(code < 0 ? 0 : code & 127)];
}
}  // namespace PrintStyles
