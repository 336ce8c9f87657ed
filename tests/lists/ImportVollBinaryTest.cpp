// The real program imports a large CSV file into its address database on a disk that fills up
// during the import: page 3 of the wizard says what the database holds afterwards, read back
// with the database shell, and how many records were not stored.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The database shell's answer to sql on the file.
QString Shell(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(ImportVollBinary, AnImportThatFillsTheDiskEndsWithPage3StatingWhatTheDatabaseHolds) {
    constexpr int kZeilen = 250000;
    KleinerDatentraeger platte(QStringLiteral("import-dokumente"), 24 * 1024);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString dbd = platte.Ordner() + QStringLiteral("/Talvenor Velinor/Adressen.DBD");
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));

    const QString csv = TestEnv::Folder(QStringLiteral("import-quelle")) + QStringLiteral("/Adressen.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "Name 1;PLZ/Ort\r\n";
        for (int i = 1; i <= kZeilen; ++i)
            text += "Adressat Nummer " + QByteArray::number(i) + " mit einem langen Namen;" + QByteArray::number(10000 + i % 90000) +
                    " Musterstadt am Fluss\r\n";
        f.write(text);
    }
    const QString labels = TestEnv::Folder(QStringLiteral("import-seite3")) + QStringLiteral("/labels");
    const QString shot = TestEnv::Folder(QStringLiteral("import-seite3")) + QStringLiteral("/seite3.png");

    // The choice "CSV-Datei", the file, the notice about automatic assignments, and "leave"
    // for the error reporter when the disk is full.
    RealProgram program(TestEnv::Home(), ("1\ntext:" + csv + "\n1\n2\n").toUtf8(),
                        ("menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nclick:Fertigstellen\nlabels:" + labels +
                         "\nshot:" + shot + "\n")
                            .toUtf8());
    program.SetEnv(QStringLiteral("XDG_DOCUMENTS_DIR"), platte.Ordner());
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(7, 180000);
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    ASSERT_TRUE(QFile::exists(shot));

    QFile l(labels);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    const QStringList texte = QString::fromUtf8(l.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString angelegt, nicht;
    for (const QString& t : texte) {
        if (t.startsWith(QLatin1String("Es wurden "))) angelegt = t;
        if (t.contains(QLatin1String("nicht gespeichert"))) nicht = t;
    }
    // The error reporter came up for the full disk.
    EXPECT_TRUE(program.Shown().contains(QLatin1String("\nFehlerwacht|"))) << program.Record();

    platte.Freimachen();
    const QString imFile = Shell(dbd + QStringLiteral("/Daten.sqlite"), QStringLiteral("SELECT count(*) FROM records NOT INDEXED"));
    ASSERT_FALSE(imFile.isEmpty());
    EXPECT_EQ(angelegt, QStringLiteral("Es wurden %1 Datensätze angelegt.").arg(imFile)) << texte.join(u'|').toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+) Datensätze wurden nicht gespeichert\\.$")).match(nicht);
    ASSERT_TRUE(m.hasMatch()) << texte.join(u'|').toStdString();
    EXPECT_GT(m.captured(1).toLong(), 0);
}
