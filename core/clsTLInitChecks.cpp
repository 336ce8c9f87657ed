// The system checks of the start-up and their registry switches.
#include "core/clsTLInit.h"

#include "core/TLStart.h"
#include "platform/base/NumberText.h"
#include "platform/base/Registry.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/SystemMessageBox.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QScreen>
#include <QStyle>
#include <QWidget>

// An empty text does not stop the search, but a stored "0" does. With the user's "DEDovuz" value
// empty, the user's suite value "0" and a machine value "1", the answer is 0, so a user can switch
// a check back on that the machine switches off. The callers here only test for 0 or not 0.
// Because of the rounding "0.5" still counts as 0, while "1.5" gives 2.
long clsTLInit::GetCheckFlag(const QString& name) {
    const QString program = QStringLiteral("DEDovuz");
    const std::optional<QString> places[] = {
        Registry::User().Value(program, name),
        Registry::User().Value(QString(), name),
        Registry::MachineValue(program, name),
        Registry::MachineValue(QString(), name),
    };
    for (const auto& v : places)
        if (v && !v->isEmpty()) return NumberText::RoundedVal(*v);
    return 0;
}

long clsTLInit::OSVersion() { return Env().WinVersion(); }

// Measures the screen that shows the splash window, or the primary screen when there is no splash.
// It also sets values outside the facts: the factors in Units and TLStart::BorderWidth. Without a
// screen the pixel sizes in f keep their zeros, and PrinterAndScreenCheck takes a zero screenW as
// the sign that nothing was measured.
void clsTLInit::PixelFactors(ISplash* splash, ScreenFacts& f) {
    QScreen* screen = nullptr;
    if (QWidget* w = splash ? splash->Window() : nullptr) screen = w->screen();
    if (!screen && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) screen = QGuiApplication::primaryScreen();
    // These factors stand when there is no screen or when it reports no usable resolution.
    int tppx = Units::TPPX(), tppy = Units::TPPY();
    if (screen) {
        const int dpiX = qRound(screen->logicalDotsPerInchX());
        const int dpiY = qRound(screen->logicalDotsPerInchY());
        // Guards the divisions below against zero. An inch has 1440 twips, so 96 dpi gives 15
        // twips per pixel and 120 dpi gives 12. The division drops the remainder: 110 dpi gives
        // 13.
        if (dpiX > 0 && dpiY > 0) {
            tppx = 1440 / dpiX;
            tppy = 1440 / dpiY;
        }
        Units::SetFactors(tppx, tppy);
        // Read back, so that the facts and the border width use exactly the factors that Units now
        // holds.
        tppx = Units::TPPX();
        tppy = Units::TPPY();
        const QRect work = screen->availableGeometry();
        const QRect all = screen->geometry();
        f.workLeft = work.left();
        f.workTop = work.top();
        // Computed from the width because QRect::right() is one pixel less. The edge lies just
        // outside the area, so that right minus left in Fits() is the full width.
        f.workRight = work.left() + work.width();
        f.workBottom = work.top() + work.height();
        f.screenW = all.width();
        f.screenH = all.height();
        f.monitors = int(QGuiApplication::screens().size());
    }
    // Border allowance: two edges, two borders and four pixels, as twips.
    TLStart::BorderWidth = (2 * 2 + 2 * 1 + 4) * tppy;
    f.tppx = tppx;
    f.tppy = tppy;
    // The style and the menu bar need a QApplication. Under a plain core or GUI application both
    // heights stay 0.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        f.captionH = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // A throwaway bar, never shown. Its one entry gives the size hint a row of text to
        // measure.
        QMenuBar bar;
        bar.addMenu(QStringLiteral("Datei"));
        f.menuH = bar.sizeHint().height();
    }
}

QString clsTLInit::ScreenQuestionText(const ScreenFacts& f) {
    const int workW = f.workRight - f.workLeft;
    const int workH = f.workBottom - f.workTop;
    const QString n = QStringLiteral("\r");
    QString t = QStringLiteral("Die Bildschirmauflösung muss");
    if (f.monitors >= 2) t += QStringLiteral(" auf diesem Monitor");
    // The minimum applies to the work area, so what taskbars take from the screen is added to get
    // a resolution. At 15 twips per pixel, with caption 24 and menu 22, MinW() is 800 and MinH()
    // is 534 + 24 + 22 = 580. A screen of 800 x 600 with a work area of 800 x 560 is too low, and
    // the text asks for 800 x 620.
    t += QStringLiteral(" mindestens ") + QString::number(f.MinW() + f.screenW - workW) + QStringLiteral(" x ") +
         QString::number(f.MinH() + f.screenH - workH) +
         QStringLiteral(" Pixel bei Ihren Bildschirmeinstellungen und beim jetzigen Schriftgrad sein, damit das Programm in "
                        "der maximierten Anzeigeform alle Elemente anzeigen kann.");
    t += n + n +
         QStringLiteral("Sie sollten die Taskleiste eventuell an einen anderen Bildschirmrand verschieben. Falls das nicht "
                        "reicht, können Sie die Taskleiste automatisch ausblenden lassen. ") +
         QStringLiteral("Außerdem können Sie über die Eigenschaften der Anzeige in der Registerkarte \"Darstellung\" die Größe "
                        "der Fensterrahmen und Titelleisten reduzieren. ") +
         QStringLiteral("Vielleicht wird der Platz bei Ihnen auch durch andere Schnellstartleisten oder Fenster eingeschränkt "
                        "(z.B. Office-Startleiste).");
    if (f.screenW <= 640)
        t += QStringLiteral(" Kontrollieren Sie auch die Kompatibilitätseinstellungen der Datei \"") +
             QCoreApplication::applicationFilePath() + QStringLiteral("\".");
    t += n + n + QStringLiteral("Windows-Daten: Workarea Left=") + QString::number(f.workLeft) + QStringLiteral(" Right=") +
         QString::number(f.workRight) + QStringLiteral(" Top=") + QString::number(f.workTop) + QStringLiteral(" Bottom=") +
         QString::number(f.workBottom);
    t += n + QStringLiteral("  CXScreen=") + QString::number(f.screenW) + QStringLiteral(" CYScreen=") + QString::number(f.screenH) +
         QStringLiteral(" CYCaption=") + QString::number(f.captionH) + QStringLiteral(" CYMenu=") + QString::number(f.menuH);
    t += n + QStringLiteral("  ScreenX=") + QString::number(f.tppx) + QStringLiteral(" ScreenY=") + QString::number(f.tppy);
    // Here the height is without caption and menu, which the line before last lists on their own:
    // 534 in the example above, not 580.
    t += n + QStringLiteral("  MinAppX=") + QString::number(12000 / f.tppx) + QStringLiteral(" MinAppY=") + QString::number(8010 / f.tppy);
    t += n + n + QStringLiteral("Wollen Sie jetzt die Anzeigeeigenschaften bearbeiten?");
    return t;
}

// Both checks only show a message and return; neither ends the program from here. The printers are
// counted even when NoPrinterCheck is set, unless the caller passes a count of 0 or more.
void clsTLInit::PrinterAndScreenCheck(const ScreenFacts& f, int printers) {
    if (printers < 0) printers = Environment().PrinterCount ? Environment().PrinterCount() : int(QPrinterInfo::availablePrinterNames().size());
    if (GetCheckFlag(QStringLiteral("NoPrinterCheck")) == 0 && printers < 1) {
        WinApi::SystemMessageBox(QStringLiteral("Auf Ihrem System sind keine Drucker installiert.\r\r"
                                                "Bitte installieren Sie einen Drucker und starten Sie das Programm erneut."),
                                 MB::Critical, QStringLiteral("Fehlender Drucker"));
        // A missing printer ends the method, so the screen question does not follow in the same
        // run.
        return;
    }
    // Without a screen (no window system) there is nothing to measure.
    if (f.screenW <= 0) return;
    if (GetCheckFlag(QStringLiteral("NoScreenCheck")) != 0 || f.Fits()) return;
    // The display settings belong to the desktop, which offers no common way to open them:
    // either answer lets the start go on.
    WinApi::SystemMessageBox(ScreenQuestionText(f), MB::YesNo | MB::Critical, QStringLiteral("Programmstart Talvenor Velinor"));
}
