// The splash window's placement and status line, and the about box.
#include "TestEnv.h"

#include "core/TLStart.h"
#include "platform/base/Cp1252.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/frmAbout.h"
#include "shell/frmSplash.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The event goes straight to the widget and is handled before the call returns, so a test can
// check the effect on the next line. No release follows, so what it triggers must hang on the
// press.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

// Press and release land on the same point inside the widget, so the pair counts as one click. The
// release reports no button as still held, as Qt does once the left button is up.
void Click(QWidget* w) {
    const QPointF p(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// ---------------------------------------------------------------- splash

struct PlaceCase {
    const char* name;
    // Stored left and top edge as text, in twips: at 15 twips a pixel "3000" is pixel 200. Empty
    // text stands for nothing stored.
    const char* links;
    const char* oben;
    // Top left corner of the splash in pixels, after the twips have been divided by 15 and cut to
    // whole numbers.
    QPoint expectedPixels;
};

class SplashPlacement : public testing::TestWithParam<PlaceCase> {};

// The stored position only picks the monitor; the splash is then centred in that monitor's work
// area, the second rectangle of each pair. Across the primary that is (1920 - 552) / 2 = 684. Down
// it is (1040 - 394.4) / 2 = 322.8, cut to 322; the full height of 1080 would give 342, so the
// task bar counts.
TEST_P(SplashPlacement, CentredOnTheMonitorOfTheStoredMainWindow) {
    const PlaceCase& c = GetParam();
    // Primary 1920 x 1080 with a 40-pixel task bar at the bottom; a second monitor of
    // 1280 x 1024 to its left.
    const std::vector<frmSplash::Monitor> monitors = {
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
        {QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)},
    };
    const QSize size(8280, 5916);  // 552 x 394.4 pixels
    const QPoint tw = frmSplash::PlaceOnMonitor(QString::fromUtf8(c.links), QString::fromUtf8(c.oben), QPoint(1500, 1500), size, monitors,
                                                QRect(0, 0, 1920, 1040), 15, 15);
    EXPECT_EQ(QPoint(tw.x() / 15, tw.y() / 15), c.expectedPixels) << c.name;
}

// "-15000" is pixel -1000 and so on the left monitor: -1280 + (1280 - 552) / 2 = -916 across and
// (1024 - 394.4) / 2 = 314.8, cut to 314, down. "60000" is pixel 4000, which lies on neither
// monitor, so the primary is used again.
INSTANTIATE_TEST_SUITE_P(
    Places, SplashPlacement,
    testing::Values(PlaceCase{"nothing stored: own place on the primary", "", "", QPoint(684, 322)},
                    PlaceCase{"stored on the primary", "3000", "4500", QPoint(684, 322)},
                    PlaceCase{"stored on the monitor to the left", "-15000", "600", QPoint(-916, 314)},
                    PlaceCase{"stored on a monitor that is gone", "60000", "600", QPoint(684, 322)}));

TEST(Splash, StatusLineTitleAndControls) {
    frmSplash s;
    EXPECT_TRUE(s.windowTitle().isEmpty());
    // The label carries this text until SetTitle replaces it; the window's own title stays empty.
    EXPECT_EQ(s.findChild<QLabel*>(QStringLiteral("Titel"))->text(), QStringLiteral("T"));
    s.SetTitle(QStringLiteral("Talvenor Velinor"));
    EXPECT_EQ(s.findChild<QLabel*>(QStringLiteral("Titel"))->text(), QStringLiteral("Talvenor Velinor"));
    s.Show();
    for (const char* t : {"Kontrolle der Systemumgebung", "Kontrolle der Zusatzkomponenten"}) {
        s.SetText(QString::fromUtf8(t));
        EXPECT_EQ(s.Text(), QString::fromUtf8(t));
    }
    // Checked after Show, since a child of a hidden window never counts as visible and the check
    // would prove nothing.
    EXPECT_FALSE(s.findChild<QLabel*>(QStringLiteral("lblOS"))->isVisible());
    auto* frame = s.findChild<QWidget*>(QStringLiteral("frText"));
    auto* label = s.findChild<QLabel*>(QStringLiteral("lblText"));
    // The status line's frame sits in the middle of the window, and the label fills it completely,
    // so a text centred in the label is centred in the window too.
    EXPECT_EQ(frame->x(), (s.width() - frame->width()) / 2);
    EXPECT_EQ(label->size(), frame->size());
    EXPECT_EQ(s.Window(), &s);
    // Unload takes the window off the screen, but the object lives on the stack and can still be
    // asked afterwards.
    s.Unload();
    EXPECT_FALSE(s.isVisible());
}

// ---------------------------------------------------------------- about box

TEST(AboutLogTail, LastBytesWithoutNul) {
    // Exactly at the limit of 32000 bytes nothing may be cut; the marked first byte shows that.
    QByteArray exact(32000, 'a');
    exact[0] = 'X';
    EXPECT_EQ(frmAbout::LogTail(exact).size(), 32000);
    EXPECT_TRUE(frmAbout::LogTail(exact).startsWith(QLatin1Char('X')));
    // Now 32002 bytes: "Y" and "X" fall off the front, while the "Z" at the end has to stay.
    QByteArray longer = QByteArray("Y") + exact;
    longer.append('Z');
    const QString t = frmAbout::LogTail(longer);
    EXPECT_EQ(t.size(), 32000);
    EXPECT_FALSE(t.startsWith(QLatin1Char('Y')));
    EXPECT_TRUE(t.endsWith(QLatin1Char('Z')));
    // The length is passed because the bytes hold a NUL, at which a plain C string would end. The
    // NUL is dropped, and since the rest isn't valid UTF-8, 0x80 and 0xE4 are read as the CP1252
    // letters "€" and "ä".
    EXPECT_EQ(frmAbout::LogTail(QByteArray("a\0b\x80\xe4", 5)), QString::fromUtf8("ab€ä"));
}

TEST(About, LogBookMissingAndPresent) {
    Env().EnsureRtmDataDir();
    frmAbout about;
    // The answer is queued before the click, because the message box has to be answered before the
    // click handler can return.
    TestEnv::Dialogs() << MB::IdOK;
    about.cmdLogbuch_Click();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Kein Logbuch zu diesem Programm vorhanden"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Logbuch"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 48);

    // This writes the log book the first click didn't find, so the same button now opens it.
    TLStart::WriteLog(QStringLiteral("Programmstart"), QStringLiteral("/User:Jürgen"));
    QString shown;
    // The action runs while the log window is open. It copies the text out, because the window may
    // be gone after the click, and closes it so that the click handler comes back.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        shown = w.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->toPlainText();
        w.close();
    });
    about.cmdLogbuch_Click();
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Logbuch zu Talvenor Velinor"));
    // Only the end is compared, as the line begins with the time of writing. The editor hands back
    // "\n" where the file has "\r\n".
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Programmstart: /User:Jürgen\n"))) << shown.toStdString();
}

// The encoding is decided line by line: a line that is valid UTF-8 is read as such, any other as
// CP1252. The flag says that the bytes begin in the middle of the log book, so the first line may
// start with the rest of a letter. Such a rest is dropped only if the line is UTF-8 without it; in
// the last case the 0xFC further on rules that out, and 0x80 0x93 stay as "€“".
TEST(AboutLogTail, Utf8LinesAndCp1252LinesOfOlderLogBooks) {
    const QString fremd = QStringLiteral("Łukasz Żółć 😀 Документы");
    const struct {
        const char* name;
        QByteArray bytes;
        bool cut;
        QString shown;
    } cases[] = {
        {"UTF-8", fremd.toUtf8() + "\r\n", false, fremd + QStringLiteral("\r\n")},
        {"CP1252 line before a UTF-8 line", QByteArray("M\xFCller \x80\r\n") + fremd.toUtf8() + "\r\n", false,
         QStringLiteral("Müller €\r\n") + fremd + QStringLiteral("\r\n")},
        // The tail begins inside the emoji's four bytes: the three left of it are dropped.
        {"cut inside a letter", QByteArray("\x9F\x98\x80 Ende\r\n") + fremd.toUtf8(), true, QStringLiteral(" Ende\r\n") + fremd},
        // In a CP1252 line such bytes are letters.
        {"cut before CP1252 letters", QByteArray("\x80\x93 M\xFCller"), true, QStringLiteral("€“ Müller")},
    };
    for (const auto& c : cases) EXPECT_EQ(frmAbout::LogTail(c.bytes, c.cut), c.shown) << c.name;
}

TEST(About, TheLogBookShowsEveryCharacterOfOldAndNewLines) {
    Env().EnsureRtmDataDir();
    // A log book of an older version, in CP1252.
    QFile old(TLStart::LogFilePath());
    // Opening for writing only empties the file, so lines logged by an earlier test can't upset
    // the count of two below.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(Cp1252::encode(QStringLiteral("01.12.2026 - 08:00:00 - 00000000: Programmstart: /User:Jürgen\r\n")));
    old.close();
    const QString fremd = QStringLiteral("/home/Документы/Łukasz Żółć 😀");
    // Appended to the old line, so one file now holds both encodings, and the path has letters
    // that CP1252 lacks.
    TLStart::WriteLog(QStringLiteral("Programmstart"), fremd);

    frmAbout about;
    QString shown;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        shown = w.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->toPlainText();
        // A picture of the window is saved only when the variable names a folder; the checks don't
        // depend on it.
        if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(dir + QStringLiteral("/Logbuch.png"));
        w.close();
    });
    about.cmdLogbuch_Click();
    // The text ends with a line break, which would otherwise count as a third, empty line.
    const QStringList lines = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << shown.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("01.12.2026 - 08:00:00 - 00000000: Programmstart: /User:Jürgen"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" - 00000000: Programmstart: ") + fremd)) << lines[1].toStdString();
}

// The last block names the program's folder and, once WorkDir is set, the working folder after it.
// The first half therefore needs WorkDir to be unset when the test starts.
TEST(About, ProgramInfoEndsWithTheFolderBlock) {
    const QString rule(60, QLatin1Char('_'));
    QString t = frmAbout::ProgramInfoText();
    EXPECT_TRUE(t.startsWith(QCoreApplication::applicationFilePath() + QStringLiteral("\r\nVersion: ") + TLStart::VersionText(0) + QStringLiteral(" vom ")));
    EXPECT_TRUE(t.contains(QStringLiteral("libQt6Core")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("Programmverzeichnis: ") + QCoreApplication::applicationDirPath() + QStringLiteral("\r\n") + rule +
                           QStringLiteral("\r\n")));
    TLStart::WorkDir = QStringLiteral("/home/anna/Dokumente/Talvenor Velinor");
    t = frmAbout::ProgramInfoText();
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\nArbeitsverzeichnis: /home/anna/Dokumente/Talvenor Velinor\r\n") + rule + QStringLiteral("\r\n")));
}

TEST(About, LabelsButtonsAndKeys) {
    long dispatched = 0;
    // The static hook is replaced by one that only notes the ID, so the click starts nothing. It
    // refers to a local variable and has to be put back before the test ends.
    frmAbout::StartProgID = [&](long id) {
        dispatched = id;
        return 0L;
    };
    frmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Infos zu Talvenor Velinor"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version %1.%2").arg(TLStart::VersionMajor()).arg(TLStart::VersionMinor()));
    EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("lblDatum"))->text().startsWith(
        QStringLiteral("Update %1 vom ").arg(TLStart::VersionRevision())));
    EXPECT_FALSE(about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->isVisible());
    // Only the first two fields, version and date, are compared; what follows the second bar is
    // left open.
    EXPECT_EQ(about.Version().section(QLatin1Char('|'), 0, 1), QStringLiteral("1.04|08.12.2005"));

    // Several labels may share this object name, so the one showing the address is found by its
    // text.
    QLabel* homepage = nullptr;
    for (QLabel* l : about.findChildren<QLabel*>(QStringLiteral("lblHomepage")))
        if (l->text().startsWith(QStringLiteral("http"))) homepage = l;
    ASSERT_TRUE(homepage);
    Click(homepage);
    EXPECT_EQ(dispatched, 85);

    // With Shift added the key must do nothing. This comes first, while the list of shown dialogs
    // is still empty and no answer is queued.
    Key(&about, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    TestEnv::Dialogs() << MB::IdOK;
    Key(&about, Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Infos zu Talvenor Velinor (frmAbout)"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(QStringLiteral("1.04\r08.12.2005\r")));
    Key(&about, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(about.isVisible());
    // Puts the real dispatcher back, as the recording one refers to a variable that ends with this
    // test.
    frmAbout::StartProgID = [](long id) { return TLStart::StartProgID(id); };
}

}  // namespace
