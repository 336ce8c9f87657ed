#pragma once
// The scanning object of the document window: the scanners that SANE knows (loaded at run time,
// so that a machine without it simply offers no scanning), and the registration of the program
// with a scanner vendor's monitor (its configuration file and the former values in the registry).
// It reports nothing to the user except the monitor's five-applications message.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class SaneSession;
class clsDib;
struct ScanChoice;

class clsScanHelper {
public:
    clsScanHelper();
    ~clsScanHelper();
    clsScanHelper(const clsScanHelper&) = delete;
    clsScanHelper& operator=(const clsScanHelper&) = delete;

    // ---- sources
    // Scanning can be used: SANE loaded and knows at least one device.
    bool Twain() const { return m_twain; }
    // The number of devices; sources gets the bounds 0 to n, entry 0 empty, each other entry
    // vendor, NUL, type, NUL, model, NUL and SANE's version "major.minor".
    long TwainSources(QStringList& sources);
    // Model and version of the device a scan uses now (the one chosen last, else the first); empty
    // without scanning.
    QString TwainCurrentSource();

    // ---- scanning without a dialog. resolution in dots per inch; colourType 0 black and white,
    // 1 grey, 2 colour; the frame in millimetres (right or bottom 0: the whole scan area).
    // One page into fileName (.bmp as BMP, .pdf as PDF, another extension through its picture
    // encoder at quality 90, else as BMP); the picture, or a null one when nothing was written.
    QImage TransferWithoutUI(float resolution, long colourType, float left, float top, float right, float bottom,
                             const QString& fileName);
    // One page as a bitmap object; null on failure.
    std::shared_ptr<clsDib> TransferWithoutUIBmp(float resolution, long colourType, float left, float top, float right,
                                                 float bottom);
    // Pages through the scan dialog into fileName. A PDF name (unless singlePage) collects pages,
    // asking after each whether another follows; fitToPage scales each page to 680 x 1000. The
    // picture of the last page when the file was written, else a null one.
    QImage TransferWithUI(const QString& fileName, bool fitToPage, bool singlePage);
    // The document list's scan request: one page through the scan dialog into a JPEG file in
    // folder named after the date and time ("20250314_140509.jpg"; a name in use gets " (2)",
    // taken when the file is written, never replacing a file). The files written (none when the
    // scan was cancelled or failed).
    QStringList ScanToFolder(const QString& folder);
    // Why the last scan through the dialog wrote nothing, as the user is told; empty when it was
    // cancelled or written. A page that could not be kept has been told already.
    QString LastError() const { return m_lastError; }
    // The clock the scan names come from (tests set their own).
    static std::function<QDateTime()>& Clock();
    // Lets the user choose the device the next scans use; false when cancelled.
    bool PopupSelectSourceDialog();
    // Stops a page being read (from the waiting thread's events).
    void CancelScan();

    // The PDF writer of the scans: pages as one PDF through the print object, each page sized from
    // dib's resolution; written beside path and moved over it when complete.
    static bool WritePdf(const QString& path, const QList<QImage>& pages, const clsDib& dib);

    // ---- the monitor registration
    bool ScanSnapActivate();
    bool ScanSnapDeActivate();
    QString ScanConfigPath() const { return m_scanConfigPath; }

    // ---- fixed point as the scanner interface has it: 16 whole bits, 16 bits of fraction
    struct Fix32 {
        int16_t Whole = 0;
        uint16_t Frac = 0;
    };
    // False for 32768 and more or below -32768; the fraction is rounded half to even.
    static bool SingleToFix32(float value, Fix32& out);
    static float Fix32ToSingle(const Fix32& value);

private:
    bool OpenSource();
    void CloseSource();
    bool SetImageLayout(float left, float top, float right, float bottom);
    bool SetColourType(long colourType);
    // Reads one page on a worker thread while this thread goes on with its events.
    bool Acquire(clsDib& dib, float resolution);
    // One page through the scan dialog, offering the choices of the page before.
    bool AcquireWithUI(clsDib& dib);
    // TransferWithUI; replace false: the file takes the first free form of its name when written.
    QImage Transfer(const QString& fileName, bool fitToPage, bool singlePage, bool replace);
    // resolution: asked for; afterwards the one the device holds.
    bool Prepare(float& resolution, long colourType, float left, float top, float right, float bottom);
    QImage DibToPicture(const clsDib& dib, const QString& fileName, bool fitToPage);
    // The pages written to path (replace false: under the first free form of its name); the
    // final path, empty when nothing was written.
    static QString SaveScanPages(const QString& path, const QList<QImage>& pages, const clsDib& dib, bool replace);
    static QString WritePdf(const QString& path, const QList<QImage>& pages, const clsDib& dib, bool replace);

    QString ReadScanConfig(const QString& section, const QString& key) const;
    bool WriteScanConfig(const QString& section, const QString& key, const QString& value);
    long FindScanApp();
    long RegisterScanApp();
    void RestartScanMonitor(bool start);

    long m_appCnt = 0;
    std::array<std::array<QString, 3>, 5> m_scanApps;
    QString m_scanConfigPath;
    bool m_twain = false;
    std::unique_ptr<SaneSession> m_sane;
    std::unique_ptr<ScanChoice> m_choice;  // the last page's choices during a scan through the dialog
    QString m_lastError;
    QString m_written;
};
