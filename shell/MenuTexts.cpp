/*
 * Turns caption references into display texts. A matching reference fetches its table text, then
 * has its access key changed and last its ellipsis appended; anything else goes to the common
 * resolver.
 */
#include "shell/MenuTexts.h"

#include "platform/widgets/clsCommon.h"

#include <QRegularExpression>

namespace MenuTexts {

QString WithAccessKey(const QString& text, QChar key) {
    QString plain = Common().StripAccel(text);
    const qsizetype at = plain.indexOf(key, 0, Qt::CaseInsensitive);
    // "Save as" with key "a" becomes "S&ave as".
    if (at >= 0) plain.insert(at, QLatin1Char('&'));
    return plain;
}

QString Resolve(const QString& ref) {
    // "#12...&s" yields number 12, the ellipsis and key "s"; the ellipsis must precede the key.
    static const QRegularExpression re(QStringLiteral("^#(\\d+)((?:\\.\\.\\.)?)(?:&(.))?$"));
    const auto m = re.match(ref);
    if (!m.hasMatch()) return Common().ResolveText(ref);
    QString text = Common().RtmText(m.captured(1).toInt());
    if (m.capturedLength(3) > 0) {
        const QChar key = m.captured(3).at(0);
        text = key == QLatin1Char('-') ? Common().StripAccel(text) : WithAccessKey(text, key);
    }
    if (!m.captured(2).isEmpty()) text += QStringLiteral("...");
    return text;
}

}  // namespace MenuTexts
