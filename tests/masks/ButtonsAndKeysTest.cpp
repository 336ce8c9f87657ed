// The button row and the window's keys: dropped clicks, close-only mode, added buttons, the
// save-focus rule, paging, F10 and the first activation.
#include "MarkupBait.h"
#include "MaskFixture.h"

#include "core/Fehlerwacht.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"

#include <QCheckBox>
#include <QAccessible>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolTip>

#include <algorithm>

using namespace MaskTest;

namespace {

class ButtonsAndKeys : public MaskWindowTest {
protected:
    // A form of n entry fields on one page, or spread over pages of two fields.
    void Build(IOM& iom, long n, bool pages = false) {
        QList<TLIOPtr> f;
        for (long i = 1; i <= n; ++i)
            f << Io(pages && i > 1 && i % 2 == 1 ? 0x10 : 0, i, 1, 10, 1, QStringLiteral("Feld %1@Hilfe %1").arg(i), i);
        ASSERT_TRUE(iom.Create(f));
        iom.Show();
        Settle();
    }
};

TEST_F(ButtonsAndKeys, SecondClickDuringTheOwnersHandlerIsDropped) {
    IOM iom;
    iom.AddPrintButtons();
    Build(iom, 2);
    frmIOM* w = iom.Window();
    std::vector<long> clicks;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) {
        clicks.push_back(index);
        // A message box lets a further click through while the owner still handles this one.
        TestEnv::Dialogs() << MB::IdOK;
        Common().MsgBox(QStringLiteral("Bitte warten"));
        w->cmdButton(3)->click();
    });
    w->cmdButton(2)->click();
    EXPECT_EQ(clicks, std::vector<long>{2});
    EXPECT_TRUE(w->cmdButton(2)->isEnabled());  // enabled again afterwards
    // Schliessen reports the cancel button even while it is disabled, and leaves it disabled.
    iom.SetButtonEnabled(1, false);
    QObject::disconnect(&iom, &IOM::ButtonClick, nullptr, nullptr);
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) { clicks.push_back(index); });
    w->Schliessen();
    EXPECT_EQ(clicks, (std::vector<long>{2, 1}));
    EXPECT_FALSE(w->cmdButton(1)->isEnabled());
}

TEST_F(ButtonsAndKeys, CloseButtonOnlyAndButtonMembers) {
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("T"), QStringLiteral("iomT"), 0, true, false);
    EXPECT_EQ(iom.AnzahlButtons(), 4);
    Build(iom, 2);
    frmIOM* w = iom.Window();
    std::vector<long> clicks;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) { clicks.push_back(index); });
    iom.SetCloseButtonOnly(true);
    EXPECT_TRUE(iom.CloseButtonOnly());
    EXPECT_EQ(w->cmdButton(0)->text(), Common().RtmText(7));
    Type(w, 1, QStringLiteral("a"));
    Key(Qt::Key_Escape);
    iom.SetCloseButtonOnly(false);
    EXPECT_FALSE(iom.CloseButtonOnly());
    EXPECT_TRUE(w->cmdButton(1)->isVisible());
    EXPECT_EQ(w->cmdButton(0)->text(), Common().RtmText(0));
    Key(Qt::Key_Escape);
    EXPECT_EQ(clicks, (std::vector<long>{0, 1}));
    // Button 0 and indexes past the row are out of reach.
    iom.SetButtonEnabled(0, false);
    EXPECT_TRUE(w->cmdButton(0)->isEnabled());
    EXPECT_FALSE(iom.ButtonEnabled(0));
    EXPECT_FALSE(iom.ButtonEnabled(iom.AnzahlButtons()));
    iom.SetButtonEnabled(3, false);
    EXPECT_FALSE(iom.ButtonEnabled(3));
    // InitIOM without the right-hand row leaves an earlier one.
    IOM right;
    right.SetBUTTONSRIGHT(true);
    right.InitIOM(nullptr, QStringLiteral("R"), QStringLiteral("iomR"), 0, false, false);
    EXPECT_TRUE(right.BUTTONSRIGHT());
}

TEST_F(ButtonsAndKeys, AddedButtonsStandRightToLeftAndWidenTheWindow) {
    IOM iom;
    Build(iom, 1);
    frmIOM* w = iom.Window();
    const long before = w->MinWidth();
    for (long k = 2; k <= 4; ++k) iom.AddButton(k, QStringLiteral("Knopf %1").arg(k), QString());
    EXPECT_EQ(iom.AnzahlButtons(), 5);
    const long b = Tw::Width(w->cmdButton(1));
    EXPECT_GE(w->MinWidth(), before);
    EXPECT_GE(Tw::Width(w), 5 * (b + 60) + 60 - 15);
    // The resize places the row from the right: 1, 0, 2, 3, 4.
    const long sw = Tw::Width(w);
    EXPECT_EQ(Tw::Left(w->cmdButton(1)), sw - (b + 60));
    EXPECT_EQ(Tw::Left(w->cmdButton(0)), sw - 2 * (b + 60));
    EXPECT_EQ(Tw::Left(w->cmdButton(2)), sw - 3 * (b + 60));
    EXPECT_EQ(Tw::Left(w->cmdButton(4)), sw - 5 * (b + 60));
    for (long k = 0; k <= 4; ++k) EXPECT_EQ(Tw::Top(w->cmdButton(k)), Tw::Top(w->cmdButton(1)));
    Shot(w, QStringLiteral("Knopfzeile"));
    // With MinWidth set, the minimum follows it plus the border.
    iom.SetMinWidth(5000);
    EXPECT_EQ(iom.MinWidth(), 5000 + (Tw::Width(w->OuterWindow()) - Tw::Width(w)));
}

TEST_F(ButtonsAndKeys, AButtonThatCannotBeAddedGoesToTheErrorReporter) {
    IOM iom;
    Build(iom, 1);
    frmIOM* w = iom.Window();
    // An index whose predecessor is missing and one that exists: the reporter is asked each
    // time; "leave" gives 0 and adds nothing.
    for (long index : {3L, 1L}) {
        SCOPED_TRACE(index);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget&) { Fehlerwacht::Instance().cmdContinue_Click(2); });
        EXPECT_EQ(w->AddButton(index, QStringLiteral("Knopf"), QString()), 0);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
        EXPECT_EQ(iom.AnzahlButtons(), 2);
    }
    EXPECT_EQ(w->AddButton(2, QStringLiteral("Knopf"), QString()), 2);
}

TEST_F(ButtonsAndKeys, SaveFocusRuleAndF10) {
    IOM iom;
    Build(iom, 3);
    frmIOM* w = iom.Window();
    std::vector<long> clicks;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) { clicks.push_back(index); });
    // From the save button into a field: the save click only moves on to the next field.
    w->cmdButton(0)->setFocus();
    Settle();
    w->IO(1)->SetFocus();
    Settle();
    EXPECT_FALSE(w->SaveFocused());
    w->cmdButton_Click(0);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(w->ActiveField(), 2);
    // Shift+F10 and Ctrl+F10 are neither taken nor reported.
    int keys = 0;
    QObject::connect(&iom, &IOM::KeyDown, [&](int k, int) { keys += k == 121; });
    Key(Qt::Key_F10, Qt::ShiftModifier);
    Key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(keys, 0);
    Key(Qt::Key_F10);
    EXPECT_EQ(clicks, std::vector<long>{0});
}

TEST_F(ButtonsAndKeys, PagingEnterAndValidation) {
    IOM iom;
    Build(iom, 6, true);
    frmIOM* w = iom.Window();
    ASSERT_EQ(w->Seiten(), 3);
    EXPECT_EQ(w->ActiveField(), 1);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(w->ActiveTabStrip(), 3);
    EXPECT_EQ(w->ActiveField(), 5);  // the page's focus field
    Key(Qt::Key_PageDown);
    EXPECT_EQ(w->ActiveTabStrip(), 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(w->ActiveTabStrip(), 2);
    // Enter moves on and lets the field's validation run; the owner may keep the focus.
    std::vector<long> validated;
    bool keep = true;
    QObject::connect(&iom, &IOM::Validate, [&](long i, bool& cancel) {
        validated.push_back(i);
        cancel = keep && i == 3;
    });
    Key(Qt::Key_Return);
    Settle();
    EXPECT_EQ(w->ActiveField(), 3);
    keep = false;
    Key(Qt::Key_Return);
    Settle();
    EXPECT_EQ(w->ActiveField(), 4);
    ASSERT_FALSE(validated.empty());
    EXPECT_EQ(validated.front(), 3);
    EXPECT_EQ(std::count(validated.begin(), validated.end(), 3L), 2);
    EXPECT_EQ(w->StatusPanel(), QStringLiteral("Hilfe 4"));

    // A single page: Page Up and Down go to the owner.
    IOM single;
    Build(single, 2);
    std::vector<int> keys;
    QObject::connect(&single, &IOM::KeyDown, [&](int k, int) { keys.push_back(k); });
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_F5);  // reported once, however far it travels
    EXPECT_EQ(keys, (std::vector<int>{33, 34, 116}));
}

TEST_F(ButtonsAndKeys, TurningThePageIsLeavingTheField) {
    // A date field on page 1, a text field on each page. A page turned away from a field that
    // holds what it cannot take checks the field as leaving it would: told once, the page
    // stays, and the save waits for the mended text.
    IOM iom;
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 7, QStringLiteral("Datum"), 1), Io(0, 2, 1, 10, 1, QStringLiteral("B"), 2),
                                          Io(0x10, 3, 1, 10, 1, QStringLiteral("C"), 3)}));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ASSERT_EQ(w->Seiten(), 2);
    std::vector<long> clicks;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) { clicks.push_back(index); });
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    const QString dateMessage = QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
    for (const bool toldBefore : {false, true}) {
        SCOPED_TRACE(toldBefore);
        TestEnv::Dialogs().Clear();
        Type(w, 1, QStringLiteral("31.02.2026"));
        if (toldBefore) {
            // Refused when left with Tab: told, and the focus stays.
            TestEnv::Dialogs() << 1;
            Key(Qt::Key_Tab);
            Settle();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(w->ActiveField(), 1);
            TestEnv::Dialogs().Clear();
        }
        TestEnv::Dialogs() << 1;
        Key(Qt::Key_PageDown);
        Settle();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, dateMessage);
        EXPECT_EQ(w->ActiveTabStrip(), 1);
        EXPECT_EQ(w->ActiveField(), 1);
        EXPECT_EQ(Field(w, 1)->Text(), QStringLiteral("31.02.2026"));
        // F10 now tells it once more and saves nothing.
        TestEnv::Dialogs() << 1;
        Key(Qt::Key_F10);
        Settle();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, dateMessage);
        EXPECT_TRUE(clicks.empty());
    }
    // The access key of OK clicks it with the focus left in the field: the field is checked all
    // the same, and the save waits.
    Type(w, 1, QStringLiteral("30.02.2026"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << 1;
    Key(Qt::Key_O, Qt::AltModifier);
    // The access key's click comes after a moment: waited for by the message it brings.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
    Settle();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, dateMessage);
    EXPECT_TRUE(clicks.empty());
    // Mended, the page turns and F10 saves.
    Type(w, 1, QStringLiteral("28.02.2026"));
    TestEnv::Dialogs().Clear();
    Key(Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(w->ActiveTabStrip(), 2);
    EXPECT_EQ(w->ActiveField(), 3);
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(clicks, std::vector<long>{0});
}

TEST_F(ButtonsAndKeys, TwoLinkedFieldsHoldingAWrongDateAreToldOnce) {
    // The same record field twice on a page: what is typed in one is typed in the other. A
    // wrong date left with Tab is told once and the focus stays, however long events run.
    IOM iom;
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 7, QStringLiteral("Datum"), 1), Io(0, 2, 1, 10, 7, QStringLiteral("Datum"), 1),
                                          Io(0, 3, 1, 10, 1, QStringLiteral("C"), 3)}));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    Type(w, 1, QStringLiteral("31.02.2026"));
    ASSERT_EQ(Field(w, 2)->Text(), QStringLiteral("31.02.2026"));
    for (int k = 0; k < 5; ++k) TestEnv::Dialogs() << 1;
    Key(Qt::Key_Tab);
    for (int k = 0; k < 5; ++k) Settle();
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(w->ActiveField(), 1);
    TestEnv::Dialogs().Clear();
}

TEST_F(ButtonsAndKeys, CancelClickedWithTheMouseDropsARefusedTextWithoutAWord) {
    // A wrong date in the field: the mouse pressed on Abbrechen tells nothing (a message box
    // there would take the click, and the mask could never be cancelled with the mouse), and the
    // click cancels.
    IOM iom;
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 7, QStringLiteral("Datum"), 1), Io(0, 2, 1, 10, 1, QStringLiteral("B"), 2)}));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    std::vector<long> clicks;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) { clicks.push_back(index); });
    Type(w, 1, QStringLiteral("31.02.2026"));
    TestEnv::Dialogs() << 1;
    QTest::mousePress(w->cmdButton(1), Qt::LeftButton);
    Settle();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    QTest::mouseRelease(w->cmdButton(1), Qt::LeftButton);
    Settle();
    EXPECT_EQ(clicks, std::vector<long>{1});
    TestEnv::Dialogs().Clear();
}

TEST_F(ButtonsAndKeys, FirstActivationFocus) {
    IOM box;
    ASSERT_TRUE(box.Create(QList<TLIOPtr>{Io(0, 1, 1, 1, 70, QStringLiteral("Ja")), Io(0, 2, 1, 10, 1, QStringLiteral("B"))}));
    box.Show();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), box.Window()->Check(1));
    IOM reserve;
    ASSERT_TRUE(reserve.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 254, QStringLiteral("R")), Io(0, 2, 1, 10, 1, QStringLiteral("B"))}));
    reserve.Show();
    Settle();
    EXPECT_EQ(reserve.Window()->ActiveField(), 0);
}

TEST_F(ButtonsAndKeys, RecordButtonsAndTheInfoLine) {
    // Two entry fields and an info field of two lines; record buttons in two columns.
    QList<TLIOPtr> f{Io(0, 1, 1, 10, 1, QStringLiteral("A")), Io(0, 2, 1, 10, 1, QStringLiteral("B")), Io(2, 3, 1, 0, 8, QString())};
    IOM iom;
    std::vector<long> records;
    QObject::connect(&iom, &IOM::RecordClick, [&](long k) { records.push_back(k); });
    QObject::connect(&iom, &IOM::GetInfo, [](const clsTLRecordPtr&, long feld, QString& info, QString& tipp, QPixmap&) {
        info = QStringLiteral("Info %1").arg(feld);
        tipp = QStringLiteral("Tipp");
    });
    std::vector<long> infoClicks;
    QObject::connect(&iom, &IOM::InfoClick, [&](const clsTLRecordPtr&, long feld) { infoClicks.push_back(feld); });
    ASSERT_TRUE(iom.Create(f, false, QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei@Der zweite"), QStringLiteral("|Drei")}, 900));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    EXPECT_EQ(records, std::vector<long>{1});  // the first is selected by the build
    ASSERT_NE(w->optButton(3), nullptr);
    EXPECT_TRUE(w->optButton(1)->isChecked());
    EXPECT_EQ(w->optButton(2)->toolTip(), QStringLiteral("Der zweite"));
    EXPECT_EQ(Tw::Left(w->optButton(3)), 900);
    EXPECT_EQ(Tw::Top(w->optButton(3)), Tw::Top(w->optButton(1)));
    EXPECT_GE(Tw::Left(w->tabIO()), 1800);
    w->IO(2)->SetFocus();
    Settle();
    QTest::mouseClick(w->optButton(3), Qt::LeftButton);
    Settle();
    EXPECT_EQ(records, (std::vector<long>{1, 3}));
    EXPECT_EQ(w->ActiveField(), 2);  // back to the field the page had
    // The info line: filled through GetInfo whenever the fields are shown; a click reports it.
    w->ShowInfos();
    EXPECT_EQ(w->lblTitel(3)->text(), QStringLiteral("Info 3"));
    EXPECT_EQ(w->lblTitel(3)->toolTip(), QStringLiteral("Tipp"));
    QTest::mouseClick(w->lblTitel(3), Qt::LeftButton);
    QTest::mouseClick(w->imgBild(3), Qt::LeftButton);
    EXPECT_EQ(infoClicks, (std::vector<long>{3, 3}));
    Shot(w, QStringLiteral("Satzknoepfe"));
}

// The info line shows texts of records (a linked record's name): as written, with its tooltip;
// no picture in it is loaded and no link in it is followed.
TEST_F(ButtonsAndKeys, TheInfoLineShowsRecordTextAsWritten) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    QList<TLIOPtr> f{Io(0, 1, 1, 10, 1, QStringLiteral("A")), Io(2, 2, 1, 0, 8, QString())};
    IOM iom;
    QObject::connect(&iom, &IOM::GetInfo, [&](const clsTLRecordPtr&, long, QString& info, QString& tipp, QPixmap&) {
        info = bait.Text();
        tipp = bait.Text();
    });
    ASSERT_TRUE(iom.Create(f, false, QStringList{QStringLiteral("Eins")}, 900));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    w->ShowInfos();
    Settle();
    QLabel* line = w->lblTitel(2);
    ASSERT_NE(line, nullptr);
    QString expected = bait.Text();
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString shown;
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(line)) shown = a->text(QAccessible::Name);
    EXPECT_EQ(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')), expected);
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 4, line->height() - 4));
    QToolTip::showText(line->mapToGlobal(QPoint(2, 2)), line->toolTip(), line);
    Settle();
    QToolTip::hideText();
    EXPECT_FALSE(bait.Touched());
    EXPECT_TRUE(bait.OpenedUrls().isEmpty());
}

}  // namespace

namespace {

TEST_F(ButtonsAndKeys, FormatSwitchesOnTheFields) {
    struct Case {
        const char* p6;
        QString family;
        double size;
        bool bold, italic, underline;
        long fore, back;
    };
    IOM probe;
    ASSERT_TRUE(probe.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 1, QStringLiteral("A"))}));
    const QFont plain = probe.Window()->IO(1)->font();
    const long plainFore = Wizard::ForeColorOf(probe.Window()->IO(1));
    const long plainBack = Wizard::BackColorOf(probe.Window()->IO(1));
    const QString fam = plain.family();
    const double pt = plain.pointSizeF();
    const Case cases[] = {
        {"30", fam, pt, false, false, false, plainFore, plainBack},
        {"/Name:Courier /FontName:Arial", QStringLiteral("Courier"), pt, false, false, false, plainFore, plainBack},
        {"/FontName:Courier", QStringLiteral("Courier"), pt, false, false, false, plainFore, plainBack},
        {"/Name /Size:+2", fam, pt + 2, false, false, false, plainFore, plainBack},
        {"10/FontSize:50%", fam, pt / 2 < 4 ? 4 : pt / 2, false, false, false, plainFore, plainBack},
        {"/Bold:0 /Italic /Underline", fam, pt, true, true, true, plainFore, plainBack},
        {"/Color:255 /BackColor:65280", fam, pt, false, false, false, 255, 65280},
        {"/ForeColor:Blau", fam, pt, false, false, false, Common().ColorFromText(QStringLiteral("Blau")), plainBack},
        {"/Color:Unbekannt /Size:gross", fam, pt, false, false, false, plainFore, plainBack},
    };
    QList<TLIOPtr> f;
    long row = 1;
    for (const Case& c : cases) {
        auto io = Io(0, row++, 1, 10, 1, QStringLiteral("F"));
        io->SetParam(6, QString::fromUtf8(c.p6));
        f << io;
    }
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    frmIOM* w = iom.Window();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        TLText* t = w->IO(long(k) + 1);
        EXPECT_EQ(t->font().family(), c.family) << c.p6;
        EXPECT_DOUBLE_EQ(t->font().pointSizeF(), c.size) << c.p6;
        EXPECT_EQ(t->font().bold(), c.bold) << c.p6;
        EXPECT_EQ(t->font().italic(), c.italic) << c.p6;
        EXPECT_EQ(t->font().underline(), c.underline) << c.p6;
        EXPECT_EQ(Wizard::ForeColorOf(t), c.fore) << c.p6;
        EXPECT_EQ(Wizard::BackColorOf(t), c.back) << c.p6;
    }
}

}  // namespace

namespace {

TEST_F(ButtonsAndKeys, BroughtForwardAMinimisedMaskShowsAgain) {
    // Asked to come forward (a record shown in it opened again from a list or grid), a mask the
    // user minimised or hid behind another window is shown, active and with the focus in it.
    IOM first, second;
    Build(first, 2);
    Build(second, 2);
    auto* sub = qobject_cast<QMdiSubWindow*>(first.Window()->OuterWindow());
    ASSERT_TRUE(sub);
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised);
        if (minimised) sub->showMinimized();
        Settle();
        main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.Window()->OuterWindow()));
        Settle();
        ASSERT_NE(main->MdiArea()->activeSubWindow(), sub);
        first.SetFocus();
        Settle();
        EXPECT_FALSE(sub->isMinimized());
        EXPECT_EQ(main->MdiArea()->activeSubWindow(), sub);
        EXPECT_TRUE(first.Window()->isAncestorOf(QApplication::focusWidget()));
    }
}

}  // namespace

namespace {

// A definition's help texts become the tooltips of a field's button, a check box and a record
// button: shown as written, so no picture named in them is loaded.
TEST_F(ButtonsAndKeys, TooltipsFromTheDefinitionShowMarkupAsText) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup-tipps")));
    const QString tip = bait.Image() + QStringLiteral("Tipp");
    QList<TLIOPtr> f{Io(0, 1, 1, 10, 38, QStringLiteral("Kette@") + tip), Io(0, 2, 1, 3, 0x46, QStringLiteral("Haken@") + tip)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f, false, QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei@") + tip}, 900));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ASSERT_NE(w->cmdFunktion(1), nullptr);
    ASSERT_NE(w->Check(2), nullptr);
    ASSERT_NE(w->optButton(2), nullptr);
    for (QWidget* c : std::initializer_list<QWidget*>{w->cmdFunktion(1), w->Check(2), w->optButton(2)}) {
        SCOPED_TRACE(c->metaObject()->className());
        ASSERT_FALSE(c->toolTip().isEmpty());
        QToolTip::showText(c->mapToGlobal(QPoint(2, 2)), c->toolTip(), c);
        Settle();
        QToolTip::hideText();
        Settle();
        EXPECT_FALSE(bait.Touched());
    }
}

}  // namespace
