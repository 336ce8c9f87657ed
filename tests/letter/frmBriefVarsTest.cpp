// The letter's variables: built-in values, property paths of a data object, the messages for
// unreadable paths, the tree entries, and the three add-in buttons of the body editor.
#include "BriefTestSupport.h"

#include "letter/frmBriefVars.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "shell/frmTreeView.h"

#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

using namespace BriefTest;

// Resolves the «…» variables of a letter against two small QObject classes that stand for an
// application's data object, and checks the resulting texts, messages and tree entries. The
// fixture links a Kunde, a Partner, an address and a database record and hands them on as one
// QVariant. Most tests pass that variant straight to BriefVars; the last one opens the letter
// window with it and works through the add-in buttons. Dialog answers are queued before the call
// that opens the dialog, and what was shown is inspected afterwards.
class Partner : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(QObject* Partner MEMBER partner)
    Q_PROPERTY(QStringList VarNames READ VarNames)
public:
    QString name = QStringLiteral("Partner GmbH");
    // Not owned: the fixture points this at an object that is itself a fixture member, so nothing
    // here may delete it.
    QObject* partner = nullptr;
    // A readable property here but an invokable method in Kunde, so the tree walk meets both ways
    // of offering the name list.
    QStringList VarNames() const { return {QStringLiteral("Name"), QStringLiteral("Partner")}; }
};

// Paths find these members by name through the meta-object, so a member without a Q_PROPERTY or
// Q_INVOKABLE entry cannot be reached. Q_OBJECT inside a .cpp file also needs the .moc include at
// the end. The properties cover different kinds of value: text, integer, double, boolean, object
// pointer and QVariant.
class Kunde : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(int Nummer MEMBER nummer)
    Q_PROPERTY(double Betrag MEMBER betrag)
    Q_PROPERTY(bool Aktiv MEMBER aktiv)
    Q_PROPERTY(QString Selbst MEMBER selbst)
    Q_PROPERTY(QString Fett MEMBER fett)
    Q_PROPERTY(QString Ort MEMBER ort)
    Q_PROPERTY(QObject* Partner MEMBER partner)
    Q_PROPERTY(QVariant Adresse MEMBER adresse)
    Q_PROPERTY(QVariant Record MEMBER record)
public:
    QString name = QStringLiteral("Meier");
    int nummer = 7;
    double betrag = 1234.5;
    bool aktiv = true;
    QString selbst = QStringLiteral("«SELBST» und «D»");
    // Braces and backslash are control characters in RTF. The table expects this value unchanged
    // in plain text, but as \{\\b x\} in an RTF text, where it would otherwise switch on bold.
    QString fett = QStringLiteral("{\\b x}");
    // ß and ü have the codes DF and FC in the Western code page, which is why the RTF row expects
    // \'df and \'fc.
    QString ort = QStringLiteral("Gießen-Süd");
    QObject* partner = nullptr;
    QVariant adresse, record;
    // The table expects «Gruss("welt")» to give "Hallo WELT": the argument arrives here in upper
    // case.
    Q_INVOKABLE QString Gruss(const QString& an) const { return QStringLiteral("Hallo ") + an; }
    Q_INVOKABLE QStringList VarNames() const {
        // Only the tree depends on this list. Betrag, Ort and Adresse are missing from it and are
        // still replaced when a text names them. Aktiv is listed so that its absence from the tree
        // must come from its boolean type.
        return {QStringLiteral("Name"), QStringLiteral("Nummer"), QStringLiteral("Aktiv"), QStringLiteral("Partner"),
                QStringLiteral("Record")};
    }
};

namespace {

class BriefVariablen : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        partner.partner = &partner;  // a cycle the tree walk must survive
        kunde.partner = &partner;
        auto a = std::make_shared<Adresse>();
        a->NAME1 = QStringLiteral("Erika");
        // The variant holds its own shared pointer, so the address outlives the local variable.
        kunde.adresse = QVariant::fromValue(a);
        clsTLRecordPtr r = AddAddress(QStringLiteral("Erika Mustermann"), QStringLiteral("Weg 3"), QStringLiteral("Ort"));
        // Dates are stored as eight digits, day first: 15031980 comes back as 15.03.1980 for
        // «Record.Geburtsdatum».
        r->SetFeld(11, QStringLiteral("15031980"));
        r->Speichern();
        kunde.record = QVariant::fromValue(r);
        // Stored as a plain QObject pointer without ownership. A test that later changes a member
        // of kunde therefore needs no new daten.
        daten = QVariant::fromValue<QObject*>(&kunde);
    }
    QString Replace(const QString& t, bool rtf = false) { return BriefVars::ReplaceVars(t, daten, rtf); }

    Partner partner;
    Kunde kunde;
    QVariant daten;
};

TEST_F(BriefVariablen, ReplaceVarsTable) {
    // The «y» row takes the text from position 6, which in a dd.MM.yyyy date is the year:
    // 15.03.1980 gives 1980.
    const QString date = Env().DateText();
    const struct {
        QString in;
        QString out;
        bool rtf;
    } cases[] = {
        {QStringLiteral("«D»"), date, false},
        {QStringLiteral("«d8»"), date, false},
        {QStringLiteral("am «DT»"), QStringLiteral("am ") + Dates().LongDate(date), false},
        {QStringLiteral("«y»"), date.mid(6), false},
        {QStringLiteral("«c»"), Env().CurrencySymbol(), false},
        {QStringLiteral("x\\'abD\\'bb"), QStringLiteral("x") + date, false},
        {QStringLiteral("«Name», Nr. «NUMMER»"), QStringLiteral("Meier, Nr. 7"), false},
        {QStringLiteral("«Betrag»"), QLocale().toCurrencyString(1234.5), false},
        {QStringLiteral("«Adresse.Name1»"), QStringLiteral("Erika"), false},
        {QStringLiteral("«Partner.Partner.Name»"), QStringLiteral("Partner GmbH"), false},
        {QStringLiteral("«RECORD.1»"), QStringLiteral("Erika Mustermann"), false},
        {QStringLiteral("«Record.Geburtsdatum»"), QStringLiteral("15.03.1980"), false},
        {QStringLiteral("«Gruss(\"welt\")»"), QStringLiteral("Hallo WELT"), false},
        // A value that names variables ends: it is neither replaced again nor does it stop the rest.
        {QStringLiteral("«Selbst»!«NUMMER»"), QStringLiteral("«SELBST» und «D»!7"), false},
        {QStringLiteral("«AKTIV»"), QStringLiteral("«AKTIV»"), false},
        {QStringLiteral("nur « offen"), QStringLiteral("nur « offen"), false},
        {QStringLiteral("«FETT»"), QStringLiteral("{\\b x}"), false},
        {QStringLiteral("«FETT»"), QStringLiteral("\\{\\\\b x\\}"), true},
        {QStringLiteral("«Ort»"), QStringLiteral("Gie\\'dfen-S\\'fcd"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(Replace(c.in, c.rtf), c.out) << c.in.toStdString();
    // The clock runs on, so only the form of the time can be compared.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(Replace(QStringLiteral("«T»"))).hasMatch());
    // Covers all the rows above: a boolean variable and an unclosed « stay in the text without a
    // message, unlike the unknown names of the next test.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // The «…» of an RTF module written as escapes are found too, and the module keeps its formats.
    EXPECT_EQ(Replace(QStringLiteral("{\\rtf1 {\\b \\'abName\\'bb}}"), true), QStringLiteral("{\\rtf1 {\\b Meier}}"));
}

TEST_F(BriefVariablen, UnreadablePathsAreReportedAndStayInTheText) {
    const struct {
        QString in;
        QString sentence;
    } cases[] = {
        {QStringLiteral("«Unbekannt» «Name»"), QStringLiteral("Die Variable \"UNBEKANNT\" ist in dem angegebenen Objekt nicht vorhanden.")},
        {QStringLiteral("«Gruss» «Name»"), QStringLiteral("Für die Variable \"GRUSS\" werden weitere Parameter erwartet.")},
        {QStringLiteral("«Name(1)» «Name»"), QStringLiteral("Im Parameter der Variable \"NAME(1)\" wird eine nicht vorhandene Eigenschaft verwendet.")},
    };
    // Each text has a readable «Name» after the unreadable path, which shows that an error does
    // not end the replacement.
    for (const auto& c : cases) {
        // Without this the dialogs of earlier rows would count too, and the check for exactly one
        // message would fail from the second row on.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        // The part before the first space: "«Gruss» «Name»" gives "«Gruss»". It stays in the
        // letter as typed, although the message names it in upper case.
        const QString kept = c.in.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(Replace(c.in), kept + QStringLiteral(" Meier"));
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << c.in.toStdString();
        const auto& d = TestEnv::Dialogs().ShownDialogs()[0];
        EXPECT_EQ(d.title, QStringLiteral("Variablenersetzung"));
        EXPECT_EQ(d.flags, MB::Critical);
        // The error number lies between the checked start and end of the text and is left open.
        EXPECT_TRUE(d.text.startsWith(QStringLiteral("Bei der Variablenverarbeitung ist der folgende Fehler aufgetreten:\r\rFehler-Nummer: ")));
        EXPECT_TRUE(d.text.endsWith(c.sentence)) << d.text.toStdString();
    }
    // Without a data object a path is simply not found.
    EXPECT_EQ(BriefVars::ReplaceVars(QStringLiteral("«Name»"), QVariant(), false), QStringLiteral("«Name»"));
}

// A record's number fields go into the letter in their shown form, whatever form they were stored
// in; a date field's text that is no date as it stands; a time as it stands. A date without
// the calendar button (flags 2, type 7) is a date all the same: its type, not its flags, makes
// a time.
TEST_F(BriefVariablen, RecordFieldsInTheirShownForm) {
    // In a field line the first number is the flags, the second the field number and the fifth the
    // type. Datum (0,3,1,8,7) and Termin (2,5,1,8,7) differ in flags but share type 7; Zeit has
    // Termin's flags with type 39.
    const QString pfad = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("posten")), QStringLiteral("Posten"),
                                        {QStringLiteral("TL1,5"), QStringLiteral("0,1,1,30,1,\"&Name @@7NAME\""),
                                         QStringLiteral("2,2,1,12,5,\"&Betrag @@7BETRAG\""),
                                         QStringLiteral("0,3,1,8,7,\"&Datum @@7DATUM\""),
                                         QStringLiteral("2,4,1,5,39,\"um @@7ZEIT\""),
                                         QStringLiteral("2,5,1,8,7,\"&Termin @@7TERMIN\""), QStringLiteral("1, 1000, 1"),
                                         QStringLiteral("1, 0, 0")});
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(pfad), 0);
    const struct {
        // The point has two readings: before two digits it is a decimal point (1234.50 gives
        // 1234,50), before three it groups thousands (1.500 gives 1500,00).
        const char* betrag;
        // Goes into both date fields, so each expected text shows it twice. "1945" is not a full
        // date and stays as it is.
        const char* datum;
        const char* erwartet;
    } faelle[] = {
        {"1234.50", "15031945", "1234,50 15.03.1945 16:22 15.03.1945"},
        {"1.500", "1945", "1500,00 1945 16:22 1945"},
        {"-0.01", "31122049", "-0,01 31.12.2049 16:22 31.12.2049"},
    };
    for (const auto& f : faelle) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("P"));
        r->SetFeld(2, QString::fromUtf8(f.betrag));
        r->SetFeld(3, QString::fromUtf8(f.datum));
        r->SetFeld(4, QStringLiteral("16:22"));
        r->SetFeld(5, QString::fromUtf8(f.datum));
        r->Speichern();
        // daten points to kunde, so Replace sees the new record at once.
        kunde.record = QVariant::fromValue(r);
        EXPECT_EQ(Replace(QStringLiteral("«Record.Betrag» «Record.Datum» «Record.Zeit» «Record.Termin»")), QString::fromUtf8(f.erwartet))
            << f.betrag;
    }
}

TEST_F(BriefVariablen, TreeEntriesOfTheDataObject) {
    QStringList vars;
    // Index of the last entry, not a number of entries, hence -1 for none and count + 1 when the
    // list is cut to its used part.
    long count = -1;
    // The prefix grows with each level. In "+Partner+Name@@«Partner.Name»" the tree path stands
    // before the @@ and the text to insert after it.
    for (const QString& n : BriefVars::VarNames(daten)) BriefVars::FindVars(daten, n, QStringLiteral("+"), vars, count);
    vars = vars.mid(0, count + 1);
    EXPECT_TRUE(vars.contains(QStringLiteral("+Name@@«Name»")));
    EXPECT_TRUE(vars.contains(QStringLiteral("+Nummer@@«Nummer»")));
    EXPECT_TRUE(vars.contains(QStringLiteral("+Partner+Name@@«Partner.Name»")));
    EXPECT_TRUE(vars.contains(QStringLiteral("+Record+NAME1 (Name 1)@@«Record.NAME1»")));
    EXPECT_TRUE(vars.contains(QStringLiteral("+Record+GEBURTSDATUM (Geb.-Datum)@@«Record.GEBURTSDATUM»")));
    // Boolean values are not offered; the partner's partner (itself) is not walked again.
    for (const QString& v : vars) {
        EXPECT_FALSE(v.startsWith(QStringLiteral("+Aktiv"))) << v.toStdString();
        EXPECT_FALSE(v.startsWith(QStringLiteral("+Partner+Partner"))) << v.toStdString();
    }
}

TEST_F(BriefVariablen, AddInsInsertTextModulesAndValues) {
    clsTLDBPtr texte = ClassFactoryBrief::Texte();
    clsTLRecordPtr t = texte->NeuerRecord();
    t->SetFeld(1, QStringLiteral("GR"));
    t->SetFeld(2, QStringLiteral("Gruß"));
    // \'ab and \'bb are « and » as RTF escapes, so the module contains the variable «Ort».
    t->SetFeld(3, QStringLiteral("{\\rtf1\\ansi {\\b Lieber} \\'abOrt\\'bb\\par}"));
    t->Speichern();

    frmBrief* w = Open(Args({{QStringLiteral("Daten"), daten}}));
    // The third button exists only with a data object; without one its ID is 0.
    ASSERT_GT(w->AddInID(2), 0);
    w->tlRTF->SetText(QStringLiteral("Anfang "));
    w->tlRTF->SetSelStart(7);
    // "Textbaustein einfügen": the module as formatted text, its value with the umlaut intact.
    TestEnv::Dialogs() << PickRow(0);
    w->tlRTF->AddInAction(w->AddInID(1))->trigger();
    EXPECT_TRUE(w->tlRTF->Text().startsWith(QStringLiteral("Anfang Lieber Gießen-Süd"))) << w->tlRTF->Text().toStdString();
    QTextCursor c(w->tlRTF->Editor()->document());
    // charFormat describes the character before the cursor, so position 8 reads the "L" of
    // "Lieber", the first one after the seven characters of "Anfang ".
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Nachrichtentexte"));

    // "Variable einfügen": the value of the chosen leaf at the cursor, as plain text.
    QStringList shownTree;
    // Runs while the tree window is open, inside the trigger call below, so the captured
    // references are still valid.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& dlg) {
        auto& tree = static_cast<frmTreeView&>(dlg);
        EXPECT_EQ(tree.windowTitle(), QStringLiteral("Variablen"));
        // Node keys join the levels with a backslash, where the entries use a plus sign and the
        // variables a point.
        tree.TreeView()->setCurrentItem(tree.NodeByKey(QStringLiteral("Partner\\Name")));
        tree.cmdButtons_Click(0);
    });
    w->tlRTF->SetText(QStringLiteral("An: "));
    w->tlRTF->SetSelStart(4);
    w->tlRTF->AddInAction(w->AddInID(2))->trigger();
    EXPECT_EQ(w->tlRTF->Text(), QStringLiteral("An: Partner GmbH"));

    // "Nachrichtentext laden" asks before replacing a body; No keeps it.
    TestEnv::Dialogs() << PickRow(0) << MB::IdNo;
    // Uses up both queued answers in order: first the row of the module list, then the reply to
    // the question.
    w->tlRTF->AddInAction(w->AddInID(0))->trigger();
    EXPECT_EQ(w->tlRTF->Text(), QStringLiteral("An: Partner GmbH"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text,
              QStringLiteral("Möchten Sie den vorhandenen Text mit dem neuen Text ersetzen?"));
    TestEnv::Dialogs() << PickRow(0) << MB::IdYes;
    w->tlRTF->AddInAction(w->AddInID(0))->trigger();
    // The complete text is compared, so nothing of the old body may remain.
    EXPECT_EQ(w->tlRTF->Text(), QStringLiteral("Lieber Gießen-Süd"));
}

}  // namespace

#include "frmBriefVarsTest.moc"
