/*
 * Drives the main window's numbered commands through HauptVerteiler and checks where each one ends
 * up: in the active child window, in the application, or in the shell itself. Fake children and a
 * fake application record what reaches them, while dialogs are answered from a queue that has to
 * be filled before the command that opens them. The wallpaper is followed from the context menu
 * and from a dropped file to the stored setting. The arithmetic for placing pictures, tiles and
 * icons is checked on plain numbers without a window. Static hooks and environment variables
 * changed on the way are put back at the end of their test.
 */
#include "ShellFixture.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "shell/WallpaperLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

// With no child open the command goes to the application, and its return value, here 4, comes back
// through the dispatcher. With a child open the file and print commands go to that child instead.
TEST_F(ShellTest, FileAndPrintCommandsGoToTheActiveChildOrTheApplication) {
    app.onMenu = [](long, ArgDictPtr&) -> long { return 4; };
    EXPECT_EQ(code().HauptVerteiler(11), 4);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].progID, 11);
    EXPECT_EQ(code().HauptVerteiler(23), 4);

    FakeChild* c = AddChild();
    // Emptied so that the check further down proves that none of the child's commands reached the
    // application as well.
    app.calls.clear();
    code().HauptVerteiler(14);
    EXPECT_EQ(c->fileOps, std::vector<long>{14});
    code().HauptVerteiler(21);  // one-argument Drucken: the preview all the same
    EXPECT_EQ(c->prints, std::vector<QString>{QStringLiteral("1")});
    // From here the child takes two print arguments, recorded as "0,1", where the one-argument
    // form recorded a single "1".
    c->twoArgPrint = true;
    code().HauptVerteiler(24);
    EXPECT_EQ(c->prints.back(), QStringLiteral("0,1"));
    EXPECT_TRUE(app.calls.empty());

    // A failed print is reported.
    c->twoArgPrint = false;
    c->printFails = true;
    // The child's error doesn't leave the dispatcher; it ends in a message box that needs an
    // answer.
    TestEnv::Dialogs() << MB::IdOK;
    code().HauptVerteiler(23);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.contains(QStringLiteral("Fehlernr.: 482\rFehlertext: Druckerfehler\rQuelle: Druck")));
}

TEST_F(ShellTest, CloseCommandsRespectWindowsWithoutSchliessen) {
    FakeChild* a = AddChild(QStringLiteral("A"));
    FakeChild* b = AddChild(QStringLiteral("B"));
    // Active child without Schliessen and a second child open: nothing happens.
    code().HauptVerteiler(26);
    EXPECT_FALSE(clsMainCode::ExitConfirmed);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());

    // Close all closes only windows with Schliessen.
    a->closable = true;
    code().HauptVerteiler(75);
    // A closed window is deleted later, from the event loop, which doesn't run here. Without this
    // push A could still be in the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->MdiArea()->subWindowList()[0]->widget(), b);
    EXPECT_FALSE(main->IsUnloaded());

    // Minimise all.
    code().HauptVerteiler(74);
    // The child sits inside an MDI subwindow, and it is this parent that carries the minimised
    // state.
    EXPECT_TRUE(b->parentWidget()->isMinimized());
}

// The version box appears only for a child that reports a version; its title is made of the
// window's caption and object name. The size commands change the main window only when the
// argument holds a complete size.
TEST_F(ShellTest, VersionAndSizeCommands) {
    FakeChild* c = AddChild(QStringLiteral("Adressen"), [](FakeChild* w) { w->setObjectName(QStringLiteral("frmAdressen")); });
    code().HauptVerteiler(25);  // no Version: nothing shown
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    c->version = QStringLiteral("3.1|02.02.2020|Team");
    TestEnv::Dialogs() << MB::IdOK;
    code().HauptVerteiler(25);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Adressen (frmAdressen)"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(QStringLiteral("Version: 3.1")));

    const QSize before = main->frameGeometry().size();
    // No argument, a size without the "x" and an unknown switch: each leaves the window as it was.
    for (const char* args : {"", "/Size:1024600", "/Other:1024x600"}) {
        code().HauptVerteiler(99900, QString::fromLatin1(args));
        EXPECT_EQ(main->frameGeometry().size(), before) << args;
    }
    EXPECT_EQ(code().HauptVerteiler(99918), 0);
    EXPECT_EQ(code().HauptVerteiler(10), 0);
    EXPECT_EQ(code().HauptVerteiler(30 - 10), 0);
    const QPoint pos = main->pos();
    // The argument is a menu caption as it stands: the "&" of the access key is taken out and the
    // text after the size ignored, which leaves 1280 x 1024. That is the size including the frame,
    // and the window keeps its place.
    code().HauptVerteiler(99918, QStringLiteral("/Size:1&280x1024 (4:3)"));
    EXPECT_EQ(main->frameGeometry().size(), QSize(1280, 1024));
    EXPECT_EQ(main->pos(), pos);
}

TEST_F(ShellTest, DesktopToolsAndUnavailableCommands) {
    // No tool installed: a clear message.
    const QString bin = TestEnv::Folder(QStringLiteral("bin"));
    const QByteArray oldPath = qgetenv("PATH");
    // The search path now holds a single empty folder, so tools installed on the machine can't be
    // found and the result is the same everywhere.
    qputenv("PATH", QFile::encodeName(bin));
    QStringList tools;
    // Notes the tool's bare name and its arguments instead of starting it.
    clsMainCode::StartTool = [&](const QString& p, const QStringList& a) {
        tools << QFileInfo(p).fileName() + QLatin1Char(' ') + a.join(QLatin1Char(' '));
        return true;
    };
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    code().HauptVerteiler(51);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Diese Funktion ist auf diesem System nicht verfügbar."));
    code().HauptVerteiler(68);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().back().text.contains(QStringLiteral("noch nicht verfügbar")));
    QFile tool(bin + QStringLiteral("/gnome-control-center"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    // The file counts as a program only with the execute right. Command 51, refused above, now
    // succeeds, so the tool is looked up at each call and not remembered as missing.
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    code().HauptVerteiler(51);
    code().HauptVerteiler(52);
    EXPECT_EQ(tools, (QStringList{QStringLiteral("gnome-control-center datetime"), QStringLiteral("gnome-control-center keyboard")}));
    // The hook and PATH belong to the whole process, and the recorder refers to a local list, so
    // both are put back for the tests that follow.
    clsMainCode::StartTool = [](const QString& p, const QStringList& a) { return QProcess::startDetached(p, a); };
    qputenv("PATH", oldPath);
}

TEST(WallpaperLayout, PlacesThePicture) {
    using WallpaperLayout::Places;
    // Arrangement 0 centres the picture at its own size: (12000 - 6000) / 2 = 3000 and (6000 -
    // 4500) / 2 = 750. A picture larger than the area gets negative offsets, as two lines below.
    EXPECT_EQ(Places(0, 6000, 4500, 12000, 6000), QList<QRect>{QRect(3000, 750, 6000, 4500)});
    // Arrangement 2 scales the picture until it covers the area, here by 2 to 12000 x 9000. Of the
    // 3000 too many, a third is cut at the top and the rest at the bottom, hence -1000 and not
    // -1500.
    EXPECT_EQ(Places(2, 6000, 4500, 12000, 6000), QList<QRect>{QRect(0, -1000, 12000, 9000)});
    EXPECT_EQ(Places(0, 6000, 4500, 1920, 1080), QList<QRect>{QRect(-2040, -1710, 6000, 4500)});
    EXPECT_EQ(Places(2, 6000, 4500, 1920, 1080), QList<QRect>{QRect(0, -120, 1920, 1440)});
    QList<QPoint> tiles;
    // Arrangement 1 repeats the picture row by row. A tile starting exactly on the edge is still
    // listed, which is why an area 1000 high gets a second row at 1000.
    for (const QRect& r : Places(1, 1000, 1000, 2500, 1000)) tiles << r.topLeft();
    EXPECT_EQ(tiles, (QList<QPoint>{{0, 0}, {1000, 0}, {2000, 0}, {0, 1000}, {1000, 1000}, {2000, 1000}}));
    // A picture without width and an unknown arrangement both give an empty list.
    EXPECT_TRUE(Places(1, 0, 1000, 2500, 1000).isEmpty());
    EXPECT_TRUE(Places(3, 100, 100, 2500, 1000).isEmpty());
}

TEST(MdiArrange, TilesAndIcons) {
    // 100 / 3 leaves one pixel over, and the last tile takes it, so the area is filled without a
    // gap.
    EXPECT_EQ(MdiArrange::TileHorizontally(3, 300, 100),
              (QList<QRect>{QRect(0, 0, 300, 33), QRect(0, 33, 300, 33), QRect(0, 66, 300, 34)}));
    // Icons fill rows from the bottom left upwards. Two of 100 fit into 250, so the third starts a
    // new row at 200 - 2 * 20 = 160.
    EXPECT_EQ(MdiArrange::ArrangeIcons(3, 100, 20, 250, 200),
              (QList<QRect>{QRect(0, 180, 100, 20), QRect(100, 180, 100, 20), QRect(0, 160, 100, 20)}));
    EXPECT_TRUE(MdiArrange::TileHorizontally(0, 300, 100).isEmpty());
    // A window that needs more than its tile keeps that and stays inside the area.
    const struct {
        QRect tile;
        QSize least;
        QRect place;
    } faelle[] = {
        {{0, 66, 300, 34}, {200, 60}, {0, 40, 300, 60}},   // the last tile: moved up
        {{0, 0, 300, 33}, {200, 60}, {0, 0, 300, 60}},     // the first: grows downwards
        {{0, 33, 300, 33}, {0, 0}, {0, 33, 300, 33}},      // fits its tile
        {{0, 66, 300, 34}, {350, 140}, {0, 0, 350, 140}},  // larger than the area: its top left
    };
    // In the first case the needed height of 60 replaces 34, and 66 + 60 would pass the lower edge
    // at 100, so the top moves up to 40. In the last case the same step would give negative
    // positions, which are held at 0.
    for (const auto& f : faelle) EXPECT_EQ(MdiArrange::KeepLeast(f.tile, f.least, 300, 100), f.place) << f.tile.y();
}

TEST_F(ShellTest, WallpaperFromMenuAndDrop) {
    main->show();
    const QString file = TestEnv::Folder(QStringLiteral("bilder")) + QStringLiteral("/hinter.bmp");
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(file));
    // Two answers in the order they are asked for: the menu's first entry, then the file for the
    // file dialog it opens.
    TestEnv::Dialogs() << 1 << file;
    code().MyMDIForm_MouseDown(2, 0, 100, 100);
    EXPECT_FALSE(code().Wallpaper().isNull());
    // The picture is 300 pixels high, but the height is kept in twips.
    EXPECT_EQ(code().WallpaperHeight(), 300 * Units::TPPY());
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("WallpaperFile")), file);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(QStringLiteral("Hintergrundbild &wählen...|&Kein Hintergrundbild")));
    TestEnv::Dialogs() << 5;
    code().MyMDIForm_MouseDown(2, 0, 100, 100);
    EXPECT_EQ(code().WallpaperArrangement, 2);
    // The entry for no picture clears both the picture and the stored file name, which the drop
    // checks below start from.
    TestEnv::Dialogs() << 2;
    code().MyMDIForm_MouseDown(2, 0, 100, 100);
    EXPECT_TRUE(code().Wallpaper().isNull());
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("WallpaperFile")), QString());

    // Dropping: a BMP is taken, a PNG gets no drop effect.
    QMimeData bmp;
    bmp.setUrls({QUrl::fromLocalFile(file)});
    int effect = 0;
    code().MyMDIForm_OLEDragOver(&bmp, effect);
    EXPECT_EQ(effect, 1);
    QMimeData png;
    png.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.png"))});
    // The variable still holds 1 from the BMP, so the 0 shows that a refusal is written and not
    // just left unset.
    code().MyMDIForm_OLEDragOver(&png, effect);
    EXPECT_EQ(effect, 0);
    bool handledByOwner = true;
    // Whoever listens to the signal can claim the drop through the reference. Claimed, the shell
    // leaves the wallpaper alone; unclaimed, it takes the file and stores its name.
    auto conn = QObject::connect(&code(), &clsMainCode::OLEDragDrop, [&](const QMimeData*, int&, bool& handled) { handled = handledByOwner; });
    code().MyMDIForm_OLEDragDrop(&bmp, effect);
    EXPECT_TRUE(code().Wallpaper().isNull());
    handledByOwner = false;
    code().MyMDIForm_OLEDragDrop(&bmp, effect);
    EXPECT_FALSE(code().Wallpaper().isNull());
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("WallpaperFile")), file);
    // The listener refers to a local variable, so it mustn't outlast this test body.
    QObject::disconnect(conn);
}
