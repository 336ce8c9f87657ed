#pragma once
// A customer database for the record editors of a mask: a name, a memo, a chain of contacts
// whose bank column looks a bank up in a second database, a chain of visits whose rows are
// records (shown in the grid window), an extra-field field, a field without a caption and one
// without a name; and the bank database.
#include "MaskFixture.h"

#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/TestFiles.h"

#include <QFile>

namespace MaskTest {

// Banken: 1 BLZ, 2 Name, 3 Ort; index 1 over BLZ, index 2 over the name. Returns the path
// without ".DBD".
inline QString MakeBanken(const QString& folder) {
    const QString dbd = folder + QStringLiteral("/Banken.DBD");
    QDir().mkpath(dbd);
    TestFiles::WriteBytes(dbd + QStringLiteral("/Control.tld"), "TL1,3\r\n0,1,1,8,1,\"BLZ @@7BLZ\"\r\n0,2,1,30,1,\"Name @@7NAME\"\r\n"
                                                    "0,3,1,30,1,\"Ort @@7ORT\"\r\n1,1000,2\r\n1,0,0\r\n2,0,0\r\n");
    clsTLDBPtr db = Common().OpenDatabase(folder + QStringLiteral("/Banken"));
    EXPECT_TRUE(db);
    const QStringList rows[] = {{QStringLiteral("10020000"), QStringLiteral("Alpha Bank"), QStringLiteral("Berlin")},
                                {QStringLiteral("50010517"), QStringLiteral("Gamma Bank"), QStringLiteral("Frankfurt")}};
    for (const QStringList& r : rows) {
        clsTLRecordPtr rec = db->NeuerRecord();
        for (int i = 0; i < r.size(); ++i) rec->SetFeld(i + 1, r[i]);
        rec->Speichern();
    }
    return folder + QStringLiteral("/Banken");
}

class RecordEditors : public MaskWindowTest {
protected:
    void SetUp() override {
        MaskWindowTest::SetUp();
        m_banken = MakeBanken(TestEnv::Folder(QStringLiteral("Stamm")));
        m_dbd = TestEnv::Folder(QStringLiteral("Daten/Kunden.DBD"));
        TestFiles::WriteBytes(m_dbd + QStringLiteral("/Control.tld"),
                  "TL1,8\r\n0,1,2,20,1,\"&Name@Name des Kunden@7NAME\"\r\n0,2,2,40,22,\"&Vermerk@@7VERMERK\"\r\n"
                  "0,3,2,40,38,\"&Kontakte@@7KONTAKTE\"\r\n2,4,2,40,38,\"&Besuche@@3Besuche im Jahr@7BESUCHE\"\r\n"
                  "0,5,2,40,86,\" E&xtras @@7EXTRAS\"\r\n0,6,2,20,1,\"&Farbe des Kunden@@7FARBE\"\r\n"
                  "0,7,2,10,1,\"@@7CODE\"\r\n0,8,2,10,1,\"Ohne Namen\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
        // The bank column looks the bank up by name: the name into the column, its code into the
        // next one.
        TestFiles::WriteBytes(m_dbd + QStringLiteral("/Kette3.tld"), "TL1,3\r\n0,1,1,20,1,\"Bank@@1" + m_banken.toUtf8() +
                                                             ":2::0=2,1=1:0@7BANK\"\r\n0,1,2,10,1,\"BLZ@@7BLZ\"\r\n"
                                                             "0,1,3,10,1,\"Notiz@@7NOTIZ\"\r\n1, 2147483647, 0\r\n");
        TestFiles::WriteBytes(m_dbd + QStringLiteral("/Kette4.tld"),
                  "TL1,2\r\n0,1,1,10,1,\"Datum@@7DATUM\"\r\n0,1,2,30,1,\"Anlass@@7ANLASS\"\r\n1, 2147483647, 0\r\n");
        m_db = Common().OpenDatabase(Path());
        ASSERT_TRUE(m_db);
        clsTLRecordPtr r = m_db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Muster"));
        r->SetFeld(2, QStringLiteral("alt"));
        r->Speichern();
        m_nr = r->SatzNr();
        r->Kette(4)->Schreiben({{QStringLiteral("01.02.2026"), QStringLiteral("03.03.2026")},
                                {QStringLiteral("Beratung"), QStringLiteral("Kauf")}});
    }
    QString Path() const { return m_dbd.chopped(4); }
    // Opens the mask on the fixture record; readOnly opens the database read-only.
    void Open(IOM& iom, bool readOnly = false) {
        clsTLDBPtr db = readOnly ? Common().OpenDatabase(Path(), true) : m_db;
        ASSERT_TRUE(db);
        ASSERT_TRUE(iom.CreateTLIO(db->Maske()));
        iom.SetRecord(db->Record(m_nr));
        iom.Show();
        Settle();
    }
    // F9 in field i: the field's editor.
    static void Edit(frmIOM* w, long i) {
        w->IO(i)->SetFocus();
        QTest::keyClick(w->IO(i)->Entry(), Qt::Key_F9);
        Settle();
    }

    QString m_banken, m_dbd;
    clsTLDBPtr m_db;
    long m_nr = 0;
};

}  // namespace MaskTest
