// The transfer of the residents database "BEWOHNER" through the transfer wizard: the texts of
// groups and invoice codes and the cost bearer's six address columns from the look-up databases
// of the data folder, for a database program (golden text file) and a workbook (read back from
// outside); the memo title as the header of field 14.
#include "../lists/XlsxLeser.h"
#include "TestEnv.h"
#include "core/TLStart.h"
#include "databases/DatenbankenTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "wizard/frmTLAssistent.h"

#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace DatenbankenTest;
using TestDb::MakeDb;

namespace {

constexpr int kFelder = 153;


// A row of the selected-records list: field number -> text, the others empty.
QStringList Zeile(const QMap<int, QString>& werte) {
    QStringList z;
    for (int i = 1; i <= kFelder; ++i) z << werte.value(i);
    return z;
}

class UebergabeBewohner : public testing::Test {
protected:
    void SetUp() override {
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("arbeit"));
        QStringList titel;
        for (int i = 1; i <= 24; ++i) titel << (i == 23 ? QStringLiteral("Pflege.Bericht") : QString());
        QStringList mName;
        for (int i = 1; i <= 24; ++i) mName << QStringLiteral("Feld %1").arg(i);
        MakeDb(TLStart::WorkDir, "M-Name", mName, {{1, 0, 0}}, {titel});
        MakeDb(TLStart::WorkDir, "Gruppen", {"Nr", "Text"}, {{1, 0, 0}}, {{"3", "Wohnbereich Süd"}});
        MakeDb(TLStart::WorkDir, "rgkz", {"Code", "Text"}, {{1, 0, 0}}, {{"A", "Selbstzahler"}});
        // Cost bearers: fields 3 to 8 are the address columns, field 8 a number with two decimals.
        TldDefinition kt;
        const char* namen[] = {"Nr", "Kurz", "Name", "Zusatz", "Strasse", "PLZ", "Ort", "Satz"};
        for (int i = 0; i < 8; ++i) {
            TldField f;
            f.Zeile = i + 1;
            f.Spalte = 2;
            f.Laenge = 30;
            f.Typ = i == 7 ? 5 : 1;
            f.Flags = i == 7 ? 2 : 0;
            f.Caption = QString::fromUtf8(namen[i]);
            kt.Felder << f;
        }
        TldIndex ix;
        ix.Felder = {1, 0, 0};
        kt.Indexe << ix;
        MakeDb(TLStart::WorkDir, "Kostentr", kt,
               {{"7", "AOK", "AOK Rheinland", "Abt. 2", "Weg 1", "50667", "Köln; Nord", "12,5"}});

        QStringList captions;
        QList<long> typen;
        for (int i = 1; i <= kFelder; ++i) {
            captions << (i == 151   ? QStringLiteral("Gruppe")
                         : i == 152 ? QStringLiteral("RgKz")
                         : i == 153 ? QStringLiteral("Kostenträger")
                                    : QStringLiteral("Feld %1").arg(i));
            typen << (i == 151 || i == 153 ? 5 : 1);
        }
        ordner = TestEnv::Folder(QStringLiteral("bewohner"));
        const QString path = MakeDb(ordner, "BEWOHNER", captions, {{1, 0, 0}}, {}, 2147483647, typen);
        auto a = std::make_shared<ArgDict>();
        a->Set(QStringLiteral("DB"), path);
        a->Set(QStringLiteral("Caption"), QStringLiteral("Bewohner"));
        c = Oeffne(a);
        ASSERT_TRUE(c);
        liste = std::make_unique<frmList>();
        QStringList format;
        for (int i = 1; i <= kFelder; ++i) format << QStringLiteral("F%1").arg(i);
        liste->SetFORMATSTRING(format.join(u'|'));
        liste->Load();
        // Found everywhere; a group and a cost bearer nobody has; an unknown code and no group.
        liste->EintragHinzufuegen(Zeile({{1, "Anna"}, {14, "x"}, {151, "3"}, {152, "A"}, {153, "7"}}), "R1");
        liste->EintragHinzufuegen(Zeile({{1, "Bert"}, {151, "9"}}), "R2");
        liste->EintragHinzufuegen(Zeile({{1, "Carl"}, {152, "Z"}, {153, "8"}}), "R3");
        TLDatenbankenPruefung(*c).SetfrmSelektierte(liste.get());

        def = ordner + "/Wahl.def";
        QFile f(def);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= kFelder; ++i) f.write(i == 1 || i == 14 || i >= 151 ? "1\r\n" : "0\r\n");
    }
    void TearDown() override {
        if (c) {
            TLDatenbankenPruefung(*c).SetfrmSelektierte(nullptr);
            Schliesse(c);
        }
    }

    // Runs the wizard by the selection file (way 2) to the end, the file named "Liste.csv".
    void Uebergabe(long ziel) {
        TestEnv::Dialogs().Clear();
        c->UebergabeStarten(ziel);
        QPointer<frmTLAssistent> w = c->UebergabeAssistent();
        ASSERT_TRUE(w);
        const auto radios = w->Data(1)->Control->findChildren<QRadioButton*>();
        ASSERT_GE(radios.size(), 2);
        radios[1]->click();
        TestEnv::Dialogs() << def << ordner + "/Liste.csv" << MB::IdOK;
        for (int n = 0; n < 20 && w && w->IsLoaded(); ++n) {
            w->MainButton(1)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        bool hinweis = false;
        for (const auto& s : TestEnv::Dialogs().ShownDialogs())
            if (s.kind == u"MsgBox" &&
                s.text == QStringLiteral("Übergabe mit Gruppen- Rechnungskennzeichentexte und der Kostenträgeradresse"))
                hinweis = true;
        EXPECT_TRUE(hinweis);
    }

    QString ordner, def;
    QPointer<TLDatenbanken> c;
    std::unique_ptr<frmList> liste;
};


TEST_F(UebergabeBewohner, DatabaseProgramGetsTextsAndTheCostBearersAddress) {
    Uebergabe(3);
    EXPECT_EQ(TestFiles::ReadBytes(ordner + "/Liste.TXT", "<fehlt>"),
              // The Windows code page of the runtime's line writer: "ü" FC, "ö" F6.
              "\"Anna\";\"x\";3 Wohnbereich S\xFC" "d;\"A Selbstzahler\";7;AOK Rheinland;Abt. 2;Weg 1;50667;"
              "\"K\xF6ln; Nord\";12,5\r\n"
              "\"Bert\";\"\";9;\"\";;;;;;;\r\n"
              "\"Carl\";\"\";;\"Z\";8;;;;;;\r\n");
}

TEST_F(UebergabeBewohner, WorkbookGetsTypedAddressCellsAndTheMemoTitle) {
    Uebergabe(2);
    const XlsxMappe m = XlsxLesen(ordner + "/Liste.xlsx");
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.zellen.size(), 1);
    const auto& z = m.zellen[0];
    // One header entry per chosen field; the memo title stands as it is, dots and all.
    const char* kopf[] = {"Feld 1", "Pflege.Bericht", "Gruppe", "RgKz", "Kostenträger"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(z.value(QString(QChar('A' + k)) + "1").wert, QString::fromUtf8(kopf[k])) << k;
    EXPECT_FALSE(z.contains("F1"));
    EXPECT_EQ(z.value("C2").wert, "3 Wohnbereich Süd");
    EXPECT_FALSE(z.value("C2").zahl);
    EXPECT_EQ(z.value("D2").wert, "A Selbstzahler");
    EXPECT_TRUE(z.value("E2").zahl);
    EXPECT_EQ(z.value("F2").wert, "AOK Rheinland");
    EXPECT_EQ(z.value("J2").wert, "Köln; Nord");
    EXPECT_TRUE(z.value("K2").zahl);
    EXPECT_DOUBLE_EQ(z.value("K2").wert.toDouble(), 12.5);
    EXPECT_EQ(z.value("K2").format, "#,##0.00");
    // No cost bearer: the address cells stay empty and the row ends with the number.
    EXPECT_EQ(z.value("E4").wert, "8");
    EXPECT_FALSE(z.contains("F4"));
    EXPECT_EQ(z.value("D4").wert, "Z");
}

}  // namespace
