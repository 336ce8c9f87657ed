// What is typed is what is stored: a record of the fixture mask and of the real Adressen and
// Briefe definitions goes through the real mask (every field visited with the keys, one changed,
// F10), and is read back with plain SQLite: the changed field holds its stored form (dates as
// ddmmyyyy with the full year, German numbers with "." as decimal point), every other field
// exactly what it held, also texts longer than their field, memos and chain rows.
#include "MaskFixture.h"
#include "support/RealProgram.h"

#include "lists/frmKettenTab.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

using namespace MaskTest;

namespace {

QString RtfOf(const QString& text) {
    RichTextBox b;
    b.SetText(text);
    return b.TextRTF();
}

// A text of n characters.
QString Chars(long n) {
    const QString base = QStringLiteral("Anna-Lena Müller-Lüdenscheidt, Hinterhaus links ");
    QString t;
    while (t.size() < n) t += base;
    return t.left(n);
}

const QString kMemo = QStringLiteral("Erste Zeile\nNicht\u00A0trennen\nDritte Zeile");
const QString kLongChainName = QStringLiteral("Anna-Lena Müller-Lüdenscheidt");
const QString kLongChainPhone = QStringLiteral("+49 351 4711-0815 Zentrale");

// What an import left in a field of this kind: texts at their length or (every other one) longer,
// dates in the stored form, a decimal with a point, memos with a non-breaking space and LF.
QString Before(const TLIO& io, long i) {
    const long typ = io.Typ;
    if (typ & 0x100) return RtfOf(QStringLiteral("Eine Notiz\u00A0mit Umbruch"));
    if (typ == 22) return (io.Flags & 0x20) ? RtfOf(kMemo) : kMemo;
    if (typ == 38 || typ == 86 || (typ == 8 && io.Laenge == 0)) return QString();
    if ((typ & 0x77) == 0x46) return (io.Flags & 7) ? QStringLiteral("J") : QStringLiteral("1");
    if (typ == 254) return QStringLiteral("Reserve bleibt");
    if (typ == 255) return QStringLiteral("geheim");
    switch (typ & 7) {
    case 7:
        return (typ & 0x20) ? QStringLiteral("12:30") : QStringLiteral("15031945");
    case 5:
        return QStringLiteral("1234.5");
    case 4:
        return QStringLiteral("37040044");
    default:
        return Chars(io.Laenge + (i % 2 == 0 ? 9 : 0));
    }
}

struct Case {
    const char* name;
    const char* db;    // "Alles", "Adressen", "Briefe"
    long field;        // mask field changed; 0: none
    QString typed;     // typed after selecting the field's text; empty: the text is deleted
    QString stored;    // what the changed field must hold
    long beforeField = 0;         // a field whose value before is not its kind's default
    QString before = QString();
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public MaskWindowTest, public testing::WithParamInterface<Case> {
protected:
    clsTLDBPtr Open(const QString& name) {
        const QString dbd = TestEnv::Folder(QStringLiteral("Daten/") + name + QStringLiteral(".DBD"));
        if (name == QLatin1String("Alles")) {
            for (const char* f : {"Control.tld", "Kette19.tld"})
                QFile::copy(TestEnv::Fixture(QStringLiteral("masks/Alles.DBD/")) + QLatin1String(f), dbd + QLatin1Char('/') + QLatin1String(f));
        } else {
            QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/") + name + QStringLiteral(".tld"),
                        dbd + QStringLiteral("/Control.tld"));
        }
        m_dbd = dbd;
        return Common().OpenDatabase(dbd.chopped(4));
    }
    QString m_dbd;
};

TEST_P(RoundTrip, ChangedFieldsHoldTheStoredFormAndUntouchedOnesWhatTheyHeld) {
    const Case c = GetParam();
    clsTLDBPtr db = Open(QString::fromUtf8(c.db));
    ASSERT_TRUE(db);
    const clsControlPtr mask = db->Maske();
    const long felder = mask->Count();
    // The record as an import left it.
    clsTLRecordPtr r = db->NeuerRecord();
    for (long i = 1; i <= felder; ++i) {
        const TLIOPtr io = mask->Item(i);
        QString v = Before(*io, i);
        if (i == c.beforeField) v = c.before;
        if (!v.isEmpty() && io->FeldNr > 0) r->SetFeld(io->FeldNr, v);
    }
    r->Speichern();
    const long nr = r->SatzNr();
    if (QString::fromUtf8(c.db) == QLatin1String("Alles"))
        r->Kette(19)->Schreiben({{kLongChainName, QStringLiteral("Bernd")}, {kLongChainPhone, QStringLiteral("0351 1")}});
    QStringList before;
    for (long f = 1; f <= felder; ++f) before << Stored(m_dbd, nr, int(f));

    IOM iom;
    iom.InitIOM(nullptr, QString::fromUtf8(c.db), QStringLiteral("iomRundweg"), 0, false, false);
    bool saved = false;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) {
        if (index == 0) saved = iom.UpdateRecord();
    });
    iom.SetRecord(db->Record(nr));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ASSERT_NE(w, nullptr);

    // Every field visited with the keys: entered, then left with Tab.
    for (long i = 1; i <= w->Felder(); ++i) {
        QWidget* target = nullptr;
        if (QCheckBox* cb = w->Check(i)) target = cb;
        else if (QTextEdit* box = w->RTFBox(i)) target = box;
        else if (TLText* t = w->IO(i); t && t->isVisibleTo(w) && t->isEnabled() && t->Entry()->focusPolicy() != Qt::NoFocus) target = t->Entry();
        if (!target) continue;
        for (int p = 0; p < w->tabIO()->count(); ++p)
            if (w->picSeite(p + 1) && w->picSeite(p + 1)->isAncestorOf(target)) w->tabIO()->setCurrentIndex(p);
        Settle();
        target->setFocus(Qt::OtherFocusReason);
        Settle();
        QTest::keyClick(target, Qt::Key_Tab);
        Settle();
    }
    // Memos through their editor: OK without a change.
    for (long i = 1; i <= w->Felder(); ++i) {
        if (mask->Item(i)->Typ != 22) continue;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& d) { static_cast<frmBigEdit&>(d).cmdOK()->click(); });
        w->IO(i)->SetFocus();
        QTest::keyClick(w->IO(i)->Entry(), Qt::Key_F9);
        Settle();
    }
    // The chain table: F2 on its first row, Tab through the row, F10 with nothing typed, and the
    // table closed with F10.
    for (long i = 1; i <= w->Felder(); ++i) {
        if (mask->Item(i)->Typ != 38) continue;
        w->IO(i)->SetFocus();
        QTest::keyClick(w->IO(i)->Entry(), Qt::Key_F9);
        Settle();
        frmKettenTab* k = iom.KettenFenster();
        ASSERT_NE(k, nullptr);
        tlTabelle* tab = k->Tabelle();
        tab->SetAktuelleZeile(1);
        QTest::keyClick(tab->Table(), Qt::Key_F2);
        ASSERT_NE(tab->EditBox(), nullptr);
        EXPECT_EQ(tab->EditBox()->text(), kLongChainName);
        QTest::keyClick(tab->EditBox(), Qt::Key_Tab);
        ASSERT_NE(tab->EditBox(), nullptr);
        QTest::keyClick(tab->EditBox(), Qt::Key_F10);
        EXPECT_FALSE(tab->EditMode());
        QTest::keyClick(tab->Table(), Qt::Key_F10);
        Settle();
        EXPECT_EQ(iom.KettenFenster(), nullptr);
    }
    // The one change, then F10 on the mask: from the field itself, or (tidied on leaving) from
    // the next one.
    if (c.field > 0) {
        Type(w, c.field, c.typed);
        if (c.typed.isEmpty()) QTest::keyClick(w->IO(c.field)->Entry(), Qt::Key_Delete);
        if (std::string(c.name) == "Adressen_birthday_digits") {
            QTest::keyClick(w->IO(c.field)->Entry(), Qt::Key_F10);
        } else {
            QTest::keyClick(w->IO(c.field)->Entry(), Qt::Key_Tab);
            Settle();
            if (std::string(c.name) == "Adressen_birthday_dotted") Shot(w, QStringLiteral("Adressen-GebDatum"));
            QWidget* next = w->window()->focusWidget();
            ASSERT_NE(next, nullptr);
            QTest::keyClick(next, Qt::Key_F10);
        }
    } else {
        w->IO(1)->SetFocus();
        QTest::keyClick(w->IO(1)->Entry(), Qt::Key_F10);
    }
    Settle();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().size() == size_t(std::count_if(
        TestEnv::Dialogs().ShownDialogs().begin(), TestEnv::Dialogs().ShownDialogs().end(),
        [](const auto& d) { return d.kind == QLatin1String("BigEdit"); })))
        << "a message was shown";

    const long changed = c.field > 0 ? mask->Item(c.field)->FeldNr : 0;
    for (long f = 1; f <= felder; ++f) {
        if (f == changed) EXPECT_EQ(Stored(m_dbd, nr, int(f)), c.stored) << "changed field " << f;
        else EXPECT_EQ(Stored(m_dbd, nr, int(f)), before[f - 1]) << "untouched field " << f;
    }
    if (QString::fromUtf8(c.db) == QLatin1String("Alles")) {
        const TextTable chain = Common().OpenDatabase(m_dbd.chopped(4))->Record(nr)->Kette(19)->Lesen();
        EXPECT_EQ(chain, (TextTable{{kLongChainName, QStringLiteral("Bernd")}, {kLongChainPhone, QStringLiteral("0351 1")}}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RoundTrip,
    testing::Values(
        Case{"Alles_visited_only", "Alles", 0, {}, {}},
        Case{"Alles_name", "Alles", 1, QStringLiteral("Zeta"), QStringLiteral("Zeta")},
        Case{"Alles_visited_decimal_comma", "Alles", 0, {}, {}, 8, QStringLiteral("0,1")},
        Case{"Alles_visited_short_year", "Alles", 0, {}, {}, 6, QStringLiteral("15.03.45")},
        Case{"Alles_visited_empty_date", "Alles", 0, {}, {}, 6, QString()},
        Case{"Alles_date_1945", "Alles", 6, QStringLiteral("15.03.1945"), QStringLiteral("15031945"), 6, QStringLiteral("01012000")},
        Case{"Alles_date_2000", "Alles", 6, QStringLiteral("01.01.2000"), QStringLiteral("01012000")},
        Case{"Alles_date_2049", "Alles", 6, QStringLiteral("31.12.2049"), QStringLiteral("31122049")},
        Case{"Alles_date_1890", "Alles", 6, QStringLiteral("01.01.1890"), QStringLiteral("01011890")},
        Case{"Alles_date_emptied", "Alles", 6, QString(), QString()},
        Case{"Alles_time", "Alles", 7, QStringLiteral("930"), QStringLiteral("09:30")},
        Case{"Alles_decimal_thousands", "Alles", 8, QStringLiteral("1.500"), QStringLiteral("1500.00")},
        Case{"Alles_decimal_german", "Alles", 8, QStringLiteral("1.234,56"), QStringLiteral("1234.56"), 8, QStringLiteral("0,1")},
        Case{"Adressen_visited_only", "Adressen", 0, {}, {}},
        Case{"Adressen_name", "Adressen", 1, QStringLiteral("Adler"), QStringLiteral("Adler")},
        Case{"Adressen_birthday_digits", "Adressen", 11, QStringLiteral("15031945"), QStringLiteral("15031945"), 11, QStringLiteral("01012000")},
        Case{"Adressen_birthday_dotted", "Adressen", 11, QStringLiteral("15.03.1945"), QStringLiteral("15031945"), 11, QStringLiteral("01012000")},
        Case{"Adressen_birthday_short_year", "Adressen", 11, QStringLiteral("15.3.45"), QStringLiteral("15032045")},
        Case{"Briefe_visited_only", "Briefe", 0, {}, {}},
        Case{"Briefe_created", "Briefe", 2, QStringLiteral("1.1.2000"), QStringLiteral("01012000")},
        Case{"Briefe_changed_time", "Briefe", 5, QStringLiteral("1745"), QStringLiteral("17:45")}),
    [](const auto& info) { return std::string(info.param.name); });

// A date that is no date, typed and saved with F10 from the field itself: the message comes and
// the typed text never reaches the record; the field keeps its date.
class RoundTripRefused : public RoundTrip {};

TEST_F(RoundTripRefused, AnUnreadableDateIsNotStoredBySaveFromItsField) {
    clsTLDBPtr db = Open(QStringLiteral("Adressen"));
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Adler"));
    r->SetFeld(db->Maske()->Item(11)->FeldNr, QStringLiteral("01012000"));
    r->Speichern();
    const long nr = r->SatzNr();
    const int feld = int(db->Maske()->Item(11)->FeldNr);
    for (const QString& typed : {QStringLiteral("31.04.2000"), QStringLiteral("29.02.1900"), QStringLiteral("0")}) {
        TestEnv::Dialogs().Clear();  // the mask before asked again as it closed
        IOM iom;
        iom.InitIOM(nullptr, QStringLiteral("Adressen"), QStringLiteral("iomRundweg"), 0, false, false);
        QObject::connect(&iom, &IOM::ButtonClick, [&](long index) {
            if (index == 0) iom.UpdateRecord();
        });
        iom.SetRecord(db->Record(nr));
        iom.Show();
        Settle();
        frmIOM* w = iom.Window();
        ASSERT_NE(w, nullptr);
        Type(w, 11, typed);
        for (int k = 0; k < 12; ++k) TestEnv::Dialogs() << 1;  // the field's message, on each leaving
        QTest::keyClick(w->IO(11)->Entry(), Qt::Key_F10);
        Settle();
        ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty()) << typed.toStdString();
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).")) << typed.toStdString();
        EXPECT_EQ(Stored(m_dbd, nr, feld), QStringLiteral("01012000")) << typed.toStdString();
    }
}

// Field of record nr in an SQLite data file, read with plain SQLite.
QString StoredIn(const QString& file, long nr, int field) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QStringLiteral("SELECT f%1 FROM records WHERE nr=%2").arg(field).arg(nr).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// The real program as a user drives it: Datenbanken > Adressen, Neu, "Adler", Tab to the birthday,
// 15031945, Tab, F10; the database file holds the date with its full year.
TEST(RoundTripBinary, ANewAddressKeepsTheCenturyOfItsBirthday) {
    const QString home = TestEnv::Home();
    QStringList lines{QStringLiteral("menu:Adressen"), QStringLiteral("click:Neu"), QStringLiteral("type:frmIOM=Adler")};
    for (int i = 0; i < 10; ++i) lines << QStringLiteral("key:Tab");  // Name 2 ... e-Mail to Geb.-Datum
    QString shots = qEnvironmentVariable("VELINOR_MASK_SHOTS");
    if (shots.isEmpty()) shots = TestEnv::Folder(QStringLiteral("shots"));
    QDir().mkpath(shots);
    // Left with Tab (the date is tidied), pictured, and saved with F10 from the next field.
    lines << QStringLiteral("type:=15031945") << QStringLiteral("key:Tab")
          << QStringLiteral("shot:") + shots + QStringLiteral("/Programm-Adresse-neu.png") << QStringLiteral("key:F10");
    RealProgram program(home, "", lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    ASSERT_TRUE(program.Start());
    QString file;
    const auto stored = [&] {
        if (file.isEmpty())
            for (QDirIterator it(home, {QStringLiteral("Daten.sqlite")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                if (const QString f = it.next(); f.contains(QLatin1String("Adressen.DBD"))) file = f;
        return file.isEmpty() ? QString() : StoredIn(file, 1, 11);
    };
    const bool done = program.WaitDone(int(lines.size()));
    const bool saved = RealProgram::WaitFor([&] { return !stored().isEmpty(); }, 60000);
    program.End();
    EXPECT_TRUE(done) << program.Record();
    ASSERT_TRUE(saved) << program.Record();
    EXPECT_EQ(stored(), QStringLiteral("15031945"));
    EXPECT_EQ(StoredIn(file, 1, 1), QStringLiteral("Adler"));
}


// The real program: a new address with a name and a birthday, the calendar opened by the
// birthday's button and closed with Escape; the typed fields stay, and F10 stores them.
TEST(RoundTripBinary, EscapeInTheCalendarLeavesTheNewRecordToBeSaved) {
    const QString home = TestEnv::Home();
    QStringList lines{QStringLiteral("menu:Adressen"), QStringLiteral("click:Neu"), QStringLiteral("type:frmIOM=Adler")};
    for (int i = 0; i < 10; ++i) lines << QStringLiteral("key:Tab");  // Name 2 ... e-Mail to Geb.-Datum
    QString shots = qEnvironmentVariable("VELINOR_MASK_SHOTS");
    if (shots.isEmpty()) shots = TestEnv::Folder(QStringLiteral("shots"));
    QDir().mkpath(shots);
    lines << QStringLiteral("type:=15031945") << QStringLiteral("click:cmdFunktion11") << QStringLiteral("wait:frKalender")
          << QStringLiteral("shot:") + shots + QStringLiteral("/Programm-Kalender-offen.png") << QStringLiteral("key:Escape")
          << QStringLiteral("shot:") + shots + QStringLiteral("/Programm-Kalender-zu.png") << QStringLiteral("key:F10");
    RealProgram program(home, "", lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    ASSERT_TRUE(program.Start());
    QString file;
    const auto stored = [&] {
        if (file.isEmpty())
            for (QDirIterator it(home, {QStringLiteral("Daten.sqlite")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                if (const QString f = it.next(); f.contains(QLatin1String("Adressen.DBD"))) file = f;
        return file.isEmpty() ? QString() : StoredIn(file, 1, 1);
    };
    const bool done = program.WaitDone(int(lines.size()));
    const bool saved = RealProgram::WaitFor([&] { return !stored().isEmpty(); }, 60000);
    program.End();
    EXPECT_TRUE(done) << program.Record();
    ASSERT_TRUE(saved) << program.Record();
    EXPECT_EQ(stored(), QStringLiteral("Adler"));
    EXPECT_EQ(StoredIn(file, 1, 11), QStringLiteral("15031945"));
}


// The real program as a user drives it: Adressen, Neu, "Adler", Tab to Bank, "Großbank", F10; the
// bank field's case rule capitalises letter by letter and "ß" keeps its place.
TEST(RoundTripBinary, ANewAddressKeepsTheSharpSOfItsBank) {
    const QString home = TestEnv::Home();
    QStringList lines{QStringLiteral("menu:Adressen"), QStringLiteral("click:Neu"), QStringLiteral("type:frmIOM=Adler")};
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("key:Tab");  // Name 2 ... Konto to Bank
    lines << QStringLiteral("type:=Großbank") << QStringLiteral("key:F10");
    RealProgram program(home, "", lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    ASSERT_TRUE(program.Start());
    QString file;
    const auto stored = [&] {
        if (file.isEmpty())
            for (QDirIterator it(home, {QStringLiteral("Daten.sqlite")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                if (const QString f = it.next(); f.contains(QLatin1String("Adressen.DBD"))) file = f;
        return file.isEmpty() ? QString() : StoredIn(file, 1, 13);
    };
    const bool done = program.WaitDone(int(lines.size()));
    const bool saved = RealProgram::WaitFor([&] { return !stored().isEmpty(); }, 60000);
    program.End();
    EXPECT_TRUE(done) << program.Record();
    ASSERT_TRUE(saved) << program.Record();
    EXPECT_EQ(stored(), QStringLiteral("GROßBANK"));
    EXPECT_EQ(StoredIn(file, 1, 1), QStringLiteral("Adler"));
}

}  // namespace
