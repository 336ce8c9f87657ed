// The catalogue check-box dialog over real databases: a catalogue database whose record holds the
// options in a chain, and a record database whose chain field names it with its "@5" parameter.
#include "GridTestSupport.h"
#include "lists/frmCheckBox.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/controls/TLText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The catalogue "Katalog" in folder with the record "FIRMA" whose chain (field 2) holds options.
QString MakeCatalogue(const QString& folder, const QStringList& options) {
    const QString dbd = folder + QStringLiteral("/Katalog.DBD");
    QDir().mkpath(dbd);
    // Two fields make up the layout: field 1 is the text key, field 2 the chain with the options.
    // MakeRecords writes its control file in the same manner, with the field number as the second
    // entry of a field line.
    TestFiles::WriteBytes(dbd + QStringLiteral("/Control.tld"),
                    TestDb::Lines({QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"&Schlüssel\""), QStringLiteral("0,2,1,20,38,\"&Optionen\""),
                     QStringLiteral("1, 1000, 1"), QStringLiteral("1, 0, 0")}));
    // The path handed to Oeffnen carries no ".DBD", although the folder on disk does. Tests put
    // this returned path into the "@5" parameter as it stands.
    const QString path = folder + QStringLiteral("/Katalog");
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("FIRMA"));
    r->Speichern();
    QStringList values;
    // Values are numbered by position, so a test can tell which option a value came from: of
    // "Umsatz", "X", "Mitarbeiter" the third gets "v3".
    for (int i = 0; i < options.size(); ++i) values << QStringLiteral("v%1").arg(i + 1);
    // A chain is written column by column: first the names, then the values, with entries at the
    // same index belonging together.
    r->Kette(2)->Schreiben({options, values});
    return path;
}

// Keeps the database and its single record together with the number of the chain field, so Args
// and Chain address the same chain whichever layout MakeRecords built.
struct Records {
    clsTLDBPtr db;
    clsTLRecordPtr record;
    long feld = 2;
};

// A record database whose chain field carries param; reserve: field 2 is a reserve field and the
// chain is field 3.
Records MakeRecords(const QString& param, const TextTable& chain, bool reserve = false) {
    // The two layouts get separate folders, because ModeOneFieldsAndReserveSecondField builds both
    // in one test and their control files differ.
    const QString base = TestEnv::Folder(reserve ? QStringLiteral("kunden-reserve") : QStringLiteral("kunden"));
    QDir().mkpath(base + QStringLiteral("/Kunden.DBD"));
    QStringList lines{QStringLiteral("TL1,%1").arg(reserve ? 3 : 2), QStringLiteral("0,1,1,20,1,\"&Name\"")};
    if (reserve) lines << QStringLiteral("0,2,1,20,254,\"@@7RESERVE\"");
    // The parameter goes in with the last arg call, so a percent sign inside the catalogue path is
    // not taken for a place marker.
    lines << QStringLiteral("0,%1,1,20,38,\"&Branchen@@5%2\"").arg(reserve ? 3 : 2).arg(param) << QStringLiteral("1, 1000, 0");
    TestFiles::WriteBytes(base + QStringLiteral("/Kunden.DBD/Control.tld"), TestDb::Lines(lines));
    Records r;
    r.db = clsTLDB::Create();
    EXPECT_EQ(r.db->Oeffnen(base + QStringLiteral("/Kunden")), 0);
    r.feld = reserve ? 3 : 2;
    r.record = r.db->NeuerRecord();
    r.record->SetFeld(1, QStringLiteral("Kunde"));
    r.record->Speichern();
    r.record->Kette(r.feld)->Schreiben(chain);
    return r;
}

// Opens the database a second time instead of asking r.record, so the tests compare what was
// stored. Record 1 is the one that MakeRecords saved.
TextTable Chain(const Records& r) {
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(r.db->Pfad(), true), 0);
    return db->Record(1)->Kette(r.feld)->Lesen();
}

// Builds the arguments Go takes: the record as a shared pointer inside a QVariant, the field
// number as text.
ArgDictPtr Args(const Records& r) {
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("Record"), QVariant::fromValue(r.record));
    a->Set(QStringLiteral("Feld"), QString::number(r.feld));
    return a;
}

// Lists what the user would see. isVisible is false for children of a hidden dialog, so the result
// is empty unless the dialog is showing. Check boxes come first, then text fields, whatever their
// place on the screen.
QStringList Shown(frmCheckBox& d) {
    QStringList s;
    for (QCheckBox* c : d.chkBox())
        if (c->isVisible()) s << (c->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + c->text();
    for (TLText* t : d.tlText())
        if (t->isVisible()) s << t->Caption() + QStringLiteral("=") + t->Text();
    return s;
}

// The chain's "handwerk" ticks the option "Handwerk" despite the different case, while "Müller
// GmbH" matches no option and lands in the first free text field. The option "-" produces no check
// box, so four options give three boxes.
TEST(frmCheckBox, ModeZeroTicksMatchesAndKeepsOtherTextsAsWritten) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Handel", "Handwerk", "-", "Industrie"});
    Records r = MakeRecords(QStringLiteral("1:%1:1:FIRMA:2:1:0").arg(cat),
                            {{QStringLiteral("handwerk"), QStringLiteral("Müller GmbH")}, {QString(), QString()}});
    frmCheckBox d;
    int fertig = 0;
    QObject::connect(&d, &frmCheckBox::Fertig, [&] { ++fertig; });
    EXPECT_EQ(d.Go(4711, Args(r)), 0);
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("&Branchen"));
    EXPECT_EQ(Shown(d), (QStringList{"[ ] Handel", "[x] Handwerk", "[ ] Industrie", "Sonstiges: =Müller GmbH",
                                     "Sonstiges: =", "Sonstiges: ="}));
    // Every control inside the dialog at its minimum size.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // geometry() is relative to the parent widget, so the comparison with the dialog's
        // rectangle holds for direct children and deeper ones are skipped.
        if (w->isVisible() && w->parentWidget() == &d) {
            EXPECT_TRUE(d.rect().contains(w->geometry())) << w->metaObject()->className();
        }
    }
    d.chkBox()[0]->setChecked(true);
    d.tlText()[1]->SetText(QStringLiteral("Zusatz"));
    // Button 0 stores and unloads, and Fertig comes once. The ticked "Handwerk" is stored in the
    // catalogue's spelling, not as the "handwerk" the chain held before.
    d.cmdButtons(0)->click();
    EXPECT_EQ(fertig, 1);
    EXPECT_FALSE(d.Loaded());
    // The first check box and the first text field first, then the others in screen order.
    EXPECT_EQ(Chain(r).value(0), (QStringList{"Handel", "Müller GmbH", "Handwerk", "Zusatz"}));
    // Reopened: the text outside the catalogue keeps its case.
    frmCheckBox again;
    again.Go(4711, Args(r));
    EXPECT_TRUE(Shown(again).contains(QStringLiteral("Sonstiges: =Müller GmbH")));
}

TEST(frmCheckBox, OkWithNothingTickedEmptiesAndCancelKeeps) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Handel", "Handwerk"});
    Records r = MakeRecords(QStringLiteral("1:%1:1:FIRMA:2:1:0").arg(cat), {{QStringLiteral("Handel")}, {QString()}});
    {
        // The block destroys the first dialog before the second one opens on the same record.
        frmCheckBox d;
        int fertig = 0;
        QObject::connect(&d, &frmCheckBox::Fertig, [&] { ++fertig; });
        d.Go(1, Args(r));
        QTest::keyClick(&d, Qt::Key_Escape);
        // Fertig is emitted on cancel too, so it tells the owner that the dialog has ended, not
        // that anything was stored.
        EXPECT_EQ(fertig, 1);
        EXPECT_EQ(Chain(r).value(0), QStringList{"Handel"});
    }
    frmCheckBox d;
    d.Go(1, Args(r));
    // The box starts ticked because the chain holds "Handel". F10 then stores as OK does, and with
    // no text entered either the names column ends up empty.
    d.chkBox()[0]->setChecked(false);
    QTest::keyClick(&d, Qt::Key_F10);
    EXPECT_TRUE(Chain(r).value(0).isEmpty());
}

TEST(frmCheckBox, FiveColonsShowTheMessageThenCheckBoxes) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Handel"});
    // The last of the seven parts is left out here. Elsewhere it selects the mode: 0 for check
    // boxes, 1 for text fields with values.
    Records r = MakeRecords(QStringLiteral("1:%1:1:FIRMA:2:1").arg(cat), {});
    // The answer has to be queued before Go, since the message appears while Go is running.
    TestEnv::Dialogs() << MB::IdOK;
    frmCheckBox d;
    d.Go(1, Args(r));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& m = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(m.text, QStringLiteral("Die @5-Parameter in der Control.TLD bei der KetteNr. 2 stimmen nicht.\rSyntax: @5x:«AppDatadir»:x:xxx:x:x:x"));
    EXPECT_EQ(m.title, QStringLiteral("Fehlerhafte Parameter"));
    EXPECT_EQ(m.flags, 48);
    // The wrong parameter does not stop the dialog: after the message it goes on in mode 0 with
    // the parts it has.
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_EQ(Shown(d), (QStringList{"[ ] Handel", "Sonstiges: =", "Sonstiges: =", "Sonstiges: ="}));
}

TEST(frmCheckBox, DotDotPathLiesBelowTheSharedDataFolder) {
    Env().EnsureRtmDataDir();
    // The catalogue lies directly in the shared data folder, so "../Katalog" has to resolve to
    // that folder plus "/Katalog", not to a path beside the record database.
    MakeCatalogue(Env().RtmDataDir(), {"Eins", "Zwei"});
    Records r = MakeRecords(QStringLiteral("1:../Katalog:1:FIRMA:2:1:0"), {});
    frmCheckBox d;
    d.Go(1, Args(r));
    EXPECT_EQ(Shown(d).first(), QStringLiteral("[ ] Eins"));
}

TEST(frmCheckBox, NoCatalogueRecordShowsNothing) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Handel"});
    Records r = MakeRecords(QStringLiteral("1:%1:1:FEHLT:2:1:0").arg(cat), {});
    frmCheckBox d;
    int fertig = 0;
    QObject::connect(&d, &frmCheckBox::Fertig, [&] { ++fertig; });
    // Go returns 0 just as it does for a dialog that is shown. A caller that waits for Fertig
    // would wait in vain here, so visibility is what tells the cases apart.
    EXPECT_EQ(d.Go(1, Args(r)), 0);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(fertig, 0);
}

// In mode 1 an option becomes a captioned text field. "Umsatz" takes "5 Mio" from the chain, while
// "Mitarbeiter" is not in the chain and takes its catalogue value "v3". The unmatched pair
// "Gründung" and "1990" fills two fields without a caption, one for the name and one for the
// value.
TEST(frmCheckBox, ModeOneFieldsAndReserveSecondField) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Umsatz", "X", "Mitarbeiter"});
    for (bool reserve : {false, true}) {
        Records r = MakeRecords(QStringLiteral("1:%1:1:FIRMA:2:1:1").arg(cat),
                                {{QStringLiteral("umsatz"), QStringLiteral("Gründung")}, {QStringLiteral("5 Mio"), QStringLiteral("1990")}},
                                reserve);
        frmCheckBox d;
        d.Go(1, Args(r));
        EXPECT_EQ(d.Mode(), 1);
        // "Umsatz" matched and took the chain's value; "X" (one character) is a check box.
        QStringList s = Shown(d);
        EXPECT_TRUE(s.contains(QStringLiteral("Umsatz=5 Mio"))) << s.join(QLatin1Char(';')).toStdString();
        EXPECT_TRUE(s.contains(QStringLiteral("Mitarbeiter=v3")));
        EXPECT_TRUE(s.contains(QStringLiteral("[ ] X")));
        EXPECT_TRUE(s.contains(QStringLiteral("=Gründung")));
        EXPECT_TRUE(s.contains(QStringLiteral("=1990")));
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (w->isVisible() && w->parentWidget() == &d) {
                EXPECT_TRUE(d.rect().contains(w->geometry())) << w->metaObject()->className();
            }
        }
        d.SpeichernUndSchliessen();
        const TextTable c = Chain(r);
        // The unticked "X" is left out, and "umsatz" comes back in the catalogue's spelling.
        EXPECT_EQ(c.value(0), (QStringList{"Umsatz", "Mitarbeiter", "Gründung"}));
        // With a reserve field the values are shown in the dialog but stored as empty strings. The
        // column still has three entries, one for each name.
        const QStringList values = reserve ? QStringList{"", "", ""} : QStringList{"5 Mio", "v3", "1990"};
        EXPECT_EQ(c.value(1), values) << reserve;
    }
}

// OK with nothing changed keeps every value whole, also one longer than its chain column: the
// field's length limits what is typed, never the value put in.
TEST(frmCheckBox, ModeOneOkWithoutAChangeKeepsValuesLongerThanTheirColumn) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Telefon", "Fax"});
    // The texts have 26 and 29 characters, well over the 10 that the value column allows, so any
    // cut on loading or storing would show.
    const QString telefon = QStringLiteral("+49 351 4711-0815 Zentrale");
    const QString notiz = QStringLiteral("Anna-Lena Müller-Lüdenscheidt");
    Records r = MakeRecords(QStringLiteral("1:%1:1:FIRMA:2:1:1").arg(cat),
                            {{QStringLiteral("Telefon"), QStringLiteral("Notiz")}, {telefon, notiz}});
    // The chain's columns: a name of 20 and a value of 10 characters.
    const QString base = r.db->Pfad();
    TestFiles::WriteBytes(base + QStringLiteral(".DBD/Kette2.tld"),
                    TestDb::Lines({QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"Name@@7NAME\""),
                     QStringLiteral("0,1,2,10,1,\"Wert@@7WERT\""), QStringLiteral("1, 2147483647, 0")}));
    // Record and database are let go and opened anew so that the chain is used with the layout
    // just written. The record must come from the new database object, too.
    r.record.reset();
    r.db = clsTLDB::Create();
    ASSERT_EQ(r.db->Oeffnen(base), 0);
    r.record = r.db->Record(1);
    frmCheckBox d;
    d.Go(1, Args(r));
    ASSERT_EQ(d.Mode(), 1);
    const QStringList s = Shown(d);
    EXPECT_TRUE(s.contains(QStringLiteral("Telefon=") + telefon)) << s.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("=") + notiz)) << s.join(QLatin1Char(';')).toStdString();
    QTest::keyClick(&d, Qt::Key_F10);
    const TextTable c = Chain(r);
    EXPECT_EQ(c.value(0), (QStringList{"Telefon", "Fax", "Notiz"}));
    // "Fax" is not in the chain, so it is stored with its catalogue value "v2" even though nobody
    // typed anything.
    EXPECT_EQ(c.value(1), (QStringList{telefon, "v2", notiz}));
}

}  // namespace

// The close box clicked while a handler of the dialog lets events through cancels the dialog only
// once that handler has returned: nothing unloads the dialog under it.
TEST(frmCheckBox, ACloseInsideAHandlerOfTheDialogWaitsForTheTopLevel) {
    const QString cat = MakeCatalogue(TestEnv::Folder(QStringLiteral("kat")), {"Handel", "Handwerk"});
    Records r = MakeRecords(QStringLiteral("1:%1:1:FIRMA:2:1:0").arg(cat), {{QStringLiteral("Handel")}, {QString()}});
    frmCheckBox d;
    // The start value -1 differs from a count of 0, so the later check also proves that the
    // handler ran.
    int fertig = 0, fertigInside = -1;
    bool loadedInside = false;
    QObject::connect(&d, &frmCheckBox::Fertig, [&] { ++fertig; });
    d.Go(1, Args(r));
    ASSERT_TRUE(d.isVisible());
    QObject::connect(d.chkBox()[1], &QCheckBox::toggled, &d, [&] {
        // The zero timer puts the close into the event queue, and the processEvents calls deliver
        // it while this handler is still on the stack. The counters are read afterwards, still
        // inside the handler.
        QTimer::singleShot(0, &d, [&] { d.close(); });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        fertigInside = fertig;
        loadedInside = d.Loaded();
    });
    // A check box reacts to clicks on its mark and label, so the click goes near the left edge
    // instead of the middle of a possibly wider widget.
    QTest::mouseClick(d.chkBox()[1], Qt::LeftButton, {}, QPoint(5, d.chkBox()[1]->height() / 2));
    EXPECT_EQ(fertigInside, 0);
    EXPECT_TRUE(loadedInside);
    // Runs the event loop until the postponed close has unloaded the dialog, for 5 seconds at the
    // longest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.Loaded(); }, 5000));
    EXPECT_EQ(fertig, 1);
    // The close cancels: the chain keeps what it held.
    EXPECT_EQ(Chain(r).value(0), QStringList{"Handel"});
}
