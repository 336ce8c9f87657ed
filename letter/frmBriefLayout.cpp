// The letter window: its controls, the layout computed on every resize, the buttons, the keys
// and what each control event does.
#include "letter/frmBrief.h"

#include "core/ChildPlacement.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "letter/TitelBreite.h"
#include "letter/clsKalenderHelper.h"
#include "platform/base/QtEdge.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/ChildFrame.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/ControlKeys.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/controls/tlPrinter.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {
using Units::Px;
using Units::PxY;
using Units::TwX;
using Units::TwY;

// Moves a control in twips of its container (-1 keeps a size).
void PlaceOrKeep(QWidget* w, int left, int top, int width = -1, int height = -1) {
    // Several steps below place controls in sequence; a missing one is skipped. Positions and
    // sizes arrive in twips and are turned into pixels here, and a width or height that a very
    // small window would make negative becomes 0.
    if (!w) return;
    w->setGeometry(Px(left), PxY(top), width < 0 ? w->width() : qMax(0, Px(width)),
                   height < 0 ? w->height() : qMax(0, PxY(height)));
}
// These read a control's pixel geometry back in twips, so that the whole layout computes in one
// unit. They give the present geometry, which makes the order of the placing steps matter.
int Left(const QWidget* w) { return TwX(w->x()); }
int Top(const QWidget* w) { return TwY(w->y()); }
int Width(const QWidget* w) { return TwX(w->width()); }
int Height(const QWidget* w) { return TwY(w->height()); }
int Bottom(const QWidget* w) { return Top(w) + Height(w); }

// Runs one layout step; its errors are ignored.
template <typename F>
void IgnoreErrors(F f) {
    // Wrapping each step by itself means that an error in one leaves its controls where they were
    // while the following steps still run.
    try {
        f();
    } catch (...) {
    }
}

QStatusBar* MainStatusBar() {
    // Gives null when the main window is not a QMainWindow; callers have to test for it.
    auto* main = qobject_cast<QMainWindow*>(SubClass::MDIMain());
    return main ? main->statusBar() : nullptr;
}
}  // namespace

// Creates the controls once, each with its page as Qt parent, which also deletes it. Positions are
// left to Form_Resize, but many sizes set here are read back there and kept. ConnectEvents must
// come afterwards.
void frmBrief::BuildControls() {
    Strip = new QTabBar(this);
    Strip->setObjectName(QStringLiteral("Strip"));
    Strip->addTab(QStringLiteral("Adr&esse"));
    Strip->addTab(QStringLiteral("Te&xt"));
    Strip->setTabToolTip(0, QStringLiteral("Hotkey = E"));
    Strip->setTabToolTip(1, QStringLiteral("Hotkey = X"));
    Strip->setExpanding(false);
    Strip->setDrawBase(true);
    // The pages are PicBox[1] and PicBox[2], so the index is the tab index plus one. PicBox[0] is
    // no page but the panel on the address page that holds the two letterhead boxes.
    for (int i = 1; i <= 2; ++i) {
        PicBox[i] = new QWidget(this);
        PicBox[i]->setObjectName(QStringLiteral("PicBox%1").arg(i));
    }
    QWidget* page1 = PicBox[1];
    PicBox[0] = new QWidget(page1);
    PicBox[0]->setObjectName(QStringLiteral("PicBox0"));
    // The height lasts: Form_Resize changes only the panel's width.
    PicBox[0]->resize(Px(5000), PxY(780));
    for (int i = 0; i < 2; ++i) {
        RTFKopf[i] = new QTextEdit(PicBox[0]);
        RTFKopf[i]->setObjectName(QStringLiteral("RTFKopf%1").arg(i));
        // The text comes from the chosen letterhead record, through FuelleKopf, and is not typed
        // here.
        RTFKopf[i]->setReadOnly(true);
        RTFKopf[i]->setAcceptRichText(false);
        RTFKopf[i]->setLineWrapMode(QTextEdit::NoWrap);
    }
    const char* infos[] = {"Absenderangaben", "Zusätzl. Angaben", "Wählen Sie einen Ad&ressaten aus",
                           "&Wählen Sie einen Drucker aus"};
    for (int i = 0; i < 4; ++i) {
        lblInfo[i] = new QLabel(QString::fromUtf8(infos[i]), page1);
        lblInfo[i]->setObjectName(QStringLiteral("lblInfo%1").arg(i));
        lblInfo[i]->resize(lblInfo[i]->sizeHint());
    }
    txtKopf = new TLText(page1);
    txtKopf->setObjectName(QStringLiteral("txtKopf"));
    txtKopf->SetCaption(QStringLiteral("&Kopf-Nr."));
    txtKopf->SetTyp(TLText::Whole);
    txtKopf->SetMaxLength(1);
    txtKopf->SetText(QStringLiteral("1"));
    txtKopf->SetTitleWidth(1170);
    txtKopf->SetWidth(1170 + 400);
    UpDown = new QScrollBar(Qt::Vertical, page1);
    UpDown->setObjectName(QStringLiteral("UpDown"));
    // One digit, matching the length limit of txtKopf; 0 means no letterhead. The inversion puts
    // the higher numbers at the top.
    UpDown->setRange(0, 9);
    UpDown->setInvertedControls(true);
    UpDown->setInvertedAppearance(true);
    UpDown->resize(Px(255), txtKopf->height());
    cmdKopf = new QPushButton(QStringLiteral("▼"), page1);
    cmdKopf->setObjectName(QStringLiteral("cmdKopf"));
    cmdKopf->setToolTip(QStringLiteral("F3 = Zugriff auf Köpfe-Datenbank"));
    cmdKopf->resize(Px(330), PxY(330));
    cmdKopf->setAutoDefault(false);

    lblForm = new QLabel(QStringLiteral("Sendungs&art"), page1);
    lblForm->setObjectName(QStringLiteral("lblForm"));
    cmbForm = new QComboBox(page1);
    cmbForm->setObjectName(QStringLiteral("cmbForm"));
    // The entry's text itself goes to the address printing, so changed wording changes what is
    // handed on. The empty first entry stands for no special dispatch.
    cmbForm->addItems({QString(), QStringLiteral("EINSCHREIBEN"), QStringLiteral("EINSCHREIBEN EINWURF"),
                       QStringLiteral("EINSCHREIBEN EIGENHÄNDIG"), QStringLiteral("EINSCHREIBEN RÜCKSCHEIN"),
                       QStringLiteral("EINSCHREIBEN EIGENHÄNDIG RÜCKSCHEIN")});
    cmbForm->resize(cmbForm->sizeHint());
    lblForm->setBuddy(cmbForm);
    lblVerfuegung = new QLabel(QStringLiteral("Verf&ügung"), page1);
    lblVerfuegung->setObjectName(QStringLiteral("lblVerfuegung"));
    cmbVerfuegung = new QComboBox(page1);
    cmbVerfuegung->setObjectName(QStringLiteral("cmbVerfuegung"));
    cmbVerfuegung->addItems(
        {QString(), QStringLiteral("Nicht nachsenden!"), QStringLiteral("Bei Umzug mit neuer Anschrift zurück!")});
    cmbVerfuegung->resize(cmbVerfuegung->sizeHint());
    lblVerfuegung->setBuddy(cmbVerfuegung);

    // The member has the same name as its class and hides it here, hence the leading colons;
    // tlPrinter and tlRTF need them too.
    tlAdresse = new ::tlAdresse(page1);
    tlAdresse->setObjectName(QStringLiteral("tlAdresse"));
    tlAdresse->SetMitZusatz(true);
    tlAdresse->SetAutoSelect(true);
    tlAdresse->SetTitleWidth(1500);
    lblInfo[2]->setBuddy(tlAdresse);
    txtFax = new TLText(page1);
    txtFax->setObjectName(QStringLiteral("txtFax"));
    txtFax->SetCaption(QStringLiteral("&Fax"));
    txtFax->SetTyp(TLText::Phone);
    txtFax->SetTitleWidth(1500);
    txteMail = new TLText(page1);
    txteMail->setObjectName(QStringLiteral("txteMail"));
    txteMail->SetCaption(QStringLiteral("E-&Mail"));
    txteMail->SetTitleWidth(1500);
    chkDokumentation = new QCheckBox(QStringLiteral("Dokumentation"), page1);
    chkDokumentation->setObjectName(QStringLiteral("chkDokumentation"));
    chkDokumentation->setToolTip(QStringLiteral("Soll eine PDF-Kopie des Briefes erzeugt werden"));
    // Hidden at first; Form_Resize gives it room only when m_dokuMoeglich is set.
    chkDokumentation->setVisible(false);
    chkDokumentation->resize(chkDokumentation->sizeHint());
    chkFunktion = new QCheckBox(QStringLiteral("Funktionsbezeichnung"), page1);
    chkFunktion->setObjectName(QStringLiteral("chkFunktion"));
    chkFunktion->setVisible(false);
    tlPrinter = new ::tlPrinter(page1);
    tlPrinter->setObjectName(QStringLiteral("tlPrinter"));
    tlPrinter->SetLayout(4);
    lblInfo[3]->setBuddy(tlPrinter);
    tlDatum = new TLText(page1);
    tlDatum->setObjectName(QStringLiteral("tlDatum"));
    tlDatum->SetCaption(QStringLiteral("Dat&um"));
    tlDatum->SetTyp(TLText::Date);
    // The display form dd.mm.yyyy needs ten characters.
    tlDatum->SetMaxLength(10);
    tlDatum->SetTitleWidth(1200);
    tlDatum->SetWidth(1200 + 1500);

    tlRTF = new ::tlRTF(PicBox[2]);
    tlRTF->setObjectName(QStringLiteral("tlRTF"));
    QFont body(QStringLiteral("Arial"));
    body.setPointSizeF(10.8);
    tlRTF->Editor()->setFont(body);
    // The document needs the font as well as the widget: DruckeNachricht takes the document's
    // default font for text that has no size of its own.
    tlRTF->Editor()->document()->setDefaultFont(body);

    struct Btn {
        const char* caption;
        const char* tip;
    };
    // The order is fixed by cmdButtons_Click, which chooses the action by index, and by
    // Form_Resize, which puts index 0 at the bottom and stacks the rest from the top.
    const Btn btns[] = {{"S&chließen", "Fenster schließen"},
                        {"&Drucken", "Drucken dieses Briefes"},
                        {"Seiten&ansicht", "Seitenansicht dieses Briefes"},
                        {"Ö&ffnen", "Laden eines gespeicherten Briefes"},
                        {"Speicher&n", "Speichert diesen Brief"}};
    for (int i = 0; i < 5; ++i) {
        cmdButtons[i] = new QPushButton(QString::fromUtf8(btns[i].caption), this);
        cmdButtons[i]->setObjectName(QStringLiteral("cmdButtons%1").arg(i));
        cmdButtons[i]->setToolTip(QString::fromUtf8(btns[i].tip));
        cmdButtons[i]->setAutoDefault(false);
        cmdButtons[i]->resize(Px(1335), PxY(375));
    }
}

// Wires the controls to the window's methods. It needs the finished controls, since the event
// filter goes only onto children that exist now; one created later would not be seen by
// eventFilter.
void frmBrief::ConnectEvents() {
    // Key preview: the window sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    for (int i = 0; i < 5; ++i) connect(cmdButtons[i], &QPushButton::clicked, this, QtEdge::Slot("frmBrief", "cmdButtons_Click", [this, i] { cmdButtons_Click(i); }));
    connect(cmdKopf, &QPushButton::clicked, this, QtEdge::Slot("frmBrief", "cmdKopf_Click", [this] { cmdKopf_Click(); }));
    // A click on the tab that is already current raises no currentChanged, so this signal covers
    // it and returns the focus to the page. It comes before the bar switches, so the call is
    // queued to read the new index. A click that does switch runs Strip_Click twice, with the same
    // outcome.
    connect(Strip, &QTabBar::tabBarClicked, this, QtEdge::Slot("frmBrief", "tabBarClicked", [this](int) { QMetaObject::invokeMethod(this, QtEdge::Slot("frmBrief", "Strip_Click", [this] { Strip_Click(); }), Qt::QueuedConnection); }));
    connect(Strip, &QTabBar::currentChanged, this, QtEdge::Slot("frmBrief", "Strip_Click", [this](int) { Strip_Click(); }));
    connect(txtKopf, &TLText::FKey, this, [this](int n) {
        if (n == 3) cmdKopf_Click();
    });
    connect(txtKopf, &TLText::GotFocus, this, [this] { SetLastFocus(txtKopf); });
    // Typed numbers take effect when the field is left. FuelleKopf also writes to this field, and
    // m_filling keeps that from starting another read.
    connect(txtKopf, &TLText::LostFocus, this, [this] {
        if (m_filling) return;
        State().Kopf = txtKopf->Text();
        ReadKopf();
    });
    connect(txtKopf, &TLText::Validate, this, [this](bool& cancel) {
        // Without a letterhead database only negative numbers are refused.
        const QString t = txtKopf->Text().trimmed();
        // Text that is no number reads as 0 and passes. The upper limit is the number of records:
        // with four letterheads 0 to 4 are accepted and 5 is refused.
        const long n = t.toLong();
        const clsTLDBPtr& db = State().Koepfe;
        const long max = db && db->IsOpen() ? db->Anzahl() : 9;
        if (n < 0 || n > max) cancel = true;
    });
    connect(UpDown, &QScrollBar::valueChanged, this, QtEdge::Slot("frmBrief", "valueChanged", [this](int v) {
        if (m_filling) return;
        // The field comes first because the state takes its text from there, and ReadKopf then
        // reads the state. FuelleKopf sets the bar again, but under m_filling, so this handler
        // does not repeat.
        txtKopf->SetText(QString::number(v));
        State().Kopf = txtKopf->Text();
        ReadKopf();
    }));
    connect(tlAdresse, &::tlAdresse::Changed, this, [this] {
        // Filling the control before the window is loaded must not count as a change by the user.
        if (!m_loaded) return;
        m_nichtGedruckt = true;
        m_gespeichert = false;
        const auto a = tlAdresse->Adresse();
        // Fax and e-mail follow the address: a new one overwrites what was typed there, and no
        // address empties both.
        txtFax->SetText(a ? a->FAX : QString());
        txteMail->SetText(a ? a->EMAIL : QString());
    });
    connect(tlRTF, &::tlRTF::Change, this, [this] {
        if (!m_loaded) return;
        m_nichtGedruckt = true;
        m_gespeichert = false;
    });
    connect(tlRTF, &::tlRTF::KeyDown, this, [this](int& keyCode, int& shift) {
        // The editor reports its keys through its own signal as well. The key code is cleared once
        // the page has been switched, so that it counts as used up.
        if (shift == 2 && (keyCode == 33 || keyCode == 34) && Form_KeyDown(keyCode, shift, tlRTF)) keyCode = 0;
    });
    connect(tlRTF, &::tlRTF::ToolCommand, this, [this](int id) {
        if (id == 2) SaveLetter();
    });
    connect(tlRTF, &::tlRTF::GotFocus, this, [this] { SetLastFocus(tlRTF); });
    connect(tlPrinter, &::tlPrinter::KeyPress, this, [this](int& ascii) {
        if (ascii == 13) {
            // Enter moves on to the next control and is cleared as used up.
            ascii = 0;
            focusNextChild();
        }
    });
    connect(tlDatum, &TLText::GotFocus, this, [this] { SetLastFocus(tlDatum); });
    connect(txtFax, &TLText::GotFocus, this, [this] { SetLastFocus(txtFax); });
    connect(txteMail, &TLText::GotFocus, this, [this] { SetLastFocus(txteMail); });
    // toggled also reports changes made by code, so the state follows the box in either case; the
    // box below uses clicked and reports only the user's own clicks to the plug-in.
    connect(chkDokumentation, &QCheckBox::toggled, this, QtEdge::Slot("frmBrief", "State", [](bool on) { State().DokuGewuenscht = on; }));
    connect(chkFunktion, &QCheckBox::clicked, this, QtEdge::Slot("frmBrief", "clicked", [](bool on) {
        // An error in the plug-in is ignored, and the box keeps its new state.
        try {
            if (State().Plugin) State().Plugin->SetFunktionsstatus(on);
        } catch (...) {
        }
    }));
    // Connects to the database that is set now; with none the window does not follow changes made
    // elsewhere. Having this window as context ends the connection when it is destroyed.
    if (Werte& s = State(); s.Koepfe) {
        connect(s.Koepfe.get(), &clsTLDB::RecordChange, this, [this](long satzNr) {
            // Only a change to the record on show matters. If it cannot be read again, the old
            // copy stays and is shown once more.
            if (m_kopfRecord && m_kopfRecord->SatzNr() == satzNr) {
                // The changed record is read again.
                if (const clsTLDBPtr db = m_kopfRecord->DatenBank())
                    if (clsTLRecordPtr fresh = db->Record(satzNr)) m_kopfRecord = fresh;
                FuelleKopf(m_kopfRecord);
            }
        });
    }
}

// Sees the events of the child controls before they do, and those of the MDI area's view.
// Returning true stops an event; all that is merely noted, such as a focus change, is passed on.
bool frmBrief::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmBrief", "eventFilter", false, [&]() -> bool {
        // The layout depends on the room in the area, so a resize of the area lays the window out
        // again, even if the window itself kept its size. The zero timer waits until the current
        // event has been dealt with.
        if (m_areaView && watched == m_areaView) {
            if (e->type() == QEvent::Resize)
                QTimer::singleShot(0, this, QtEdge::Slot("frmBrief", "Form_Resize", [this] { Form_Resize(); }));
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // A handled key ends here; any other goes on to the control it was meant for.
            if (Form_KeyDown(ControlKeys::KeyCode(*k), ControlKeys::Shift(*k), qobject_cast<QWidget*>(watched))) return true;
        } else if (e->type() == QEvent::FocusIn) {
            for (int i = 0; i < 2; ++i)
                if (watched == RTFKopf[i] || watched == RTFKopf[i]->viewport()) {
                    if (QStatusBar* sb = MainStatusBar())
                        sb->showMessage(QStringLiteral("Mit F3 erhalten Sie Zugriff auf die Datenbank für gespeicherte Briefköpfe"));
                }
            // The focus sits on a field inside the compound control, but the control as a whole is
            // remembered, so FocusBack returns to it. The type test makes the cast valid.
            if (watched->isWidgetType() && tlAdresse->isAncestorOf(static_cast<QWidget*>(watched))) SetLastFocus(tlAdresse);
            if (watched->isWidgetType() && tlPrinter->isAncestorOf(static_cast<QWidget*>(watched))) SetLastFocus(tlPrinter);
        } else if (e->type() == QEvent::FocusOut) {
            for (int i = 0; i < 2; ++i)
                if (watched == RTFKopf[i]) {
                    if (QStatusBar* sb = MainStatusBar()) sb->clearMessage();
                }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            for (int i = 0; i < 2; ++i)
                if (watched == RTFKopf[i] || watched == RTFKopf[i]->viewport()) {
                    // Needs a letterhead number above 0. The double click is used up either way,
                    // so the box does not select a word.
                    if (State().Kopf.toLong() > 0)
                        TLStart::StartProgID(30030, QStringLiteral("/Index:1 /Button:1 /Goto:") + txtKopf->Text());
                    return true;
                }
        }
        return QWidget::eventFilter(watched, e);
    });
}

void frmBrief::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmBrief", "keyPressEvent", [&] {
        // Reached by keys that the focused control did not use. They have passed eventFilter
        // already, so this second look mainly serves keys sent to the window itself.
        if (!Form_KeyDown(ControlKeys::KeyCode(*e), ControlKeys::Shift(*e), QApplication::focusWidget())) QWidget::keyPressEvent(e);
    });
}

// The window's shortcuts, shared by eventFilter, keyPressEvent and the editor's KeyDown signal.
// Returns true when the key was used, which tells the caller to go no further.
bool frmBrief::Form_KeyDown(int keyCode, int shift, QWidget* target) {
    if (shift == 2 && (keyCode == 33 || keyCode == 34)) {
        // Changing the index is enough: currentChanged then runs Strip_Click, which shows the page
        // and sets the focus.
        Strip->setCurrentIndex(Strip->currentIndex() == 0 ? 1 : 0);
        return true;
    }
    // F3 on the address page opens the letterhead list, but only with the focus in one of the
    // letterhead boxes or in a child of theirs, such as the viewport. txtKopf has its own F3
    // signal for the same action.
    if (keyCode == 114 && shift == 0 && Strip->currentIndex() == 0) {
        try {
            QWidget* f = target;
            for (int i = 0; i < 2; ++i)
                if (f && (f == RTFKopf[i] || RTFKopf[i]->isAncestorOf(f))) {
                    cmdKopf_Click();
                    return true;
                }
        } catch (...) {
        }
    }
    if (keyCode == 27 && shift == 0) {  // Escape presses the close button
        cmdButtons_Click(0);
        return true;
    }
    return false;
}

void frmBrief::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmBrief", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        Form_Resize();
    });
}

// Lays out both pages from top to bottom in twips, with y as the next free row. Later steps read
// the geometry set by earlier ones, so their order matters. At the end it works out the size the
// content needs, which minimumSizeHint reports and GrowToNeed applies. Besides a resize, a tab
// switch, a font change and a change of the MDI area lead here.
void frmBrief::Form_Resize() {
    // A resize can arrive before BuildControls has created anything.
    if (!Strip) return;
    const int innerW = TwX(width()), innerH = TwY(height());
    // The buttons keep their size unless a larger font needs more for their captions.
    IgnoreErrors([&] {
        // Collects the largest size hint first and then gives it to all five, so that the column
        // stays even.
        QSize least(Px(1335), PxY(375));
        for (QPushButton* b : cmdButtons) least = least.expandedTo(b->sizeHint());
        for (QPushButton* b : cmdButtons) b->resize(least);
    });
    const int B = Width(cmdButtons[0]), H = Height(cmdButtons[0]);
    // Left edge of the button column. With an inner width of 10500 and buttons of 1335 it is 9105,
    // and the pages beside it are 8985 wide.
    const int X = innerW - B - 60;
    const int tabH = TwY(Strip->sizeHint().height());
    IgnoreErrors([&] { PlaceOrKeep(cmdButtons[0], X, innerH - H - 60); });
    IgnoreErrors([&] { PlaceOrKeep(Strip, 60, 60, X - 120, tabH); });
    IgnoreErrors([&] {
        int top = tabH + 60;
        for (int i = 1; i <= 4; ++i) {
            PlaceOrKeep(cmdButtons[i], X, top);
            top += H + 60;
        }
    });
    // The client area of the tab strip.
    const int clientTop = 60 + tabH, clientH = innerH - 120 - tabH;
    // Both pages take the same rectangle; Strip_Click decides which one is visible.
    IgnoreErrors([&] {
        for (int i = 1; i <= 2; ++i) PlaceOrKeep(PicBox[i], 60, clientTop, X - 120, clientH);
    });
    const int W = X - 120;
    int y = 0;
    IgnoreErrors([&] {
        // The width is provisional, since the panel has not been placed yet; it is set again
        // below. What counts here is the label's lower edge, where the panel starts.
        PlaceOrKeep(lblInfo[0], 60, 60, (Width(PicBox[0]) - 60) / 2, Height(lblInfo[0]));
        y = Bottom(lblInfo[0]) + 60;
    });
    IgnoreErrors([&] {
        PlaceOrKeep(cmdKopf, W - Width(cmdKopf) - 60, y);
        // Placed from right to left: txtKopf takes its position from UpDown, which must therefore
        // stand first.
        PlaceOrKeep(UpDown, W - Width(UpDown) - Width(cmdKopf) - 60, 30, -1, Height(txtKopf));
        PlaceOrKeep(txtKopf, Left(UpDown) - Width(txtKopf) - 30, 30);
    });
    int lw = 0;
    IgnoreErrors([&] {
        PlaceOrKeep(PicBox[0], 60, y, W - Width(cmdKopf) - 120, Height(PicBox[0]));
        const int pw = Width(PicBox[0]), ph = Height(PicBox[0]);
        // Two equal blocks with a gap of 60: a panel of 8060 gives 4000 each, the second starting
        // at 4060.
        lw = (pw - 60) / 2;
        // Over the left block as wide as the block is now (the panel's width before this layout
        // would let it run into "Zusätzl. Angaben" once the window became narrower).
        PlaceOrKeep(lblInfo[0], 60, Top(lblInfo[0]), lw, Height(lblInfo[0]));
        PlaceOrKeep(RTFKopf[0], 0, 0, lw, ph);
        PlaceOrKeep(RTFKopf[1], lw + 60, 0, lw, ph);
        // Up to the letterhead number beside it.
        PlaceOrKeep(lblInfo[1], lw + 120, Top(lblInfo[0]), qMax(0, qMin(lw, Left(txtKopf) - 60 - (lw + 120))), Height(lblInfo[1]));
        y = Bottom(PicBox[0]) + 60;
    });
    IgnoreErrors([&] {
        // The address's title column, or wider where a larger font needs it for these captions.
        tlAdresse->SetTitleWidth(TitelBreite(tlAdresse, 1500));
        txteMail->SetTitleWidth(TitelBreite(txteMail, 1500));
        const int tw = std::max({tlAdresse->TitleWidth(), TwX(lblForm->sizeHint().width()) + 60,
                             TwX(lblVerfuegung->sizeHint().width()) + 60});
        PlaceOrKeep(lblForm, 60, y, tw, Height(cmbForm));
        PlaceOrKeep(cmbForm, 60 + tw, y, W - 60 - (60 + tw));
        y = Bottom(cmbForm) + 60;
        PlaceOrKeep(lblVerfuegung, 60, y, tw, Height(cmbVerfuegung));
        PlaceOrKeep(cmbVerfuegung, 60 + tw, y, W - 60 - (60 + tw));
        y = Bottom(cmbVerfuegung) + 60;
    });
    // What the address, the printer and what stands between them need below y, stacked as the
    // design has them or side by side (the address on the left, the printer with the date on the
    // right). Side by side where the main window's area has no room for the stacked height but
    // room for the two columns: every control then shows without scrolling on a small screen.
    const QSize room = RoomTw();
    // Everything above has the same place in both arrangements. This row is the start of the
    // stacked part, or of both columns.
    const int top = y;
    int addrH = 0, faxH = 0;
    IgnoreErrors([&] {
        // As high as its visible lines at their natural height (the lines fill the control, so
        // their present height would only repeat the last layout's).
        int lines = 0, lineH = 0;
        // isVisibleTo asks about the line's own setting within the control, so the lines are
        // counted correctly even while the address page is hidden behind the text page.
        for (TLText* t : tlAdresse->findChildren<TLText*>())
            if (t->isVisibleTo(tlAdresse)) {
                ++lines;
                lineH = qMax(lineH, TwY(t->Entry()->sizeHint().height()));
            }
        addrH = lines * (lineH + 30);
    });
    IgnoreErrors([&] {
        const Werte& s = State();
        // The space below is the e-mail field's height whichever field shows.
        if (s.MitFax || s.MitEMail) faxH = txteMail->Height();
    });
    const int dokuH = m_dokuMoeglich ? Height(chkDokumentation) + 120 : 0;
    const QSize printer = tlPrinter->minimumSizeHint();
    // Includes the date field, which is laid over the lower right corner of the printer control
    // and needs free space there.
    const int printerH = TwY(printer.height()) + 60 + tlDatum->Height() + 60;
    const int printerW = std::max(TwX(printer.width()), tlDatum->Width() + 240);
    const int lbl2H = Height(lblInfo[2]) + 60, lbl3H = Height(lblInfo[3]) + 60;
    // Stacked, the heights of address and printer add up; side by side, only the taller column
    // counts.
    const int stackedH = lbl2H + addrH + 60 + faxH + 120 + dokuH + lbl3H + printerH;
    const int besideH = std::max(lbl2H + addrH, lbl3H + printerH) + 60 + faxH + 120 + dokuH;
    const int besideW = 2 * printerW + 240 + 120 + B + 60;
    // Both conditions must hold. With tabs of 400, top at 2500 and a stacked height of 5000 the
    // page needs 400 + 240 + 2500 + 5000 = 8140; in an area 7000 high and 11000 wide, columns
    // needing 9500 stand side by side. Without a known area the page stays stacked.
    const bool beside = room.isValid() && tabH + 240 + top + stackedH > room.height() && besideW <= room.width();
    // The columns' width and the right column's left edge (side by side).
    const int colW = (W - 60 - 120 - 60) / 2, right = 60 + colW + 120;
    IgnoreErrors([&] {
        PlaceOrKeep(lblInfo[2], 60, y, beside ? colW : W - 60, Height(lblInfo[2]));
        y = Bottom(lblInfo[2]) + 60;
    });
    IgnoreErrors([&] {
        PlaceOrKeep(tlAdresse, 60, y, beside ? colW : W - 60, addrH);
        y = Bottom(tlAdresse) + 60;
    });
    int printerTop = 0, printerBottom = 0;
    if (beside) {
        IgnoreErrors([&] { PlaceOrKeep(lblInfo[3], right, top, W - 60 - right, Height(lblInfo[3])); });
        printerTop = top + lbl3H;
        // The deeper column sets the lower edge for both, so the fax row below clears the address
        // as well as the printer.
        printerBottom = top + std::max(lbl2H + addrH, lbl3H + printerH);
        y = printerBottom + 60;
    }
    IgnoreErrors([&] {
        const Werte& s = State();
        // Leaves only this step. The space is added after it in either case, with faxH at 0 when
        // neither field is shown.
        if (!s.MitFax && !s.MitEMail) return;
        if (s.MitFax) {
            txtFax->SetTitleWidth(tlAdresse->TitleWidth());
            txtFax->Move(60, y, Width(RTFKopf[0]));
        }
        // The two fields line up with the two letterhead blocks. The block's left edge counts from
        // its panel, which itself stands at 60, hence the added 60.
        if (s.MitEMail) txteMail->Move(Left(RTFKopf[1]) + 60, y, Width(RTFKopf[1]));
    });
    y += faxH + 120;
    IgnoreErrors([&] {
        if (!m_dokuMoeglich) return;
        PlaceOrKeep(chkDokumentation, 60, y);
        y += Height(chkDokumentation) + 120;
    });
    IgnoreErrors([&] {
        // Stands to the right of the documentation box, in the same row. It got no size in
        // BuildControls, so its size is set here first.
        if (!chkFunktion->isVisibleTo(PicBox[1])) return;
        chkFunktion->resize(chkFunktion->sizeHint());
        PlaceOrKeep(chkFunktion, Left(chkDokumentation) + Width(chkDokumentation) + 60, Top(chkDokumentation));
    });
    if (!beside) {
        IgnoreErrors([&] {
            PlaceOrKeep(lblInfo[3], 60, y, W - 60, Height(lblInfo[3]));
            y = Bottom(lblInfo[3]) + 60;
        });
        printerTop = y;
        // Stacked, the printer control takes all the height that is left on the page.
        printerBottom = Height(PicBox[1]) - 120;
    }
    IgnoreErrors([&] {
        const int left = beside ? right : 60;
        PlaceOrKeep(tlPrinter, left, printerTop, W - 60 - left, printerBottom - printerTop);
    });
    IgnoreErrors([&] { PlaceOrKeep(tlRTF, 60, 60, W - 60, Height(PicBox[2]) - 120); });
    IgnoreErrors([&] {
        // The date field is not a child of the printer control but lies on top of it in the lower
        // right corner. It has to be placed after the control and raised, or it would be covered.
        tlDatum->Move(Left(tlPrinter) + Width(tlPrinter) - 240 - tlDatum->Width(),
                      Bottom(tlPrinter) - 60 - tlDatum->Height());
        tlDatum->raise();
    });
    IgnoreErrors([&] {
        if (m_kalender) m_kalender->Resize();
    });

    // The least inner size: the address page's rows as arranged, the button column, and the
    // printer's rows across (twice, side by side), beside the buttons; never less than the
    // design's 10500 by 7500 where the area has room for it. On the text page the text's tool
    // bar with all its buttons beside the button column (none behind the bar's extension); on
    // the address page as far as the area has room, so that the window opens wide enough for
    // both pages. Beyond the area the address page keeps its own width, so that each of its
    // fields can be seen whole. Where the content reaches beyond the area in one direction, the
    // frame's scroll bar takes its width from the other.
    IgnoreErrors([&] {
        const int bar = TwX(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        const int barW = TwX(tlRTF->ToolBar()->sizeHint().width()) + 60 + 120 + 60 + B + 60;
        const bool textPage = PicBox[2]->isVisibleTo(this);
        // The button column can be the taller part: four buttons from the top and the close button
        // at the bottom.
        const int contentH = std::max(tabH + 240 + top + (beside ? besideH : stackedH), tabH + 60 + 4 * (H + 60) + H + 60);
        const int contentW = std::max(beside ? besideW : printerW + 120 + 120 + B + 60, textPage ? barW : 0);
        int needW = contentW, needH = contentH;
        if (room.isValid()) {
            // A scroll bar for one direction narrows the other, so its width is taken off before
            // the room is compared.
            const int roomW = room.width() - (contentH > room.height() ? bar : 0);
            const int roomH = room.height() - (contentW > room.width() ? bar : 0);
            // The design's width and the tool bar's width are wishes limited by the room: where
            // only 9000 is free, 10500 becomes 9000. The content's own width is not limited in
            // this way.
            needW = std::max({needW, std::min(10500, roomW), std::min(barW, roomW)});
            needH = std::max(needH, std::min(7500, roomH));
        } else {
            needW = std::max(needW, 10500);
            needH = std::max(needH, 7500);
        }
        const QSize need(needW, needH);
        // Growing the window leads back here through resizeEvent. Acting only on a changed need
        // ends that circle once the size has settled. The zero timer keeps the frame from being
        // resized in the middle of this layout.
        if (need != m_needTw) {
            m_needTw = need;
            updateGeometry();
            QTimer::singleShot(0, this, QtEdge::Slot("frmBrief", "GrowToNeed", [this] { GrowToNeed(); }));
        }
    });
}

QSize frmBrief::RoomTw() const {
    auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // An invalid size stands for an unknown room, for instance while the window is in no MDI area
    // or the area has no size yet; Form_Resize tests for it.
    if (!area || area->viewport()->width() <= 0 || area->viewport()->height() <= 0) return QSize();
    const QSize room = area->viewport()->size() - MdiFrame::Allowance(this);
    return QSize(TwX(room.width()), TwY(room.height()));
}

// Enlarges the frame to the need found by Form_Resize and never makes it smaller, so a larger size
// chosen by the user stays. A hidden, maximized or minimized frame is left alone.
void frmBrief::GrowToNeed() {
    auto* frame = dynamic_cast<ChildFrame*>(m_sub.data());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || !frame->isVisible() || frame->isMaximized() || frame->isMinimized()) return;
    const QSize need = frame->FrameNeed();
    QSize want = frame->size().expandedTo(need);
    // Higher than the area: the frame's vertical scroll bar stands beside the content, so the
    // frame takes its width too where the area has room, and nothing scrolls across.
    if (need.height() > area->viewport()->height())
        want.setWidth(std::max(want.width(), need.width() + frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame)));
    // The larger frame is fitted into the visible area, which can move it as well. With nothing to
    // change no geometry is set, so no further resize follows.
    if (want != frame->size()) frame->setGeometry(ChildPlacement::FitInto(QRect(frame->pos(), want), area->viewport()->rect()));
}

QSize frmBrief::minimumSizeHint() const {
    // Until the first layout has found a need, the design's size applies.
    const QSize tw = m_needTw.isValid() ? m_needTw : QSize(10500, 7500);
    return QSize(Units::TwipsToPixelsX(tw.width()), Units::TwipsToPixelsY(tw.height()));
}

void frmBrief::changeEvent(QEvent* e) {
    QtEdge::Call("frmBrief", "changeEvent", [&] {
        QWidget::changeEvent(e);
        // Another font changes the controls' heights: laid out again once every control has it.
        if (e->type() == QEvent::FontChange)
            QTimer::singleShot(0, this, QtEdge::Slot("frmBrief", "Form_Resize", [this] { Form_Resize(); }));
    });
}

void frmBrief::Strip_Click() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub Strip_Click()"));
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("Strip_Click")).Run({{50000, [&] {
        const int tab = Strip->currentIndex() + 1;
        // Visibility is set before Form_Resize, because that method asks whether the text page is
        // showing and then counts in the width of the tool bar.
        PicBox[1]->setVisible(tab == 1);
        PicBox[2]->setVisible(tab == 2);
        // Each page needs its own width.
        Form_Resize();
        if (tab == 1)
            Common().SafeSetFocus(tlAdresse);
        else
            Common().SafeSetFocus(tlRTF);
    }}});
}

// Returns to the control that last reported the focus through SetLastFocus, since a click on a
// button has taken it away.
void frmBrief::FocusBack() { Common().SafeSetFocus(m_lastFocus); }

void frmBrief::cmdButtons_Click(int index) {
    // Message boxes and the preview let events through, so a second click or Escape could arrive
    // while an action is still running; it is ignored. The guard clears the flag on each way out,
    // exceptions included.
    if (m_busyButtons) return;
    m_busyButtons = true;
    const ScopeGuard clear([this] { m_busyButtons = false; });
    switch (index) {
    case 0: {
        // A letter with neither text nor a recipient's name closes without a question, even if
        // something was changed.
        const bool leer = (tlRTF->Text() + tlAdresse->Name1()).isEmpty();
        if (!leer && m_nichtGedruckt) {
            const int answer = Common().MsgBox(
                QStringLiteral("Es wurde noch nicht gedruckt.\rMöchten Sie das Fenster wirklich schließen?"), 292,
                QStringLiteral("Fenster schließen"));
            if (answer == MB::IdNo) {
                FocusBack();
                return;
            }
        }
        Unload();
        return;
    }
    case 1:
    case 2:
        // Printing and preview share this path and differ only in the flag passed on. CheckData
        // comes before DruckeBrief, which relies on a chosen printer and a number of copies.
        FocusBack();
        if (CheckData()) {
            // A preview sets the state; only a print that went out clears it (also one printed
            // from the preview).
            const bool gedruckt = DruckeBrief(index == 2);
            // A direct print that failed leaves the flag as it was, so a letter already marked as
            // unprinted still brings up the question on closing.
            if (gedruckt)
                m_nichtGedruckt = false;
            else if (index == 2)
                m_nichtGedruckt = true;
        }
        return;
    case 3:
        FocusBack();
        LoadLetter();
        return;
    case 4:
        SaveLetter();
        FocusBack();
        return;
    default:
        return;
    }
}

bool frmBrief::CloseWindow() {
    // Closing from outside takes the same way as the button, with the same question. The result is
    // false when the user declined, and also when the call was ignored because another button
    // action is still running.
    cmdButtons_Click(0);
    return m_unloaded;
}

void frmBrief::cmdKopf_Click() {
    // F3 can come from several places, also while the list is open; a second list is not started.
    if (m_busyKopf) return;
    m_busyKopf = true;
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub cmdKopf_Click()"));
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("cmdKopf_Click")).Run({{50000, [&] {
        const clsTLDBPtr& db = State().Koepfe;
        if (!db || !db->IsOpen()) {
            Common().MsgBox(QStringLiteral("Es konnte keine Datenbank für gespeicherte Briefköpfe gefunden werden."),
                            MB::Information, Env().AppTitle());
            return;
        }
        // Sets the index before choosing, as the database object is shared through the state.
        db->SetIndex(1);
        const clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Briefköpfe"), State().Kopf, QString(), 1);
        // Leaving the list without a choice keeps the current letterhead.
        if (!r) return;
        // The record is set here because FuelleKopf fills only the display, the number and the
        // sender, while printing reads m_kopfRecord.
        m_kopfRecord = r;
        FuelleKopf(r);
    }}});
    m_busyKopf = false;
}
