/*
 * Drives the shell's command dispatcher through fake application and child objects and checks
 * where each program ID ends up. HauptVerteiler picks a route by ID, hands the parsed arguments to
 * the application or the active child, turns errors into a dialog and keeps a nesting depth that
 * has to be back at zero afterwards. The same path is entered directly, from menu entries whose
 * tags carry arguments, and from the queue of start objects. Dialog answers are queued before the
 * call, because the dialog opens and closes inside it. The last test covers the argument string
 * parser that the dispatcher's arguments rely on.
 */
#include "ShellFixture.h"
#include "platform/base/TLError.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

using Route = clsMainCode::Route;

namespace {
// One row of the routing table: the same ID with the route expected when no child window exists
// and when one does. Only IDs 100 to 999 differ between the two.
struct RouteCase {
    long id;
    Route withoutChild;
    Route withChild;
};
}  // namespace

TEST_F(ShellTest, RoutesEveryRangeToItsHandler) {
    // The IDs sit on both sides of the range borders: 99 is standard, 100 goes to the child if
    // there is one, 999 still does, 1000 no longer. The second standard range runs from 99900 to
    // 99920, so 99899 and 99921 belong to the application, as does a negative ID.
    const RouteCase cases[] = {
        {1, Route::Nothing, Route::Nothing},           {2, Route::StartNext, Route::StartNext},
        {9, Route::Application, Route::Application},   {10, Route::Standard, Route::Standard},
        {99, Route::Standard, Route::Standard},        {100, Route::Application, Route::Child},
        {999, Route::Application, Route::Child},       {1000, Route::Application, Route::Application},
        {99899, Route::Application, Route::Application}, {99900, Route::Standard, Route::Standard},
        {99920, Route::Standard, Route::Standard},     {99921, Route::Application, Route::Application},
        {-7, Route::Application, Route::Application},
    };
    for (bool withChild : {false, true}) {
        FakeChild* child = withChild ? AddChild() : nullptr;
        // Zero is a real answer and means the child handled the command. An empty optional would
        // send the command on to the application and spoil the Child rows.
        if (child) child->handles = 0;
        for (const RouteCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "ID " << c.id << (withChild ? " with child" : " without child"));
            // The fakes collect calls across rows, so both lists are emptied before each one; the
            // size checks and calls[0] below refer to this row alone.
            app.calls.clear();
            if (child) child->menuCalls.clear();
            EXPECT_EQ(code().HauptVerteiler(c.id), 0);
            const Route expected = withChild ? c.withChild : c.withoutChild;
            EXPECT_EQ(code().LastRoute(), expected);
            EXPECT_EQ(app.calls.size(), expected == Route::Application ? 1u : 0u);
            if (expected == Route::Application) {
                EXPECT_EQ(app.calls[0].progID, c.id);
            }
            if (child) {
                EXPECT_EQ(child->menuCalls.size(), expected == Route::Child ? 1u : 0u);
            }
            // A depth left above zero would hold back a confirmed program end, which waits for the
            // outermost command.
            EXPECT_EQ(code().DispatchDepth(), 0);
        }
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(ShellTest, ProgramIdZeroIsReported) {
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_EQ(code().HauptVerteiler(0), 0);
    // ID 0 gets a route of its own and is reported, unlike ID 1, which is silently ignored.
    EXPECT_EQ(code().LastRoute(), Route::NoProgID);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& d = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(d.text, QStringLiteral("Dieser Aufruf hat keine Programm-ID."));
    EXPECT_EQ(d.title, QStringLiteral("Menü-Verteiler"));
    EXPECT_EQ(d.flags, MB::Critical);
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(ShellTest, FailingApplicationCommandIsReportedWithTheExactText) {
    // Number, text and source of the thrown error all reappear in the dialog text below.
    app.onMenu = [](long, ArgDictPtr&) -> long {
        throw TLError(5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"), QStringLiteral("clsMain"));
    };
    TestEnv::Dialogs() << MB::IdOK;
    // The error stays inside the dispatcher: the caller gets 0 and no exception.
    EXPECT_EQ(code().HauptVerteiler(30010, QStringLiteral("/Size:8")), 0);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& d = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(d.title, QStringLiteral("Hauptverteiler"));
    EXPECT_EQ(d.flags, 16);
    // Lines are separated by a bare carriage return and paragraphs by two, so an editor or
    // translation that turns them into line feeds breaks this comparison.
    EXPECT_EQ(d.text, QStringLiteral("Die Programmfunktion mit der ID 30010 konnte nicht aufgerufen werden.\r"
                                     "Es ist folgender Fehler aufgetreten:\r"
                                     "Fehlernr.: 5\r"
                                     "Fehlertext: Ungültiger Prozeduraufruf oder ungültiges Argument\r"
                                     "Quelle: clsMain\r\r"
                                     "Bitte melden Sie diese Informationen und die Umstände, die zu diesem Fehler geführt "
                                     "haben, bei der Hotline.\r\r"
                                     "Es wird jetzt versucht, die Anwendung fortzusetzen. Danke für Ihr Verständnis."));
    // The throw skips the normal way out of the command, yet the depth and the wait cursor must
    // both be put back.
    EXPECT_EQ(code().DispatchDepth(), 0);
    EXPECT_NE(main->cursor().shape(), Qt::WaitCursor);
}

TEST_F(ShellTest, ChildCommandsFallBackOrAreReportedOnce) {
    // Without a dispatcher answer the command goes to the application.
    FakeChild* child = AddChild();
    // An empty optional stands for a child that gives no answer. It is asked first, once, and then
    // the application gets the same ID.
    child->handles = std::nullopt;
    code().HauptVerteiler(150);
    EXPECT_EQ(child->menuCalls.size(), 1u);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].progID, 150);

    // A failing child is reported with the program ID; the application does not run it again.
    app.calls.clear();
    // The child may have done part of its work before failing, so an error is not treated like a
    // missing answer.
    child->throws = true;
    TestEnv::Dialogs() << MB::IdOK;
    code().HauptVerteiler(150);
    EXPECT_TRUE(app.calls.empty());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(
        QStringLiteral("Die Programmfunktion mit der ID 150 konnte nicht aufgerufen werden.\rEs ist folgender Fehler aufgetreten:\rFehlernr.: 94\r")));

    // An application object without MenuVerteiler: error 438.
    child->throws = false;
    // ID 30000 lies outside the child range and goes straight to the application although the
    // child is still open.
    app.hasMenuVerteiler = false;
    TestEnv::Dialogs() << MB::IdOK;
    code().HauptVerteiler(30000);
    // The list still holds the failing child's dialog from above, hence the last entry and not the
    // first.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().back().text.contains(QStringLiteral("Fehlernr.: 438\r")));
}

TEST_F(ShellTest, ConfirmedEndWaitsForTheOutermostCommand) {
    TLStart::SetCommandLine(QStringLiteral("/IDE"));  // no question of the runtime
    bool loadedInside = false;
    // Command 5000 issues the quit command 29 from within itself. When the inner call returns, the
    // depth is 1 for the outer command, so the main window must still be loaded; it is unloaded
    // only once 5000 has finished.
    app.onMenu = [&](long id, ArgDictPtr&) -> long {
        if (id == 5000) {
            code().HauptVerteiler(29);
            EXPECT_EQ(code().DispatchDepth(), 1);
            loadedInside = !main->IsUnloaded();
        }
        return 7;
    };
    // The outer command's own result comes through even though the window was unloaded on the way
    // out.
    EXPECT_EQ(code().HauptVerteiler(5000), 7);
    EXPECT_TRUE(loadedInside);
    EXPECT_TRUE(clsMainCode::ExitConfirmed);
    EXPECT_TRUE(main->IsUnloaded());
    EXPECT_EQ(app.exitCalls, 1);
}

TEST_F(ShellTest, ObjectAndValueRequestsAreFilledFromTheActiveChild) {
    FakeChild* child = AddChild();
    // Object and Value are lists of names to be looked up in the active child. Each name becomes
    // an entry of its own and the two request keys disappear, while other arguments such as
    // Function pass through unchanged. Blanks around a name are dropped.
    code().HauptVerteiler(5000, QStringLiteral("/Object:FORM, Adresse /Value:Name,Fehlt /Function:Map"));
    ASSERT_EQ(app.calls.size(), 1u);
    ArgDict& d = *app.calls[0].args;
    EXPECT_FALSE(d.Exists(QStringLiteral("Object")));
    EXPECT_FALSE(d.Exists(QStringLiteral("Value")));
    // FORM stands for the child window itself, other names for objects the child supplies.
    EXPECT_EQ(d.Item(QStringLiteral("FORM")).value<QObject*>(), child);
    EXPECT_EQ(d.Item(QStringLiteral("adresse")).value<QObject*>(), &child->addressObject);
    EXPECT_EQ(d.Text(QStringLiteral("Name")), QStringLiteral("Müller"));
    EXPECT_TRUE(d.Exists(QStringLiteral("Fehlt")));  // a failing Value gives an empty entry
    EXPECT_EQ(d.Text(QStringLiteral("Fehlt")), QString());
    EXPECT_EQ(d.Text(QStringLiteral("Function")), QStringLiteral("Map"));

    // Empty names are skipped; a name already present keeps its entry.
    app.calls.clear();
    code().HauptVerteiler(5000, QStringLiteral("/Name:vorher /Object: , ,Adresse /Value:Name"));
    ArgDict& d2 = *app.calls[0].args;
    // Of the three listed objects two are blank, leaving Adresse. The Value request for Name does
    // not overwrite "vorher".
    EXPECT_EQ(d2.Keys(), (QStringList{QStringLiteral("Name"), QStringLiteral("Adresse")}));
    EXPECT_EQ(d2.Text(QStringLiteral("Name")), QStringLiteral("vorher"));
}

TEST_F(ShellTest, ObjectRequestStaysWithoutActiveWindow) {
    // Without an active window there is nothing to look names up in, so the request must reach the
    // application as plain text.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    code().HauptVerteiler(5000, QStringLiteral("/Object:Adresse"));
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].args->Text(QStringLiteral("Object")), QStringLiteral("Adresse"));
}

TEST_F(ShellTest, MenuClickDispatchesTagArguments) {
    // A tag without NUL dispatches without arguments, even when it holds text.
    QAction* e = code().AddMenuEntry(3, 30020, QStringLiteral("&Liste"), QStringLiteral("Hilfe /Size:9"));
    e->trigger();
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].args, nullptr);
    QAction* f = code().AddMenuEntry(3, 40010, QStringLiteral("8 Punkt"), QStringLiteral("Schriftgröße"), QStringLiteral("/Size:8"));
    // The tag holds the help text, a NUL and then the argument string; a click passes on only what
    // follows the NUL.
    EXPECT_EQ(MenuArray::Tag(f), QStringLiteral("Schriftgröße") + QChar(0) + QStringLiteral("/Size:8"));
    f->trigger();
    ASSERT_EQ(app.calls.size(), 2u);
    EXPECT_EQ(app.calls[1].args->Text(QStringLiteral("size")), QStringLiteral("8"));

    // The developer's size items carry their caption as "Size".
    QAction* size = Entry(QStringLiteral("mnuTalvenorSize"), 5);
    // An empty help text still needs the NUL in front, or the size would be taken for help text.
    EXPECT_EQ(MenuArray::Tag(size), QString(QChar(0)) + QStringLiteral("/Size:1024x600"));
    size->trigger();
    EXPECT_EQ(main->frameGeometry().size(), QSize(1024, 600));
    // Submenu headers carry ID 1 and do nothing.
    EXPECT_EQ(MenuArray::HelpContextID(Entry(QStringLiteral("mnuHelpAbout"), 1)), 1);
}

TEST_F(ShellTest, StartNextRunsUpToTheFirstWaitingEntry) {
    // The third argument of Add marks an entry that ends the pass after it has run. Pass one drops
    // ID 0 and returns 0; pass two runs 31001 and 31002 and returns 2, the last result; pass three
    // runs 31003.
    clsStartObjects& q = code().StartObjects();
    q.Add(0, QVariant(), true, false);  // dropped, but ends its pass
    q.Add(31001, QStringLiteral("/A:1"), false, false);
    q.Add(31002, QVariant(), true, false);
    q.Add(31003, QVariant(), false, false);
    EXPECT_EQ(code().StartNext(), 0);
    EXPECT_TRUE(app.calls.empty());
    app.onMenu = [](long id, ArgDictPtr&) -> long { return id - 31000; };
    EXPECT_EQ(code().StartNext(), 2);
    ASSERT_EQ(app.calls.size(), 2u);
    EXPECT_EQ(app.calls[0].args->Text(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(code().HauptVerteiler(2), 0);  // runs the rest, result not passed on
    EXPECT_EQ(app.calls.size(), 3u);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(code().DispatchDepth(), 0);
}

TEST(ArgParser, ParsesAndJoinsArgumentStrings) {
    // Only a blank followed by a slash begins a new argument, so "&800x600 (4:3)" keeps its blank
    // and colon. Keys ignore case and the first one wins: "/A:1 /a:2" gives A with 1.
    const struct {
        const char* args;
        QStringList keys;
        QStringList values;
    } cases[] = {
        {"/Object:Adresse /Function:Map", {"Object", "Function"}, {"Adresse", "Map"}},
        {"/Size:&800x600 (4:3)", {"Size"}, {"&800x600 (4:3)"}},
        {"/First /Start", {"First", "Start"}, {"", ""}},
        {"/Link:\"a b\" /X:1", {"Link", "X"}, {"a b", "1"}},
        {"\"/Printer:Laser drucker\"", {"Printer"}, {"Laser drucker"}},
        {"/A:1 /a:2", {"A"}, {"1"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ArgDictPtr d = ArgParser::Parse(QString::fromUtf8(c.args));
        EXPECT_EQ(d->Keys(), c.keys);
        for (qsizetype i = 0; i < c.keys.size(); ++i) EXPECT_EQ(d->Text(c.keys[i]), c.values[i]);
        // Joining and parsing again must give the same keys and values; the joined text itself may
        // be quoted differently from the input.
        const ArgDictPtr again = ArgParser::Parse(ArgParser::Join(*d));
        EXPECT_EQ(again->Keys(), c.keys);
        for (qsizetype i = 0; i < c.keys.size(); ++i) EXPECT_EQ(again->Text(c.keys[i]), c.values[i]);
    }
    // A dictionary passed in comes back as it is.
    auto d = std::make_shared<ArgDict>();
    // This compares the shared pointers, so an equal copy would fail.
    EXPECT_EQ(Common().ArgsToDict(QVariant::fromValue(d)), d);
}
