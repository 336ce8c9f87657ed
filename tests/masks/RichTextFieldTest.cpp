// The mask's rich-text boxes: the text editor on a double click, F3, changes and validation.
#include "MarkupBait.h"
#include "MaskFixture.h"

#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>

using namespace MaskTest;

namespace {

// Drives the rich-text boxes of a record mask with simulated double clicks, keys and pastes, and
// checks the visible text, the field's content and the stored record. Each test builds an IOM from
// a hand-made field list or a database definition, shows it and lets events settle before it works
// on the QTextEdit from RTFBox. Answers to the big editor are queued in TestEnv::Dialogs() before
// the double click that opens it; their lambdas write into locals of the test, which are checked
// once the click has returned.
class RichTextField : public MaskWindowTest {};

TEST_F(RichTextField, DoubleClickEditsRichOrPlainTextAndCancelKeepsIt) {
    struct Case {
        long flags;
        bool readOnly;
        bool ok;
    };
    // The first two cases click OK and must take over "neu", one with flag 0x20 and one without.
    // The third cancels and the fourth opens from a read-only mask, so both must keep "alt".
    for (const Case& c : {Case{0x20, false, true}, Case{0, false, true}, Case{0x20, false, false}, Case{0x20, true, true}}) {
        IOM iom;
        ASSERT_TRUE(iom.Window()->Create(QList<TLIOPtr>{Io(c.flags, 1, 2, 40, 278, QStringLiteral("N&otiz"), 1)}, c.readOnly));
        iom.Show();
        Settle();
        frmIOM* w = iom.Window();
        QTextEdit* box = w->RTFBox(1);
        ASSERT_NE(box, nullptr);
        box->setPlainText(QStringLiteral("alt"));
        QString seen, title;
        bool editable = false;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& wnd) {
            auto& f = static_cast<frmBigEdit&>(wnd);
            seen = f.TextBox()->Text();
            title = wnd.windowTitle();
            editable = !f.Editor()->isReadOnly();
            // QTextEdit's read-only state blocks the user's input, not setPlainText, so the
            // read-only case also offers a changed text that must not come back.
            f.Editor()->setPlainText(QStringLiteral("neu"));
            (c.ok && f.cmdOK()->isVisible() ? f.cmdOK() : f.cmdAbbrechen())->click();
        });
        QTest::mouseDClick(box->viewport(), Qt::LeftButton);
        EXPECT_EQ(seen, QStringLiteral("alt"));
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Notiz"));
        EXPECT_EQ(editable, !c.readOnly);
        const bool taken = c.ok && !c.readOnly;
        EXPECT_EQ(box->toPlainText(), taken ? QStringLiteral("neu") : QStringLiteral("alt")) << c.flags << c.readOnly << c.ok;
        // The field's content: RTF with &H20, plain text without.
        EXPECT_EQ(w->FieldRTF(1).startsWith(QStringLiteral("{\\rtf")), bool(c.flags & 0x20));
    }
}

TEST_F(RichTextField, F3ExpandsWithoutAKeyEventAndChangesAreReported) {
    PLZ().SetDataFile(QStringLiteral(VELINOR_SOURCE_DIR "/resources/rtm/PLZ.dat"));
    IOM iom;
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0x20, 1, 2, 40, 278, QStringLiteral("Notiz"), 1)}));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    QTextEdit* box = w->RTFBox(1);
    std::vector<long> changes;
    std::vector<int> keys;
    QObject::connect(&iom, &IOM::Change, [&](long i) { changes.push_back(i); });
    QObject::connect(&iom, &IOM::KeyDown, [&](int k, int) { keys.push_back(k); });
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("in 01067"));
    // "in 01067" has 2 + 1 + 5 = 8 characters, and each must report one Change; the first report
    // carries field index 1.
    EXPECT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes.front(), 1);
    keys.clear();
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("in 01067 Dresden"));
    EXPECT_TRUE(keys.empty());
    // Counter-check that KeyDown still arrives: F5 comes through as 116, its Windows key code, not
    // as Qt's own value.
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_EQ(keys, std::vector<int>{116});
}

}  // namespace

namespace {

// A rich-text field whose type carries the read-only bit: a double click shows its text without
// editing, and the mask's save never writes it (nor reformats the stored text).
TEST_F(RichTextField, ALockedFieldOpensReadOnlyAndTheSaveLeavesItAsStored) {
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Notizen.DBD"));
    {
        // The block closes the file, and so flushes the definition to disk, before the database is
        // opened from it.
        QFile f(dbd + QStringLiteral("/Control.tld"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second field has type 286, which is 278 + 8: the type of the other tests' rich-text
        // field plus the read-only bit. The first field stays editable and supplies the change for
        // the save.
        f.write("TL1,2\r\n0,1,2,20,1,\"&Name@@7NAME\"\r\n32,2,2,40,286,\"N&otiz@@7NOTIZ\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
    }
    // Compared as a whole string at the end, so that even an equivalent RTF written anew by the
    // text box would count as a change.
    const QString stored = QStringLiteral("{\\rtf1\\ansi Gesperrt  \\b fest\\b0 }");
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    ASSERT_TRUE(db);
    {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Muster"));
        r->SetFeld(2, stored);
        r->Speichern();
    }
    IOM iom;
    ASSERT_TRUE(iom.CreateTLIO(db->Maske()));
    iom.SetRecord(db->Record(1));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    QTextEdit* box = w->RTFBox(2);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isReadOnly());
    const QString shown = box->toPlainText();
    bool editable = true;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& wnd) {
        auto& f = static_cast<frmBigEdit&>(wnd);
        editable = !f.Editor()->isReadOnly();
        f.Editor()->setPlainText(QStringLiteral("geändert"));
        (f.cmdOK()->isVisible() ? f.cmdOK() : f.cmdAbbrechen())->click();
    });
    QTest::mouseDClick(box->viewport(), Qt::LeftButton);
    EXPECT_FALSE(editable);
    EXPECT_EQ(box->toPlainText(), shown);
    // Changing the other field gives UpdateRecord something to write; without it, an untouched
    // field 2 would prove little.
    Type(w, 1, QStringLiteral("Anders"));
    ASSERT_TRUE(iom.UpdateRecord());
    clsTLRecordPtr back = Common().OpenDatabase(dbd.chopped(4))->Record(1);
    EXPECT_EQ(back->Feld(1), QStringLiteral("Anders"));
    EXPECT_EQ(back->Feld(2), stored);
}

// Pasted text goes in through the RTF reader or as plain text: the formatting of pasted RTF is
// kept, pasted HTML shows as its text, and no picture or file named in either is loaded.
TEST_F(RichTextField, PasteTakesRtfThroughTheReaderAndHtmlAsPlainText) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup-einfuegen")));
    struct Fall {
        const char* name;
        QString rtf, html, text;
        QString shown;
        bool bold;  // the first pasted letter
    };
    const QString bild = bait.Image();
    // When the clipboard holds several forms, RTF comes first, then plain text, and HTML is passed
    // over: the second case shows "Nur Text", not "Html". In the first case the picture group
    // leaves nothing, so the blanks on either side of it meet as two, and \'e4 becomes ä.
    const Fall faelle[] = {
        {"RTF beside HTML", QStringLiteral("{\\rtf1\\ansi {\\b Fett} {\\pict\\pngblip 89504e47} normal \\'e4}"),
         bild + QStringLiteral("<b>Html</b>"), QStringLiteral("Text"), QStringLiteral("Fett  normal \u00e4"), true},
        {"HTML only", QString(), bild + QStringLiteral("<b>Html</b>") + bait.Link(), QStringLiteral("Nur Text"), QStringLiteral("Nur Text"),
         false},
        {"markup as text", QString(), QString(), bait.Text(), bait.Text(), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        IOM iom;
        ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0x20, 1, 2, 40, 278, QStringLiteral("Notiz"), 1)}));
        iom.Show();
        Settle();
        QTextEdit* box = iom.Window()->RTFBox(1);
        ASSERT_NE(box, nullptr);
        // No delete here: the clipboard takes ownership of the object in setMimeData.
        auto* data = new QMimeData;
        if (!f.rtf.isEmpty()) data->setData(QStringLiteral("text/rtf"), f.rtf.toLatin1());
        if (!f.html.isEmpty()) data->setHtml(f.html);
        data->setText(f.text);
        QApplication::clipboard()->setMimeData(data);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        Settle();
        QString shown = box->toPlainText();
        EXPECT_EQ(shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QString(f.shown).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        // charFormat describes the character before the cursor's position, so the cursor must
        // first step over the first letter.
        QTextCursor first(box->document());
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        EXPECT_EQ(first.charFormat().fontWeight() >= QFont::Bold, f.bold);
        // A picture would carry an image format, so going through all formats covers the whole
        // document.
        for (const QTextFormat& fmt : box->document()->allFormats()) EXPECT_FALSE(fmt.isImageFormat());
        EXPECT_FALSE(bait.Touched());
    }
    EXPECT_TRUE(bait.OpenedUrls().isEmpty());
}

}  // namespace
