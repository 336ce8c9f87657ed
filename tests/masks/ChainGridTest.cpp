// The record-chain grid of a mask, F3 in a chain column, the chain table's Cancel and the
// read-only memo and chain table.
#include "RecordEditorsFixture.h"

#include "lists/frmDatengridMDI.h"
#include "lists/frmKettenTab.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "platform/widgets/frmBigEdit.h"
#include "wizard/TwipGeometry.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace MaskTest;

namespace {

class ChainGrid : public RecordEditors {
protected:
    static void GridKey(frmDatengridMDI* g, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(g->Grid()->View(), key, mods);
        Settle();
    }
};

TEST_F(ChainGrid, RecordChainOpensInTheGridWithItsThreeButtons) {
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    std::vector<clsTLRecordPtr> shown;
    QObject::connect(&iom, &IOM::KetteShowRecord, [&](const clsTLRecordPtr& r) { shown.push_back(r); });
    bool chainEvent = false;
    QObject::connect(&iom, &IOM::KetteStarted, [&](frmKettenTab*, const clsRecordSetPtr&) { chainEvent = true; });
    Edit(w, 4);
    frmDatengridMDI* g = iom.GridFenster();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(iom.KettenFenster(), nullptr);
    EXPECT_FALSE(chainEvent);
    EXPECT_TRUE(w->isEnabled());  // the mask stays usable beside the grid
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Besuche im Jahr"));
    EXPECT_EQ(g->RegistryName(), w->RegistryName() + QStringLiteral("4"));
    EXPECT_TRUE(g->HideMasks());
    ASSERT_EQ(g->ButtonCount(), 3);
    EXPECT_EQ(g->cmdButton(0)->text(), QStringLiteral("&Schließen"));
    EXPECT_EQ(g->cmdButton(1)->text(), QStringLiteral("&Anzeigen"));
    EXPECT_EQ(g->cmdButton(2)->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(g->cmdButton(2)->toolTip(), QStringLiteral("Neuer Eintrag"));
    ASSERT_TRUE(g->RecordSet());
    EXPECT_EQ(g->RecordSet()->Count(), 2);
    EXPECT_EQ(g->Grid()->View()->model()->rowCount(), 2);
    // Show: the grid's current record; a double click does the same.
    g->cmdButton(1)->click();
    Q_EMIT g->GridDblClick();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_TRUE(shown[0]);
    EXPECT_EQ(shown[0]->Feld(2), QStringLiteral("Beratung"));
    EXPECT_EQ(shown[1]->Feld(2), QStringLiteral("Beratung"));
    // New entry, by the button and by Insert: a new, empty record of the chain.
    g->cmdButton(2)->click();
    GridKey(g, Qt::Key_Insert);
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i : {2u, 3u}) {
        ASSERT_TRUE(shown[i]);
        EXPECT_EQ(shown[i]->KettenFeld(), 4);
        EXPECT_EQ(shown[i]->Feld(2), QString());
    }
    // Shift+F10 leaves the grid open, F10 closes it while the chain is held.
    GridKey(g, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(iom.GridFenster(), g);
    GridKey(g, Qt::Key_F10);
    EXPECT_EQ(iom.GridFenster(), nullptr);
    EXPECT_TRUE(w->isEnabled());
}

// A mask owner that is also asked by grid windows.
struct GridAndMaskOwner : IIOMOwner, IGridOwner {};

TEST_F(ChainGrid, SecondGridReplacesTheFirstAndF10NeedsAHeldChain) {
    IOM iom;
    GridAndMaskOwner owner;
    iom.SetOwner(&owner);
    Open(iom);
    frmIOM* w = iom.Window();
    Edit(w, 4);
    QPointer<frmDatengridMDI> first = iom.GridFenster();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Owner(), static_cast<IGridOwner*>(&owner));  // the mask's owner, not the mask
    Edit(w, 4);
    QPointer<frmDatengridMDI> second = iom.GridFenster();
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(!first || !first->Loaded());
    EXPECT_TRUE(second->Loaded());
    // A chain table opened and closed beside the grid lets the chain go: F10 then does nothing.
    Edit(w, 3);
    ASSERT_NE(iom.KettenFenster(), nullptr);
    iom.KettenFenster()->cmdButtons_Click(0);
    Settle();
    EXPECT_FALSE(iom.Kette());
    GridKey(second, Qt::Key_F10);
    EXPECT_EQ(iom.GridFenster(), second.data());
    // Button 0 still closes it and gives the focus back to the mask.
    second->cmdButton(0)->click();
    Settle();
    EXPECT_EQ(iom.GridFenster(), nullptr);
}

TEST_F(ChainGrid, ReadOnlyRecordOpensEverythingForReadingOnly) {
    IOM iom;
    Open(iom, true);
    frmIOM* w = iom.Window();
    ASSERT_TRUE(iom.Record()->ReadOnly());
    // The grid has no new-entry button, and Insert asks for nothing.
    std::vector<clsTLRecordPtr> shown;
    QObject::connect(&iom, &IOM::KetteShowRecord, [&](const clsTLRecordPtr& r) { shown.push_back(r); });
    Edit(w, 4);
    frmDatengridMDI* g = iom.GridFenster();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ButtonCount(), 2);
    GridKey(g, Qt::Key_Insert);
    EXPECT_TRUE(shown.empty());
    g->cmdButton(0)->click();
    Settle();
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), w->OuterWindow());
    // The memo editor only shows the text (mode 2): nothing is taken over, nothing asked.
    bool readOnly = false;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& d) {
        auto& f = static_cast<frmBigEdit&>(d);
        readOnly = f.ReadOnly();
        f.cmdAbbrechen()->click();
    });
    const auto before = TestEnv::Dialogs().ShownDialogs().size();
    Edit(w, 2);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), before + 1);
    EXPECT_EQ(iom.Record()->Feld(2), QStringLiteral("alt"));
    // The chain table is read-only: closing it writes nothing.
    bool changed = false;
    QObject::connect(&iom, &IOM::KetteChanged, [&](const clsRecordSetPtr&) { changed = true; });
    Edit(w, 3);
    frmKettenTab* k = iom.KettenFenster();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->ReadOnly());
    EXPECT_FALSE(k->Tabelle()->Editierbar());
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_FALSE(changed);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ChainGrid, WhatTheMaskDoesNotEditGoesToTheOwner) {
    // Without a record nothing is edited: a found field is reported by its mask position, a
    // number that matches no field as asked.
    {
        IOM iom;
        ASSERT_TRUE(iom.CreateTLIO(m_db->Maske()));
        iom.Show();
        Settle();
        std::vector<long> extra, memo;
        QObject::connect(&iom, &IOM::ExtraFeldClick, [&](long f, long typ) { extra.push_back(f * 10 + typ); });
        QObject::connect(&iom, &IOM::MemoKetteClick, [&](long n, long typ) { memo.push_back(n * 10 + typ); });
        Edit(iom.Window(), 2);
        Edit(iom.Window(), 4);
        iom.mIOM_MemoketteClick(9, 1);
        EXPECT_EQ(extra, (std::vector<long>{20, 41}));
        EXPECT_EQ(memo, std::vector<long>{91});
        EXPECT_EQ(iom.GridFenster(), nullptr);
    }
    // A chain tied to a catalogue ("@5") is the owner's, even with a record.
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Katalog.DBD"));
    TestFiles::WriteBytes(dbd + QStringLiteral("/Control.tld"),
              "TL1,2\r\n0,1,2,20,1,\"&Name@@7NAME\"\r\n0,3,2,40,38,\"&Kontakte@@5Katalog@7KONTAKTE\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->Speichern();
    IOM iom;
    ASSERT_TRUE(iom.CreateTLIO(db->Maske()));
    iom.SetRecord(db->Record(r->SatzNr()));
    iom.Show();
    Settle();
    std::vector<long> extra;
    QObject::connect(&iom, &IOM::ExtraFeldClick, [&](long f, long typ) { extra.push_back(f * 10 + typ); });
    Edit(iom.Window(), 2);
    EXPECT_EQ(extra, std::vector<long>{21});
    EXPECT_EQ(iom.KettenFenster(), nullptr);
    EXPECT_TRUE(iom.Window()->isEnabled());
}

TEST_F(ChainGrid, ChainTableStartsOnItsLastRow) {
    m_db->Record(m_nr)->Kette(3)->Schreiben({{QStringLiteral("Alpha Bank"), QStringLiteral("Gamma Bank"), QStringLiteral("Beta Bank")},
                                            {QString(), QString(), QString()},
                                            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
    IOM iom;
    Open(iom);
    Edit(iom.Window(), 3);
    frmKettenTab* k = iom.KettenFenster();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Tabelle()->Zeilen(), 3);
    EXPECT_EQ(k->Tabelle()->AktuelleZeile(), 3);
    EXPECT_FALSE(k->Tabelle()->EditMode());
    k->cmdButtons_Click(0);
    Settle();
}

TEST_F(ChainGrid, ChainTableCancelAndNoAndF3InABankColumn) {
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    QStringList events;
    QObject::connect(&iom, &IOM::KetteChanged, [&](const clsRecordSetPtr&) { events << QStringLiteral("Changed"); });
    QObject::connect(&iom, &IOM::KetteEnded, [&](frmKettenTab*, const clsRecordSetPtr&) { events << QStringLiteral("Ended"); });
    Edit(w, 3);
    frmKettenTab* k = iom.KettenFenster();
    ASSERT_NE(k, nullptr);
    tlTabelle* tab = k->Tabelle();
    // F3 in the bank column: the look-up fills the bank's name and code, the note stays.
    QTest::keyClick(tab->Table(), Qt::Key_Down);  // Down on the last row adds a row
    ASSERT_TRUE(tab->EditMode());
    ASSERT_NE(tab->EditBox(), nullptr);
    tab->EditBox()->setText(QStringLiteral("Gam"));
    tab->SetTextMatrix(1, 2, QStringLiteral("Hausbank"));
    TestEnv::Dialogs() << 1;  // the chooser's nearest record
    QTest::keyClick(tab->EditBox(), Qt::Key_F3);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("ChooseRecord"));
    ASSERT_NE(tab->EditBox(), nullptr);
    EXPECT_EQ(tab->EditBox()->text(), QStringLiteral("Gamma Bank"));
    EXPECT_EQ(tab->EditBox()->cursorPosition(), 10);
    EXPECT_EQ(tab->TextMatrix(1, 1), QStringLiteral("50010517"));
    EXPECT_EQ(tab->TextMatrix(1, 2), QStringLiteral("Hausbank"));
    // F3 in a column without a look-up, and a look-up that is cancelled: nothing changes.
    const auto shown = TestEnv::Dialogs().ShownDialogs().size();
    Q_EMIT k->FTaste(1, 2, 3);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), shown);
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    Q_EMIT k->FTaste(1, 0, 3);
    EXPECT_EQ(tab->EditBox()->text(), QStringLiteral("Gamma Bank"));
    QTest::keyClick(tab->EditBox(), Qt::Key_F10);
    ASSERT_FALSE(tab->EditMode());
    EXPECT_EQ(tab->TextMatrix(1, 0), QStringLiteral("Gamma Bank"));
    // Closing the changed table: Cancel keeps it open and raises nothing; No closes it unsaved.
    TestEnv::Dialogs() << MB::IdCancel;
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
    EXPECT_EQ(iom.KettenFenster(), k);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(events.isEmpty());
    TestEnv::Dialogs() << MB::IdNo;
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_EQ(iom.KettenFenster(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(events, QStringList{QStringLiteral("Ended")});
    EXPECT_TRUE(Common().OpenDatabase(Path())->Record(m_nr)->Kette(3)->Lesen().value(0).isEmpty());
}

// The grid and the extra-field table as the mask opens them, at their minimum size: every control
// lies inside the window. The pictures go to VELINOR_MASK_SHOTS (else the test's folder).
TEST_F(ChainGrid, GridAndExtraFieldTableAtTheirMinimumSize) {
    clsTLRecordPtr r = m_db->Record(m_nr);
    r->Zusatzfelder() = {{QStringLiteral("FARBE"), QStringLiteral("blau")}, {QStringLiteral("GROESSE"), QStringLiteral("XL")}};
    r->Speichern();
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    const auto shoot = [](QWidget* inner, long minW, long minH, const QString& name) {
        QWidget* outer = inner->window() == inner ? inner : inner->parentWidget();
        ASSERT_NE(outer, nullptr);
        Tw::Move(outer, 0, 0, minW, minH);
        Settle();
        for (QWidget* c : inner->findChildren<QWidget*>()) {
            if (c->parentWidget() != inner || !c->isVisible()) continue;
            EXPECT_TRUE(inner->rect().contains(c->geometry()))
                << name.toStdString() << ": " << c->metaObject()->className() << " " << c->property("text").toString().toStdString();
        }
        QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS");
        if (dir.isEmpty()) dir = TestEnv::Folder(QStringLiteral("shots"));
        QDir().mkpath(dir);
        EXPECT_TRUE(outer->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    Edit(w, 4);
    frmDatengridMDI* g = iom.GridFenster();
    ASSERT_NE(g, nullptr);
    shoot(g, g->MinWidth(), g->MinHeight(), QStringLiteral("Kunden-Besuche"));
    g->cmdButton(0)->click();
    Settle();
    Edit(w, 5);
    frmKettenTab* k = iom.PropertiesFenster();
    ASSERT_NE(k, nullptr);
    shoot(k, k->MinWidth(), k->MinHeight(), QStringLiteral("Kunden-Zusatzfelder"));
    k->cmdButtons_Click(0);
    Settle();
}

}  // namespace

