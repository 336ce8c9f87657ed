// The map and telephone options wizards: opened when there is no address, their page, enabling
// rules and checks, and what Cancel and Finish store.
#include "MapAdressTestSupport.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/frmTLAssistent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

namespace {

using namespace MapTest;

// Opens the real options wizard through clsMapAdress::Open, works its controls as a user would and
// reads the registry to see what was stored. The helpers find the visible wizard and reach its
// controls by element number, so the tests depend on the order of the elements on each page.
// Options must be written before Open, because the page is filled from them when it appears. After
// Finish, Cancel or close, Flush lets the window go away before the next check or the next wizard.
class MapOptionsWizard : public testing::Test {
protected:
    // A test that stops at a failed assertion can leave its wizard open; closing it here keeps it
    // out of the next test's W().
    ~MapOptionsWizard() override {
        if (frmTLAssistent* w = W()) w->close();
        Flush();
    }
    // processEvents alone leaves deferred deletes in the queue, so they are sent separately;
    // otherwise closed wizards would pile up.
    static void Flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the options as the menu does without an address.
    void Open(const QString& function) {
        // A null text passes no dictionary at all, any other text one that holds only the function
        // and no address.
        ArgDictPtr args = function.isNull() ? nullptr : Args(function, nullptr);
        // Only "Tel" goes in under 30060. "Geo" and "x" use 30050 and still get the telephone
        // page, so the function text decides here and not the command number.
        EXPECT_EQ(clsMapAdress::Open(function == QLatin1String("Tel") ? 30060 : 30050, args), 0);
        ASSERT_TRUE(W());
        Flush();
    }
    static frmTLAssistent* W() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmTLAssistent*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    QAbstractButton* OptionButton(long element, long n) {
        // All option buttons of the wizard share one control array. FirstCtrl is the index of the
        // element's first button and n counts from 1: with FirstCtrl 4, the third button has index
        // 6.
        return qobject_cast<QAbstractButton*>(W()->Ctrl(QStringLiteral("optButton"), W()->Data(element)->FirstCtrl + n - 1));
    }
    // Check boxes and text fields are indexed by the element number itself, unlike the option
    // buttons.
    QCheckBox* Check(long element) { return qobject_cast<QCheckBox*>(W()->Ctrl(QStringLiteral("chkBox"), element)); }
    TLText* Text(long element) { return qobject_cast<TLText*>(W()->Ctrl(QStringLiteral("TLText"), element)); }
    void Finish() { W()->MainButton(1)->click(); }
    void Cancel() { W()->MainButton(3)->click(); }
    // The element that holds the focus of the wizard.
    long Focused() {
        // A control may pass the focus to a child widget of its own, so an element also counts as
        // focused when it contains the focus widget. The result is 0 when no element matches.
        QWidget* f = W()->focusWidget();
        for (long i = 1; i <= W()->Elemente(); ++i) {
            QWidget* c = W()->Data(i)->Control;
            if (c && f && (c == f || c->isAncestorOf(f))) return i;
        }
        return 0;
    }
    // Finishes with a refused page: the message shown, the wizard still open.
    QString Refused() {
        // Earlier dialogs are forgotten first, so the count below covers this Finish alone. Any
        // count other than one is returned as text, which makes the comparison fail with a
        // readable reason.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        Finish();
        Flush();
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        EXPECT_TRUE(W());
        return shown.size() == 1 ? shown[0].text : QStringLiteral("<%1 dialogs>").arg(shown.size());
    }
};

TEST_F(MapOptionsWizard, MapPageValuesEnablingAndChecks) {
    SetOption(QStringLiteral("Zoom"), QStringLiteral("12"));
    SetOption(QStringLiteral("Typ"), QStringLiteral("4"));
    Open(QStringLiteral("Map"));
    frmTLAssistent* w = W();
    EXPECT_EQ(w->FormCaption(), QStringLiteral("Optionen zur Kartenanzeige"));
    EXPECT_EQ(w->RegistryName(), QStringLiteral("assMapAdress"));
    EXPECT_EQ(w->FormHelpContextID(), 30050);
    EXPECT_FALSE(w->ZeigSchritte());
    EXPECT_FALSE(w->ZeigTitel());
    ASSERT_EQ(w->Elemente(), 8);
    // By number, the elements used here are 2 the provider, 3 the template, 4 routing, 5 the means
    // of transport, 6 the map type, 7 the zoom and 8 the coding. Provider and coding show
    // defaults, type and zoom the values stored above.
    EXPECT_EQ(w->Wert(2), 2);
    EXPECT_EQ(w->Wert(6), 4);
    EXPECT_EQ(Text(7)->Text(), QStringLiteral("12"));
    EXPECT_EQ(w->Wert(8), 1);
    EXPECT_EQ(OptionButton(5, 4)->text(), QStringLiteral("&Fußweg"));
    // Right after opening all fields are enabled, even the template, which provider 2 disables
    // further down. The enabling rules show their effect only after a click.
    for (long i = 1; i <= 8; ++i) EXPECT_TRUE(w->FieldEnabled(i)) << i;

    // The other application: its template, no map type or zoom, no means of transport.
    OptionButton(2, 1)->click();
    EXPECT_TRUE(w->FieldEnabled(3));
    EXPECT_FALSE(w->FieldEnabled(6));
    EXPECT_FALSE(w->FieldEnabled(7));
    EXPECT_FALSE(w->FieldEnabled(5));
    // The web map with routing: the means of transport.
    OptionButton(2, 2)->click();
    EXPECT_FALSE(w->FieldEnabled(3));
    EXPECT_TRUE(w->FieldEnabled(6));
    EXPECT_FALSE(w->FieldEnabled(5));
    // Routing is off by default, so this click switches it on, and it stays on for the rest of the
    // test. The means of transport needs both routing and provider 2, which is why provider 3
    // disables it again.
    Check(4)->click();
    EXPECT_TRUE(w->FieldEnabled(5));
    OptionButton(2, 3)->click();
    EXPECT_FALSE(w->FieldEnabled(5));

    // The checks of the other application's template.
    OptionButton(2, 1)->click();
    // The checks stop at the first failure, in the order empty, %1, %2, and put the focus on the
    // template field. Each text below passes the checks before the one it is meant to fail.
    Text(3)->SetText(QString());
    EXPECT_EQ(Refused(), QStringLiteral("Es muss ein Anwendungsstring eingegeben werden. Nur für die angegebenen Provider ist die "
                                        "Aufrufmethode dem Programm bekannt."));
    EXPECT_EQ(Focused(), 3);
    Text(3)->SetText(QStringLiteral("/usr/bin/karte %2"));
    EXPECT_EQ(Refused(), QStringLiteral("Der Anwendungsstring muss den Platzhalter \"%1\" enthalten, damit die Zieladresse korrekt "
                                        "eingefügt werden kann."));
    Text(3)->SetText(QStringLiteral("C:\\Karte.exe %1"));
    EXPECT_EQ(Refused(), QStringLiteral("Der Anwendungsstring muss den Platzhalter \"%2\" enthalten, damit die Heimatadresse korrekt "
                                        "eingefügt werden kann."));
    EXPECT_EQ(Focused(), 3);
    // Three refused attempts must not have written anything.
    EXPECT_TRUE(Option(QStringLiteral("MapApp")).isEmpty());

    // Finish stores the page as it is.
    Text(3)->SetText(QStringLiteral("C:\\Karte.exe %1 %2"));
    // The means of transport stays disabled for the other application: a click changes nothing.
    OptionButton(5, 3)->click();
    OptionButton(8, 2)->click();
    TestEnv::Dialogs().Clear();
    Finish();
    Flush();
    EXPECT_FALSE(W());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(Option(QStringLiteral("MapProvider")), QStringLiteral("1"));
    EXPECT_EQ(Option(QStringLiteral("MapApp")), QStringLiteral("C:\\Karte.exe %1 %2"));
    EXPECT_EQ(Option(QStringLiteral("Routing")), QStringLiteral("-1"));
    // The click on the third means of transport hit a disabled button, so the default 1 is stored.
    // Zoom and type are disabled as well, yet they are stored with the values they held.
    EXPECT_EQ(Option(QStringLiteral("RouteType")), QStringLiteral("1"));
    EXPECT_EQ(Option(QStringLiteral("Zoom")), QStringLiteral("12"));
    EXPECT_EQ(Option(QStringLiteral("Typ")), QStringLiteral("4"));
    EXPECT_EQ(Option(QStringLiteral("MapCoding")), QStringLiteral("2"));
    // The map page leaves the telephone options alone.
    EXPECT_TRUE(Option(QStringLiteral("TelProvider")).isEmpty());
}

TEST_F(MapOptionsWizard, CancelStoresNothing) {
    Open(QStringLiteral("Map"));
    OptionButton(2, 3)->click();
    Text(7)->SetText(QStringLiteral("5"));
    Cancel();
    Flush();
    EXPECT_FALSE(W());
    // None of these was stored before, so an empty value proves that nothing was written,
    // including the fields left unchanged.
    for (const char* name : {"MapProvider", "Zoom", "MapApp", "Routing", "MapCoding"}) EXPECT_TRUE(Option(QString::fromLatin1(name)).isEmpty()) << name;
}

TEST_F(MapOptionsWizard, TelephonePageForTelGeoAndNoFunction) {
    for (const char* function : {"Tel", "Geo", "x"}) {
        SCOPED_TRACE(function);
        Open(QString::fromLatin1(function));
        frmTLAssistent* w = W();
        EXPECT_EQ(w->FormCaption(), QStringLiteral("Optionen zur Telefonnummernsuche"));
        ASSERT_EQ(w->Elemente(), 4);
        EXPECT_EQ(w->Wert(2), 2);
        w->close();
        Flush();
        EXPECT_FALSE(W());
    }
    // Provider 1 makes the template field count, so the refusals below can be reached.
    SetOption(QStringLiteral("TelProvider"), QStringLiteral("1"));
    SetOption(QStringLiteral("TelCoding"), QStringLiteral("2"));
    Open(QStringLiteral("Tel"));
    EXPECT_EQ(W()->Wert(2), 1);
    EXPECT_EQ(W()->Wert(4), 2);
    // Each template lacks exactly the part its message names. The wizard insists on %3 here,
    // although a stored template without it can still be called.
    const struct {
        const char *templ, *message;
    } cases[] = {
        {"", "Es muss ein Anwendungsstring eingegeben werden. Nur für die angegebenen Provider ist die Aufrufmethode dem Programm "
             "bekannt."},
        {"suche %2 %3", "Der Anwendungsstring muss den Platzhalter \"%1\" enthalten, damit der Name korrekt eingefügt werden kann."},
        {"suche %1 %3", "Der Anwendungsstring muss den Platzhalter \"%2\" enthalten, damit der Ort korrekt eingefügt werden kann."},
        {"suche %1 %2", "Der Anwendungsstring muss den Platzhalter \"%3\" enthalten, damit die Straße korrekt eingefügt werden kann."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        Text(3)->SetText(QString::fromUtf8(c.templ));
        EXPECT_EQ(Refused(), QString::fromUtf8(c.message));
        EXPECT_EQ(Focused(), 3);
    }
    Text(3)->SetText(QStringLiteral("suche %1 %2 %3"));
    // Changes the coding back from the stored 2, so the "1" found afterwards must have been
    // written by Finish.
    OptionButton(4, 1)->click();
    TestEnv::Dialogs().Clear();
    Finish();
    Flush();
    EXPECT_FALSE(W());
    EXPECT_EQ(Option(QStringLiteral("TelProvider")), QStringLiteral("1"));
    EXPECT_EQ(Option(QStringLiteral("TelApp")), QStringLiteral("suche %1 %2 %3"));
    EXPECT_EQ(Option(QStringLiteral("TelCoding")), QStringLiteral("1"));
    EXPECT_TRUE(Option(QStringLiteral("MapProvider")).isEmpty());
}

using InternetTest::OutsideControls;

TEST_F(MapOptionsWizard, BothPagesFitTheirWindowAtTheMinimumSize) {
    // The pictures go to the folder named by this variable if it is set, otherwise to the test's
    // own folder.
    const QByteArray dir = qgetenv("VELINOR_SCREENSHOT_DIR");
    const QString shots = dir.isEmpty() ? TestEnv::Folder(QStringLiteral("shots")) : QString::fromLocal8Bit(dir);
    for (const char* function : {"Map", "Tel"}) {
        SCOPED_TRACE(function);
        Open(QString::fromLatin1(function));
        frmTLAssistent* w = W();
        // The smallest size the window allows (twips, the frame included).
        const QSize smallest(int(w->MinWidth() / Units::TPPX()), int(w->MinHeight() / Units::TPPY()));
        // A minimum of zero would make the size checks below meaningless.
        ASSERT_GT(smallest.width(), 0);
        ASSERT_GT(smallest.height(), 0);
        // resize takes the size without the window frame, while the minimum includes it, so the
        // frame's share is subtracted. With a minimum of 600 by 400 and a frame adding 8 and 30,
        // the call gets 592 by 370.
        w->resize(smallest - (w->frameGeometry().size() - w->size()));
        // The new size has to be processed before the controls' positions are checked and the
        // picture is taken.
        Flush();
        EXPECT_EQ(w->frameGeometry().size(), smallest);
        EXPECT_EQ(OutsideControls(*w), QStringList());
        EXPECT_TRUE(w->grab().save(shots + QStringLiteral("/kartenoptionen-%1.png").arg(QString::fromLatin1(function).toLower())));
        w->close();
        Flush();
    }
}

}  // namespace
