// The keys of the real main window with a child in front: the child's access keys win over the
// menu bar's, the menu bar keeps the letters the child does not use, Return presses a focused
// button of the child, and one Escape out of a menu gives the keys back to the child.
#include "ShellFixture.h"

#include "platform/widgets/AccessKeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

class AccessKeysTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        code().Init(nullptr);
        main->resize(900, 700);
        main->show();
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        child = AddChild(QStringLiteral("Assistent"), [this](FakeChild* c) {
            auto* lay = new QVBoxLayout(c);
            edit = new QLineEdit(c);
            auto* label = new QLabel(QStringLiteral("&Name"), c);
            label->setBuddy(edit);
            lay->addWidget(label);
            lay->addWidget(edit);
            for (const char* text : {"&Selektieren", "&Fertigstellen", "&Schließen"}) {
                auto* b = new QPushButton(QString::fromUtf8(text), c);
                lay->addWidget(b);
                buttons << b;
            }
            other = new QLineEdit(c);
            lay->addWidget(other);
        });
        other->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), other);
    }
    // The popup menu open now; null when none is.
    static QWidget* Popup() { return QApplication::activePopupWidget(); }

    FakeChild* child = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QList<QPushButton*> buttons;
};

TEST_F(AccessKeysTest, TheChildsKeysWinAndTheMenuBarKeepsTheRest) {
    QSignalSpy selektieren(buttons[0], &QPushButton::clicked), fertig(buttons[1], &QPushButton::clicked),
        schliessen(buttons[2], &QPushButton::clicked);

    // "&Fenster" of the menu bar and "&Fertigstellen" of the child: the child's button.
    QTest::keyClick(other, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(fertig.wait()) << "Alt+F";
    EXPECT_EQ(Popup(), nullptr);
    // Two buttons with S: the first in reading order, as often as the key is pressed from elsewhere.
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(selektieren.wait()) << "Alt+S";
    EXPECT_EQ(schliessen.count(), 0);
    EXPECT_EQ(Popup(), nullptr);
    // A label's key gives its field the focus.
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(edit->text().isEmpty());

    // "&Datei": the child has no D, the menu bar opens its menu.
    QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(Popup() != nullptr);
    EXPECT_EQ(Popup(), main->mnuDatei);
    // One Escape closes it and gives the keys back: typing reaches the child's field.
    QTest::keyClick(Popup(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    EXPECT_FALSE(main->menuBar()->hasFocus());
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

TEST_F(AccessKeysTest, ReturnPressesTheFocusedButtonOfTheChild) {
    QSignalSpy fertig(buttons[1], &QPushButton::clicked);
    buttons[1]->setFocus();
    QTest::keyClick(buttons[1], Qt::Key_Return);
    EXPECT_TRUE(fertig.wait());
    EXPECT_EQ(Popup(), nullptr);
}

// Reading order decides among controls with one key, and the focused one passes it on.
TEST(AccessKeysTarget, FirstInReadingOrderThenTheNext) {
    QWidget root;
    auto* unten = new QPushButton(QStringLiteral("&Schließen"), &root);
    auto* oben = new QPushButton(QStringLiteral("&Selektieren"), &root);
    auto* aus = new QPushButton(QStringLiteral("&Sonstiges"), &root);
    unten->setGeometry(10, 200, 80, 25);
    oben->setGeometry(10, 20, 80, 25);
    aus->setGeometry(10, 100, 80, 25);
    aus->setEnabled(false);
    auto* ohne = new QPushButton(QStringLiteral("Suchen"), &root);
    ohne->setGeometry(10, 5, 80, 25);
    root.show();
    EXPECT_EQ(AccessKeys::Target(&root, Qt::Key_S, nullptr), oben);
    EXPECT_EQ(AccessKeys::Target(&root, Qt::Key_S, oben), unten);
    EXPECT_EQ(AccessKeys::Target(&root, Qt::Key_S, unten), oben);
    EXPECT_EQ(AccessKeys::Target(&root, Qt::Key_X, nullptr), nullptr);
}

// One key per window: the window's push buttons keep theirs in the order the window made them,
// then the other controls in reading order; a control that lost its key shows the next free
// letter of its caption. A dialog of the window keeps its own keys.
TEST(AccessKeysResolve, OneKeyPerWindowItsButtonsFirst) {
    QWidget maske;
    auto* anrede = new QLabel(QStringLiteral("&Anrede"), &maske);
    anrede->setBuddy(new QLineEdit(&maske));
    anrede->setGeometry(10, 10, 80, 25);
    QList<QPushButton*> knoepfe;
    for (const char* text : {"&OK", "&Abbrechen", "&Drucken", "Seiten&ansicht"}) knoepfe << new QPushButton(QString::fromUtf8(text), &maske);
    // The buttons added last stand left of the first two, as in the record mask.
    const int links[] = {300, 400, 100, 200};
    for (int i = 0; i < 4; ++i) knoepfe[i]->setGeometry(links[i], 300, 90, 25);
    auto* dialog = new QWidget(&maske, Qt::Dialog);
    auto* dialogKnopf = new QPushButton(QStringLiteral("&Abbrechen"), dialog);
    AccessKeys::Resolve(&maske);
    EXPECT_EQ(knoepfe[0]->text(), QStringLiteral("&OK"));
    EXPECT_EQ(knoepfe[1]->text(), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(knoepfe[2]->text(), QStringLiteral("&Drucken"));
    EXPECT_EQ(knoepfe[3]->text(), QStringLiteral("Seitena&nsicht"));
    EXPECT_EQ(anrede->text(), QStringLiteral("An&rede"));  // n is taken by now
    EXPECT_EQ(dialogKnopf->text(), QStringLiteral("&Abbrechen"));
    maske.show();
    EXPECT_EQ(AccessKeys::Target(&maske, Qt::Key_A, nullptr), knoepfe[1]);

    QWidget kriterien;
    auto* strasse = new QLabel(QStringLiteral("&Straße"), &kriterien);
    strasse->setBuddy(new QLineEdit(&kriterien));
    strasse->setGeometry(10, 10, 80, 25);
    auto* sortiert = new QCheckBox(QStringLiteral("&Sortiert"), &kriterien);
    sortiert->setGeometry(10, 50, 80, 25);
    auto* mengen = new QLabel(QStringLiteral("Mengen && &Summen"), &kriterien);
    mengen->setBuddy(new QLineEdit(&kriterien));
    mengen->setGeometry(10, 90, 80, 25);
    auto* start = new QPushButton(QStringLiteral("&Start"), &kriterien);
    start->setGeometry(10, 300, 80, 25);
    AccessKeys::Resolve(&kriterien);
    EXPECT_EQ(start->text(), QStringLiteral("&Start"));
    EXPECT_EQ(strasse->text(), QStringLiteral("S&traße"));
    EXPECT_EQ(sortiert->text(), QStringLiteral("S&ortiert"));
    EXPECT_EQ(mengen->text(), QStringLiteral("Mengen && S&ummen"));
    kriterien.show();
    EXPECT_EQ(AccessKeys::Target(&kriterien, Qt::Key_S, nullptr), start);
}

}  // namespace
