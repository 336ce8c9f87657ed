#pragma once
// The fixture of the mask window tests: the real main window, the letter program's databases
// in a fresh work folder, a plain SQLite reader for what was stored, and a screenshot helper.
#include "MaskTestSupport.h"

#include "core/IApplication.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "masks/IOM.h"
#include "masks/clsShowAnyRecord.h"
#include "masks/frmIOM.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace MaskTest {

struct NoApp : IApplication {
    std::optional<bool> App_ExitOK(clsMainCode&) override { return true; }
};

class MaskWindowTest : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        SubClass::ResetForTests();
        SubClass::InitTables();
        TLStart::AppObj = &app;
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Arbeit"));
        Env().EnsureRtmDataDir();  // the log book's folder, made by the start-up
        main = std::make_unique<frmMain>();
        main->show();
        main->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        QApplication::processEvents();
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) delete s;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        ClassFactoryBrief::ResetForTests();
        SubClass::ResetForTests();
        TLStart::AppObj = nullptr;
    }
    // Lets queued calls and deferred deletions run.
    static void Settle() {
        for (int k = 0; k < 3; ++k) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The mask windows open in the main window.
    QList<frmIOM*> Masks() const {
        QList<frmIOM*> out;
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
            if (auto* m = qobject_cast<frmIOM*>(s->widget()); m && s->isVisible()) out << m;
        return out;
    }
    // One column of a stored record, read with plain SQLite.
    static QString Stored(const QString& dbd, long nr, int field) {
        sqlite3* db = nullptr;
        QString out;
        const QString file = dbd + QStringLiteral("/Daten.sqlite");
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            const QByteArray sql = QStringLiteral("SELECT f%1 FROM records WHERE nr=%2").arg(field).arg(nr).toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }
    static QString AdressenDbd() { return ClassFactoryBrief::WorkFolder() + QStringLiteral("/Adressen.DBD"); }
    // Saves a picture of the mask's window and checks that every visible control lies inside it.
    static void Shot(frmIOM* w, const QString& name) {
        QWidget* outer = w->OuterWindow();
        const QRect inside = w->rect();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // The focus highlight's frame is a decoration around a control, not a control.
            if (!c->isVisible() || c->isWindow() || c->objectName() == QLatin1String("FocusHighlight")) continue;
            // Inside the window, and not cut off by the control's own container.
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            const QRect p = c->parentWidget() == w ? inside : QRect(c->parentWidget()->mapTo(w, QPoint(0, 0)), c->parentWidget()->size());
            EXPECT_TRUE(inside.contains(r) && p.contains(r)) << name.toStdString() << ": " << c->metaObject()->className() << " "
                                            << c->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                            << r.width() << "x" << r.height() << " outside " << inside.width() << "x"
                                            << inside.height();
        }
        QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS");
        if (dir.isEmpty()) dir = TestEnv::Folder(QStringLiteral("shots"));
        QDir().mkpath(dir);
        EXPECT_TRUE(outer->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    static TLText* Field(frmIOM* w, long i) { return w->IO(i); }
    static void Type(frmIOM* w, long i, const QString& text) {
        QLineEdit* e = w->IO(i)->Entry();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, key, mods);
    }

    NoApp app;
    std::unique_ptr<frmMain> main;
};

}  // namespace MaskTest
