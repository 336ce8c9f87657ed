// The developer check: its wizard, the added tool button of the wizard's rich-text field.
#include "masks/clsTest.h"

#include "core/Fehlerwacht.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/frmTLAssistent.h"

// Runs a three-step wizard whose first page holds a rich-text field with an added button that
// opens the field's text in the large editor. Go creates the wizard and connects its signals;
// Assi_LoadPage describes the field, Assi_BeforeEdit then picks up the control itself and hands it
// this object as add-in, and Start answers the button. Wizard and field are held as QPointers and
// checked before use. Assi_AssTerminate lets go of both.
clsTest::clsTest(QObject* parent) : QObject(parent) {}

clsTest::~clsTest() {
    // Disconnecting comes first, so that no signal raised by the unload reaches Assi_AssTerminate
    // while this object is being destroyed.
    if (m_assi) {
        disconnect(m_assi, nullptr, this, nullptr);
        if (m_assi->IsLoaded()) {
            bool cancel = false;
            m_assi->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
        }
        // deleteLater leaves the wizard alive until the event loop runs, so it must not keep a
        // pointer to this dying owner.
        m_assi->SetOwner(nullptr);
        m_assi->deleteLater();
    }
}

long clsTest::Open(long progID, ArgDictPtr& args) {
    auto* test = new clsTest();
    // The caller gets no pointer to the instance, so Assi_AssTerminate has to delete it; an
    // instance constructed directly stays with its creator.
    test->m_selfOwned = true;
    return test->Go(progID, args);
}

long clsTest::Go(long, const ArgDictPtr&) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsTest] Public Function Go(ProgID As Long, Args As Dictionary) As Long"));
    if (!m_assi) {
        auto* w = new frmTLAssistent;
        w->setObjectName(QStringLiteral("frmTLAssistent"));
        m_assi = w;
        connect(w, &frmTLAssistent::AssInitialize, this, &clsTest::Assi_AssInitialize);
        connect(w, &frmTLAssistent::LoadPage, this, &clsTest::Assi_LoadPage);
        connect(w, &frmTLAssistent::BeforeEdit, this, &clsTest::Assi_BeforeEdit);
        connect(w, &frmTLAssistent::AssTerminate, this, &clsTest::Assi_AssTerminate);
    }
    m_assi->Show();
    return 0;
}

void clsTest::Assi_AssInitialize() {
    if (!m_assi) return;
    m_assi->SetOwner(this);
    m_assi->SetAnzahlSchritte(3);
    m_assi->SetSofortFertig(true);
    m_assi->SetCanReady(false);
}

void clsTest::Assi_LoadPage(long page, QString& titel, QString&) {
    if (page != 1 || !m_assi) return;
    m_testRTF = nullptr;
    titel = QStringLiteral("Test");
    m_assi->SetElemente(1);
    if (clsAssiElement* e = m_assi->Data(1)) {
        e->Typ = atRTF;
        e->Height = -1;
    }
}

void clsTest::Assi_BeforeEdit(long page) {
    if (page != 1 || !m_assi) return;
    clsAssiElement* e = m_assi->Data(1);
    // A missing element or a control of another type gives null, and the page then stays without
    // tools and added button.
    m_testRTF = e ? qobject_cast<tlRTF*>(e->Control.data()) : nullptr;
    if (!m_testRTF) return;
    // The field's own tool commands are received and left alone.
    connect(m_testRTF, &tlRTF::ToolCommand, this, [](int) {});
    for (int n = 1; n <= 3; ++n) m_testRTF->SetTool(n, true);
    m_testRTF->AddAddIn(QStringLiteral("Dies ist ein neuer Button"), 0, QIcon(), this);
}

void clsTest::Assi_AssTerminate() {
    m_testRTF = nullptr;
    if (m_assi) {
        disconnect(m_assi, nullptr, this, nullptr);
        m_assi->SetOwner(nullptr);
        m_assi->deleteLater();
        m_assi = nullptr;
    }
    if (m_selfOwned) deleteLater();
}

bool clsTest::Init(long, RichTextBox*, bool) { return true; }

bool clsTest::Start(long, RichTextBox* textBox, bool isRtf) {
    if (!textBox) return true;
    // The editor works on copies; the box changes only when BigEdit returns true, text first,
    // because the caret position refers to the new text.
    QString text = textBox->TextRTF();
    long selStart = textBox->SelStart();
    const QString printer = m_testRTF ? m_testRTF->PrinterName() : QString();
    if (Common().BigEdit(QStringLiteral("Test"), text, selStart, isRtf, printer, 10080, {}, 0, nullptr)) {
        textBox->SetTextRTF(text);
        textBox->SetSelStart(int(selStart));
    }
    return true;
}

void clsTest::Dispose(long) {}

void clsTest::SetMemo(long, const QString& text) { PutMemo(text); }
