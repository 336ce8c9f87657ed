/*
 * Turns a field's parameter text into menu items and the menu choice into a field value, and
 * builds the address a launcher command opens. PickResult needs the PickItems that ParsePickList
 * returned, since their codes decide whether position or caption counts. BuildAddress stands apart
 * from both. Nothing is kept between calls.
 */
#include "masks/MaskLauncher.h"

#include "platform/base/clsEnvironment.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"

#include <QUrl>

namespace MaskLauncher {

PickItems ParsePickList(const QString& param) {
    PickItems out;
    QString s = param;
    if (s.startsWith(QLatin1Char('#'))) {
        const qsizetype c = s.indexOf(QLatin1Char(':'));
        s = c < 0 ? QString() : s.mid(c + 1);
    }
    // Tested after the "#" section is cut, so both may stand in a row: "#x:~ab:One|Two" gives the
    // codes "ab" and the items "One" and "Two".
    if (s.startsWith(QLatin1Char('~'))) {
        const qsizetype c = s.indexOf(QLatin1Char(':'));
        out.codes = c < 0 ? s.mid(1) : s.mid(1, c - 1);
        s = c < 0 ? QString() : s.mid(c + 1);
    }
    if (s.isEmpty()) return out;
    s.replace(QLatin1Char('^'), Env().HelpSep());
    out.items = s.split(Env().ListSep());
    return out;
}

QString PickResult(const PickItems& items, long chosen, const QString& caption) {
    // One character per item: with "ab", choice 2 gives "b" and choice 3 an empty text, not the
    // caption.
    if (!items.codes.isEmpty()) return chosen <= items.codes.size() ? items.codes.mid(chosen - 1, 1) : QString();
    const QString c = Common().StripAccel(caption);
    const qsizetype eq = c.indexOf(QLatin1Char('='));
    return eq < 0 ? c : c.left(eq).trimmed();
}

namespace {
const QStringList& Prefixes() {
    static const QStringList p{QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("mailto:")};
    return p;
}

QString MailSafe(QString v) {
    // "%" goes first, or the "%3F" made from "?" would become "%253F".
    v.replace(QLatin1Char('%'), QLatin1String("%25"));
    v.replace(QLatin1Char('?'), QLatin1String("%3F"));
    v.replace(QLatin1Char('&'), QLatin1String("%26"));
    v.replace(QLatin1Char('#'), QLatin1String("%23"));
    return v;
}
}  // namespace

Address BuildAddress(const QString& command, const QString& value) {
    Address out;
    QString cmd;
    qsizetype from = 0;
    for (;;) {
        // Searches the command, not the result, so a "%1" inside the value is not filled again.
        const qsizetype at = command.indexOf(QLatin1String("%1"), from);
        if (at < 0) {
            cmd += command.mid(from);
            break;
        }
        cmd += command.mid(from, at - from);
        bool raw = cmd.isEmpty();
        bool mail = raw && value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
        for (const QString& p : Prefixes())
            if (cmd.endsWith(p, Qt::CaseInsensitive)) {
                raw = true;
                mail = p == QLatin1String("mailto:");
            }
        if (mail) cmd += MailSafe(value);
        else if (raw) cmd += value;
        else cmd += QString::fromLatin1(QUrl::toPercentEncoding(value));
        from = at + 2;
    }
    if (cmd.isEmpty()) return out;
    for (const QString& p : Prefixes()) {
        long n = long(cmd.count(p, Qt::CaseSensitive));
        while (n-- > 1) cmd.remove(cmd.indexOf(p, 0, Qt::CaseSensitive), p.size());
    }
    const QUrl url(cmd, QUrl::TolerantMode);
    // A web address must have a host, a mailto address must have none.
    if (url.isValid() && !url.host().isEmpty() == (url.scheme() != QLatin1String("mailto")) && UrlOpener::IsAllowed(url)) out.address = cmd;
    else out.refused = cmd;
    return out;
}

}  // namespace MaskLauncher
