// The mask layout as tables: the Adressen mask and the worked cases of field controls, function
// buttons, groups, record option buttons, format switches and the resize placing.
#include "MaskTestSupport.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/TLIO.h"

using MaskLayout::Rect;
using MaskLayout::Kind;
using MaskLayout::Button;
using MaskLayout::Field;
using MaskLayout::Group;
using MaskLayout::Build;
using MaskLayout::Result;
using MaskLayout::GroupFrame;
using MaskLayout::DisplayWidth;
using MaskLayout::SwitchedSize;
using MaskLayout::ResizeInput;
using MaskLayout::ResizeOutput;
using MaskLayout::Resize;
using MaskTest::Io;

TEST(MaskLayout, AdressenMaskAtWorkedUnits) {
    MaskLayout::Units u = MaskTest::WorkedUnits();
    const Result r = Build(MaskTest::Adressen(), u, false);
    ASSERT_EQ(r.Felder(), 17);
    EXPECT_EQ(r.Seiten(), 1);
    EXPECT_FALSE(r.tabsVisible);
    EXPECT_EQ(r.buttonTop, 4815);
    // Content before the button row: the bank's pick button reaches furthest right, the memo
    // field's row lies lowest.
    EXPECT_EQ(r.buttonTop - 60, 4755);
    EXPECT_EQ(r.pages[1].width, 4110);
    EXPECT_EQ(r.pages[1].height, 4755);
    const Field& geb = r.fields[11];
    EXPECT_EQ(geb.button, Button::Calendar);
    // The date field holds its ten shown characters (dd.mm.yyyy), not only the eight stored:
    // its button stands two columns further right than the eight would put it (1860).
    EXPECT_EQ(geb.buttonRect.left, 2040);
    EXPECT_EQ(geb.buttonRect.top, 3210);
    const Field& bank = r.fields[13];
    EXPECT_EQ(bank.button, Button::DbPick);
    EXPECT_EQ(bank.buttonRect.left, 3870);
    EXPECT_EQ(bank.buttonRect.top, 3840);
    const Field& memo = r.fields[15];
    EXPECT_EQ(memo.button, Button::Memo);
    EXPECT_TRUE(memo.locked);
    EXPECT_TRUE(memo.tabStop);
    EXPECT_EQ(memo.entry.width, 1680);
    EXPECT_EQ(memo.text, QStringLiteral("MEMO"));
    EXPECT_EQ(memo.entryTip, QStringLiteral("F9 = Eingabe eines Memo"));
    EXPECT_EQ(r.memoFields, std::vector<long>{15});
    // Reserve fields exist, hidden, outside the tab order.
    EXPECT_FALSE(r.fields[16].visible);
    EXPECT_FALSE(r.fields[16].tabStop);
    EXPECT_EQ(r.pages[1].focusField, 1);
    // Bottom row: content plus the button row and the status bar.
    EXPECT_EQ(r.contentHeight, 4815 + 340 + 60);
    EXPECT_EQ(r.contentWidth, 4110 + 60);
    // The viewer's row on the right.
    u.buttonsRight = true;
    u.statusHeight = 300;
    const Result right = Build(MaskTest::Adressen(), u, false);
    EXPECT_EQ(right.buttonTop, 4815);
    EXPECT_EQ(right.contentHeight, 4815 + 300);
    EXPECT_EQ(right.contentWidth, 4110 + 1215 + 120);
}

TEST(MaskLayout, EntryFieldWidthsAndKinds) {
    struct Case {
        const char* what;
        TLIOPtr io;
        long width, titleWidth;
        bool locked, tabStop, enabled;
    };
    const Case cases[] = {
        // "Name &1" and five blanks: 11 visible characters.
        {"display width 30", Io(0, 1, 1, 60, 1, QStringLiteral("Name &1     @@630")), 3840, 990, false, true, true},
        {"length as width", Io(0, 1, 1, 60, 1, QStringLiteral("Name &1     ")), (11 + 60 - 1) * 90 + 240, 990, false, true, true},
        {"negative width", Io(0, 1, 1, 60, 1, QStringLiteral("Name &1     @@6-1")), (11 + 2 - 1) * 90 + 240, 990, false, true, true},
        {"caption only", Io(0, 1, 1, 0, 1, QStringLiteral("Nur Text")), 8 * 90, 8 * 90, true, false, false},
        {"memo as marker", Io(0, 1, 1, 77, 22, QStringLiteral("Memo ")), (5 + 6 - 1) * 90 + 240, 450, true, true, true},
        {"read-only chain", Io(0, 1, 1, 40, 46, QStringLiteral("Kette ")), (6 + 6 - 1) * 90 + 240, 540, true, false, true},
        {"starred", Io(0, 1, 1, 10, 255, QStringLiteral("Geheim ")), (7 + 10 - 1) * 90 + 240, 630, true, false, false},
    };
    for (const Case& c : cases) {
        const Result r = Build({c.io}, MaskTest::WorkedUnits(), false);
        const Field& f = r.fields[1];
        EXPECT_EQ(f.entry.width, c.width) << c.what;
        EXPECT_EQ(f.titleWidth, c.titleWidth) << c.what;
        EXPECT_EQ(f.locked, c.locked) << c.what;
        EXPECT_EQ(f.tabStop, c.tabStop) << c.what;
        EXPECT_EQ(f.enabled, c.enabled) << c.what;
    }
    // The field at the smallest row and column stands at the page's top left.
    const Result r = Build({Io(0, 4, 2, 10, 1, QStringLiteral("A")), Io(0, 6, 5, 10, 1, QStringLiteral("B"))},
                           MaskTest::WorkedUnits(), false);
    EXPECT_EQ(r.fields[1].entry.left, 0);
    EXPECT_EQ(r.fields[1].entry.top, 60);
    EXPECT_EQ(r.fields[2].entry.left, 3 * 90);
    EXPECT_EQ(r.fields[2].entry.top, 2 * 315 + 60);
    // A read-only mask locks every entry field and keeps it in the tab order.
    const Result ro = Build({Io(0, 1, 1, 10, 1, QStringLiteral("A"))}, MaskTest::WorkedUnits(), true);
    EXPECT_TRUE(ro.fields[1].locked);
    EXPECT_TRUE(ro.fields[1].tabStop);
}

TEST(MaskLayout, TextsDecimalsAndInfoFields) {
    auto dec = Io(2, 1, 1, 10, 5, QStringLiteral("Betrag"));
    dec->Inhalt = QStringLiteral("12.50");
    auto whole = Io(0, 2, 1, 10, 4, QStringLiteral("Anzahl"));
    whole->Inhalt = QStringLiteral("12.50");
    auto info = Io(2, 3, 1, 0, 8, QString());
    const Result r = Build({dec, whole, info}, MaskTest::WorkedUnits(), false);
    EXPECT_EQ(r.fields[1].text, QStringLiteral("12,50"));
    EXPECT_EQ(r.fields[2].text, QStringLiteral("12.50"));
    const Field& i = r.fields[3];
    EXPECT_TRUE(i.info);
    EXPECT_FALSE(i.visible);
    EXPECT_EQ(i.picture, (Rect{0, 2 * 315 + 60, 315, 315}));
    EXPECT_EQ(i.infoLine, (Rect{315, 2 * 315 + 60, 5 * 90 - 315, 2 * 315 - 30}));
    EXPECT_EQ(r.infoFields, (std::vector<long>{0, 3}));
}

TEST(MaskLayout, FunctionButtons) {
    struct Case {
        const char* what;
        TLIOPtr io;
        Button kind;
        long gapTwips;
        QString font, caption, buttonTip, entryTip;
    };
    const QString noTip;
    const Case cases[] = {
        {"calendar", Io(0, 1, 1, 10, 7, QStringLiteral("Datum")), Button::Calendar, 0, QStringLiteral("WebDings"),
         QStringLiteral("¦"), QStringLiteral("Öffnet den Kalender zur Datumsauswahl"), noTip},
        {"database pick wins over list", Io(0, 1, 1, 10, 1, QStringLiteral("Bank@@1X:1@2a|b")), Button::DbPick, 30,
         QStringLiteral("Marlett"), QStringLiteral("u"), QStringLiteral("Öffnet die Datenbank zur Auswahl"),
         QStringLiteral("F3 = Auswahl aus der Datenbank")},
        {"memo with list stays memo", Io(0, 1, 1, 10, 22, QStringLiteral("Memo@@2a|b")), Button::Memo, 30, QStringLiteral("Marlett"),
         QStringLiteral("u"), QStringLiteral("Öffnet das Fenster zur Eingabe eines Memo"), QStringLiteral("F9 = Eingabe eines Memo")},
        {"chain", Io(0, 1, 1, 10, 38, QStringLiteral("Kette@Verbindungen")), Button::Chain, 30, QStringLiteral("Marlett"),
         QStringLiteral("u"), QStringLiteral("Verbindungen"), QStringLiteral("F9 = Bearbeiten der Kette")},
        {"launcher font and code", Io(0, 1, 1, 10, 1, QStringLiteral("Web@@8Wingdings:42>Öffnen>x")), Button::Launcher, 30,
         QStringLiteral("Wingdings"), QStringLiteral("*"), QStringLiteral("Öffnen"), QStringLiteral("F3 = Öffnen")},
        {"launcher code alone", Io(0, 1, 1, 10, 1, QStringLiteral("Web@@852")), Button::Launcher, 30, QStringLiteral("Marlett"),
         QStringLiteral("4"), QStringLiteral("Startet die zugehörige Anwendung"), QStringLiteral("F3 = Startet die zugehörige Anwendung")},
        {"launcher code out of range", Io(0, 1, 1, 10, 1, QStringLiteral("Web@@8Symbol:300")), Button::Launcher, 30,
         QStringLiteral("Symbol"), QStringLiteral("4"), QStringLiteral("Startet die zugehörige Anwendung"),
         QStringLiteral("F3 = Startet die zugehörige Anwendung")},
    };
    for (const Case& c : cases) {
        const Result r = Build({c.io}, MaskTest::WorkedUnits(), false);
        const Field& f = r.fields[1];
        EXPECT_EQ(f.button, c.kind) << c.what;
        EXPECT_EQ(f.buttonRect.left, f.entry.right() + c.gapTwips) << c.what;
        EXPECT_EQ(f.extraWidth, c.gapTwips + 240) << c.what;
        EXPECT_EQ(r.pages[1].width, f.entry.right() + c.gapTwips + 240) << c.what;
        EXPECT_EQ(f.buttonFont, c.font) << c.what;
        if (c.kind == Button::Launcher && c.caption == QLatin1String("4")) EXPECT_EQ(f.buttonCaption, QStringLiteral("4")) << c.what;
        else EXPECT_EQ(f.buttonCaption, c.caption) << c.what;
        EXPECT_EQ(f.buttonTip, c.buttonTip) << c.what;
        if (!c.entryTip.isNull()) {
            EXPECT_EQ(f.entryTip, c.entryTip) << c.what;
        }
    }
    // A memo shown as its button: at the entry field's place, as wide as its caption.
    const Result m = Build({Io(1, 1, 1, 77, 22, QStringLiteral("&Vermerke:  "))}, MaskTest::WorkedUnits(), false);
    const Field& f = m.fields[1];
    EXPECT_TRUE(f.markerOnButton);
    EXPECT_FALSE(f.visible);
    EXPECT_EQ(f.buttonRect, (Rect{0, 60, 11 * 90, 285}));
    EXPECT_EQ(f.buttonCaption, QStringLiteral("&Vermerke"));
    EXPECT_EQ(f.buttonFont, QStringLiteral("Arial"));
    EXPECT_TRUE(f.text.isEmpty());
    EXPECT_EQ(m.memoFields, std::vector<long>{1});
    // No button at row 0, for reserve and starred fields, nor for a time field without a pick.
    for (const TLIOPtr& io : {Io(0, 0, 1, 10, 22, QStringLiteral("M")), Io(0, 1, 1, 10, 254, QStringLiteral("R@@2a")),
                              Io(0, 1, 1, 10, 255, QStringLiteral("S@@2a")), Io(2, 1, 1, 5, 39, QStringLiteral("Zeit"))}) {
        const Result n = Build({io}, MaskTest::WorkedUnits(), false);
        EXPECT_EQ(n.fields[1].button, Button::None) << io->Typ;
        EXPECT_TRUE(n.memoFields.empty());
    }
}

TEST(MaskLayout, InputRules) {
    struct Case {
        QString p0;
        long typ;
        int code;
        long number;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("N:2"), 1 + 16, 1, 18, QString()},
        {QStringLiteral("N"), 1 + 16, 1, 0, QString()},
        {QStringLiteral("bic"), 1, 6, 0, QString()},
        {QStringLiteral("ME:0:/ErrorMsg:Bitte|Adresse"), 1, 14, 0, QStringLiteral("Bitte\r\nAdresse")},
        {QStringLiteral("KI:3"), 1, 9, 3, QString()},
        {QStringLiteral("X:3"), 1, 0, 0, QString()},
        {QString(), 1, 0, 0, QString()},
    };
    for (const Case& c : cases) {
        auto io = Io(0, 1, 1, 10, c.typ, QStringLiteral("F"));
        io->SetParam(0, c.p0);
        const Result r = Build({io}, MaskTest::WorkedUnits(), false);
        EXPECT_EQ(r.fields[1].ruleCode, c.code) << c.p0.toStdString();
        EXPECT_EQ(r.fields[1].ruleNumber, c.number) << c.p0.toStdString();
        EXPECT_EQ(r.fields[1].ruleErrorMsg, c.error) << c.p0.toStdString();
    }
}

TEST(MaskLayout, FormatSwitchSizes) {
    struct Case {
        const char* value;
        std::optional<double> size;
    };
    const Case cases[] = {{"+2", 11}, {"-2", 7}, {"50%", 4.5}, {"+50%", 13.5}, {"10%", 4}, {"300", 255},
                          {"0", std::nullopt}, {"gross", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(SwitchedSize(9, QString::fromUtf8(c.value)), c.size) << c.value;
    EXPECT_EQ(DisplayWidth(QStringLiteral("30/Bold")), 30);
    EXPECT_EQ(DisplayWidth(QStringLiteral("/Bold /Size:+2")), 0);
    EXPECT_EQ(DisplayWidth(QStringLiteral("-1")), -1);
}

TEST(MaskLayout, PagesGroupsAndTheFixture) {
    const QList<TLIOPtr> f = MaskTest::Fixture();
    ASSERT_EQ(f.size(), 24);
    MaskLayout::Units u = MaskTest::WorkedUnits();
    u.tabExtraHeight = u.tabClientTop = 300;
    const Result r = Build(f, u, false);
    ASSERT_EQ(r.Seiten(), 3);
    EXPECT_TRUE(r.tabsVisible);
    EXPECT_EQ(r.pages[1].caption, QStringLiteral("Person"));
    EXPECT_EQ(r.pages[2].caption, QStringLiteral("Notizen"));
    EXPECT_EQ(r.pages[3].caption, QStringLiteral("Seite 3"));
    // Groups: closed by their second field, at a page start, and at the mask's end; a page-start
    // field with the group flag opens a group on its own page.
    ASSERT_EQ(r.groups.size(), 4u);
    const struct {
        long from, to, page;
        const char* caption;
    } groups[] = {{1, 3, 1, "Anschrift"}, {19, 20, 2, "Verbindungen"}, {21, 23, 3, "Lage"}, {24, 24, 3, "Schluss"}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(r.groups[k].from, groups[k].from) << k;
        EXPECT_EQ(r.groups[k].to, groups[k].to) << k;
        EXPECT_EQ(r.groups[k].page, groups[k].page) << k;
        EXPECT_EQ(r.groups[k].caption, QString::fromUtf8(groups[k].caption)) << k;
    }
    EXPECT_EQ(r.fields[21].group, 21);
    EXPECT_EQ(r.fields[20].group, 19);
    EXPECT_EQ(r.fields[24].group, 24);
    // The first shown row belongs to a group: one free line above it for the frame.
    EXPECT_EQ(r.minRow, 0);
    EXPECT_EQ(r.minCol, 1);
    EXPECT_FALSE(r.fields[10].visible);  // row 0
    EXPECT_EQ(r.fields[12].displayChar, QStringLiteral("*"));
    EXPECT_EQ(r.rtfField, 17);
    EXPECT_EQ(r.fields[17].kind, Kind::RichText);
    EXPECT_EQ(r.fields[17].rtf.height, 5 * 315 - 15);
    EXPECT_TRUE(r.fields[18].markerOnButton);
    EXPECT_EQ(r.memoFields, (std::vector<long>{18, 20}));
    EXPECT_EQ(r.chainFields, std::vector<long>{19});
    EXPECT_EQ(r.pages[1].focusField, 1);
    EXPECT_EQ(r.pages[2].focusField, 0);  // only memo, chain and extra fields
    EXPECT_EQ(r.pages[3].focusField, 21);

    // The frame of a group whose controls span 900..5000 and 375..1005.
    const Group g = GroupFrame(900, 375, 5000, 1005);
    EXPECT_EQ(g.frame, (Rect{840, 135, 4220, 930}));
    EXPECT_EQ(g.container, (Rect{60, 240, 4100, 630}));
}

TEST(MaskLayout, LinkedFieldsFormARing) {
    QList<TLIOPtr> f;
    for (long i = 1; i <= 9; ++i) f << Io(0, i, 1, 10, 1, QStringLiteral("F"), (i == 2 || i == 5 || i == 9) ? 70 : i);
    const Result r = Build(f, MaskTest::WorkedUnits(), false);
    EXPECT_EQ(r.fields[2].linkNext, 5);
    EXPECT_EQ(r.fields[5].linkNext, 9);
    EXPECT_EQ(r.fields[9].linkNext, 2);
    EXPECT_EQ(r.fields[3].linkNext, 0);
}

TEST(MaskLayout, RecordOptionButtonsAndTheCaps) {
    // Content 2000 twips high: buttons of two rows are 990 high; 3000 twips: 1200 (capped).
    for (const auto& [height, expect] : {std::pair{2000L, 990L}, std::pair{3000L, 1200L}}) {
        // A rich-text box of the wanted height (lines x 315 - 15) sets the content height.
        const long lines = (height + 15) / 315;
        QList<TLIOPtr> f{Io(lines, 0, 0, 10, 0x101, QString())};
        MaskLayout::Units u = MaskTest::WorkedUnits();
        const long h = lines * 315 - 15 + 60;
        const QStringList records{QStringLiteral("#255#A@Erster"), QStringLiteral("B"), QStringLiteral("|C")};
        const Result r = Build(f, u, false, records, 1000);
        ASSERT_EQ(r.records.size(), 4u);
        EXPECT_EQ(r.records[1].caption, QStringLiteral("A"));
        EXPECT_EQ(r.records[1].tooltip, QStringLiteral("Erster"));
        EXPECT_EQ(r.records[1].foreColor, 255);
        EXPECT_EQ(r.records[3].rect.left, 1000);
        EXPECT_TRUE(r.records[3].newColumn);
        EXPECT_EQ(r.tabStripLeft, 2000);
        EXPECT_EQ(r.records[1].rect.height, std::min(1200L, ((h / 2) / 15) * 15)) << height << " " << expect;
    }
    // The minimum size stops at 80 columns and 20 lines.
    const Result wide = Build({Io(0, 1, 1, 10, 1, QStringLiteral("A")), Io(0, 30, 1, 200, 1, QStringLiteral("F"))},
                              MaskTest::WorkedUnits(), false);
    EXPECT_EQ(wide.buttonTop, 20 * 315 + 60 + 60);
    EXPECT_EQ(wide.contentWidth, 80 * 90 + 60);
}

TEST(MaskLayout, ResizePlacesTheButtonRowAndThePageArea) {
    ResizeInput in;
    in.clientWidth = 9000;
    in.clientHeight = 6000;
    in.statusHeight = 300;
    in.buttons = 4;
    ResizeOutput out = Resize(in);
    const long b = 1215 + 60, top = 6000 - 300 - 60 - 340;
    EXPECT_EQ(out.buttons[1].left, 9000 - b);
    EXPECT_EQ(out.buttons[0].left, 9000 - 2 * b);
    EXPECT_EQ(out.buttons[2].left, 9000 - 3 * b);
    EXPECT_EQ(out.buttons[3].left, 9000 - 4 * b);
    for (const Rect& r : out.buttons) EXPECT_EQ(r.top, top);
    EXPECT_EQ(out.container, out.tabStrip);  // one page: the whole strip
    EXPECT_EQ(out.tabStrip.height, top - 60);
    // Close-only: button 0 stands where button 1 would.
    in.cancelIsButton1 = false;
    EXPECT_EQ(Resize(in).buttons[0].left, 9000 - b);
    // On the right edge of a three-page mask: button 0 level with the page area, added buttons
    // below it, button 1 at the bottom right, the strip leaving B + 120 free.
    in = ResizeInput();
    in.clientWidth = 9000;
    in.clientHeight = 6000;
    in.statusHeight = 300;
    in.buttons = 4;
    in.buttonsRight = true;
    in.seiten = 3;
    in.firstTabHeight = 330;
    in.tabClientInset = {0, 330, 0, 330};
    out = Resize(in);
    EXPECT_EQ(out.buttons[0].left, 9000 - 1215 - 60);
    EXPECT_EQ(out.buttons[0].top, 330);
    EXPECT_EQ(out.buttons[2].top, 330 + 400);
    EXPECT_EQ(out.buttons[3].top, 330 + 800);
    EXPECT_EQ(out.buttons[1].top, 6000 - 300 - 60 - 340);
    EXPECT_EQ(out.tabStrip.width, 9000 - 1215 - 120);
    EXPECT_EQ(out.container.top, 330);
    EXPECT_EQ(out.container.height, 6000 - 300 - 60 - 330);
}

// The letters mask: a date with its calendar button and a time field further along the same row.
// The date's shown form and its button reach past the column the time field names: the time field
// stands right of the button, which stays uncovered, on both rows.
TEST(MaskLayout, AFieldOnTheRowOfADateStandsRightOfItsCalendarButton) {
    const Result r = Build(MaskTest::FromDefinition(TestFiles::ReadExisting(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Briefe.tld"))),
                           MaskTest::WorkedUnits(), false);
    for (const long datum : {2L, 4L}) {
        const Field& d = r.fields[size_t(datum)];
        const Field& zeit = r.fields[size_t(datum + 1)];
        ASSERT_EQ(d.button, Button::Calendar) << datum;
        EXPECT_EQ(zeit.entry.top, d.entry.top) << datum;
        EXPECT_GE(zeit.entry.left, d.buttonRect.right()) << datum;
        EXPECT_GE(d.buttonRect.left, d.entry.right()) << datum;
        // The page is as wide as what it holds.
        EXPECT_GE(r.pages[1].width, zeit.entry.right()) << datum;
    }
}
