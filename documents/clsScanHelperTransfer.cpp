// One page from the scanner into a file or a bitmap object: the device is opened for the page
// and closed after it, the frame, resolution and colour type set by option name, the page read
// on a worker thread, and the file written whole through a temporary file.
#include "documents/clsScanHelper.h"
#include "platform/base/FileReplace.h"

#include "documents/ScannerChoice.h"
#include "documents/frmScanDialog.h"
#include "platform/base/FreePath.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/SaneSession.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsDib.h"
#include "platform/widgets/clsPictures.h"
#include "platform/widgets/print/Druck.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

#include <cstdio>
#include <thread>


bool clsScanHelper::OpenSource() {
    if (!m_twain) return false;
    const auto devices = m_sane->Devices();
    if (devices.empty()) return false;
    const QString chosen = ScannerChoice::Last();
    QString name = devices.front().name;
    for (const auto& d : devices)
        if (!chosen.isEmpty() && d.name == chosen) name = d.name;
    return m_sane->OpenDevice(name);
}

void clsScanHelper::CloseSource() {
    if (m_sane) m_sane->CloseDevice();
}

bool clsScanHelper::SetImageLayout(float left, float top, float right, float bottom) {
    // The bottom-right corner first: a new top-left corner may not lie beyond the old one.
    bool ok = m_sane->SetNumber(QStringLiteral("br-x"), right) && m_sane->SetNumber(QStringLiteral("br-y"), bottom);
    ok = m_sane->SetNumber(QStringLiteral("tl-x"), left) && m_sane->SetNumber(QStringLiteral("tl-y"), top) && ok;
    return ok;
}

bool clsScanHelper::SetColourType(long colourType) {
    switch (colourType) {
    case 0:
        // Black and white: the device's line-art mode, else grey at one bit.
        if (m_sane->SetText(QStringLiteral("mode"), QStringLiteral("Lineart"))) return true;
        return m_sane->SetText(QStringLiteral("mode"), QStringLiteral("Gray")) && m_sane->SetNumber(QStringLiteral("depth"), 1);
    case 1:
        if (!m_sane->SetText(QStringLiteral("mode"), QStringLiteral("Gray"))) return false;
        m_sane->SetNumber(QStringLiteral("depth"), 8);
        return true;
    case 2:
        if (!m_sane->SetText(QStringLiteral("mode"), QStringLiteral("Color"))) return false;
        m_sane->SetNumber(QStringLiteral("depth"), 8);  // 24 bits a pixel where the device can
        return true;
    default: return false;
    }
}

bool clsScanHelper::Prepare(float& resolution, long colourType, float left, float top, float right, float bottom) {
    if (right == 0 || bottom == 0) {
        double r = 0, b = 0;
        if (!m_sane->Maximum(QStringLiteral("br-x"), r) || !m_sane->Maximum(QStringLiteral("br-y"), b)) return false;
        right = float(r);
        bottom = float(b);
    }
    SetImageLayout(left, top, right, bottom);
    if (!m_sane->SetNumber(QStringLiteral("resolution"), resolution)) return false;
    // The page is labelled with the resolution the device really scans at: it may round.
    double set = 0;
    if (m_sane->Number(QStringLiteral("resolution"), set) && set > 0) resolution = float(set);
    return SetColourType(colourType);
}

bool clsScanHelper::Acquire(clsDib& dib, float resolution) {
    SaneSession::Page page;
    QString status;
    SaneSession::ReadResult result = SaneSession::ReadResult::Failed;
    // The page is read while the event loop turns: a request to close windows meanwhile
    // cancels the scan and waits until it has returned.
    WorkGuard::Scope scope([&] { m_sane->Cancel(); });
    if (scope.Cancelled()) return false;
    result = m_sane->ReadPageWaiting(page, status);
    if (result != SaneSession::ReadResult::Good) {
        m_lastError = status;
        return false;
    }
    return dib.FromSamples(page.data, page.width, page.height, page.channels, page.depth, page.bytesPerLine, resolution);
}

bool clsScanHelper::AcquireWithUI(clsDib& dib) {
    frmScanDialog dlg(*m_sane);
    if (m_choice) dlg.Offer(*m_choice);
    if (Dialogs().ExecModal(dlg, QStringLiteral("ScanDialog")) != QDialog::Accepted || !dlg.Dib().IsValid()) return false;
    m_choice = std::make_unique<ScanChoice>(dlg.Chosen());
    dib = dlg.Dib();
    return true;
}

QImage clsScanHelper::TransferWithUI(const QString& fileName, bool fitToPage, bool singlePage) {
    return Transfer(fileName, fitToPage, singlePage, true);
}

QImage clsScanHelper::Transfer(const QString& fileName, bool fitToPage, bool singlePage, bool replace) {
    m_lastError.clear();
    m_written.clear();
    m_choice.reset();
    if (!m_twain) {
        m_lastError = QStringLiteral("Es wurde kein Scanner gefunden.");
        return QImage();
    }
    if (!OpenSource()) {
        m_lastError = QStringLiteral("Der Scanner kann nicht geöffnet werden.");
        return QImage();
    }
    const bool several = TLPath::Extension(fileName).toUpper() == QLatin1String("PDF") && !singlePage;
    QList<QImage> pages;
    clsDib last;
    for (int scanned = 1;; ++scanned) {
        clsDib dib;
        if (!AcquireWithUI(dib)) break;  // pages taken so far are kept
        const QImage page = DibToPicture(dib, QString(), fitToPage);
        if (page.isNull()) {
            // Only memory runs short here; the other pages are kept.
            Common().MsgBox(several ? QStringLiteral("Die %1. Seite konnte nicht übernommen werden (zu wenig Arbeitsspeicher). "
                                                     "Die übrigen Seiten bleiben erhalten.")
                                          .arg(scanned)
                                    : QStringLiteral("Die gescannte Seite konnte nicht übernommen werden (zu wenig Arbeitsspeicher)."),
                            48, QStringLiteral("Scannen"));
        } else {
            pages << page;
            last = dib;
        }
        if (!several) break;
        const QString text = QStringLiteral("Weitere Seite einscannen?\rSie haben bisher ") + QString::number(pages.size()) +
                             QStringLiteral(" Seiten eingescannt. Legen Sie gegebenenfalls die nächste Vorlagen auf den "
                                            "Scanner und klicken Sie dann auf \"") +
                             Common().StripAccel(Common().RtmText(5)) + QStringLiteral("\".");
        if (Common().MsgBox(text, 36, QStringLiteral("Scannen")) != MB::IdYes) break;
    }
    QImage result;
    if (!pages.isEmpty()) {
        m_written = SaveScanPages(fileName, pages, last, replace);
        if (!m_written.isEmpty())
            result = pages.last();
        else
            m_lastError = QStringLiteral("Der Scan konnte nicht im Ordner \"%1\" gespeichert werden.").arg(TLPath::Folder(TLPath::Native(fileName)));
    }
    m_choice.reset();
    CloseSource();
    return result;
}

std::function<QDateTime()>& clsScanHelper::Clock() {
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

QStringList clsScanHelper::ScanToFolder(const QString& folder) {
    const QDateTime now = Clock()();
    // The date sortable (year, month, day), the time without separators.
    const QString base = now.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + now.time().toString(QStringLiteral("HHmmss"));
    // The name is taken when the file is written: a file given that name meanwhile stays.
    const QString path = QDir(TLPath::Native(folder)).filePath(base + QStringLiteral(".jpg"));
    if (Transfer(path, false, false, false).isNull() || m_written.isEmpty()) return {};
    return {m_written};
}

bool clsScanHelper::PopupSelectSourceDialog() {
    if (!m_twain) return false;
    const auto devices = m_sane->Devices();
    QString list = QStringLiteral("Scanner auswählen");
    for (const auto& d : devices) list += Env().ListSep() + d.vendor + QLatin1Char(' ') + d.model + QStringLiteral(" (") + d.name + QLatin1Char(')');
    const int choice = Common().ChooseOption(list, 2);
    if (choice < 1 || choice > int(devices.size())) return false;
    (void)ScannerChoice::Remember(devices[std::size_t(choice - 1)].name);
    return true;
}

void clsScanHelper::CancelScan() {
    if (m_sane) m_sane->Cancel();
}

QImage clsScanHelper::TransferWithoutUI(float resolution, long colourType, float left, float top, float right, float bottom,
                                        const QString& fileName) {
    m_lastError.clear();
    if (!OpenSource()) return QImage();
    QImage picture;
    clsDib dib;
    if (Prepare(resolution, colourType, left, top, right, bottom) && Acquire(dib, resolution))
        picture = DibToPicture(dib, fileName, false);
    CloseSource();
    return picture;
}

std::shared_ptr<clsDib> clsScanHelper::TransferWithoutUIBmp(float resolution, long colourType, float left, float top,
                                                            float right, float bottom) {
    m_lastError.clear();
    if (!OpenSource()) return nullptr;
    auto dib = std::make_shared<clsDib>();
    const bool ok = Prepare(resolution, colourType, left, top, right, bottom) && Acquire(*dib, resolution) && dib->IsValid();
    CloseSource();
    return ok ? dib : nullptr;
}

QImage clsScanHelper::DibToPicture(const clsDib& dib, const QString& fileName, bool fitToPage) {
    QImage picture = dib.Picture();
    if (picture.isNull()) return QImage();
    if (fitToPage) picture = clsPictures().ScalePicture(picture, 680, 1000);
    if (fileName.isEmpty()) return picture;
    return SaveScanPages(fileName, {picture}, dib, true).isEmpty() ? QImage() : picture;
}

namespace {
// Puts the complete file written in its place: over target, or (replace false) under the first
// free form of target's name. The final path, empty on failure.
QString Place(const QString& written, const QString& target, bool replace) {
    if (!replace) return FreePath::MoveToFree(written, TLPath::Folder(target), TLPath::FileName(target));
    // rename() replaces the target in one step on the same file system; the folder's entry is
    // synced before the file counts as written.
    return std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0 &&
                   FileReplace::SyncFolder(target) == 0
               ? target
               : QString();
}
}  // namespace

bool clsScanHelper::WritePdf(const QString& target, const QList<QImage>& pages, const clsDib& dib) {
    return !WritePdf(target, pages, dib, true).isEmpty();
}

// Written in a hidden folder beside the target and moved into place when complete.
QString clsScanHelper::WritePdf(const QString& target, const QList<QImage>& pages, const clsDib& dib, bool replace) {
    const QString folder = TLPath::Folder(target);
    QTemporaryDir work((folder.isEmpty() ? QStringLiteral(".") : folder) + QStringLiteral("/.scan-XXXXXX"));
    if (!work.isValid()) return QString();
    QString written;
    try {
        Druck druck;
        druck.StartDoc(72, 1, 0, QString(), false);
        druck.SetPrinter(QStringLiteral("PDF"));
        druck.SetPDFPath(work.path());
        druck.SetDocName(TLPath::BaseName(target));
        if (dib.XPelsPerMeter() > 0 && dib.YPelsPerMeter() > 0) {
            druck.SetPageWidth(int(std::lround(double(dib.Width()) * 1000.0 * Units::TwipsPerMM / dib.XPelsPerMeter())));
            druck.SetPageHeight(int(std::lround(double(std::abs(dib.Height())) * 1000.0 * Units::TwipsPerMM / dib.YPelsPerMeter())));
        }
        for (const QImage& page : pages) {
            if (page.isNull()) continue;
            druck.PrintPicture(page, 0, 0, druck.PageHeight(), druck.PageWidth(), 300);
            druck.NewPage(false);
        }
        druck.EndDoc();
        written = druck.LastOutput();
    } catch (const TLError&) {
        return QString();
    }
    if (written.isEmpty() || !QFile::exists(written)) return QString();
    return Place(written, target, replace);
}

QString clsScanHelper::SaveScanPages(const QString& path, const QList<QImage>& pages, const clsDib& dib, bool replace) {
    if (pages.isEmpty() || pages.front().isNull() || path.isEmpty()) return QString();
    const QString target = TLPath::Native(path);
    const QString folder = TLPath::Folder(target);
    if (!folder.isEmpty() && !TLPath::MakeFolder(folder)) return QString();
    const QString ext = TLPath::Extension(target).toUpper();
    clsPictures pictures;
    const QString encoder = ext == QLatin1String("BMP") || ext == QLatin1String("PDF") ? QString() : pictures.EncoderFor(ext);
    if (ext == QLatin1String("PDF")) return WritePdf(target, pages, dib, replace);
    // Written into a temporary file and put in its place only when complete: a failed write
    // keeps the file there was. Without replacing, the file is written in a hidden folder
    // beside the target and takes a free name when it is moved out.
    std::unique_ptr<QTemporaryDir> work;
    QString part = target;
    if (!replace) {
        work = std::make_unique<QTemporaryDir>((folder.isEmpty() ? QStringLiteral(".") : folder) + QStringLiteral("/.scan-XXXXXX"));
        if (!work->isValid()) return QString();
        part = work->filePath(TLPath::FileName(target));
    }
    QSaveFile out(part);
    if (!out.open(QIODevice::WriteOnly)) return QString();
    if (!encoder.isEmpty()) {
        if (!pictures.SavePicture(pages.front(), out, encoder, 90)) {
            out.cancelWriting();
            return QString();
        }
    } else {
        const QByteArray bmp = dib.BmpFile();
        if (bmp.isEmpty() || out.write(bmp) != bmp.size()) {
            out.cancelWriting();
            return QString();
        }
    }
    if (!FileReplace::Commit(out)) return QString();
    return replace ? target : Place(part, target, false);
}
