/*
 * Checks TLStart's popup menu from the text of an item up to the number that is returned. Item
 * texts are first parsed on their own through ParsePopItem. The later tests call ShowPopUpMenue
 * against the scripted dialog driver: an answer is queued before the call, and what was shown is
 * read from the driver afterwards. The last test puts in a driver of its own that opens a menu
 * from within the open one, and gives the previous driver back before it goes on with scripted
 * answers.
 */
#include "core/Fehlerwacht.h"
#include "core/TLStart.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "support/TestEnv.h"

#include <QPushButton>

#include <gtest/gtest.h>

// A leading # takes up to three flags, in the order visible, enabled, checked. In "#1x0Grau" the x
// counts as not set, so the item is visible but disabled; in "#9" the 9 counts as set and the two
// missing flags as not set. Without # an item is visible, enabled and unchecked. Only the first @
// splits off the help text, and an empty text becomes the separator "-".
TEST(PopupMenu, ItemTextSyntax) {
    const struct {
        const char* text;
        const char* caption;
        const char* help;
        bool visible, enabled, checked;
    } cases[] = {
        {"", "-", "", true, true, false},
        {"-", "-", "", true, true, false},
        {"&Alle markieren", "&Alle markieren", "", true, true, false},
        {"&Drucken@Druckt die Liste", "&Drucken", "Druckt die Liste", true, true, false},
        {"#000&Konfigurieren", "&Konfigurieren", "", false, false, false},
        {"#111Fett@Hilfe@mit At", "Fett", "Hilfe@mit At", true, true, true},
        {"#1x0Grau", "Grau", "", true, false, false},
        {"#9", "", "", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TLStart::PopItemSpec p = TLStart::ParsePopItem(QString::fromUtf8(c.text));
        EXPECT_EQ(p.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(p.help, QString::fromUtf8(c.help));
        EXPECT_EQ(p.visible, c.visible);
        EXPECT_EQ(p.enabled, c.enabled);
        EXPECT_EQ(p.checked, c.checked);
    }
}

TEST(PopupMenu, AnswersTheNumberAndCaptionChosen) {
    auto& d = TestEnv::Dialogs();
    QString chosen;
    d << 2;
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, chosen, QStringList{QStringLiteral("&Alle markieren"), QStringLiteral("Markierungen &entfernen")}), 2);
    // The driver gets the captions with their & marks, joined by |, while the caller gets the
    // chosen caption without them.
    EXPECT_EQ(chosen, QStringLiteral("Markierungen entfernen"));
    EXPECT_EQ(d.ShownDialogs().back().text, QStringLiteral("&Alle markieren|Markierungen &entfernen"));

    d.Push(ScriptedDialogDriver::Cancel{});
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, chosen, QStringList{QStringLiteral("&Eins")}), 0);
    // After a cancel the output text does not keep the earlier choice; it is set to this fixed
    // word.
    EXPECT_EQ(chosen, QStringLiteral("PopUpMenue"));

    // Hidden items, separators and expanded lists are counted.
    d << QStringLiteral("Ausblenden");
    // The nested list is counted in place: Konfigurieren is 1, the separator 2, A 3 and Ausblenden
    // 4. The scripted answer names the item without its &.
    const QVariantList items{QStringLiteral("#000&Konfigurieren"), QStringList{QStringLiteral("-"), QStringLiteral("A")},
                             QStringLiteral("&Ausblenden")};
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 4, chosen, items), 4);
    EXPECT_EQ(d.ShownDialogs().back().flags, 4);  // default item shown bold

    // A default that is hidden, disabled or out of range shows no bold item.
    for (long def : {1L, 9L, 0L}) {
        // Of the four items, 1 is the hidden one, 9 lies past the end and 0 before the start.
        d << 0;
        TLStart::ShowPopUpMenue(10, 10, def, chosen, items);
        EXPECT_EQ(d.ShownDialogs().back().flags, 0) << def;
    }
}

TEST(PopupMenu, RecordsItselfAndRefusesASecondPopup) {
    class Reentering : public ScriptedDialogDriver {
    public:
        // Starts at a value the menu does not answer here, so that -1 can only come from the
        // nested call.
        long inner = 99;
        int PopupMenu(const PopupMenuRequest&) override {
            QString g;
            inner = TLStart::ShowPopUpMenue(-1, -1, 0, g, QStringList{QStringLiteral("innen")});
            return 1;
        }
    };
    // The raw pointer is kept to read inner after the ownership has gone to SetDialogDriver. It is
    // valid until the old driver is put back below.
    auto* driver = new Reentering;
    auto old = SetDialogDriver(std::unique_ptr<DialogDriver>(driver));
    QString g = QStringLiteral("vorher");
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, g, QStringList{QStringLiteral("&Außen")}), 1);
    EXPECT_EQ(driver->inner, -1);
    EXPECT_EQ(g, QStringLiteral("Außen"));
    const QStringList& stack = Fehlerwacht::Instance().CallStackEntries();
    // The pattern has to match the whole entry, hence the .* at both ends.
    const qsizetype at = stack.indexOf(QRegularExpression(QStringLiteral(".*\\[TLStart\\] Public Function ShowPopUpMenue.*")));
    ASSERT_GE(at, 0);
    // Parameters read in declaration order under the entry.
    EXPECT_TRUE(stack[at + 1].startsWith(QStringLiteral("\tX:")));
    // Gewaehlt is the fourth parameter, so it stands four entries below the procedure; the items
    // follow, counted from 0.
    EXPECT_TRUE(stack[at + 4].startsWith(QStringLiteral("\tGewaehlt:")));
    EXPECT_TRUE(stack[at + 5].startsWith(QStringLiteral("\tMenue(0):")));
    SetDialogDriver(std::move(old));

    // An argument that is no text reaches the error reporter; the next popup works again.
    QObject notText;
    QString g2;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction(
        [](QWidget& w) { w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click(); });
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, g2, QVariantList{QVariant::fromValue<QObject*>(&notText)}), 0);
    TestEnv::Dialogs() << 1;
    // The answer 1 instead of -1 shows that the failed call did not leave the menu marked as open.
    EXPECT_EQ(TLStart::ShowPopUpMenue(-1, -1, 0, g2, QStringList{QStringLiteral("&Eins")}), 1);
}
