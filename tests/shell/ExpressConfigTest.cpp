/*
 * Checks the wizard that assigns a program function to an express button, first its list of
 * functions and then its two pages. The list test calls the static ListEntries on a hand-built map
 * and needs no window. The other tests share a fixture that registers two functions with the
 * shell, opens the wizard through Go and works it through the returned driver. The signals the
 * wizard's owner would receive are written as strings into events, so a test can compare both
 * their content and their order.
 */
#include "ExpressFixture.h"
#include "platform/widgets/Units.h"

#include <QRadioButton>

namespace {

// configType defaults to 0, the value that the listing with false as its second argument leaves
// out.
ProgItemPtr MakeItem(long id, const QString& caption, const QString& tooltip = QString(), long configType = 0) {
    auto p = std::make_shared<ProgItem>();
    p->ProgID = id;
    p->ProgCaption = caption;
    p->ProgTooltip = tooltip;
    p->ConfigType = configType;
    return p;
}

// Comparing by code units puts capitals before small letters and "Ä" (U+00C4) after "z", so
// "Zebra" precedes "apfel" and "Ärger" comes last. Only the first access key mark is dropped:
// "&Datei && &speichern" keeps its later ones. An item without a caption is named after its ID,
// with the tooltip in brackets.
TEST(ExpressConfigList, EntriesAreNamedAndSortedByCodeUnits) {
    std::map<long, ProgItemPtr> items;
    for (const ProgItemPtr& p : {MakeItem(1, QStringLiteral("Zebra")), MakeItem(2, QStringLiteral("apfel")),
                                 MakeItem(3, QStringLiteral("Ärger")), MakeItem(4, QStringLiteral("zoo")),
                                 MakeItem(94032, QString(), QStringLiteral("Spezial")),
                                 MakeItem(5, QStringLiteral("&Datei && &speichern")),
                                 MakeItem(6, QStringLiteral("Nur &hier"), QString(), 2)})
        items[p->ProgID] = p;
    QStringList texts;
    std::vector<long> ids;
    for (const auto& e : clsExpressConfig::ListEntries(items, true)) {
        texts << e.text;
        ids.push_back(e.progID);
    }
    // The map hands its items over by ascending ID, so this order can only come from the sorting
    // by text.
    EXPECT_EQ(texts, (QStringList{"Datei && &speichern", "Funktion 94032 (Spezial)", "Nur hier", "Zebra", "apfel", "zoo",
                                  "Ärger"}));
    EXPECT_EQ(ids, (std::vector<long>{5, 94032, 6, 1, 2, 4, 3}));
    // Of the seven items only number 6 has a ConfigType other than 0.
    const auto only = clsExpressConfig::ListEntries(items, false);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].progID, 6);
}

class ExpressConfigTest : public ShellTest {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        ShellTest::SetUp();
        code().Init(nullptr);
        code().AddProgItem(500, QStringLiteral("&Brief"), QString(), QStringLiteral("Neuer Brief"), 0, 0, QString());
        code().AddProgItem(501, QStringLiteral("&Liste"), QString(), QStringLiteral("Alle Einträge"), 0, 0, QString());
        main->show();
        config = std::make_unique<clsExpressConfig>();
        // The receiver gets the definition by reference. It must arrive as the empty dictionary
        // that Go passed in, since nothing here adds arguments.
        QObject::connect(config.get(), &clsExpressConfig::AssiReady,
                         [this](QString caption, QString tooltip, long height, long progID, ArgDictPtr& definition) {
                             events << QStringLiteral("AssiReady %1|%2|%3|%4").arg(caption, tooltip).arg(height).arg(progID);
                             EXPECT_TRUE(definition && definition->Count() == 0);
                         });
        QObject::connect(config.get(), &clsExpressConfig::AssiTerminate, [this] { events << QStringLiteral("AssiTerminate"); });
    }
    void TearDown() override {
        // The wizard's owner goes before the main window does. Objects released with deleteLater
        // need the explicit DeferredDelete call, because processEvents alone does not delete them.
        config.reset();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellTest::TearDown();
    }
    // typ is the program ID to preselect; 0 matches no registered function and leaves the list
    // without a selection.
    ConfigDriver Go(const QString& caption, const QString& tooltip, long height, long typ) {
        config->SetTooltipLength(100);
        config->Go(QStringLiteral("Express-Button 3"), caption, tooltip, height, typ, std::make_shared<ArgDict>(), true, nullptr);
        return ConfigDriver{config->Assi()};
    }
    clsMainCode& code() const { return main->Code(); }

    std::unique_ptr<clsExpressConfig> config;
    QStringList events;
};

// The tooltip alone decides whose texts are proposed: "Mein" with "Meins" survives a change of
// function, while "Mein" without a tooltip gives way to "&Brief".
TEST_F(ExpressConfigTest, ProposalsFollowTheCurrentTooltip) {
    struct Case {
        QString caption, tooltip;
        QString choose;
        QString proposedCaption, proposedTooltip;
    };
    const Case cases[] = {
        // A free button: the chosen function's texts, access key included.
        {QString(), QString(), QStringLiteral("Liste (Alle Einträge)"), QStringLiteral("&Liste"), QStringLiteral("Alle Einträge")},
        // With a tooltip: the button's own texts, also for another function.
        {QStringLiteral("Mein"), QStringLiteral("Meins"), QStringLiteral("Liste (Alle Einträge)"), QStringLiteral("Mein"),
         QStringLiteral("Meins")},
        // A caption without a tooltip: the function's texts.
        {QStringLiteral("Mein"), QString(), QStringLiteral("Brief (Neuer Brief)"), QStringLiteral("&Brief"),
         QStringLiteral("Neuer Brief")},
    };
    for (const Case& c : cases) {
        // Each case needs an unused object. The signal connections made in SetUp end with the
        // first one, so events records nothing in this test.
        config = std::make_unique<clsExpressConfig>();
        ConfigDriver w = Go(c.caption, c.tooltip, -1, 500);
        ASSERT_TRUE(w.w);
        EXPECT_EQ(w.w->FormCaption(), QStringLiteral("Express-Button 3"));
        EXPECT_EQ(w.Selected(), QStringLiteral("Brief (Neuer Brief)"));
        ASSERT_TRUE(w.Choose(c.choose));
        w.Next();
        EXPECT_EQ(w.w->Text(1), c.proposedCaption) << c.caption.toStdString();
        EXPECT_EQ(w.w->Text(2), c.proposedTooltip) << c.caption.toStdString();
        EXPECT_EQ(w.w->Elemente(), 2);  // a negative height offers no height choice
        w.Cancel();
    }
}

TEST_F(ExpressConfigTest, FinishReportsTheChoiceAndCancelOnlyTerminates) {
    ConfigDriver w = Go(QString(), QString(), 3, 0);
    EXPECT_EQ(w.Selected(), QString());
    w.Next();
    EXPECT_EQ(w.Message(), QStringLiteral("Sie müssen eine Programmfunktion auswählen."));
    EXPECT_EQ(w.w->PageNr(), 1);
    ASSERT_TRUE(w.Choose(QStringLiteral("Liste (Alle Einträge)")));
    w.Next();
    ASSERT_EQ(w.w->Elemente(), 3);
    const long first = w.w->Data(3)->FirstCtrl;
    // The height choices are numbered in a row from FirstCtrl, so height h sits at first + h - 1
    // and height 3 at first + 2.
    auto* three = qobject_cast<QRadioButton*>(w.w->Ctrl(QStringLiteral("optButton"), first + 2));
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->isChecked());  // the given height is preselected

    // An empty caption is refused and the focus goes to it; an empty tooltip is accepted.
    w.w->SetText(1, QString());
    w.w->SetText(2, QString());
    w.Next();
    EXPECT_EQ(w.Message(), QStringLiteral("Sie müssen eine Bezeichnung für den Button angeben."));
    // A refused finish must not emit anything, or the owner would store a half-filled button.
    EXPECT_TRUE(events.isEmpty());
    w.w->SetText(1, QStringLiteral("Liste"));
    w.w->SetText(2, QStringLiteral("Tip"));
    // first + 1 is height 2, which differs from the given 3 and so shows that the user's choice is
    // the one reported.
    qobject_cast<QRadioButton*>(w.w->Ctrl(QStringLiteral("optButton"), first + 1))->setChecked(true);
    // Back to page 1 and forward again: the choice stays preselected, the saved texts return.
    w.w->MainButton(0)->click();
    EXPECT_EQ(w.Selected(), QStringLiteral("Liste (Alle Einträge)"));
    w.Next();
    EXPECT_EQ(w.w->Text(1), QStringLiteral("Liste"));
    EXPECT_EQ(w.w->Text(2), QStringLiteral("Tip"));
    // FirstCtrl is read again, so the check does not rely on the page keeping its control numbers
    // when it is shown a second time.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(w.w->Ctrl(QStringLiteral("optButton"), w.w->Data(3)->FirstCtrl + 1))->isChecked());
    w.w->SetText(2, QString());
    w.Next();
    // The fields are caption, tooltip, height and program ID; the empty tooltip leaves two bars
    // side by side. AssiReady has to come before AssiTerminate.
    EXPECT_EQ(events, (QStringList{"AssiReady Liste||2|501", "AssiTerminate"}));

    events.clear();
    // The new object starts without connections, so both signals are connected again, this time
    // recording just their names.
    config = std::make_unique<clsExpressConfig>();
    QObject::connect(config.get(), &clsExpressConfig::AssiReady, [this] { events << QStringLiteral("AssiReady"); });
    QObject::connect(config.get(), &clsExpressConfig::AssiTerminate, [this] { events << QStringLiteral("AssiTerminate"); });
    w = Go(QStringLiteral("A"), QStringLiteral("B"), -1, 500);
    w.Next();
    // Cancelling on the second page, with valid texts already filled in, still reports no result.
    w.Cancel();
    EXPECT_EQ(events, QStringList{"AssiTerminate"});
}

}  // namespace
