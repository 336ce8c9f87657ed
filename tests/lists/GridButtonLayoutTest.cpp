// The grid window's buttons: the width the column shares and the window's least width, and the
// real window whose captions still fit after the program's font grew while it was open.
#include "GridTestSupport.h"
#include "lists/GridButtonLayout.h"
#include "lists/frmDatengridMDI.h"
#include "lists/frmList.h"
#include "wizard/TwipGeometry.h"

#include <QPushButton>

namespace {

TEST(GridButtonLayout, TheWidestCaptionWidensEveryButtonAndTheWindow) {
    const struct {
        long design;
        std::vector<long> needs;
        long width;
    } widths[] = {{1215, {}, 1215}, {1215, {900, 1100}, 1215}, {1215, {900, 1650, 1300}, 1650}, {1215, {1216}, 1216}};
    for (const auto& c : widths) EXPECT_EQ(GridButtonLayout::ButtonWidth(c.design, c.needs), c.width) << c.width;
    const struct {
        long button, count;
        bool right;
        long least;
    } least[] = {{1215, 10, true, 6735}, {1650, 10, true, 7170}, {1215, 3, false, 3945}, {1650, 3, false, 5250}};
    for (const auto& c : least) EXPECT_EQ(GridButtonLayout::LeastWidth(c.button, c.count, c.right), c.least) << c.least;
}

// The window is open when the font grows from the program's start size to 12 points: every
// caption shows whole, and the buttons stand inside the window.
TEST(GridButtonLayout, CaptionsFitAfterTheFontGrewWhileTheWindowWasOpen) {
    const QFont before = QApplication::font();
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    frmDatengridMDI w;
    w.SetBUTTONSRIGHT(true);
    w.Load();
    ASSERT_EQ(w.OeffneGrid(path), 0);
    for (const char* caption : {"&Bearbeiten", "&Neu", "Re&organisation", "&Memo/Ketten", "&Reaktivieren."})
        w.AddCommand(1, QString::fromUtf8(caption), QString());
    w.show();
    QApplication::processEvents();
    QFont big = before;
    big.setPointSizeF(12);
    QApplication::setFont(big);
    QApplication::processEvents();
    QApplication::processEvents();
    Tw::Move(&w, 0, 0, w.MinWidth(), w.MinHeight() + 1000);
    w.Form_Resize();
    QApplication::processEvents();
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_TRUE(w.rect().contains(b->geometry())) << b->text().toStdString();
    }
    QApplication::setFont(before);
}

// The selected-records list with its own buttons down the right edge: at the program's font and
// after the font grew to 12 points while it was open, every caption shows whole inside the window.
TEST(GridButtonLayout, TheListWindowsCaptionsFitAtEveryFontSize) {
    const QFont before = QApplication::font();
    frmList w;
    w.SetFORMATSTRING(QStringLiteral("Name|Satznummer"));
    w.SetBUTTONSRIGHT(true);
    w.SetPrintButtons(true);
    w.SetMinWidthTwips(10000);
    w.Load();
    for (const char* caption : {"MS &WORD", "MS &EXCEL", "MS &ACCESS", "Inhalt ändern", "Einschränken", "Summe bilden"})
        w.AddButton(QString::fromUtf8(caption), QString(), 0);
    w.show();
    QApplication::processEvents();
    for (const qreal points : {before.pointSizeF(), 12.0}) {
        QFont f = before;
        f.setPointSizeF(points);
        QApplication::setFont(f);
        QApplication::processEvents();
        QApplication::processEvents();
        Tw::Move(&w, 0, 0, w.SetMinWidthValue(), 9000);
        QApplication::processEvents();
        for (long i = 0; i < w.ButtonCount(); ++i) {
            QPushButton* b = w.cmdButtons(i);
            EXPECT_GE(b->width(), b->sizeHint().width()) << points << " " << b->text().toStdString();
            EXPECT_TRUE(w.rect().contains(b->geometry())) << points << " " << b->text().toStdString();
        }
    }
    QApplication::setFont(before);
}

}  // namespace
