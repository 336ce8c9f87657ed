// Record pictures of the picture box: stored per key in its folder, chosen by the user,
// replaced after a question, deleted.
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsBild.h"
#include "support/MarkupBait.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString Bilddatei(const QString& name, Qt::GlobalColor farbe) {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(farbe);
    const QString p = TestEnv::Folder(QStringLiteral("quelle")) + QLatin1Char('/') + name;
    EXPECT_TRUE(img.save(p));
    return p;
}

struct Box {
    QWidget page;
    clsBild bild;
    QString ordner = TestEnv::Folder(QStringLiteral("daten")) + QStringLiteral("/Bilder/Bewohner");
    Box() { bild.BildCreate(ordner, &page, &page, 0, 0, 1500, 1500, 0); }
};

const QString Frage = QStringLiteral("Es ist bereits ein Bild für diesen Datensatz vorhanden.\rSoll dieses Bild überschrieben werden?");

// The caption line under a record's picture is a record text: shown as written, nothing in it
// is loaded.
TEST(clsBildDateien, TheCaptionIsShownAsWritten) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    Box b;
    b.page.show();
    EXPECT_FALSE(b.bild.BildLoad(QStringLiteral("17"), bait.Image() + QStringLiteral("Bewohner")));
    QApplication::processEvents();
    EXPECT_EQ(b.bild.BildCaption(), bait.Image() + QStringLiteral("Bewohner"));
    QString shown;
    for (QLabel* l : b.page.findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l)) shown = a->text(QAccessible::Name);
    EXPECT_EQ(shown, bait.Image() + QStringLiteral("Bewohner"));
    EXPECT_FALSE(bait.Touched());
}

TEST(clsBildDateien, AssignLoadReplaceAndDelete) {
    Box b;
    EXPECT_FALSE(b.bild.BildLoad(QStringLiteral("17"), QString()));
    EXPECT_FALSE(b.bild.HasBild());

    // The first picture is stored without a question, in a folder made for it.
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("rot.png"), Qt::red);
    ASSERT_TRUE(b.bild.BildAssign(QStringLiteral("17"), Frage));
    EXPECT_TRUE(QFileInfo::exists(b.ordner + QStringLiteral("/17.png")));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().back().kind == QLatin1String("OpenFiles"));
    EXPECT_TRUE(b.bild.BildLoad(QStringLiteral("17"), QString()));
    EXPECT_TRUE(b.bild.HasBild());
    EXPECT_EQ(b.bild.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));

    // A second one asks; No keeps the first.
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("blau.bmp"), Qt::blue) << 7;
    EXPECT_FALSE(b.bild.BildAssign(QStringLiteral("17"), Frage));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, Frage);
    EXPECT_TRUE(QFileInfo::exists(b.ordner + QStringLiteral("/17.png")));
    EXPECT_FALSE(QFileInfo::exists(b.ordner + QStringLiteral("/17.bmp")));
    // Yes replaces it, also when the type differs.
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("blau.bmp"), Qt::blue) << 6;
    EXPECT_TRUE(b.bild.BildAssign(QStringLiteral("17"), Frage));
    EXPECT_EQ(QDir(b.ordner).entryList(QDir::Files), QStringList{QStringLiteral("17.bmp")});
    EXPECT_TRUE(b.bild.BildLoad(QStringLiteral("17"), QString()));
    EXPECT_EQ(b.bild.Picture().toImage().pixelColor(0, 0), QColor(Qt::blue));

    // Cancelling the file choice changes nothing; an empty key asks nothing.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_FALSE(b.bild.BildAssign(QStringLiteral("17"), Frage));
    const auto shown = TestEnv::Dialogs().ShownDialogs().size();
    EXPECT_FALSE(b.bild.BildAssign(QString(), Frage));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), shown);

    // Deleting removes it; loading then shows none.
    EXPECT_TRUE(b.bild.BildLoeschen(QStringLiteral("17")));
    EXPECT_TRUE(QDir(b.ordner).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(b.bild.BildLoad(QStringLiteral("17"), QString()));
    EXPECT_FALSE(b.bild.HasBild());
}

TEST(clsBildDateien, AFileThatIsNoPictureIsRefused) {
    Box b;
    const QString text = TestEnv::Folder(QStringLiteral("quelle")) + QStringLiteral("/brief.png");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Bild");
    f.close();
    TestEnv::Dialogs() << text << 1;
    EXPECT_FALSE(b.bild.BildAssign(QStringLiteral("17"), Frage));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Die gewählte Datei ist kein lesbares Bild."));
    EXPECT_FALSE(QFileInfo::exists(b.ordner + QStringLiteral("/17.png")));
}

TEST(clsBildDateien, AKeyIsOneFileNameInsideThePictureFolder) {
    Box b;
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("rot.png"), Qt::red);
    ASSERT_TRUE(b.bild.BildAssign(QStringLiteral("../x"), Frage));
    // Nothing lands beside the picture folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(b.ordner).path() + QStringLiteral("/x.png")));
    // A name made of the key's characters may begin with a dot.
    const QStringList da = QDir(b.ordner).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(da.size(), 1);
    EXPECT_TRUE(b.bild.BildLoad(QStringLiteral("../x"), QString()));
    EXPECT_TRUE(b.bild.BildLoeschen(QStringLiteral("../x")));
    EXPECT_TRUE(QDir(b.ordner).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Two keys are two pictures, also where cleaning the key into a file name would make them one.
TEST(clsBildDateien, DifferentKeysNeverShareAPicture) {
    Box b;
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("rot.png"), Qt::red);
    ASSERT_TRUE(b.bild.BildAssign(QStringLiteral("12/3"), Frage));
    // No question for the other key: it has no picture yet.
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("blau.png"), Qt::blue);
    ASSERT_TRUE(b.bild.BildAssign(QStringLiteral("12_3"), Frage));
    EXPECT_NE(TestEnv::Dialogs().ShownDialogs().back().text, Frage);
    ASSERT_TRUE(b.bild.BildLoad(QStringLiteral("12/3"), QString()));
    EXPECT_EQ(b.bild.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(b.bild.BildLoad(QStringLiteral("12_3"), QString()));
    EXPECT_EQ(b.bild.Picture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(QDir(b.ordner).entryList(QDir::Files).size(), 2);
    // Deleting one keeps the other.
    EXPECT_TRUE(b.bild.BildLoeschen(QStringLiteral("12_3")));
    ASSERT_TRUE(b.bild.BildLoad(QStringLiteral("12/3"), QString()));
    EXPECT_EQ(b.bild.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(b.bild.BildLoad(QStringLiteral("12_3"), QString()));
}

// Pictures stored by earlier versions under the cleaned key are still found where the name can
// belong to that key alone.
TEST(clsBildDateien, PicturesUnderTheEarlierNameAreFoundWhereUnambiguous) {
    Box b;
    QDir().mkpath(b.ordner);
    const auto plant = [&](const char* name, Qt::GlobalColor farbe) {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(farbe);
        EXPECT_TRUE(img.save(b.ordner + QLatin1Char('/') + QString::fromUtf8(name)));
    };
    plant("50%.png", Qt::green);  // "50%" was stored as it is
    plant("12_3.png", Qt::red);   // "12/3" and "12_3" were both stored so
    ASSERT_TRUE(b.bild.BildLoad(QStringLiteral("50%"), QString()));
    EXPECT_EQ(b.bild.Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(b.bild.BildLoad(QStringLiteral("12_3"), QString()));
    EXPECT_FALSE(b.bild.BildLoad(QStringLiteral("12/3"), QString()));
    // Replacing an earlier picture asks first and leaves only the new name.
    TestEnv::Dialogs() << Bilddatei(QStringLiteral("blau.jpg"), Qt::blue) << 6;
    ASSERT_TRUE(b.bild.BildAssign(QStringLiteral("50%"), Frage));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, Frage);
    EXPECT_FALSE(QFileInfo::exists(b.ordner + QStringLiteral("/50%.png")));
    ASSERT_TRUE(b.bild.BildLoad(QStringLiteral("50%"), QString()));
    EXPECT_FALSE(b.bild.FileName().endsWith(QStringLiteral("/50%.png")));
    // The other key's picture is not deleted with "12/3".
    EXPECT_TRUE(b.bild.BildLoeschen(QStringLiteral("12/3")));
    EXPECT_TRUE(QFileInfo::exists(b.ordner + QStringLiteral("/12_3.png")));
}

}  // namespace
