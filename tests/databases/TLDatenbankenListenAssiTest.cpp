// The list print wizard of the selected-records list, opened with the list's preview and print
// buttons on real databases: its page for each kind of database, what Finish and Cancel leave,
// and the printer that one window's wizard hands to the next list print of another.
#include "DatenbankenTestSupport.h"
#include "core/TLStart.h"
#include "masks/frmIOM.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/print/PrintRenderer.h"
#include "support/AdressenMitSaetzen.h"
#include "support/TaktProbe.h"
#include "support/TestStorage.h"
#include "wizard/TwipGeometry.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>

#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

class TLDatenbankenAssiPruefung {
public:
    explicit TLDatenbankenAssiPruefung(TLDatenbanken& c) : c(c) {}
    TLDatenbanken& c;
    frmTLAssistent* Assi() const { return c.Assi; }
    ListendruckLauf::Vorgaben& Vorgaben() const { return c.mListendruck->Einstellungen(); }
    long MemoNr() const { return Vorgaben().MemoNr; }
    void SetMemoNr(long n) { Vorgaben().MemoNr = n; }
    bool MemoDruck() const { return Vorgaben().MemoDruck; }
    long Kopien() const { return Vorgaben().Kopien; }
    long DuplexBit() const { return Vorgaben().DuplexBit; }
    long SelAnzahl() const { return c.SelAnzahl; }
    // Pages of the list print under way begun so far.
    std::size_t Seiten() const { return c.mListendruck->Job() ? c.mListendruck->Job()->Pages().size() : 0; }
};

namespace {

using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;
using P = TLDatenbankenAssiPruefung;

using DatenbankenTest::Args;

QString Zwei(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// A database of name, place and amount with n records "Name 01" ... in folder ordner.
QString Datenbank(const QString& ordner, int n) {
    QList<QStringList> saetze;
    for (int i = 1; i <= n; ++i)
        saetze << QStringList{QStringLiteral("Name ") + Zwei(i), QStringLiteral("Ort ") + Zwei(i), QString::number(i) + QStringLiteral(",50")};
    return MakeDb(TestEnv::Folder(ordner), QStringLiteral("Liste"),
                  {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Betrag")}, {{1, 0, 0}}, saetze, 2147483647,
                  {1, 1, 5});
}

// Selects every record with a name through the criteria mask; the list.
frmList* AlleSelektieren(TLDatenbanken& c) {
    c.frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(c).frmSel();
    if (!sel) return nullptr;
    sel->SetText(1, QStringLiteral("#"));
    QPushButton* b = sel->Window()->cmdButton(0);
    b->setFocus();
    QApplication::processEvents();
    b->click();
    return TLDatenbankenPruefung(c).frmSelektierte();
}

// A database window of that caption on n records with its list of all of them.
struct Fenster {
    Fenster(const QString& caption, int n, const QString& ordner) {
        c = Oeffne(Args(Datenbank(ordner, n), caption));
        if (c) liste = AlleSelektieren(*c);
    }
    ~Fenster() { Schliesse(c); }
    QPointer<TLDatenbanken> c;
    QPointer<frmList> liste;
};

// Presses the list's button (1 preview, 2 print); the wizard it opened.
frmTLAssistent* Druckknopf(Fenster& f, int knopf) {
    f.liste->cmdButtons(knopf)->click();
    return P(*f.c).Assi();
}

// The OK button of the one-page wizard.
void Fertig(frmTLAssistent* a) {
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList Optionen(frmTLAssistent& a, const clsAssiElement& e) {
    QStringList out;
    for (long k = e.FirstCtrl; k <= e.LastCtrl; ++k)
        if (auto* o = qobject_cast<QRadioButton*>(a.Ctrl(QStringLiteral("optButton"), k))) out << o->text();
    return out;
}

class TLDatenbankenListenAssi : public ::testing::Test {
protected:
    void SetUp() override {
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("arbeit"));
        TLDatenbanken::ListenDrucker().clear();
        // Memo captions of the resident database: memos 1 and 2 named, the others not.
        QStringList felder, titel{QStringLiteral("Pflege"), QStringLiteral("Arzt")};
        for (int i = 1; i <= 24; ++i) felder << QStringLiteral("Feld ") + QString::number(i);
        MakeDb(TLStart::WorkDir, QStringLiteral("M-Name"), felder, {{1, 0, 0}}, {titel});
    }
    // Every finished job is kept here instead of printed.
    DruckTest::Recorder rec;
};


TEST_F(TLDatenbankenListenAssi, PageAndMemoChoiceByDatabase) {
    QStringList bewohner{QStringLiteral("kein Memoausdruck"), QStringLiteral("Pflege"), QStringLiteral("Arzt")};
    for (int n = 3; n <= 11; ++n) bewohner << QStringLiteral("Memo ") + QString::number(n);
    const struct Fall {
        const char* caption;
        long elemente;
        long memoTyp;          // type of element 4
        QStringList optionen;  // of the option group
        bool memoDruck;        // after Finish with element 4 left as preset
    } faelle[]{
        {"Bewohner", 4, atOptionGroup, bewohner, true},
        {"Gruppen", 4, atCheckBox, {}, false},
        {"Ausgeschiedene Mitarbeiter", 4, atCheckBox, {}, false},
        {"Adressen", 3, -1, {}, false},
        {"Bewohner-Memodatenbank", 3, -1, {}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.caption);
        Fenster w(QString::fromUtf8(f.caption), 2, QString::fromUtf8(f.caption).remove(QLatin1Char(' ')));
        ASSERT_TRUE(w.liste);
        frmTLAssistent* a = Druckknopf(w, 2);
        ASSERT_TRUE(a);
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
        EXPECT_EQ(a->FormCaption(), QStringLiteral("Listendruck"));
        EXPECT_EQ(a->lblInfo(0)->text(), QStringLiteral("Einstellungen"));
        EXPECT_EQ(a->lblInfo(1)->text(), QStringLiteral("Hier können Sie einen Drucker auswählen und Einstellungen vornehmen"));
        ASSERT_EQ(a->Elemente(), f.elemente);
        EXPECT_EQ(a->Data(1)->Typ, atPrinter);
        EXPECT_EQ(a->Data(2)->Typ, atCheckBox);
        EXPECT_EQ(qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), 2))->text(), QStringLiteral("Duple&xdruck"));
        EXPECT_FALSE(qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), 2))->isChecked());
        EXPECT_EQ(a->Data(3)->Caption, QStringLiteral("An&zahl der Listen"));
        EXPECT_EQ(a->Text(3), QStringLiteral("1"));
        EXPECT_EQ(a->Data(3)->MaxLength, 1);
        if (f.memoTyp == atOptionGroup) {
            EXPECT_EQ(Optionen(*a, *a->Data(4)), f.optionen);
            EXPECT_TRUE(qobject_cast<QRadioButton*>(a->Ctrl(QStringLiteral("optButton"), a->Data(4)->FirstCtrl))->isChecked());
        } else if (f.memoTyp == atCheckBox) {
            auto* box = qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), 4));
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), QStringLiteral("mit Memo-Ausdruck"));
            EXPECT_FALSE(box->isChecked());
        }
        Fertig(a);
        EXPECT_FALSE(P(*w.c).Assi());
        EXPECT_EQ(P(*w.c).MemoDruck(), f.memoDruck);
        EXPECT_EQ(P(*w.c).MemoNr(), f.memoTyp == atOptionGroup ? 1 : 0);
    }
}

TEST_F(TLDatenbankenListenAssi, ChoicesOnThePageReachTheJob) {
    // The third memo entry (memo 2), duplex and three lists.
    {
        Fenster w(QStringLiteral("BEWOHNER"), 3, QStringLiteral("bewohner"));
        ASSERT_TRUE(w.liste);
        frmTLAssistent* a = Druckknopf(w, 1);
        ASSERT_TRUE(a);
        qobject_cast<QRadioButton*>(a->Ctrl(QStringLiteral("optButton"), a->Data(4)->FirstCtrl + 2))->click();
        qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), 2))->click();
        a->SetText(3, QStringLiteral("3"));
        Fertig(a);
        EXPECT_TRUE(P(*w.c).MemoDruck());
        EXPECT_EQ(P(*w.c).MemoNr(), 3);
        EXPECT_EQ(P(*w.c).Kopien(), 3);
        EXPECT_EQ(P(*w.c).DuplexBit(), 512);
    }
    // A ticked memo box prints memos and keeps the memo number; an empty count is no copy.
    {
        Fenster w(QStringLiteral("GRUPPEN"), 3, QStringLiteral("gruppen"));
        ASSERT_TRUE(w.liste);
        P(*w.c).SetMemoNr(5);
        frmTLAssistent* a = Druckknopf(w, 2);
        ASSERT_TRUE(a);
        qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), 4))->click();
        a->SetText(3, QString());
        Fertig(a);
        EXPECT_TRUE(P(*w.c).MemoDruck());
        EXPECT_EQ(P(*w.c).MemoNr(), 5);
        EXPECT_EQ(P(*w.c).Kopien(), 0);
        EXPECT_EQ(P(*w.c).DuplexBit(), 0);
    }
}

TEST_F(TLDatenbankenListenAssi, SecondPressBringsTheOpenWizardForward) {
    Fenster w(QStringLiteral("Adressen"), 2, QStringLiteral("zweimal"));
    ASSERT_TRUE(w.liste);
    QPointer<frmTLAssistent> a = Druckknopf(w, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(Druckknopf(w, 2), a.data());
    EXPECT_TRUE(a->isVisible());
    // Cancel closes it; the next press opens a new one.
    a->MainButton(3)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
    EXPECT_FALSE(P(*w.c).Assi());
    EXPECT_TRUE(Druckknopf(w, 2));
}

TEST_F(TLDatenbankenListenAssi, CancelPrintsNothingAndKeepsTheChoices) {
    Fenster w(QStringLiteral("Bewohner"), 3, QStringLiteral("abbruch"));
    ASSERT_TRUE(w.liste);
    TLDatenbanken::ListenDrucker() = QStringLiteral("Laserdrucker");
    P(*w.c).SetMemoNr(2);
    frmTLAssistent* a = Druckknopf(w, 2);
    ASSERT_TRUE(a);
    auto* drucker = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(drucker);
    const QList<QListWidgetItem*> fax = drucker->findItems(QStringLiteral("Fax"), Qt::MatchExactly);
    ASSERT_EQ(fax.size(), 1);
    drucker->setCurrentItem(fax[0]);
    qobject_cast<QRadioButton*>(a->Ctrl(QStringLiteral("optButton"), a->Data(4)->LastCtrl))->click();
    qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), 2))->click();
    a->SetText(3, QStringLiteral("4"));
    a->MainButton(3)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(P(*w.c).Assi());
    EXPECT_TRUE(rec.Jobs().empty());
    EXPECT_EQ(TLDatenbanken::ListenDrucker(), QStringLiteral("Laserdrucker"));
    EXPECT_EQ(P(*w.c).MemoNr(), 2);
    EXPECT_EQ(P(*w.c).DuplexBit(), 0);
    EXPECT_NE(P(*w.c).Kopien(), 4);
    EXPECT_TRUE(w.liste);
}

TEST_F(TLDatenbankenListenAssi, NoRowsOrNoListOpensNoJob) {
    // A list emptied while the wizard is open.
    {
        Fenster w(QStringLiteral("Adressen"), 3, QStringLiteral("leer"));
        ASSERT_TRUE(w.liste);
        EXPECT_EQ(P(*w.c).SelAnzahl(), 3);
        frmTLAssistent* a = Druckknopf(w, 2);
        ASSERT_TRUE(a);
        w.liste->RemoveItem(0, true);
        Fertig(a);
        EXPECT_TRUE(rec.Jobs().empty());
        EXPECT_EQ(P(*w.c).SelAnzahl(), 0);
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    }
    // The list closed while the wizard is open: the wizard closes with it.
    {
        Fenster w(QStringLiteral("Adressen"), 3, QStringLiteral("zu"));
        ASSERT_TRUE(w.liste);
        QPointer<frmTLAssistent> a = Druckknopf(w, 2);
        ASSERT_TRUE(a);
        w.liste->cmdButtons(0)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(TLDatenbankenPruefung(*w.c).frmSelektierte());
        EXPECT_TRUE(!a || !a->isVisible());
        EXPECT_FALSE(P(*w.c).Assi());
        EXPECT_TRUE(rec.Jobs().empty());
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    }
}

TEST_F(TLDatenbankenListenAssi, PrinterChosenInOneWindowPresetsTheNextInAnother) {
    Fenster eins(QStringLiteral("Adressen"), 2, QStringLiteral("eins"));
    Fenster zwei(QStringLiteral("Gruppen"), 2, QStringLiteral("zwei"));
    ASSERT_TRUE(eins.liste);
    ASSERT_TRUE(zwei.liste);
    // Nothing chosen before: the system's default printer is preselected.
    frmTLAssistent* a = Druckknopf(eins, 2);
    ASSERT_TRUE(a);
    auto* drucker = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(drucker && drucker->currentItem());
    EXPECT_EQ(drucker->currentItem()->text(), QString::fromUtf8(cupsGetDefault()));
    const QList<QListWidgetItem*> fax = drucker->findItems(QStringLiteral("Fax"), Qt::MatchExactly);
    ASSERT_EQ(fax.size(), 1);
    drucker->setCurrentItem(fax[0]);
    Fertig(a);
    EXPECT_EQ(TLDatenbanken::ListenDrucker(), QStringLiteral("Fax"));

    frmTLAssistent* b = Druckknopf(zwei, 1);
    ASSERT_TRUE(b);
    drucker = qobject_cast<QListWidget*>(b->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(drucker && drucker->currentItem());
    EXPECT_EQ(drucker->currentItem()->text(), QStringLiteral("Fax"));
    b->MainButton(3)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TLDatenbankenListenAssi, TwelveRowsPrintedWithTheirCount) {
    Fenster w(QStringLiteral("Adressen"), 12, QStringLiteral("zwoelf"));
    ASSERT_TRUE(w.liste);
    ASSERT_EQ(w.liste->GridRows(), 12);
    frmTLAssistent* a = Druckknopf(w, 1);
    ASSERT_TRUE(a);
    a->SetText(3, QStringLiteral("2"));
    Fertig(a);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    EXPECT_TRUE(job.settings.preview);
    EXPECT_EQ(job.settings.copies, 2);
    EXPECT_FALSE(job.settings.duplex);
    ASSERT_EQ(job.pages.size(), 1u);
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString kopf = QStringLiteral("Anzahl  12  ") + heute + QStringLiteral(" Seite  1");
    EXPECT_TRUE(std::any_of(job.pages[0].ops.begin(), job.pages[0].ops.end(),
                            [&](const PrintOp& op) { return op.kind == PrintOp::Kind::Text && op.text == kopf; }));

    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PrintRenderer::WritePdf(puffer, job));
    const QString datei = TestEnv::Folder(QStringLiteral("pdf")) + QStringLiteral("/zwoelf.pdf");
    QFile pdf(datei);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(puffer.data());
    pdf.close();
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Adressen Anzahl 12 ") + heute)) << text.toStdString();
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(text.simplified().contains(QStringLiteral("Name %1 Ort %1 %2,50").arg(Zwei(i)).arg(i))) << i;
    // The grand total of 1,50 + 2,50 + ... + 12,50 under the amounts.
    EXPECT_TRUE(text.simplified().endsWith(QStringLiteral("12,50 84,00"))) << text.toStdString();
    // The list stays open and prints again; the count of hits is spent.
    EXPECT_TRUE(w.liste);
    EXPECT_EQ(P(*w.c).SelAnzahl(), 0);
    Fertig(Druckknopf(w, 2));
    ASSERT_EQ(rec.Jobs().size(), 2u);
    EXPECT_FALSE(rec.Jobs()[1].settings.preview);
    EXPECT_EQ(rec.Jobs()[1].settings.copies, 1);
}

// A long list prints each record as it is now, the records read a portion at a time: the records
// of every third row, changed by another program after the list was filled, print their new
// names, the record it removed prints as listed, every other row as it was.
TEST_F(TLDatenbankenListenAssi, ALongListPrintsEachRecordAsItIsNow) {
    constexpr int kSaetze = 600;
    Fenster w(QStringLiteral("Adressen"), kSaetze, QStringLiteral("lang"));
    ASSERT_TRUE(w.liste);
    ASSERT_EQ(w.liste->GridRows(), kSaetze);
    const QString pfad = TestEnv::Folder(QStringLiteral("lang")) + QStringLiteral("/Liste");
    frmTLAssistent* a = Druckknopf(w, 2);
    ASSERT_TRUE(a);
    std::vector<bool> neu(kSaetze + 1, false);
    int weg = 0;
    QString sql;
    for (int zeile = 1; zeile <= kSaetze; ++zeile) {
        const int nr = w.liste->RowKey(zeile).mid(1).toInt();
        ASSERT_TRUE(nr >= 1 && nr <= kSaetze) << zeile;
        if (zeile == 300) weg = nr;
        if (zeile % 3 != 1) continue;
        neu[std::size_t(nr)] = true;
        sql += QStringLiteral("UPDATE records SET f1 = 'Neu %1' WHERE nr = %1; ").arg(nr);
    }
    sql += QStringLiteral("DELETE FROM records WHERE nr = %1;").arg(weg);
    {
        // Changed by another tool (which knows the sort order of the keys).
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h), SQLITE_OK);
        ASSERT_TRUE(GermanCollation::Register(h));
        const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    ASSERT_EQ(ReadBackStorage(pfad, QStringLiteral("SELECT count(*) FROM records WHERE f1 LIKE 'Neu %'")).trimmed(),
              QString::number(kSaetze / 3));
    ASSERT_EQ(ReadBackStorage(pfad, QStringLiteral("SELECT count(*) FROM records NOT INDEXED")).trimmed(), QString::number(kSaetze - 1));
    Fertig(a);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PrintRenderer::WritePdf(puffer, rec.Jobs().front()));
    const QString datei = TestEnv::Folder(QStringLiteral("pdf")) + QStringLiteral("/lang.pdf");
    QFile pdf(datei);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(puffer.data());
    pdf.close();
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")}).simplified();
    for (int nr = 1; nr <= kSaetze; ++nr) {
        const QString name = neu[std::size_t(nr)] ? QStringLiteral("Neu %1").arg(nr) : QStringLiteral("Name ") + Zwei(nr);
        EXPECT_TRUE(text.contains(QStringLiteral("%1 Ort %2 %3,50").arg(name, Zwei(nr)).arg(nr))) << nr;
    }
}

// The print of 100,000 listed records keeps the windows alive from the wizard's OK to its first
// page: a timer of the program fires every 100 ms with no gap over 0.2 s. The print is stopped
// once its second page begins, as a close of the database window stops it.
TEST_F(TLDatenbankenListenAssi, AHundredThousandListedRecordsLeaveNoGapToTheFirstPage) {
    constexpr int kSaetze = 100000;
    const QString ordner = TestEnv::Folder(QStringLiteral("hunderttausend"));
    TestDaten::AdressenMitSaetzen(ordner, kSaetze);
    QPointer<TLDatenbanken> c = Oeffne(Args(ordner + QStringLiteral("/Adressen")));
    ASSERT_TRUE(c);
    std::vector<long> alle(kSaetze);
    std::iota(alle.begin(), alle.end(), 1L);
    TLDatenbankenPruefung(*c).SelektierteFuellen(alle);
    QPointer<frmList> liste = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->GridRows(), kSaetze);
    liste->cmdButtons(2)->click();
    frmTLAssistent* a = P(*c).Assi();
    ASSERT_TRUE(a);
    QTimer seite;
    bool zweite = false;
    QObject::connect(&seite, &QTimer::timeout, [&] {
        if (zweite || P(*c).Seiten() < 2) return;
        zweite = true;
        WorkGuard::Request(c, [] {});
    });
    seite.start(10);
    const TaktProbe::Messung m = TaktProbe::Messen([&] { Fertig(a); });
    EXPECT_TRUE(zweite) << "the print ended before its second page";
    EXPECT_LE(m.luecke, 200) << "of " << m.dauer << " ms";
    Schliesse(c);
}

QRect In(const QWidget& fenster, const QWidget* w) { return QRect(w->mapTo(&fenster, QPoint(0, 0)), w->size()); }

void Bild(QWidget& w, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}


// The page with the memo choice at the window's minimum size: the button row stays inside the
// window and free, and every control of the page comes into view in the page area. With
// VELINOR_SCREENSHOT_DIR set the page is also saved there as PNG pictures (at its top and
// scrolled to its end).
TEST_F(TLDatenbankenListenAssi, MemoPageFitsTheWindowAtItsMinimumSize) {
    Fenster w(QStringLiteral("Bewohner"), 2, QStringLiteral("klein"));
    ASSERT_TRUE(w.liste);
    frmTLAssistent* a = Druckknopf(w, 2);
    ASSERT_TRUE(a);
    auto* bereich = qobject_cast<QScrollArea*>(a->picContainer());
    if (!bereich) {
        a->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GTEST_SKIP() << "the wizard's page area does not scroll in this build";
    }
    QWidget* aussen = a->parentWidget() ? a->parentWidget() : a;
    Tw::Move(aussen, 0, 0, a->MinWidth(), a->MinHeight());
    QApplication::processEvents();
    const QRect sicht = In(*a, bereich->viewport());
    EXPECT_TRUE(a->rect().contains(sicht));
    for (int b = 0; b < 4; ++b)
        if (a->MainButton(b)->isVisible()) {
            EXPECT_TRUE(a->rect().contains(In(*a, a->MainButton(b)))) << b;
            EXPECT_FALSE(sicht.intersects(In(*a, a->MainButton(b)))) << b;
        }
    Bild(*a, QStringLiteral("listendruck-bewohner"));
    QList<QWidget*> steuerelemente;
    for (long i = 1; i <= 3; ++i) steuerelemente << a->Data(i)->Control;
    for (long k = a->Data(4)->FirstCtrl; k <= a->Data(4)->LastCtrl; ++k) steuerelemente << a->Ctrl(QStringLiteral("optButton"), k);
    for (QWidget* c : steuerelemente) {
        ASSERT_TRUE(c);
        bereich->ensureWidgetVisible(c, 0, 0);
        EXPECT_TRUE(sicht.contains(In(*a, c))) << c->metaObject()->className() << " " << c->property("text").toString().toStdString();
    }
    Bild(*a, QStringLiteral("listendruck-bewohner-unten"));
    a->MainButton(3)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The selected-records list on a queue that refuses: each try is told; once the queue takes
// jobs, the retry prints the list exactly once, with its totals once.
TEST(TLDatenbankenListenAssiDruck, ARefusedListIsRetriedAndArrivesOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    TLStart::WorkDir = TestEnv::Folder(QStringLiteral("arbeit-abgewiesen"));
    DruckTest::OwnQueue queue(QStringLiteral("Auswahl"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    const QString marker = QStringLiteral("S%1x").arg(QCoreApplication::applicationPid());
    QList<QStringList> saetze;
    for (int i = 1; i <= 3; ++i) saetze << QStringList{marker + QString::number(i), QStringLiteral("Ort"), QStringLiteral("1,25")};
    const QString db = MakeDb(TestEnv::Folder(QStringLiteral("auswahl-abgewiesen")), QStringLiteral("Liste"),
                              {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Betrag")}, {{1, 0, 0}}, saetze,
                              2147483647, {1, 1, 5});
    QPointer<TLDatenbanken> c = Oeffne(Args(db, QStringLiteral("Adressen")));
    ASSERT_TRUE(c);
    QPointer<frmList> liste = AlleSelektieren(*c);
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->GridRows(), 3);
    liste->cmdButtons(2)->click();
    frmTLAssistent* a = P(*c).Assi();
    ASSERT_TRUE(a);
    auto* drucker = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(drucker);
    const QList<QListWidgetItem*> eigene = drucker->findItems(queue.name, Qt::MatchExactly);
    ASSERT_EQ(eigene.size(), 1);
    drucker->setCurrentItem(eigene[0]);
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    QStringList shown;
    TestEnv::Dialogs() << DruckTest::Reporter(0, &shown) << DruckTest::Reporter(0, &shown, &queue);
    Fertig(a);
    ASSERT_EQ(shown.size(), 2);
    for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, marker + QStringLiteral("3"), queue), 1);
    const QString pdf = DruckTest::CupsPdfWith(before, marker + QStringLiteral("3"));
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(text.count(marker + QString::number(i)), 1) << i;
    EXPECT_EQ(text.count(QStringLiteral("3,75")), 1) << text.toStdString();
    TLDatenbanken::ListenDrucker().clear();
    Schliesse(c);
}
