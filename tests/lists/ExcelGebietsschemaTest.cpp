// A workbook written under a German locale (a decimal comma for the C library) still holds its
// numbers with a point, strict readers load it, and a German spreadsheet shows its date in the
// German short form. The workbook is written by a child process running under de_DE.UTF-8.
#include "TestEnv.h"

#include "lists/clsExcelHelper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Child: writes a sheet with an amount with decimals and a date into args[0].
int SchreibtMappe(const QStringList& args) {
    clsExcelHelper x;
    if (!x.CreateNewWorkbook(args.value(0))) return 2;
    if (x.AddSheet(QStringLiteral("Adressen"), {QStringLiteral("sName"), QStringLiteral("sBetrag"), QStringLiteral("sGeboren")}, true) != 1)
        return 3;
    if (!x.AddToSheet(1, {QStringLiteral("sMüller"), QStringLiteral("n21234,56"), QStringLiteral("d14.03.1945")}, 1, 0, true)) return 4;
    if (!x.Save()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.LastError()));
        return 5;
    }
    return 0;
}
TestEnv::Child mappe("mappe-deutsch", SchreibtMappe);

QProcessEnvironment Deutsch() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    return env;
}

QByteArray Laufen(const QString& program, const QStringList& args, const QProcessEnvironment& env, int& rc) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1)) {
        rc = -1;
        return p.errorString().toUtf8();
    }
    rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAll();
}

}  // namespace

TEST(ExcelGebietsschema, AWorkbookWrittenUnderAGermanLocaleHoldsPointNumbersAndTheLocalesDate) {
    // The German locale must exist for the case to mean anything.
    int rc = 0;
    const QByteArray locales = Laufen(QStringLiteral("locale"), {QStringLiteral("-a")}, QProcessEnvironment::systemEnvironment(), rc);
    if (!locales.toLower().contains("de_de.utf8")) {
        Laufen(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("de_DE.UTF-8")},
               QProcessEnvironment::systemEnvironment(), rc);
        ASSERT_EQ(rc, 0) << "localedef de_DE.UTF-8";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mappe.xlsx"));
    const QByteArray aus = Laufen(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("mappe-deutsch"), {path}), Deutsch(), rc);
    ASSERT_EQ(rc, 0) << aus.toStdString();

    // Every number in the sheet's XML (values and attributes) parses with a point.
    const QByteArray blatt = Laufen(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")},
                                    QProcessEnvironment::systemEnvironment(), rc);
    ASSERT_EQ(rc, 0);
    const QString xml = QString::fromUtf8(blatt);
    EXPECT_TRUE(xml.contains(QLatin1String("<v>1234.56</v>"))) << blatt.toStdString();
    const QRegularExpression komma(QStringLiteral("(<v>[-0-9]*,[0-9]*</v>)|(=\"-?[0-9]+,[0-9]+\")"));
    EXPECT_FALSE(komma.match(xml).hasMatch()) << komma.match(xml).captured(0).toStdString();

    // A strict reader loads the file and reads the amount and the date.
    const QString py = QStringLiteral(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print(ws['B2'].value, ws['C2'].value.date().isoformat(), ws['C2'].is_date)\n");
    const QByteArray gelesen = Laufen(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), py, path}, Deutsch(), rc);
    ASSERT_EQ(rc, 0) << gelesen.toStdString();
    EXPECT_EQ(gelesen.trimmed(), QByteArray("1234.56 1945-03-14 True"));

    // A German spreadsheet shows the date in its own short form.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "no spreadsheet program to show the date";
    QProcessEnvironment env = Deutsch();
    env.insert(QStringLiteral("HOME"), dir.path());
    const QString profil = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo"));
    const QByteArray konvertiert =
        Laufen(soffice, {profil, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), dir.path(), path}, env, rc);
    ASSERT_EQ(rc, 0) << konvertiert.toStdString();
    QFile csv(dir.filePath(QStringLiteral("Mappe.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << konvertiert.toStdString();
    const QList<QByteArray> zeilen = csv.readAll().split('\n');
    ASSERT_GE(zeilen.size(), 2);
    EXPECT_TRUE(zeilen[1].contains("14.03.1945")) << zeilen[1].toStdString();
}
