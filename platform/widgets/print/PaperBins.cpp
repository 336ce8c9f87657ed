/*
 * Asks CUPS for a queue's media-source keywords and turns them into numbered bins. OfPrinter
 * collects the keywords, has FromKeywords number them and then puts the localized names in.
 * CurrentOf and KeywordFor search such a list, so a number means something only together with the
 * list it came from. Nothing is kept between calls.
 */
#include "platform/widgets/print/PaperBins.h"

#include <cups/cups.h>

#include <QSet>

#include <map>

namespace PaperBins {
namespace {
// 0 means the keyword has no fixed number. Several keywords share one, such as top, upper and
// main, so the caller must settle duplicates. tray-3 gives 259, while tray-0 and tray-100 give 0.
int KnownNumber(const QString& k) {
    static const std::map<QString, int> table = {
        {QStringLiteral("auto"), 7},        {QStringLiteral("top"), 1},
        {QStringLiteral("upper"), 1},       {QStringLiteral("main"), 1},
        {QStringLiteral("bottom"), 2},      {QStringLiteral("lower"), 2},
        {QStringLiteral("middle"), 3},      {QStringLiteral("manual"), 4},
        {QStringLiteral("envelope"), 5},    {QStringLiteral("by-pass-tray"), 4},
        {QStringLiteral("tractor"), 8},     {QStringLiteral("large-capacity"), 11},
        {QStringLiteral("main-roll"), 14},  {QStringLiteral("side"), 15},
    };
    const auto it = table.find(k.toLower());
    if (it != table.end()) return it->second;
    if (k.startsWith(QLatin1String("tray-"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = k.mid(5).toInt(&ok);
        if (ok && n >= 1 && n <= 99) return 256 + n;
    }
    return 0;
}

// Lower case first, so spelling does not change the number. The range starts above the highest
// tray number, 355, so a hash never meets a fixed number.
int HashNumber(const QString& k) {
    quint32 h = 2166136261u;  // FNV-1a over the UTF-8 bytes: the same on every run
    for (const char c : k.toLower().toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return 1000 + static_cast<int>(h % 9000u);
}
}  // namespace

QList<PaperBin> FromKeywords(const QStringList& keywords) {
    QList<PaperBin> out;
    QSet<int> used;
    for (const QString& k : keywords) {
        const int n = KnownNumber(k);
        if (n && !used.contains(n)) used.insert(n);
    }
    // given holds the numbers already handed out, so the first keyword in list order keeps a
    // shared number: for top, upper the first gets 1 and the second a hashed number.
    QSet<int> given;
    for (const QString& k : keywords) {
        int n = KnownNumber(k);
        if (!n || given.contains(n)) {
            // On a collision the next free number is taken, with 9999 wrapping to 1000. Of two
            // colliding keywords the later one moves, so its number depends on the list order.
            n = HashNumber(k);
            while (used.contains(n)) n = n >= 9999 ? 1000 : n + 1;
            used.insert(n);
        }
        given.insert(n);
        // The keyword serves as the name until OfPrinter finds a localized one.
        out.push_back({n, k, k});
    }
    return out;
}

QList<PaperBin> OfPrinter(const QString& printer) {
    QList<PaperBin> out;
    if (printer.isEmpty()) return out;
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return out;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    QStringList keywords;
    if (info) {
        if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
            for (int i = 0; i < ippGetCount(a); ++i)
                if (const char* s = ippGetString(a, i, nullptr)) keywords << QString::fromUtf8(s);
        }
    }
    out = FromKeywords(keywords);
    if (info) {
        for (PaperBin& b : out) {
            const QByteArray kw = b.Keyword.toUtf8();
            if (const char* l = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", kw.constData()))
                b.Name = QString::fromUtf8(l);
        }
        // The names were copied into QStrings above, because CUPS owns the strings it returned.
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return out;
}

int CurrentOf(const QString& printer, const QList<PaperBin>& bins) {
    if (printer.isEmpty() || bins.isEmpty()) return 0;
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return 0;
    QString keyword;
    // A default the queue was given (lpadmin -o media-source-default / InputSlot) comes first.
    for (const char* option : {"media-source", "InputSlot"})
        if (const char* v = cupsGetOption(option, dest->num_options, dest->options)) {
            keyword = QString::fromUtf8(v);
            break;
        }
    // Only a queue without either option is asked for the default that the printer itself reports.
    if (keyword.isEmpty()) {
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
                if (const char* v = ippGetString(a, 0, nullptr)) keyword = QString::fromUtf8(v);
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(1, dest);
    for (const PaperBin& b : bins)
        if (b.Keyword.compare(keyword, Qt::CaseInsensitive) == 0) return b.Nummer;
    return 0;
}

QString KeywordFor(const QList<PaperBin>& bins, int number) {
    for (const PaperBin& b : bins)
        if (b.Nummer == number) return b.Keyword;
    return QString();
}
}  // namespace PaperBins
