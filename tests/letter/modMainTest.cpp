// The letter program's module: database names resolved to the open letter databases, the
// forwarder to the application object, the open-window finder and the neutral hooks.
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/clsMain.h"
#include "letter/modMain.h"
#include "platform/base/ArgDict.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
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

#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// ClassFactoryBrief and the members of TLStart are static and outlive a test, so they are reset
// around each one. SubClass and clsMain::Windows() are not covered here; the tests that change
// them put them back themselves.
class modMainTest : public testing::Test {
protected:
    void SetUp() override {
        ClassFactoryBrief::ResetForTests();
        // A work folder that does not exist yet: made on first use.
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente")) + QStringLiteral("/Velinor");
    }
    void TearDown() override {
        ClassFactoryBrief::ResetForTests();
        TLStart::WorkDir.clear();
        // The forwarding test points this at objects on its own stack, which are gone before
        // TearDown runs, so the pointer must not stay for the next test.
        TLStart::AppObj = nullptr;
    }
};

TEST_F(modMainTest, GetDatabaseGivesTheOneOpenLetterDatabase) {
    // An empty name touches nothing.
    EXPECT_EQ(modMain::GetDatabase(QString()), nullptr);
    // Must stand before the first call to the factory: opening a database makes the folder, so its
    // absence shows that the empty name was turned away earlier.
    EXPECT_FALSE(QFileInfo::exists(TLStart::WorkDir));

    const clsTLDBPtr briefe = ClassFactoryBrief::Briefe();
    ASSERT_TRUE(briefe);
    // Case, the .DBD ending and the folder, with either kind of slash, do not count:
    // "/srv/daten/Briefe.DBD" gives the open database although WorkDir lies elsewhere.
    for (const char* name : {"Briefe", "briefe", "BRIEFE.DBD", "/srv/daten/Briefe", "/srv/daten/Briefe.DBD", "C:\\Daten\\Briefe.dbd"})
        EXPECT_EQ(modMain::GetDatabase(QString::fromLatin1(name)), briefe) << name;
    EXPECT_EQ(modMain::GetDatabase(QStringLiteral("Adressen")), ClassFactoryBrief::Adressen());
    EXPECT_EQ(modMain::GetDatabase(QStringLiteral("texte")), ClassFactoryBrief::Texte());
    EXPECT_EQ(modMain::GetDatabase(QStringLiteral("Koepfe.DBD")), ClassFactoryBrief::Koepfe());
    // The last part of the path must match in full: "Briefe2" is no match for "Briefe", and
    // "Briefe/Kunden" is looked up as "Kunden".
    for (const char* name : {"Kunden", "Briefe2", "Briefe/Kunden"}) EXPECT_EQ(modMain::GetDatabase(QString::fromLatin1(name)), nullptr) << name;
    // The connect-string look-up's resolver answers the same.
    EXPECT_EQ(modMain::Resolver().GetDatabase(QStringLiteral("Briefe")), briefe);
    EXPECT_EQ(modMain::Resolver().GetDatabase(QStringLiteral("Kunden")), nullptr);
}

TEST_F(modMainTest, AppMenuVerteilerForwardsOrFails) {
    long id = 12345;
    ArgDictPtr args;
    // Turns the outcome into a number, with 0 for a call that throws nothing, so that the two
    // failures below can be told apart.
    const auto errorOf = [&] {
        try {
            modMain::AppMenuVerteiler(id, args);
        } catch (const TLError& e) {
            return e.Number;
        }
        return 0L;
    };
    EXPECT_EQ(errorOf(), TLErr::ObjectMissing);
    IApplication bare;
    TLStart::AppObj = &bare;
    // An application object is there now, but a plain IApplication does not offer the member,
    // hence a different error from the null pointer above.
    EXPECT_EQ(errorOf(), TLErr::MemberMissing);

    clsMain app;
    TLStart::AppObj = &app;
    // Adding one proves both directions: 99990 must reach the hook and its 99991 must come back
    // through the forwarder.
    clsMain::Windows().Test = [](long progID, ArgDictPtr&) { return progID + 1; };
    id = 99990;
    EXPECT_EQ(modMain::AppMenuVerteiler(id, args), 99991);
    clsMain::Windows() = {};
}

TEST_F(modMainTest, FindOpenFormByNameAndCaptionPart) {
    SubClass::ResetForTests();
    SubClass::InitTables();
    QWidget other, first, second;
    other.setObjectName(QStringLiteral("frmListe"));
    // Same caption as the third window under another object name, so a search that looked at the
    // caption alone would stop here.
    other.setWindowTitle(QStringLiteral("Brief an Müller"));
    first.setObjectName(QStringLiteral("frmBrief"));
    first.setWindowTitle(QStringLiteral("Brief an Meier"));
    second.setObjectName(QStringLiteral("frmBrief"));
    second.setWindowTitle(QStringLiteral("Brief an Müller"));
    for (QWidget* w : {&other, &first, &second}) SubClass::AttachForm(w, true);

    // Both frmBrief windows fit, since an empty caption part rules out none; the one attached
    // first is expected.
    EXPECT_EQ(modMain::FindOpenForm(QStringLiteral("FRMBRIEF"), QString()), &first);
    EXPECT_EQ(modMain::FindOpenForm(QStringLiteral("frmBrief"), QStringLiteral("müller")), &second);
    EXPECT_EQ(modMain::FindOpenForm(QStringLiteral("frmBrief"), QStringLiteral("Schulze")), nullptr);
    EXPECT_EQ(modMain::FindOpenForm(QStringLiteral("frmAdresse"), QString()), nullptr);
    // Empties the tables while the three widgets on the stack still exist.
    SubClass::ResetForTests();
}

TEST_F(modMainTest, NeutralHooksAndDefaults) {
    QString text = QStringLiteral("Sehr geehrte «A»");
    modMain::ExpandText(text);
    EXPECT_EQ(text, QStringLiteral("Sehr geehrte «A»"));
    QStringList titel{QStringLiteral("a")}, texte;
    // True does not mean that texts were added: both lists stay as they were passed in.
    EXPECT_TRUE(modMain::GetFaxTexts(titel, texte));
    EXPECT_EQ(titel, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(texte.isEmpty());
    EXPECT_EQ(modMain::ScanFileFormat(QVariant::fromValue(0L)), 0);
    EXPECT_FALSE(modMain::App_InitDefault(nullptr));
}

}  // namespace
