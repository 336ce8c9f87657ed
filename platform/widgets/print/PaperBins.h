#pragma once
// Paper bins of a printer, from CUPS (the IPP values of "media-source"), each with a number that
// stays the same from run to run, so that a stored bin number finds its bin again. Well-known
// bins keep the numbers that stored settings of the suite use (7 = automatic, 1 = upper, ...);
// "tray-N" becomes 256 + N; any other bin gets a number from a hash of its keyword (1000-9999).
#include <QList>
#include <QString>
#include <QStringList>

struct PaperBin {
    int Nummer = 0;
    QString Name;     // shown to the user
    QString Keyword;  // the IPP value handed to CUPS with the job
};

namespace PaperBins {
constexpr int Automatic = 7;
// Numbers for a list of media-source keywords, in list order (pure).
QList<PaperBin> FromKeywords(const QStringList& keywords);
// The bins of a CUPS printer; empty when the printer has none or is unknown.
QList<PaperBin> OfPrinter(const QString& printer);
// The number of the printer's current bin (the queue's default media source) among bins; 0 when
// the queue names none or it is not among them.
int CurrentOf(const QString& printer, const QList<PaperBin>& bins);
// The keyword of bin number among bins; empty when there is no such bin.
QString KeywordFor(const QList<PaperBin>& bins, int number);
}  // namespace PaperBins
