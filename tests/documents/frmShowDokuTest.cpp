// The document window: its stored layout, its buttons, the child-window protocol, the folder
// tree and the screenshot at its minimum size.
#include "DocumentsTestSupport.h"

#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/TwipGeometry.h"

#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QMimeData>
#include <QUrl>
#include <QHeaderView>

#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace DokuTest;

// One registry key serves both sides: Open hands it to the window, while Stored and Store go to it
// directly. A value stored before Open is therefore what the window loads, and one read after
// Schliessen is what it wrote.
const QString Key = QStringLiteral("DEDovuz\\Dokumente");

QString Stored(const QString& name) { return Common().RegRead(RegRoot::CurrentUser, Key, name); }
// A failed write is reported but does not stop the test, so later expectations may fail as a
// consequence.
void Store(const QString& name, const QString& value) { EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, Key, name, value)); }

class DokuWindow : public testing::Test {
protected:
    // Tests close windows themselves, and a closed window may or may not still exist here. The
    // QPointer yields null for a destroyed one, and deleting null does nothing.
    ~DokuWindow() override {
        for (auto& w : windows) delete w.data();
        Flush();
    }
    // Typ 1 gives a window with the folder tree, 0 one without it. The properties are set before
    // Go, which loads the window. The window joins the list before its title is built, so the
    // first one in a test is "Dokumente zu Test 1".
    frmShowDoku* Open(long typ, const QString& buttons = QString()) {
        auto* w = new frmShowDoku;
        windows << w;
        w->SetRegistryName(Key);
        w->SetTitle(QStringLiteral("Dokumente zu Test %1").arg(windows.size()));
        w->SetDocumentBase(base);
        w->SetTyp(typ);
        // This view does not outlast Go: with no stored DokView the layout test finds view 3
        // afterwards, and with "2" stored it finds 2.
        w->SetView(1);
        w->SetButtons(buttons);
        EXPECT_EQ(w->Go(60040, nullptr), 0);
        Flush();
        return w;
    }
    QList<QPointer<frmShowDoku>> windows;
    // Initialised before the constructor of a derived fixture runs, so FolderTree can already
    // create its folders beneath it.
    QString base = TestEnv::Folder(QStringLiteral("Dokumente/Velinor/Dokumente/Gruppen/17"));
};

TEST_F(DokuWindow, StoredLayoutIsReadWithItsFallbacksAndWrittenBack) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored;
        long orientation, view, sortKey, sortOrder, listHeight, tree;
    };
    // A missing value and an unreadable one can differ. Without DokView the view is 3, but "xy"
    // gives 0; without DokOrientation it is 1, but "abc" gives 0. OrdnerWidth treats "abc" like a
    // missing value and gives 2400, raises 350 to 600 and leaves 5000 alone. A ListHeight of 0
    // falls back to 1090.
    const std::vector<Case> cases{
        {{}, 1, 3, 0, 0, 1090, 2400},
        {{{"OrdnerWidth", "350"}}, 1, 3, 0, 0, 1090, 600},
        {{{"OrdnerWidth", "5000"}}, 1, 3, 0, 0, 1090, 5000},
        {{{"OrdnerWidth", "abc"}}, 1, 3, 0, 0, 1090, 2400},
        {{{"DokView", "2"}, {"DokOrientation", "0"}, {"DokSortKey", "3"}, {"DokSortOrder", "1"}, {"ListHeight", "2000"}}, 0, 2, 3, 1, 2000, 2400},
        {{{"DokView", "xy"}, {"ListHeight", "0"}, {"DokOrientation", "abc"}}, 0, 0, 0, 0, 1090, 2400},
    };
    // Includes DokColumns and ActiveNode, which no case stores, because closing a window writes
    // them too.
    const QStringList names{QStringLiteral("ListHeight"), QStringLiteral("DokOrientation"), QStringLiteral("DokColumns"),
                            QStringLiteral("DokSortKey"), QStringLiteral("DokSortOrder"), QStringLiteral("DokView"),
                            QStringLiteral("OrdnerWidth"), QStringLiteral("ActiveNode")};
    auto clear = [&] {
        for (const QString& n : names) EXPECT_TRUE(Common().RegDelete(RegRoot::CurrentUser, Key, n));
    };
    for (const Case& c : cases) {
        // The window of the previous case wrote its layout back when it closed; without this, the
        // next case would find those values instead of the fallbacks.
        clear();
        for (const auto& [name, value] : c.stored) Store(QString::fromLatin1(name), QString::fromLatin1(value));
        frmShowDoku* w = Open(1);
        // Labels a failure with the first stored value of the case, such as "350", or with "none"
        // for the empty case.
        SCOPED_TRACE(c.stored.empty() ? "none" : c.stored.front().second);
        EXPECT_EQ(w->Doku()->Orientation(), c.orientation);
        EXPECT_EQ(w->Doku()->View(), c.view);
        EXPECT_EQ(w->Doku()->SortKey(), c.sortKey);
        EXPECT_EQ(w->Doku()->SortOrder(), c.sortOrder);
        EXPECT_EQ(w->Doku()->ListHeight(), c.listHeight);
        EXPECT_EQ(w->TreeWidth(), c.tree);
        w->Schliessen();
    }

    // Changed in the window, written on unload, read back by the next window.
    clear();
    // Each value changed below differs from its fallback: view 3 becomes 0, sort key and order 0
    // become 1, orientation 1 becomes 0. A window that wrote its defaults would fail. List height
    // and tree width stay untouched and must be written as well, as 1090 and 2400.
    frmShowDoku* w = Open(1);
    w->Doku()->SetView(0);
    w->Doku()->SetSortKey(1);
    w->Doku()->SetSortOrder(1);
    w->Doku()->SetOrientation(0);
    w->Doku()->DetailsView()->header()->resizeSection(0, 311);
    // Taken before closing and compared with the stored text later, so the test does not depend on
    // the format of the column text.
    const QString columns = w->Doku()->Columns();
    w->Schliessen();
    // Closing unloads the window but must leave the object alive, since it is still asked here.
    EXPECT_FALSE(w->Loaded());
    EXPECT_EQ(Stored(QStringLiteral("DokView")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("DokSortKey")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("DokSortOrder")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("DokOrientation")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("ListHeight")), QStringLiteral("1090"));
    EXPECT_EQ(Stored(QStringLiteral("OrdnerWidth")), QStringLiteral("2400"));
    // No node was stored or clicked, so the root, whose key is R, was the current one.
    EXPECT_EQ(Stored(QStringLiteral("ActiveNode")), QStringLiteral("R"));
    EXPECT_EQ(Stored(QStringLiteral("DokColumns")), columns);
    frmShowDoku* again = Open(0);
    EXPECT_EQ(again->Doku()->DetailsView()->header()->sectionSize(0), 311);
    EXPECT_EQ(again->Doku()->SortKey(), 1);
    // Without a tree the width is written all the same; no node is.
    Store(QStringLiteral("ActiveNode"), QStringLiteral("RS5"));
    // RS5 was stored while this window was already open, and the window did not load it from
    // there. If it is still stored after closing, the window has left the value alone.
    again->Schliessen();
    EXPECT_EQ(Stored(QStringLiteral("OrdnerWidth")), QStringLiteral("2400"));
    EXPECT_EQ(Stored(QStringLiteral("ActiveNode")), QStringLiteral("RS5"));
    // An unreadable column text gives the default layout.
    Store(QStringLiteral("DokColumns"), QStringLiteral("kein Layout"));
    frmShowDoku* third = Open(0);
    // The 311 saved earlier has been replaced by the unreadable text, so the first column is back
    // at its default of 220.
    EXPECT_EQ(third->Doku()->DetailsView()->header()->sectionSize(0), 220);
}

TEST_F(DokuWindow, ExtraButtonsRaiseTheirTagOrStartTheirProgram) {
    RecordingHost host;
    // Entries are separated by | and their fields by @: caption, tooltip, program number, then the
    // tag or argument. Empty entries, as at the start and between ||, make no button. The fourth
    // field keeps its own @ signs, so Karte passes /Name:"a@b"@c on whole.
    frmShowDoku* w =
        Open(0, QStringLiteral("|MS-&Word@Starten von MS-Word@@1||Karte@Zeigt die Karte@30010@/Name:\"a@b\"@c|Ohne Tag@nur Tipp"));
    // Three entries plus the close button, which has index 0. The assertion guards the indexed
    // access that follows.
    ASSERT_EQ(w->ButtonCount(), 4);
    EXPECT_EQ(w->cmdButton(0)->text(), QStringLiteral("S&chließen"));
    EXPECT_EQ(w->cmdButton(0)->toolTip(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(w->cmdButton(1)->text(), QStringLiteral("MS-&Word"));
    EXPECT_EQ(w->cmdButton(1)->toolTip(), QStringLiteral("Starten von MS-Word"));
    EXPECT_EQ(w->cmdButton(2)->text(), QStringLiteral("Karte"));
    EXPECT_EQ(w->cmdButton(3)->toolTip(), QStringLiteral("nur Tipp"));
    QSignalSpy clicks(w, &frmShowDoku::ButtonClick);
    w->cmdButton(1)->click();
    w->cmdButton(3)->click();
    // Word has no program number, so its click raises its tag 1; the button without a tag raises
    // 0. Neither reaches the host.
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0][0].toLongLong(), 1);
    EXPECT_EQ(clicks[1][0].toLongLong(), 0);
    EXPECT_TRUE(host.calls.empty());
    w->cmdButton(2)->click();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].progID, 30010);
    EXPECT_EQ(host.calls[0].args.toString(), QStringLiteral("/Name:\"a@b\"@c"));
    // The buttons stack upwards from the close button in the lower right corner.
    const long inner = Tw::Width(w);
    // Positions are in twips: the close button ends 60 before the right and the lower edge of the
    // window's inner area.
    EXPECT_EQ(Tw::Left(w->cmdButton(0)) + Tw::Width(w->cmdButton(0)), inner - 60);
    EXPECT_EQ(Tw::Top(w->cmdButton(0)) + Tw::Height(w->cmdButton(0)), Tw::Height(w) - 60);
    // The lower edge of button i plus a gap of 60 is the top of button i - 1, so button 3 is the
    // highest.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Tw::Top(w->cmdButton(i)) + Tw::Height(w->cmdButton(i)) + 60, Tw::Top(w->cmdButton(i - 1)));
    // Escape closes the window as the close button does.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->Loaded());
}

// Answers a single name and leaves the rest to the window: nullopt means "not mine", and the
// window then gives its own value.
class ValueOwner : public IShowDokuOwner {
public:
    std::optional<QVariant> Value(const QString& valType, frmShowDoku*) override {
        if (valType == QLatin1String("Eigen")) return QVariant(QStringLiteral("vom Besitzer"));
        return std::nullopt;
    }
    // The optional is filled but its text is empty. The window has to treat that like no answer
    // and use its own version text.
    std::optional<QString> Version() override { return QString(); }
};

TEST_F(DokuWindow, ProtocolAnswersFromOwnerThenWindow) {
    // Written before the window opens, so that the file is in the list when it is selected for
    // printing further down.
    TestFiles::WriteBytes(base + QStringLiteral("/Brief.pdf"), "%PDF-1.4");
    frmShowDoku* w = Open(0);
    EXPECT_EQ(w->FileCaps(), 20611);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dokumente zu Test 1"));
    // Without a database the window still answers these names, but with an invalid QVariant; the
    // answer itself can be dereferenced.
    EXPECT_FALSE(w->Object(QStringLiteral("rs"))->isValid());
    EXPECT_FALSE(w->Object(QStringLiteral("DB"))->isValid());
    EXPECT_EQ(w->Value(QStringLiteral("TargetDir"))->toString(), base);
    EXPECT_EQ(*w->Version(), QStringLiteral("1.02|27.03.2012|Talvenor Software"));
    // A window with a database answers DB and RS from it.
    const QString gruppen = MakeGruppen({{QStringLiteral("17"), QStringLiteral("Chor")}});
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(gruppen), 0);
    // Built by hand instead of through Open, because the owner and the database have to be set
    // before Go.
    auto* d = new frmShowDoku;
    windows << d;
    ValueOwner owner;
    d->SetOwner(&owner);
    d->SetTitle(QStringLiteral("Mit Datenbank"));
    d->SetDocumentBase(base);
    d->SetDatenBank(db);
    d->Go(0, nullptr);
    // Names are matched without regard to case: db and DB, rs and RS, targetdir and TargetDir ask
    // for the same things.
    EXPECT_EQ(d->Object(QStringLiteral("db"))->value<clsTLDBPtr>(), db);
    EXPECT_TRUE(d->Object(QStringLiteral("RS"))->value<clsRecordSetPtr>());
    EXPECT_EQ(d->Value(QStringLiteral("Eigen"))->toString(), QStringLiteral("vom Besitzer"));
    EXPECT_EQ(d->Value(QStringLiteral("targetdir"))->toString(), base);
    // An owner without a version text: the window's own.
    EXPECT_EQ(*d->Version(), QStringLiteral("1.02|27.03.2012|Talvenor Software"));
    // Print, with or without preview, is the control's command 23: the printer choice.
    ASSERT_TRUE(w->Doku()->Select(QStringLiteral("Brief.pdf")));
    // One answer is queued for each of the two print calls, before they run. Drucken returns true
    // even though the printer choice is cancelled.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_TRUE(w->Drucken(true));
    EXPECT_TRUE(w->Drucken(false));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("ChoosePrinter"));
    EXPECT_EQ(shown[1].kind, QStringLiteral("ChoosePrinter"));
}

// Adds two levels of folders below the base, with different files in the base and in Akten/2024,
// so that the file list reveals which folder a window is showing.
class FolderTree : public DokuWindow {
protected:
    FolderTree() {
        // Written in the order that sorting by name, case ignored, must undo.
        for (const char* f : {"bilder", "Akten/2024", "Akten/Alt", "bilder/Urlaub"}) QDir().mkpath(base + QLatin1Char('/') + QLatin1String(f));
        TestFiles::WriteBytes(base + QStringLiteral("/Akten/2024/Vertrag.pdf"), "%PDF");
        TestFiles::WriteBytes(base + QStringLiteral("/Liste.txt"), "Liste");
    }
};

TEST_F(FolderTree, NodesFoldersAndTheStoredNode) {
    frmShowDoku* w = Open(1);
    QStringList nodes;
    // The iterator visits a parent before its children and siblings from top to bottom, so the
    // list records both nesting and order.
    QTreeWidgetItemIterator it(w->tvOrdner());
    for (; *it; ++it) nodes << (*it)->data(0, frmShowDoku::KeyRole).toString() + QLatin1Char('=') + (*it)->text(0);
    // A key is the parent's key plus S and the position among its siblings, counted from 1: Alt is
    // the second folder in Akten, the first folder, hence RS1S2. The root is called Dokumente,
    // although its folder is named 17.
    EXPECT_EQ(nodes, (QStringList{QStringLiteral("R=Dokumente"), QStringLiteral("RS1=Akten"), QStringLiteral("RS1S1=2024"),
                                  QStringLiteral("RS1S2=Alt"), QStringLiteral("RS2=bilder"), QStringLiteral("RS2S1=Urlaub")}));
    // No stored node: the first node, the base folder.
    EXPECT_EQ(w->tvOrdner()->currentItem(), w->NodeOf(QStringLiteral("R")));
    EXPECT_EQ(w->Doku()->Path(), base);
    EXPECT_EQ(w->Doku()->FileNames(), QStringList{QStringLiteral("Liste.txt")});
    // A click on a node shows its folder.
    QTreeWidgetItem* node = w->NodeOf(QStringLiteral("RS1S1"));
    // An item below a collapsed parent has no valid rectangle, so the parent must be open before
    // the click position is worked out.
    node->parent()->setExpanded(true);
    const QRect r = w->tvOrdner()->visualItemRect(node);
    ASSERT_TRUE(r.isValid());
    // visualItemRect gives viewport coordinates, which is why the click goes to the viewport and
    // not to the tree.
    QTest::mouseClick(w->tvOrdner()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->Doku()->Path(), base + QStringLiteral("/Akten/2024"));
    EXPECT_EQ(w->Doku()->FileNames(), QStringList{QStringLiteral("Vertrag.pdf")});
    w->Schliessen();
    EXPECT_EQ(Stored(QStringLiteral("ActiveNode")), QStringLiteral("RS1S1"));

    // The stored node comes back selected, its parents open.
    frmShowDoku* again = Open(1);
    EXPECT_EQ(again->tvOrdner()->currentItem(), again->NodeOf(QStringLiteral("RS1S1")));
    EXPECT_TRUE(again->NodeOf(QStringLiteral("RS1"))->isExpanded());
    EXPECT_EQ(again->Doku()->Path(), base + QStringLiteral("/Akten/2024"));
    again->Schliessen();
    // A node that is gone: the first node, without a message.
    Store(QStringLiteral("ActiveNode"), QStringLiteral("RS7S3"));
    // RS7S3 would need a seventh folder, but the base has two.
    frmShowDoku* lost = Open(1);
    EXPECT_EQ(lost->tvOrdner()->currentItem(), lost->NodeOf(QStringLiteral("R")));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(FolderTree, LinksToFoldersAreShownButNotDescended) {
    // Two links back to the base: the tree is built at once and shows each link as one node.
    ASSERT_TRUE(QFile::link(base, base + QStringLiteral("/Akten/zurück")));
    ASSERT_TRUE(QFile::link(base, base + QStringLiteral("/bilder/Urlaub/hoch")));
    QElapsedTimer clock;
    clock.start();
    frmShowDoku* w = Open(1);
    // A generous limit in milliseconds: it is there to catch a tree that walks round the links,
    // not to measure speed.
    EXPECT_LT(clock.elapsed(), 5000);
    QStringList nodes;
    QTreeWidgetItemIterator it(w->tvOrdner());
    for (; *it; ++it) nodes << (*it)->data(0, frmShowDoku::KeyRole).toString() + QLatin1Char('=') + (*it)->text(0);
    // Links are sorted and numbered like ordinary folders, so zurück becomes RS1S3 and hoch
    // RS2S1S1. Neither has children, although the base they point to has folders.
    EXPECT_EQ(nodes, (QStringList{QStringLiteral("R=Dokumente"), QStringLiteral("RS1=Akten"), QStringLiteral("RS1S1=2024"),
                                  QStringLiteral("RS1S2=Alt"), QStringLiteral("RS1S3=zurück"), QStringLiteral("RS2=bilder"),
                                  QStringLiteral("RS2S1=Urlaub"), QStringLiteral("RS2S1S1=hoch")}));
    // The link's node shows the folder it leads to.
    QTreeWidgetItem* link = w->NodeOf(QStringLiteral("RS1S3"));
    link->parent()->setExpanded(true);
    QTest::mouseClick(w->tvOrdner()->viewport(), Qt::LeftButton, {}, w->tvOrdner()->visualItemRect(link).center());
    // Liste.txt lies in the base itself, so finding it shows that the link was followed for the
    // file list.
    EXPECT_EQ(w->Doku()->FileNames(), QStringList{QStringLiteral("Liste.txt")});
    if (qEnvironmentVariableIsSet("VELINOR_SHOTS")) w->grab().save(qEnvironmentVariable("VELINOR_SHOTS") + QStringLiteral("/doku-tree-links.png"));
}

TEST_F(FolderTree, TheSelectedPictureFollowsTheSelection) {
    frmShowDoku* w = Open(1);
    // The selected picture goes with the selection, the others show the folder picture.
    const QImage selected = QIcon(Common().LoadRtmPicture(16006)).pixmap(16).toImage();
    const QImage normal = QIcon(Common().LoadRtmPicture(16007)).pixmap(16).toImage();
    // If both pictures looked the same, the comparisons below would prove nothing.
    ASSERT_NE(selected, normal);
    auto picture = [&](const char* key) { return w->NodeOf(QString::fromLatin1(key))->icon(0).pixmap(16).toImage(); };
    EXPECT_EQ(picture("R"), selected);
    EXPECT_EQ(picture("RS1"), normal);
    // A click moves it.
    QTest::mouseClick(w->tvOrdner()->viewport(), Qt::LeftButton, {}, w->tvOrdner()->visualItemRect(w->NodeOf(QStringLiteral("RS2"))).center());
    EXPECT_EQ(w->tvOrdner()->currentItem(), w->NodeOf(QStringLiteral("RS2")));
    EXPECT_EQ(picture("RS2"), selected);
    EXPECT_EQ(picture("R"), normal);
    QTreeWidgetItemIterator all(w->tvOrdner());
    // Counts over the whole tree, so a picture left behind on some other node would also be
    // noticed.
    int selectedPictures = 0;
    for (; *all; ++all) selectedPictures += (*all)->icon(0).pixmap(16).toImage() == selected ? 1 : 0;
    EXPECT_EQ(selectedPictures, 1);
    if (qEnvironmentVariableIsSet("VELINOR_SHOTS")) w->grab().save(qEnvironmentVariable("VELINOR_SHOTS") + QStringLiteral("/doku-tree-selected.png"));
}

TEST_F(FolderTree, ContextMenuFollowsChildrenAndClipboard) {
    MenuSpyScope spy;
    RecordingHost host;
    frmShowDoku* w = Open(1);
    QTreeWidget* tree = w->tvOrdner();
    // Opens the menu on one node and returns its entries, where brackets mark a disabled one. The
    // old entries are cleared and the answer is queued before the click, because the menu takes it
    // while TreeMouseUp runs. Answer 1 chooses expand, 3 paste.
    auto menuOn = [&](const QString& key, Qt::MouseButton button, int answer) {
        spy->items.clear();
        *spy << answer;
        w->TreeMouseUp(button, tree->visualItemRect(w->NodeOf(key)).center());
        return spy->Items();
    };
    // The clipboard is shared by the whole program, so files left there by another test would
    // enable the paste entry.
    QApplication::clipboard()->clear();
    // The expanded root: collapse; no files on the clipboard: paste disabled.
    EXPECT_EQ(menuOn(QStringLiteral("R"), Qt::RightButton, 0), (QStringList{QStringLiteral("&Reduzieren"), QStringLiteral("-"), QStringLiteral("(Ei&nfügen)")}));
    // A collapsed node with children: expand, chosen.
    EXPECT_FALSE(w->NodeOf(QStringLiteral("RS2"))->isExpanded());
    EXPECT_EQ(menuOn(QStringLiteral("RS2"), Qt::RightButton, 1), (QStringList{QStringLiteral("E&rweitern"), QStringLiteral("-"), QStringLiteral("(Ei&nfügen)")}));
    EXPECT_TRUE(w->NodeOf(QStringLiteral("RS2"))->isExpanded());
    // A node without children: expand disabled; files on the clipboard: paste offered.
    const QString file = TestEnv::Folder(QStringLiteral("desktop")) + QStringLiteral("/Foto.jpg");
    TestFiles::WriteBytes(file, "jpg");
    QApplication::clipboard()->setMimeData(tlDoku::FileMimeData({file}, true));
    w->SetAddID(30777);
    // Alt must be visible, or there would be no rectangle to click on.
    w->NodeOf(QStringLiteral("RS1"))->setExpanded(true);
    EXPECT_EQ(menuOn(QStringLiteral("RS1S2"), Qt::RightButton, 3), (QStringList{QStringLiteral("(E&rweitern)"), QStringLiteral("-"), QStringLiteral("Ei&nfügen")}));
    // The window hands pasting to the host as one call, whose dictionary names the clicked node's
    // folder and the files.
    ASSERT_EQ(host.calls.size(), 1u);
    ArgDictPtr args = host.calls[0].args.value<ArgDictPtr>();
    ASSERT_TRUE(args);
    EXPECT_EQ(args->Text(QStringLiteral("TargetDir")), base + QStringLiteral("/Akten/Alt"));
    EXPECT_EQ(args->Item(QStringLiteral("Files")).toStringList(), QStringList{file});
    EXPECT_EQ(args->Item(QStringLiteral("DropEffect")).toInt(), 2);
    EXPECT_FALSE(args->Exists(QStringLiteral("Silent")));
    // Cut files move; copied files are copied.
    EXPECT_EQ(args->Item(QStringLiteral("Kopieren")), QVariant(false));
    // The second argument tells cut from copied files: true gave Kopieren = false above, false
    // must give Kopieren = true.
    QApplication::clipboard()->setMimeData(tlDoku::FileMimeData({file}, false));
    menuOn(QStringLiteral("RS1S2"), Qt::RightButton, 3);
    // The host keeps its earlier calls, so the new one is the second, at index 1.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[1].args.value<ArgDictPtr>()->Item(QStringLiteral("Kopieren")), QVariant(true));
    // The left button and a click beside all nodes show no menu.
    spy->items.clear();
    w->TreeMouseUp(Qt::LeftButton, tree->visualItemRect(w->NodeOf(QStringLiteral("R"))).center());
    // Two pixels above the lower edge of the viewport. This relies on the few nodes leaving free
    // space below the last one.
    w->TreeMouseUp(Qt::RightButton, QPoint(5, tree->viewport()->height() - 2));
    EXPECT_TRUE(spy->items.isEmpty());
}

TEST_F(DokuWindow, MinimumSizeWithTwoExtraButtonsKeepsEveryControlInside) {
    TestFiles::WriteBytes(base + QStringLiteral("/Angebot.pdf"), "%PDF");
    frmShowDoku* w = Open(0, QStringLiteral("|MS-&Word@Starten von MS-Word@@1|MS-&Excel@Starten von MS-Excel@@2"));
    EXPECT_EQ(Tw::Width(w), 7200);
    EXPECT_EQ(Tw::Height(w), 6000);
    // The minimum applies to the outer window: the frame, which is outer width minus inner width,
    // is added to the inner 7200.
    EXPECT_EQ(w->MinWidth(), Tw::Width(w->OuterWindow()) - Tw::Width(w) + 7200);
    const QRect inner = w->rect();
    // The casts give the initialiser list one common type; the control and the buttons are of
    // different classes.
    for (QWidget* c : {static_cast<QWidget*>(w->Doku()), static_cast<QWidget*>(w->cmdButton(0)), static_cast<QWidget*>(w->cmdButton(1)),
                       static_cast<QWidget*>(w->cmdButton(2))}) {
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
        EXPECT_TRUE(inner.contains(c->geometry())) << c->objectName().toStdString();
    }
    EXPECT_FALSE(w->cmdButton(1)->geometry().intersects(w->cmdButton(2)->geometry()));
    const QString shot = TestEnv::Home() + QStringLiteral("/doku.png");
    ASSERT_TRUE(w->grab().save(shot));
    if (qEnvironmentVariableIsSet("VELINOR_SHOTS")) QFile::copy(shot, qEnvironmentVariable("VELINOR_SHOTS") + QStringLiteral("/doku-min.png"));
}

}  // namespace

namespace {

// Stands in for an owner that either fills the tree itself or, with give false, refuses to. The
// same object serves both cases in the test below.
class RootOwner : public IShowDokuOwner {
public:
    bool give = false;
    bool SetNodes(QTreeWidget* tree) override {
        if (!give) return false;
        // The items are created without a parent; addChild and addTopLevelItem pass their
        // ownership on, so the tree deletes them. The keys follow the window's own scheme, because
        // NodeOf finds nodes by them.
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Eigen")});
        root->setData(0, frmShowDoku::KeyRole, QStringLiteral("R"));
        auto* child = new QTreeWidgetItem(QStringList{QStringLiteral("Anzeige")});
        child->setData(0, frmShowDoku::KeyRole, QStringLiteral("RS1"));
        // Differs from the visible text Anzeige on purpose, so that the test can tell which of the
        // two names the folder.
        child->setData(0, frmShowDoku::TagRole, QStringLiteral("Akten"));
        root->addChild(child);
        tree->addTopLevelItem(root);
        return true;
    }
};

TEST_F(FolderTree, AnOwnersNodesOrNoWindowAndTheSurfaceWait) {
    RootOwner owner;
    auto* refused = new frmShowDoku;
    windows << refused;
    refused->SetOwner(&owner);
    refused->SetTyp(1);
    refused->SetDocumentBase(base);
    refused->SetTitle(QStringLiteral("Abgelehnt"));
    refused->Go(0, nullptr);
    // When the owner supplies no nodes, Go does not show the window and also lets go of the owner.
    EXPECT_FALSE(refused->Shown());
    EXPECT_EQ(refused->Owner(), nullptr);

    owner.give = true;
    auto* given = new frmShowDoku;
    windows << given;
    given->SetOwner(&owner);
    given->SetTyp(1);
    given->SetDocumentBase(base);
    given->SetTitle(QStringLiteral("Eigene Knoten"));
    given->Go(0, nullptr);
    Flush();
    EXPECT_TRUE(given->Shown());
    EXPECT_EQ(given->tvOrdner()->topLevelItem(0)->text(0), QStringLiteral("Eigen"));
    // A node's tag names its folder instead of its text.
    EXPECT_EQ(given->UseDir(given->NodeOf(QStringLiteral("RS1"))), base + QStringLiteral("/Akten"));

    // Files dragged over the window's free surface: the wait starts, and leaving stops it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(base + QStringLiteral("/Liste.txt"))});
    // The event keeps just a pointer to the data, so the QMimeData has to outlive it. The point 2,
    // 2 lies in the corner, on the window itself and not on a control.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(given, &enter);
    EXPECT_TRUE(given->timDragging()->isActive());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(given, &leave);
    EXPECT_FALSE(given->timDragging()->isActive());
}

}  // namespace
