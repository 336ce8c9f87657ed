// The map and telephone commands of the letter program on a real main window: the letter
// window's addressee from the address database goes through the dispatcher into the addresses
// opened; without a window the options open.
#include "MapAdressTestSupport.h"

#include "core/StartupHooks.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "internet/InternetWiring.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/clsMain.h"
#include "letter/frmBrief.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QDialog>
#include <QTableWidget>

namespace {

using namespace MapTest;

// Sends the map and telephone commands through the dispatcher of a real main window and compares
// what the recorder caught or which wizard appeared. The fixture first resets the static tables
// and points them at its own objects, then builds the main window, and undoes this in TearDown,
// because that state outlives a single test. The first test stores an address, picks it in a
// letter window and expects web addresses built from it. The second leaves out the letter window,
// so the same commands have no address and end in the options wizard.
struct NoSplash : ISplash {
    void SetTitle(const QString&) override {}
    void Show() override {}
    void SetText(const QString&) override {}
    void Unload() override {}
};

class MapAdressLetter : public testing::Test {
protected:
    // Resets come first so that nothing from an earlier test survives, and the static entries are
    // filled before the main window is built and initialised. The dialog record is cleared last,
    // so a test that expects no dialogs counts only its own.
    void SetUp() override {
        SubClass::ResetForTests();
        SubClass::InitTables();
        ClassFactoryBrief::ResetForTests();
        frmBrief::ResetForTests();
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente")) + QStringLiteral("/Velinor");
        TLStart::AppObj = &app;
        clsMain::Windows() = clsMain::DefaultWindows();
        InternetWiring::Register();
        main = std::make_unique<frmMain>();
        code().Init(&splash);
        main->show();
        TestHosts();
        TestEnv::Dialogs().Clear();
    }
    // The windows go before the static state they were opened with. Deferred deletes are sent by
    // hand because processEvents alone does not deliver them. AppObj must be cleared since it
    // points at a member that dies with the fixture.
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmTLAssistent*>(top)) w->close();
        frmBrief::ResetForTests();
        main.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SubClass::ResetForTests();
        TLStart::AppObj = nullptr;
        clsMain::Windows() = {};
        ClassFactoryBrief::ResetForTests();
        TLStart::WorkDir.clear();
    }
    clsMainCode& code() { return main->Code(); }
    // The options wizard on screen, or null.
    static frmTLAssistent* Wizard() {
        // The visibility check skips a wizard that is closed but not yet deleted.
        for (QWidget* top : QApplication::allWidgets())
            if (auto* w = qobject_cast<frmTLAssistent*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    static void CloseWizard() {
        if (frmTLAssistent* w = Wizard()) w->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    clsMain app;
    NoSplash splash;
    std::unique_ptr<frmMain> main;
    OpenRecorder rec;
};

TEST_F(MapAdressLetter, TheLetterWindowsAddresseeGoesToMapAndTelephoneSearch) {
    clsTLRecordPtr r = ClassFactoryBrief::Adressen()->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Erika Mustermann"));
    r->SetFeld(4, QStringLiteral("Heidestraße 17"));
    r->SetFeld(5, QStringLiteral("51147 Köln"));
    r->Speichern();
    code().HauptVerteiler(94032);
    frmBrief* brief = frmBrief::Current();
    ASSERT_TRUE(brief);
    // The answer is queued before Suchen runs, because the list dialog has to be answered while
    // that call is still in progress.
    TestEnv::Dialogs() << [](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        ASSERT_TRUE(list);
        list->selectRow(0);
        qobject_cast<QDialog*>(&w)->accept();
    };
    ASSERT_TRUE(brief->tlAdresse->Suchen());
    QCoreApplication::processEvents();
    // Drops the record of the selection dialog, otherwise the final check for no dialogs would
    // fail.
    TestEnv::Dialogs().Clear();

    code().HauptVerteiler(30050, QStringLiteral("/Object:Adresse /Function:Map"));
    code().HauptVerteiler(30060, QStringLiteral("/Object:Adresse /Function:Tel"));
    // No options are stored, so the defaults apply: ANSI coding turns ß into %DF and ö into %F6,
    // and street and place are joined by an encoded comma. The telephone search uses name and
    // place without the street.
    EXPECT_EQ(rec.urls, (QStringList{QStringLiteral("http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Heidestra%DFe%2017%2C51147%20K%F6ln"),
                                     QStringLiteral("http://branchen.test/suche/Erika%20Mustermann/51147%20K%F6ln")}));
    // A caller that passes no address: the active window is asked.
    rec.urls.clear();
    ArgDictPtr args = Args(QStringLiteral("Tel"), nullptr);
    clsMapAdress::Open(30060, args);
    EXPECT_EQ(rec.urls, QStringList{QStringLiteral("http://branchen.test/suche/Erika%20Mustermann/51147%20K%F6ln")});
    // Arguments without a function but with the address: nothing.
    rec.urls.clear();
    code().HauptVerteiler(30050, QStringLiteral("/Object:Adresse"));
    EXPECT_TRUE(rec.urls.isEmpty());
    EXPECT_FALSE(Wizard());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(MapAdressLetter, WithoutAWindowTheOptionsOpen) {
    // Geo is neither map nor telephone, yet it arrives at the telephone options. The help context
    // is expected to equal the command number.
    const struct {
        long id;
        const char *args, *caption;
    } cases[] = {
        {30050, "/Object:Adresse /Function:Map", "Optionen zur Kartenanzeige"},
        {30060, "/Object:Adresse /Function:Tel", "Optionen zur Telefonnummernsuche"},
        {30060, "/Object:Adresse /Function:Geo", "Optionen zur Telefonnummernsuche"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        code().HauptVerteiler(c.id, QString::fromLatin1(c.args));
        QCoreApplication::processEvents();
        frmTLAssistent* w = Wizard();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->FormCaption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->FormHelpContextID(), c.id);
        // Each round must close its wizard, or the next Wizard() call could find the old one.
        CloseWizard();
        EXPECT_FALSE(Wizard());
    }
    EXPECT_TRUE(rec.urls.isEmpty());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

}  // namespace
