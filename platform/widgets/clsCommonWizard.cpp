// Members of the common-functions object that the wizard engine uses: colour names, text
// measures, list look-up, numbers, list tooltips and folders.
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QListWidget>
#include <QLocale>
#include <QToolTip>

namespace {
// Red goes into the lowest byte: 255, 165, 0 becomes 0x00A5FF, the same order as in the colour
// table below.
long ToBgr(const QColor& c) { return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16); }
}  // namespace

// German names are tried first, in any case, then whatever Qt accepts as a colour, so #FF0000
// gives 0x0000FF. Empty or unknown text gives -1, which no colour can produce.
long clsCommon::ColorFromText(const QString& text) const {
    static const QHash<QString, long> german = {
        {QStringLiteral("schwarz"), 0x000000}, {QStringLiteral("weiss"), 0xFFFFFF}, {QStringLiteral("weiß"), 0xFFFFFF},
        {QStringLiteral("rot"), 0x0000FF},     {QStringLiteral("grün"), 0x008000},  {QStringLiteral("gruen"), 0x008000},
        {QStringLiteral("blau"), 0xFF0000},    {QStringLiteral("gelb"), 0x00FFFF},  {QStringLiteral("grau"), 0x808080},
        {QStringLiteral("orange"), 0x00A5FF},  {QStringLiteral("braun"), 0x2A2AA5}, {QStringLiteral("violett"), 0xEE82EE},
        {QStringLiteral("hellgrau"), 0xC0C0C0}, {QStringLiteral("dunkelgrau"), 0x404040}};
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    const auto it = german.constFind(t.toLower());
    if (it != german.constEnd()) return *it;
    if (QColor::isValidColorName(t)) return ToBgr(QColor::fromString(t));
    return -1;
}

long clsCommon::TextHeight(const QString& text, const QFont& font) const {
    const QFontMetrics fm(font);
    // Empty text still counts as one line. Lines are counted by LF alone and long ones are not
    // wrapped: two lines in a font 16 pixels high measure 32 pixels before the scaling.
    const long lines = qMax<long>(1, text.count(QLatin1Char('\n')) + 1);
    return lines * fm.height() * Units::TPPY();
}

long clsCommon::TextWidth(const QString& text, const QFont& font) const {
    const QFontMetrics fm(font);
    long widest = 0;
    // Measured line by line, because horizontalAdvance does not break at LF and would add the
    // lines up.
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = qMax<long>(widest, fm.horizontalAdvance(line));
    return widest * Units::TPPX();
}

long clsCommon::FindListIndex(const QStringList& entries, const QString& text, bool wholeText, bool ignoreCase) const {
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Without wholeText the start of an entry is enough: "Be" finds index 1 in Abel, Berlin,
        // Bern. An empty text then matches the first entry.
        const bool hit = wholeText ? entries[i].compare(text, cs) == 0 : entries[i].startsWith(text, cs);
        if (hit) return long(i);
    }
    return -1;
}

// Counts empty parts too: "a;b;" with ";" gives 3. Only an empty text has no parts.
long clsCommon::CountParts(const QString& text, const QString& sep) const {
    if (text.isEmpty()) return 0;
    return long(text.count(sep) + 1);
}

// 1234.5 with 2 decimals gives "1.234,50", or "1234,50" without thousands. A negative number of
// decimals is taken as 0.
QString clsCommon::FormatNumber(double value, int decimals, bool thousands) const {
    QLocale german(QLocale::German, QLocale::Germany);
    if (!thousands) german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(value, 'f', qMax(0, decimals));
}

void clsCommon::ListToolTip(QListWidget* list, int button, long x, long y) const {
    // While a mouse button is held, the tooltip stays as it is.
    if (!list || button != 0) return;
    const QPoint at(Units::TwipsToPixelsX(int(x)), Units::TwipsToPixelsY(int(y)));
    // The position is relative to the list, but itemAt expects viewport coordinates, which differ
    // by the list's frame.
    const QListWidgetItem* item = list->itemAt(list->viewport()->mapFrom(list, at));
    // An entry's text is data: shown as written, never as markup.
    const QString text = item ? clsToolTips::PlainTip(item->text()) : QString();
    // The viewport's tooltip also serves as the memory of what was shown last, so moving within
    // one entry does not show the tip anew each time.
    if (text == list->viewport()->toolTip()) return;
    list->viewport()->setToolTip(text);
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(list->mapToGlobal(at), text, list->viewport());
}

// The closing separator is kept, so a file name can be appended directly. A bare file name gives
// an empty string.
QString clsCommon::FolderPart(const QString& path) const {
    const qsizetype slash = path.lastIndexOf(PathSeparator());
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString clsCommon::BrowseFolderEx(QWidget*, const QString& title, const QString&, const QString& start) const {
    // Line breaks in the title may come as CR; the dialog gets them as LF.
    return Dialogs().ChooseFolder(QString(title).replace(QLatin1Char('\r'), QLatin1Char('\n')), start);
}
