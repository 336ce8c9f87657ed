/*
 * Lets a test run the wizard without a real owner: signals are noted as short strings and passed
 * on to optional callbacks. The fixture builds the wizard and connects the owner in SetUp; the
 * test then fills in the callbacks and calls Show itself. Callbacks are looked up when a signal
 * arrives, so they can be set or replaced after SetUp, but before the event they are meant for.
 * The connections hold references to both owner and wizard, so the two must stay in place while
 * signals can arrive.
 */
#pragma once
// Shared pieces of the wizard tests: an owner that records the wizard's events and answers them
// from per-test settings, and a fixture that creates the wizard.
#include "core/SubClass.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "support/TestEnv.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct RecordingOwner : IAssistentOwner {
    QStringList events;
    long steps = 3;
    std::function<void(frmTLAssistent&)> init;
    // Describes page n; the default gives every page one entry field.
    std::function<void(frmTLAssistent&, long page)> describe;
    // The reference arguments are the ones of the signal, so what the callback writes to cancel,
    // msg or errObjNr goes back to the wizard.
    std::function<void(frmTLAssistent&, long page, bool& cancel, QString& msg, long& errObjNr)> validate;
    std::function<void(frmTLAssistent&, bool& cancel)> abort;
    std::function<void(frmTLAssistent&)> ready;
    std::optional<QString> version;

    std::optional<QString> Version() override { return version; }

    // To be called once per wizard; a second call would record every event twice. The lambdas run
    // directly inside the emit, which is what lets reference arguments carry answers back.
    void Attach(frmTLAssistent& w) {
        QObject::connect(&w, &frmTLAssistent::AssInitialize, [this, &w] {
            events << QStringLiteral("AssInitialize");
            w.SetOwner(this);
            if (init) init(w);  // sizes first: the step count sizes the window
            w.SetAnzahlSchritte(steps);
        });
        // Qt calls slots in the order of connection, so a handler that a test connects to LoadPage
        // later runs after the page has been described here.
        QObject::connect(&w, &frmTLAssistent::LoadPage, [this, &w](long page, QString& titel, QString&) {
            events << QStringLiteral("LoadPage %1").arg(page);
            if (describe) {
                describe(w, page);
            } else {
                w.SetElemente(1);
                w.Data(1)->Typ = atEdit;
                w.Data(1)->Caption = QStringLiteral("Feld");
            }
            Q_UNUSED(titel);
        });
        QObject::connect(&w, &frmTLAssistent::BeforeEdit, [this](long page) { events << QStringLiteral("BeforeEdit %1").arg(page); });
        QObject::connect(&w, &frmTLAssistent::AssValidate, [this, &w](long page, bool& cancel, QString& msg, long& err) {
            // Page and target page are joined by ">", so a step from page 1 to page 2 reads
            // "AssValidate 1>2".
            events << QStringLiteral("AssValidate %1>%2").arg(page).arg(w.NextPageNr());
            if (validate) validate(w, page, cancel, msg, err);
        });
        QObject::connect(&w, &frmTLAssistent::SaveResults, [this, &w](long page) {
            events << QStringLiteral("SaveResults %1>%2").arg(page).arg(w.NextPageNr());
        });
        QObject::connect(&w, &frmTLAssistent::Abbruch, [this, &w](long page, bool& cancel) {
            events << QStringLiteral("Abbruch %1").arg(page);
            if (abort) abort(w, cancel);
        });
        QObject::connect(&w, &frmTLAssistent::Ready, [this, &w] {
            events << QStringLiteral("Ready");
            if (ready) ready(w);
        });
        QObject::connect(&w, &frmTLAssistent::AssTerminate, [this] { events << QStringLiteral("AssTerminate"); });
        QObject::connect(&w, &frmTLAssistent::Command, [this](long page, long id) {
            events << QStringLiteral("Command %1 %2").arg(page).arg(id);
        });
        QObject::connect(&w, &frmTLAssistent::ControlClick, [this](long page, long index) {
            events << QStringLiteral("ControlClick %1 %2").arg(page).arg(index);
        });
    }
    // Hands over the events so far and empties the list, so that the next check sees only what
    // happened since.
    QStringList Take() {
        QStringList e = events;
        events.clear();
        return e;
    }
};

// A main window with an MDI area for the windows that open as MDI children.
struct MdiMain : QMainWindow, IMdiMainForm {
    // setCentralWidget() makes the main window the owner of the area; the pointer kept here is
    // only for access.
    MdiMain() { setCentralWidget(area = new QMdiArea(this)); }
    QMdiArea* MdiArea() override { return area; }
    void ChildActivate(QWidget*) override {}
    bool ChildDeactivate(QWidget*) override { return false; }
    QMdiArea* area;
};

class WizardTest : public testing::Test {
protected:
    void SetUp() override {
        // At 15 twips per pixel in both directions the sizes do not depend on the screen of the
        // machine.
        Units::SetFactors(15, 15);
        SubClass::ResetForTests();
        SubClass::InitTables();
        wizard = std::make_unique<frmTLAssistent>();
        owner.Attach(*wizard);
    }
    void TearDown() override {
        // The wizard goes first, so that it is destroyed before the SubClass state is reset.
        wizard.reset();
        SubClass::ResetForTests();
    }
    void Click(int button) { wizard->MainButton(button)->click(); }

    // Declared before the wizard and thus destroyed after it, because the wizard's connections
    // refer to this object.
    RecordingOwner owner;
    std::unique_ptr<frmTLAssistent> wizard;
};

// A two-step wizard with a page large enough for every element type.
class LargePageTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        owner.steps = 2;
        owner.init = [](frmTLAssistent& w) {
            // At 15 twips per pixel, 12000 is a width of 800 pixels. A test that sets its own init
            // replaces this one and has to set the size itself.
            w.SetFormWidth(12000);
            w.SetFormHeight(16000);
        };
    }
};

