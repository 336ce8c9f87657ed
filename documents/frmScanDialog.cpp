/*
 * Fills its combo boxes from the scanner session it is given, writes the choices back as device
 * options and reads one page into m_dib. The sources belong to the open device, so changing the
 * device refills them. A scan runs inside the button's slot while events are still handled, so
 * m_busy decides what closing means: during a read it only asks the session to stop, and Scan
 * closes the dialog once the read has returned.
 */
#include "documents/frmScanDialog.h"

#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/SaneSession.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

namespace {
// Resolutions offered (dots per inch); the device gets the nearest it allows.
const int kResolutions[] = {75, 100, 150, 200, 300, 600};
}  // namespace

frmScanDialog::frmScanDialog(SaneSession& sane, QWidget* parent) : QDialog(parent), m_sane(sane) {
    setObjectName(QStringLiteral("frmScanDialog"));
    setWindowTitle(QStringLiteral("Scannen"));
    auto* form = new QFormLayout;
    m_device = new QComboBox(this);
    m_source = new QComboBox(this);
    m_mode = new QComboBox(this);
    m_resolution = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("cmbDevice"));
    m_source->setObjectName(QStringLiteral("cmbSource"));
    m_mode->setObjectName(QStringLiteral("cmbMode"));
    m_resolution->setObjectName(QStringLiteral("cmbResolution"));
    form->addRow(QStringLiteral("S&canner:"), m_device);
    form->addRow(QStringLiteral("&Vorlage:"), m_source);
    form->addRow(QStringLiteral("&Modus:"), m_mode);
    form->addRow(QStringLiteral("&Auflösung:"), m_resolution);
    m_mode->addItem(QStringLiteral("Schwarzweiß"), 0);
    m_mode->addItem(QStringLiteral("Graustufen"), 1);
    m_mode->addItem(QStringLiteral("Farbe"), 2);
    m_mode->setCurrentIndex(2);
    // The number goes in as item data, which Scan, Chosen and Offer use; the text is only for
    // display. Index 4 below is the fifth entry, 300, the same as the default in ScanChoice.
    for (int r : kResolutions) m_resolution->addItem(QStringLiteral("%1 dpi").arg(r), r);
    m_resolution->setCurrentIndex(4);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_scan = new QPushButton(QStringLiteral("&Scannen"), this);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_scan->setObjectName(QStringLiteral("cmdScan"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_scan->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_scan);
    buttons->addWidget(m_cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(m_progress);
    main->addWidget(m_status);
    main->addStretch(1);
    main->addLayout(buttons);

    const auto devices = m_sane.Devices();
    for (const auto& d : devices) m_device->addItem(d.vendor + QLatin1Char(' ') + d.model + QStringLiteral(" (") + d.name + QLatin1Char(')'), d.name);
    // A device the session already has open is preselected, so the DeviceChanged call at the end
    // finds the same name and does not open it again.
    for (int i = 0; i < m_device->count(); ++i)
        if (m_device->itemData(i).toString() == m_sane.CurrentDevice()) m_device->setCurrentIndex(i);
    form->setRowVisible(m_device, devices.size() > 1);
    if (devices.empty()) {
        m_status->setText(QStringLiteral("Es wurde kein Scanner gefunden."));
        m_scan->setEnabled(false);
    }
    // Connected only now, since filling and preselecting the list change its index and would run
    // DeviceChanged each time. The one call below fills the sources for the final selection.
    connect(m_device, &QComboBox::currentIndexChanged, this, QtEdge::Slot("frmScanDialog", "DeviceChanged", [this] { DeviceChanged(); }));
    connect(m_scan, &QPushButton::clicked, this, QtEdge::Slot("frmScanDialog", "Scan", [this] { Scan(); }));
    connect(m_cancel, &QPushButton::clicked, this, QtEdge::Slot("frmScanDialog", "CancelClicked", [this] { CancelClicked(); }));
    DeviceChanged();
}

void frmScanDialog::DeviceChanged() {
    const QString name = m_device->currentData().toString();
    if (!name.isEmpty() && name != m_sane.CurrentDevice() && !m_sane.OpenDevice(name)) {
        m_status->setText(QStringLiteral("Der Scanner kann nicht geöffnet werden."));
        m_scan->setEnabled(false);
        return;
    }
    m_source->clear();
    m_source->addItems(m_sane.Choices(QStringLiteral("source")));
    // The form is found as the first item of the main layout, so the constructor must keep adding
    // it before anything else. Without source choices the row is hidden and Chosen gives an empty
    // source.
    if (auto* form = qobject_cast<QFormLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout()))
        form->setRowVisible(m_source, m_source->count() > 0);
}

ScanChoice frmScanDialog::Chosen() const {
    return {m_source->count() > 0 ? m_source->currentText() : QString(), m_mode->currentData().toInt(),
            m_resolution->currentData().toInt()};
}

void frmScanDialog::Offer(const ScanChoice& choice) {
    // Each value is looked up separately: a resolution of 250, which is not in the list, leaves
    // that box alone while source and mode are still taken over.
    if (const int i = m_source->findText(choice.source); i >= 0 && !choice.source.isEmpty()) m_source->setCurrentIndex(i);
    if (const int i = m_mode->findData(choice.mode); i >= 0) m_mode->setCurrentIndex(i);
    if (const int i = m_resolution->findData(choice.resolution); i >= 0) m_resolution->setCurrentIndex(i);
}

void frmScanDialog::Scan() {
    if (m_busy) return;
    // The page is read while the event loop turns: a request to close windows meanwhile
    // cancels the scan and waits until it has returned.
    WorkGuard::Scope scope([this] { m_sane.Cancel(); });
    if (scope.Cancelled()) return;
    m_status->clear();
    if (m_source->count() > 0) m_sane.SetText(QStringLiteral("source"), m_source->currentText());
    // The requested value stands in when the device reports none or zero. If 300 is asked for and
    // the device reports 299.5, the page is labelled 299.5, which is why the member is a double.
    m_scanResolution = m_resolution->currentData().toInt();
    m_sane.SetNumber(QStringLiteral("resolution"), m_scanResolution);
    // The page is labelled with the resolution the device really scans at: it may round.
    if (double set = 0; m_sane.Number(QStringLiteral("resolution"), set) && set > 0) m_scanResolution = set;
    switch (m_mode->currentData().toInt()) {
    case 0:
        // A device that refuses Lineart gets Gray with a depth of 1 bit, which also gives two
        // levels per sample.
        if (!m_sane.SetText(QStringLiteral("mode"), QStringLiteral("Lineart"))) {
            m_sane.SetText(QStringLiteral("mode"), QStringLiteral("Gray"));
            m_sane.SetNumber(QStringLiteral("depth"), 1);
        }
        break;
    case 1:
        m_sane.SetText(QStringLiteral("mode"), QStringLiteral("Gray"));
        m_sane.SetNumber(QStringLiteral("depth"), 8);
        break;
    default:
        m_sane.SetText(QStringLiteral("mode"), QStringLiteral("Color"));
        m_sane.SetNumber(QStringLiteral("depth"), 8);
    }
    // Set before the read because events are handled during it: a second click then returns at the
    // top of Scan.
    m_busy = true;
    m_scan->setEnabled(false);
    m_device->setEnabled(false);
    m_progress->setVisible(true);
    SaneSession::Page page;
    QString status;
    const SaneSession::ReadResult result = m_sane.ReadPageWaiting(page, status);
    // Must be cleared before the reject call below, which would otherwise only cancel again and
    // leave the dialog open.
    m_busy = false;
    m_progress->setVisible(false);
    m_scan->setEnabled(true);
    m_device->setEnabled(true);
    if (result == SaneSession::ReadResult::Cancelled) {
        reject();
        return;
    }
    // FromSamples runs only after a good read, so a failed one does not touch m_dib.
    if (result != SaneSession::ReadResult::Good ||
        !m_dib.FromSamples(page.data, page.width, page.height, page.channels, page.depth, page.bytesPerLine, m_scanResolution)) {
        // The dialog stays open: the user can clear the jam or close the cover and scan again.
        m_status->setText(status.isEmpty() ? QStringLiteral("Die Seite konnte nicht gelesen werden.") : status);
        return;
    }
    accept();
}

void frmScanDialog::CancelClicked() { reject(); }

void frmScanDialog::reject() {
    QtEdge::Call("frmScanDialog", "reject", [&] {
        // The dialog stays open while the read winds down; Scan then gets Cancelled and calls
        // reject a second time, which closes it.
        if (m_busy) {
            m_sane.Cancel();
            return;
        }
        QDialog::reject();
    });
}
