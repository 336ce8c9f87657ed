// The import and transfer wizards at their minimum size with pages taller than the window: the
// page scrolls, every element can be brought into view inside the wizard's page area and the
// button row stays free. With VELINOR_SCREENSHOT_DIR set, the wizard is saved there as PNG
// pictures (the page at its top and scrolled to its end).
#include "TestEnv.h"
#include "databases/DatenbankenTestSupport.h"
#include "lists/clsTLImport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "wizard/TwipGeometry.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace DatenbankenTest;
using TestDb::MakeDb;

namespace {

// Gives the whole rectangle of w in the coordinates of top, so that rectangles of widgets at
// different depths can be compared. w must lie inside top, since mapTo only works towards an
// ancestor. Parts that a scroll area clips are still counted, which is what lets a half-hidden
// element fail the contains check.
QRect In(const QWidget& top, const QWidget* w) { return QRect(w->mapTo(&top, QPoint(0, 0)), w->size()); }

// Does nothing unless the variable names a folder, so a normal run writes no pictures. The outcome
// of the save does not affect the test.
void Save(QWidget& w, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Brings the wizard to its minimum size and checks elements first..last of the page shown.
void CheckPage(frmTLAssistent& w, long first, long last, const QString& name) {
    // The size is given to the parent widget if the wizard sits in one; the checks below then
    // measure the wizard itself.
    QWidget* outer = w.parentWidget() ? w.parentWidget() : &w;
    Tw::Move(outer, 0, 0, w.MinWidth(), w.MinHeight());
    // Lets the pending resize and layout events run before any geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(Tw::Width(&w), w.FormWidth()) << name.toStdString();
    EXPECT_EQ(Tw::Height(&w), w.FormHeight()) << name.toStdString();
    auto* area = qobject_cast<QScrollArea*>(w.picContainer());
    ASSERT_TRUE(area);
    // Taken once, before any scrolling: scrolling moves the page beneath the viewport, while the
    // viewport keeps its place in the wizard.
    const QRect view = In(w, area->viewport());
    EXPECT_TRUE(w.rect().contains(view)) << name.toStdString();
    for (int b = 0; b < 4; ++b)
        if (w.MainButton(b)->isVisible()) {
            EXPECT_TRUE(w.rect().contains(In(w, w.MainButton(b)))) << name.toStdString() << " button " << b;
            EXPECT_FALSE(view.intersects(In(w, w.MainButton(b)))) << name.toStdString() << " button " << b;
        }
    Save(w, name);
    for (long i = first; i <= last; ++i) {
        // An element without a control of its own is judged by its label.
        QWidget* c = w.Data(i)->Control;
        if (!c) c = w.Label(w.Data(i)->FirstCtrl);
        ASSERT_TRUE(c) << name.toStdString() << " element " << i;
        // With margins of 0 the area scrolls only as far as the element needs, so its position has
        // to be read after this call.
        area->ensureWidgetVisible(c, 0, 0);
        EXPECT_TRUE(view.contains(In(w, c))) << name.toStdString() << " element " << i;
    }
    Save(w, name + QStringLiteral("-unten"));
}

}  // namespace

TEST(AssistentenMindestgroesse, ImportPageWithSeventeenColumns) {
    const QString folder = TestEnv::Folder("import-17");
    QStringList felder;
    for (int i = 1; i <= 17; ++i) felder << QStringLiteral("Feld %1").arg(i);
    const QString db = MakeDb(folder, "Ziel", felder);
    QFile csv(folder + "/Spalten.csv");
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // A header of 17 captions and one row of 17 values: sixteen times "x;" and a last "x".
    csv.write((felder.join(u';') + "\r\n" + QStringLiteral("x;").repeated(16) + "x\r\n").toUtf8());
    csv.close();
    clsTLDBPtr ziel = Open(db);
    // Answers are queued before the call that opens the dialog, because the dialog is answered
    // while that call is still running.
    TestEnv::Dialogs() << 1;  // CSV-Datei
    frmTLAssistent* w = clsTLImport::Starten(ziel);
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << csv.fileName();
    qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
    ASSERT_EQ(w->Elemente(), 2 * 17 + 2);
    // Of the 2 * 17 + 2 = 36 elements, 3 to 36 are checked: 34, two for each column.
    CheckPage(*w, 3, w->Elemente(), "import-seite-2");
    w->Schliessen();
    // No event loop is running here, so deletions left pending by deleteLater are delivered by
    // hand before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AssistentenMindestgroesse, TransferPageWithTwentySevenCheckBoxes) {
    const QString folder = TestEnv::Folder("uebergabe-27");
    QStringList captions;
    for (int i = 1; i <= 27; ++i) captions << QStringLiteral("Feldname %1").arg(i);
    const QString path = MakeDb(folder, "Adressen", captions);
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    // A QPointer turns null when the window is destroyed, so the assertion below also catches a
    // window that is already gone.
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    c->UebergabeStarten(1);
    frmTLAssistent* w = c->UebergabeAssistent();
    ASSERT_TRUE(w);
    const auto radios = w->Data(1)->Control->findChildren<QRadioButton*>();
    ASSERT_GE(radios.size(), 1);
    radios[0]->click();  // choose the fields by hand
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
    ASSERT_EQ(w->Elemente(), 27);
    // Proves that the page really holds one check box per field before its geometry is measured;
    // element numbers start at 1.
    for (long i = 1; i <= 27; ++i) ASSERT_TRUE(qobject_cast<QCheckBox*>(w->Data(i)->Control.data())) << i;
    CheckPage(*w, 1, 27, "uebergabe-seite-2");
    w->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Schliesse(c);
}
