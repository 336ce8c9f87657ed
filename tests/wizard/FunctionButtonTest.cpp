// The function buttons of entry fields, drop-down lists and editable combos: their sections,
// the folder and file dialogs (answered by the scripted driver), ControlClick for buttons
// without a dialog kind, the look-up through a connect string over a real database, and the
// date field's pop-up calendar.
#include "WizardFixture.h"

#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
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
#include "platform/widgets/controls/ICalendarData.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "wizard/ElementText.h"
#include "wizard/TwipGeometry.h"

#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QDir>
#include <QFile>

#include <iterator>
#include <string_view>

namespace {

const QChar kNul(0);

QString Nul(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('~'), kNul); }

TEST(FunctionButtonSection, RuleAndButtonSectionsAndTheDialogParts) {
    struct Case {
        const char* extras;
        const char* rule;     // the "@0" section, "-" for none
        bool connect;
        const char* spec;     // the button's section without its tooltip
        const char* kind, *path, *filter;  // "~" stands for NUL
    };
    const Case cases[] = {
        {"@0D@1OPEN", "D", false, "OPEN", "OPEN", "", "Alle Dateien (*.*)~*.*"},
        {"@1OPEN|/srv/vorlagen/|Text\\0*.txt\\0Alle\\0*.*^Datei wählen@8/Bold", "-", false,
         "OPEN|/srv/vorlagen/|Text\\0*.txt\\0Alle\\0*.*", "OPEN", "/srv/vorlagen/", "Text~*.txt~Alle~*.*"},
        {"@1save|neu.txt@0N:3", "N:3", false, "save|neu.txt", "save", "neu.txt", "Alle Dateien (*.*)~*.*"},
        {"@1LOAD|a.txt|", "-", false, "LOAD|a.txt|", "LOAD", "a.txt", ""},
        {"@1DIR|x|Bilder\\0*.png|mehr", "-", false, "DIR|x|Bilder\\0*.png|mehr", "DIR", "x", "Bilder~*.png"},
        // Three ":" parts make a connect string, whatever the first part says; a tooltip is
        // not part of it, and colons in a tooltip make none.
        {"@1Kunden:1::0=1^F3 sucht: Name: Ort", "-", true, "Kunden:1::0=1", "", "", ""},
        {"@1OPEN|a:b:c", "-", true, "OPEN|a:b:c", "", "", ""},
        {"@1OPEN|/tmp/^Tipp: mit: Doppelpunkten", "-", false, "OPEN|/tmp/", "OPEN", "/tmp/", "Alle Dateien (*.*)~*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extras);
        const QString extras = QString::fromUtf8(c.extras);
        const std::optional<QString> rule = ElementText::Section(extras, QLatin1Char('0'));
        EXPECT_EQ(rule.value_or(QStringLiteral("-")), QString::fromUtf8(c.rule));
        const ElementText::FunctionSpec spec = ElementText::ReadFunctionSpec(*ElementText::Section(extras, QLatin1Char('1')));
        EXPECT_EQ(spec.connect, c.connect);
        EXPECT_EQ(spec.spec, QString::fromUtf8(c.spec));
        if (c.connect) continue;
        const ElementText::FunctionParts parts = ElementText::ReadFunctionParts(spec.spec);
        EXPECT_EQ(parts.kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(parts.path, QString::fromUtf8(c.path));
        EXPECT_EQ(parts.filter, Nul(c.filter));
    }
}

class FunctionButtonTest : public LargePageTest {
protected:
    TLText* Field(long i) const { return qobject_cast<TLText*>(wizard->Ctrl(QStringLiteral("TLText"), i)); }
    ScriptedDialogDriver& Dialogs() const { return TestEnv::Dialogs(); }
};

TEST_F(FunctionButtonTest, DialogKindsWriteTheChoiceOthersRaiseControlClick) {
    struct Case {
        const char* extras;
        const char* answer;  // nullptr: no dialog expected; "<cancel>": cancelled
        const char* dialog;  // the dialog kind shown
        const char* title;
        const char* folder;  // the start folder it received
        const char* file;    // the proposed file name
        const char* filter;  // the filter it received
        const char* after;   // the field's text afterwards
        bool click;          // ControlClick raised
    };
    // Every field starts with the text /home/x/alt.txt; its caption is "&Ablage", its help "Hilfe".
    const Case cases[] = {
        {"@1DIR", "/srv/neu", "ChooseFolder", "Ablage\nHilfe", "/home/x/alt.txt", "", "", "/srv/neu", false},
        {"@1path", "<cancel>", "ChooseFolder", "Ablage\nHilfe", "/home/x/alt.txt", "", "", "/home/x/alt.txt", false},
        {"@1OPEN|/srv/vorlagen/", "/srv/vorlagen/a.txt", "OpenFiles", "Ablage", "/srv/vorlagen/", "", "Alle Dateien (*)",
         "/srv/vorlagen/a.txt", false},
        {"@1LOAD|brief.txt|Text\\0*.txt\\0Alle\\0*.*", "/home/x/brief.txt", "OpenFiles", "Ablage", "/home/x/", "brief.txt",
         "Text (*.txt);;Alle (*)", "/home/x/brief.txt", false},
        {"@1FILE", "<cancel>", "OpenFiles", "Ablage", "/home/x/", "", "Alle Dateien (*)", "/home/x/alt.txt", false},
        {"@1SAVE|neu.txt|Briefe\\0*.brf", "/home/x/neu.brf", "SaveFile", "Ablage", "/home/x/", "neu.txt", "Briefe (*.brf)",
         "/home/x/neu.brf", false},
        {"@1SAVE", "<cancel>", "SaveFile", "Ablage", "/home/x/", "", "Alle Dateien (*)", "/home/x/alt.txt", false},
        {"@1Mx", nullptr, "", "", "", "", "", "/home/x/alt.txt", true},
        {"@1Suche|x", nullptr, "", "", "", "", "", "/home/x/alt.txt", true},
        // A connect string (here naming no database) never opens a dialog nor raises ControlClick.
        {"@1OPEN|/fehlt:1::0=1", nullptr, "", "", "", "", "", "/home/x/alt.txt", false},
    };
    const long n = long(std::size(cases));
    owner.describe = [&](frmTLAssistent& w, long) {
        w.SetElemente(n);
        for (long i = 1; i <= n; ++i) {
            clsAssiElement* e = w.Data(i);
            e->Typ = atEdit;
            e->Caption = QStringLiteral("&Ablage");
            e->Hilfe = QStringLiteral("Hilfe");
            e->Extras = QString::fromUtf8(cases[i - 1].extras);
            e->Result = QStringLiteral("/home/x/alt.txt");
            e->RaiseEvents = false;  // the buttons raise ControlClick regardless
        }
    };
    wizard->Show();
    owner.Take();
    for (long i = 1; i <= n; ++i) {
        const Case& c = cases[i - 1];
        SCOPED_TRACE(c.extras);
        const std::size_t shownBefore = Dialogs().ShownDialogs().size();
        if (c.answer && std::string_view(c.answer) == "<cancel>") Dialogs().Push(ScriptedDialogDriver::Cancel{});
        else if (c.answer) Dialogs() << c.answer;
        ASSERT_TRUE(wizard->FunctionButton(i));
        wizard->FunctionButton(i)->click();
        EXPECT_EQ(Field(i)->Text(), QString::fromUtf8(c.after));
        EXPECT_EQ(owner.Take(), c.click ? QStringList{QStringLiteral("ControlClick 1 %1").arg(i)} : QStringList{});
        if (!c.answer) {
            EXPECT_EQ(Dialogs().ShownDialogs().size(), shownBefore);
            continue;
        }
        ASSERT_EQ(Dialogs().ShownDialogs().size(), shownBefore + 1);
        const ScriptedDialogDriver::Shown& shown = Dialogs().ShownDialogs().back();
        EXPECT_EQ(shown.kind, QString::fromUtf8(c.dialog));
        EXPECT_EQ(shown.title, QString::fromUtf8(c.title));
        EXPECT_EQ(shown.text, QString::fromUtf8(c.folder));
        if (shown.kind == QLatin1String("ChooseFolder")) continue;
        EXPECT_EQ(Dialogs().LastFileRequest().fileName, QString::fromUtf8(c.file));
        EXPECT_EQ(Dialogs().LastFileRequest().filter, QString::fromUtf8(c.filter));
    }
}

// Whether any installed font has the character, as fontconfig says.
bool InstalledFontHas(char32_t c) {
    QProcess fc;
    fc.start(QStringLiteral("fc-list"), {QStringLiteral(":charset=") + QString::number(quint32(c), 16), QStringLiteral("family")});
    return fc.waitForFinished(10000) && !fc.readAllStandardOutput().trimmed().isEmpty();
}

// The pixels in which two pictures of the same size differ.
int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// The file buttons show a picture; the symbol buttons characters that an installed font draws.
TEST_F(FunctionButtonTest, ButtonGlyphsAreDrawn) {
    struct Case {
        const char* extras;
        bool picture;
    } const cases[] = {{"@1OPEN", true}, {"@1SAVE|a.txt", true}, {"@1FILE", true}, {"@1LOAD", true},
                       {"@1DIR", false}, {"@1M6", false},      {"@1Mr", false},    {"@1Aq", false}};
    const long n = long(std::size(cases));
    owner.describe = [&](frmTLAssistent& w, long) {
        w.SetElemente(n);
        for (long i = 1; i <= n; ++i) {
            w.Data(i)->Typ = atEdit;
            w.Data(i)->Extras = QString::fromUtf8(cases[i - 1].extras);
        }
    };
    wizard->Show();
    for (long i = 1; i <= n; ++i) {
        const Case& c = cases[i - 1];
        SCOPED_TRACE(c.extras);
        QPushButton* b = wizard->FunctionButton(i);
        ASSERT_TRUE(b);
        if (c.picture) {
            EXPECT_TRUE(b->text().isEmpty());
            ASSERT_FALSE(b->icon().isNull());
            // The picture shows: the button differs from a plain one of its size.
            QPushButton plain(b->parentWidget());
            plain.setGeometry(b->geometry());
            plain.show();
            EXPECT_GT(Differing(b->grab().toImage(), plain.grab().toImage()), 20);
        } else {
            ASSERT_FALSE(b->text().isEmpty());
            for (const char32_t ch : b->text().toUcs4())
                EXPECT_TRUE(InstalledFontHas(ch)) << "U+" << QString::number(quint32(ch), 16).toStdString();
        }
    }
}

TEST_F(FunctionButtonTest, AChoiceSelectsTheDropDownEntryWithItsTextOrNone) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atComboList;
        w.Data(1)->Items = QStringList{QStringLiteral("/srv/a"), QStringLiteral("/srv/b")};
        w.Data(1)->Result = QStringLiteral("1");
        w.Data(1)->Extras = QStringLiteral("@1DIR");
        w.Data(2)->Typ = atComboEdit;
        w.Data(2)->Items = QStringList{QStringLiteral("/srv/a")};
        w.Data(2)->Extras = QStringLiteral("@1SAVE");
    };
    wizard->Show();
    auto* list = qobject_cast<QComboBox*>(wizard->Ctrl(QStringLiteral("cmbBox"), 1));
    auto* combo = qobject_cast<QComboBox*>(wizard->Ctrl(QStringLiteral("cmbEdit"), 2));
    ASSERT_TRUE(list && combo);

    Dialogs() << "/SRV/B";  // found without regard to case
    wizard->FunctionButton(1)->click();
    EXPECT_EQ(Dialogs().ShownDialogs().back().text, QStringLiteral("/srv/a"));  // starts at the list's text
    EXPECT_EQ(list->currentIndex(), 1);
    Dialogs() << "/srv/c";
    wizard->FunctionButton(1)->click();
    EXPECT_EQ(list->currentIndex(), -1);

    Dialogs() << "/srv/neu.txt";
    wizard->FunctionButton(2)->click();
    EXPECT_EQ(combo->currentText(), QStringLiteral("/srv/neu.txt"));
}

// Kunden: 1 Name (index 1), 2 Notiz, 3 Art, 4 Aktiv, 5 Farbe.
QString MakeKunden() {
    const QString folder = TestEnv::Folder(QStringLiteral("rtm"));
    QDir().mkpath(folder + QStringLiteral("/Kunden.DBD"));
    QFile f(folder + QStringLiteral("/Kunden.DBD/Control.tld"));
    f.open(QIODevice::WriteOnly);
    f.write("TL1,5\r\n0,1,1,20,1,\"Name @@7NAME\"\r\n0,2,1,30,1,\"Notiz @@7NOTIZ\"\r\n0,3,1,5,1,\"Art @@7ART\"\r\n"
            "0,4,1,5,1,\"Aktiv @@7AKTIV\"\r\n0,5,1,20,1,\"Farbe @@7FARBE\"\r\n1,1000,1\r\n1,0,0\r\n");
    f.close();
    clsTLDBPtr db = Common().OpenDatabase(folder + QStringLiteral("/Kunden"));
    const QStringList rows[] = {
        {QStringLiteral("Anna"), QStringLiteral("Notiz A"), QStringLiteral("2"), QStringLiteral("Ja"), QStringLiteral("Grün")},
        {QStringLiteral("Bernd"), QString(), QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("Lila")},
        {QStringLiteral("Carla"), QStringLiteral("C"), QStringLiteral("2.6"), QStringLiteral("j"), QString()},
        {QStringLiteral("Dora"), QStringLiteral("D"), QString(), QStringLiteral("Nein"), QStringLiteral("Rot")},
        {QStringLiteral("Emil"), QStringLiteral("E"), QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("Blau")},
        {QStringLiteral("Frida"), QStringLiteral("F"), QStringLiteral("1"), QString(), QStringLiteral("rot")},
    };
    for (const QStringList& r : rows) {
        clsTLRecordPtr rec = db->NeuerRecord();
        for (int i = 0; i < r.size(); ++i) rec->SetFeld(i + 1, r[i]);
        rec->Speichern();
    }
    return folder + QStringLiteral("/Kunden");
}

TEST_F(FunctionButtonTest, LookUpFillsTheDeliveredElementsByTheirType) {
    const QString kunden = MakeKunden();
    // Element 1 looks up by name; the targets are counted from it. Element 9 is not named.
    const QString connect = kunden + QStringLiteral(":1:Kunde wählen:0=1,1=2,2=3,3=4,4=5,5=5,6=5,7=2");
    owner.describe = [&](frmTLAssistent& w, long) {
        w.SetElemente(9);
        const QStringList colours{QStringLiteral("Rot"), QStringLiteral("Grün"), QStringLiteral("Blau")};
        const long types[] = {atEdit, atMemo, atOptionGroup, atCheckBox, atComboList, atComboEdit, atListBox, atRTF, atEdit};
        for (long i = 1; i <= 9; ++i) w.Data(i)->Typ = types[i - 1];
        w.Data(1)->Extras = QStringLiteral("@1") + connect;
        w.Data(3)->Caption = QStringLiteral("Art~Eins|Zwei|Drei");
        w.Data(4)->Caption = QStringLiteral("Aktiv");
        w.Data(5)->Items = colours;
        w.Data(6)->Items = colours;
        w.Data(7)->Items = colours;
        w.Data(8)->Height = 600;
        w.Data(9)->Result = QStringLiteral("bleibt");
    };
    wizard->Show();
    frmTLAssistent& w = *wizard;
    ASSERT_TRUE(w.FunctionButton(1));
    EXPECT_TRUE(w.FunctionButton(1)->property("Tag").toString().isEmpty());
    owner.Take();

    // Each row looks up one customer by the field's text; the rows follow each other, so a value
    // that selects nothing (option out of range or no number, empty colour) leaves what the row
    // before set. The option number is rounded (2.6 is option 3); "J", "j" and 1-9 check the box.
    struct Row {
        const char* search;
        const char* name, *notiz, *art, *aktiv, *list, *combo, *listBox;
    };
    const Row rows[] = {
        {"Ann", "Anna", "Notiz A", "2", "1", "Grün", "Grün", "Grün"},
        {"Bernd", "Bernd", "", "2", "0", "", "Lila", ""},
        {"Carla", "Carla", "C", "3", "1", "", "Lila", ""},
        {"Dora", "Dora", "D", "3", "0", "Rot", "Rot", "Rot"},
        {"Emil", "Emil", "E", "3", "1", "Blau", "Blau", "Blau"},
        {"Frida", "Frida", "F", "1", "0", "Rot", "Rot", "Rot"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.search);
        Field(1)->SetText(QString::fromUtf8(r.search));
        Dialogs() << 1;  // take the record the chooser found for the search text
        w.FunctionButton(1)->click();
        EXPECT_EQ(Dialogs().ShownDialogs().back().title, QStringLiteral("Kunde wählen"));
        EXPECT_EQ(w.Text(1), QString::fromUtf8(r.name));
        EXPECT_EQ(w.Text(2), QString::fromUtf8(r.notiz));
        EXPECT_EQ(w.Text(3), QString::fromUtf8(r.art));
        EXPECT_EQ(w.Text(4), QString::fromUtf8(r.aktiv));
        EXPECT_EQ(w.Text(5), QString::fromUtf8(r.list));
        EXPECT_EQ(w.Text(6), QString::fromUtf8(r.combo));
        EXPECT_EQ(w.Text(7), QString::fromUtf8(r.listBox));
        EXPECT_EQ(w.RTF()->Text().trimmed(), QString::fromUtf8(r.notiz));
        EXPECT_EQ(w.Text(9), QStringLiteral("bleibt"));
    }
    EXPECT_TRUE(owner.Take().isEmpty());  // a look-up raises no ControlClick

    // A cancelled chooser changes nothing.
    Dialogs().Push(ScriptedDialogDriver::Cancel{});
    Field(1)->SetText(QStringLiteral("Anna"));
    w.FunctionButton(1)->click();
    EXPECT_EQ(w.Text(1), QStringLiteral("Anna"));
    EXPECT_EQ(w.Text(2), QStringLiteral("F"));
    EXPECT_EQ(w.Text(4), QStringLiteral("0"));
}

struct MarkedDays : ICalendarData {};

TEST_F(FunctionButtonTest, ADateFieldOpensThePopUpCalendarBesideItsEntryPart) {
    MarkedDays marked;
    owner.describe = [&](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Result = QStringLiteral("24.12.26");
        w.Data(1)->EditTyp = 7;
        w.Data(1)->Extras = QStringLiteral("@1DIR");  // a date field opens its calendar all the same
        w.Data(1)->ItemsCalendar = &marked;
        w.Data(2)->Typ = atEdit;
        w.Data(2)->Result = QStringLiteral("12:30");
        w.Data(2)->EditTyp = 39;  // 7 with the bit 32 (a time): no calendar
        w.Data(2)->Extras = QStringLiteral("@1Mx");
    };
    wizard->Show();
    frmTLAssistent& w = *wizard;
    QWidget* frame = w.Ctrl(QStringLiteral("frFrame"), 0);
    auto* cal = qobject_cast<tlCalendar*>(w.Ctrl(QStringLiteral("Kalender"), 0));
    ASSERT_TRUE(frame && cal);
    ASSERT_TRUE(w.FunctionButton(1) && w.FunctionButton(2));
    owner.Take();

    w.FunctionButton(1)->click();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->parentWidget(), w.picControls());
    EXPECT_TRUE(Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(owner.Take().isEmpty());
    EXPECT_EQ(cal->Value(), QStringLiteral("24.12.2026"));
    EXPECT_EQ(cal->CalendarData(), &marked);
    EXPECT_TRUE(cal->ShowCalendarData());
    // Beside the entry part, 180 twips above the field (the page surface has room).
    TLText* t = Field(1);
    EXPECT_EQ(Tw::Left(frame), t->Left() + t->TitleWidth() + t->InhaltWidth());
    EXPECT_EQ(Tw::Top(frame), t->Top() - 180);
    w.CloseCalendar();
    EXPECT_FALSE(frame->isVisible());

    w.FunctionButton(2)->click();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(owner.Take(), QStringList{QStringLiteral("ControlClick 1 2")});
}

}  // namespace
