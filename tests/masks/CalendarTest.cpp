// The date field's calendar: where it opens on the page, which dates it writes, and how it closes.
#include "MaskFixture.h"

#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/ChildFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "wizard/TwipGeometry.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>

using namespace MaskTest;

namespace {

class MaskCalendar : public MaskWindowTest {
protected:
    // The calendar frame lies inside the page it is shown on.
    static void ExpectInsidePage(frmIOM* w) {
        QGroupBox* fr = w->frKalender();
        ASSERT_NE(fr, nullptr);
        ASSERT_TRUE(fr->isVisible());
        QWidget* page = w->picSeite(w->CurrentPage());
        ASSERT_EQ(fr->parentWidget(), page);
        EXPECT_TRUE(page->rect().contains(fr->geometry()))
            << fr->x() << "," << fr->y() << " " << fr->width() << "x" << fr->height() << " in " << page->width() << "x" << page->height();
    }
};

TEST_F(MaskCalendar, OpensBesideTheFieldAndMovesInsideNearThePagesEdges) {
    // 1 a date field at the top left, 2 a date field at the right end of a wide line, 3 a
    // read-only date type, 4 a long field that makes the page wide, 5 a date field low down at
    // the right and 6 the page's last line.
    QList<TLIOPtr> f{Io(0, 1, 1, 10, 7, QStringLiteral("Datum"), 1), Io(0, 2, 60, 10, 7, QStringLiteral("Ende"), 2),
                     Io(0, 3, 1, 10, 15, QStringLiteral("Fest"), 3), Io(0, 4, 1, 70, 1, QStringLiteral("Breit"), 4),
                     Io(0, 13, 60, 10, 7, QStringLiteral("Unten"), 5), Io(0, 14, 1, 10, 1, QStringLiteral("Fuss"), 6)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    if (QPushButton* b = w->cmdFunktion(3)) b->click();  // no calendar for the read-only date
    EXPECT_EQ(w->frKalender(), nullptr);
    w->IO(1)->SetText(QStringLiteral("01.02.2020"));
    w->cmdFunktion(1)->click();
    Settle();
    // Beside the entry part, the frame 180 twips above the field, so that the calendar in it
    // starts level with the field.
    TLText* t = w->IO(1);
    EXPECT_TRUE(w->frKalender()->isVisible());
    EXPECT_EQ(Tw::Left(w->frKalender()), t->Left() + t->TitleWidth() + t->InhaltWidth());
    EXPECT_EQ(Tw::Top(w->frKalender()), t->Top() - 180);
    // The date it was given is not written back while it opens; a chosen one is.
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("01.02.2020"));
    w->Calendar()->SetValue(QStringLiteral("03.04.2021"));
    Q_EMIT w->Calendar()->DateClick();
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("03.04.2021"));
    // Leaving the calendar returns to the field; losing the focus closes it.
    Q_EMIT w->Calendar()->Verlassen();
    Q_EMIT w->Calendar()->LostFocus();
    EXPECT_FALSE(w->frKalender()->isVisible());
    for (long i : {2L, 5L}) {
        w->cmdFunktion(i)->click();
        Settle();
        ExpectInsidePage(w);
        Q_EMIT w->Calendar()->LostFocus();
    }
}

TEST_F(MaskCalendar, FixtureAtItsMinimumSizeShowsTheCalendarInsideThePage) {
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Alles.DBD"));
    for (const char* f : {"Control.tld", "Kette19.tld"})
        QFile::copy(TestEnv::Fixture(QStringLiteral("masks/Alles.DBD/")) + QLatin1String(f), dbd + QLatin1Char('/') + QLatin1String(f));
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    ASSERT_TRUE(db);
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Alles"), QStringLiteral("iomAlles"), 0, false, false);
    iom.SetRecord(db->NeuerRecord());
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    QWidget* outer = w->OuterWindow();
    outer->resize(outer->minimumSize());
    Settle();
    // The fixture's only date field, "Geboren", is field 6.
    ASSERT_NE(w->cmdFunktion(6), nullptr);
    w->cmdFunktion(6)->click();
    Settle();
    ExpectInsidePage(w);
    Shot(w, QStringLiteral("Alles-Kalender"));
}

}  // namespace

namespace {

// The focused widget lies in w (or is w).
bool FocusIn(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

TEST_F(MaskCalendar, TakesTheKeysOpensBesideItsFieldInAGroupAndClosesWithEscapeAndEnter) {
    // 1 a text field, 2 a date field opening a framed group that 3 closes, 4 a long field low
    // down that makes the page wide and tall.
    QList<TLIOPtr> f{Io(0, 1, 1, 20, 1, QStringLiteral("Name"), 1), Io(0x40, 4, 20, 10, 7, QStringLiteral("Datum"), 2),
                     Io(0x40, 5, 20, 10, 1, QStringLiteral("Ort"), 3), Io(0, 16, 1, 70, 1, QStringLiteral("Breit"), 4)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    std::vector<long> clicks;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) { clicks.push_back(index); });
    w->IO(1)->SetFocus();
    Settle();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Meier"));
    TLText* datum = w->IO(2);
    QWidget* page = w->picSeite(w->CurrentPage());
    ASSERT_NE(datum->parentWidget(), page);  // the field stands in its group's container

    struct Case {
        Qt::Key key;
        long focusField;  // where the focus is after the key
    };
    for (const Case c : {Case{Qt::Key_Escape, 2}, Case{Qt::Key_Return, 3}}) {
        SCOPED_TRACE(int(c.key));
        datum->SetFocus();
        Settle();
        QTest::mouseClick(w->cmdFunktion(2), Qt::LeftButton);
        Settle();
        QGroupBox* fr = w->frKalender();
        ASSERT_TRUE(fr && fr->isVisible());
        EXPECT_TRUE(FocusIn(w->Calendar())) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        // Beside the field's entry part on the page, 180 twips above the field's top.
        const QPoint at = datum->mapTo(page, QPoint(0, 0));
        EXPECT_NEAR(Tw::Left(fr), Units::PixelsToTwipsX(at.x()) + datum->TitleWidth() + datum->InhaltWidth(), 15);
        EXPECT_NEAR(Tw::Top(fr), Units::PixelsToTwipsY(at.y()) - 180, 15);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        Settle();
        ASSERT_TRUE(iom.Window());
        EXPECT_FALSE(w->frKalender()->isVisible());
        EXPECT_TRUE(FocusIn(w->IO(c.focusField)));
        EXPECT_TRUE(clicks.empty());
        EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("Meier"));
    }
}

}  // namespace

namespace {

TEST_F(MaskCalendar, ShowsEveryDayWholeAtTheMasksFontSize) {
    // The month view needs its least size (Qt's own measure of its cells and header) to show the
    // day numbers unshortened; the frame stays 120 twips wider and 240 higher than the calendar.
    for (const int points : {0, 12}) {
        SCOPED_TRACE(points);
        QList<TLIOPtr> f{Io(0, 1, 1, 10, 7, QStringLiteral("Datum"), 1)};
        IOM iom;
        ASSERT_TRUE(iom.Create(f));
        frmIOM* w = iom.Window();
        if (points > 0) {
            QFont font = w->font();
            font.setPointSize(points);
            w->setFont(font);
        }
        iom.Show();
        Settle();
        w->cmdFunktion(1)->click();
        Settle();
        ASSERT_TRUE(w->frKalender() && w->frKalender()->isVisible());
        QCalendarWidget* view = w->Calendar()->View();
        EXPECT_GE(view->width(), view->minimumSizeHint().width());
        EXPECT_GE(view->height(), view->minimumSizeHint().height());
        EXPECT_NEAR(Tw::Width(w->frKalender()), w->Calendar()->Width() + 120, 15);
        EXPECT_NEAR(Tw::Height(w->frKalender()), w->Calendar()->Height() + 240, 15);
    }
}

}  // namespace

namespace {

TEST_F(MaskCalendar, OpensInSightInAMaskThatScrolls) {
    // A mask in a frame lower than it scrolls; its date field low down on the page gets its
    // calendar where the frame shows it whole.
    QList<TLIOPtr> f;
    for (long z = 1; z <= 20; ++z) f << Io(0, z, 1, 20, 1, QStringLiteral("Zeile %1").arg(z), z);
    f << Io(0, 21, 1, 10, 7, QStringLiteral("Datum"), 21);
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    ChildFrame* frame = ChildFrame::Of(w);
    ASSERT_TRUE(frame);
    // Half as high as the mask needs, as in a small main window.
    frame->setMinimumHeight(0);
    frame->resize(frame->width(), frame->height() / 2);
    Settle();
    ASSERT_TRUE(frame->VerticalBar()->isVisible());
    w->IO(21)->SetFocus();
    Settle();
    QTest::mouseClick(w->cmdFunktion(21), Qt::LeftButton);
    Settle();
    QGroupBox* fr = w->frKalender();
    ASSERT_TRUE(fr && fr->isVisible());
    // From its top to its bottom; the mask is narrower than the calendar is wide.
    const QRect shown(fr->mapTo(frame, QPoint(0, 0)), fr->size());
    const QRect view = frame->Viewport();
    EXPECT_TRUE(shown.top() >= view.top() && shown.bottom() <= view.bottom())
        << shown.y() << "+" << shown.height() << " in " << view.y() << "+" << view.height();
    // The next day chosen with the keys lands in the field in the form dates are stored in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w->IO(21)->Value(), QDate::currentDate().addDays(1).toString(QStringLiteral("ddMMyyyy")));
}

}  // namespace
