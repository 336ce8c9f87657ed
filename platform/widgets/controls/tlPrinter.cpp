/*
 * Lets the user choose a printer, paper bin, number of copies, duplex and endless paper, and gives
 * the owner these values through plain getters and setters. A change of printer refills the bin
 * list from an exchangeable source. The wanted bin number is kept apart from that list, so it
 * outlives each refill and is chosen again where possible. Key presses in the fields pass through
 * an event filter that reports them to the owner as character codes.
 */
#include "platform/widgets/controls/tlPrinter.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/print/PaperBins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QSpinBox>

namespace {
// Takes the place of an empty source in SetBinSource, because FillBins calls the source without
// testing it and an empty std::function would throw.
QList<tlPrinter::Bin> NoBins(const QString&) { return {}; }

// The printer's bins as CUPS reports them.
QList<tlPrinter::Bin> CupsBins(const QString& printer) {
    QList<tlPrinter::Bin> bins;
    for (const PaperBin& b : PaperBins::OfPrinter(printer)) bins.push_back({b.Nummer, b.Name});
    return bins;
}
}  // namespace

tlPrinter::tlPrinter(QWidget* parent)
    : QWidget(parent), m_printers(new QComboBox(this)), m_bins(new QComboBox(this)), m_copies(new QSpinBox(this)),
      m_duplex(new QCheckBox(QStringLiteral("&Beidseitig"), this)),
      m_endlos(new QCheckBox(QStringLiteral("&Endlospapier"), this)), m_binSource(CupsBins) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* printerLabel = new QLabel(QStringLiteral("&Drucker:"), this);
    printerLabel->setBuddy(m_printers);
    auto* binLabel = new QLabel(QStringLiteral("&Schacht:"), this);
    binLabel->setBuddy(m_bins);
    auto* copiesLabel = new QLabel(QStringLiteral("&Anzahl:"), this);
    copiesLabel->setBuddy(m_copies);
    copiesLabel->setObjectName(QStringLiteral("lblAnzahl"));
    grid->addWidget(printerLabel, 0, 0);
    grid->addWidget(m_printers, 0, 1, 1, 3);
    grid->addWidget(binLabel, 1, 0);
    grid->addWidget(m_bins, 1, 1, 1, 3);
    grid->addWidget(copiesLabel, 2, 0);
    grid->addWidget(m_copies, 2, 1);
    grid->addWidget(m_duplex, 2, 2);
    grid->addWidget(m_endlos, 2, 3);
    grid->setColumnStretch(1, 1);
    // Spare height stays below the rows (an owner may place a field in the lower corner).
    grid->setRowStretch(3, 1);
    m_copies->setRange(0, 999);
    m_copies->setValue(1);
    for (QWidget* w : {static_cast<QWidget*>(m_printers), static_cast<QWidget*>(m_bins),
                       static_cast<QWidget*>(m_copies), static_cast<QWidget*>(m_duplex),
                       static_cast<QWidget*>(m_endlos)})
        w->installEventFilter(this);
    // The spin box's inner line edit is an object of its own; the filter on the spin box does not
    // see events delivered to it.
    m_copies->findChild<QLineEdit*>()->installEventFilter(this);
    connect(m_printers, &QComboBox::currentTextChanged, this, QtEdge::Slot("tlPrinter", "FillBins", [this] { FillBins(); }));
    // activated comes only from a choice by the user, not from setCurrentIndex, so filling the
    // list in code never overwrites the wanted bin.
    connect(m_bins, &QComboBox::activated, this, QtEdge::Slot("tlPrinter", "activated", [this] { m_wantedBin = m_bins->currentData().toInt(); }));
    Refresh();
    SetLayout(m_layout);
}

void tlPrinter::Refresh() {
    const QString current = m_printers->currentText();
    // Clearing and filling would otherwise raise currentTextChanged and query the bins for passing
    // states. With the signals blocked, the bins have to be filled by hand at the end.
    QSignalBlocker block(m_printers);
    m_printers->clear();
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    if (!current.isEmpty()) SetDrucker(current);
    else m_printers->setCurrentIndex(-1);
    FillBins();
}

QString tlPrinter::Drucker() const { return m_printers->currentText(); }

void tlPrinter::SetDrucker(const QString& name) {
    // The match ignores case: "office" finds "Office". An empty name gives no match and adds no
    // entry, so the selection is cleared.
    int i = m_printers->findText(name, Qt::MatchFixedString);
    if (i < 0 && !name.isEmpty()) {
        m_printers->addItem(name);  // not installed here: kept as given
        i = m_printers->count() - 1;
    }
    m_printers->setCurrentIndex(i);
    FillBins();
}

void tlPrinter::SetBinSource(BinSource source) {
    m_binSource = source ? std::move(source) : BinSource(NoBins);
    FillBins();
}

// Rebuilds the bin list for the current printer and then looks for m_wantedBin in it, which this
// method only reads.
void tlPrinter::FillBins() {
    QSignalBlocker block(m_bins);
    m_bins->clear();
    const QString printer = Drucker();
    if (!printer.isEmpty())
        for (const Bin& b : m_binSource(printer)) m_bins->addItem(b.Name, b.Nummer);
    int i = m_bins->findData(m_wantedBin);
    // A bin the printer does not report is kept as an extra entry: with bins 1 and 2 and 7 wanted,
    // "Schacht 7" is added at index 2 and chosen. The next fill clears it again, so a printer that
    // has bin 7 shows its real name.
    if (i < 0 && m_wantedBin != 0) {
        m_bins->addItem(QStringLiteral("Schacht %1").arg(m_wantedBin), m_wantedBin);
        i = m_bins->count() - 1;
    }
    // Only a wanted bin of 0 can still be unmatched here. The first bin is then shown, or nothing
    // when the list is empty.
    m_bins->setCurrentIndex(i < 0 && m_bins->count() > 0 ? 0 : i);
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    // An unknown printer keeps the box enabled, as nothing is known against duplex. A known one
    // disables it when it reports no mode or DuplexNone alone.
    m_duplex->setEnabled(info.isNull() || info.supportedDuplexModes().size() > 1 ||
                         info.supportedDuplexModes().value(0, QPrinter::DuplexNone) != QPrinter::DuplexNone);
}

int tlPrinter::PapierEinzug() const { return m_bins->currentIndex() < 0 ? m_wantedBin : m_bins->currentData().toInt(); }

// The number is stored even when the current printer lacks that bin, so printer and bin can be set
// in either order with the same result.
void tlPrinter::SetPapierEinzug(int bin) {
    m_wantedBin = bin;
    FillBins();
}

int tlPrinter::Anzahl() const { return m_copies->value(); }
// The spin box clamps to its range of 0 to 999, so 1500 becomes 999.
void tlPrinter::SetAnzahl(int copies) { m_copies->setValue(copies); }
bool tlPrinter::Duplex() const { return m_duplex->isChecked(); }
void tlPrinter::SetDuplex(bool on) { m_duplex->setChecked(on); }
bool tlPrinter::Endlos() const { return m_endlos->isChecked(); }
void tlPrinter::SetEndlos(bool on) { m_endlos->setChecked(on); }

// Each bit shows one field: 4 the copies with their label, 8 duplex, 16 endless paper. A layout of
// 12 shows copies and duplex and hides endless paper. Hidden fields keep their values, and the
// getters still return them.
void tlPrinter::SetLayout(int layout) {
    m_layout = layout;
    const bool copies = layout & 4;
    m_copies->setVisible(copies);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblAnzahl"))) l->setVisible(copies);
    m_duplex->setVisible(layout & 8);
    m_endlos->setVisible(layout & 16);
}

bool tlPrinter::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("tlPrinter", "eventFilter", false, [&]() -> bool {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            // 0 stands for a key that is not reported, such as an arrow key or Tab. Return and
            // Enter give 13, Escape 27, a printable character its own code, for example 65 for
            // "A".
            int ascii = 0;
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ascii = 13;
            else if (e->key() == Qt::Key_Escape) ascii = 27;
            else if (e->text().size() == 1 && e->text().at(0).isPrint()) ascii = e->text().at(0).unicode();
            if (ascii != 0) {
                Q_EMIT KeyPress(ascii);
                // If the code is 0 after the signal, the key ends here and the field does not
                // receive it.
                if (ascii == 0) return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}
