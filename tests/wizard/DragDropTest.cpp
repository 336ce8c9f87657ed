// Drops and drags over a page reach the owner with the target's element index; the progress
// display while a page is saved, the window's symbol and CreateData's bounds.
#include "WizardFixture.h"

#include "wizard/DropIndex.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>

#include <functional>

namespace {

TEST(DropIndexTest, LabelTagGivesTheNumberBehindTheFirstSeparator) {
    // At most three characters behind the separator are read, so "1234" gives 123, and a second
    // separator ends the number, so "7|9" gives 7. A leading blank is accepted. With no separator,
    // nothing behind it or a letter there, the result is 0, which is no element because elements
    // count from 1. "-1" is the tag that help labels carry.
    const struct {
        const char* tag;
        long index;
    } cases[] = {
        {"lblLabel|2", 2}, {"cmbBox|12", 12}, {"lstBox|1234", 123}, {"x|7|9", 7}, {"x| 5", 5},
        {"-1", 0},         {"", 0},           {"x|", 0},            {"x|b", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DropIndex::OfLabelTag(QString::fromLatin1(c.tag), QStringLiteral("|")), c.index) << c.tag;
}

class DragDropTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        owner.steps = 1;
        // The window is made large so that the page area keeps an empty spot at its lower right
        // corner, where the first case of the drop test aims.
        owner.init = [](frmTLAssistent& w) {
            w.SetFormWidth(12000);
            w.SetFormHeight(14000);
        };
        // Twelve elements, none asking for events: drops reach the owner all the same.
        owner.describe = [](frmTLAssistent& w, long) {
            w.SetElemente(12);
            // Every element starts with type 99 and the calls below replace it for 1 to 7 and 12.
            // Elements 8 to 11 keep it, which leaves a gap before the two-digit index 12.
            for (long i = 1; i <= 12; ++i) w.Data(i)->Typ = 99;
            w.CreateData(1, atEdit, QString(), 0, QStringLiteral("Name"), QString());
            w.CreateData(2, atComboList, QString(), 0, QStringLiteral("Farbe"), QString());
            w.CreateData(3, atComboEdit, QString(), 0, QString(), QString());
            w.CreateData(4, atListBox, QString(), 0, QString(), QString());
            w.CreateData(5, atButton, QString(), 0, QStringLiteral("Los"), QString());
            w.CreateData(6, atPrinter, QString(), 0, QString(), QString());
            w.CreateData(7, atEdit, QString(), 0, QStringLiteral("Ort"), QStringLiteral("Eine Hilfe"));
            w.CreateData(12, atListBox, QString(), 0, QStringLiteral("Zwölf"), QString());
            w.Data(4)->Items = w.Data(12)->Items = QStringLiteral("A|B|");
        };
        QObject::connect(wizard.get(), &frmTLAssistent::OLEDragOver,
                         [this](long page, long index, const QMimeData* data, int& effect, int&, int&, float&, float&, int& state) {
                             owner.events << QStringLiteral("Over %1 %2 %3 %4").arg(page).arg(index).arg(state).arg(data ? data->text() : QString());
                             // The effect is passed by reference, so the value set here is the
                             // owner's reply to the widget under the drag. It is taken from answer
                             // at the time of the event, which lets a test change the reply
                             // between two drags.
                             effect = answer;
                         });
        QObject::connect(wizard.get(), &frmTLAssistent::OLEDragDrop,
                         [this](long page, long index, const QMimeData* data, int& effect, int&, int&, float&, float&) {
                             owner.events << QStringLiteral("Drop %1 %2 %3").arg(page).arg(index).arg(data->text());
                             effect = answer;
                         });
    }
    // The first label with the tag wins. The text narrows the search where the tag alone does not
    // tell labels apart, as with "-1", which names no element. Label 0 is left out, and a gap in
    // the numbering is skipped.
    QLabel* LabelTagged(const QString& tag, const QString& text = QString()) {
        for (int i = 1; i < wizard->LabelCount(); ++i)
            if (QLabel* l = wizard->Label(i); l && l->property("Tag").toString() == tag && (text.isEmpty() || l->text() == text)) return l;
        return nullptr;
    }
    // The test uses three replies: 1 has to end in a copy, 2 in a move, and 0 refuses the drag.
    int answer = 1;  // the owner's Effect: copy
};

TEST_F(DragDropTest, DropTargetsReportTheirElementIndexWhateverTheElementAsks) {
    wizard->Show();
    frmTLAssistent& w = *wizard;
    const auto list = [&](long i) { return qobject_cast<QListWidget*>(w.Ctrl(QStringLiteral("lstBox"), i)); };
    ASSERT_TRUE(list(13));  // the printer's bin list lies above the elements
    const struct {
        const char* what;
        // The target is the innermost widget under the mouse: the entry inside a TLText, the line
        // edit of an editable combo, the viewport of a list. Each has to report the index of the
        // control around it. The lambdas run inside the loop, when the page is already built.
        std::function<QWidget*()> target;  // the widget the drag reaches
        long index;
    } cases[] = {
        {"page area (empty spot)", [&] { return w.picControls(); }, 0},
        {"entry field", [&] { return static_cast<QWidget*>(qobject_cast<TLText*>(w.Ctrl(QStringLiteral("TLText"), 1))->Entry()); }, 1},
        {"drop-down", [&] { return w.Ctrl(QStringLiteral("cmbBox"), 2); }, 2},
        {"editable combo", [&] { return static_cast<QWidget*>(qobject_cast<QComboBox*>(w.Ctrl(QStringLiteral("cmbEdit"), 3))->lineEdit()); }, 3},
        {"list", [&] { return list(4)->viewport(); }, 4},
        {"button", [&] { return w.Ctrl(QStringLiteral("cmdButton"), 5); }, 5},
        {"bin list", [&] { return list(13)->viewport(); }, 13},
        {"title label of element 12", [&] { return static_cast<QWidget*>(LabelTagged(QStringLiteral("lstBox|12"))); }, 12},
        {"help label", [&] { return static_cast<QWidget*>(LabelTagged(QStringLiteral("-1"), QStringLiteral("Eine Hilfe"))); }, 0},
    };
    QMimeData data;
    data.setText(QStringLiteral("gezogen"));
    for (const auto& c : cases) {
        QWidget* target = c.target();
        ASSERT_TRUE(target) << c.what;
        // Dropping has to be switched on at the inner widget itself, because Qt offers drags to
        // widgets that accept drops.
        EXPECT_TRUE(target->acceptDrops()) << c.what;
        const QString at = QStringLiteral("1 %1").arg(c.index);
        // Inside the target; on the page area a spot far below its controls.
        const QPoint spot = target == w.picControls() ? QPoint(target->width() - 2, target->height() - 2) : QPoint(2, 2);
        // The owner's Effect decides whether the target takes the drag, and how.
        for (const int effect : {1, 0}) {
            answer = effect;
            // Both copy and move are offered, so the resulting action is decided by the owner's
            // reply and not by what the drag allows.
            QDragEnterEvent enter(spot, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            EXPECT_EQ(enter.isAccepted(), effect != 0) << c.what;
            if (effect) {
                EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << c.what;
            }
        }
        // The drop is answered with 2 where the accepted drag got 1, so a move at the end can't be
        // left over from the earlier reply.
        answer = 2;
        QDropEvent drop(spot, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(drop.dropAction(), Qt::MoveAction) << c.what;
        QStringList events = owner.Take();
        events.removeIf([](const QString& e) { return !e.startsWith(QLatin1String("Over")) && !e.startsWith(QLatin1String("Drop")); });
        // One Over for the accepted drag, one for the refused drag, then the Drop. The exact list
        // also shows that a refused drag is not reported a second time by a widget further out.
        const QStringList expected = {QStringLiteral("Over %1 0 gezogen").arg(at), QStringLiteral("Over %1 0 gezogen").arg(at),
                                      QStringLiteral("Drop %1 gezogen").arg(at)};
        EXPECT_EQ(events.join(QLatin1Char(';')).toStdString(), expected.join(QLatin1Char(';')).toStdString()) << c.what;
    }
}

TEST_F(WizardTest, ProgressEmptiesThePageWhileItIsSavedAndDoesNotCarryOver) {
    owner.steps = 3;
    QStringList seen;
    owner.describe = [&](frmTLAssistent& w, long page) {
        // The line is written before the page sets anything, so it shows what the previous page
        // left behind. Page 2 switches the progress on, and "load 3: 0 ''" then shows that flag
        // and title were reset in between.
        seen << QStringLiteral("load %1: %2 '%3'").arg(page).arg(w.ShowProgress).arg(w.ProgressTitle);
        w.SetElemente(1);
        w.CreateData(1, atEdit, QString(), 0, QStringLiteral("Feld"), QString());
        if (page == 2) {
            w.ShowProgress = true;
            w.ProgressTitle = QStringLiteral("Speichern");
        }
    };
    // Saving page 1 still finds the field, since no progress was asked for. Saving page 2 finds it
    // gone but reads "Wert 2" from the data, so the value was taken over before the page was
    // emptied.
    QObject::connect(wizard.get(), &frmTLAssistent::SaveResults, [&](long page) {
        wizard->SetProgressValue(50);
        seen << QStringLiteral("save %1: field %2, value '%3'")
                    .arg(page)
                    .arg(wizard->Ctrl(QStringLiteral("TLText"), 1) ? QStringLiteral("shown") : QStringLiteral("gone"))
                    .arg(wizard->Data(1)->Result);
    });
    wizard->Show();
    for (int page = 1; page <= 2; ++page) {
        qobject_cast<TLText*>(wizard->Ctrl(QStringLiteral("TLText"), 1))->SetText(QStringLiteral("Wert %1").arg(page));
        Click(1);
    }
    EXPECT_EQ(seen.join(QLatin1Char(';')).toStdString(),
              "load 1: 0 '';save 1: field shown, value 'Wert 1';load 2: 0 '';save 2: field gone, value 'Wert 2';load 3: 0 ''");
    // Unlike the flag and the title, the progress value is not reset when page 3 loads: the 50 set
    // while saving is still there.
    EXPECT_DOUBLE_EQ(wizard->ProgressValue(), 50);
}

TEST_F(WizardTest, SymbolBecomesTheWindowIconWhenItIsAnIconOrSmall) {
    const auto pixmap = [](int side) {
        QPixmap p(side, side);
        p.fill(Qt::blue);
        return p;
    };
    // Stored before loading, applied when the window loads.
    wizard->SetSymbol(pixmap(32));
    wizard->Show();
    QLabel* box = nullptr;
    // The image has no name to look it up by, so it is recognised as the label directly on the
    // window that scales its contents.
    for (QLabel* l : wizard->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->hasScaledContents()) box = l;
    ASSERT_TRUE(box);
    EXPECT_TRUE(wizard->windowIcon().availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(box->pixmap().size(), QSize(32, 32));

    QPixmap large(64, 64);
    large.fill(Qt::green);
    const QIcon icon(large);
    // Replacing an icon changes the window icon's cacheKey. Setting this marker before every case
    // therefore tells whether SetSymbol touched the icon at all, whatever the new one looks like.
    const QIcon marker(pixmap(16));
    // A QIcon becomes the window icon at any size, here 64 pixels. A plain picture does so up to
    // 36 pixels, and 37 is the first size that does not. The image shows the symbol in either
    // case, and an empty picture clears the image but leaves the window icon alone.
    const struct {
        const char* what;
        std::function<void()> set;
        bool becomesIcon;
        QSize shown;  // empty: the image is emptied
    } cases[] = {
        {"icon", [&] { wizard->SetSymbol(icon); }, true, QSize(64, 64)},
        {"small picture (36 pixels)", [&] { wizard->SetSymbol(pixmap(36)); }, true, QSize(36, 36)},
        {"large picture", [&] { wizard->SetSymbol(pixmap(37)); }, false, QSize(37, 37)},
        {"empty", [&] { wizard->SetSymbol(QPixmap()); }, false, QSize()},
    };
    for (const auto& c : cases) {
        wizard->setWindowIcon(marker);
        c.set();
        EXPECT_EQ(wizard->windowIcon().cacheKey() != marker.cacheKey(), c.becomesIcon) << c.what;
        // A null pixmap reports a size of 0 by 0, while QSize() is -1 by -1, so the null case is
        // mapped to QSize() before comparing.
        EXPECT_EQ(box->pixmap().isNull() ? QSize() : box->pixmap().size(), c.shown) << c.what;
    }
    EXPECT_EQ(wizard->windowIcon().cacheKey(), marker.cacheKey());
    wizard->SetSymbol(icon);
    // The same cacheKey means that the window carries the very icon passed in, not one rebuilt
    // from a picture of it.
    EXPECT_EQ(wizard->windowIcon().cacheKey(), icon.cacheKey());
    // Closing the window empties it.
    Click(3);
    EXPECT_TRUE(wizard->Symbol().isNull());
}

TEST_F(WizardTest, CreateDataOutsideTheElementsChangesNothing) {
    frmTLAssistent& w = *wizard;
    // With two elements the valid indexes are 1 and 2, so 0 and 3 are the nearest misses on either
    // side. Both have to return nullptr, while index 2, the upper bound, returns its element.
    w.SetElemente(2);
    EXPECT_EQ(w.CreateData(0, atEdit, QStringLiteral("x"), 0, QString(), QString()), nullptr);
    EXPECT_EQ(w.CreateData(3, atEdit, QStringLiteral("x"), 0, QString(), QString()), nullptr);
    EXPECT_EQ(w.CreateData(2, atCheckBox, QStringLiteral("1"), 0, QString(), QString()), w.Data(2));
    // Element 1 lies next to the rejected index 0; its empty result shows that the "x" of the
    // refused calls did not end up there.
    EXPECT_EQ(w.Data(1)->Result, QString());
}

}  // namespace
