// Each window of this folder at its minimum size: every control it shows lies inside it. With
// VELINOR_SCREENSHOT_DIR set, the windows are also saved there as PNG pictures to look at.
#include "GridTestSupport.h"
#include "lists/frmCheckBox.h"
#include "lists/frmDatengridMDI.h"
#include "lists/frmKettenTab.h"
#include "lists/frmList.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "wizard/TwipGeometry.h"

#include <QPushButton>

namespace {

// Compares each shown child's geometry with the window's own rectangle. Direct children alone
// count, because geometry() is given in the parent's coordinates and a control inside a frame
// would be measured from the wrong origin. The window must be shown first: isVisible() is false
// for children of a hidden window, so the loop would pass without checking one.
void CheckInside(QWidget& w, const char* name) {
    // Taken before the checks, so a window that fails them has its picture too.
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c->parentWidget() != &w || !c->isVisible()) continue;
        EXPECT_TRUE(w.rect().contains(c->geometry())) << name << ": " << c->metaObject()->className() << " "
                                                      << c->objectName().toStdString() << " "
                                                      << c->property("text").toString().toStdString();
    }
}

TEST(MinimumSize, ListWindowWithTabsAndEightButtons) {
    frmList w;
    w.SetFRMCAPTION(QStringLiteral("Selektierte Datensätze"));
    w.SetInfo(QStringLiteral("3 Datensätze gefunden"));
    w.SetHinweistext(QStringLiteral("Doppelklick öffnet den Datensatz@Hinweis"));
    w.InitTabStrip(QStringLiteral("Adressen|Telefon|Bank"));
    w.SetFORMATSTRING(QStringLiteral("Name|Vorname|>Betrag|^Datum"));
    w.Load();
    for (int i = 3; i < 8; ++i) w.AddButton(QStringLiteral("Knopf %1").arg(i), QString(), 0);
    w.EintragHinzufuegen({QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("12,50"), QStringLiteral("01.02.2026")});
    w.show();
    // The width comes from the window itself, so the test follows a changed minimum; the height is
    // fixed. Events are processed afterwards, so that pending resizes are handled before the
    // controls are measured.
    Tw::Move(&w, 0, 0, w.SetMinWidthValue(), 6060);
    QApplication::processEvents();
    CheckInside(w, "list-window");
    // The second layout is checked at the same size. As the size does not change, Qt sends no
    // resize event, so Form_Resize is called directly.
    w.SetBUTTONSRIGHT(true);
    w.Form_Resize();
    CheckInside(w, "list-window-right");
}

TEST(MinimumSize, GridWindowButtonsAtTheBottomAndAtTheRight) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    for (bool right : {false, true}) {
        frmDatengridMDI w;
        w.setWindowTitle(QStringLiteral("Adressen"));
        w.SetBUTTONSRIGHT(right);
        w.SetStatusBarVisible(true);
        w.Load();
        ASSERT_EQ(w.OeffneGrid(path), 0);
        w.AddCommand(1, QStringLiteral("&Neu"), QString());
        w.AddCommand(2, QStringLiteral("&Suchen"), QString());
        w.show();
        // Tight in width only: the height is 3000 above the minimum.
        Tw::Move(&w, 0, 0, w.MinWidth(), w.MinHeight() + 3000);
        w.Form_Resize();
        QApplication::processEvents();
        CheckInside(w, right ? "grid-window-right" : "grid-window-bottom");
    }
}

TEST(MinimumSize, ChainTableWindow) {
    // Not resized by the test: the controls are checked at the size the window has after Load and
    // show.
    frmKettenTab w;
    w.Load();
    auto col = [](const char* c) {
        auto f = std::make_shared<TLIO>();
        f->Caption = QString::fromUtf8(c);
        f->Laenge = 20;
        f->Typ = 1;
        return f;
    };
    w.Tabelle()->FelderSetzen({col("Kontakt"), col("Telefon")});
    w.Tabelle()->DatenSetzen({{QStringLiteral("Büro")}, {QStringLiteral("0711 123")}});
    w.SetUeberschrift(QStringLiteral("Kontakte"));
    w.SetHinweis(QStringLiteral("Kontakte des Kunden"));
    w.AddButton(QStringLiteral("Extra"), QString(), 7);
    w.show();
    QApplication::processEvents();
    CheckInside(w, "chain-table-window");
}

TEST(MinimumSize, CheckBoxDialogBothModes) {
    // The mode ends up as the last part of the field definition written for Kunden below. Each
    // mode has its own folder, so the second pass does not meet the first one's databases.
    for (int mode : {0, 1}) {
        const QString folder = TestEnv::Folder(QStringLiteral("kat%1").arg(mode));
        QDir().mkpath(folder + QStringLiteral("/Katalog.DBD"));
        TestFiles::WriteBytes(folder + QStringLiteral("/Katalog.DBD/Control.tld"),
                        TestDb::Lines({QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"&Schlüssel\""),
                         QStringLiteral("0,2,1,20,38,\"&Optionen\""), QStringLiteral("1, 1000, 1"), QStringLiteral("1, 0, 0")}));
        clsTLDBPtr cat = clsTLDB::Create();
        ASSERT_EQ(cat->Oeffnen(folder + QStringLiteral("/Katalog")), 0);
        clsTLRecordPtr c = cat->NeuerRecord();
        // Key K in field 1 and the option list in field 2 are what the Kunden definition points to
        // with Katalog:1:K:2.
        c->SetFeld(1, QStringLiteral("K"));
        c->Speichern();
        c->Kette(2)->Schreiben({{QStringLiteral("Handel"), QStringLiteral("Handwerk"), QStringLiteral("-"), QStringLiteral("X"),
                                 QStringLiteral("Dienstleistung")},
                                {QString(), QString(), QString(), QString(), QString()}});
        QDir().mkpath(folder + QStringLiteral("/Kunden.DBD"));
        // arg() fills the lowest numbered marker first, so the folder goes to %1 and the mode to
        // %2; for mode 1 the second field's definition ends in Katalog:1:K:2:1:1.
        TestFiles::WriteBytes(folder + QStringLiteral("/Kunden.DBD/Control.tld"),
                        TestDb::Lines({QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"&Name\""),
                         QStringLiteral("0,2,1,20,38,\"&Branchen@@51:%1/Katalog:1:K:2:1:%2\"").arg(folder).arg(mode),
                         QStringLiteral("1, 1000, 0")}));
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(folder + QStringLiteral("/Kunden")), 0);
        clsTLRecordPtr r = db->NeuerRecord();
        r->Speichern();
        // Sonderbau is not among the catalogue's five entries, so the dialog also meets a stored
        // value the catalogue does not offer.
        r->Kette(2)->Schreiben({{QStringLiteral("Sonderbau")}, {QStringLiteral("ja")}});
        frmCheckBox d;
        auto args = std::make_shared<ArgDict>();
        args->Set(QStringLiteral("Record"), QVariant::fromValue(r));
        args->Set(QStringLiteral("Feld"), QStringLiteral("2"));
        d.Go(1, args);
        // A dialog that stayed hidden would pass CheckInside, which skips its children.
        ASSERT_TRUE(d.isVisible());
        QApplication::processEvents();
        CheckInside(d, mode == 0 ? "checkbox-dialog-mode0" : "checkbox-dialog-mode1");
    }
}

}  // namespace
