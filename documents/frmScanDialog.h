#pragma once
// The scan dialog: device (when there is more than one), source, mode and resolution, "Scannen"
// and "Abbrechen", a progress bar while the page is read and a status line for what the scanner
// reports. "Scannen" reads one page (on a worker thread, the dialog stays alive) and closes the
// dialog with the page; "Abbrechen" stops a page being read, else closes without one.
#include "platform/widgets/clsDib.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SaneSession;

// What the user chose in the dialog: the source (empty when the device offers no choice), the
// mode (0 black and white, 1 grey, 2 colour) and the resolution in dots per inch.
struct ScanChoice {
    QString source;
    int mode = 2;
    int resolution = 300;
};

class frmScanDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmScanDialog(SaneSession& sane, QWidget* parent = nullptr);

    ScanChoice Chosen() const;
    // Offers an earlier choice (a feeder's next page); a value the dialog does not offer is left.
    void Offer(const ScanChoice& choice);

    // The page read (valid after "Scannen" succeeded).
    const clsDib& Dib() const { return m_dib; }
    QComboBox* cmbDevice() const { return m_device; }
    QComboBox* cmbSource() const { return m_source; }
    QComboBox* cmbMode() const { return m_mode; }
    QComboBox* cmbResolution() const { return m_resolution; }
    QPushButton* cmdScan() const { return m_scan; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QLabel* lblStatus() const { return m_status; }
    bool Busy() const { return m_busy; }
    // Esc and the close box stop a page being read first.
    void reject() override;

private:
    void DeviceChanged();
    void Scan();
    void CancelClicked();

    SaneSession& m_sane;
    QComboBox* m_device;
    QComboBox* m_source;
    QComboBox* m_mode;
    QComboBox* m_resolution;
    QPushButton* m_scan;
    QPushButton* m_cancel;
    QProgressBar* m_progress;
    QLabel* m_status;
    clsDib m_dib;
    bool m_busy = false;
    double m_scanResolution = 0;  // as the device holds it for the page being read
};
