// The database window, its selection criteria mask, the selected-records list and the list's
// wizards at their minimum size: every control inside. With VELINOR_SCREENSHOT_DIR set each
// window is also saved there as a PNG picture to look at.
#include "DatenbankenTestSupport.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/Units.h"
#include "wizard/TwipGeometry.h"

#include <QAbstractScrollArea>
#include <QApplication>

#include <algorithm>
#include <string>

namespace {

// unten names a class of control that may still run past the bottom edge (and only that edge).
void CheckInside(QWidget& w, const char* name, const char* unten = nullptr) {
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    // Every visible control, also those on frames and pages, lies inside the window; what a
    // scroll area holds is reached by scrolling, so the area itself counts. The focus ring is
    // drawn around a control, not one itself.
    const auto gescrollt = [&w](const QWidget* c) {
        for (const QWidget* p = c->parentWidget(); p && p != &w; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
        return false;
    };
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&w) || c->width() <= 0 || c->height() <= 0 || gescrollt(c)) continue;
        if (c->objectName() == QLatin1String("FocusHighlight")) continue;
        QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        if (unten && c->inherits(unten)) r.setBottom(std::min(r.bottom(), w.rect().bottom()));
        EXPECT_TRUE(w.rect().contains(r)) << name << ": " << c->metaObject()->className() << " "
                                          << c->objectName().toStdString() << " "
                                          << c->property("text").toString().toStdString() << " at " << r.x() << ","
                                          << r.y() << " " << r.width() << "x" << r.height() << " in " << w.width()
                                          << "x" << w.height();
    }
}

// Brings a window to its minimum size (twips, the frame included) and checks it.
void AtMinimum(QWidget* outer, QWidget& w, long minWidth, long minHeight, const char* name) {
    outer->show();
    Tw::Move(outer, 0, 0, minWidth, minHeight);
    QApplication::processEvents();
    CheckInside(w, name);
}

// Selects by one criterion through the criteria mask; the list.
frmList* Selektiere(TLDatenbanken& c, long feld, const QString& text) {
    c.frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(c).frmSel();
    if (!sel) return nullptr;
    sel->SetText(feld, text);
    QPushButton* b = sel->Window()->cmdButton(0);
    b->setFocus();
    QApplication::processEvents();
    b->click();
    return TLDatenbankenPruefung(c).frmSelektierte();
}

// Both pages of a wizard at the wizard's minimum size; unten as for CheckInside, on page 1.
void WizardPages(frmTLAssistent* a, const char* name, const char* unten = nullptr) {
    ASSERT_TRUE(a);
    for (int seite = 1; seite <= 2; ++seite) {
        SCOPED_TRACE(seite);
        ASSERT_EQ(a->PageNr(), seite);
        const QSize smallest(int(a->MinWidth() / Units::TPPX()), int(a->MinHeight() / Units::TPPY()));
        a->resize(smallest - (a->frameGeometry().size() - a->size()));
        QApplication::processEvents();
        CheckInside(*a, (std::string(name) + "-" + std::to_string(seite)).c_str(), seite == 1 ? unten : nullptr);
        if (seite == 1) a->MainButton(1)->click();
    }
    a->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DatenbankenMindestgroesse, AddressWindowWithAllCommandsAndTheLabel) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    // What the address command with an argument string hands over.
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("Index"), QStringLiteral("1"));
    a->Set(QStringLiteral("DB"), QVariant::fromValue(DatenbankenTest::Open(path)));
    a->Set(QStringLiteral("Caption"), QStringLiteral("Adressen"));
    a->Set(QStringLiteral("Aufkleber"), QStringLiteral("1"));
    a->Set(QStringLiteral("MitFaxButton"), false);
    a->Set(QStringLiteral("MitEMailButton"), false);
    QPointer<TLDatenbanken> c = DatenbankenTest::Oeffne(a);
    ASSERT_TRUE(c);
    frmDatengridMDI* w = c->frmGridWindow();
    EXPECT_EQ(DatenbankenTest::Kommandos(w).size(), 12);
    EXPECT_EQ(DatenbankenTest::Kommandos(w).last(), QStringLiteral("13:A&ufkleber"));
    QWidget* outer = w->OuterWindow();
    outer->show();
    Tw::Move(outer, 0, 0, w->MinWidth(), w->MinHeight());
    w->Form_Resize();
    QApplication::processEvents();
    CheckInside(*w, "database-window-addresses");
    DatenbankenTest::Schliesse(c);
}

TEST(DatenbankenMindestgroesse, SelectionMaskListAndFieldChangeWizardOfTheAddresses) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    a->Set(QStringLiteral("Caption"), QStringLiteral("Adressen"));
    QPointer<TLDatenbanken> c = DatenbankenTest::Oeffne(a);
    ASSERT_TRUE(c);
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel);
    frmIOM* maske = sel->Window();
    AtMinimum(maske->OuterWindow(), *maske, maske->MinWidth(), maske->MinHeight(), "selection-criteria-addresses");
    sel->SetText(1, QStringLiteral("#"));
    QPushButton* start = maske->cmdButton(0);
    start->setFocus();
    QApplication::processEvents();
    start->click();

    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 2);
    for (long i = 0; i <= 9; ++i) EXPECT_TRUE(l->cmdButtons(i)->isVisibleTo(l)) << i;
    AtMinimum(l->OuterWindow(), *l, l->MinWidth(), l->MinHeight(), "selected-records-addresses");

    l->cmdButtons(6)->click();
    // The field list is 6500 twips high, taller than the page of a wizard at its minimum size:
    // the page scrolls.
    WizardPages(TLDatenbankenPruefung(*c).AssiFeldinhaltAendern(), "field-change-addresses");
    DatenbankenTest::Schliesse(c);
}

TEST(DatenbankenMindestgroesse, SumsWizardOverAmountFields) {
    const QString path = TestDb::MakeDb(TestEnv::Folder(QStringLiteral("summen")), QStringLiteral("Summen"),
                                                 {QStringLiteral("Name"), QStringLiteral("&Betrag"), QStringLiteral("Preis"),
                                                  QStringLiteral("Rabatt")},
                                                 {{1, 0, 0}}, {{"A", "1,50", "2", "0,5"}, {"B", "3", "4", "1"}}, 2147483647, {1, 5, 37, 5});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    a->Set(QStringLiteral("Caption"), QStringLiteral("Summen"));
    QPointer<TLDatenbanken> c = DatenbankenTest::Oeffne(a);
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 1, QStringLiteral("#"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 2);
    l->cmdButtons(9)->click();
    frmTLAssistent* w = TLDatenbankenPruefung(*c).AssiKumulieren();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Elemente(), 3);
    WizardPages(w, "sums");
    DatenbankenTest::Schliesse(c);
}

}  // namespace
