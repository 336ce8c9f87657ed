// Indexes: sort keys by type, the German text order, seeking, finding and scanning.
#include "platform/storage/DbTestSupport.h"

#include "platform/storage/DbStorage.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <sqlite3.h>

namespace {

using DbTest::MakeKunden;

using DbTest::Add;

QStringList ScanField(const clsTLDBPtr& db, long keyField, int feld, long modus = -1) {
    QStringList out;
    clsIndexPtr ix = db->RecordSet()->IndexObj(keyField);
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { out << r->Feld(feld); });
    QVariant z;
    ix->Durchlaufen(0, 0, modus, z, 0);
    return out;
}

TEST(DbIndex, GermanOrderIgnoresCaseFoldsUmlautsAndSharpS) {
    // The rule: case is ignored, ä/ö/ü sort as a/o/u, ß as ss; equal keys keep record order.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Müller", "muller", 0},  {"Müller", "Mueller", 1}, {"Straße", "Strasse", 0}, {"Ärger", "Arzt", -1},
        {"ärger", "Apfel", 1},    {"Öl", "Ofen", 1},       {"Zebra", "Äpfel", 1},    {"abc", "ABCD", -1},
        {"", "a", -1},            {"Éclair", "eclair", 0},  {"1", "A", -1},           {"a b", "a-b", -1},
    };
    for (const Case& c : cases) {
        const int r = GermanCollation::Compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        const int back = GermanCollation::Compare(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(DbIndex, KeyPartsByType) {
    struct Case {
        const char* value;
        long typ;
        const char* key;
    };
    const Case cases[] = {
        {"24121999", 7, "19991224"},  // date DDMMYYYY sorts as YYYYMMDD
        {"24121999", 15, "19991224"}, // read-only date
        {"12.30", 39, "12.30"},       // time is no date
        {"Name   ", 1, "Name"},        // trailing blanks carry no meaning
        {"", 7, ""},
        {"2412", 7, "2412"},           // not a full date: kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexKey::Part(QString::fromUtf8(c.value), c.typ), QString::fromUtf8(c.key)) << c.value;
    // Numbers sort by value.
    const QStringList nums{QStringLiteral("-5"), QStringLiteral("-1,5"), QStringLiteral("0"), QStringLiteral("2"),
                           QStringLiteral("10"), QStringLiteral("1.234,5")};
    for (int i = 1; i < nums.size(); ++i)
        EXPECT_LT(IndexKey::Part(nums[i - 1], 4), IndexKey::Part(nums[i], 4)) << nums[i].toStdString();
    // A compound search key is split at blanks and each part transformed by its type.
    EXPECT_EQ(IndexKey::Search(QStringLiteral("01022024 09.15 Brief 1"), {7, 39, 1}),
              QStringLiteral("20240201 09.15 Brief 1"));
}

TEST(DbIndex, DatesSortInDateOrderAndTextInGermanOrder) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    Add(db, {QStringLiteral("Zander"), QString(), QStringLiteral("01012001")});
    Add(db, {QStringLiteral("Ärger"), QString(), QStringLiteral("31121999")});
    Add(db, {QStringLiteral("apfel"), QString(), QStringLiteral("15061999")});
    Add(db, {QStringLiteral("Muller"), QString(), QStringLiteral("01012001")});
    Add(db, {QStringLiteral("Müller"), QString(), QStringLiteral("02012000")});
    Add(db, {QStringLiteral("Ofen"), QString(), QStringLiteral("")});
    EXPECT_EQ(ScanField(db, 1, 1), (QStringList{QStringLiteral("apfel"), QStringLiteral("Ärger"), QStringLiteral("Muller"),
                                                QStringLiteral("Müller"), QStringLiteral("Ofen"), QStringLiteral("Zander")}));
    // Index 2: date, time, name; duplicate dates keep the name order.
    EXPECT_EQ(ScanField(db, 3, 1), (QStringList{QStringLiteral("Ofen"), QStringLiteral("apfel"), QStringLiteral("Ärger"),
                                                QStringLiteral("Müller"), QStringLiteral("Muller"), QStringLiteral("Zander")}));
    // Record order.
    EXPECT_EQ(ScanField(db, 0, 1).first(), QStringLiteral("Zander"));
    // No index on the key field.
    EXPECT_EQ(db->RecordSet()->IndexObj(6), nullptr);
}

TEST(DbIndex, SuchenFindsTheNearestFindenOnlyTheExact) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    for (const char* n : {"Becker", "Fischer", "Meier", "Meier", "Schmidt"}) Add(db, {QString::fromUtf8(n)});
    db->SetIndex(1);
    EXPECT_EQ(db->IndexFeld(), 1);
    struct Case {
        const char* key;
        long satz;
    };
    const Case cases[] = {
        {"Fischer", 2}, {"fisch", 2}, {"D", 2}, {"Meier", 3}, {"", 1}, {"Zorn", 5},  // behind the last: the last
        {"#4", 4},      {"#0", 0},
    };
    for (const Case& c : cases) {
        const bool found = db->Suchen(QString::fromUtf8(c.key));
        EXPECT_EQ(found, c.satz != 0) << c.key;
        if (c.satz) {
            EXPECT_EQ(db->AktuellerSatz(), c.satz) << c.key;
        }
    }
    clsIndexPtr ix = db->RecordSet()->IndexObj(1);
    ASSERT_TRUE(ix);
    EXPECT_EQ(ix->Finden(QStringLiteral("Fisch")), nullptr);
    ASSERT_TRUE(ix->Finden(QStringLiteral("MEIER")));
    EXPECT_EQ(ix->Finden(QStringLiteral("MEIER"))->SatzNr(), 3);
    EXPECT_TRUE(ix->Suchen(QStringLiteral("#5")));
    EXPECT_EQ(ix->Record()->Feld(1), QStringLiteral("Schmidt"));
    EXPECT_TRUE(ix->Suchen(QStringLiteral("S")));
    EXPECT_EQ(ix->SatzNr(), 5);
    // Record order: the key is a number.
    clsIndexPtr byNr = db->RecordSet()->IndexObj(0);
    EXPECT_EQ(byNr->Finden(QStringLiteral("4"))->Feld(1), QStringLiteral("Meier"));
    EXPECT_EQ(byNr->Finden(QStringLiteral("9")), nullptr);
    // User text with SQL in it is only a key.
    EXPECT_EQ(ix->Finden(QStringLiteral("x' OR '1'='1")), nullptr);
    EXPECT_EQ(db->Anzahl(), 5);
}

TEST(DbIndex, CompoundKeysArePartsJoinedByOneBlank) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    Add(db, {QStringLiteral("Becker"), QStringLiteral("Bonn"), QStringLiteral("02012024"), QStringLiteral("10.00")});
    Add(db, {QStringLiteral("Adler"), QStringLiteral("Köln"), QStringLiteral("02012024"), QStringLiteral("09.30")});
    Add(db, {QStringLiteral("Adler"), QStringLiteral("Aachen"), QStringLiteral("01012024"), QStringLiteral("12.00")});
    db->SetIndex(2);  // date, time, name
    ASSERT_TRUE(db->Suchen(QStringLiteral("02012024 10.00")));
    EXPECT_EQ(db->AktuellerSatz(), 1);
    ASSERT_TRUE(db->Suchen(QStringLiteral("02012024")));
    EXPECT_EQ(db->AktuellerSatz(), 2);
    clsIndexPtr ix = db->RecordSet()->IndexObj(3);
    EXPECT_EQ(ix->Finden(QStringLiteral("02012024 09.30 Adler"))->SatzNr(), 2);
    EXPECT_EQ(ix->Finden(QStringLiteral("01012024 12.00"))->SatzNr(), 3);  // leading parts
    EXPECT_EQ(ix->Finden(QStringLiteral("01012024 12")), nullptr);
    // Index 4: town, name.
    EXPECT_EQ(ScanField(db, 2, 2), (QStringList{QStringLiteral("Aachen"), QStringLiteral("Bonn"), QStringLiteral("Köln")}));
    db->SetIndex(4);
    ASSERT_TRUE(db->Suchen(QStringLiteral("koln adler")));
    EXPECT_EQ(db->AktuellerSatz(), 2);
}

TEST(DbIndex, FindenOnOneFieldAndCompoundKeys) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    Add(db, {QStringLiteral("Anna Maria"), QStringLiteral("Bonn"), QStringLiteral("02012024"), QStringLiteral("10.00")});
    Add(db, {QStringLiteral("Bernd"), QStringLiteral("Köln"), QStringLiteral("02012024"), QStringLiteral("09.30")});
    Add(db, {QStringLiteral("Müller"), QStringLiteral("Aachen"), QStringLiteral("01012024"), QStringLiteral("12.00")});
    struct Case {
        long keyField;  // 1: the name alone; 3: date, time, name
        const char* key;
        long satz;  // 0: Nothing
    };
    const Case cases[] = {
        // One field: that key or nothing, never a longer one that begins with it.
        {1, "Anna Maria", 1}, {1, "ANNA MARIA", 1}, {1, "Anna", 0}, {1, "Bern", 0},
        {1, "Bernd   ", 2},   {1, "muller", 3},     {1, "Mueller", 0}, {1, "", 0},
        // Compound: the whole key or its leading parts.
        {3, "02012024 09.30 Bernd", 2}, {3, "02012024 09.30", 2}, {3, "01012024", 3},
        {3, "02012024 09.30 Bern", 0},  {3, "01012024 12", 0},   {3, "03012024", 0},
    };
    for (const Case& c : cases) {
        clsIndexPtr ix = db->RecordSet()->IndexObj(c.keyField);
        ASSERT_TRUE(ix);
        const clsTLRecordPtr r = ix->Finden(QString::fromUtf8(c.key));
        EXPECT_EQ(r ? r->SatzNr() : 0, c.satz) << c.keyField << " '" << c.key << "'";
    }
}

TEST(DbIndex, FindenAlleAnswersEveryRecordOfAnEqualKeyInIndexOrder) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    for (const char* n : {"Müller", "Mueller", "Muller", "Mull", "MULLER", "Mullers"}) Add(db, {QString::fromUtf8(n)});
    // More equal keys than one page of the index holds.
    for (int i = 0; i < 150; ++i) Add(db, {QStringLiteral("Meier")});
    clsIndexPtr ix = db->RecordSet()->IndexObj(1);
    QStringList names;
    for (const clsTLRecordPtr& r : ix->FindenAlle(QStringLiteral("müller"))) names << r->Feld(1) + QString::number(r->SatzNr());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Müller1"), QStringLiteral("Muller3"), QStringLiteral("MULLER5")}));
    const auto meier = ix->FindenAlle(QStringLiteral("MEIER"));
    ASSERT_EQ(meier.size(), 150u);
    EXPECT_EQ(meier.front()->SatzNr(), 7);
    EXPECT_EQ(meier.back()->SatzNr(), 156);
    EXPECT_TRUE(ix->FindenAlle(QStringLiteral("Meie")).empty());
    EXPECT_TRUE(ix->FindenAlle(QStringLiteral("Zander")).empty());
}

TEST(DbIndex, ScanRaisesItsEventsAndHandlersMayChangeRecords) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    for (const char* n : {"C", "A", "B"}) Add(db, {QString::fromUtf8(n)});
    db->Loeschen(2);
    clsIndexPtr ix = db->RecordSet()->IndexObj(1);
    QStringList events;
    QObject::connect(ix.get(), &clsIndex::ActionStart, [&](QVariant& z) { events << QStringLiteral("Start ") + z.toString(); z = 0; });
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant& z) {
        events << r->Feld(1);
        z = z.toInt() + 1;
        // Moving the key behind the others must not visit the record again.
        r->SetFeld(1, QStringLiteral("Z") + r->Feld(1));
        r->Speichern();
    });
    QObject::connect(ix.get(), &clsIndex::ActionEnd, [&](QVariant& z) { events << QStringLiteral("Ende %1").arg(z.toInt()); });
    QVariant zusatz = QStringLiteral("x");
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), 2);  // flagged record left out
    EXPECT_EQ(events, (QStringList{QStringLiteral("Start x"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Ende 2")}));
    events.clear();
    zusatz = QString();
    EXPECT_EQ(ix->Durchlaufen(0, 0, -1, zusatz, 0), 3);  // flagged record included
    EXPECT_EQ(events.mid(1, 3), (QStringList{QStringLiteral("A"), QStringLiteral("ZB"), QStringLiteral("ZC")}));
}

// A handler that changes records still ahead of the scan, near and far: the scan meets them as
// they are now (a record marked deleted is left out, a changed field shows its new value).
TEST(DbIndex, ScanMeetsRecordsAHandlerChangedAheadOfIt) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    std::vector<long> nr;
    for (int i = 0; i < 300; ++i) nr.push_back(Add(db, {QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), "alt"})->SatzNr());
    clsIndexPtr ix = db->RecordSet()->IndexObj(1);
    QStringList besucht;
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) {
        besucht << r->Feld(1) + QLatin1Char('/') + r->Feld(2);
        if (r->Feld(1) != u"K000") return;
        db->Record(nr[2])->SetGeloescht(true);
        db->Record(nr[290])->SetGeloescht(true);
        for (const long n : {nr[1], nr[280]}) {
            clsTLRecordPtr anderer = db->Record(n);
            anderer->SetFeld(2, QStringLiteral("neu"));
            anderer->Speichern();
        }
    });
    QVariant zusatz;
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), 298);
    QStringList erwartet;
    for (int i = 0; i < 300; ++i)
        if (i != 2 && i != 290) erwartet << QStringLiteral("K%1/%2").arg(i, 3, 10, QLatin1Char('0')).arg(i == 1 || i == 280 ? "neu" : "alt");
    EXPECT_EQ(besucht, erwartet);
}

// More records of one key (equal under the German order, whatever their case) than a batch reads:
// a batch that ends among them goes on behind the last record read, on the scan and on the reads
// of chosen fields alike.
TEST(DbIndex, ScanGoesOnInsideAKeyMoreRecordsShareThanOneBatch) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    const QString gleich[] = {QStringLiteral("Müller"), QStringLiteral("MÜLLER"), QStringLiteral("muller")};
    std::vector<long> alpha, mueller, zulu;
    db->BeginTrans();
    for (int i = 0; i < 700; ++i) {
        if (i % 3 != 0) {
            mueller.push_back(Add(db, {gleich[i % 3]})->SatzNr());
            continue;
        }
        const bool a = i < 350;
        const long nr = Add(db, {QStringLiteral("%1 %2").arg(a ? "Alpha" : "Zulu").arg(i, 3, 10, QLatin1Char('0'))})->SatzNr();
        (a ? alpha : zulu).push_back(nr);
    }
    db->CommitTrans();
    ASSERT_GT(mueller.size(), 300u);
    std::vector<long> erwartet = alpha;
    erwartet.insert(erwartet.end(), mueller.begin(), mueller.end());
    erwartet.insert(erwartet.end(), zulu.begin(), zulu.end());

    std::vector<long> besucht;
    clsIndexPtr ix = db->RecordSet()->IndexObj(1);
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { besucht.push_back(r->SatzNr()); });
    QVariant zusatz;
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), 700);
    EXPECT_EQ(besucht, erwartet);

    // The chosen fields, a hundred records at a time.
    std::vector<long> gelesen;
    QString key;
    long nr = 0;
    for (bool first = true;; first = false) {
        std::vector<long> nrs;
        std::vector<bool> geloescht;
        std::vector<QString> werte;
        if (db->Storage().FelderLesen(1, first, key, nr, 100, {1}, nrs, geloescht, werte) == 0) break;
        ASSERT_EQ(werte.size(), nrs.size());
        gelesen.insert(gelesen.end(), nrs.begin(), nrs.end());
        ASSERT_LE(gelesen.size(), erwartet.size());
    }
    EXPECT_EQ(gelesen, erwartet);
}

// The number order, across several batches: records a handler appends are not visited, records it
// changed ahead are met as they are now.
TEST(DbIndex, NumberScanLeavesOutRecordsAppendedDuringIt) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    std::vector<long> nr;
    for (int i = 0; i < 600; ++i) nr.push_back(Add(db, {QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), "alt"})->SatzNr());
    clsIndexPtr ix = db->RecordSet()->IndexObj(0);
    QStringList besucht;
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) {
        besucht << r->Feld(1) + QLatin1Char('/') + r->Feld(2);
        if (r->SatzNr() != nr[0]) return;
        Add(db, {QStringLiteral("N1"), "neu"});
        Add(db, {QStringLiteral("N2"), "neu"});
        db->Record(nr[590])->SetGeloescht(true);
        clsTLRecordPtr anderer = db->Record(nr[580]);
        anderer->SetFeld(2, QStringLiteral("neu"));
        anderer->Speichern();
    });
    QVariant zusatz;
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), 599);
    QStringList erwartet;
    for (int i = 0; i < 600; ++i)
        if (i != 590) erwartet << QStringLiteral("K%1/%2").arg(i, 3, 10, QLatin1Char('0')).arg(i == 580 ? "neu" : "alt");
    EXPECT_EQ(besucht, erwartet);
    EXPECT_EQ(db->Anzahl(), 602);
}

// The records a scan hands over, across several batches, whatever the handler does with them:
// kept ones keep their own values after the scan went on, extra fields are each record's own, a
// change left unsaved is stored when the handler lets the record go, a lock it left is released.
TEST(DbIndex, ScanHandsEachRecordWithItsOwnValuesWhateverTheHandlerKeeps) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    const auto name = [](int i) { return QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')); };
    std::vector<long> nr;
    db->BeginTrans();
    for (int i = 0; i < 600; ++i) {
        clsTLRecordPtr r = Add(db, {name(i), "alt"});
        if (i % 50 == 1) {
            r->ZusatzfeldSetzen(QStringLiteral("Nummer"), QString::number(i));
            r->Speichern();
        }
        nr.push_back(r->SatzNr());
    }
    db->CommitTrans();
    clsIndexPtr ix = db->RecordSet()->IndexObj(1);
    std::vector<clsTLRecordPtr> behalten;
    QStringList besucht;
    int i = 0;
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) {
        const auto& extras = r->Zusatzfelder();
        besucht << r->Feld(1) + QLatin1Char('/') + r->Feld(2) + QLatin1Char('/') +
                       (extras.isEmpty() ? QString() : extras.front().second);
        if (i % 7 == 3) behalten.push_back(r);
        if (i == 11) r->SetFeld(2, QStringLiteral("offen"));
        if (i == 20) {
            EXPECT_TRUE(r->Sperren());
        }
        ++i;
    });
    QVariant zusatz;
    EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), 600);
    QStringList erwartet;
    for (int k = 0; k < 600; ++k) erwartet << name(k) + QStringLiteral("/alt/") + (k % 50 == 1 ? QString::number(k) : QString());
    EXPECT_EQ(besucht, erwartet);
    ASSERT_EQ(behalten.size(), 86u);
    for (std::size_t k = 0; k < behalten.size(); ++k) {
        const int at = static_cast<int>(k) * 7 + 3;
        EXPECT_EQ(behalten[k]->SatzNr(), nr[static_cast<std::size_t>(at)]);
        EXPECT_EQ(behalten[k]->Feld(1), name(at));
        EXPECT_EQ(behalten[k]->Feld(2), QStringLiteral("alt"));
    }
    EXPECT_EQ(db->Record(nr[11])->Feld(2), QStringLiteral("offen"));
    EXPECT_EQ(db->Record(nr[12])->Feld(2), QStringLiteral("alt"));
    EXPECT_TRUE(db->Record(nr[20])->Sperren());
}

TEST(DbIndex, ChangedIndexDefinitionGetsItsKeysRebuilt) {
    const QString path = MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        Add(db, {QStringLiteral("B"), QStringLiteral("Y")});
        Add(db, {QStringLiteral("A"), QStringLiteral("Z")});
    }
    // The definition now sorts index 1 by the town.
    QFile f(path + QStringLiteral(".DBD/Control.tld"));
    f.open(QIODevice::ReadOnly);
    QByteArray text = f.readAll();
    f.close();
    text.replace("\r\n1, 0, 0\r\n", "\r\n2, 0, 0\r\n");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    clsTLDBPtr db = Common().OpenDatabase(path);
    EXPECT_EQ(ScanField(db, 2, 1), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
}

TEST(DbIndex, NumberKeysAreExact) {
    // Ascending, each strictly below the next under the collation the indexes use: amounts one
    // hundredth apart, large and small, and numbers with more places than binary floating point.
    const QStringList steigend{
        QStringLiteral("-99999999999999999999,01"), QStringLiteral("-1.234,56"), QStringLiteral("-1234.51"),
        QStringLiteral("-1,501"),  QStringLiteral("-1,5"),    QStringLiteral("-1"),      QStringLiteral("-0,05"),
        QStringLiteral("-0,01"),   QStringLiteral("0,00"),    QStringLiteral("0.01"),    QStringLiteral("0,05"),
        QStringLiteral("1"),       QStringLiteral("1,0001"),  QStringLiteral("9"),       QStringLiteral("10"),
        QStringLiteral("1234.51"), QStringLiteral("1.234,56"), QStringLiteral("9007199254740993"),
        QStringLiteral("9007199254740994"), QStringLiteral("99999999999999999999,01")};
    for (long typ : {4L, 5L, 13L})
        for (int i = 1; i < steigend.size(); ++i) {
            const QString a = IndexKey::Part(steigend[i - 1], typ), b = IndexKey::Part(steigend[i], typ);
            EXPECT_LT(GermanCollation::Compare(a, b), 0) << steigend[i - 1].toStdString() << " / " << steigend[i].toStdString();
            // Followed by a further key part, as in a compound index.
            EXPECT_LT(GermanCollation::Compare(a + QStringLiteral(" Z"), b + QStringLiteral(" A")), 0)
                << steigend[i - 1].toStdString() << " / " << steigend[i].toStdString();
        }
    // One value, one key, whatever form it is written in.
    const QList<QStringList> gleich{{QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral("-0"), QStringLiteral("000")},
                                    {QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1,50"), QStringLiteral("+01,5")},
                                    {QStringLiteral("1.234,56"), QStringLiteral("1234.56"), QStringLiteral(" 1234,560 ")}};
    for (const QStringList& g : gleich)
        for (const QString& v : g) EXPECT_EQ(IndexKey::Part(v, 5), IndexKey::Part(g.first(), 5)) << v.toStdString();
    // Text that is no number keeps its text.
    EXPECT_EQ(IndexKey::Part(QStringLiteral(" 12a "), 4), QStringLiteral("12a"));
}

TEST(DbIndex, AmountsOneHundredthApartAreFoundAndSortedAlsoInAnOlderFile) {
    const QString path = MakeKunden();
    // Field 5 is indexed alone (index 3); the values come in an order unrelated to their size.
    const QStringList werte{QStringLiteral("0.05"), QStringLiteral("1234.56"), QStringLiteral("0.00"), QStringLiteral("0.01"),
                            QStringLiteral("1234.51"), QStringLiteral("-0.01")};
    const QStringList sortiert{QStringLiteral("-0.01"), QStringLiteral("0.00"), QStringLiteral("0.01"), QStringLiteral("0.05"),
                               QStringLiteral("1234.51"), QStringLiteral("1234.56")};
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        for (const QString& w : werte) Add(db, {QStringLiteral("N"), QString(), QString(), QString(), w});
        EXPECT_EQ(ScanField(db, 5, 5), sortiert);
        clsIndexPtr ix = db->RecordSet()->IndexObj(5);
        ASSERT_TRUE(ix);
        for (const QString& w : werte) {
            const clsTLRecordPtr r = ix->Finden(w);
            ASSERT_TRUE(r) << w.toStdString();
            EXPECT_EQ(r->Feld(5), w);
        }
        EXPECT_EQ(ix->Finden(QStringLiteral("0,02")), nullptr);
    }
    // A file whose keys were made in the former form, under the former signature: opening it
    // computes them anew.
    {
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path + QStringLiteral(".DBD/Daten.sqlite")).constData(), &s), SQLITE_OK);
        ASSERT_TRUE(GermanCollation::Register(s));  // the key columns sort under it
        EXPECT_EQ(sqlite3_exec(s, "UPDATE records SET k3 = 'x'; UPDATE meta SET wert = '5:4;' WHERE name = 'k3'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(s);
    }
    clsTLDBPtr db = Common().OpenDatabase(path);
    EXPECT_EQ(ScanField(db, 5, 5), sortiert);
    ASSERT_TRUE(db->RecordSet()->IndexObj(5)->Finden(QStringLiteral("0,05")));
}

// A whole number an older import stored with thousands points ("1.500") is the number the
// mask shows (1500): the index sorts and finds it there, not as one and a half.
TEST(DbIndex, AWholeNumberWithThousandsPointsSortsAndIsFoundByItsValue) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    for (const char* w : {"1501", "1.500", "2", "1499", "12.000"}) Add(db, {QStringLiteral("N"), QString(), QString(), QString(), QString::fromUtf8(w)});
    EXPECT_EQ(ScanField(db, 5, 5).join(QLatin1Char(' ')).toStdString(), "2 1499 1.500 1501 12.000");
    clsIndexPtr ix = db->RecordSet()->IndexObj(5);
    ASSERT_TRUE(ix);
    const clsTLRecordPtr r = ix->Finden(QStringLiteral("1500"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(5), QStringLiteral("1.500"));
}

}  // namespace

namespace {

// Names and amounts with two places, indexed by the amount.
QString MakeBetraege() {
    return TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Betraege"), {QStringLiteral("TL1,2"), QStringLiteral("0,1,1,30,1,\"&Name @@7NAME\""),
                                                       QStringLiteral("2,2,1,12,5,\"&Betrag @@7BETRAG\""), QStringLiteral("1, 1000, 2"),
                                                       QStringLiteral("1, 0, 0"), QStringLiteral("2, 0, 0")});
}

}  // namespace

// An amount an older import stored in German form ("1.500") is the fifteen hundred its field
// shows: the index sorts and finds it there, also once the keys of an older file are made anew.
TEST(DbIndex, AnAmountWithThousandsPointsSortsAndIsFoundByTheValueItsFieldShows) {
    const QString path = MakeBetraege();
    const QStringList sortiert{QStringLiteral("2.00"), QStringLiteral("1499.99"), QStringLiteral("1.500"), QStringLiteral("1500.01")};
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        for (const char* w : {"1500.01", "1.500", "2.00", "1499.99"}) Add(db, {QStringLiteral("N"), QString::fromUtf8(w)});
        EXPECT_EQ(ScanField(db, 2, 2), sortiert);
        const clsTLRecordPtr r = db->RecordSet()->IndexObj(2)->Finden(QStringLiteral("1500"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Feld(2), QStringLiteral("1.500"));
    }
    // Keys in a former form under the former signature: opening the file makes them anew.
    {
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path + QStringLiteral(".DBD/Daten.sqlite")).constData(), &s), SQLITE_OK);
        ASSERT_TRUE(GermanCollation::Register(s));
        EXPECT_EQ(sqlite3_exec(s, "UPDATE records SET k2 = 'x'; UPDATE meta SET wert = '2:5n2;' WHERE name = 'k2'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(s);
    }
    clsTLDBPtr db = Common().OpenDatabase(path);
    EXPECT_EQ(ScanField(db, 2, 2), sortiert);
    ASSERT_TRUE(db->RecordSet()->IndexObj(2)->Finden(QStringLiteral("1.500,00")));
}

// A decimal field without places holds whole numbers: "1.500" an older import stored there is
// the fifteen hundred the field shows, and the index sorts and finds it as that.
TEST(DbIndex, AWholeAmountWithThousandsPointsSortsAndIsFoundByTheValueItsFieldShows) {
    const QString path = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Stueckzahlen"),
                                        {QStringLiteral("TL1,2"), QStringLiteral("0,1,1,30,1,\"&Name @@7NAME\""),
                                         QStringLiteral("0,2,1,12,5,\"&Stück @@7STUECK\""), QStringLiteral("1, 1000, 2"),
                                         QStringLiteral("1, 0, 0"), QStringLiteral("2, 0, 0")});
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    for (const char* w : {"1501", "1.500", "2", "1499"}) Add(db, {QStringLiteral("N"), QString::fromUtf8(w)});
    EXPECT_EQ(ScanField(db, 2, 2), (QStringList{QStringLiteral("2"), QStringLiteral("1499"), QStringLiteral("1.500"), QStringLiteral("1501")}));
    const clsTLRecordPtr r = db->RecordSet()->IndexObj(2)->Finden(QStringLiteral("1500"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(2), QStringLiteral("1.500"));
}
