/*
 * Checks the main window's menus and keyboard handling: how menu numbers find their arrays, how
 * entries and shortcuts are registered, and which keys the application's event filter swallows or
 * translates. Keys are sent to a recording input field, so what is missing or changed in its list
 * shows what happened on the way. Key codes and modifier bits in the menu calls are Windows ones,
 * while the events sent are Qt's; the last test checks the translation between the two.
 */
#include "ShellFixture.h"
#include "platform/base/VirtualKeys.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// A key going down and up on a widget, delivered as the window system would (through the
// application's event filters).
class KeyRecorder : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Holds only what got past the event filters: a swallowed shortcut is missing here and a
    // translated key appears with its new code.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        keys << e->key();
        QLineEdit::keyPressEvent(e);
    }
};

// sendEvent delivers at once and leaves ownership with the caller, so the events can live on the
// stack and the result can be checked right after the call.
void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}
}  // namespace

// Below 1000, 1 to 10 are the submenus themselves. In a larger number the tens name the submenu
// and the units its element counted from 1: 23 is mnuSub2_2. Numbers without an array, such as 14,
// 20 or 24, give nullptr.
TEST_F(ShellTest, MenuNumbersMapToTheirArrays) {
    for (long n : {14L, 20L, 24L, 999L, 1005L, 1104L, 1105L, 0L}) EXPECT_EQ(code().MenuEntry(n), nullptr) << n;
    const std::pair<long, const char*> named[] = {{1, "mnuSub1"},       {10, "mnuSub10"},       {11, "mnuSub1_0"},
                                                  {23, "mnuSub2_2"},    {1000, "mnuMain"},      {1001, "mnuDateiStd"},
                                                  {1002, "mnuFensterStd"}, {1003, "mnuHelpHilfe"}, {1004, "mnuService"},
                                                  {1101, "mnuTalvenorStd"}, {1102, "mnuTalvenorTest"},
                                                  {1103, "mnuTalvenorSize"}, {1106, "mnuTalvenorExtra"}};
    for (const auto& [n, name] : named) {
        ASSERT_TRUE(code().MenuEntry(n)) << n;
        EXPECT_EQ(code().MenuEntry(n)->Name(), QString::fromLatin1(name));
    }
    EXPECT_EQ(code().SetMenuItem(1000, 12, 1, QStringLiteral("x"), QString()), nullptr);
}

TEST_F(ShellTest, AddMenuEntryReusesTemplatesAndLoadsElements) {
    QAction* first = code().AddMenuEntry(3, 30010, QStringLiteral("&Adressen"), QString());
    EXPECT_EQ(first, Entry(QStringLiteral("mnuSub3"), 0));
    QAction* second = code().AddMenuEntry(3, 30020, QStringLiteral("&Texte"), QString());
    // The first entry took over the template at index 0, so this one is a newly loaded element
    // with index 1.
    EXPECT_EQ(MenuArray::Index(second), 1);
    EXPECT_TRUE(first->isVisible());  // the template now carries a real entry
    // A separator first takes the template and is hidden again by the next entry.
    QAction* sep = code().AddMenuEntry(4, 0, QStringLiteral("-"), QString());
    EXPECT_TRUE(sep->isSeparator());
    code().AddMenuEntry(4, 30030, QStringLiteral("&Etwas"), QString());
    EXPECT_FALSE(sep->isVisible());
    // Entries stay together in their menu, in index order.
    QMenu* m = Entry(QStringLiteral("mnuMain"), 2)->menu();
    EXPECT_EQ(m->actions().indexOf(second), m->actions().indexOf(first) + 1);
    // Rights the user lacks: no entry, no item.
    TLStart::SetCommandLine(QStringLiteral("/User:Meier /Perm:a"));
    TLStart::UserName = QStringLiteral("Meier");
    TLStart::UserPerm = QStringLiteral("a");
    // The entry asks for right "b" and the user has only "a". The refusal is silent: no action, no
    // program item and no message.
    EXPECT_EQ(code().AddMenuEntry(3, 500, QStringLiteral("&Geheim"), QString(), QString(), QStringLiteral("b")), nullptr);
    EXPECT_EQ(code().Item(500), nullptr);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(ShellTest, ShortcutCaptions) {
    // The shift value adds up 1 for Umschalt, 2 for Strg and 4 for Alt, so 3 with key 114 reads
    // "Umschalt+Strg+F3". Key 0, key 256 and shift 8 are no valid combination, and the caption
    // stays without a suffix.
    const struct {
        int key, shift;
        const char* suffix;
    } cases[] = {{114, 3, "\tUmschalt+Strg+F3"}, {65, 2, "\tStrg+A"}, {123, 4, "\tAlt+F12"},
                 {0, 0, ""},                   {256, 0, ""},          {65, 8, ""}};
    for (const auto& c : cases) {
        QAction* a = code().AddMenuEntry(5, 30100, QStringLiteral("&Test"), QString(), QString(), QString(), c.key, c.shift);
        EXPECT_EQ(MenuArray::Caption(a), QStringLiteral("&Test") + QString::fromUtf8(c.suffix)) << c.key << " " << c.shift;
    }
}

TEST_F(ShellTest, ShortcutRunsItsCommandAndIsSwallowed) {
    code().Init(nullptr);
    code().AddMenuEntry(3, 30010, QStringLiteral("&Adressen"), QString(), QStringLiteral("/Object:X"), QString(), 114, 3);
    main->show();
    auto* edit = new KeyRecorder(main.get());
    edit->show();
    edit->setFocus();

    Press(edit, Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].progID, 30010);
    // The command ran and the field saw nothing, so the key was consumed before it reached the
    // control.
    EXPECT_TRUE(edit->keys.isEmpty());

    // Not a shortcut: the key reaches the control.
    Press(edit, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(edit->keys, QList<int>{Qt::Key_F3});
    EXPECT_EQ(app.calls.size(), 1u);

    // A second registration of the combination takes the key over.
    code().AddMenuEntry(3, 30020, QStringLiteral("&Texte"), QString(), QString(), QString(), 114, 3);
    Press(edit, Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(app.calls.back().progID, 30020);

    // With a modal window open shortcuts do nothing.
    QDialog modal(main.get());
    // Modal together with show() blocks the main window without starting a nested event loop, as
    // exec() would, so the test can go on.
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    // Handed over as variables because the call can change them; with a modal window open, the key
    // must come back unchanged.
    int key = 114, shift = 3;
    EXPECT_FALSE(code().TranslateAccelerator(key, shift));
    EXPECT_EQ(key, 114);
    modal.hide();
}

TEST_F(ShellTest, ShortcutSlotsRunOut) {
    // The combinations repeat after 24 entries: i = 1 and i = 25 both give key 113 with shift 1.
    // After these 255 registrations a further entry is still created, but without its shortcut.
    for (int i = 1; i <= 255; ++i)
        code().AddMenuEntry(6, 30000 + i, QStringLiteral("E%1").arg(i), QString(), QString(), QString(), 112 + (i % 12), i % 8);
    QAction* last = code().AddMenuEntry(6, 31000, QStringLiteral("Letzter"), QString(), QString(), QString(), 65, 2);
    EXPECT_EQ(MenuArray::Caption(last), QStringLiteral("Letzter"));
    int key = 65, shift = 2;
    // Strg+A was asked for only by the last entry, so finding nothing here shows that it was not
    // registered.
    EXPECT_FALSE(code().TranslateAccelerator(key, shift));
}

TEST_F(ShellTest, FunctionKeysBecomePageKeysWhenSetOn) {
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("FKeysAsPageKeys"), true));
    main->show();
    auto* edit = new KeyRecorder(main.get());
    edit->show();
    edit->setFocus();
    Press(edit, Qt::Key_F11);
    Press(edit, Qt::Key_F12);
    Press(edit, Qt::Key_F11, Qt::ShiftModifier);
    // Only the plain keys are translated. F11 together with Shift arrives as it was pressed.
    EXPECT_EQ(edit->keys, (QList<int>{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F11}));
}

TEST_F(ShellTest, DevelopmentModeInstallsNoKeyboardFilter) {
    // The fixture's window was made without the switch, so it is removed and the hooks and tables
    // are reset before a new one is built under "/IDE".
    main.reset();
    SubClass::ResetForTests();
    SubClass::InitTables();
    TLStart::SetCommandLine(QStringLiteral("/IDE"));
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("FKeysAsPageKeys"), true));
    main = std::make_unique<frmMain>();
    EXPECT_FALSE(SubClass::HooksInstalled());
    main->show();
    auto* edit = new KeyRecorder(main.get());
    edit->show();
    Press(edit, Qt::Key_F11);
    // The page key setting is on, so F11 arriving unchanged is due to the missing filter.
    EXPECT_EQ(edit->keys, QList<int>{Qt::Key_F11});
}

TEST_F(ShellTest, PopupClicksReachTheActiveChildUnlessTheShellOpenedIt) {
    struct PopChild : FakeChild {
        QList<QPair<int, QString>> pops;
        bool Popup(int index, const QString& caption) override {
            pops << qMakePair(index, caption);
            return true;
        }
    };
    // Added to the MDI area and made active, because a popup click is passed to the active child.
    auto* c = new PopChild;
    QMdiSubWindow* sub = main->MdiArea()->addSubWindow(c);
    sub->show();
    main->MdiArea()->setActiveSubWindow(sub);
    // One answer for each of the two popups below: entry 2, then entry 1.
    TestEnv::Dialogs() << 2 << 1;
    QString chosen;
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, chosen, QStringList{QStringLiteral("&Eins"), QStringLiteral("&Zwei")}), 2);
    EXPECT_EQ(chosen, QStringLiteral("Zwei"));
    EXPECT_EQ(main->PopItem, 2);
    QString mine = QStringLiteral("x");
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, mine, QStringList{QStringLiteral("&Eins")}), 1);
    // The second popup was called with a text that was not empty, and its click was not passed on.
    // The child knows only the first, with the caption freed of its access key.
    EXPECT_EQ(c->pops, (QList<QPair<int, QString>>{{2, QStringLiteral("Zwei")}}));
}

// The pairs in the table are checked in both directions; the single checks after it cover cases
// outside the table.
TEST(VirtualKeys, TranslateBetweenQtAndWindowsCodes) {
    const std::pair<int, int> cases[] = {{Qt::Key_A, 65},       {Qt::Key_Z, 90},       {Qt::Key_0, 48},
                                         {Qt::Key_F1, 112},     {Qt::Key_F3, 114},     {Qt::Key_F16, 127},
                                         {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_Return, 13},
                                         {Qt::Key_Escape, 27},  {Qt::Key_Delete, 0x2E}, {Qt::Key_Space, 32}};
    for (const auto& [qt, vk] : cases) {
        EXPECT_EQ(VirtualKeys::FromQtKey(qt), vk) << qt;
        EXPECT_EQ(VirtualKeys::ToQtKey(vk), qt) << vk;
    }
    // The second argument marks the numeric keypad, whose 5 has the code 0x65 instead of 0x35.
    EXPECT_EQ(VirtualKeys::FromQtKey(Qt::Key_5, true), 0x65);
    // A shifted character maps to the key it sits on, so "!" and "1" share one code and the way
    // back could not be unique.
    EXPECT_EQ(VirtualKeys::FromQtKey(Qt::Key_Exclam), '1');
    // Strg counts 2 and Alt 4, which makes 6; in the other direction 3 splits into 1 for Shift and
    // 2 for Strg.
    EXPECT_EQ(VirtualKeys::ShiftState(Qt::ControlModifier | Qt::AltModifier), 6);
    EXPECT_EQ(VirtualKeys::ToModifiers(3), Qt::ShiftModifier | Qt::ControlModifier);
}
