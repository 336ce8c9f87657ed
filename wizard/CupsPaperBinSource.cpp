/*
 * Passes both paper bin queries straight to the PaperBins functions and keeps no state.
 */
#include "wizard/CupsPaperBinSource.h"

QList<PaperBin> CupsPaperBinSource::Bins(const QString& printer) {
    return PaperBins::OfPrinter(printer);
}

int CupsPaperBinSource::Current(const QString& printer, const QList<PaperBin>& bins) {
    return PaperBins::CurrentOf(printer, bins);
}
