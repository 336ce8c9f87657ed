// A cell being typed while the grid scrolls (the mouse wheel, the scroll bar): the text belongs
// to the record whose cell the user opened, never to the record that scrolled into that place
// on the screen.
#include "platform/storage/DbTestSupport.h"
#include "support/TestStorage.h"

#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

namespace {

// Records "Name00" .. "Name59" in "Ort00" .. "Ort59"; in name order record n + 1 is row n.
class DatenGridRad : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        pfad = DbTest::MakeKunden();
        db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(pfad), 0);
        for (int i = 0; i < 60; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')));
            r->SetFeld(2, QStringLiteral("Ort%1").arg(i, 2, 10, QLatin1Char('0')));
            r->Speichern();
        }
        db->SetIndex(1);
        grid = new DatenGrid(&window);
        window.resize(600, 300);
        grid->resize(600, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->SetDatabase(db);
        ASSERT_TRUE(grid->Suchen(QStringLiteral("Name00")));
        ASSERT_EQ(grid->TopRow(), 0);
    }
    QLineEdit* Editor() const {
        for (QLineEdit* e : grid->View()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // The records whose place is no longer the one they were made with, as the engine's own
    // client reads them.
    QString Geaendert() const {
        return ReadBackStorage(pfad, QStringLiteral("SELECT f1, f2 FROM records WHERE f2 <> 'Ort' || substr(f1, 5) ORDER BY nr"));
    }

    QWidget window;
    DatenGrid* grid = nullptr;
    clsTLDBPtr db;
    QString pfad;
};

}  // namespace

TEST_F(DatenGridRad, TextTypedWhileTheGridScrollsLandsInTheRecordWhoseCellWasOpened) {
    enum Wie { Rad, Bildlaufleiste };
    for (Wie wie : {Rad, Bildlaufleiste}) {
        SCOPED_TRACE(int(wie));
        ASSERT_TRUE(grid->Suchen(QStringLiteral("Name00")));
        QTableView* v = grid->View();
        v->setFocus();
        v->setCurrentIndex(v->model()->index(grid->AktuelleZeile() - grid->TopRow(), 1));
        const int top = grid->TopRow();
        TestEnv::Dialogs().Clear();
        QTest::keyClick(v, 'G');
        QLineEdit* editor = Editor();
        ASSERT_TRUE(editor);
        if (wie == Rad) {
            // Down by three notches, over the rows.
            const QPoint p = v->viewport()->rect().center();
            QWheelEvent rad(p, v->viewport()->mapToGlobal(p), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
            QApplication::sendEvent(v->viewport(), &rad);
        } else {
            for (QScrollBar* b : grid->findChildren<QScrollBar*>())
                if (b->orientation() == Qt::Vertical && b->isVisible()) b->setValue(b->value() + 5);
        }
        QApplication::processEvents();
        ASSERT_GT(grid->TopRow(), top);
        if (QLineEdit* e = Editor()) {
            QTest::keyClicks(e, QStringLiteral("etippt"));
            QTest::keyClick(e, Qt::Key_Return);
        }
        QApplication::processEvents();
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
        // Only the record opened holds the typed text (all of it, or its first letter when the
        // scroll ended the edit); nothing typed is lost.
        const QString g = Geaendert();
        EXPECT_TRUE(g == QStringLiteral("Name00|Getippt") || g == QStringLiteral("Name00|G")) << g.toStdString();
        // Back as it was for the next way.
        clsTLRecordPtr r = db->Record(1);
        r->SetFeld(2, QStringLiteral("Ort00"));
        r->Speichern();
        // The grid shows it before the next way opens its cell.
        DatenGridModel* m = grid->Model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m->data(m->index(m->RowOf(1), 1)).toString() == QStringLiteral("Ort00"); }, 5000));
    }
}
