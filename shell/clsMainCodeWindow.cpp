// The main window's background picture and its window events.
#include "shell/clsMainCode.h"

#include "core/TLStart.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/ChosenFile.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Endmeldungen.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "shell/WallpaperLayout.h"
#include "shell/frmMain.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QUrl>

#include <memory>

namespace {
// A picture on a local disk is read in well under this.
constexpr int kWallpaperLimitMs = 3000;
}  // namespace

// Replaces the current picture only once the new one has been decoded; on any failure it returns
// false and leaves the old picture and its measures as they were. It neither redraws nor stores
// anything: callers do that with MyMDIForm_Resize and the settings.
bool clsMainCode::LoadWallpaper(const QString& file) {
    if (m_form) m_form->setCursor(Qt::WaitCursor);
    bool ok = false;
    // Read and decoded off the window's thread within a limit: a picture on a hung mount or a
    // named pipe loads nothing (as an unreadable file), and the start or the window goes on.
    auto img = std::make_shared<QImage>();
    // The lambda holds its own reference to the image, so the image stays alive for as long as the
    // decoding needs it, even if this call has given up. It is looked at below only after Ok.
    const ChosenFile::Result r = ChosenFile::Read(
        TLPath::Native(file), [img](QByteArray bytes) { img->loadFromData(bytes); }, kWallpaperLimitMs);
    if (r == ChosenFile::Result::Ok && !img->isNull() && img->width() > 0 && img->height() > 0) {
        m_wallpaper = QPixmap::fromImage(*img);
        m_wallpaperHeight = Units::PixelsToTwipsY(img->height());
        // The width follows from the height in twips, which keeps the picture's proportions: 800 x
        // 600 pixels with a height of 9000 twips gives 800 * 9000 / 600 = 12000. The 64-bit
        // product cannot overflow for large pictures.
        m_wallpaperWidth = static_cast<int>(static_cast<qint64>(img->width()) * m_wallpaperHeight / img->height());
        ok = true;
    }
    if (m_form) m_form->unsetCursor();
    return ok;
}

void clsMainCode::InitWallpaper() {
    const QString file = Common().Settings().Get(QStringLiteral("WallpaperFile"));
    if (file.isEmpty())
        m_wallpaper = QPixmap();
    else
        LoadWallpaper(file);
    WallpaperArrangement = static_cast<int>(Common().Settings().GetLong(QStringLiteral("WallpaperMode"), 0));
    // Comes last because drawing needs both the picture and the arrangement read above.
    MyMDIForm_Resize();
}

void clsMainCode::MyMDIForm_Resize() {
    if (!m_form) return;
    const bool minimized = m_form->windowState() & Qt::WindowMinimized;
    if (minimized) {
        // Emitted only on the change into the minimized state; further calls while minimized stay
        // quiet.
        if (!(m_prevWindowState & Qt::WindowMinimized)) Q_EMIT Minimized(true);
        m_prevWindowState = static_cast<int>(m_form->windowState());
        return;
    }
    // 2 stands for maximized, 0 for anything else. The return above keeps the last state before
    // minimizing.
    TLStart::LastMainState = (m_form->windowState() & Qt::WindowMaximized) ? 2 : 0;
    QMdiArea* mdi = m_form->MdiArea();
    if (!m_wallpaper.isNull()) {
        const QSize area = mdi->viewport()->size();
        const int w = Units::PixelsToTwipsX(area.width()), h = Units::PixelsToTwipsY(area.height());
        // The canvas is as large as the viewport, so one brush holds the whole arrangement, and
        // the dark colour shows wherever no picture is placed.
        QPixmap canvas(area);
        canvas.fill(m_form->palette().color(QPalette::Dark));
        QPainter p(&canvas);
        // Places is given twips and its rectangles are converted back to pixels for painting.
        for (const QRect& r : WallpaperLayout::Places(WallpaperArrangement, m_wallpaperWidth, m_wallpaperHeight, w, h))
            p.drawPixmap(QRect(Units::TwipsToPixelsX(r.x()), Units::TwipsToPixelsY(r.y()), Units::TwipsToPixelsX(r.width()),
                               Units::TwipsToPixelsY(r.height())),
                         m_wallpaper);
        // Painting has to end before the canvas is shared with the brush.
        p.end();
        mdi->setBackground(canvas);
    } else {
        mdi->setBackground(m_form->palette().brush(QPalette::Dark));
    }
    mdi->viewport()->update();
    if (m_prevWindowState & Qt::WindowMinimized) Q_EMIT Minimized(false);
    m_prevWindowState = static_cast<int>(m_form->windowState());
}

namespace {
// Links to anything but local files are passed over; null data or data without a local file gives
// an empty string.
QString FirstFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& u : data->urls())
        if (u.isLocalFile()) return u.toLocalFile();
    return QString();
}
}  // namespace

void clsMainCode::MyMDIForm_OLEDragOver(const QMimeData* data, int& effect) {
    bool handled = false;
    // Listeners decide first. If one sets handled, its effect stands and the picture rule below is
    // skipped.
    Q_EMIT OLEDragOver(data, effect, handled);
    if (handled) return;
    effect = 0;
    const QString file = FirstFile(data);
    if (file.isEmpty()) return;
    const QString ext = QFileInfo(file).suffix().toUpper();
    // Compared in upper case, so photo.jpg matches JPG. An effect other than 0 makes the main
    // window accept the drag.
    for (const char* e : {"BMP", "JPG", "GIF", "WMF", "EMF", "ICO"})
        if (ext == QLatin1String(e)) effect = 1;
}

void clsMainCode::MyMDIForm_OLEDragDrop(const QMimeData* data, int& effect) {
    bool handled = false;
    Q_EMIT OLEDragDrop(data, effect, handled);
    if (handled) return;
    effect = 0;
    const QString file = FirstFile(data);
    if (file.isEmpty()) return;
    // The setting changes only after a successful load, so the next start does not look for a file
    // that already failed.
    if (LoadWallpaper(file)) {
        (void)Common().Settings().Set(QStringLiteral("WallpaperFile"), file);
        MyMDIForm_Resize();
    }
}

// Mode 2 is the end of the session and forces the exit. Otherwise the window may close only if
// ExitConfirmed is set already or ExitProgram sets it.
void clsMainCode::MyMDIForm_QueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == 2) ForceExit = true;
    if (cancel || ExitConfirmed) return;
    ExitProgram();
    if (!ExitConfirmed) cancel = true;
}

void clsMainCode::MyMDIForm_Unload() {
    // What the runs stopped by the end told (or would have told, had the session's end let a box
    // open) stays in the log book.
    for (const QString& meldung : Endmeldungen::Nehmen()) TLStart::WriteLog(QStringLiteral("Meldung beim Programmende"), meldung);
    m_progItems.reset();
    // Another host registered in the meantime is left in place.
    if (TLStart::ShellHost() == this) TLStart::SetShellHost(nullptr);
    if (ProgramEnd) ProgramEnd(ForceExit);
}

void clsMainCode::MyMDIForm_DblClick() {
    if (TLStart::IsIDE()) HauptVerteiler(29);
}

void clsMainCode::MyMDIForm_MouseDown(int button, int shift, int x, int y) {
    // An open express bar closes first, unless it is to stay open.
    if (m_isOpen && !m_alwaysVisible) MyTimer_Timer();
    if (button != 2 || !m_form) return;
    // The shift value is a bit mask (1 Shift, 2 Ctrl, 4 Alt), so this means Ctrl alone.
    if (shift == 2) {
        // The developer menu as a popup.
        if (m_form->mnuTalvenor) m_form->mnuTalvenor->popup(QCursor::pos());
        return;
    }
    if (shift != 0) return;
    const bool has = !m_wallpaper.isNull();
    const int arr = WallpaperArrangement;
    // Builds the prefix of a menu entry, the enabled digit before the ticked one: enabled and
    // ticked gives #111, enabled only #110, neither #100.
    const auto flags = [&](bool ticked, bool enabled) {
        return QStringLiteral("#1") + (enabled ? QLatin1Char('1') : QLatin1Char('0')) + (ticked ? QLatin1Char('1') : QLatin1Char('0'));
    };
    QString choice;
    const long r = TLStart::ShowPopUpMenue(-1, -1, 0, choice,
                                           QStringList{QStringLiteral("Hintergrundbild &wählen..."),
                                                       flags(!has, true) + QStringLiteral("&Kein Hintergrundbild"),
                                                       flags(arr == 0, has) + QStringLiteral("&Zentriert"),
                                                       flags(arr == 1, has) + QStringLiteral("&Nebeneinander"),
                                                       flags(arr == 2, has) + QStringLiteral("&Gestreckt")});
    // Entries count from 1; a smaller result leaves everything unchanged.
    if (r < 1) return;
    if (r == 1) {
        FileDialogRequest req;
        req.title = QStringLiteral("Hintergrundbild");
        req.filter = QStringLiteral("Alle Bilddateien (*.bmp *.jpg *.png *.gif *.tif *.wmf *.emf *.ico)");
        const QStringList files = Dialogs().OpenFiles(req);
        if (!files.isEmpty() && LoadWallpaper(files.first()))
            (void)Common().Settings().Set(QStringLiteral("WallpaperFile"), files.first());
    } else if (r == 2) {
        m_wallpaper = QPixmap();
        (void)Common().Settings().Set(QStringLiteral("WallpaperFile"), QString());
    } else if (r <= 5) {
        // Entries 3, 4 and 5 become arrangements 0, 1 and 2, the values tested for the ticks
        // above.
        WallpaperArrangement = static_cast<int>(r - 3);
        (void)Common().Settings().SetLong(QStringLiteral("WallpaperMode"), WallpaperArrangement);
    }
    MyMDIForm_Resize();
}
