// Display layout files through the database window: the editor of grid command 8 with its read,
// save-name, delete, save and cancel buttons, on a real database folder.
#include "DatenbankenTestSupport.h"
#include "KleinerDatentraeger.h"
#include "TLDatenbankenListenPruefung.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/controls/TLText.h"
#include "support/TestFiles.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

using DatenbankenTest::Args;


// Builds a database with one record and three fields. The caller passes a folder name of its own
// so that layout files left by one test cannot turn up in another. The three fields are why the
// editor below has three entries and a layout line has three widths.
QString Adressen(const QString& ordner) {
    return MakeDb(TestEnv::Folder(ordner), QStringLiteral("Adressen"),
                  {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Betrag")}, {{1, 0, 0}},
                  {{QStringLiteral("Berg"), QStringLiteral("Kiel"), QStringLiteral("1,00")}});
}

// The buttons are addressed by index in these tests: 0 saves, 1 cancels, 2 reads a layout, 3
// chooses the save name and 4 deletes. Choosing a name only remembers it; the file is written by
// button 0.
TEST(TLDatenbankenViw, EditorSavesUnderTheChosenNameAndAsksBeforeReplacing) {
    const QString db = Adressen(QStringLiteral("editor"));
    // Layout files lie in the database's own folder, which is the returned path with ".DBD"
    // appended.
    const QString ordner = db + QStringLiteral(".DBD");
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    TLDatenbankenListenPruefung p(*c);
    c->frmGrid_Command(8);
    std::shared_ptr<IOM> e = p.Editor();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Caption(), QStringLiteral("Adressen: Bearbeiten einer Anzeigedatei"));
    ASSERT_EQ(e->Felder(), 3);
    // Editor entries count from 1 and display widths from 0, so entry 1 shows the width of column
    // 0.
    EXPECT_EQ(e->Text(1), QString::number(TLDatenbankenPruefung(*c).Datenbank()->AnzeigeBreite(0)));
    c->frmGrid_Command(8);  // a second command only activates it
    EXPECT_EQ(p.Editor(), e);

    // Button 0 without a save name writes nothing.
    e->SetText(1, QStringLiteral("12"));
    e->SetText(2, QString());
    e->SetText(3, QStringLiteral("5"));
    Q_EMIT e->ButtonClick(0);
    // The editor closes all the same, so the next command 8 opens a new one and the pointer must
    // be fetched again.
    EXPECT_FALSE(p.Editor());
    EXPECT_EQ(QDir(ordner).entryList({QStringLiteral("*.viw"), QStringLiteral("*.VIW")}, QDir::Files).size(), 0);

    // A chosen name without the extension is written with ".VIW", entries as typed.
    c->frmGrid_Command(8);
    e = p.Editor();
    ASSERT_TRUE(e);
    e->SetText(1, QStringLiteral("12"));
    e->SetText(2, QString());
    e->SetText(3, QStringLiteral("5"));
    TestEnv::Dialogs().Clear();
    // The scripted path has a foreign folder and a foreign extension on purpose. Only the base
    // name may survive: "/anderswo/kurz.txt" becomes "kurz.VIW", and the file is later found in
    // the database folder.
    TestEnv::Dialogs() << (QStringLiteral("/anderswo/kurz.txt"));
    Q_EMIT e->ButtonClick(3);
    EXPECT_EQ(p.ViwDatei(), QStringLiteral("kurz.VIW"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("SaveFile"));
    Q_EMIT e->ButtonClick(0);
    // The first line is a fixed head, the second holds the widths in field order. The empty second
    // entry stays empty between its commas, hence "12,,5" and not "12,0,5".
    EXPECT_EQ(TestFiles::ReadBytes(ordner + QStringLiteral("/kurz.VIW")), QByteArray("99,199,0,0,0,0\r\n12,,5\r\n"));

    // Choosing that name again asks; No keeps the file and the earlier name.
    TestFiles::WriteBytes(ordner + QStringLiteral("/lang.viw"), "99,199,0,0,0,0\r\n1,1,1\r\n");
    c->frmGrid_Command(8);
    e = p.Editor();
    ASSERT_TRUE(e);
    TestEnv::Dialogs().Clear();
    // Answers are used up in the order they are queued: first the path for the file dialog, then
    // No for the question that follows it.
    TestEnv::Dialogs() << (ordner + QStringLiteral("/lang.viw")) << MB::IdNo;
    Q_EMIT e->ButtonClick(3);
    const auto frage = TestEnv::Dialogs().ShownDialogs().back();
    EXPECT_EQ(frage.text, QStringLiteral("Die Anzeigedatei lang.viw ist schon vorhanden. Soll sie überschrieben werden?"));
    EXPECT_EQ(frage.title, QStringLiteral("Anzeigedatei"));
    // The second button is No, so pressing Enter without reading does not replace a file.
    EXPECT_EQ(frage.flags, MB::YesNo | MB::Question | MB::DefaultButton2);
    // The name chosen in the previous editor is still set here, although that editor was closed in
    // between.
    EXPECT_EQ(p.ViwDatei(), QStringLiteral("kurz.VIW"));
    Q_EMIT e->ButtonClick(1);  // cancel writes nothing
    EXPECT_EQ(TestFiles::ReadBytes(ordner + QStringLiteral("/lang.viw")), QByteArray("99,199,0,0,0,0\r\n1,1,1\r\n"));
    EXPECT_FALSE(p.Editor());
    Schliesse(c);
}

TEST(TLDatenbankenViw, SavingUnderANameThatDiffersOnlyInCaseReplacesTheExistingFile) {
    // "Standard" and "Standard.viw" both mean the existing "standard.viw": asked about, replaced,
    // and no second file beside it.
    for (const QString& eingabe : {QStringLiteral("Standard"), QStringLiteral("STANDARD.VIW")}) {
        SCOPED_TRACE(eingabe.toStdString());
        // The spelling is part of the folder name, so the second round starts without the file
        // written by the first.
        const QString db = Adressen(QStringLiteral("gross-klein-") + eingabe);
        const QString ordner = db + QStringLiteral(".DBD");
        TestFiles::WriteBytes(ordner + QStringLiteral("/standard.viw"), "99,199,0,0,0,0\r\n1,1,1\r\n");
        QPointer<TLDatenbanken> c = Oeffne(Args(db));
        ASSERT_TRUE(c);
        TLDatenbankenListenPruefung p(*c);
        c->frmGrid_Command(8);
        std::shared_ptr<IOM> e = p.Editor();
        ASSERT_TRUE(e);
        e->SetText(1, QStringLiteral("20"));
        e->SetText(2, QStringLiteral("0"));
        e->SetText(3, QStringLiteral("7"));
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << (ordner + QStringLiteral("/") + eingabe) << MB::IdYes;
        Q_EMIT e->ButtonClick(3);
        // Exactly two dialogs: the file dialog and the question about replacing.
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
        // The question gives the name as it stands on the disk, not as it was typed.
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text,
                  QStringLiteral("Die Anzeigedatei standard.viw ist schon vorhanden. Soll sie überschrieben werden?"));
        Q_EMIT e->ButtonClick(0);
        EXPECT_FALSE(p.Editor());
        QStringList viw;
        // The suffix is compared without regard to case, so that a stray "Standard.VIW" beside the
        // old file would be listed too and fail the check.
        for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden))
            if (fi.suffix().compare(QLatin1String("viw"), Qt::CaseInsensitive) == 0) viw << fi.fileName();
        EXPECT_EQ(viw, QStringList{QStringLiteral("standard.viw")});
        EXPECT_EQ(TestFiles::ReadBytes(ordner + QStringLiteral("/standard.viw")), QByteArray("99,199,0,0,0,0\r\n20,0,7\r\n"));
        Schliesse(c);
    }
}

TEST(TLDatenbankenViw, ALayoutThatDoesNotFitOnTheDiskIsToldAndTheEditorStaysOpen) {
    KleinerDatentraeger platte(QStringLiteral("platte"), 512);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    // Built directly instead of through Adressen, because the database has to lie on the small
    // volume and not in the usual test folder.
    const QString db = MakeDb(platte.Ordner(), QStringLiteral("Adressen"),
                              {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Betrag")}, {{1, 0, 0}},
                              {{QStringLiteral("Berg"), QStringLiteral("Kiel"), QStringLiteral("1,00")}});
    const QString ordner = db + QStringLiteral(".DBD");
    TestFiles::WriteBytes(ordner + QStringLiteral("/liste.viw"), "99,199,0,0,0,0\r\n1,1,1\r\n");
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    TLDatenbankenListenPruefung p(*c);
    c->frmGrid_Command(8);
    std::shared_ptr<IOM> e = p.Editor();
    ASSERT_TRUE(e);
    // Only the first width is set; the other two keep what the editor filled in. That is why the
    // last check of this test compares just the start of the file.
    e->SetText(1, QStringLiteral("20"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << (ordner + QStringLiteral("/liste.viw")) << MB::IdYes;
    Q_EMIT e->ButtonClick(3);
    // Filled only now: the database, the old layout file and the choice of name come first, so
    // that the save itself is the step that runs out of room.
    platte.Fuellen();
    TestEnv::Dialogs() << MB::IdOK;
    Q_EMIT e->ButtonClick(0);
    // The list was not cleared since the name was chosen, so it holds the file dialog, the
    // question and the failure message.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 3u);
    const auto meldung = TestEnv::Dialogs().ShownDialogs().back();
    EXPECT_EQ(meldung.kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(meldung.title, QStringLiteral("Anzeigedatei"));
    EXPECT_TRUE(meldung.text.startsWith(QStringLiteral("Die Anzeigedatei liste.viw konnte nicht gespeichert werden.")))
        << meldung.text.toStdString();
    EXPECT_TRUE(meldung.text.contains(QStringLiteral("Der Datenträger ist voll"))) << meldung.text.toStdString();
    // The editor keeps what was typed; the old file is whole.
    ASSERT_EQ(p.Editor(), e);
    EXPECT_EQ(e->Text(1), QStringLiteral("20"));
    EXPECT_EQ(TestFiles::ReadBytes(ordner + QStringLiteral("/liste.viw")), QByteArray("99,199,0,0,0,0\r\n1,1,1\r\n"));
    // With room again the same button stores it and closes.
    platte.Freimachen();
    // No answer is queued: the chosen name and the consent to replace still hold after the failed
    // attempt.
    Q_EMIT e->ButtonClick(0);
    EXPECT_FALSE(p.Editor());
    // The head takes 14 characters plus CR and LF, so 18 bytes reach just past the "20" of the
    // first width.
    EXPECT_EQ(TestFiles::ReadBytes(ordner + QStringLiteral("/liste.viw")).left(18), QByteArray("99,199,0,0,0,0\r\n20"));
    Schliesse(c);
}

TEST(TLDatenbankenViw, EditorReadsAndDeletesLayoutFiles) {
    const QString db = Adressen(QStringLiteral("lesen"));
    const QString ordner = db + QStringLiteral(".DBD");
    QPointer<TLDatenbanken> c = Oeffne(Args(db));
    ASSERT_TRUE(c);
    TLDatenbankenListenPruefung p(*c);
    c->frmGrid_Command(8);
    std::shared_ptr<IOM> e = p.Editor();
    ASSERT_TRUE(e);

    // Without "standard.viw" reading says so, whatever other layout files there are.
    TestFiles::WriteBytes(ordner + QStringLiteral("/kurz.viw"), "99,199,0,0,0,0\r\n3,0,0\r\n");
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    Q_EMIT e->ButtonClick(2);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Es ist keine Anzeigedatei (*.VIW) vorhanden"));
    // Removed again so that the next step really finds a single layout file.
    QFile::remove(ordner + QStringLiteral("/kurz.viw"));

    // One file is read without a dialog; a short file's missing widths are the field lengths.
    TestFiles::WriteBytes(ordner + QStringLiteral("/Standard.VIW"), "99,199,0,0,0,0\n7.5,6.5\n");
    TestEnv::Dialogs().Clear();
    Q_EMIT e->ButtonClick(2);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // Halves go to the even neighbour: 7.5 becomes 8 and 6.5 becomes 6. Plain rounding up would
    // give 7 for the second.
    EXPECT_EQ(e->Text(1), QStringLiteral("8"));
    EXPECT_EQ(e->Text(2), QStringLiteral("6"));
    EXPECT_EQ(e->Text(3), QStringLiteral("30"));
    ASSERT_TRUE(e->Window() && e->Window()->IO(1));
    EXPECT_EQ(e->Window()->IO(1)->Max(), 8);

    // Two files open the choice; a cancel keeps the widths of "standard.viw".
    TestFiles::WriteBytes(ordner + QStringLiteral("/kurz.viw"), "99,199,0,0,0,0\r\n3,0,0\r\n");
    // A value that differs from the file, so that the 8 expected after the cancel proves that
    // "standard.viw" was read again.
    e->SetText(1, QStringLiteral("1"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    Q_EMIT e->ButtonClick(2);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("OpenFiles"));
    EXPECT_EQ(e->Text(1), QStringLiteral("8"));
    TestEnv::Dialogs() << (ordner + QStringLiteral("/kurz.viw"));
    Q_EMIT e->ButtonClick(2);
    EXPECT_EQ(e->Text(1), QStringLiteral("3"));
    EXPECT_EQ(e->Text(2), QStringLiteral("0"));

    // Deleting asks; No keeps the file, Yes deletes it; other files are never deleted.
    TestFiles::WriteBytes(ordner + QStringLiteral("/notiz.txt"), "x");
    // The order matters: the No case must leave "kurz.viw" in place for the Yes case after it. For
    // "notiz.txt" the queued Yes is never asked for.
    const struct {
        QString datei;
        int antwort;
        bool gefragt, bleibt;
    } faelle[]{{ordner + QStringLiteral("/kurz.viw"), MB::IdNo, true, true},
               {ordner + QStringLiteral("/kurz.viw"), MB::IdYes, true, false},
               {ordner + QStringLiteral("/notiz.txt"), MB::IdYes, false, true}};
    for (const auto& f : faelle) {
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << f.datei << f.antwort;
        Q_EMIT e->ButtonClick(4);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        // Two dialogs are the file choice and the question; one means the choice was turned down
        // without asking.
        EXPECT_EQ(shown.size(), f.gefragt ? 2u : 1u) << f.datei.toStdString();
        if (f.gefragt) {
            EXPECT_EQ(shown.back().text, QStringLiteral("Soll die Anzeigedatei kurz.viw gelöscht werden?"));
            EXPECT_EQ(shown.back().title, QStringLiteral("Anzeigedatei"));
            EXPECT_EQ(shown.back().flags, MB::YesNo | MB::Question | MB::DefaultButton2);
        }
        EXPECT_EQ(QFile::exists(f.datei), f.bleibt) << f.datei.toStdString();
        TestEnv::Dialogs().Clear();
    }
    Q_EMIT e->ButtonClick(1);
    Schliesse(c);
}

// The editor of the address database at its minimum size: every control inside the window.
// With VELINOR_SCREENSHOT_DIR set it is also saved there as a PNG picture.
TEST(TLDatenbankenViw, AddressEditorAtMinimumSize) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")}, QStringLiteral("mindest"));
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    c->frmGrid_Command(8);
    // The checking object is a temporary; the shared pointer keeps the editor alive after it is
    // gone.
    std::shared_ptr<IOM> e = TLDatenbankenListenPruefung(*c).Editor();
    ASSERT_TRUE(e && e->Window());
    frmIOM* w = e->Window();
    EXPECT_EQ(e->AnzahlButtons(), 5);
    QWidget* outer = w->OuterWindow();
    // The window must be shown, since the loop below skips controls that are not visible.
    outer->show();
    Tw::Move(outer, 0, 0, w->MinWidth(), w->MinHeight());
    // Lets pending resize and layout events run before positions are measured.
    QApplication::processEvents();
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/layout-editor-addresses.png"));
    for (QWidget* k : w->findChildren<QWidget*>()) {
        // The search also returns nested widgets. Their geometry is relative to their own parent,
        // so only direct children can be compared with the window's rectangle.
        if (k->parentWidget() != w || !k->isVisible()) continue;
        EXPECT_TRUE(w->rect().contains(k->geometry()))
            << k->metaObject()->className() << " " << k->property("text").toString().toStdString();
    }
    Q_EMIT e->ButtonClick(1);
    Schliesse(c);
}

}  // namespace
