/*
 * Runs a child window around an editable table, with a row of buttons below and a line for hints
 * above it. The table's signals are passed on to the owner, and requests for objects, values and
 * menu commands go to MyClass, the first two by signal when there is none. Buttons, F10, Esc and
 * the close box all end in cmdButtons_Click, which settles OK and Changed, asks about unsaved
 * changes and reports the decision through ButtonClick. The window stores no data itself. Load has
 * to run before the window is laid out, and Unload lets go of the owner.
 */
#include "lists/frmKettenTab.h"

#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Shared by the constructor and SetReadOnly, so that leaving the read-only state brings back the
// first tip.
const QString kTipCancel = QStringLiteral("Änderungen werden nicht übernommen");
const QString kTipClose = QStringLiteral("Fenster schließen");
}  // namespace

frmKettenTab::frmKettenTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmKettenTab"));
    setWindowTitle(QStringLiteral("TL-Standardform"));
    m_tabelle = new tlTabelle(this);
    Tw::Move(m_tabelle, 60, 420, 4020, 4110);
    // The order is fixed: index 0 cancels or closes, index 1 saves. cmdButtons_Click and
    // SetReadOnly rely on it.
    const QString captions[2] = {Common().RtmText(1), Common().RtmText(0)};
    const QString tips[2] = {kTipCancel, QStringLiteral("Änderung speichern")};
    for (int k = 0; k < 2; ++k) {
        auto* b = new QPushButton(captions[k], this);
        b->setAutoDefault(false);
        b->setToolTip(tips[k]);
        Tw::Move(b, 0, 0, 1215, 340);
        b->installEventFilter(this);
        const long index = k;
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmKettenTab", "cmdButtons_Click", [this, index] { cmdButtons_Click(index); }));
        m_buttons.push_back(b);
    }
    QFont lf(QStringLiteral("MS Sans Serif"));
    lf.setPointSizeF(9.6);
    m_lblHinweis = new QLabel(this);
    m_lblHinweis->setFont(lf);
    m_lblHinweis->hide();
    m_lblText = new QLabel(this);
    m_lblText->setFont(lf);
    m_lblText->hide();
    // The keys arrive at the inner table and not at the control around it, so F10 and Esc have to
    // be caught there.
    m_tabelle->Table()->installEventFilter(this);

    connect(m_tabelle, &tlTabelle::Abbrechen, this, [this](long, long) { Abbrechen(); });
    connect(m_tabelle, &tlTabelle::Weiter, this, [] { Common().SendKey(13); });
    connect(m_tabelle, &tlTabelle::EditON, this, [this](long p) {
        // The key help and the hint share one place above the table, so one is hidden when the
        // other appears. The tips of both buttons are kept, because during an edit the buttons act
        // on the line and not on the window.
        m_lblText->show();
        m_lblHinweis->hide();
        m_savedTip1 = m_buttons[1]->toolTip();
        m_savedTip0 = m_buttons[0]->toolTip();
        m_buttons[1]->setToolTip(QStringLiteral("Änderungen speichern"));
        m_buttons[0]->setToolTip(QStringLiteral("Änderungen verwerfen"));
        Q_EMIT EditON(p);
    });
    connect(m_tabelle, &tlTabelle::EditOFF, this, [this](long p, bool m) {
        m_lblText->hide();
        // The hint comes back if it has a text, including one that SetHinweis set during the edit.
        m_lblHinweis->setVisible(!m_lblHinweis->text().isEmpty());
        m_buttons[1]->setToolTip(m_savedTip1);
        m_buttons[0]->setToolTip(m_savedTip0);
        Q_EMIT EditOFF(p, m);
    });
    // Arguments taken by reference are handed through, so what the owner's handler sets in ok and
    // s gets back to the table. The same holds for the other signals with references below.
    connect(m_tabelle, &tlTabelle::Bearbeiten, this, [this](long p, bool& ok, long& s) { Q_EMIT Bearbeiten(p, ok, s); });
    connect(m_tabelle, &tlTabelle::Berechnen, this, [this](long c, long p) { Q_EMIT Berechnen(c, p); });
    connect(m_tabelle, &tlTabelle::EnterCell, this, [this](long p, long s, QString& t) { Q_EMIT EnterCell(p, s, t); });
    connect(m_tabelle, &tlTabelle::FTaste, this, [this](long p, long s, long f) { Q_EMIT FTaste(p, s, f); });
    connect(m_tabelle, &tlTabelle::Funktion, this, [this](long& c, long& p, long f, bool& r) { Q_EMIT Funktion(c, p, f, r); });
    connect(m_tabelle, &tlTabelle::LeaveCell, this, [this](long p, long s, QString& t) { Q_EMIT LeaveCell(p, s, t); });
    connect(m_tabelle, &tlTabelle::Pruefen, this, [this](long c, long& f, QString& m) { Q_EMIT Pruefen(c, f, m); });
    connect(m_tabelle, &tlTabelle::Speichern, this, [this](long c, bool ch) { Q_EMIT Speichern(c, ch); });
}

frmKettenTab::~frmKettenTab() {
    if (m_loaded) {
        // A close that arrives during the unloading is then accepted by closeEvent and not turned
        // into an Esc.
        m_unloading = true;
        Unload();
    }
    MdiFrame::Drop(this);
}

QWidget* frmKettenTab::OuterWindow() const {
    return MdiFrame::Outer(this);
}

void frmKettenTab::Load() {
    if (m_loaded) return;
    // Outside an MDI main window there is no area to pass on, and a null pointer is given.
    auto* mdi = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    if (QMdiSubWindow* sub = MdiFrame::Frame(this, mdi ? mdi->MdiArea() : nullptr)) {
        connect(sub, &QMdiSubWindow::aboutToActivate, this, QtEdge::Slot("frmKettenTab", "Common", [this] { Common().SafeSetFocus(m_tabelle); }));
    }
    m_loading = true;
    // Starts a new session: the first decision after each Load is treated specially in
    // cmdButtons_Click.
    m_firstDecision = false;
    FormSchliessen = OK = Changed = false;
    m_loading = false;
    // Zero means that no size was set; MinWidth and MinHeight fall back on the same numbers.
    const long w = m_formWidth ? m_formWidth : 10000, h = m_formHeight ? m_formHeight : 5820;
    Tw::Move(this, Tw::Left(this), Tw::Top(this), w, h);
    QWidget* outer = OuterWindow();
    // A frame around the window gets the inner size plus its own borders, so that the contents
    // keep the full size.
    if (outer != this) Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), MinWidth(), MinHeight());
    SubClass::AttachForm(this, false, nullptr);
    m_lblText->setText(QStringLiteral("F10 = Zeile speichern, ESC = Änderung(en) verwerfen"));
    m_lblText->adjustSize();
    m_lblHinweis->setText(QString());
    // Set before the layout; until now resizeEvent has done nothing, so the first layout is made
    // here.
    m_loaded = true;
    Form_Resize();
}

void frmKettenTab::Show() {
    if (!m_loaded) Load();
    MdiFrame::Show(this);
    Form_Resize();
    Common().SafeSetFocus(m_tabelle);
}

void frmKettenTab::Unload() {
    if (!m_loaded) return;
    (void)TLStart::SaveFormPlace(OuterWindow());
    // The owner is forgotten, not deleted, and must be set again before the next use.
    MyClass = nullptr;
    // Cleared before the window is detached, so that a nested Unload returns at once and a close
    // is accepted.
    m_loaded = false;
    SubClass::DetachForm(this);
    MdiFrame::Leave(this);
}

bool frmKettenTab::MainUnload() {
    // This way asks no question about changes; a close that comes in meanwhile is accepted.
    m_unloading = true;
    Unload();
    m_unloading = false;
    return true;
}

void frmKettenTab::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmKettenTab", "closeEvent", [&] {
        if (!m_loaded || m_unloading) {
            e->accept();
            return;
        }
        e->ignore();
        // The close takes the Esc path at the top level, never in a loop of a handler that is
        // still on the stack.
        WorkGuard::CloseRequest(this, QtEdge::Slot("frmKettenTab", "closeEvent", [this] {
            // The request runs later, when the window may already have been unloaded.
            if (m_loaded) SendToTable(27);
        }));
    });
}

// ---- members

std::optional<QVariant> frmKettenTab::Object(const QString& objType) {
    // Without an owner the question goes out as a signal, and a value still invalid afterwards
    // means that nobody answered. An exception from the owner also counts as no answer.
    if (!MyClass) {
        QVariant v;
        Q_EMIT GetObject(objType, v);
        if (!v.isValid()) return std::nullopt;
        return v;
    }
    try {
        return MyClass->Object(objType, this);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QVariant> frmKettenTab::Value(const QString& valType) {
    // Takes the same two ways as Object, with the signal GetValue.
    if (!MyClass) {
        QVariant v;
        Q_EMIT GetValue(valType, v);
        if (!v.isValid()) return std::nullopt;
        return v;
    }
    try {
        return MyClass->Value(valType);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> frmKettenTab::Version() {
    const QString s = Env().ListSep();
    return QStringLiteral("1.01") + s + QStringLiteral("01.01.2000") + s + QStringLiteral("Velinor") + s;
}

QString frmKettenTab::TextMatrix(long zeile, long spalte) const { return m_tabelle->TextMatrix(zeile, spalte); }
void frmKettenTab::SetTextMatrix(long zeile, long spalte, const QString& text) { m_tabelle->SetTextMatrix(zeile, spalte, text); }

void frmKettenTab::SetReadOnly(bool on) {
    m_readOnly = on;
    m_tabelle->SetEditierbar(!on);
    m_buttons[1]->setVisible(!on);
    m_buttons[0]->setText(Common().RtmText(on ? 7 : 1));
    m_buttons[0]->setToolTip(on ? kTipClose : kTipCancel);
    // The layout depends on this state: read-only and without a hint, the table moves up into the
    // free strip.
    if (m_loaded) Form_Resize();
}

bool frmKettenTab::Schliessen() {
    // True means just that the request was passed on; the user can still cancel at the question.
    cmdButtons_Click(0);
    return true;
}

void frmKettenTab::SpeichernUndSchliessen() { cmdButtons_Click(1); }

bool frmKettenTab::Drucken(bool preview) {
    Q_EMIT DruckenEvent(preview);
    return true;
}

long frmKettenTab::MinWidth() {
    // The default is stored as well as returned, so later comparisons with m_formWidth work with a
    // real width.
    if (m_formWidth == 0) m_formWidth = 10000;
    return m_formWidth + Tw::FrameWidth(this);
}

long frmKettenTab::MinHeight() {
    if (m_formHeight == 0) m_formHeight = 5820;
    return m_formHeight + Tw::FrameHeight(this);
}

QString frmKettenTab::Hinweis() const { return m_lblHinweis->text(); }

void frmKettenTab::SetHinweis(const QString& t) {
    m_lblHinweis->setText(t);
    m_lblHinweis->adjustSize();
    // During an edit the key help has this place; the handler of EditOFF shows the hint
    // afterwards.
    m_lblHinweis->setVisible(!t.isEmpty() && !m_tabelle->EditMode());
    if (m_loaded) Form_Resize();
}

bool frmKettenTab::GUI_Extras(clsMainCode& main) {
    if (!MyClass) return false;
    try {
        // The owner learns which window is active before it builds the menu for it.
        MyClass->KetteActivated(this);
        return MyClass->TabelleGUI_Extras(main);
    } catch (...) {
        return false;
    }
}

std::optional<long> frmKettenTab::MenuVerteiler(long& progID, ArgDictPtr&) {
    // A missing owner or member sends the command on to the application.
    if (!MyClass) return std::nullopt;
    return MyClass->TabelleMenuVerteiler(progID);
}

void frmKettenTab::AddButton(const QString& caption, const QString& tooltip, long id) {
    QPushButton* before = m_buttons.back();
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    b->setToolTip(clsToolTips::PlainTip(tooltip));
    // Without a number the button stays untagged and a click reports its index through
    // ButtonClick; with one it sends Command.
    if (id != 0) b->setProperty("Tag", QString::number(id));
    b->installEventFilter(this);
    Tw::Move(b, Tw::Left(before) - Tw::Width(m_buttons[0]) - 60, Tw::Top(m_buttons[0]), Tw::Width(m_buttons[0]), Tw::Height(m_buttons[0]));
    const long index = long(m_buttons.size());
    connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmKettenTab", "cmdButtons_Click", [this, index] { cmdButtons_Click(index); }));
    m_buttons.push_back(b);
    const long border = Tw::FrameWidth(this);
    // All buttons and a gap of 60 around each: three of 1215 need 3645 + 4 * 60 = 3885.
    const long need = Tw::Width(m_buttons[0]) * long(m_buttons.size()) + 60 * (long(m_buttons.size()) + 1);
    if (need + border > m_formWidth) {
        m_formWidth = need;
        if (Tw::Width(this) < m_formWidth) Tw::SetWidth(OuterWindow(), m_formWidth + border);
    }
    setTabOrder(before, b);
    b->show();
    if (m_loaded) Form_Resize();
}

// ---- clicks and keys

void frmKettenTab::SendToTable(int vk) {
    // Moves the focus, lets waiting events through and then picks the target, so that an edit box
    // opened or closed meanwhile is taken into account. The events let through can destroy the
    // window, so callers test their weak pointer afterwards.
    Common().SafeSetFocus(m_tabelle);
    RunPulse::MitEingabe();
    QWidget* target = m_tabelle->EditBox() ? static_cast<QWidget*>(m_tabelle->EditBox()) : m_tabelle->Table();
    Common().SendKey(vk, target);
    RunPulse::MitEingabe();
}

// Settles a click, with m_busy keeping out a second one. The owner reads OK and Changed when
// ButtonClick arrives, so both are set before the signal goes out.
void frmKettenTab::cmdButtons_Click(long index) {
    if (m_busy || index < 0 || index >= long(m_buttons.size())) return;
    m_busy = true;
    QPointer<frmKettenTab> self(this);
    Changed = m_tabelle->Geaendert() && !m_readOnly;
    if (index == 1) {
        if (m_tabelle->EditMode()) {
            // During an edit, saving means the line: the table gets F10 (121), and the window
            // stays open without any ButtonClick. It takes another click to save the whole table.
            SendToTable(121);
            if (self) {
                OK = false;
                m_busy = false;
            }
            return;
        }
        OK = true;
        // The first save after Load counts as a change even if the table was not touched.
        if (!m_firstDecision) {
            m_firstDecision = true;
            Changed = true;
        }
        RunPulse::MitEingabe();
        if (self) Q_EMIT ButtonClick(1, true);
    } else if (index == 0) {
        OK = false;
        if (m_tabelle->EditMode()) {
            // Released before Esc is sent, because the table may answer with Abbrechen, which
            // calls this method again.
            m_busy = false;
            SendToTable(27);
            // When the window is to close, the click is repeated after the line's edit has been
            // ended.
            if (self && FormSchliessen) cmdButtons_Click(0);
            return;
        }
        // Without changes, or with m_immerSpeichern set, no question is asked and the answer stays
        // Yes. An untouched table thus gives ButtonClick(0, true) with OK false, so OK tells
        // whether to save.
        int answer = MB::IdYes;
        if (Changed && !m_immerSpeichern)
            answer = Common().MsgBox(QStringLiteral("Wollen Sie die Änderungen speichern?"), 35, QStringLiteral("Änderung"));
        if (!self) return;
        if (Changed) OK = answer == MB::IdYes;
        if (answer == MB::IdYes) {
            RunPulse::MitEingabe();
            if (self) Q_EMIT ButtonClick(0, true);
        } else if (answer == MB::IdNo) {
            if (!m_firstDecision) {
                m_firstDecision = true;
                // The table's change mark is removed just for the first decision after Load.
                m_tabelle->SetGeaendert(false);
            }
            RunPulse::MitEingabe();
            if (self) Q_EMIT ButtonClick(0, false);
        } else {
            // Cancel at the question: no signal goes out, and the user continues in the table.
            Common().SafeSetFocus(m_tabelle);
        }
    } else {
        const long id = m_buttons[std::size_t(index)]->property("Tag").toString().toLong();
        if (id != 0) Q_EMIT Command(id, false);
        else Q_EMIT ButtonClick(index, false);
    }
    if (self) m_busy = false;
}

void frmKettenTab::Abbrechen() {
    if (m_tabelle->Geaendert() &&
        Common().MsgBox(QStringLiteral("Wollen Sie die Änderungen wirklich verlieren?"), 292, QStringLiteral("Änderung")) != MB::IdYes)
        return;
    // Cleared before the click, so that cmdButtons_Click finds no change and does not ask a second
    // time.
    m_tabelle->SetGeaendert(false);
    cmdButtons_Click(0);
}

bool frmKettenTab::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("frmKettenTab", "eventFilter", false, [&]() -> bool {
        // During an edit F10 and Esc belong to the table, which saves or discards the line with
        // them. Combinations with Shift, Ctrl or Alt are passed on as well.
        if (event->type() == QEvent::KeyPress && !m_tabelle->EditMode()) {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Escape)) {
                RunPulse::MitEingabe();
                cmdButtons_Click(e->key() == Qt::Key_F10 ? 1 : 0);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

// ---- layout

void frmKettenTab::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmKettenTab", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        if (m_loaded) Form_Resize();
    });
}

void frmKettenTab::Form_Resize() {
    if (m_loading) return;
    const long W = Tw::Width(this), H = Tw::Height(this);
    // Both labels lie on the same spot, as they are shown in turn.
    Tw::Move(m_lblHinweis, 60, 60);
    Tw::Move(m_lblText, 60, 60);
    QPushButton* b0 = m_buttons[0];
    Tw::Move(b0, W - Tw::Width(b0) - 60, H - Tw::Height(b0) - 60);
    QPushButton* prev = b0;
    // Each button goes to the left of the one before it. A hidden save button keeps its place,
    // since visibility is not tested.
    for (std::size_t i = 1; i < m_buttons.size(); ++i) {
        QPushButton* b = m_buttons[i];
        Tw::Move(b, Tw::Left(prev) - Tw::Width(b) - 60, Tw::Top(b0));
        prev = b;
    }
    // The key help counts even while hidden, so that the table does not jump when an edit starts.
    // With labels of 240, y is 300 and the table starts at 360; read-only without a hint it starts
    // at 60.
    const long y = Hinweis().isEmpty() && m_readOnly ? 0 : Tw::Top(m_lblHinweis) + qMax(Tw::Height(m_lblHinweis), Tw::Height(m_lblText));
    // The height ends 60 above the buttons: with their top at 5420 and the table at 360 it is
    // 5000. In a very low window it stops at 0 and does not turn negative.
    Tw::Move(m_tabelle, 60, y + 60, W - 120, qMax(0L, Tw::Top(b0) - (y + 60) - 60));
}

// Gives null without an owner, and also for an owner that is not a QObject.
QObject* frmKettenTab::OwnerObject() const { return dynamic_cast<QObject*>(MyClass); }
