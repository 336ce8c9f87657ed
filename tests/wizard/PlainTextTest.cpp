// Texts that come from data (a file's header, a server's answer, a definition) are shown by the
// wizard as written: a tag at their start makes no picture load and no link.
#include "WizardFixture.h"

#include "support/MarkupBait.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QToolTip>

namespace {

// What the label shows, as the accessibility layer reads it out.
QString Shown(QLabel* label) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    return a ? a->text(QAccessible::Name) : QString();
}

class WizardPlainText : public LargePageTest {};

TEST_F(WizardPlainText, CaptionsTitlesAndInfoLineShowMarkupAsText) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    const QString text = bait.Text();
    owner.init = [&](frmTLAssistent& w) {
        w.SetFormWidth(12000);
        w.SetFormHeight(16000);
        w.SetMainTitle(text);
        w.SetSchritt(1, bait.Image() + QStringLiteral("Schritt"));
    };
    owner.describe = [&](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atLabel;
        w.Data(1)->Caption = text;
        w.Data(2)->Typ = atEdit;
        w.Data(2)->Caption = text;
        w.Data(2)->ToolTipText = bait.Image() + QStringLiteral("Tipp");
    };
    QObject::connect(wizard.get(), &frmTLAssistent::LoadPage, [&](long, QString& titel, QString& hilfe) {
        titel = bait.Image() + QStringLiteral("Titel");
        hilfe = text;
    });
    wizard->Show();
    frmTLAssistent& w = *wizard;
    QLabel* label = w.Label(w.Data(1)->FirstCtrl);
    ASSERT_NE(label, nullptr);
    // As written, the carriage return a line end.
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<QLabel*> shown{label};
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisible() && l->text() == lines && !shown.contains(l)) shown << l;
    // The element's label, the help line and the main title.
    EXPECT_GE(shown.size(), 3);
    for (QLabel* l : shown) EXPECT_EQ(Shown(l), lines) << l->objectName().toStdString();
    // Every other label that holds the text, the entry field's caption among them.
    int others = 0;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (!l->text().startsWith(bait.Image()) || shown.contains(l)) continue;
        EXPECT_EQ(Shown(l), l->text());
        ++others;
    }
    EXPECT_GE(others, 2);  // the entry field's caption and the page title
    // The carriage return ends the first line; no 300-pixel picture is laid out.
    EXPECT_GE(label->height(), 2 * label->fontMetrics().height() - 1);
    EXPECT_LT(label->height(), 300);
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    QApplication::processEvents();
    // The entry field's tooltip, as it shows.
    QWidget* field = w.Data(2)->Control;
    ASSERT_NE(field, nullptr);
    QToolTip::showText(field->mapToGlobal(QPoint(2, 2)), field->toolTip(), field);
    QLabel* tip = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel")) tip = qobject_cast<QLabel*>(top);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(Shown(tip).trimmed(), bait.Image() + QStringLiteral("Tipp"));
    QToolTip::hideText();
    QApplication::processEvents();
    EXPECT_FALSE(bait.Touched());
    EXPECT_TRUE(bait.OpenedUrls().isEmpty());
}

// A step's help text comes to the page as written: to the owner's page event and, when the owner
// leaves it, to the help line.
TEST_F(WizardPlainText, AStepsHelpTextReachesThePageAsWritten) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup-schritt")));
    const QString hilfe = bait.Image() + QStringLiteral("Hilfe <b>zum</b> Schritt");
    owner.init = [&](frmTLAssistent& w) {
        w.SetFormWidth(12000);
        w.SetFormHeight(16000);
        w.SetSchritt(1, QStringLiteral("Schritt@") + hilfe);
    };
    QString erhalten;
    QObject::connect(wizard.get(), &frmTLAssistent::LoadPage, [&](long, QString&, QString& h) { erhalten = h; });
    wizard->Show();
    EXPECT_EQ(erhalten, hilfe);
    QStringList zeilen;
    for (QLabel* l : wizard->findChildren<QLabel*>())
        if (l->isVisible()) zeilen << Shown(l);
    EXPECT_TRUE(zeilen.contains(hilfe)) << zeilen.join(u'|').toStdString();
    EXPECT_FALSE(bait.Touched());
}

}  // namespace
