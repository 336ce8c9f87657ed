// The transfer driven through its own header: a real SQLite database, a selected-records list
// of real rows, the progress runs that run it, and a window that answers their questions.
#include "databases/UebergabeLauf.h"

#include "DatenbankenTestSupport.h"
#include "TestEnv.h"

#include "databases/FortschrittsLauf.h"
#include "wizard/IAssistentOwner.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>

namespace {

using DatenbankenTest::Lies;

// The window both runs work for: its database and its list of the given records; a list row's
// texts are read from its record as it is now.
class Fenster : public UebergabeLauf::Fenster, public FortschrittsLauf::Fenster {
public:
    Fenster(const clsTLDBPtr& db, const QList<long>& saetze) : m_db(db), m_liste(new frmList()) {
        m_liste->SetFORMATSTRING(QStringLiteral("Name|Ort|Notiz"));
        m_liste->Load();
        for (long s : saetze) m_liste->EintragHinzufuegen({QStringLiteral("Zeile %1").arg(s), QString(), QString()}, QStringLiteral("R%1").arg(s));
    }
    ~Fenster() override { delete m_liste.data(); }

    clsTLDBPtr Datenbank() const override { return m_db; }
    frmList* Liste() const override { return m_liste; }
    bool Bewohner() const override { return false; }
    QString FeldTitel(long) const override { return QString(); }
    long Treffer() const override { return m_liste ? m_liste->GridRows() : 0; }
    bool ZeileLesen(long row, QStringList& texte) override {
        texte.clear();
        if (!m_liste || row < 1 || row > m_liste->GridRows()) return false;
        const clsTLRecordPtr r = m_db->Record(m_liste->RowKey(row).mid(1).toLong());
        for (long f = 1; r && f <= 3; ++f) texte << r->Feld(f);
        return r != nullptr;
    }
    IAssistentOwner* AssistentenEigner(frmTLAssistent& a) override {
        struct Eigner : QObject, IAssistentOwner {
            using QObject::QObject;
        };
        return new Eigner(&a);
    }
    bool GridOffen() const override { return true; }
    void Selektieren() override {}
    void Uebergabe() override { uebergabe->Uebergabe(); }

    UebergabeLauf* uebergabe = nullptr;

private:
    clsTLDBPtr m_db;
    QPointer<frmList> m_liste;
};

// The runs of a window, children of its controller.
struct Laeufe {
    explicit Laeufe(Fenster& f)
        : fortschritt(new FortschrittsLauf(f, &controller, laeufe)), uebergabe(new UebergabeLauf(f, *fortschritt, &controller)) {
        f.uebergabe = uebergabe;
    }
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf* fortschritt;
    UebergabeLauf* uebergabe;
};

// Three records of name, town and a memo field (which cannot be transferred).
QString Adressen(const QString& folder) {
    return DatenbankenTest::MakeDb(folder, QStringLiteral("Adressen"), {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Notizen")},
                                   {{1, 0, 0}},
                                   {{QStringLiteral("Meier"), QStringLiteral("Köln"), QString()},
                                    {QStringLiteral("Sagt \"ja\""), QStringLiteral("Bonn"), QString()},
                                    {QStringLiteral("Schulz"), QStringLiteral("Ulm"), QString()}},
                                   2147483647, {1, 1, 22});
}

// The wizard on page 1 takes way `weg` (1 all fields, 2 by a selection file, 3 editing one).
void Weg(frmTLAssistent* w, int weg) {
    const auto radios = w->Data(1)->Control->findChildren<QRadioButton*>();
    ASSERT_GE(radios.size(), weg);
    radios[weg - 1]->click();
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
}

QCheckBox* Box(frmTLAssistent* w, long i) { return qobject_cast<QCheckBox*>(w->Data(i)->Control.data()); }

}  // namespace

TEST(UebergabeLauf, TheTickedFieldsOfTheListedRecordsAsTheyAreNowGoIntoTheFileOfTheTarget) {
    const QString folder = TestEnv::Folder(QStringLiteral("uebergabelauf"));
    const QString path = Adressen(folder);
    Fenster f(DatenbankenTest::Open(path), {2, 1});
    Laeufe l(f);
    // Changed after the selection listed it: the file takes the record as it is now.
    {
        clsTLRecordPtr r = DatenbankenTest::Open(path)->Record(1);
        r->SetFeld(2, QStringLiteral("Köln-Süd"));
        r->Speichern();
    }
    l.uebergabe->UebergabeStarten(3);
    frmTLAssistent* w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    EXPECT_EQ(l.uebergabe->UebergabeTitel(), QStringLiteral("Datenübergabe nach Microsoft Access"));
    ASSERT_NO_FATAL_FAILURE(Weg(w, 1));
    EXPECT_EQ(w->Elemente(), 3);
    ASSERT_TRUE(Box(w, 1) && Box(w, 2));
    EXPECT_EQ(w->Data(3)->Typ, atLabel);  // the memo field cannot be transferred
    Box(w, 1)->setChecked(true);
    Box(w, 2)->setChecked(true);
    // The file's extension follows the target.
    TestEnv::Dialogs() << folder + QStringLiteral("/Liste.csv");
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(l.uebergabe->UebergabeAssistent());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Liste.csv")));
    EXPECT_EQ(Lies(folder + QStringLiteral("/Liste.TXT")), QByteArray("\"Sagt \"\"ja\"\"\";\"Bonn\"\r\n\"Meier\";\"K\xF6ln-S\xFC" "d\"\r\n"));
    // The progress window ran the transfer and closed.
    EXPECT_FALSE(l.fortschritt->Fortschritt());
    // The list's buttons make the wizard forget its target.
    l.uebergabe->ZielVergessen();
    EXPECT_EQ(l.uebergabe->UebergabeTitel(), QString());
}

TEST(UebergabeLauf, ASelectionFileWrittenByWay3TicksTheBoxesOfWay2) {
    const QString folder = TestEnv::Folder(QStringLiteral("uebergabelauf-def"));
    const QString path = Adressen(folder);
    Fenster f(DatenbankenTest::Open(path), {3});
    Laeufe l(f);
    l.uebergabe->DefFelderLeeren(3);
    EXPECT_EQ(l.uebergabe->DefFelder(), (std::vector<long>{0, 0, 0, 0, 0}));

    l.uebergabe->UebergabeStarten(1);
    frmTLAssistent* w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(Weg(w, 3));
    Box(w, 2)->setChecked(true);
    const QString def = folder + QStringLiteral("/Wahl.def");
    TestEnv::Dialogs() << def;
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Lies(def), QByteArray("0\r\n1\r\n0\r\n"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Wahl.DOC")));

    l.uebergabe->UebergabeStarten(1);
    w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << def;
    ASSERT_NO_FATAL_FAILURE(Weg(w, 2));
    EXPECT_FALSE(Box(w, 1)->isChecked());
    EXPECT_TRUE(Box(w, 2)->isChecked());
    EXPECT_EQ(l.uebergabe->DefFelder().at(2), 1);
    TestEnv::Dialogs() << folder + QStringLiteral("/Orte.DOC");
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A file for the word processor heads its column.
    EXPECT_EQ(Lies(folder + QStringLiteral("/Orte.DOC")), QByteArray("\"Ort\"\r\n\"Ulm\"\r\n"));
}

TEST(UebergabeLauf, AFileThatCannotBeWrittenIsToldAndLeavesNothing) {
    const QString folder = TestEnv::Folder(QStringLiteral("uebergabelauf-fehlt"));
    const QString path = Adressen(folder);
    Fenster f(DatenbankenTest::Open(path), {1});
    Laeufe l(f);
    l.uebergabe->UebergabeStarten(3);
    frmTLAssistent* w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(Weg(w, 1));
    Box(w, 1)->setChecked(true);
    // A folder that does not exist.
    const QString ziel = folder + QStringLiteral("/fehlt/Liste.TXT");
    TestEnv::Dialogs() << ziel << MB::IdOK;
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(shown.back().title, QStringLiteral("Achtung"));
    EXPECT_TRUE(shown.back().text.contains(ziel)) << shown.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(ziel));
    EXPECT_FALSE(QDir(folder + QStringLiteral("/fehlt")).exists());
    EXPECT_FALSE(l.fortschritt->Fortschritt());
}
