/*
 * Checks a column of user-defined buttons at the side of a window against the registry values it
 * is built from and against the controls that really stand on the window. A test writes
 * definitions, builds the column, then queues menu and question answers before the mouse call that
 * uses them up. Changes go through the column's menus or the configuration wizard, and are then
 * read back both from the registry and from the window. Rebuilt or closed controls may linger
 * until deferred deletions are carried out, so checks on them come after Settle().
 */
#include "ExpressFixture.h"

#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "shell/clsExtraButton.h"
#include "shell/clsExtraButtons.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// An application object that has standard definitions for the column "Kunden".
struct ResettingApp : FakeApp {
    // Counts the requests for standard definitions, so a test can tell one request from several.
    int resets = 0;
    std::optional<long> ResetExtraButtons(QString& regKey) override {
        ++resets;
        // Any other button set has no standard here. For "Kunden", Fill writes "Buttons" = 1 and
        // B1, so the column read afterwards has one button.
        if (regKey != QLatin1String("Kunden")) return std::nullopt;
        ButtonSet{regKey}.Fill({QStringLiteral("^2Standard@Vom Programm@500,/Art:1")});
        return 1;
    }
};

// The window, its input field and the column are made anew for each test. The column itself is not
// built in SetUp, because the registry values have to be written before Build() reads them.
class ExtraButtonsTest : public ShellTest {
protected:
    void SetUp() override {
        // With 15 twips per pixel the usual 60-twip gap is 4 pixels and the border width of 150 is
        // 10 pixels. The expected positions below rest on these factors.
        Units::SetFactors(15, 15);
        ShellTest::SetUp();
        TLStart::BorderWidth = 150;  // as the start-up measures it at 15 twips per pixel
        code().Init(nullptr);
        // The wizard lists a function as its caption without the access key, followed by the
        // description in brackets: item 500 appears as "Brief (Neuer Brief)".
        code().AddProgItem(500, QStringLiteral("&Brief"), QString(), QStringLiteral("Neuer Brief"), 0, 0, QString());
        code().AddProgItem(501, QStringLiteral("&Liste"), QString(), QString(), 0, 0, QString());
        main->show();
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmListe"));
        form->resize(Units::TwipsToPixelsX(9000), Units::TwipsToPixelsY(7500));
        field = new QLineEdit(form.get());
        form->show();
    }
    void TearDown() override {
        // The column goes before the window it was initialised with, and Settle() then carries out
        // pending deletions while the shell's objects still exist.
        column.reset();
        form.reset();
        Settle();
        ShellTest::TearDown();
    }
    // Reads the definitions as they stand in the registry at this moment; a test that wants other
    // buttons calls Fill first.
    void Build(bool doResize = true, long maxButtons = 25) {
        column = std::make_unique<clsExtraButtons>();
        column->Init(form.get(), set.key, maxButtons, true, false, 60, 60, doResize, true);
    }
    // Counts from 1 like the registry's B1 and the control names, while ButtonList() counts from
    // 0. Gives nullptr for 0 or a number past the end.
    QPushButton* Button(std::size_t i) const {
        return i >= 1 && i <= column->ButtonList().size() ? column->ButtonList()[i - 1]->Button() : nullptr;
    }
    // The column's menu, or button i's menu, answered with entry n (and a question with answer).
    void ColumnMenu(int n, int answer = 0) {
        // The answers are taken in the order they were queued, so the menu's entry has to go in
        // before the answer to the question it raises. An answer of 0 means no question is
        // expected and nothing more is queued.
        TestEnv::Dialogs() << n;
        if (answer) TestEnv::Dialogs() << answer;
        column->TheContainer_MouseDown(2, 0, 30, 30);
    }
    // Here i must name an existing button; unlike Button(), nothing checks the range.
    void ButtonMenu(std::size_t i, int n, int answer = 0) {
        TestEnv::Dialogs() << n;
        if (answer) TestEnv::Dialogs() << answer;
        column->ButtonList()[i - 1]->TheButton_MouseDown(2, 0, 10, 10);
    }
    // The driver holds the window of the moment, or nullptr when no configuration is open. It has
    // to be fetched again after each opening.
    ConfigDriver Wizard() const { return ConfigDriver{column->ExpressConfig() ? column->ExpressConfig()->Assi() : nullptr}; }
    void Settle() const {
        QApplication::processEvents();
        // processEvents() alone does not deliver deferred deletions posted at this loop level, so
        // they are sent explicitly. Without this, controls given to deleteLater() would still be
        // found on the window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window's extra-button controls that still stand.
    QStringList Controls() const {
        QStringList out;
        // The search also goes into nested widgets, so buttons inside the column's container are
        // found from the window.
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("btnExtra"))) out << b->objectName();
        // Makes the result independent of the order of creation. The order is by text, which
        // matches the numbers only up to btnExtra9.
        out.sort();
        return out;
    }
    // Height of one text line in twips. A button is expected to be its number of lines times this,
    // plus the border width once.
    long Row() const { return Common().TextHeight(QStringLiteral("A"), Common().RtmFont(4)); }

    ButtonSet set{QStringLiteral("Kunden")};
    std::unique_ptr<QWidget> form;
    QLineEdit* field = nullptr;
    std::unique_ptr<clsExtraButtons> column;
};

// One digit after "^" gives the number of lines and is cut from the caption. "^9" is out of range
// and falls back to 1, a missing prefix also means 1, and "^23Drei" takes only the 2, so the
// caption is "3Drei".
TEST_F(ExtraButtonsTest, HeightPrefixSetsTheButtonsLines) {
    set.Fill({QStringLiteral("^2Zwei@Tip@500,"), QStringLiteral("^9Neun@@501,/Art:x"), QStringLiteral("^23Drei@@500,"),
              QStringLiteral("Ohne@@500,")});
    Build();
    ASSERT_EQ(column->Count(), 4);
    struct Expect {
        QString caption;
        long height;
        QString args;
    };
    const Expect expected[] = {{QStringLiteral("Zwei"), 2, QString()},
                               {QStringLiteral("Neun"), 1, QStringLiteral("/Art:x")},
                               {QStringLiteral("3Drei"), 2, QString()},
                               {QStringLiteral("Ohne"), 1, QString()}};
    long top = 0;
    for (std::size_t i = 1; i <= 4; ++i) {
        const Expect& e = expected[i - 1];
        QPushButton* b = Button(i);
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(b->objectName(), QStringLiteral("btnExtra%1").arg(i));
        EXPECT_EQ(b->text(), e.caption) << i;
        EXPECT_EQ(column->ButtonList()[i - 1]->Height(), e.height) << i;
        EXPECT_EQ(b->property("Tag").toString(), e.args) << i;
        EXPECT_EQ(b->y(), Units::TwipsToPixelsY(int(top))) << i;
        EXPECT_EQ(b->height(), Units::TwipsToPixelsY(int(e.height * Row() + TLStart::BorderWidth))) << i;
        // The next top is worked out from the pixels really used, not from the ideal twip height,
        // because each button's rounding shifts the ones below it.
        top = Units::PixelsToTwipsY(b->y() + b->height()) + 60;
    }
    // 25 one-line rows with 60-twip gaps.
    const long rowH = Common().RtmFontTextHeight(QStringLiteral("A"), 4) + TLStart::BorderWidth;
    // 25 rows have only 24 gaps between them, hence the 60 taken off at the end. The container is
    // sized for the maximum number of buttons, not for the four that exist.
    EXPECT_EQ(column->Container()->height(), Units::TwipsToPixelsY(int((rowH + 60) * 25 - 60)));
    EXPECT_EQ(column->Container()->objectName(), QStringLiteral("picExtraButtons"));
}

TEST_F(ExtraButtonsTest, EmptyColumnGrowsUpToItsMaximum) {
    Build(true, 2);
    EXPECT_EQ(column->Count(), 0);
    EXPECT_TRUE(column->Container()->isVisible());
    // Entry 1 adds a button at once: the count in the registry is already 1 while the wizard is
    // still open and B1 is not yet written.
    ColumnMenu(1);
    EXPECT_EQ(column->Count(), 1);
    EXPECT_EQ(set.Get(QStringLiteral("Buttons")), QStringLiteral("1"));
    ConfigDriver w = Wizard();
    ASSERT_TRUE(w.w);
    EXPECT_EQ(w.w->windowTitle(), QStringLiteral("Express-Button 1"));
    ASSERT_TRUE(w.Choose(QStringLiteral("Brief (Neuer Brief)")));
    w.Next();
    // A free button proposes the function's own texts, access key included.
    EXPECT_EQ(w.w->Text(1), QStringLiteral("&Brief"));
    EXPECT_EQ(w.w->Text(2), QStringLiteral("Neuer Brief"));
    w.Next();
    Settle();
    // The line prefix is written even for a one-line button, and the comma after the number stays
    // although there are no arguments.
    EXPECT_EQ(set.Get(QStringLiteral("B1")), QStringLiteral("^1&Brief@Neuer Brief@500,"));

    ColumnMenu(1);
    w = Wizard();
    // Cancelling gives up only the configuration. The added button stays in the column as the
    // second one.
    w.Cancel();
    Settle();
    EXPECT_EQ(column->Count(), 2);
    ColumnMenu(1);  // full
    EXPECT_EQ(column->Count(), 2);
    // At the maximum of 2 the same entry adds nothing and opens no wizard.
    EXPECT_EQ(column->ExpressConfig(), nullptr);
}

TEST_F(ExtraButtonsTest, DeleteAndMoveRebuildTheColumn) {
    set.Fill({QStringLiteral("A@a@500,"), QStringLiteral("B@b@500,"), QStringLiteral("C@c@500,"), QStringLiteral("D@d@500,")});
    Build();
    // Entry 5 deletes after a question. Taking B out of A, B, C, D moves C and D up one place,
    // leaves B4 empty and lowers the count to 3.
    ButtonMenu(2, 5, MB::IdYes);
    Settle();
    EXPECT_EQ(set.Definitions(4), (QStringList{"A@a@500,", "C@c@500,", "D@d@500,", ""}));
    EXPECT_EQ(set.Get(QStringLiteral("Buttons")), QStringLiteral("3"));
    EXPECT_EQ(column->Count(), 3);
    // The names run on without a gap and no fourth control is left, so the old controls are gone
    // and the new ones are numbered from 1.
    EXPECT_EQ(Controls(), (QStringList{"btnExtra1", "btnExtra2", "btnExtra3"}));
    EXPECT_EQ(Button(2)->text(), QStringLiteral("C"));

    ButtonMenu(1, 6);  // up on the first
    ButtonMenu(3, 7);  // down on the last
    EXPECT_EQ(set.Definitions(3), (QStringList{"A@a@500,", "C@c@500,", "D@d@500,"}));
    // Entry 6 swaps B2 with B1, so A, C, D becomes C, A, D. The two calls before it, at the ends
    // of the column, changed nothing.
    ButtonMenu(2, 6);
    Settle();
    EXPECT_EQ(set.Definitions(3), (QStringList{"C@c@500,", "A@a@500,", "D@d@500,"}));
    EXPECT_EQ(Button(1)->text(), QStringLiteral("C"));
    EXPECT_EQ(Controls().size(), 3);
}

TEST_F(ExtraButtonsTest, ResetWithoutStandardDefinitions) {
    set.Fill({QStringLiteral("A@a@500,"), QStringLiteral("B@b@500,")});
    Build();
    const QString question = QStringLiteral("Keine Standardbelegung verfügbar.\r\rSollen statt dessen alle Zusatzbuttons gelöscht werden?");
    // No: nothing changes.
    TestEnv::Dialogs() << 2 << MB::IdYes << MB::IdNo;
    column->TheContainer_MouseDown(2, 0, 30, 30);
    // The menu itself is recorded as the first dialog, so the two questions are at positions 1 and
    // 2.
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Sollen die Standardbelegungen der Buttons wiederhergestellt werden?"));
    EXPECT_EQ(shown[2].text, question);
    EXPECT_EQ(shown[2].title, QStringLiteral("Extrabuttons"));
    EXPECT_EQ(column->Count(), 2);
    EXPECT_EQ(set.Get(QStringLiteral("Buttons")), QStringLiteral("2"));
    EXPECT_EQ(Button(1)->text(), QStringLiteral("A"));

    // Yes from a button's own menu: the column is empty, the old values stay and no control is
    // left on the window.
    TestEnv::Dialogs() << 3 << MB::IdYes << MB::IdYes;
    column->ButtonList()[0]->TheButton_MouseDown(2, 0, 10, 10);
    Settle();
    // Only the count is set to 0. It alone decides how many definitions are read, which is why B1
    // can keep its text.
    EXPECT_EQ(set.Get(QStringLiteral("Buttons")), QStringLiteral("0"));
    EXPECT_EQ(set.Get(QStringLiteral("B1")), QStringLiteral("A@a@500,"));
    EXPECT_EQ(column->Count(), 0);
    EXPECT_TRUE(column->ButtonList().empty());
    EXPECT_TRUE(Controls().isEmpty());
}

TEST_F(ExtraButtonsTest, ResetTakesTheApplicationsStandardDefinitions) {
    ResettingApp resetting;
    TLStart::AppObj = &resetting;
    Build();  // no "Buttons" value: the standard definitions without a question
    EXPECT_EQ(resetting.resets, 1);
    ASSERT_EQ(column->Count(), 1);
    EXPECT_EQ(Button(1)->text(), QStringLiteral("Standard"));
    EXPECT_EQ(column->ButtonList()[0]->Height(), 2);
    // Put back before the local object is destroyed, since TearDown still runs after this body
    // with the application object set here.
    TLStart::AppObj = &app;
}

TEST_F(ExtraButtonsTest, AHeightChangeRebuildsTheColumn) {
    set.Fill({QStringLiteral("^1Eins@a@500,/Art:1"), QStringLiteral("Zwei@b@501,")});
    Build();
    // Kept to tell a change in place from a rebuild: after the first pass Button(1) must still be
    // this same control.
    QPushButton* first = Button(1);
    // Same height: the button changes in place and keeps its arguments.
    column->ConfigThisButton(column->ButtonList()[0]);
    ConfigDriver w = Wizard();
    ASSERT_TRUE(w.w);
    EXPECT_EQ(w.Selected(), QStringLiteral("Brief (Neuer Brief)"));
    w.Next();
    w.w->SetText(1, QStringLiteral("Erster"));
    w.Next();
    Settle();
    EXPECT_EQ(Button(1), first);
    EXPECT_EQ(first->text(), QStringLiteral("Erster"));
    // The wizard changes the caption only. Tip, function number and arguments are carried over
    // from the old definition.
    EXPECT_EQ(set.Get(QStringLiteral("B1")), QStringLiteral("^1Erster@a@500,/Art:1"));

    column->ConfigThisButton(column->ButtonList()[0]);
    w = Wizard();
    w.Next();
    // FirstCtrl is the index of the first option on page 3, so adding 1 reaches the second, the
    // one for two lines.
    auto* two = qobject_cast<QRadioButton*>(w.w->Ctrl(QStringLiteral("optButton"), w.w->Data(3)->FirstCtrl + 1));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text(), QStringLiteral("&2-zeilig"));
    two->setChecked(true);
    w.Next();
    Settle();
    EXPECT_EQ(set.Get(QStringLiteral("B1")), QStringLiteral("^2Erster@a@500,/Art:1"));
    EXPECT_EQ(column->ButtonList()[0]->Height(), 2);
    EXPECT_EQ(Button(1)->height(), Units::TwipsToPixelsY(int(2 * Row() + TLStart::BorderWidth)));
    // The second button has to move down with the taller first one, keeping the gap of 60 twips,
    // or 4 pixels.
    EXPECT_EQ(Button(2)->y(), Button(1)->y() + Button(1)->height() + Units::TwipsToPixelsY(60));
    EXPECT_EQ(Controls(), (QStringList{"btnExtra1", "btnExtra2"}));
}

TEST_F(ExtraButtonsTest, PlacementFollowsTheWindowOnlyWithDoResize) {
    Build(true);
    // The container keeps 60 twips from the right edge. The width is read at each call, so the
    // same expression serves before and after resizing.
    const auto expectedLeft = [&] {
        return Units::TwipsToPixelsX(Units::PixelsToTwipsX(form->contentsRect().width()) -
                                     Units::PixelsToTwipsX(column->Container()->width()) - 60);
    };
    EXPECT_EQ(column->Container()->x(), expectedLeft());
    EXPECT_EQ(column->Container()->y(), Units::TwipsToPixelsY(60));
    form->resize(form->width() + 100, form->height());
    QApplication::processEvents();
    EXPECT_EQ(column->Container()->x(), expectedLeft());
    column->SetDistanceV(600);
    EXPECT_EQ(column->Container()->y(), Units::TwipsToPixelsY(600));

    // The first column's controls must be gone before a second column is built on the same window.
    column.reset();
    Settle();
    Build(false);
    const QPoint placed = column->Container()->pos();
    form->resize(form->width() + 100, form->height());
    QApplication::processEvents();
    column->SetDistanceV(900);
    // Without doResize the place taken while building is final: neither a wider window nor a new
    // vertical distance moves the container.
    EXPECT_EQ(column->Container()->pos(), placed);
}

TEST_F(ExtraButtonsTest, ClickRunsItsFunctionAndClosingTheWindowClosesTheWizard) {
    set.Fill({QStringLiteral("Brief@Neuer Brief@500,/Datei:b.txt")});
    Build();
    field->setFocus();
    QApplication::processEvents();
    // Remembers the input field before the click, so the function started by the button can still
    // learn which control the user was working in.
    column->RememberActiveControl();
    QTest::mouseClick(Button(1), Qt::LeftButton);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].progID, 500);
    EXPECT_EQ(app.calls[0].args->Text(QStringLiteral("Datei")), QStringLiteral("b.txt"));
    EXPECT_EQ(column->LastActiveControl(), field);

    // A program item's state reaches the button.
    code().SetProgIDState(500, 1);
    EXPECT_FALSE(Button(1)->isEnabled());

    column->ConfigThisButton(column->ButtonList()[0]);
    // A QPointer turns null when the window is deleted, so the later check holds whether the
    // wizard was deleted or merely closed.
    QPointer<frmTLAssistent> wizard = Wizard().w;
    ASSERT_TRUE(wizard);
    // While it is open the button keeps its place and the column its buttons.
    ButtonMenu(1, 5);
    ColumnMenu(1);
    EXPECT_EQ(column->Count(), 1);
    EXPECT_EQ(set.Get(QStringLiteral("Buttons")), QStringLiteral("1"));
    // Closes the wizard and removes the buttons, but the column object itself stays and can still
    // be asked afterwards.
    column->Destroy();
    Settle();
    EXPECT_TRUE(!wizard || !wizard->IsLoaded());
    EXPECT_EQ(column->ExpressConfig(), nullptr);
    EXPECT_TRUE(Controls().isEmpty());
}

// A small list window with its column under its own button: every button stands whole inside
// the container, and the container inside the window.
TEST_F(ExtraButtonsTest, ColumnStandsInsideASmallWindow) {
    // The count written is 4, but the empty fourth text leaves B4 out, so the last button is a
    // free one.
    set.Fill({QStringLiteral("^1Neuer &Brief@Brief an diese Adresse@500,"), QStringLiteral("^2Adressen drucken@@501,"),
              QStringLiteral("^3Alle Einträge dieser Liste als Etiketten@@501,"), QString()});
    form->setWindowTitle(QStringLiteral("Adressen"));
    form->resize(Units::TwipsToPixelsX(6000), Units::TwipsToPixelsY(5200));
    auto* own = new QPushButton(QStringLiteral("Schließen"), form.get());
    own->setGeometry(form->width() - Units::TwipsToPixelsX(1500), Units::TwipsToPixelsY(60), Units::TwipsToPixelsX(1440),
                     Units::TwipsToPixelsY(400));
    own->show();
    column = std::make_unique<clsExtraButtons>();
    // bottom() of a QRect is the last row inside it, so 1 is added to reach the first free pixel;
    // the column then starts 60 twips below that.
    column->Init(form.get(), set.key, 8, true, false, 60, Units::PixelsToTwipsY(own->geometry().bottom() + 1) + 60);
    QApplication::processEvents();
    // A picture is saved only when the environment names a folder; the checks do not depend on it.
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        form->grab().save(dir + QStringLiteral("/ExtraButtons.png"));
    ASSERT_EQ(column->Count(), 4);
    EXPECT_TRUE(form->rect().contains(column->Container()->geometry()));
    EXPECT_GT(column->Container()->y(), own->geometry().bottom());
    for (std::size_t i = 1; i <= 4; ++i) {
        // A button's geometry is relative to the container, so it is compared with the container's
        // own rect(), while the container is compared with the window's.
        EXPECT_TRUE(column->Container()->rect().contains(Button(i)->geometry())) << i;
        EXPECT_TRUE(Button(i)->isVisible()) << i;
    }
    EXPECT_EQ(Button(4)->text(), QStringLiteral("(frei)"));
    EXPECT_EQ(Button(4)->toolTip(), QStringLiteral("Dieser Button ist nicht konfiguriert"));
}

}  // namespace
