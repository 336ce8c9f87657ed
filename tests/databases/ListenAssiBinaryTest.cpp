// The real program prints selected addresses as a list: the address database from the menu, a
// selection, the list's preview and print buttons and the wizard's OK; the printed list read back
// from the PDF of the CUPS test queue.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DruckTestSupport.h"
#include "support/RealProgram.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Zwei(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// The program's address database in the documents folder, with twelve addresses.
void Adressen() {
    const QString ordner = XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor");
    ASSERT_TRUE(QDir().mkpath(ordner + QStringLiteral("/Adressen.DBD")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"),
                            ordner + QStringLiteral("/Adressen.DBD/Control.tld")));
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(ordner + QStringLiteral("/Adressen")), 0);
    for (int i = 1; i <= 12; ++i) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Adler") + Zwei(i));
        r->SetFeld(4, QStringLiteral("Weg") + Zwei(i));
        r->SetFeld(5, QStringLiteral("%1 Kiel").arg(24100 + i));
        r->Speichern();
    }
}

}  // namespace

TEST(ListenAssiBinary, SelectedAddressesInThePreviewAndOnThePrinter) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "the CUPS test queues are not there";
    Adressen();
    const QSet<QString> vorher = DruckTest::CupsPdfsNow();

    RealProgram program(TestEnv::Home(), "",
                        "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nclick:Seitenansicht\nclick:OK\nclick:Drucken\nclick:OK\n");
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(8, 60000);
    // Other tests print on the same queue at the same time: the list is the new PDF that holds
    // the first address.
    const QString pdf = fertig ? DruckTest::CupsPdfWith(vorher, QStringLiteral("Adler01")) : QString();
    program.End();
    ASSERT_TRUE(fertig) << program.Record();

    // The preview came up once, before anything was printed; nothing else was asked.
    const QStringList gezeigt = program.Shown().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(gezeigt.size(), 1) << gezeigt.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gezeigt[0].contains(QLatin1String("Druckvorschau"))) << gezeigt[0].toStdString();

    ASSERT_FALSE(pdf.isEmpty());
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The header with the count of the printed rows (the PDF writer of the queue sets its own
    // word spacing).
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Adressen Anzahl 12 ") + heute + QStringLiteral(" Seite 1")))
        << text.toStdString();
    for (int i = 1; i <= 12; ++i) EXPECT_TRUE(text.contains(QStringLiteral("Adler") + Zwei(i))) << i;
}
