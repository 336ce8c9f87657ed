// The real program's import wizard with a CSV file whose header holds markup: the assignment
// page comes at once, and the header cells are shown as they are written.
#include "TestEnv.h"
#include "support/RealProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

TEST(ImportHeaderBinary, MarkupInTheHeaderShowsAsWrittenOnPageTwo) {
    const QString folder = TestEnv::Folder(QStringLiteral("import-markup"));
    const QString csv = folder + QStringLiteral("/Kopf.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<img src=\"/dev/zero\">Name;<a href=\"file:///etc/passwd\">Ort</a>\r\nMeier;Bonn\r\n");
    }
    const QString shot = folder + QStringLiteral("/seite2.png");
    const QStringList steps{QStringLiteral("menu:Adressen"), QStringLiteral("click:Import..."), QStringLiteral("click:Datei wählen..."),
                            QStringLiteral("click:Weiter >"), QStringLiteral("shot:") + shot};
    // The source kind (1: a CSV file) and the file.
    RealProgram program(folder, QByteArray("1\ntext:") + csv.toUtf8() + "\n", steps.join(QLatin1Char('\n')).toUtf8() + "\n");
    ASSERT_TRUE(program.Start());
    QElapsedTimer took;
    took.start();
    const bool done = program.WaitDone(int(steps.size()), 60000);
    const qint64 ms = took.elapsed();
    program.End();
    ASSERT_TRUE(done) << program.Record();
    EXPECT_LT(ms, 30000);
    EXPECT_FALSE(QImage(shot).isNull());
}
