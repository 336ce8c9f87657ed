#pragma once
// A database window as the menu opens it, over real databases, in the real main window: its
// grid window, its commands by number, its record mask, and other processes that lock or read
// records of the same database.
#include "MaskeTestSupport.h"
#include "masks/MaskFixture.h"

#include "databases/TLDatenbanken.h"
#include "lists/frmDatengridMDI.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>

namespace MaskeTest {

class DatenbankFenster : public MaskTest::MaskWindowTest {
protected:
    // Opens the database window over path with the caption and further arguments; its grid.
    frmDatengridMDI* Oeffne(const QString& path, const QString& caption,
                            const QList<QPair<QString, QVariant>>& weitere = {}, bool readOnly = false) {
        clsTLDBPtr db = Common().OpenDatabase(path, readOnly);
        EXPECT_TRUE(db);
        auto args = std::make_shared<ArgDict>();
        args->Set(QStringLiteral("DB"), QVariant::fromValue(db));
        args->Set(QStringLiteral("Caption"), caption);
        for (const auto& [k, v] : weitere) args->Set(k, v);
        TLDatenbanken::Open(30010, args);
        Settle();
        frmDatengridMDI* grid = nullptr;
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
            if (auto* g = qobject_cast<frmDatengridMDI*>(s->widget())) grid = g;
        EXPECT_TRUE(grid);
        return grid;
    }
    // Clicks the grid window's button of command id.
    static void Befehl(frmDatengridMDI* grid, long id) {
        for (long i = 0; i < grid->ButtonCount(); ++i)
            if (grid->cmdButton(i)->property("Tag").toString().toLong() == id) {
                grid->cmdButton(i)->click();
                Settle();
                return;
            }
        ADD_FAILURE() << "no command " << id;
    }
    // The grid on row r (from 0), then command 1.
    static void Zeige(frmDatengridMDI* grid, int r) {
        ASSERT_TRUE(grid->Grid()->GeheZuZeile(r));
        Befehl(grid, 1);
    }
    // The one record mask, or nullptr.
    frmIOM* Maske() const {
        const QList<frmIOM*> m = Masks();
        return m.size() == 1 ? m.first() : nullptr;
    }
    // The captions of the mask's buttons by index.
    static QStringList Knoepfe(frmIOM* w) {
        QStringList out;
        for (long i = 0; i < w->AnzahlButtons(); ++i) out << w->cmdButton(i)->text();
        return out;
    }
};

// Another process: "1" when it could lock record nr of the database, else "0".
inline QString SperreVonAussen(const QString& path, long nr) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("maske-sperren"), {path, QString::number(nr)}));
    EXPECT_TRUE(p.waitForFinished(20000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Another process: field feld of record nr as the runtime reads it.
inline QString FeldVonAussen(const QString& path, long nr, long feld) {
    QProcess p;
    p.start(TestEnv::SelfPath(),
            TestEnv::ChildArguments(QStringLiteral("maske-lesen"), {path, QString::number(nr), QString::number(feld)}));
    EXPECT_TRUE(p.waitForFinished(20000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace MaskeTest
