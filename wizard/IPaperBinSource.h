#pragma once
// Where the wizard's printer elements get a printer's paper bins from. The CUPS source is the
// normal one; tests hand the wizard a recorded source instead.
#include "platform/widgets/print/PaperBins.h"

#include <QList>
#include <QString>

class IPaperBinSource {
public:
    virtual ~IPaperBinSource() = default;
    // The printer's bins in the order the printer reports them; empty when it has none.
    virtual QList<PaperBin> Bins(const QString& printer) = 0;
    // The number of the printer's current bin among bins; 0 when it names none of them.
    virtual int Current(const QString& printer, const QList<PaperBin>& bins) = 0;
};
