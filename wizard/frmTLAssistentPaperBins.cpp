// The printer element's paper bins: the query of a printer's bins and the refilling of the bin
// list when a printer is chosen. Each printer element keeps a bin table of its own, so that two
// printer elements on a page read their bin numbers against their own printers; BinNumbers
// holds the table of the printer chosen last.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "wizard/CupsPaperBinSource.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <cstdint>

namespace {
// Bin names are shown with at most this many characters, cut at a character of code 0.
constexpr int kBinNameLength = 24;

QString BinName(const QString& name) {
    QString n = name.left(kBinNameLength);
    const qsizetype nul = n.indexOf(QChar(0));
    if (nul >= 0) n.truncate(nul);
    return n;
}
}  // namespace

void frmTLAssistent::SetPaperBinSource(std::shared_ptr<IPaperBinSource> source) {
    m_binSource = std::move(source);
}

const std::vector<long>& frmTLAssistent::BinTable(long index) {
    return m_binTables[index];
}

long frmTLAssistent::GetPaperBins(const QString& printer, std::vector<long>& binNumbers, QStringList& binNames) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function GetPaperBins(ByVal Prn As Printer, ByRef BinNumbers() As Long, ByRef "
                       "BinNames() As String) As Long"),
        {{QStringLiteral("Prn"), printer},
         {QStringLiteral("BinNumbers()"), ParamValue::Object(QStringLiteral("Long()"))},
         {QStringLiteral("BinNames()"), ParamValue::Object(QStringLiteral("String()"))}});
    long n = 0;
    Procedure(QStringLiteral("frmTLAssistent"), QStringLiteral("GetPaperBins")).Run({{50000, [&] {
        if (printer.isEmpty()) return;
        if (!m_binSource) m_binSource = std::make_shared<CupsPaperBinSource>();
        const QList<PaperBin> bins = m_binSource->Bins(printer);
        if (bins.isEmpty()) return;
        binNumbers.clear();
        binNames.clear();
        for (const PaperBin& b : bins) {
            // Bin numbers are 16-bit values, widened with their sign.
            binNumbers.push_back(long(std::int16_t(b.Nummer)));
            binNames << BinName(b.Name);
        }
        n = long(bins.size());
    }}});
    return n;
}

void frmTLAssistent::FillPaperBins(int index) {
    clsAssiElement* e = Data(index);
    if (!e || e->Typ != atPrinter) return;
    auto* l = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstBox"), index));
    if (!l) return;
    auto* bins = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstBox"), l->property("Tag").toString().toLong()));
    const QString printer = l->currentItem() ? l->currentItem()->text() : QString();
    std::vector<long>& table = m_binTables[index];
    table.clear();
    QStringList names;
    const long n = GetPaperBins(printer, table, names);
    BinNumbers = table;
    if (!bins) return;
    // A bin list raises nothing, also when it is filled here.
    const QSignalBlocker quiet(bins);
    bins->clear();
    if (n <= 0 || table.empty()) return;
    bins->addItems(names);
    if (!m_binSource) m_binSource = std::make_shared<CupsPaperBinSource>();
    const long current = m_binSource->Current(printer, m_binSource->Bins(printer));
    int chosen = 0;
    for (std::size_t k = 0; k < table.size(); ++k)
        if (current != 0 && table[k] == current) chosen = int(k);
    bins->setCurrentRow(chosen);
}
