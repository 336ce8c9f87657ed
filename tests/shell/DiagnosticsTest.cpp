// The developer's lists of controls (92) and loaded windows (91) as the text window shows them.
#include "ShellFixture.h"

#include "documents/frmShowDoku.h"
#include "lists/frmKettenTab.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/widgets/DialogDriver.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Answers the next text window by reading its caption and lines.
void ReadTextWindow(QString& caption, QStringList& lines) {
    // Only queues the answer: caption and lines are filled later, when HauptVerteiler shows the
    // text window. The lambda refers to the caller's variables, so they must outlive that call,
    // and each further list needs a new ReadTextWindow before it.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        caption = w.windowTitle();
        lines = w.findChild<QPlainTextEdit*>(QStringLiteral("txtText"))->toPlainText().split(QLatin1Char('\n'));
        // Hiding the window ends it, so that the command which opened it can return.
        w.hide();
    });
}
}  // namespace

TEST_F(ShellTest, ControlsListOfTheActiveWindow) {
    QLineEdit* second = nullptr;
    FakeChild* child = AddChild(QStringLiteral("Testfenster"), [&](FakeChild* w) {
        w->setObjectName(QStringLiteral("frmTest"));
        (new QLabel(QStringLiteral("Text"), w))->setObjectName(QStringLiteral("lblText"));
        (new QPushButton(QStringLiteral("OK"), w))->setObjectName(QStringLiteral("cmdOK"));
        for (int i = 1; i <= 2; ++i) {
            auto* e = new QLineEdit(w);
            // The fields get no object name; the list builds "txtFeld(1)" and "txtFeld(2)" from
            // these two properties.
            e->setProperty("CtrlName", QStringLiteral("txtFeld"));
            e->setProperty("CtrlIndex", i);
            second = e;
        }
    });
    second->setFocus();
    QString caption;
    QStringList lines;
    ReadTextWindow(caption, lines);
    code().HauptVerteiler(92);
    EXPECT_EQ(caption, QStringLiteral("Controls auf der aktiven Form (frmTest) - Anzahl: 4"));
    // The active control comes first as an extra line, so four controls give five lines. The label
    // has no number, and the count from 0 runs over the button and the two fields.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Aktiv: 2:\ttxtFeld(2) - QLineEdit"), QStringLiteral("\tlblText - QLabel"),
                                  QStringLiteral("0:\tcmdOK - QPushButton"), QStringLiteral("1:\ttxtFeld(1) - QLineEdit"),
                                  QStringLiteral("2:\ttxtFeld(2) - QLineEdit")}));

    // Without an active control the list starts with the first control.
    second->clearFocus();
    // The next list tests the case without an active control, which holds only if the focus has
    // really left the window.
    ASSERT_EQ(child->focusWidget(), nullptr);
    ReadTextWindow(caption, lines);
    code().HauptVerteiler(92);
    EXPECT_EQ(lines.value(0), QStringLiteral("\tlblText - QLabel"));
    EXPECT_EQ(lines.size(), 4);

    // Only the main window: its own controls, menu items included.
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) delete s;
    main->show();
    main->activateWindow();
    QApplication::processEvents();
    // The command lists the active window, so the test cannot go on unless the main window has
    // become that.
    ASSERT_EQ(QApplication::activeWindow(), main.get());
    ReadTextWindow(caption, lines);
    code().HauptVerteiler(92);
    EXPECT_TRUE(caption.startsWith(QLatin1String("Controls auf der aktiven Form (frmMain) - Anzahl: "))) << caption.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\tmnuDatei - QMenu")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\tmnuTalvenorStd(1) - QAction")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\tMDIClient - QMdiArea")));
    // The caption ends in the number of controls. The "Aktiv: " line repeats one of them and is
    // taken off before comparing, as five lines stood for four controls above; whether the main
    // window has an active control is left open.
    EXPECT_EQ(caption.section(QLatin1Char(' '), -1).toInt(), lines.size() - (lines.value(0).startsWith(QLatin1String("Aktiv: ")) ? 1 : 0));
}

TEST_F(ShellTest, WindowsListWithOwners) {
    QTimer timerOwner;
    QWidget gone;
    gone.setObjectName(QStringLiteral("frmWeg"));
    // An owner marked as not loaded is named by its class: the list below says "frmAlt (QWidget)"
    // and not "frmWeg".
    gone.setProperty("Loaded", false);
    const auto withOwner = [](QObject* owner, long helpID) {
        // Captures by value, since the returned lambda runs after withOwner has ended. The
        // property holds a plain QObject pointer whatever the owner's own type, and the help ID is
        // cast because QVariant has no constructor for long.
        return [owner, helpID](FakeChild* w) {
            if (owner) w->setProperty("Owner", QVariant::fromValue<QObject*>(owner));
            w->setProperty("HelpContextID", qlonglong(helpID));
        };
    };
    AddChild(QStringLiteral("Brief"), withOwner(main.get(), 94032))->setObjectName(QStringLiteral("frmBrief"));
    // This window is left out: the main window and five children are open, but the list counts 5
    // and has no line for frmAnzeige.
    AddChild(QStringLiteral("Anzeige"))->setObjectName(QStringLiteral("frmAnzeige"));
    AddChild(QStringLiteral("Liste"), withOwner(&timerOwner, 0))->setObjectName(QStringLiteral("frmListe"));
    AddChild(QStringLiteral("Alt"), withOwner(&gone, 7))->setObjectName(QStringLiteral("frmAlt"));
    AddChild(QStringLiteral("Ohne"))->setObjectName(QStringLiteral("frmOhne"));

    QString caption;
    QStringList lines;
    ReadTextWindow(caption, lines);
    code().HauptVerteiler(91);
    EXPECT_EQ(caption, QStringLiteral("Geladene Forms - Anzahl: 5"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("frmMain: ") + main->windowTitle() + QStringLiteral(" HelpID: 0"),
                                  QStringLiteral("frmBrief (frmMain): Brief HelpID: 94032"), QStringLiteral("frmListe (QTimer): Liste HelpID: 0"),
                                  QStringLiteral("frmAlt (QWidget): Alt HelpID: 7"), QStringLiteral("frmOhne: Ohne HelpID: 0")}));
}

namespace {
// An import controller as the wizard's owner: an object that is no window.
class ImportOwner : public QObject, public IAssistentOwner {};
// A window that owns a mask.
class MaskOwner : public QWidget, public IIOMOwner {};
}  // namespace

// The program's own windows name their owners: a wizard through SetOwner (an object, or the
// document window for its add wizard), a mask, the chain table of a mask's controller; a list
// without owner has no owner part.
TEST_F(ShellTest, WindowsListNamesTheOwnersOfWizardsAndMasks) {
    // Owners are declared before the windows that point to them. Locals are destroyed in reverse
    // order, so each owner outlives its window; keep that order when adding one.
    ImportOwner import;
    MaskOwner daten;
    daten.setObjectName(QStringLiteral("frmDaten"));
    frmTLAssistent wizard;
    wizard.setObjectName(QStringLiteral("frmTLAssistent"));
    wizard.setWindowTitle(QStringLiteral("Import"));
    wizard.SetOwner(&import);
    frmIOM mask;
    mask.setObjectName(QStringLiteral("frmIOM"));
    mask.setWindowTitle(QStringLiteral("Neu"));
    mask.SetOwner(&daten);
    frmList list;
    list.setObjectName(QStringLiteral("frmList"));
    list.setWindowTitle(QStringLiteral("Liste"));
    frmShowDoku doku;
    frmTLAssistent addWizard;
    addWizard.setObjectName(QStringLiteral("frmTLAssistent"));
    addWizard.setWindowTitle(QStringLiteral("Dokumentenmanagement"));
    addWizard.SetOwner(&doku);
    IOM controller;
    frmKettenTab chain;
    chain.setWindowTitle(QStringLiteral("Kette"));
    // The chain table gets its owner through this field and not through SetOwner, and the list
    // still names the IOM object.
    chain.MyClass = &controller;
    // Attaching is enough for a window to be listed; none of these is shown. The order here is the
    // order of the expected lines. The document window and the mask's owner are not attached, so
    // they appear only as owners, and the main window plus these five make 6.
    for (QWidget* w : std::initializer_list<QWidget*>{&wizard, &mask, &list, &addWizard, &chain}) SubClass::AttachForm(w);

    QString caption;
    QStringList lines;
    ReadTextWindow(caption, lines);
    code().HauptVerteiler(91);
    EXPECT_EQ(caption, QStringLiteral("Geladene Forms - Anzahl: 6"));
    // ImportOwner has no Q_OBJECT macro, so its meta object would answer "QObject". The expected
    // text therefore needs the name of the real C++ type.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("frmMain: ") + main->windowTitle() + QStringLiteral(" HelpID: 0"),
                                  QStringLiteral("frmTLAssistent (ImportOwner): Import HelpID: 0"),
                                  QStringLiteral("frmIOM (frmDaten): Neu HelpID: 0"), QStringLiteral("frmList: Liste HelpID: 0"),
                                  QStringLiteral("frmTLAssistent (frmShowDoku): Dokumentenmanagement HelpID: 0"),
                                  QStringLiteral("frmKettenTab (IOM): Kette HelpID: 0")}));
}

namespace {
// A database window's controller and the stand-in that its list and wizards get as owner.
class DatabaseController : public QObject {};
class ListProxy : public QObject, public IListOwner {
public:
    explicit ListProxy(QObject* controller) { setProperty("Controller", QVariant::fromValue<QObject*>(controller)); }
};
class WizardProxy : public QObject, public IAssistentOwner {
public:
    explicit WizardProxy(QObject* controller) { setProperty("Controller", QVariant::fromValue<QObject*>(controller)); }
};
}  // namespace

// An owner that stands for a controller is named as that controller.
TEST_F(ShellTest, WindowsListNamesTheControllerAProxyOwnerStandsFor) {
    // Declared first so that it outlives both proxies, which in turn outlive the windows they are
    // set on.
    DatabaseController controller;
    ListProxy listOwner(&controller);
    WizardProxy wizardOwner(&controller);
    frmList list;
    list.setObjectName(QStringLiteral("frmList"));
    list.setWindowTitle(QStringLiteral("3 Selektierte Datensätze"));
    list.SetOwner(&listOwner);
    frmTLAssistent wizard;
    wizard.setObjectName(QStringLiteral("frmTLAssistent"));
    wizard.setWindowTitle(QStringLiteral("Ändern von Feldinhalten"));
    wizard.SetOwner(&wizardOwner);
    for (QWidget* w : std::initializer_list<QWidget*>{&list, &wizard}) SubClass::AttachForm(w);

    QString caption;
    QStringList lines;
    ReadTextWindow(caption, lines);
    code().HauptVerteiler(91);
    // Two different proxies lead to the same controller, and both lines name DatabaseController
    // instead of ListProxy or WizardProxy.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("frmMain: ") + main->windowTitle() + QStringLiteral(" HelpID: 0"),
                                  QStringLiteral("frmList (DatabaseController): 3 Selektierte Datensätze HelpID: 0"),
                                  QStringLiteral("frmTLAssistent (DatabaseController): Ändern von Feldinhalten HelpID: 0")}));
}
