// The real program's import into Adressen: a row whose date is none, or whose name is longer
// than its field, is refused with a message naming its line and field; the other rows come in.
#include "TestEnv.h"
#include "support/RealProgram.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

TEST(ImportAblehnungBinary, RowsTheFieldsCannotTakeAreToldByLineAndField) {
    const QString folder = TestEnv::Folder(QStringLiteral("import-ablehnung"));
    const QString csv = folder + QStringLiteral("/Adressen.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Name 1;Geb.-Datum;Bank\r\n"
                "Meier;15.03.1945;Gro\xC3\x9F" "bank\r\n"
                "Schulz;1945;Sparkasse\r\n" +
                QByteArray(61, 'x') + ";01.01.1890;\r\n");
    }
    const QString shot = folder + QStringLiteral("/ergebnis.png");
    const QStringList steps{QStringLiteral("menu:Adressen"), QStringLiteral("click:Import..."), QStringLiteral("click:Datei wählen..."),
                            QStringLiteral("click:Weiter >"), QStringLiteral("click:Fertigstellen"), QStringLiteral("shot:") + shot};
    // The source kind (1: a CSV file), the file, the notice about the matched names, the refusals.
    RealProgram program(folder, QByteArray("1\ntext:") + csv.toUtf8() + "\n1\n1\n", steps.join(QLatin1Char('\n')).toUtf8() + "\n");
    ASSERT_TRUE(program.Start());
    const bool done = program.WaitDone(int(steps.size()), 60000);
    const QString shown = program.Shown();
    program.End();
    ASSERT_TRUE(done) << program.Record();
    EXPECT_TRUE(shown.contains(QStringLiteral("2 Zeile(n) wurden nicht übernommen"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 3, Geb.-Datum: \"1945\""))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 4, Name 1: \"") + QString(61, QLatin1Char('x')))) << shown.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
}
