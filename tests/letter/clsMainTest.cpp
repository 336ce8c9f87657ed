// The letter program's application object on a real main window: its menus, tool buttons and
// program items, and the commands as the shell's dispatcher routes them to it.
#include "core/StartupHooks.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "databases/TLDatenbanken.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/clsMain.h"
#include "platform/base/ArgDict.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/MenuArray.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Keeps only the texts passed to SetText, in call order, and drops the other calls, so a test can
// compare the whole sequence of progress messages.
struct RecordingSplash : ISplash {
    QStringList texts;
    void SetTitle(const QString&) override {}
    void Show() override {}
    void SetText(const QString& text) override { texts << text; }
    void Unload() override {}
};

// Gives each test a fresh main window whose commands reach the fixture's own application object
// through TLStart::AppObj. Much of the state behind it is static or process-wide, so whatever a
// test changes there has to be put back in TearDown.
class clsMainTest : public testing::Test {
protected:
    // The order matters: the font is saved before anything can change it, and the tables, the work
    // folder and AppObj are set before the window is built and Init runs. Init must return false
    // here. If it does not, the fatal assertion makes GoogleTest skip the test body, while
    // TearDown still runs. Clearing the dialogs last lets a test count only those that it causes
    // itself.
    void SetUp() override {
        font = QApplication::font();
        SubClass::ResetForTests();
        SubClass::InitTables();
        ClassFactoryBrief::ResetForTests();
        // A work folder that does not exist yet: made on first use.
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente")) + QStringLiteral("/Velinor");
        TLStart::AppObj = &app;
        main = std::make_unique<frmMain>();
        ASSERT_FALSE(code().Init(&splash));
        TestEnv::Dialogs().Clear();
    }
    // The window goes first, while the application object and the tables it was built on are still
    // in place. Windows() is static, so handlers left in it would carry over into the next test,
    // and lambdas that captured a test's locals by reference would then dangle.
    void TearDown() override {
        main.reset();
        SubClass::ResetForTests();
        TLStart::AppObj = nullptr;
        clsMain::Windows() = {};
        ClassFactoryBrief::ResetForTests();
        TLStart::WorkDir.clear();
        QApplication::setFont(font);
    }
    clsMainCode& code() { return main->Code(); }
    // Compares the whole part of the tag before the first colon, so 29 matches a tag starting
    // "29:" but not one starting "294:". Returns null when no button carries the ID, which callers
    // must check.
    QAction* ToolButton(long progID) {
        for (QAction* a : main->tlbQuick->actions())
            if (a->property("velinorTag").toString().section(QLatin1Char(':'), 0, 0) == QString::number(progID)) return a;
        return nullptr;
    }
    // The one dialog the last command showed.
    ScriptedDialogDriver::Shown OnlyDialog() {
        // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
        // With no dialog shown it returns an empty record, so the caller's comparisons fail
        // instead of reading past the end of the list.
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? ScriptedDialogDriver::Shown{} : shown.back();
    }

    // The application font from before the test. Font commands change it for the whole process, so
    // TearDown sets it again.
    QFont font;
    // Declared before the window, so it is destroyed after it even if TearDown did not get to
    // release the window.
    clsMain app;
    RecordingSplash splash;
    // Held by pointer because the window may be built only after SetUp has prepared the static
    // state, and must be gone before TearDown clears it.
    std::unique_ptr<frmMain> main;
};

TEST_F(clsMainTest, GuiInitBuildsTheLetterMenusButtonsAndItems) {
    // Compares the whole list, so Init must have sent exactly one text. The text of App_Init is
    // not in it, because that member is called separately in StartAndEndMembers.
    EXPECT_EQ(splash.texts, QStringList{QStringLiteral("Aufbau des Menüsystems")});
    const QStringList tops{QStringLiteral("&Brief"), QStringLiteral("Date&nbanken"), QStringLiteral("&Schrift")};
    for (int i = 0; i < 3; ++i) {
        QAction* top = code().MenuEntry(1000)->Element(i);
        ASSERT_TRUE(top);
        EXPECT_EQ(MenuArray::Caption(top), tops[i]);
        EXPECT_EQ(MenuArray::HelpContextID(top), 1);
        EXPECT_TRUE(top->isVisible());
    }
    // The entries added to a menu, in order (the window's own hidden templates left out).
    const auto added = [&](long menu) {
        // Collects the entries by their order in the menu. The position in this list can differ
        // from the index in the menu array, since entries with help context ID 0 are left out.
        QList<QAction*> list;
        MenuArray* arr = code().MenuEntry(menu);
        for (int i : arr->Indexes())
            if (MenuArray::HelpContextID(arr->Element(i)) != 0) list << arr->Element(i);
        return list;
    };
    // One expected menu entry: menu is the number given to MenuEntry, and index is the position in
    // the filtered list from added(), not the array index. The program ID is not unique, as the
    // three font rows share 40010 and differ only in caption and arguments.
    struct Entry {
        long menu;
        int index;
        long progID;
        const char* caption;
        const char* tooltip;
        const char* args;
    };
    const Entry entries[] = {
        {1, 0, 94032, "&Brief erstellen", "Erstellen eines Briefes", ""},
        {1, 1, 30050, "Adresse in &Karte zeigen", "Ruft für die aktuelle Adresse einen Kartenprovider im Internet auf", "/Object:Adresse /Function:Map"},
        {1, 2, 30060, "&Telefonnummer suchen", "Ruft für die aktuelle Adresse eine Telefonnummernsuche im Internet auf", "/Object:Adresse /Function:Tel"},
        {2, 0, 30010, "&Adressen", "Bearbeiten und pflegen der Adress-Datenbank", ""},
        {2, 1, 30020, "&Textbausteine", "Bearbeiten und pflegen der Text-Datenbank", ""},
        {2, 2, 30030, "Brief&köpfe", "Bearbeiten und pflegen der Briefkopf-Datenbank", ""},
        {2, 3, 30040, "&Briefe", "Bearbeiten und pflegen der Brief-Datenbank", ""},
        {3, 0, 40010, "&8 Punkt", "", "/Size:8"},
        {3, 1, 40010, "&10 Punkt", "", "/Size:10"},
        {3, 2, 40010, "1&2 Punkt", "", "/Size:12"},
    };
    for (const Entry& e : entries) {
        const QList<QAction*> list = added(e.menu);
        // Stops the test when the menu is too short, because the next line would otherwise index
        // past the end of the list.
        ASSERT_LT(e.index, list.size()) << e.caption;
        QAction* a = list[e.index];
        EXPECT_EQ(MenuArray::Caption(a), QString::fromUtf8(e.caption));
        EXPECT_EQ(MenuArray::HelpContextID(a), e.progID);
        const QString tag = MenuArray::Tag(a);
        // The entry's tag holds the tooltip and the argument string, separated by a NUL character.
        // For "&10 Punkt" the part before the first NUL is empty and the rest is "/Size:10".
        EXPECT_EQ(tag.section(QChar(0), 0, 0), QString::fromUtf8(e.tooltip)) << e.caption;
        EXPECT_EQ(tag.section(QChar(0), 1), QString::fromUtf8(e.args)) << e.caption;
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << e.caption;
        EXPECT_TRUE(code().Item(e.progID)) << e.progID;
    }
    // The table above finds missing or wrong entries, but not surplus ones; these counts do.
    EXPECT_EQ(added(1).size(), 3);
    EXPECT_EQ(added(2).size(), 4);
    EXPECT_EQ(added(3).size(), 3);
    QAction* quit = ToolButton(29);
    QAction* letter = ToolButton(94032);
    ASSERT_TRUE(quit && letter);
    EXPECT_EQ(quit->toolTip(), QStringLiteral("Programmende"));
    EXPECT_EQ(letter->toolTip(), QStringLiteral("Brief erstellen"));
    EXPECT_TRUE(letter->isVisible() && letter->isEnabled() && !letter->isChecked());
    EXPECT_EQ(code().DefaultFileCaps, 1);
}

TEST_F(clsMainTest, StartAndEndMembers) {
    // SetUp has already chosen a work folder. It is emptied here so that App_Init has to fill in
    // the default below the documents folder.
    TLStart::WorkDir.clear();
    ISplash* s = &splash;
    EXPECT_EQ(app.App_Init(s), std::optional<bool>(true));
    EXPECT_EQ(splash.texts.last(), QStringLiteral("Programm-Initialisierung"));
    EXPECT_EQ(TLStart::WorkDir, TLPath::Join(XdgPaths::DocumentsDir(), QStringLiteral("Talvenor Velinor")));
    // A null splash screen is allowed: App_Init must still succeed without one.
    ISplash* none = nullptr;
    EXPECT_EQ(app.App_Init(none), std::optional<bool>(true));

    EXPECT_EQ(app.App_ExitOK(code()), std::optional<bool>(true));
    EXPECT_TRUE(app.App_Exit(code()));
    EXPECT_TRUE(app.TLEvent(0, 0, QString()));
    long a = 1, b = 2, c = 3;
    // This result holds a value, namely false. That differs from the empty results below, where
    // has_value() itself is false, so the two must not be swapped.
    EXPECT_EQ(app.VersionChanged(true, a, b, c, 2, 0, 0), std::optional<bool>(false));
    // Members the letter program does not have stay "not supported".
    EXPECT_FALSE(app.UseInternet().has_value());
    EXPECT_FALSE(app.HasInternetUpdate().has_value());
    EXPECT_FALSE(app.MyData().has_value());
    EXPECT_FALSE(app.StatusOhneDatum().has_value());
}

TEST_F(clsMainTest, WindowsOfLaterPartsSayTheyAreNotYetAvailable) {
    // With no handler registered, a known program ID must end in the message instead of a call to
    // an empty function.
    clsMain::Windows() = {};
    for (long id : {94032L, 30010L, 30020L, 30030L, 30040L, 30050L, 30060L, 99990L}) {
        // Cleared in every round, since OnlyDialog expects exactly one dialog. The answer is
        // queued before the command runs, because the dialog asks for it during the call.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << 1;
        EXPECT_EQ(code().HauptVerteiler(id), 0) << id;
        EXPECT_EQ(code().LastRoute(), clsMainCode::Route::Application);
        const auto d = OnlyDialog();
        EXPECT_EQ(d.text, QStringLiteral("Diese Programmfunktion ist in dieser Version noch nicht verfügbar.")) << id;
        EXPECT_EQ(d.title, QStringLiteral("Menü-Verteiler"));
        // The mask keeps bits 4 to 7 for the comparison with MB::Information, so the other flag
        // bits are not checked.
        EXPECT_EQ(d.flags & 0xF0, MB::Information);
    }
    // Nothing was opened or created for a window that is not there.
    EXPECT_FALSE(QFileInfo::exists(TLStart::WorkDir));
}

TEST_F(clsMainTest, UnknownProgramIdIsNotAssigned) {
    TestEnv::Dialogs() << 1;
    // An ID the program does not know gets its own message naming the number, unlike the known IDs
    // above whose window is merely not registered.
    EXPECT_EQ(code().HauptVerteiler(12345), 0);
    const auto d = OnlyDialog();
    EXPECT_EQ(d.text, QStringLiteral("Die Programm-ID 12345 ist nicht zugeordnet; Diese Programmfunktion ist nicht aktiv."));
    EXPECT_EQ(d.title, QStringLiteral("Menü-Verteiler"));
    EXPECT_EQ(d.flags & 0xF0, MB::Information);
}

TEST_F(clsMainTest, RegisteredWindowsGetThePreparedDictionary) {
    std::vector<std::pair<long, ArgDictPtr>> opened;
    // Stands in for every window: it keeps the ID and the dictionary pointer for inspection after
    // the command, and returns 7. Seeing 7 come back from HauptVerteiler shows that the handler's
    // result is passed through, as unhandled commands give 0.
    const auto record = [&](long id, ArgDictPtr& d) {
        opened.emplace_back(id, d);
        return 7L;
    };
    clsMain::Windows() = {record, record, record, record};

    // Without arguments: the defaults, then the address database's entries.
    EXPECT_EQ(code().HauptVerteiler(30010), 7);
    ASSERT_EQ(opened.size(), 1u);
    // Copied out of the vector, because later commands append to it and a reference could be left
    // dangling when it grows.
    ArgDictPtr d = opened[0].second;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Keys(), (QStringList{QStringLiteral("NoList"), QStringLiteral("NoViw"), QStringLiteral("Index"), QStringLiteral("DB"),
                                      QStringLiteral("Caption"), QStringLiteral("Aufkleber"), QStringLiteral("MitFaxButton"),
                                      QStringLiteral("MitEMailButton")}));
    EXPECT_TRUE(d->Item(QStringLiteral("NoList")).toBool());
    // The default index is a 16-bit integer, whereas an index taken from an argument string
    // arrives as text, as the "/Index:2" case below shows.
    EXPECT_EQ(d->Item(QStringLiteral("Index")).metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(d->Item(QStringLiteral("DB")).value<clsTLDBPtr>(), ClassFactoryBrief::Adressen());
    // The comparison above would also hold if both pointers were null, so the pointer is checked
    // on its own.
    EXPECT_TRUE(d->Item(QStringLiteral("DB")).value<clsTLDBPtr>());
    EXPECT_EQ(d->Text(QStringLiteral("Caption")), QStringLiteral("Adressen"));
    EXPECT_EQ(d->Item(QStringLiteral("Aufkleber")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(d->Item(QStringLiteral("MitFaxButton")), QVariant(false));

    // With arguments the defaults are not made.
    EXPECT_EQ(code().HauptVerteiler(30020, QStringLiteral("/Index:2")), 7);
    d = opened.back().second;
    // The parsed argument comes first, then the entries added for the database. NoList and NoViw
    // are absent because they belong to the defaults.
    EXPECT_EQ(d->Keys(), (QStringList{QStringLiteral("Index"), QStringLiteral("DB"), QStringLiteral("Caption")}));
    EXPECT_EQ(d->Text(QStringLiteral("Index")), QStringLiteral("2"));
    EXPECT_EQ(d->Item(QStringLiteral("DB")).value<clsTLDBPtr>(), ClassFactoryBrief::Texte());

    const std::pair<long, const char*> captions[] = {{30030, "Köpfe"}, {30040, "Briefe"}};
    for (const auto& [id, caption] : captions) {
        code().HauptVerteiler(id);
        EXPECT_EQ(opened.back().first, id);
        EXPECT_EQ(opened.back().second->Text(QStringLiteral("Caption")), QString::fromUtf8(caption));
        EXPECT_TRUE(opened.back().second->Item(QStringLiteral("DB")).value<clsTLDBPtr>());
    }
    // The loop ended with 30040, so the last recorded dictionary is the one for the letters.
    EXPECT_EQ(opened.back().second->Item(QStringLiteral("DB")).value<clsTLDBPtr>(), ClassFactoryBrief::Briefe());

    code().HauptVerteiler(94032);
    d = opened.back().second;
    EXPECT_EQ(d->Item(QStringLiteral("MitFax")), QVariant(false));
    EXPECT_EQ(d->Item(QStringLiteral("MitEMail")), QVariant(false));
    EXPECT_EQ(d->Item(QStringLiteral("MitAZ")), QVariant(true));

    code().HauptVerteiler(30050, QStringLiteral("/Object:Adresse /Function:Map"));
    EXPECT_EQ(opened.back().first, 30050);
    EXPECT_EQ(opened.back().second->Text(QStringLiteral("Function")), QStringLiteral("Map"));
    code().HauptVerteiler(99990);
    EXPECT_EQ(opened.back().first, 99990);
    // No answer was queued in this test: with every handler registered, none of the commands may
    // show a message.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(clsMainTest, AKeyTheArgumentsAlreadyHoldFailsTheCommand) {
    int calls = 0;
    // Counts its calls, so the test can show that the command failed before the window was
    // reached.
    clsMain::Windows().Brief = [&](long, ArgDictPtr&) { return static_cast<long>(++calls); };
    TestEnv::Dialogs() << 1;
    // For 94032 the program adds MitFax itself, as the previous test shows. The argument has
    // already created that key, so adding it again raises error 457, and the dispatcher reports
    // this and returns 0.
    EXPECT_EQ(code().HauptVerteiler(94032, QStringLiteral("/MitFax:1")), 0);
    EXPECT_EQ(calls, 0);
    const auto d = OnlyDialog();
    EXPECT_EQ(d.title, QStringLiteral("Hauptverteiler"));
    EXPECT_TRUE(d.text.contains(QStringLiteral("ID 94032"))) << d.text.toStdString();
    EXPECT_TRUE(d.text.contains(QStringLiteral("Fehlernr.: 457")));
}

TEST_F(clsMainTest, FontSizeIsStoredAppliedAndConfirmed) {
    const QFont before = QApplication::font();
    TestEnv::Dialogs() << 1;
    // The command returns 0 even when it succeeds, so success shows only in the stored setting,
    // the application font and the confirming dialog.
    EXPECT_EQ(code().HauptVerteiler(40010, QStringLiteral("/Size:10")), 0);
    EXPECT_EQ(Common().Settings().FontSize(), QStringLiteral("10"));
    EXPECT_EQ(QApplication::font().pointSize(), 10);
    auto d = OnlyDialog();
    EXPECT_EQ(d.text, QStringLiteral("Alle Fenster werden jetzt mit der Schriftgröße 10 dargestellt."));
    EXPECT_EQ(d.title, QStringLiteral("Schriftgröße"));
    EXPECT_EQ(d.flags & 0xF0, MB::Information);
    // Puts the old font back so that the comparison at the end of the test can show that neither
    // of the next two commands touched it.
    QApplication::setFont(before);

    // Arguments without a size: nothing changes, nothing is shown.
    TestEnv::Dialogs().Clear();
    code().HauptVerteiler(40010, QStringLiteral("/Farbe:rot"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(Common().Settings().FontSize(), QStringLiteral("10"));

    // No arguments at all: the command fails and the shell reports it.
    TestEnv::Dialogs() << 1;
    // Differs from the case above: there a dictionary existed and merely lacked Size, here there
    // is none at all, which ends in error 91.
    EXPECT_EQ(code().HauptVerteiler(40010), 0);
    d = OnlyDialog();
    EXPECT_EQ(d.title, QStringLiteral("Hauptverteiler"));
    EXPECT_TRUE(d.text.contains(QStringLiteral("Fehlernr.: 91")));
    EXPECT_EQ(QApplication::font(), before);
}

TEST_F(clsMainTest, FontMenuEntriesCarryTheirSize) {
    TestEnv::Dialogs() << 1;
    // Takes the last entry by position; the caption check guards against a changed menu order
    // before the entry is called.
    QAction* twelve = code().MenuEntry(3)->Elements().last();
    ASSERT_EQ(MenuArray::Caption(twelve), QStringLiteral("1&2 Punkt"));
    // Goes through the menu entry, not the dispatcher directly, so the size 12 can only come from
    // the arguments stored with the entry.
    code().MenuCall(twelve);
    EXPECT_EQ(Common().Settings().FontSize(), QStringLiteral("12"));
    EXPECT_EQ(OnlyDialog().text, QStringLiteral("Alle Fenster werden jetzt mit der Schriftgröße 12 dargestellt."));
}

TEST_F(clsMainTest, DatabaseMenuOpensTheFourDatabaseWindows) {
    clsMain::Windows().Datenbanken = &TLDatenbanken::Open;
    // The window of the controller that opened last, and its command buttons "<id>:<caption>".
    const auto last = [] { return TLDatenbanken::Alle().isEmpty() ? nullptr : TLDatenbanken::Alle().last()->frmGridWindow(); };
    // Skips the first two buttons; button 0 is the one clicked at the end of the test to close the
    // window. The ID comes from the button's Tag because it is not the position: the addresses go
    // from 11 straight to 13.
    const auto commands = [](frmDatengridMDI* g) {
        QStringList out;
        for (long i = 2; i < g->ButtonCount(); ++i) out << g->cmdButton(i)->property("Tag").toString() + QLatin1Char(':') + g->cmdButton(i)->text();
        return out;
    };
    struct Fall {
        long id;
        const char* menu;
        const char* caption;
    };
    // The order counts: the windows are stored in opened in this sequence, and the letterheads are
    // later fetched as opened[2].
    const Fall faelle[] = {{30010, "&Adressen", "Adressen"}, {30020, "&Textbausteine", "Texte"}, {30030, "Brief&köpfe", "Köpfe"},
                           {30040, "&Briefe", "Briefe"}};
    MenuArray* arr = code().MenuEntry(2);
    // QPointer turns null when its window is deleted, so the closing loop at the end can pass over
    // windows that are already gone.
    QList<QPointer<frmDatengridMDI>> opened;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.caption);
        QAction* entry = nullptr;
        for (int i : arr->Indexes())
            if (MenuArray::Caption(arr->Element(i)) == QString::fromUtf8(f.menu)) entry = arr->Element(i);
        ASSERT_TRUE(entry);
        code().MenuCall(entry);
        frmDatengridMDI* g = last();
        ASSERT_TRUE(g);
        // Each menu entry must bring a new window; finding an earlier one would mean that the
        // command opened nothing or reused a window.
        ASSERT_FALSE(opened.contains(g));
        opened << g;
        EXPECT_EQ(g->windowTitle(), QString::fromUtf8(f.caption));
        EXPECT_EQ(g->HelpContextID(), f.id);
        // The name joins a fixed prefix and the caption, for example "TlDatenbankenAdressen", so
        // each of the four databases has its own.
        EXPECT_EQ(g->RegistryName(), QStringLiteral("TlDatenbanken") + QString::fromUtf8(f.caption));
        // A menu entry carries no arguments: no list print and no display layout commands.
        EXPECT_FALSE(g->CommandVisible(3));
        EXPECT_FALSE(g->CommandVisible(7));
        EXPECT_FALSE(g->CommandVisible(8));
        EXPECT_TRUE(g->CommandVisible(1));
        EXPECT_TRUE(g->CommandVisible(9));
        // Only the addresses offer the label.
        EXPECT_EQ(g->CommandVisible(13), f.id == 30010);
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // A second command opens a second window.
    code().HauptVerteiler(30010);
    ASSERT_TRUE(last());
    EXPECT_FALSE(opened.contains(last()));
    opened << last();

    // With an argument string (an express-bar button) all commands are there.
    code().HauptVerteiler(30010, QStringLiteral("/Index:1"));
    frmDatengridMDI* g = last();
    ASSERT_TRUE(g);
    EXPECT_EQ(commands(g), (QStringList{QStringLiteral("1:&Bearbeiten"), QStringLiteral("2:&Neu"), QStringLiteral("3:&Drucken"),
                                        QStringLiteral("4:Re&organisation"), QStringLiteral("5:&Memo/Ketten"), QStringLiteral("6:L&öschen"),
                                        QStringLiteral("7:&Anzeigewahl"), QStringLiteral("8:A&nzeige bearb."), QStringLiteral("9:&Selektieren"),
                                        QStringLiteral("10:&Reaktivieren."), QStringLiteral("11:&Import..."), QStringLiteral("13:A&ufkleber")}));
    opened << g;
    // At its minimum size inside the main window every control is inside the window.
    QWidget* outer = g->OuterWindow();
    // Inside the main window the grid sits in an outer window. The size is set on that one, while
    // the layout is checked on the grid itself.
    ASSERT_NE(outer, g);
    outer->resize(Units::TwipsToPixelsX(g->MinWidth()), Units::TwipsToPixelsY(g->MinHeight()));
    // Lets the pending resize events arrive first, so that Form_Resize lays out the controls for
    // the final size.
    QApplication::processEvents();
    g->Form_Resize();
    // Saves a picture only when the environment variable names a folder; the checks do not depend
    // on it.
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        outer->grab().save(dir + QStringLiteral("/database-window-addresses-mdi.png"));
    for (QWidget* child : g->findChildren<QWidget*>()) {
        // findChildren also returns nested widgets, but geometry() is relative to the direct
        // parent. Only direct children can therefore be compared with the grid's rectangle, and
        // hidden ones do not count.
        if (child->parentWidget() == g && child->isVisible()) {
            EXPECT_TRUE(g->rect().contains(child->geometry())) << child->property("text").toString().toStdString();
        }
    }

    // The letterheads hold their maximum of records: a new one is refused with a message.
    frmDatengridMDI* koepfe = opened[2];
    TestEnv::Dialogs() << 1;
    Q_EMIT koepfe->Tastendruck(45, 0);
    const auto d = OnlyDialog();
    EXPECT_EQ(d.text, QStringLiteral("Die Datenbank ist voll. Es können keine weiteren Datensätze erfasst werden."));
    EXPECT_EQ(d.title, QStringLiteral("Neuer Datensatz"));

    // Closing each window ends its controller.
    for (const QPointer<frmDatengridMDI>& w : opened)
        if (w) w->cmdButton(0)->click();
    // Objects released with deleteLater are normally deleted by a running event loop, which the
    // test does not have. The deferred deletions are carried out here, before the list of
    // controllers is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TLDatenbanken::Alle().isEmpty());
}

}  // namespace
