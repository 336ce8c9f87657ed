// An error in the mask's field handlers (a field's change, its function key, its function
// button, a record option button) goes to the error reporter of that handler with retry and
// next: retry runs the failing step again, next goes on with the handler's following step, and
// the mask stays usable. The error is real: the owner's answer to the event writes a record of
// a database opened read-only.
#include "RecordEditorsFixture.h"

#include "core/FehlerwachtDialog.h"
#include "platform/base/TLError.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QPushButton>

#include <functional>

using namespace MaskTest;

namespace {

class HandlerErrors : public RecordEditors {};

TEST_F(HandlerErrors, TheReporterOffersRetryAndNextAndTheMaskGoesOn) {
    // 1 and 2 bound to one record field (a ring), 3 with a launcher of the owner, 4 a memo.
    QList<TLIOPtr> f{Io(0, 1, 1, 20, 1, QStringLiteral("&Name"), 1), Io(0, 2, 1, 20, 1, QStringLiteral("Name &2"), 1),
                     Io(0, 3, 1, 20, 1, QStringLiteral("&Kunde@@8K>Kunde>USER:Kunde"), 2),
                     Io(0, 4, 1, 20, 22, QStringLiteral("&Vermerk"), 3)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f, false, QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}, 900));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ASSERT_NE(w->cmdFunktion(3), nullptr);
    ASSERT_NE(w->optButton(2), nullptr);
    const clsTLDBPtr readOnly = Common().OpenDatabase(Path(), true);
    ASSERT_TRUE(readOnly);
    int calls = 0;
    const auto raise = [&] {
        ++calls;
        const clsTLRecordPtr r = readOnly->Record(m_nr);
        r->SetFeld(1, QStringLiteral("Neu"));
        try {
            r->Speichern();
        } catch (...) {
            r->Zuruecksetzen();
            throw;
        }
    };
    struct Fall {
        const char* proc;
        std::function<QMetaObject::Connection()> owner;
        std::function<void()> act;
        std::function<void()> goneOn;  // what the handler's next step did, where it shows
    };
    const Fall faelle[] = {
        {"IO_Change",
         [&] { return QObject::connect(&iom, &IOM::Change, [&](long i) { if (i == 1) raise(); }); },
         [&] { Type(w, 1, QStringLiteral("Z")); },
         [&] { EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("Z")); }},
        {"cmdFunktion_Click",
         [&] { return QObject::connect(&iom, &IOM::FunctionClick, [&](long, QString&) { raise(); }); },
         [&] { QTest::mouseClick(w->cmdFunktion(3), Qt::LeftButton); },
         [] {}},
        {"IO_FKey",
         [&] { return QObject::connect(&iom, &IOM::MemoKetteClick, [&](long, long) { raise(); }); },
         [&] {
             w->IO(4)->SetFocus();
             QTest::keyClick(w->IO(4)->Entry(), Qt::Key_F9);
         },
         [] {}},
        {"optButton_Click",
         [&] { return QObject::connect(&iom, &IOM::RecordClick, [&](long) { raise(); }); },
         [&] { QTest::mouseClick(w->optButton(2), Qt::LeftButton); },
         [] {}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.proc);
        calls = 0;
        TestEnv::Dialogs().Clear();
        QStringList gemeldet;
        // Retry first, which fails again; then next.
        for (const char* knopf : {"cmdContinue0", "cmdContinue1"})
            TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&gemeldet, knopf](QWidget& d) {
                auto& r = static_cast<FehlerwachtDialog&>(d);
                gemeldet << r.lblError[1]->text() + QLatin1Char('.') + r.lblError[2]->text();
                EXPECT_TRUE(r.cmdContinue[0]->isVisible() && r.cmdContinue[1]->isVisible());
                EXPECT_TRUE(r.lblError[0]->text().contains(QStringLiteral("schreibgeschützt"))) << r.lblError[0]->text().toStdString();
                d.findChild<QPushButton*>(QString::fromLatin1(knopf))->click();
            });
        const QMetaObject::Connection c = fall.owner();
        fall.act();
        Settle();
        QObject::disconnect(c);
        const QString wo = QStringLiteral("frmIOM.") + QString::fromLatin1(fall.proc);
        EXPECT_EQ(gemeldet, QStringList({wo, wo}));
        EXPECT_EQ(calls, 2);
        fall.goneOn();
        ASSERT_TRUE(w->isVisible());
    }
    const auto gezeigt = TestEnv::Dialogs().ShownDialogs().size();
    // The mask goes on as before: typing reaches the field and its ring, a function button
    // reports its click again.
    Type(w, 1, QStringLiteral("Ende"));
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("Ende"));
    QStringList typs;
    QObject::connect(&iom, &IOM::FunctionClick, [&](long, QString& typ) { typs << typ; });
    QTest::mouseClick(w->cmdFunktion(3), Qt::LeftButton);
    EXPECT_EQ(typs, QStringList{QStringLiteral("Kunde")});
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), gezeigt);
}

}  // namespace
