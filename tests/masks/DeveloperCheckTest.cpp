// The developer check: the menu's "Test 1" opens a free-navigation wizard of three steps whose
// rich-text field carries the added button that opens the large text editor; each command its
// own wizard. The memo writer's blocks read back byte by byte, also with foreign data in the
// file and two processes writing at once.
#include "MaskFixture.h"
#include "support/TestFiles.h"
#include "support/RealProgram.h"

#include "letter/clsMain.h"
#include "masks/clsTest.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "shell/MenuArray.h"
#include "shell/clsMainCode.h"
#include "wizard/frmTLAssistent.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>

using namespace MaskTest;

namespace {

QByteArray Head(quint32 length) {
    QByteArray h(8, '\0');
    h[0] = char(0x1A);
    for (int k = 0; k < 4; ++k) h[4 + k] = char((length >> (8 * k)) & 0xFF);
    return h;
}

class MemoWriter : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Env().RtmDataDir())); }
};

TEST_F(MemoWriter, BlocksOfTheMemoFile) {
    const QString path = clsTest::MemoPath();
    EXPECT_EQ(path, Env().RtmDataDir() + QStringLiteral("/MemoTest.tld"));
    // An empty text: the head and 120 blanks, one block; the first memo is block 1.
    EXPECT_EQ(clsTest::PutMemo(QString()), 1);
    QByteArray want = Head(0) + QByteArray(120, ' ');
    EXPECT_EQ(TestFiles::ReadBytes(path), want);
    // 120 characters fill one block exactly; 121 take two, the second ending in 127 blanks.
    EXPECT_EQ(clsTest::PutMemo(QString(120, QLatin1Char('a'))), 2);
    want += Head(120) + QByteArray(120, 'a');
    EXPECT_EQ(TestFiles::ReadBytes(path), want);
    EXPECT_EQ(clsTest::PutMemo(QString(121, QLatin1Char('b'))), 3);
    want += Head(121) + QByteArray(121, 'b') + QByteArray(127, ' ');
    EXPECT_EQ(TestFiles::ReadBytes(path), want);
    ASSERT_EQ(want.size(), 512);
    // One byte per character in CP1252; the length in the head is the byte count.
    EXPECT_EQ(clsTest::PutMemo(QStringLiteral("Grüße 5 €")), 5);
    const QByteArray bytes = TestFiles::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 640);
    EXPECT_EQ(bytes.mid(512, 8), Head(9));
    EXPECT_EQ(bytes.mid(520, 9), QByteArray("Gr\xFC\xDF" "e 5 \x80"));
    // Read back through the file layer.
    const int h = clsTest::OpenAPI(path, true, true);
    ASSERT_NE(h, 0);
    QString text(9, QLatin1Char(' '));
    clsTest::GetAPI(h, 520, text);
    EXPECT_EQ(text, QStringLiteral("Grüße 5 €"));
    EXPECT_EQ(clsTest::LofAPI(h), 640);
    clsTest::CloseAPI(h);
    // A failing call names its routine and the system's message.
    try {
        clsTest::CloseAPI(h);
        ADD_FAILURE() << "closing twice must fail";
    } catch (const TLError& e) {
        EXPECT_EQ(e.Number, 5);
        EXPECT_EQ(e.Source, QStringLiteral("clsTest"));
        EXPECT_TRUE(e.Description.startsWith(QStringLiteral("CloseAPI: "))) << e.Description.toStdString();
    }
}

TEST_F(MemoWriter, ForeignDataIsKeptAndAnUnwritableFolderWritesNothing) {
    const QString path = clsTest::MemoPath();
    QByteArray foreign(150, '\0');
    for (int i = 0; i < foreign.size(); ++i) foreign[i] = char('A' + i % 26);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    // The memo starts at the next block boundary, 256, and leaves the 150 bytes alone.
    EXPECT_EQ(clsTest::PutMemo(QStringLiteral("nach fremden Daten")), 3);
    const QByteArray bytes = TestFiles::ReadBytes(path);
    EXPECT_EQ(bytes.left(150), foreign);
    EXPECT_EQ(bytes.mid(256, 8), Head(18));
    EXPECT_EQ(bytes.size(), 384);

    // The data folder lies below a file: nothing can be created there.
    const QString blocker = TestEnv::Folder(QStringLiteral("kein")) + QStringLiteral("/Datei");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/share")));
    EXPECT_EQ(clsTest::PutMemo(QStringLiteral("geht nicht")), 0);
    EXPECT_FALSE(QFile::exists(clsTest::MemoPath()));
    qputenv("XDG_DATA_HOME", old);
    EXPECT_EQ(TestFiles::ReadBytes(path), bytes);
}

// Writes 200 memos of lengths 0 to 199, each of one letter, the process's own.
int WriteMemos(const QStringList& args) {
    const QChar letter = args.value(0).at(0);
    for (int i = 0; i < 200; ++i)
        if (clsTest::PutMemo(QString(i, letter)) < 1) return 2;
    return 0;
}
TestEnv::Child writeMemos("developer-check-memos", WriteMemos);

TEST_F(MemoWriter, TwoProcessesWritingAtOnceLeaveEveryMemoReadable) {
    QProcess a, b;
    a.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("developer-check-memos"), {QStringLiteral("x")}));
    b.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("developer-check-memos"), {QStringLiteral("y")}));
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    // Walk the file block by block: every memo begins on a boundary with a valid head.
    const QByteArray bytes = TestFiles::ReadBytes(clsTest::MemoPath());
    std::map<char, std::vector<int>> lengths;
    qsizetype pos = 0;
    int memos = 0;
    while (pos < bytes.size()) {
        ASSERT_EQ(pos % 128, 0);
        ASSERT_EQ(bytes.at(pos), char(0x1A)) << "at " << pos;
        const quint32 n = quint8(bytes.at(pos + 4)) | quint32(quint8(bytes.at(pos + 5))) << 8 |
                          quint32(quint8(bytes.at(pos + 6))) << 16 | quint32(quint8(bytes.at(pos + 7))) << 24;
        ASSERT_LE(pos + 8 + qsizetype(n), bytes.size());
        const QByteArray text = bytes.mid(pos + 8, n);
        if (n > 0) {
            EXPECT_EQ(text, QByteArray(qsizetype(n), text.at(0))) << "at " << pos;
            lengths[text.at(0)].push_back(int(n));
        } else {
            lengths['-'].push_back(0);
        }
        ++memos;
        pos += (8 + qsizetype(n) + 127) / 128 * 128;
    }
    EXPECT_EQ(memos, 400);
    EXPECT_EQ(pos, bytes.size());
    // Each process's memos in its own order, none lost.
    for (char c : {'x', 'y'}) {
        std::vector<int> want;
        for (int i = 1; i < 200; ++i) want.push_back(i);
        EXPECT_EQ(lengths[c], want) << c;
    }
    EXPECT_EQ(lengths['-'].size(), 2u);
}

class DeveloperCheck : public MaskWindowTest {
protected:
    void SetUp() override {
        MaskWindowTest::SetUp();
        TLStart::AppObj = &letterApp;
        m_saved = clsMain::Windows();
        // As the program registers it.
        clsMain::Windows().Test = &clsTest::Open;
    }
    void TearDown() override {
        for (frmTLAssistent* w : Wizards()) w->Schliessen();
        Settle();
        clsMain::Windows() = m_saved;
        MaskWindowTest::TearDown();
    }
    QList<frmTLAssistent*> Wizards() const {
        QList<frmTLAssistent*> out;
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<frmTLAssistent*>(s->widget()); w && s->isVisible()) out << w;
        return out;
    }
    QAction* TestMenu(int n) const {
        for (QAction* a : main->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Test &%1").arg(n)) return a;
        return nullptr;
    }
    clsMain letterApp;
    clsMain::Openers m_saved;
};

TEST_F(DeveloperCheck, TestOneOpensTheWizardWhoseButtonOpensTheEditor) {
    QAction* test1 = TestMenu(1);
    ASSERT_TRUE(test1);
    test1->trigger();
    Settle();
    ASSERT_EQ(Wizards().size(), 1);
    frmTLAssistent* w = Wizards().first();
    EXPECT_EQ(w->AnzahlSchritte(), 3);
    EXPECT_TRUE(w->SofortFertig());
    EXPECT_FALSE(w->CanReady());
    EXPECT_EQ(w->PageNr(), 1);
    EXPECT_EQ(w->lblInfo(0)->text(), QStringLiteral("Test"));
    tlRTF* rtf = w->RTF();
    ASSERT_TRUE(rtf);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(rtf->Tool(n)) << n;
    QAction* button = nullptr;
    for (QAction* a : rtf->ToolBar()->actions())
        if (a->toolTip() == QStringLiteral("Dies ist ein neuer Button")) button = a;
    ASSERT_TRUE(button);
    // Shown on the tool bar itself, with the larger editor: only formatting buttons go behind the
    // bar's extension when the page is narrower than the bar.
    QWidget* buttonWidget = rtf->ToolBar()->widgetForAction(button);
    ASSERT_TRUE(buttonWidget);
    EXPECT_TRUE(buttonWidget->isVisible());
    QWidget* bigEdit = rtf->ToolBar()->widgetForAction(rtf->BigEditAction());
    ASSERT_TRUE(bigEdit);
    EXPECT_TRUE(bigEdit->isVisible());
    QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS");
    if (dir.isEmpty()) dir = TestEnv::Folder(QStringLiteral("shots"));
    EXPECT_TRUE(w->parentWidget()->grab().save(dir + QStringLiteral("/Entwicklertest-offen.png")));

    // The button opens the large text editor on the field's text; what it hands back comes
    // into the field.
    rtf->SetText(QStringLiteral("Anfang"));
    QString seen;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& win) {
        auto& f = static_cast<frmBigEdit&>(win);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Test"));
        seen = f.TextBox()->Text();
        f.Editor()->moveCursor(QTextCursor::End);
        f.Editor()->insertPlainText(QStringLiteral(" und Ende"));
        f.cmdOK()->click();
    });
    button->trigger();
    Settle();
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("BigEdit"));
    EXPECT_EQ(seen, QStringLiteral("Anfang"));
    EXPECT_EQ(rtf->Text().trimmed(), QStringLiteral("Anfang und Ende"));

    // Free navigation: step 3 directly, and back to page 1 with its button again.
    w->StepButton(2)->click();
    Settle();
    EXPECT_EQ(w->PageNr(), 3);
    w->StepButton(0)->click();
    Settle();
    ASSERT_EQ(w->PageNr(), 1);
    int buttons = 0;
    for (QAction* a : w->RTF()->ToolBar()->actions())
        if (a->toolTip() == QStringLiteral("Dies ist ein neuer Button")) ++buttons;
    EXPECT_EQ(buttons, 1);

    // A second command: a second wizard with its own instance.
    main->Code().HauptVerteiler(99990);
    Settle();
    ASSERT_EQ(Wizards().size(), 2);
    EXPECT_NE(Wizards()[0]->Owner(), Wizards()[1]->Owner());

    // Page 1 at the wizard's minimum size: every control inside the window.
    frmTLAssistent* second = Wizards()[1];
    QWidget* outer = second->parentWidget();
    outer->resize(Units::TwipsToPixelsX(int(second->MinWidth())), Units::TwipsToPixelsY(int(second->MinHeight())));
    Settle();
    const QRect inside = second->rect();
    for (QWidget* c : second->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow() || c->objectName() == QLatin1String("FocusHighlight")) continue;
        const QRect r(c->mapTo(second, QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(r)) << c->metaObject()->className() << " " << c->objectName().toStdString() << " at " << r.x()
                                        << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    EXPECT_TRUE(outer->grab().save(dir + QStringLiteral("/Entwicklertest.png")));

    // Closing a wizard ends its instance; the other one stays.
    QPointer<QObject> instance(dynamic_cast<QObject*>(second->Owner()));
    ASSERT_TRUE(instance);
    second->Schliessen();
    Settle();
    EXPECT_FALSE(instance);
    EXPECT_EQ(Wizards().size(), 1);
}

// The real program started with "IDE": the developer menu's "Test 1" reaches the check, whose
// wizard is then the second loaded window beside the main window.
TEST(DeveloperCheckBinary, TestOneInTheProgram) {
    RealProgram program(TestEnv::Home(), "1\n", "menu:Test 1\nmenu:Geladene Forms anzeigen\n");
    ASSERT_TRUE(program.Start({QStringLiteral("/IDE")}));
    program.WaitShown(QStringLiteral("ShowText|"));
    program.End();
    EXPECT_FALSE(program.Failed()) << program.Record();
    const QString shown = program.Shown();
    EXPECT_TRUE(shown.contains(QLatin1String("ShowText|Geladene Forms - Anzahl: 2|"))) << shown.toStdString();
}

}  // namespace
