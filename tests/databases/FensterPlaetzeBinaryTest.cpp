// The real program, closed and started again: the grid and the new-record mask of two databases
// (Adressen, Texte), arranged by "Fenster > Anordnen", come back each at its own place.
#include "TestEnv.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// The child windows' frames the "frames" action wrote, in the order they were opened ("name|x|y|w|h").
QStringList Rahmen(const QString& file) {
    QStringList out;
    for (const QString& line : QString::fromUtf8(TestFiles::ReadBytes(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("area|")) && !line.startsWith(QLatin1String("screen|")) && !line.startsWith(QLatin1String("window:")))
            out << line.section(QLatin1Char('|'), 0, 4);
    return out;
}

// Opens both grids and a new record's mask from each, in that order.
QByteArray Oeffnen() {
    return "resize:1400x900\nmenu:Adressen\nwait:Neu\nclick:Neu\nwait:Abbrechen\n"
           "menu:Textbausteine\nwait:Reorganisation\nclick:Neu\nwait:Abbrechen\n";
}

TEST(FensterPlaetzeBinary, EachDatabasesGridAndMaskReopenAtTheirOwnPlaces) {
    const QString home = TestEnv::Home();
    const QString vorher = home + QStringLiteral("/vorher"), nachher = home + QStringLiteral("/nachher");
    {
        // Arranged, then the program ended from its menu (answered "Ja").
        const QByteArray actions = Oeffnen() + "menu:Anordnen\nframes:" + vorher.toUtf8() + "\nmenu:Beenden\n";
        RealProgram program(TestEnv::Folder(QStringLiteral("eins")), "6\n", actions);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
        ASSERT_TRUE(program.WaitEnded(30000)) << program.Record();
    }
    const QStringList angeordnet = Rahmen(vorher);
    ASSERT_EQ(angeordnet.size(), 4) << angeordnet.join(QLatin1Char('\n')).toStdString();
    // Four different places, so that a window at another one's place shows.
    QSet<QString> orte;
    for (const QString& r : angeordnet) orte << r.section(QLatin1Char('|'), 1, 2);
    ASSERT_EQ(orte.size(), 4) << angeordnet.join(QLatin1Char('\n')).toStdString();

    const QByteArray actions = Oeffnen() + "frames:" + nachher.toUtf8() + "\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("zwei")), "", actions);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
    program.End();
    EXPECT_EQ(Rahmen(nachher).join(QLatin1Char('\n')).toStdString(), angeordnet.join(QLatin1Char('\n')).toStdString());
}

}  // namespace
