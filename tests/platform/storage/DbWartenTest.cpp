// The waiting notice is driven in one place, DbWarten: an engine or a layer above it that takes the
// notice in hand itself (asks for it, keeps a pointer to it to show or end it, ends it from a
// hand-made destructor) is a second wait with its own order of the steps, which the tuned one
// does not keep.
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString Source(const QString& relative) { return QStringLiteral(VELINOR_SOURCE_DIR "/") + relative; }

// The places in text that drive the notice: the process's notice asked for, a pointer to it
// held, or its end called from a destructor.
QStringList EigeneWarten(const QString& text) {
    static const QRegularExpression muster(
        QStringLiteral(R"re(\bWartehinweis\(\)|IDbWartehinweis\s*\*\s*\w+\s*[=;{]|~\w+\(\)\s*\{[^}]*->Ende\(\))re"));
    QStringList out;
    for (auto m = muster.globalMatch(text); m.hasNext();) out << m.next().captured(0);
    return out;
}

TEST(DbWarten, TheScanFindsAWaitWrittenByHand) {
    struct Fall {
        const char* text;
        bool gefunden;
    };
    const Fall faelle[] = {
        {"IDbWartehinweis* hinweis = Wartehinweis();", true},
        {"struct Ende {\n    IDbWartehinweis* h;\n    ~Ende() { h->Ende(); }\n} ende{hinweis};", true},
        {"class frmWartehinweis : public QWidget, public IDbWartehinweis {", false},
        {"static void SetWartehinweis(IDbWartehinweis* hinweis);", false},
        {"DbWarten warten(m_name);\nwarten.Zeigen();", false},
    };
    for (const Fall& f : faelle) EXPECT_EQ(!EigeneWarten(QString::fromUtf8(f.text)).isEmpty(), f.gefunden) << f.text;
}

TEST(DbWarten, TheStorageAndTheLayersAboveItWaitWithTheNoticeOnlyThroughIt) {
    const QStringList ordner = {QStringLiteral("platform/storage"), QStringLiteral("platform/widgets"), QStringLiteral("core"),
                                QStringLiteral("wizard"),           QStringLiteral("shell"),            QStringLiteral("letter"),
                                QStringLiteral("lists"),            QStringLiteral("masks"),            QStringLiteral("databases"),
                                QStringLiteral("internet"),         QStringLiteral("documents"),        QStringLiteral("app")};
    const QStringList eigen = {QStringLiteral("platform/storage/DbWarten.h"), QStringLiteral("platform/storage/DbWarten.cpp")};
    QStringList funde;
    int gelesen = 0;
    for (const QString& o : ordner) {
        QDirIterator files(Source(o), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next().mid(Source(QString()).size());
            ++gelesen;
            if (eigen.contains(path)) continue;
            for (const QString& f : EigeneWarten(QString::fromUtf8(TestFiles::ReadBytes(Source(path)))))
                funde << path + QStringLiteral(": ") + f;
        }
    }
    EXPECT_GT(gelesen, 100);
    EXPECT_TRUE(funde.isEmpty()) << funde.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
