/*
 * Turns the compact strings of a wizard element into plain values, without touching a widget.
 * Section cuts one part out of the options string by its digit; SwitchText builds on it, and its
 * result has the form that ApplyColorSwitches and ReadFontSwitches search through Param.
 * ReadFunctionSpec and ReadRuleSpec take the text of a section, and ReadFunctionParts takes the
 * spec that ReadFunctionSpec leaves. Separators are fetched from Env() during the call, so results
 * depend on its current settings.
 */
#include "wizard/ElementText.h"

#include "core/TLStart.h"
#include "platform/base/NumberText.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsValidator.h"

#include <cmath>

namespace ElementText {

namespace {
// present lets the caller tell a missing switch from one with an empty value, as both return an
// empty string.
QString Param(const QString& switches, const char* name, bool& present) {
    QString value;
    present = TLStart::GetParamFromArgs(switches, QString::fromLatin1(name), value);
    return present ? value : QString();
}
}  // namespace

std::optional<QString> Section(const QString& extras, QChar digit) {
    // With "@" as separator, "@0x@6Bold" and digit 6 give "Bold", and digit 0 gives "x".
    const QString prefix = Env().HelpSep() + digit;
    const qsizetype at = extras.indexOf(prefix);
    if (at < 0) return std::nullopt;
    QString rest = extras.mid(at + prefix.size());
    const qsizetype end = rest.indexOf(Env().HelpSep());
    if (end >= 0) rest.truncate(end);
    return rest;
}

QString SwitchText(const QString& extras) {
    // A "@6" section without text still counts as found, so "@8" is not looked at then.
    if (auto s = Section(extras, QLatin1Char('6'))) return *s;
    if (auto s = Section(extras, QLatin1Char('8'))) return *s;
    return QString();
}

CheckCaption SplitCheckCaption(const QString& caption) {
    const qsizetype at = caption.indexOf(Env().HelpSep());
    if (at < 0) return {caption, QString()};
    return {caption.left(at), caption.mid(at + 1)};
}

OptionCaption SplitOptionCaption(const QString& caption) {
    OptionCaption r;
    r.trimmed = caption;
    // One separator goes, not a run of them: with ";" the caption "Size~S;M;" gives the title
    // "Size" and the options "S" and "M", while a second trailing ";" would leave an empty last
    // option.
    if (r.trimmed.endsWith(Env().ListSep())) r.trimmed.chop(Env().ListSep().size());
    if (r.trimmed.isEmpty()) {
        r.empty = true;
        return r;
    }
    QString optionText = r.trimmed;
    const qsizetype tilde = r.trimmed.indexOf(QLatin1Char('~'));
    if (tilde >= 0) {
        r.title = r.trimmed.left(tilde);
        optionText = r.trimmed.mid(tilde + 1);
    }
    // Splitting an empty string would give one empty option; "Size~" has to end with a title and
    // no options, and empty stays false for it.
    if (!optionText.isEmpty()) r.options = optionText.split(Env().ListSep());
    return r;
}

OptionSigns ReadOptionSigns(const QString& text, bool first, int spalten) {
    OptionSigns r;
    QString s = text;
    // The signs are read in a fixed order, "+" before "/". For a later option in two columns,
    // "+/Red#@warm" sets gapAbove, newColumn and disabled and leaves the caption "Red" with the
    // description "warm"; in "/+Red" the "+" stays in the caption.
    if (!first && s.startsWith(QLatin1Char('+'))) {
        r.gapAbove = true;
        s.remove(0, 1);
    }
    if (spalten > 1 && s.startsWith(QLatin1Char('/'))) {
        r.newColumn = true;
        s.remove(0, 1);
    }
    const qsizetype at = s.indexOf(Env().HelpSep());
    if (at >= 0) {
        r.description = s.mid(at + 1);
        s.truncate(at);
    }
    // Searched after the description is cut off, so a "#" in the description neither disables the
    // option nor gets removed.
    if (s.contains(QLatin1Char('#'))) {
        r.disabled = true;
        s.remove(QLatin1Char('#'));
    }
    r.caption = s;
    return r;
}

QString LabelLines(const QString& caption) {
    QString out = caption;
    // The pairs must go first, or the CR of a CR LF would become a second line break.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

ToolTip ReadToolTip(const QString& text) {
    ToolTip t{text, false};
    if (text.isEmpty()) return t;
    // The length is measured with a leading separator still in place; exactly 80 characters do not
    // make a balloon by themselves.
    if (text.startsWith(Env().HelpSep()) || text.size() > 80 || text.contains(QLatin1Char('\r'))) {
        t.balloon = true;
        if (t.text.startsWith(Env().HelpSep())) t.text.remove(0, Env().HelpSep().size());
    }
    return t;
}

FunctionSpec ReadFunctionSpec(const QString& section) {
    FunctionSpec f;
    QString s = section;
    // Section ends at the next item separator, so a tooltip inside the section is set off with "^"
    // instead. Turning it into the separator lets one search handle both forms.
    s.replace(QLatin1Char('^'), Env().HelpSep());
    const qsizetype at = s.indexOf(Env().HelpSep());
    if (at >= 0) {
        f.tooltip = s.mid(at + 1);
        s.truncate(at);
    }
    f.spec = s;
    // A look-up button keeps font, caption and tag empty. "OPEN;C:\Docs" has two ":" parts and so
    // goes on to the kinds below.
    if (s.split(QLatin1Char(':')).size() >= 3) {
        f.connect = true;
        return f;
    }
    // Two characters are a font letter and the character to show: "W1" gives WingDings with the
    // caption "1". With another first letter the font stays empty, but the second character is
    // still the caption.
    if (s.size() == 2) {
        const QChar font = s.at(0).toUpper();
        if (font == QLatin1Char('M')) f.fontName = QStringLiteral("Marlett");
        else if (font == QLatin1Char('W')) f.fontName = QStringLiteral("WingDings");
        else if (font == QLatin1Char('A')) f.fontName = QStringLiteral("Arial");
        f.caption = s.mid(1);
        return f;
    }
    // The kind is compared in upper case, so "dir" gives the tag "DIR". An unknown kind leaves
    // font, caption and tag empty.
    const QString kind = s.section(Env().ListSep(), 0, 0).toUpper();
    if (kind == QLatin1String("DIR") || kind == QLatin1String("PATH")) {
        f.fontName = QStringLiteral("Arial");
        f.caption = QString(QChar(0x2026));
        f.tag = kind;
    } else if (kind == QLatin1String("OPEN") || kind == QLatin1String("LOAD") || kind == QLatin1String("FILE") ||
               kind == QLatin1String("SAVE")) {
        f.fontName = QStringLiteral("WingDings");
        f.caption = kind == QLatin1String("SAVE") ? QStringLiteral("<") : QStringLiteral("1");
        f.tag = kind;
    }
    return f;
}

FunctionParts ReadFunctionParts(const QString& spec) {
    const QStringList parts = spec.split(Env().ListSep());
    // value() gives an empty string for a part that is not there, so a spec with the kind alone is
    // fine.
    FunctionParts f{parts.value(0), parts.value(1), QString()};
    if (parts.size() < 3) {
        f.filter = QStringLiteral("Alle Dateien (*.*)") + QChar(0) + QStringLiteral("*.*");
    } else {
        f.filter = parts.at(2);
        f.filter.replace(QStringLiteral("\\0"), QString(QChar(0)));
    }
    return f;
}

RuleSpec ReadRuleSpec(const QString& rule) {
    RuleSpec r;
    const qsizetype colon = rule.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? rule : rule.left(colon);
    const QString rest = colon < 0 ? QString() : rule.mid(colon + 1);
    r.code = clsValidator::KindCode(kind);
    // An unknown kind ends here, before number, options and messages are read, so they keep their
    // defaults.
    if (r.code == 0) return r;
    if (!rest.isEmpty()) {
        // Only the first two colons divide the rule into kind, number and options; later ones stay
        // in the options, so a message may hold colons.
        const qsizetype c2 = rest.indexOf(QLatin1Char(':'));
        const QString numberText = c2 < 0 ? rest : rest.left(c2);
        r.options = c2 < 0 ? QString() : rest.mid(c2 + 1);
        r.number = WholeNumber(numberText);
        bool present = false;
        r.errorMsg = Param(r.options, "ErrorMsg", present);
        r.description = Param(r.options, "Description", present);
    }
    // Messages write their line breaks as list separators.
    r.errorMsg.replace(Env().ListSep(), QStringLiteral("\r\n"));
    r.description.replace(Env().ListSep(), QStringLiteral("\r\n"));
    return r;
}

long ColorValue(const QString& value) {
    const QString t = value.trimmed();
    // The whole text has to be a number, since WholeNumber would also accept a mere numeric start:
    // "12abc" is looked up as a colour name and not taken as 12.
    bool numeric = false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString digits = t.mid(2);
        if (digits.endsWith(QLatin1Char('&'))) digits.chop(1);
        digits.toLongLong(&numeric, 16);
    } else if (!t.isEmpty()) {
        t.toDouble(&numeric);
    }
    if (numeric) return WholeNumber(t);
    return Common().ColorFromText(value);
}

void ApplyColorSwitches(const QString& switches, long& foreColor, long& backColor) {
    if (switches.isEmpty()) return;
    bool present = false;
    QString fore = Param(switches, "ForeColor", present);
    // "Color" is the fallback when "ForeColor" is missing. An empty value leaves foreColor as it
    // was, whereas BackColor is evaluated whenever it is present.
    if (!present) fore = Param(switches, "Color", present);
    if (!fore.isEmpty()) foreColor = ColorValue(fore);
    const QString back = Param(switches, "BackColor", present);
    if (present) backColor = ColorValue(back);
}

double FontSize(const QString& value, double currentSize) {
    const double n = std::round(NumberText::Val(value) * 10000.0) / 10000.0;
    // A sign makes the value relative to currentSize. From 10 points, "+2" gives 12, "-20%" gives
    // 8, "75%" gives 7.5 and "12" gives 12.
    const bool signed_ = value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'));
    double size;
    if (value.endsWith(QLatin1Char('%')))
        size = signed_ ? currentSize * (100.0 + n) / 100.0 : currentSize * n / 100.0;
    else
        size = signed_ ? currentSize + n : n;
    // The limits apply to the result, so a relative change cannot leave the range either.
    if (size < 4) size = 4;
    if (size > 255) size = 255;
    return size;
}

FontSwitches ReadFontSwitches(const QString& switches, double currentSize) {
    FontSwitches f;
    if (switches.isEmpty()) return f;
    bool present = false;
    QString name = Param(switches, "FontName", present);
    if (!present) name = Param(switches, "Name", present);
    // An empty name still counts as a change, unlike an empty size below.
    if (present) {
        f.name = name;
        f.changed = true;
    }
    QString size = Param(switches, "FontSize", present);
    if (!present) size = Param(switches, "Size", present);
    if (!size.isEmpty()) {
        f.size = FontSize(size, currentSize);
        f.changed = true;
    }
    // Presence alone switches the style on; the value Param returns is dropped.
    Param(switches, "Bold", f.bold);
    Param(switches, "Italic", f.italic);
    Param(switches, "Underline", f.underline);
    if (f.bold || f.italic || f.underline) f.changed = true;
    return f;
}

double Number(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') ||
                               text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
        ++i;
    const QString t = text.mid(i);
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = t.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        qsizetype j = 2;
        long long v = 0;
        // Reading stops at the first character that is no digit of the base, so "&HFF&" gives 255
        // and "&O178" gives 15. By the sign rule below "&HFFFF" becomes -1, while "&H10000" stays
        // 65536.
        while (j < t.size()) {
            bool ok = false;
            const int d = QStringView(t).mid(j, 1).toInt(&ok, base);
            if (!ok) break;
            v = v * base + d;
            ++j;
        }
        // Four hexadecimal digits or fewer form a 16-bit number, more a 32-bit one.
        if (base == 16 && j - 2 <= 4 && v > 0x7FFF) v -= 0x10000;
        else if (v > 0x7FFFFFFF) v -= 0x100000000LL;
        return double(v);
    }
    return NumberText::Val(text);
}

long WholeNumber(const QString& text) {
    const double v = Number(text);
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return long(std::nearbyint(v));
}

}  // namespace ElementText
