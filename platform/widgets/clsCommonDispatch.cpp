// Members of the common object that the dispatch tools use.
#include "platform/widgets/clsCommon.h"

#include "platform/widgets/UrlOpener.h"

double clsCommon::TextToDouble(const QString& text) const {
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    bool point = false;
    while (i < t.size() && (t[i].isDigit() || (t[i] == QLatin1Char('.') && !point))) {
        if (t[i] == QLatin1Char('.')) point = true;
        ++i;
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0.0;
}

bool clsCommon::StartMail(QString* why) {
    return UrlOpener::ComposeMail(QString(), QString(), QString(), why);
}
