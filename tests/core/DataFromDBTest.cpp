// The connect-string look-up over a real database, answered through the scripted chooser.
#include "core/DataFromDB.h"

#include "core/TLStart.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Banken: 1 BLZ, 2 Name, 3 Ort, 4 Zusatz; index 1 over BLZ, index 2 over the name.
QString MakeBanken(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/Banken.DBD"));
    QFile f(folder + QStringLiteral("/Banken.DBD/Control.tld"));
    f.open(QIODevice::WriteOnly);
    f.write("TL1,4\r\n0,1,1,8,1,\"BLZ @@7BLZ\"\r\n0,2,1,30,1,\"Name @@7NAME\"\r\n0,3,1,30,1,\"Ort @@7ORT\"\r\n"
            "0,4,1,30,1,\"Zusatz @@7ZUSATZ\"\r\n1,1000,2\r\n1,0,0\r\n2,0,0\r\n");
    // Closed before the database is opened, so that the buffered text is in the file when it is
    // read.
    f.close();
    clsTLDBPtr db = Common().OpenDatabase(folder + QStringLiteral("/Banken"));
    const QStringList rows[] = {{QStringLiteral("10020000"), QStringLiteral("Alpha Bank"), QStringLiteral("Berlin"), QString()},
                                {QStringLiteral("37040044"), QStringLiteral("Beta Bank"), QString(), QStringLiteral("Filiale")},
                                {QStringLiteral("50010517"), QStringLiteral("Gamma Bank"), QStringLiteral("Frankfurt"), QStringLiteral("Zentrale")}};
    // Record fields count from 1, the list from 0. The empty places and additions in the rows are
    // needed by the cases on joined and copied fields.
    for (const QStringList& r : rows) {
        clsTLRecordPtr rec = db->NeuerRecord();
        for (int i = 0; i < r.size(); ++i) rec->SetFeld(i + 1, r[i]);
        rec->Speichern();
    }
    // The path comes back without ".DBD", the form in which the database is opened and named in a
    // connect string.
    return folder + QStringLiteral("/Banken");
}

// Fills all items with "alt", so that a field that was written can be told from one left alone.
// lbound is the number of the first item: Array(1, 3) has the fields 1 to 3.
FelderArray Array(long lbound, int n) {
    FelderArray a;
    a.LBound = lbound;
    for (int i = 0; i < n; ++i) a.Items << QStringLiteral("alt");
    return a;
}

// Knows the one name "Banken" and notes the names it is asked for, so that a test can see that the
// resolver was used.
class StubResolver : public IDatabaseResolver {
public:
    clsTLDBPtr db;
    QStringList asked;
    clsTLDBPtr GetDatabase(const QString& name) override {
        asked << name;
        return name == QLatin1String("Banken") ? db : nullptr;
    }
};

// Placeholders are matched in either case, and a path gets a backslash at its end. An unknown name
// or one without its closing mark stays as written. «APPPARAMS» adds a lone backslash here, hence
// the two in a row after the working folder.
TEST(DataFromDB, ReplaceStringExpandsKnownPlaceholdersOnly) {
    TLStart::WorkDir = QStringLiteral("/work/daten");
    struct Case {
        QString in;
        QString out;
    };
    const QString data = Env().RtmDataDir();
    const Case cases[] = {
        {QStringLiteral("«RtmDataDir»x"), data + QStringLiteral("\\x")},
        {QStringLiteral("«RTMDATADIR»x"), data + QStringLiteral("\\x")},
        {QStringLiteral("«Unbekannt»x"), QStringLiteral("«Unbekannt»x")},
        {QStringLiteral("«APPDATADIR»«APPPARAMS»x"), QStringLiteral("/work/daten\\\\x")},
        {QStringLiteral("«APPDATADIR»«RTMDIR»x"), QStringLiteral("/work/daten\\") + Env().RtmDir() +
                                                      (Env().RtmDir().endsWith(u'/') ? QString() : QStringLiteral("\\")) + QStringLiteral("x")},
        {QStringLiteral("ohne"), QStringLiteral("ohne")},
        {QStringLiteral("«offen"), QStringLiteral("«offen")},
    };
    for (const Case& c : cases) {
        QString t = c.in;
        DataFromDB::ReplaceString(t);
        EXPECT_EQ(t, c.out) << c.in.toStdString();
    }
    // Without a working folder, «APPDATADIR» falls back to the relative folder "Daten".
    TLStart::WorkDir.clear();
    QString t = QStringLiteral("«APPDATADIR»");
    DataFromDB::ReplaceString(t);
    EXPECT_EQ(t, QStringLiteral("Daten\\"));
}

// A connect string holds database, index, chooser title, assignments and offset, divided by
// colons. Targets count from feldNummer: with 2, "0=2,1=1" puts record field 2 (the name) into
// field 2 and record field 1 (the code) into field 3. Index and source may be given by number or
// by name.
TEST(DataFromDB, TargetsOffsetAndChooserIndex) {
    const QString banken = MakeBanken(TestEnv::Folder(QStringLiteral("rtm")));
    struct Case {
        QString connect;
        QString such;
        long feldNummer;
        QStringList expect;  // Felder 0..5 afterwards
        long versatz;
    };
    // In "2.4=ORT" the fields 2 to 4 take the record's fields from ORT on: Berlin, the empty
    // addition, and nothing for the fifth, which the record does not have. In "0=2+3+4" the empty
    // place leaves no double blank between "Beta Bank" and "Filiale".
    const Case cases[] = {
        // The bank name field of the address mask: name to the field, code to the next, 2 on.
        {banken + QStringLiteral(":2::0=2,1=1:2"), QStringLiteral("Gamma"), 2,
         {QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("Gamma Bank"), QStringLiteral("50010517"), QStringLiteral("alt"), QStringLiteral("alt")}, 2},
        // Joined sources skip empty ones; a range copies consecutive fields.
        {banken + QStringLiteral(":1::0=2+3+4:1"), QStringLiteral("3704"), 0,
         {QStringLiteral("Beta Bank Filiale"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt")}, 1},
        {banken + QStringLiteral(":NAME::2.4=ORT"), QStringLiteral("Alpha"), 0,
         {QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("Berlin"), QString(), QString(), QStringLiteral("alt")}, 0},
        {banken + QStringLiteral(":1::#U:7"), QString(), 0,
         {QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt")}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connect.toStdString());
        FelderArray f = Array(0, 6);
        // Starts at a value that no case expects, so that an offset of 0 is seen to be set by the
        // call.
        long versatz = -1;
        TestEnv::Dialogs() << 1;  // accept the chooser on its preselected (nearest) record
        EXPECT_TRUE(DataFromDB::GetDataFromDB(c.connect, c.feldNummer, c.such, f, versatz));
        EXPECT_EQ(f.Items, c.expect);
        EXPECT_EQ(versatz, c.versatz);
    }
}

TEST(DataFromDB, ResolverFirstCancelAndRefusals) {
    const QString banken = MakeBanken(TestEnv::Folder(QStringLiteral("rtm")));
    StubResolver resolver;
    resolver.db = Common().OpenDatabase(banken);
    // Differs from the index 2 in the connect strings below; otherwise the check that it is set
    // back would prove nothing.
    resolver.db->SetIndex(1);
    DataFromDB::SetDatabaseResolver(&resolver);
    FelderArray f = Array(1, 3);
    long versatz = 5;
    // The chooser answers through a scripted action: search, then OK.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        // Index 2 runs over the name, so "Beta" finds Beta Bank, whose code then goes to field 1.
        w.findChild<QLineEdit*>(QStringLiteral("txtSuchen"))->setText(QStringLiteral("Beta"));
        qobject_cast<QDialog*>(&w)->accept();
    });
    EXPECT_TRUE(DataFromDB::GetDataFromDB(QStringLiteral("Banken:2:Bank wählen:0=1"), 1, QString(), f, versatz));
    EXPECT_EQ(f.At(1), QStringLiteral("37040044"));
    EXPECT_EQ(resolver.asked, QStringList{QStringLiteral("Banken")});
    EXPECT_EQ(resolver.db->Index(), 1);  // the caller's index is set back
    EXPECT_EQ(versatz, 0);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Bank wählen"));
    // Cancelled: False, the index set back, nothing copied.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    // Filled anew, since the call before wrote field 1 and the check for "alt" would fail.
    f = Array(1, 3);
    EXPECT_FALSE(DataFromDB::GetDataFromDB(QStringLiteral("Banken:2::0=1"), 1, QString(), f, versatz));
    EXPECT_EQ(f.At(1), QStringLiteral("alt"));
    EXPECT_EQ(resolver.db->Index(), 1);
    // The resolver is a local object, so it is taken out before the test ends. The calls below
    // name the database by its path.
    DataFromDB::SetDatabaseResolver(nullptr);

    // A target outside the array: the bounds message, False.
    TestEnv::Dialogs() << 1 << 1;
    f = Array(1, 3);
    // Target 5 counted from field 1 is field 6, past the upper end 3. Two answers are queued: one
    // accepts the chooser, the other closes the message.
    EXPECT_FALSE(DataFromDB::GetDataFromDB(banken + QStringLiteral(":1::5=1"), 1, QString(), f, versatz));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text,
              QStringLiteral("Feld 6 ist nicht im Felderarray vorhanden.\rFelderarray ist von 1 bis 3 dimensioniert."));
    // Wildcards are refused with their message; a missing database gives False silently.
    TestEnv::Dialogs() << 1;
    EXPECT_FALSE(DataFromDB::GetDataFromDB(TestEnv::Home() + QStringLiteral("/B*:1::0=1"), 1, QString(), f, versatz));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Hier müßte Filebox noch rein!"));
    // No answer is queued for this call, because no dialog is expected.
    EXPECT_FALSE(DataFromDB::GetDataFromDB(TestEnv::Home() + QStringLiteral("/Fehlt:1::0=1"), 1, QString(), f, versatz));
    // An array that is not dimensioned: the question; No returns False.
    FelderArray leer;
    TestEnv::Dialogs() << MB::IdNo;
    // The array has no items at all, so the question comes in place of the bounds message, and the
    // answer No ends the call.
    EXPECT_FALSE(DataFromDB::GetDataFromDB(banken + QStringLiteral(":1::0=1"), 1, QString(), leer, versatz));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Fehler mit GetDataFromDB"));
}

}  // namespace
