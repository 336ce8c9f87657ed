// The database window at its minimum size: every control inside. With VELINOR_SCREENSHOT_DIR
// set the window is also saved there as a PNG picture to look at.
#include "DatenbankenTestSupport.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>

namespace {

void CheckInside(QWidget& w, const char* name) {
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c->parentWidget() != &w || !c->isVisible()) continue;
        EXPECT_TRUE(w.rect().contains(c->geometry())) << name << ": " << c->metaObject()->className() << " "
                                                      << c->objectName().toStdString() << " "
                                                      << c->property("text").toString().toStdString();
    }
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

}  // namespace
