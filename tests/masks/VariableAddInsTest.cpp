// The variables button that a mask gives the memo editor: present only with a data object, the
// tree entries of records, databases, values and nested objects, and the insertion at the caret.
#include "RecordEditorsFixture.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "shell/frmTreeView.h"

#include <QAction>
#include <QDate>
#include <QTextEdit>
#include <QTreeWidget>

using namespace MaskTest;

// A nested data object: Innen.Name, and Zurueck leading back to the outer data object.
class Aussen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Innen MEMBER innen)
    Q_PROPERTY(QObject* Zurueck MEMBER zurueck)
    Q_PROPERTY(QStringList VarNames READ VarNames)
public:
    QObject* innen = nullptr;
    QObject* zurueck = nullptr;
    QStringList VarNames() const { return {QStringLiteral("Innen"), QStringLiteral("Zurueck")}; }
};

class Innen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(QStringList VarNames READ VarNames)
public:
    QString name = QStringLiteral("innen");
    QStringList VarNames() const { return {QStringLiteral("Name")}; }
};

class Daten : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant Kunde MEMBER kunde)
    Q_PROPERTY(QVariant Bank MEMBER bank)
    Q_PROPERTY(QDate Datum MEMBER datum)
    Q_PROPERTY(double Betrag MEMBER betrag)
    Q_PROPERTY(bool Aktiv MEMBER aktiv)
    Q_PROPERTY(QVariant Klein MEMBER klein)
    Q_PROPERTY(QVariant Leer MEMBER leer)
    Q_PROPERTY(QObject* Aussen MEMBER aussen)
    Q_PROPERTY(QStringList VarNames READ VarNames)
public:
    QVariant kunde, bank;
    QDate datum{2026, 12, 15};
    double betrag = 12.5;
    bool aktiv = true;
    QVariant klein = QVariant::fromValue<uchar>(7);
    QVariant leer;
    QObject* aussen = nullptr;
    QStringList VarNames() const {
        return {QStringLiteral("Kunde"), QStringLiteral("Datum"), QStringLiteral("Aktiv"), QStringLiteral("Klein"), QStringLiteral("Leer"),
                QStringLiteral("Aussen"), QStringLiteral("Bank"), QStringLiteral("Betrag"), QStringLiteral("Fehlt")};
    }
};

namespace {

class VariableAddIns : public RecordEditors {
protected:
    void SetUp() override {
        RecordEditors::SetUp();
        daten.kunde = QVariant::fromValue(m_db->Record(m_nr));
        daten.bank = QVariant::fromValue(Common().OpenDatabase(m_banken));
        aussen.innen = &innen;
        aussen.zurueck = &daten;  // a cycle: the walk ends
        daten.aussen = &aussen;
    }
    // The editor's scripted answer: runs act with the editor and its text box, then OK.
    static ScriptedDialogDriver::WindowAction Editor(std::function<void(frmBigEdit&, RichTextBox&)> act) {
        return ScriptedDialogDriver::WindowAction([act](QWidget& w) {
            auto& f = static_cast<frmBigEdit&>(w);
            act(f, *f.TextBox());
            f.cmdOK()->click();
        });
    }
    // The tree's scripted answer: the node at key confirmed (empty key: cancelled).
    static ScriptedDialogDriver::WindowAction Tree(const QString& key, QStringList* entries = nullptr) {
        return ScriptedDialogDriver::WindowAction([key, entries](QWidget& w) {
            auto& t = static_cast<frmTreeView&>(w);
            EXPECT_EQ(t.windowTitle(), QStringLiteral("Variablen"));
            if (key.isEmpty()) {
                t.cmdButtons_Click(1);
                return;
            }
            QTreeWidgetItem* n = t.NodeByKey(key);
            EXPECT_NE(n, nullptr) << key.toStdString();
            t.TreeView()->setCurrentItem(n);
            t.cmdButtons_Click(0);
        });
    }

    Daten daten;
    Aussen aussen;
    Innen innen;
};

TEST_F(VariableAddIns, EntriesOfRecordsDatabasesValuesAndNestedObjects) {
    IOM iom;
    EXPECT_EQ(iom.Count(), 0);
    EXPECT_FALSE(iom.Init(0, nullptr, false));
    iom.SetDaten(&daten);
    ASSERT_EQ(iom.Count(), 1);
    EXPECT_TRUE(iom.Init(0, nullptr, false));
    QString tip;
    int style = 5;
    long position = 3;
    QIcon icon;
    iEditAddIn* addIn = nullptr;
    EXPECT_FALSE(iom.AddIn(2, tip, style, position, icon, addIn));
    EXPECT_EQ(addIn, nullptr);
    ASSERT_TRUE(iom.AddIn(1, tip, style, position, icon, addIn));
    EXPECT_EQ(tip, QStringLiteral("Variablen einfügen"));
    EXPECT_EQ(style, 0);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(addIn, static_cast<iEditAddIn*>(&iom));
    // A record offers its mask's fields but chains and nameless fields, a field without a
    // caption by its name; a Boolean, a byte, an empty value and an unknown name offer nothing;
    // the nested object's cycle ends.
    const QStringList expected{
        QStringLiteral("+Kunde+Name (NAME)@Name des Kunden@«Kunde.NAME»"),
        QStringLiteral("+Kunde+Vermerk (VERMERK)@@«Kunde.VERMERK»"),
        QStringLiteral("+Kunde+Extras (EXTRAS)@@«Kunde.EXTRAS»"),
        QStringLiteral("+Kunde+Farbe des Kunden (FARBE)@@«Kunde.FARBE»"),
        QStringLiteral("+Kunde+CODE@@«Kunde.CODE»"),
        QStringLiteral("+Datum@@«Datum»"),
        QStringLiteral("+Aussen+Innen+Name@@«Aussen.Innen.Name»"),
        QStringLiteral("+Bank+BLZ (BLZ)@@«Bank.BLZ»"),
        QStringLiteral("+Bank+Name (NAME)@@«Bank.NAME»"),
        QStringLiteral("+Bank+Ort (ORT)@@«Bank.ORT»"),
        QStringLiteral("+Betrag@@«Betrag»"),
    };
    EXPECT_EQ(iom.VariablenEintraege(), expected);
}

TEST_F(VariableAddIns, ChosenVariableGoesInAtTheCaretOrOverTheSelection) {
    IOM iom;
    iom.SetDaten(&daten);
    Open(iom);
    frmIOM* w = iom.Window();
    QString tooltip;
    TestEnv::Dialogs() << Editor([&](frmBigEdit& f, RichTextBox&) {
        ASSERT_EQ(f.AddInIds().size(), 1);
        QAction* a = f.AddInAction(f.AddInIds().front());
        ASSERT_NE(a, nullptr);
        tooltip = a->toolTip();
        QTextEdit* e = f.Editor();
        const auto select = [e](int from, int to) {
            QTextCursor c = e->textCursor();
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            e->setTextCursor(c);
        };
        e->setPlainText(QStringLiteral("Hallo "));
        select(6, 6);
        a->trigger();  // a leaf: inserted at the caret
        select(0, 5);
        a->trigger();  // over the selection
        select(0, 0);
        a->trigger();  // cancelled
        a->trigger();  // a node with children: nothing
    }) << Tree(QStringLiteral("Kunde\\Name (NAME)"))
                        << Tree(QStringLiteral("Datum")) << Tree(QString()) << Tree(QStringLiteral("Kunde"));
    Edit(w, 2);
    EXPECT_EQ(tooltip, QStringLiteral("Variablen einfügen"));
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    EXPECT_EQ(iom.Record()->Feld(2), QStringLiteral("«Datum» «Kunde.NAME»"));
}

TEST_F(VariableAddIns, WithoutADataObjectTheEditorHasNoButton) {
    IOM iom;
    Open(iom);
    long count = -1;
    TestEnv::Dialogs() << Editor([&](frmBigEdit& f, RichTextBox&) { count = long(f.AddInIds().size()); });
    Edit(iom.Window(), 2);
    EXPECT_EQ(count, 0);
}

}  // namespace

#include "VariableAddInsTest.moc"
