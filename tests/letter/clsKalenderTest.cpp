// Calendar buttons beside date fields: which fields get one, its name and place, the pop-up
// kept inside the window, and the chosen date written into the field.
#include "letter/clsKalenderButton.h"
#include "letter/clsKalenderHelper.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TLText* DateField(QWidget* parent, const QString& name) {
    auto* t = new TLText(parent);
    t->setObjectName(name);
    t->SetTyp(TLText::Date);
    t->Move(300, 300, 2400);
    return t;
}

TEST(clsKalender, AddAllTakesEnabledWritableDateFieldsOnly) {
    QWidget form;
    form.resize(Units::TwipsToPixelsX(9000), Units::TwipsToPixelsY(6000));
    TLText* datum = DateField(&form, QStringLiteral("Datum"));
    DateField(&form, QStringLiteral("Gesperrt"))->SetLocked(true);
    DateField(&form, QStringLiteral("Aus"))->setEnabled(false);
    DateField(&form, QStringLiteral("Getaggt"))->setProperty("Tag", QStringLiteral("2"));
    TLText* zahl = DateField(&form, QStringLiteral("Zahl"));
    zahl->SetTyp(TLText::Decimal);
    TLText* io = DateField(&form, QStringLiteral("IO"));
    io->setProperty("Index", 3);
    clsKalenderHelper h;
    h.AddAll(&form, nullptr);
    EXPECT_EQ(h.Count(), 2);
    ASSERT_TRUE(h.ButtonOf(datum));
    EXPECT_EQ(h.ButtonOf(datum)->Button()->objectName(), QStringLiteral("BtnDatum"));
    EXPECT_EQ(h.ButtonOf(io)->Button()->objectName(), QStringLiteral("BtnIO3"));
    EXPECT_EQ(h.ButtonOf(datum)->Button()->x(), datum->x() + datum->width());
    h.Add(&form, datum, nullptr);
    EXPECT_EQ(h.Count(), 2);
    h.Remove(zahl);  // no button: nothing happens
    EXPECT_EQ(h.Count(), 2);
    // A field that becomes locked hides its button after Resize.
    datum->SetLocked(true);
    h.Resize();
    EXPECT_FALSE(h.ButtonOf(datum)->Button()->isVisibleTo(&form));
    h.Remove(datum);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("BtnDatum")));
}

TEST(clsKalender, PopupStaysInsideTheWindowAndWritesTheChosenDate) {
    QWidget form;
    form.resize(Units::TwipsToPixelsX(6000), Units::TwipsToPixelsY(5000));
    TLText* datum = DateField(&form, QStringLiteral("Datum"));
    datum->Move(3000, 4500, 2500);  // near the right and bottom edges
    auto* label = new QLabel(&form);
    label->setObjectName(QStringLiteral("lblDatum"));
    clsKalenderHelper h;
    h.Add(&form, datum, nullptr);
    h.Add(&form, label, nullptr);
    form.show();
    clsKalenderButton* b = h.ButtonOf(datum);
    b->Button()->click();
    ASSERT_TRUE(b->IsOpen());
    QFrame* frame = form.findChild<QFrame*>(QStringLiteral("frKalender"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(form.rect().contains(frame->geometry()));
    b->Kalender()->SetValue(QStringLiteral("24.12.2026"));
    Q_EMIT b->Kalender()->DateClick();
    EXPECT_EQ(datum->Text(), QStringLiteral("24.12.2026"));
    // A label gets the display form too; a locked field keeps its value.
    clsKalenderButton* lb = h.ButtonOf(label);
    lb->Open();
    lb->Kalender()->SetValue(QStringLiteral("05012027"));
    Q_EMIT lb->Kalender()->DateClick();
    EXPECT_EQ(label->text(), QStringLiteral("05.01.2027"));
    datum->SetLocked(true);
    b->Open();
    b->Kalender()->SetValue(QStringLiteral("01.01.2030"));
    Q_EMIT b->Kalender()->DateClick();
    EXPECT_EQ(datum->Text(), QStringLiteral("24.12.2026"));
}

// At a larger field font the pop-up grows until its month view shows every day and its header
// whole, as the masks' calendar does.
TEST(clsKalender, PopupShowsTheWholeMonthAtTheFieldsFont) {
    QWidget form;
    form.resize(Units::TwipsToPixelsX(12000), Units::TwipsToPixelsY(9000));
    TLText* datum = DateField(&form, QStringLiteral("Datum"));
    QFont gross = datum->font();
    gross.setPointSize(14);
    datum->setFont(gross);
    clsKalenderHelper h;
    h.Add(&form, datum, nullptr);
    form.show();
    clsKalenderButton* b = h.ButtonOf(datum);
    b->Open();
    ASSERT_TRUE(b->IsOpen());
    QCalendarWidget* view = b->Kalender()->View();
    const QSize need = view->minimumSizeHint();
    EXPECT_GE(view->width(), need.width());
    EXPECT_GE(view->height(), need.height());
    QFrame* frame = form.findChild<QFrame*>(QStringLiteral("frKalender"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->geometry().contains(b->Kalender()->geometry().translated(frame->pos())));
}

}  // namespace
