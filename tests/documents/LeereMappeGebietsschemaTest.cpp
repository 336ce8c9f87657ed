// A blank workbook made by a program running under a German locale (a decimal comma for the C
// library) holds its margins with a point, and a strict reader takes every margin as a number.
// The workbook is made by a child process running under de_DE.UTF-8.
#include "TestEnv.h"

#include "documents/BlankDocument.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Child: makes a blank workbook in the folder args[0] and prints its path.
int MachtLeereMappe(const QStringList& args) {
    const QString pfad = BlankDocument::Create(args.value(0), BlankDocument::Sheet);
    std::printf("%s\n", qPrintable(pfad));
    return pfad.isEmpty() ? 1 : 0;
}
TestEnv::Child leereMappe("leere-mappe-deutsch", MachtLeereMappe);

QByteArray Laufen(const QString& program, const QStringList& args, const QProcessEnvironment& env, int& rc) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1)) {
        rc = -1;
        return p.errorString().toUtf8();
    }
    rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

}  // namespace

TEST(LeereMappeGebietsschema, ABlankWorkbookMadeUnderAGermanLocaleHoldsPointNumbers) {
    int rc = 0;
    const QByteArray locales = Laufen(QStringLiteral("locale"), {QStringLiteral("-a")}, QProcessEnvironment::systemEnvironment(), rc);
    if (!locales.toLower().contains("de_de.utf8")) GTEST_SKIP() << "no German locale";
    QProcessEnvironment deutsch = QProcessEnvironment::systemEnvironment();
    deutsch.remove(QStringLiteral("LANGUAGE"));
    deutsch.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    deutsch.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    QTemporaryDir dir;
    const QByteArray aus =
        Laufen(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("leere-mappe-deutsch"), {dir.path()}), deutsch, rc);
    ASSERT_EQ(rc, 0) << aus.toStdString();
    const QString pfad = QString::fromUtf8(aus.trimmed().split('\n').last());

    const QByteArray blatt = Laufen(QStringLiteral("unzip"), {QStringLiteral("-p"), pfad, QStringLiteral("xl/worksheets/sheet1.xml")},
                                    QProcessEnvironment::systemEnvironment(), rc);
    ASSERT_EQ(rc, 0) << blatt.toStdString();
    const QRegularExpression komma(QStringLiteral("=\"-?[0-9]+,[0-9]+\""));
    EXPECT_FALSE(komma.match(QString::fromUtf8(blatt)).hasMatch()) << blatt.toStdString();
    EXPECT_TRUE(blatt.contains("left=\"0.7\"")) << blatt.toStdString();

    const QString py = QStringLiteral(
        "import sys, openpyxl\n"
        "m = openpyxl.load_workbook(sys.argv[1]).active.page_margins\n"
        "print(all(isinstance(v, float) for v in (m.left, m.right, m.top, m.bottom, m.header, m.footer)))\n");
    const QByteArray gelesen = Laufen(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), py, pfad}, deutsch, rc);
    ASSERT_EQ(rc, 0) << gelesen.toStdString();
    EXPECT_EQ(gelesen.trimmed(), QByteArray("True"));
}
