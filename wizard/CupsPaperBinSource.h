#pragma once
// Paper bins of the CUPS queues (their media sources).
#include "wizard/IPaperBinSource.h"

class CupsPaperBinSource : public IPaperBinSource {
public:
    QList<PaperBin> Bins(const QString& printer) override;
    int Current(const QString& printer, const QList<PaperBin>& bins) override;
};
