/*
 * Checks the error reporter as a user and a failing procedure meet it: the call stack it keeps,
 * the texts it makes from values and numbers, its dialog, and the report saved, mailed or taken to
 * the web from there. A test puts an error into Err() and calls OnError, which does not return
 * until the dialog is answered. What happens in the dialog must therefore be queued with the
 * scripted driver beforehand, or come from timers when the real driver is in use. The answer comes
 * back as the return value and is also noted in the call stack, newest entry first.
 */
#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"

#include "platform/base/Cp1252.h"
#include "platform/base/TLError.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/QtDialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "support/KleinerDatentraeger.h"
#include "support/MarkupBait.h"
#include "support/StubXdgEmail.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// All tests go through this one instance. Several of them count the entries of the call stack and
// so need it to be empty when they begin.
Fehlerwacht& FW() { return Fehlerwacht::Instance(); }

QPushButton* Button(QWidget& w, const QString& name) {
    auto* b = w.findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return b;
}
// The name is captured by value because the click happens later, when the driver shows the window.
ScriptedDialogDriver::WindowAction Click(const QString& name) {
    return [name](QWidget& w) { Button(w, name)->click(); };
}
QString Label(QWidget& w, const QString& name) { return w.findChild<QLabel*>(name)->text(); }

// Reports an error as a failing step of a procedure would.
long Report(long number, const QString& description, const QString& source, long line, long contBits = cbAll) {
    // OnError takes the number, the texts and the line from Err(), so this must be filled before
    // the call. It is cleared afterwards, so that the next step does not find an old error.
    Err().Set(TLError(number, description, source), line);
    const long r = FW().OnError(QStringLiteral("clsTest"), QStringLiteral("Save"), contBits);
    Err().Clear();
    return r;
}
}  // namespace

TEST(FehlerwachtCallStack, KeepsTheFortyNewestEntriesNewestFirstWithTheirTime) {
    // One entry more than the stack holds: P1 drops out, P41 is at the front and P2 is the oldest
    // left.
    for (int i = 1; i <= 41; ++i) FW().CallStack(QStringLiteral("[m] Sub P%1()").arg(i));
    const QStringList& e = FW().CallStackEntries();
    ASSERT_EQ(e.size(), 40);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\[m\\] Sub P41\\(\\)$")).match(e.front()).hasMatch()) << e.front().toStdString();
    EXPECT_TRUE(e.back().endsWith(QLatin1String("P2()")));
    // A parameter line counts as an entry of its own. It goes in at index 1, below the entry it
    // belongs to, and since the stack is full another old entry drops out: the size stays at 40.
    FW().CallStackParam(QStringLiteral("X"), 1);
    EXPECT_EQ(FW().CallStackEntries().size(), 40);
    EXPECT_EQ(FW().CallStackEntries().at(1), QStringLiteral("\tX:\t(Long) 1"));
}

TEST(FehlerwachtCallStack, AnEntrysTimeIsTheLocalClockTime) {
    // Many entries in a row (as a long run notes them): each carries the local time of day.
    for (int i = 0; i < 200; ++i) {
        // The clock is read before and after the call, so the time noted must lie between the two
        // readings.
        const QTime vor = QTime::currentTime();
        FW().CallStack(QStringLiteral("[m] Sub Z()"));
        const QTime nach = QTime::currentTime();
        const QTime t = QTime::fromString(FW().CallStackEntries().front().left(8), QStringLiteral("HH:mm:ss"));
        ASSERT_TRUE(t.isValid()) << FW().CallStackEntries().front().toStdString();
        if (nach < vor) continue;  // midnight passed during the call
        // An entry has whole seconds only, so the lower bound is cut to the second as well. An
        // entry made at 12:00:05.9 reads 12:00:05 and would otherwise count as too early.
        EXPECT_GE(t, QTime(vor.hour(), vor.minute(), vor.second()));
        EXPECT_LE(t, nach);
    }
}

// The clocks are put forward an hour (a time zone whose summer time begins at the next whole
// minute): the first entry after the change carries the summer time.
TEST(FehlerwachtCallStack, AnEntryAfterTheClocksChangeCarriesTheNewTime) {
    const QByteArray tzVorher = qgetenv("TZ");
    // An unset variable and an empty one both read as empty bytes, so this is kept apart to
    // restore the right state at the end.
    const bool hatteTz = qEnvironmentVariableIsSet("TZ");
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // The change at the next whole minute at least three seconds away, in standard time.
    const qint64 wechsel = (jetzt / 60000 + (jetzt % 60000 > 57000 ? 2 : 1)) * 60000;
    // Adding the offset to the UTC value gives the local wall clock time of the change. The rule
    // in TZ has to name it in that form.
    const QDateTime standard = QDateTime::fromMSecsSinceEpoch(wechsel).toUTC().addSecs(offset);
    const auto posix = [](int ostSekunden) {
        const int w = -ostSekunden;  // POSIX counts west of UTC
        const int a = std::abs(w);
        // The sign is turned round for POSIX: one hour east of UTC, 3600 seconds, becomes
        // "-1:00:00".
        return QStringLiteral("%1%2:%3:%4").arg(w < 0 ? QStringLiteral("-") : QString()).arg(a / 3600)
            .arg(a / 60 % 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
    };
    // In this form of the rule the days of the year count from 0, while dayOfYear() begins at 1.
    const int tag = standard.date().dayOfYear() - 1;
    // The rule reads: standard name and offset, summer name and offset, begin, end. At an offset
    // of 3600 it starts "VOR-1:00:00NCH-2:00:00," and the begin follows as day and time. The end
    // lies 180 days on, modulo the year, so that summer time lasts well beyond the test.
    const QString tz = QStringLiteral("VOR%1NCH%2,%3/%4,%5/00:00:00")
                           .arg(posix(offset), posix(offset + 3600)).arg(tag)
                           .arg(standard.time().toString(QStringLiteral("HH:mm:ss")))
                           .arg((tag + 180) % 365);
    qputenv("TZ", tz.toLatin1());
    // Notes an entry and checks it against clock readings on both sides, as the test above does.
    // If midnight falls between the readings, any valid time is accepted.
    const auto eintrag = [] {
        const QTime vor = QTime::currentTime();
        FW().CallStack(QStringLiteral("[m] Sub Z()"));
        const QTime nach = QTime::currentTime();
        const QTime t = QTime::fromString(FW().CallStackEntries().front().left(8), QStringLiteral("HH:mm:ss"));
        EXPECT_TRUE(t.isValid() && (nach < vor || (t >= QTime(vor.hour(), vor.minute(), vor.second()) && t <= nach)))
            << FW().CallStackEntries().front().toStdString() << " between " << vor.toString().toStdString() << " and "
            << nach.toString().toStdString();
    };
    // This entry is noted in standard time. If the reporter went on using an offset worked out
    // here, the entry after the change would be an hour behind.
    eintrag();
    while (QDateTime::currentMSecsSinceEpoch() < wechsel + 500) QThread::msleep(50);
    // Asks the clock itself first: had it not followed the new zone, the second entry would prove
    // nothing about the reporter.
    const bool gewechselt = QDateTime::currentDateTime().offsetFromUtc() == offset + 3600;
    if (gewechselt) eintrag();
    // TZ holds for the whole process, so it is put back before the assertion below can leave the
    // test.
    if (hatteTz) qputenv("TZ", tzVorher);
    else qunsetenv("TZ");
    ASSERT_TRUE(gewechselt) << "the clock did not follow the time zone " << tz.toStdString();
}

TEST(FehlerwachtCallStack, ParametersReadInDeclarationOrderUnderTheirEntry) {
    // The parameters stand below their entry in the order given, A at index 1 to C at index 3,
    // though the entries themselves run from newest to oldest. A missing argument has no type in
    // its text, whatever the declaration says.
    FW().Enter(QStringLiteral("[mod] Public Sub F(A As String, B As Long, C As Variant)"),
               {{QStringLiteral("A"), QStringLiteral("abc")}, {QStringLiteral("B"), 7}, {QStringLiteral("C"), ParamValue::Missing()}});
    const QStringList& e = FW().CallStackEntries();
    ASSERT_EQ(e.size(), 4);
    EXPECT_TRUE(e[0].endsWith(QLatin1String(" [mod] Public Sub F(A As String, B As Long, C As Variant)")));
    EXPECT_EQ(e[1], QStringLiteral("\tA:\t(String) abc"));
    EXPECT_EQ(e[2], QStringLiteral("\tB:\t(Long) 7"));
    EXPECT_EQ(e[3], QStringLiteral("\tC:\t[MISSING]"));
}

TEST(FehlerwachtCallStack, ValueTexts) {
    // A plain value shows its type and its content. Special states are written in square brackets,
    // and an array shows just its bounds, so a list of two strings gives "0 To 1" and not its
    // strings. The string "[TYPE]" reads the same as the type marker, and an object without a text
    // keeps the blank after its bracket.
    const std::pair<ParamValue, const char*> cases[] = {
        {QStringLiteral("abc"), "(String) abc"},
        {ParamValue::Type(), "[TYPE]"},
        {QStringLiteral("[TYPE]"), "[TYPE]"},
        {ParamValue::Missing(), "[MISSING]"},
        {ParamValue::Null(), "[NULL]"},
        {ParamValue(), "[EMPTY]"},
        {ParamValue::Nothing(), "[NOTHING]"},
        {ParamValue::Error(448), "[ERROR] 448"},
        {ParamValue::Array({{0, 5}}), "[ARRAY(0 To 5)]"},
        {ParamValue::Array({{1, 3}, {0, 9}}), "[ARRAY(1 To 3, 0 To 9)]"},
        {ParamValue::Array({}), "[ARRAY]"},
        {QStringList{QStringLiteral("a"), QStringLiteral("b")}, "[ARRAY(0 To 1)]"},
        {ParamValue::Object(QStringLiteral("clsAdresse"), QStringLiteral("Meier")), "[OBJECT:clsAdresse] Meier"},
        {ParamValue::Object(QStringLiteral("frmBrief")), "[OBJECT:frmBrief] "},
        {std::int16_t(3), "(Integer) 3"},
        {true, "(Boolean) True"},
        {static_cast<unsigned char>(255), "(Byte) 255"},
        {ParamValue::DataObject(QStringLiteral("TLDatabase"), QStringLiteral("ADRESSEN")), "(DataObject:TLDatabase) ADRESSEN"},
        {ParamValue::Structure(QStringLiteral("tRect"), QString()), "(Type:tRect) "},
        {ParamValue::Other(QStringLiteral("x")), "x"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(v.Text(), QString::fromUtf8(text)) << text;
}

TEST(FehlerwachtNumbers, ErrorNumbersAndRecordedLines) {
    // Negative numbers are shown as 32 bit hexadecimal with an "h" in front, so -5 becomes
    // hFFFFFFFB; zero and positive ones stay decimal. The cast through int32_t makes 0x80004005
    // negative even where long has 64 bits.
    const std::pair<long, const char*> numbers[] = {
        {0, "0"}, {53, "53"}, {static_cast<long>(static_cast<int32_t>(0x80004005u)), "h80004005"}, {-1, "hFFFFFFFF"}, {-5, "hFFFFFFFB"}};
    for (const auto& [n, text] : numbers) EXPECT_EQ(Fehlerwacht::NumberText(n), QString::fromUtf8(text)) << text;
    // Lines from 1 to 49999 are recorded with 65536 added: 10 gives 65546 and 49999 gives 115535.
    // Zero, which stands for no line, and lines from 50000 on are kept as they are.
    const std::pair<long, long> lines[] = {{0, 0}, {50000, 50000}, {50030, 50030}, {10, 65546}, {49999, 115535}};
    for (const auto& [in, out] : lines) EXPECT_EQ(Fehlerwacht::RecordedLine(in), out) << in;
}

TEST(FehlerwachtDialog, ShowsTheErrorAndRecordsTheAnswer) {
    // Just the first of the three contacts is set. The comment therefore ends with this number,
    // and the buttons for mail and web, cmdProtocol2 and cmdProtocol3, stay hidden.
    FW().SetHotline({QStringLiteral("030 1234-56"), QString(), QString()});
    FW().CallStack(QStringLiteral("[clsTest] Public Function Save() As Boolean"));
    // Set at the end of the checks. Without it the test could pass although the window action
    // never ran to that point.
    bool checked = false;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("DEDovuz  V6.0.12 - Fehlermeldung"));
        EXPECT_EQ(Label(w, QStringLiteral("lblError0")), QStringLiteral("53 (Datei nicht gefunden), Source: TLRTM"));
        EXPECT_EQ(Label(w, QStringLiteral("lblError1")), QStringLiteral("clsTest"));
        EXPECT_EQ(Label(w, QStringLiteral("lblError2")), QStringLiteral("Save"));
        EXPECT_EQ(Label(w, QStringLiteral("lblError3")), QStringLiteral("50030"));
        EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblError3"))->isVisible());
        EXPECT_TRUE(Label(w, QStringLiteral("lblComment")).endsWith(QStringLiteral("faxen ihn an 030 1234-56.")));
        EXPECT_TRUE(Button(w, QStringLiteral("cmdProtocol0"))->isVisible());
        EXPECT_TRUE(Button(w, QStringLiteral("cmdProtocol1"))->isVisible());
        EXPECT_FALSE(Button(w, QStringLiteral("cmdProtocol2"))->isVisible());
        EXPECT_FALSE(Button(w, QStringLiteral("cmdProtocol3"))->isVisible());
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(Button(w, QStringLiteral("cmdContinue%1").arg(i))->isVisible());
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstCallStack"));
        // The dialog lists what was noted before the error. The lines of the report itself are
        // added to the call stack when the answer is given.
        EXPECT_EQ(list->count(), 1);
        // Neither Escape nor the window manager's close ends the dialog.
        w.close();
        // The driver hands over a plain QWidget, so the cast is needed to reach reject(), which is
        // what Escape calls.
        static_cast<QDialog&>(w).reject();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        checked = true;
        Button(w, QStringLiteral("cmdContinue1"))->click();
    });
    EXPECT_EQ(Report(53, QStringLiteral("Datei nicht gefunden"), QStringLiteral("TLRTM"), 50030), ecNext);
    EXPECT_TRUE(checked);
    EXPECT_EQ(FW().Dialog(), nullptr);
    const QStringList& e = FW().CallStackEntries();
    ASSERT_GE(e.size(), 4);
    // One report leaves three lines, newest first: the answer, then the place, then the error.
    EXPECT_TRUE(e[0].endsWith(QLatin1String(" RESUME NEXT")));
    EXPECT_TRUE(e[1].endsWith(QLatin1String(" Mod: clsTest Proc: Save Line: 50030")));
    EXPECT_TRUE(e[2].endsWith(QLatin1String(" ERROR 53 (Datei nicht gefunden), Source: TLRTM")));
    // ProgInfo stays for the next error; the answer words follow the buttons.
    const char* const words[] = {"RESUME", "RESUME NEXT", "EXIT", "END"};
    for (int i = 0; i < 4; ++i) {
        TestEnv::Dialogs() << Click(QStringLiteral("cmdContinue%1").arg(i));
        // The number of the button, the return value and the word noted go together, so one index
        // serves for all three: 0 is RESUME and 3 is END.
        EXPECT_EQ(Report(5, QString(), QString(), 50000), i);
        EXPECT_TRUE(FW().CallStackEntries().front().endsWith(QLatin1Char(' ') + QLatin1String(words[i])));
    }
}

// An error's description and source come from outside (a file, a server, a library): the
// reporter shows them as written, loads no picture and follows no link in them.
TEST(FehlerwachtDialog, MarkupInTheErrorTextIsShownAsWritten) {
    // The bait supplies text with an image and a link in it and can tell afterwards whether either
    // was touched.
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    FW().SetHotline({bait.Image() + QStringLiteral("030"), QString(), QString()});
    QStringList shown;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        for (const char* name : {"lblError0", "lblComment"}) {
            auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
            // QLabel::text() returns the markup it was given even when the label renders it. The
            // accessible name is read instead, as that is what the label presents to the outside.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
            shown << (a ? a->text(QAccessible::Name) : QString());
            // The click falls inside the text, where a rendered link would react to it.
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() / 4, label->height() / 2));
        }
        // Lets whatever the clicks may have set off run before the dialog closes, so that the
        // checks below can notice it.
        QApplication::processEvents();
        Button(w, QStringLiteral("cmdContinue1"))->click();
    });
    EXPECT_EQ(Report(53, bait.Text(), bait.Link(), 50030), ecNext);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("53 (") + bait.Text() + QStringLiteral("), Source: ") + bait.Link());
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("faxen ihn an ") + bait.Image() + QStringLiteral("030."))) << shown[1].toStdString();
    EXPECT_FALSE(bait.Touched());
    EXPECT_TRUE(bait.OpenedUrls().isEmpty());
    // The hotline stays set in the instance, so the bait must be taken out again.
    FW().SetHotline({});
}

TEST(FehlerwachtDialog, ContBitsLineRowAndNegativeNumbers) {
    // The reverse of the test above: mail and web addresses without a telephone number, so
    // cmdProtocol2 and cmdProtocol3 are visible.
    FW().SetHotline({QString(), QStringLiteral("hotline@example.com"), QStringLiteral("https://www.example.com")});
    FW().SetProgInfo(QStringLiteral("Velinor Test"));
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Velinor Test - Fehlermeldung"));
        EXPECT_EQ(Label(w, QStringLiteral("lblError0")), QStringLiteral("h80004005 (Unbekannt), Source: "));
        EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("lblError3"))->isVisible());
        EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("lblErrTitel3"))->isVisible());
        EXPECT_TRUE(Button(w, QStringLiteral("cmdProtocol2"))->isVisible());
        EXPECT_TRUE(Button(w, QStringLiteral("cmdProtocol3"))->isVisible());
        // Two bits are set, so two of the four buttons are offered: cbRetry gives the first and
        // cbEnd the last. The default of Report, cbAll, gives all four.
        EXPECT_TRUE(Button(w, QStringLiteral("cmdContinue0"))->isVisible());
        EXPECT_FALSE(Button(w, QStringLiteral("cmdContinue1"))->isVisible());
        EXPECT_FALSE(Button(w, QStringLiteral("cmdContinue2"))->isVisible());
        EXPECT_TRUE(Button(w, QStringLiteral("cmdContinue3"))->isVisible());
        Button(w, QStringLiteral("cmdContinue3"))->click();
    });
    EXPECT_EQ(Report(static_cast<int32_t>(0x80004005u), QStringLiteral("Unbekannt"), QString(), 0, cbRetry | cbEnd), ecEnd);
    // Without a line number the entry ends after the procedure.
    EXPECT_TRUE(FW().CallStackEntries().at(1).endsWith(QLatin1String(" Mod: clsTest Proc: Save")));
}

TEST(FehlerwachtDialog, ErrorOneGoesToTheCallerUnshown) {
    Err().Set(TLError(1, QStringLiteral("weiter"), QString()), 50010);
    // Error 1 is not reported here: OnError throws it on as a TLError, so a caller further up can
    // deal with it. No dialog may have been shown on the way.
    EXPECT_THROW(FW().OnError(QStringLiteral("m"), QStringLiteral("p"), cbAll), TLError);
    Err().Clear();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST(FehlerwachtDialog, AFailureInsideTheReporterShowsItsOwnMessageAndEnds) {
    // Two windows are scripted in order: the reporter's own dialog, in which the action throws,
    // and the message box that reports this second failure.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget&) { throw TLError(91, QStringLiteral("Objektvariable nicht festgelegt")); })
                       << MB::IdOK;
    // OnError does not let the second error out. It answers "end" itself, since no one was able to
    // choose.
    EXPECT_EQ(Report(-2, QStringLiteral("Kaputt"), QString(), 50020), ecEnd);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, QStringLiteral("SystemMsgBox"));
    EXPECT_EQ(shown[1].flags, MB::Critical | MB::OK);
    // The text names both errors: first the one inside the reporter, then the one it was working
    // on. The latter's number is written with "&H" here, so -2 becomes &HFFFFFFFE.
    EXPECT_EQ(shown[1].text, QStringLiteral("ERRORHANDLER: Jetzt geht nichts mehr!\rIn Zeile 1107 Fehler-Nr. 91: Objektvariable nicht festgelegt\r"
                                            "bei der Behandlung des Fehlers &HFFFFFFFE: Kaputt\rin Modul clsTest - Prozedur Save - Zeile 50020"));
    EXPECT_EQ(FW().Dialog(), nullptr);
}

// An error raised while the dialog is open (a timer handled in its modal loop) is reported in a
// dialog of its own; the outer dialog stays as it was and reports its own error when answered.
TEST(FehlerwachtDialog, AnErrorRaisedWhileTheDialogIsOpenGetsItsOwnDialog) {
    // The real dialogs, offscreen, each in its own modal loop.
    std::unique_ptr<DialogDriver> scripted = SetDialogDriver(std::make_unique<QtDialogDriver>());
    FW().CallStack(QStringLiteral("[clsTest] Public Function Save() As Boolean"));

    // Becomes null by itself when the dialog is deleted, so the timers below can test it before
    // they use it.
    QPointer<FehlerwachtDialog> outer;
    bool innerShown = false;
    long innerAnswer = -1;
    bool outerIntact = false;
    QTimer watchdog;  // ends every dialog should a step not happen
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // Leaves each open reporter by its third button. Without this a missed step would leave a
        // modal loop running and the test would never end.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<FehlerwachtDialog*>(w)) d->cmdContinue[2]->click();
    });
    watchdog.start(20000);
    // Set before the report, because Report blocks until its dialog is answered. The timer fires
    // inside that dialog's modal loop, which is the situation under test.
    QTimer::singleShot(50, [&] {
        // The timer's procedure fails while the first report waits for its answer.
        outer = FW().Dialog();
        // Has to be set up before OnError, which blocks in the inner dialog. This timer then fires
        // in the inner loop and answers it.
        QTimer::singleShot(50, [&] {
            FehlerwachtDialog* inner = FW().Dialog();
            // Dialog() must by now give the newer dialog; if it still gave the outer one, there
            // would be no dialog of its own for the second error.
            if (inner && inner != outer) {
                innerShown = inner->isVisible() && outer && outer->isVisible();
                EXPECT_EQ(inner->lblError[0]->text(), QStringLiteral("91 (Objektvariable nicht festgelegt), Source: frmTimer"));
                EXPECT_EQ(inner->lstCallStack->count(), FW().CallStackEntries().size());
                inner->cmdContinue[1]->click();
            }
        });
        Err().Set(TLError(91, QStringLiteral("Objektvariable nicht festgelegt"), QStringLiteral("frmTimer")), 50040);
        innerAnswer = FW().OnError(QStringLiteral("frmTimer"), QStringLiteral("Timer_Timer"), cbAll);
        Err().Clear();
        // After the inner answer the instance must be back on the outer report: its dialog, its
        // text, and its number and line, which the inner error had replaced in the meantime.
        outerIntact = outer && FW().Dialog() == outer && outer->isVisible() &&
                      outer->lblError[0]->text() == QStringLiteral("53 (Datei nicht gefunden), Source: TLRTM") &&
                      FW().ErrNumber() == 53 && FW().ErrLine() == 50030;
        // Answers the outer dialog, which lets the Report call below return with ecExit.
        if (outer) outer->cmdContinue[2]->click();
    });
    const long outerAnswer = Report(53, QStringLiteral("Datei nicht gefunden"), QStringLiteral("TLRTM"), 50030);
    watchdog.stop();
    SetDialogDriver(std::move(scripted));

    EXPECT_TRUE(innerShown);
    EXPECT_EQ(innerAnswer, ecNext);
    EXPECT_TRUE(outerIntact);
    EXPECT_EQ(outerAnswer, ecExit);
    EXPECT_EQ(FW().Dialog(), nullptr);
    EXPECT_EQ(FW().ErrNumber(), 53);
    // Both reports, newest first: the outer answer, then the one given in the timer.
    const QStringList& e = FW().CallStackEntries();
    ASSERT_GE(e.size(), 7);
    // The error 53 came first but stands above the error 91, since a report is written to the call
    // stack when it is answered and the outer dialog was answered last.
    EXPECT_TRUE(e[0].endsWith(QLatin1String(" EXIT")));
    EXPECT_TRUE(e[1].endsWith(QLatin1String(" Mod: clsTest Proc: Save Line: 50030")));
    EXPECT_TRUE(e[2].endsWith(QLatin1String(" ERROR 53 (Datei nicht gefunden), Source: TLRTM")));
    EXPECT_TRUE(e[3].endsWith(QLatin1String(" RESUME NEXT")));
    EXPECT_TRUE(e[4].endsWith(QLatin1String(" Mod: frmTimer Proc: Timer_Timer Line: 50040")));
    EXPECT_TRUE(e[5].endsWith(QLatin1String(" ERROR 91 (Objektvariable nicht festgelegt), Source: frmTimer")));
    EXPECT_TRUE(e[6].endsWith(QLatin1String(" [clsTest] Public Function Save() As Boolean")));
}

namespace {
// The red ink of an image: how much redder than grey each pixel is, summed, and the box it
// lies in.
struct Ink {
    double amount = 0;
    QRect box;
};
Ink RedInk(const QImage& image) {
    Ink ink;
    // One pixel format for both images, so that their sums can be compared.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // White, grey and black give 0 or less, full red gives 255, and a half covered edge
            // pixel (255, 128, 128) gives 127. The sum therefore measures the area covered by the
            // letters, with smoothed edges counted in part.
            const int red = c.red() - qMax(c.green(), c.blue());
            // Faint tints are left out, so that they neither add to the sum nor stretch the box.
            if (red <= 40) continue;
            ink.amount += red;
            ink.box |= QRect(x, y, 1, 1);
        }
    return ink;
}
}  // namespace

// The continuation buttons show their whole captions, wrapped to two lines inside the button:
// the red caption ink in the button equals the ink of the caption drawn unclipped, it keeps
// off the button's edges and takes no more than two lines.
TEST(FehlerwachtDialog, ContinuationCaptionsAreWhollyReadableInTwoLines) {
    // The screen's pixel factors, as the program's start sets them.
    const int tppx = Units::TPPX(), tppy = Units::TPPY();
    // The factors hold for the whole program, so the former ones were saved above and are put back
    // at the end.
    Units::RefreshFromScreen();
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(dir + QStringLiteral("/Fehlerwacht.png"));
        for (int i = 0; i < 4; ++i) {
            QPushButton* b = Button(w, QStringLiteral("cmdContinue%1").arg(i));
            // Red on white makes the caption the red part of the picture, so the button's frame
            // and shading do not count as ink.
            QPalette pal = b->palette();
            pal.setColor(QPalette::ButtonText, Qt::red);
            pal.setColor(QPalette::Button, Qt::white);
            b->setPalette(pal);
            // Measured in the screen's own pixels (a scaled screen has more of them).
            const QPixmap shot = b->grab();
            const qreal dpr = shot.devicePixelRatio();
            const Ink shown = RedInk(shot.toImage());

            // The comparison picture is large enough to take the caption in one line, with nothing
            // cut off. It has the same pixel ratio as the button, otherwise the sums would differ
            // by the scale.
            QPixmap free(QSize(1000, 100) * dpr);
            free.setDevicePixelRatio(dpr);
            free.fill(Qt::white);
            {
                QPainter p(&free);
                p.setFont(b->font());
                p.setPen(Qt::red);
                QStyleOption opt;
                opt.initFrom(b);
                // The underline of a mnemonic is ink too. The comparison must draw it exactly when
                // the style does, and in both cases the "&" itself is not drawn.
                const bool underline = b->style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, b);
                p.drawText(QRect(10, 10, 980, 80), Qt::AlignLeft | Qt::AlignTop | (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
                           b->text());
            }
            const Ink whole = RedInk(free.toImage());
            const QString caption = b->text();
            // Guards the division below: a caption drawn without any red would give no usable
            // ratio.
            ASSERT_GT(whole.amount, 0) << caption.toStdString();
            // Wrapped letters fall on other fractions of a pixel than those in one line, so their
            // smoothed edges differ a little. A cut or missing part of a caption lowers the ratio.
            EXPECT_NEAR(shown.amount / whole.amount, 1.0, 0.08) << caption.toStdString();
            const QRectF inner = QRectF(b->rect().adjusted(2, 2, -2, -2));
            // The box is in pixels of the screen while the button's rectangle is in logical units.
            // At a ratio of 2 a box 180 wide becomes 90.
            const QRectF box(shown.box.x() / dpr, shown.box.y() / dpr, shown.box.width() / dpr, shown.box.height() / dpr);
            EXPECT_TRUE(inner.contains(box)) << caption.toStdString() << " ink " << box.x() << "," << box.y() << " " << box.width() << "x"
                                             << box.height() << " in " << b->width() << "x" << b->height();
            EXPECT_LE(box.height(), 2 * QFontMetrics(b->font()).lineSpacing() + 2) << caption.toStdString();
        }
        Button(w, QStringLiteral("cmdContinue0"))->click();
    });
    EXPECT_EQ(Report(5, QStringLiteral("Ungültiger Prozeduraufruf"), QString(), 0), ecRetry);
    Units::SetFactors(tppx, tppy);
}

// The protocol buttons, used while the dialog is shown.
class FehlerwachtProtocol : public testing::Test {
protected:
    void SetUp() override {
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(TestEnv::Folder(QStringLiteral("common"))));
        // The mail address carries a leading blank and the prefix in capitals, so the mail test
        // also shows that the bare address is what reaches the mail program.
        FW().SetHotline({QStringLiteral("0"), QStringLiteral(" MAILTO: hotline@example.com"), QStringLiteral("https://www.example.com/hilfe")});
        FW().Enter(QStringLiteral("[clsTest] Public Function Save(ByVal Name As String) As Boolean"), {{QStringLiteral("Name"), QStringLiteral("x")}});
        // Takes the place of really opening an address: the URL is noted and true is returned as a
        // success.
        UrlOpener::SetOpenHook([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        UrlOpener::SetOpenHook({});
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
    }
    // Shows the dialog, runs the buttons of `buttons` in order, then leaves.
    void Run(const QStringList& buttons) {
        // Only queues the action; the dialog appears in the Report call that follows. Answers for
        // the message boxes have to be queued between the two, because each button opens its box
        // while this action is still running.
        TestEnv::Dialogs().Push(ScriptedDialogDriver::WindowAction([buttons](QWidget& w) {
            for (const QString& b : buttons) Button(w, b)->click();
            Button(w, QStringLiteral("cmdContinue2"))->click();
        }));
    }
    QStringList opened;
    QByteArray m_oldDataDirs;
};

TEST_F(FehlerwachtProtocol, SaveWritesTheReportAndAsksBeforeOverwriting) {
    const QString path = TestEnv::Home() + QStringLiteral("/.local/share/Talvenor/DEDovuz.ERR");
    Run({QStringLiteral("cmdProtocol1"), QStringLiteral("cmdProtocol1"), QStringLiteral("cmdProtocol1")});
    // The answers belong to three saves. The first finds no file and just confirms, the second
    // asks and is told no, and the third asks, is told yes and confirms. With the dialog itself
    // this makes the five windows counted below.
    TestEnv::Dialogs() << MB::IdOK << MB::IdNo << MB::IdYes << MB::IdOK;
    Report(53, QStringLiteral("Datei nicht gefunden"), QStringLiteral("TLRTM"), 0);

    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + path + QStringLiteral("' geschrieben."));
    EXPECT_EQ(shown[2].text, QStringLiteral("Vorhandene Datei '") + path + QStringLiteral("' überschreiben?"));
    EXPECT_EQ(shown[2].flags, MB::YesNo);
    EXPECT_EQ(shown[3].text, shown[2].text);
    EXPECT_EQ(shown[4].text, shown[1].text);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(f.readAll());
    const QString sep = QString(100, QLatin1Char('-')) + QStringLiteral("\r\n");
    EXPECT_TRUE(report.startsWith(sep + QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht\r\n") + sep +
                                  QStringLiteral("DEDovuz  V6.0.12 - Fehlermeldung / \r\nProgramm: ")))
        << report.left(400).toStdString();
    // The line number was 0, so its row is there without a value, just as the dialog leaves it out
    // of view.
    EXPECT_TRUE(report.contains(QStringLiteral("FEHLERBESCHREIBUNG:\r\n          Fehler-Nr:\t53 (Datei nicht gefunden), Source: TLRTM\r\n"
                                               "          Modul:\tclsTest\r\n          Prozedur:\tSave\r\n          Zeilen-Nr.:\t\r\n"
                                               "          Datum/Uhrzeit:\t")));
    EXPECT_TRUE(report.contains(QStringLiteral("CALLSTACK:\r\n          ")));
    EXPECT_TRUE(report.contains(QStringLiteral(" [clsTest] Public Function Save(ByVal Name As String) As Boolean\r\n          \tName:\t(String) x\r\n") + sep));
    EXPECT_TRUE(report.contains(QStringLiteral("SYSTEMINFO:\r\n")));
    // The file has one line break more than the composed report, which ends with the rule.
    EXPECT_TRUE(report.endsWith(sep + QStringLiteral("\r\n")));
}

TEST_F(FehlerwachtProtocol, TheSavedReportKeepsEveryCharacter) {
    // A name, a Cyrillic folder and an emoji in the description and in a parameter of the stack.
    const QString name = QStringLiteral("Łukasz Żółć 😀");
    const QString file = QStringLiteral("/home/lukasz/Документы/") + name + QStringLiteral(".rtf");
    FW().Enter(QStringLiteral("[clsTest] Private Sub Laden(ByVal Datei As String)"), {{QStringLiteral("Datei"), file}});
    Run({QStringLiteral("cmdProtocol1")});
    TestEnv::Dialogs() << MB::IdOK;
    Report(53, QStringLiteral("Datei nicht gefunden: ") + file, QString(), 0);

    QFile f(TestEnv::Home() + QStringLiteral("/.local/share/Talvenor/DEDovuz.ERR"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A stateless decoder also counts a sequence cut off at the end as an error, so the whole file
    // must be valid UTF-8.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString report = strict.decode(bytes);
    EXPECT_FALSE(strict.hasError());
    EXPECT_TRUE(bytes.contains(file.toUtf8()));
    EXPECT_TRUE(report.contains(QStringLiteral("          Fehler-Nr:\t53 (Datei nicht gefunden: ") + file + QLatin1Char(')')))
        << report.left(1200).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\tDatei:\t(String) ") + file + QStringLiteral("\r\n")));
    // A question mark in place of the "Ł" is what a conversion through an 8 bit code page without
    // that letter would leave.
    EXPECT_FALSE(report.contains(QStringLiteral("?ukasz")));
}

TEST_F(FehlerwachtProtocol, NoKeepsTheOldFile) {
    const QString path = TestEnv::Home() + QStringLiteral("/.local/share/Talvenor/DEDovuz.ERR");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alter Report");
    old.close();
    Run({QStringLiteral("cmdProtocol1")});
    TestEnv::Dialogs() << MB::IdNo;
    Report(53, QStringLiteral("x"), QString(), 0);
    // The dialog and the question, and nothing after them: a refused save must not claim that a
    // file was written.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alter Report"));
}

TEST_F(FehlerwachtProtocol, AReportTheFullDiskRefusesIsToldAndKeepsTheOldFile) {
    // A small disk of its own, so that filling it up does not disturb anything else.
    KleinerDatentraeger platte(QStringLiteral("daten"), 256);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QByteArray vorher = qgetenv("XDG_DATA_HOME");
    // Moves the user's data folder to the small disk, and with it the place where the report is
    // saved.
    qputenv("XDG_DATA_HOME", QFile::encodeName(platte.Ordner()));
    const QString ordner = platte.Ordner() + QStringLiteral("/Talvenor");
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString path = ordner + QStringLiteral("/DEDovuz.ERR");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alter Report");
    old.close();
    // Done only after the old report is on the disk, as there would be no room for it later.
    platte.Fuellen();
    Run({QStringLiteral("cmdProtocol1")});
    // Yes allows the overwriting, and OK closes the message about the failure that follows.
    TestEnv::Dialogs() << MB::IdYes << MB::IdOK;
    Report(53, QStringLiteral("x"), QString(), 0);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 3u);
    qputenv("XDG_DATA_HOME", vorher);
    EXPECT_EQ(shown[2].text, QStringLiteral("Das Fehlerprotokoll konnte nicht geschrieben werden: Der Datenträger ist voll: Die Datei \"%1\" "
                                            "kann nicht geschrieben werden.").arg(path));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // Agreeing to overwrite must not cost the old report when the new one cannot be written in
    // full.
    EXPECT_EQ(old.readAll(), QByteArray("alter Report"));
    // Hidden files are listed too, so a partly written or temporary file left beside the report
    // would be found.
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DEDovuz.ERR")});
}

TEST_F(FehlerwachtProtocol, ReportsStayInTheUsersOwnDataFolderOwnerOnlyAndReachTheMailProgramAsAnAttachedFile) {
    // A common data folder the program could write (as root) is not used: others read it.
    StubXdgEmail stub;
    FW().SetAnwenderID(QStringLiteral("4711"));
    Run({QStringLiteral("cmdProtocol1"), QStringLiteral("cmdProtocol2")});
    TestEnv::Dialogs() << MB::IdOK;
    // The same value as 0x80004005. The dialog shows such a number in hexadecimal, but the mail
    // subject checked below has it in decimal.
    Report(-2147467259L, QStringLiteral("x"), QString(), 0);
    const QString ordner = TestEnv::Home() + QStringLiteral("/.local/share/Talvenor");
    EXPECT_TRUE(QDir(TestEnv::Home() + QStringLiteral("/common")).entryList(QDir::Files).isEmpty());
    const QString gespeichert = ordner + QStringLiteral("/DEDovuz.ERR");
    const QString anhang = ordner + QStringLiteral("/DEDovuz.Mail.txt");
    for (const QString& datei : {gespeichert, anhang}) {
        SCOPED_TRACE(datei.toStdString());
        ASSERT_TRUE(QFile::exists(datei));
        // In Qt's permission flags the lowest two hexadecimal digits belong to others and to the
        // group. Masking with 0x0077 therefore leaves their rights alone, and all of them must be
        // off.
        EXPECT_EQ(QFileInfo(datei).permissions() & 0x0077, QFileDevice::Permissions()) << "no one but the owner may read it";
    }
    EXPECT_EQ(QFileInfo(ordner).permissions() & 0x0077, QFileDevice::Permissions());

    const QStringList args = stub.Arguments();
    // Five arguments: the subject and the attachment, each with its option, and the address at the
    // end.
    ASSERT_EQ(args.size(), 5) << args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(args[0], QStringLiteral("--subject"));
    EXPECT_EQ(args[1], QStringLiteral("Fehler: DEDovuz  V6.0.12, F=-2147467259, KundenID: 4711"));
    EXPECT_EQ(args[2], QStringLiteral("--attach"));
    EXPECT_EQ(args[3], anhang);
    EXPECT_EQ(args[4], QStringLiteral("hotline@example.com"));
    QFile f(anhang);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("F E H L E R P R O T O K O L L")));
    // The mail button also puts the report on the clipboard. The attached file is the same text
    // with one line break added.
    EXPECT_EQ(text, QGuiApplication::clipboard()->text() + QStringLiteral("\r\n"));
    // Arguments can be seen in the list of running processes, so the report may travel in the file
    // alone.
    for (const QString& a : args) EXPECT_FALSE(a.contains(QStringLiteral("PROTOKOLL"))) << "the report is in no command line";
}

TEST_F(FehlerwachtProtocol, AFailedMailIsReported) {
    StubXdgEmail stub(3);
    Run({QStringLiteral("cmdProtocol2")});
    TestEnv::Dialogs() << MB::IdOK;
    Report(5, QStringLiteral("x"), QString(), 0);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    // The dialog and the failure message. The dialog stays open after the message, as the action
    // still leaves it by cmdContinue2.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, QStringLiteral("Fehlerwacht - SendMail"));
    EXPECT_EQ(shown[1].flags, MB::Critical);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Das Versenden des Protokolls per E-Mail funktioniert leider nicht.")));
}

TEST_F(FehlerwachtProtocol, WebOpensOnlyHttpAddresses) {
    Run({QStringLiteral("cmdProtocol3")});
    Report(5, QStringLiteral("x"), QString(), 0);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.example.com/hilfe")});
    // The web button also puts the report on the clipboard, recognised here by its opening rule.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QString(100, QLatin1Char('-'))));

    opened.clear();
    // An address with the file scheme must not reach the hook, although it is set as the web
    // address and the button is clicked in the same way.
    FW().SetHotline({QString(), QString(), QStringLiteral("file:///etc/passwd")});
    Run({QStringLiteral("cmdProtocol3")});
    Report(5, QStringLiteral("x"), QString(), 0);
    EXPECT_TRUE(opened.isEmpty());
}
