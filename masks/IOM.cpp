// The controller's settings, the relay of the window's events, the object requests, the button
// row members and closing.
#include "masks/IOM.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "platform/storage/TLIO.h"
#include "platform/widgets/controls/TLText.h"

// The window object is built here without a parent and wired at once, before anything can make it
// emit. It is loaded later, on the first call of Window(), and deleted in the destructor.
IOM::IOM(QObject* parent) : QObject(parent), m_window(new frmIOM()) { Connect(); }

IOM::~IOM() {
    // The chain, grid and extra-field windows ask this controller: none outlives it.
    CloseGrid();
    for (frmKettenTab* k : {m_frmKette.data(), m_frmProperties.data()})
        if (k) {
            // Signals and back pointer are cut before Unload, so that nothing the table raises
            // while closing reaches a controller that is already being taken down.
            k->disconnect(this);
            k->MyClass = nullptr;
            k->Unload();
            delete k;
        }
    if (m_window) {
        m_window->disconnect(this);
        m_window->MainUnload();
        m_window->SetOwner(nullptr);
    }
    // m_window is a QPointer: if the unload above already destroyed the window, it is null by now
    // and the delete does nothing.
    delete m_window.data();
    m_owner = nullptr;
    m_mask.reset();
    m_record.reset();
    m_db.reset();
    m_io.clear();
    // Released last, after m_owner is cleared: this may be the final reference to the owner, whose
    // destructor then runs here.
    m_ownerHold.reset();
}

// The answers in reference arguments (cancel, result, o, info) come back to the window only
// because these connections run directly, inside its emit. A queued connection would lose them.
void IOM::Connect() {
    frmIOM* w = m_window.data();
    connect(w, &frmIOM::ButtonClick, this, &IOM::OnButtonClick);
    connect(w, &frmIOM::Change, this, &IOM::Change);
    connect(w, &frmIOM::GotFocus, this, &IOM::GotFocus);
    connect(w, &frmIOM::FKey, this, [this](long index, long n) {
        Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Private Sub mIOM_FKey(Index As Long, FKeyNumber As Long)"),
                                      {{QStringLiteral("Index"), qlonglong(index)}, {QStringLiteral("FKeyNumber"), qlonglong(n)}});
        Procedure(QStringLiteral("IOM"), QStringLiteral("mIOM_FKey")).Run({{50000, [&] { Q_EMIT FKey(index, n); }}});
    });
    connect(w, &frmIOM::KeyDown, this, &IOM::KeyDown);
    connect(w, &frmIOM::LostFocus, this, &IOM::LostFocus);
    connect(w, &frmIOM::MemoKetteClick, this, &IOM::mIOM_MemoketteClick);
    connect(w, &frmIOM::RecordClick, this, &IOM::RecordClick);
    connect(w, &frmIOM::Validate, this, [this](long index, bool& cancel) { Q_EMIT Validate(index, cancel); });
    connect(w, &frmIOM::GetObject, this, &IOM::mIOM_GetObject);
    connect(w, &frmIOM::GetValue, this, &IOM::OnGetValue);
    connect(w, &frmIOM::GetOwner, this, [this](IIOMOwner*& o) { o = m_owner; });
    // The window knows only the field number; the bound record is added here. It may be null when
    // no record is shown.
    connect(w, &frmIOM::GetInfo, this, [this](long feld, QString& info, QString& tipp, QPixmap& bild) {
        Q_EMIT GetInfo(m_record, feld, info, tipp, bild);
    });
    connect(w, &frmIOM::InfoClick, this, [this](long feld) { Q_EMIT InfoClick(m_record, feld); });
    connect(w, &frmIOM::FunctionClick, this, [this](long index, QString& typ) { Q_EMIT FunctionClick(index, typ); });
    connect(w, &frmIOM::OLEStartDrag, this, [this](long index, QMimeData* data, long& effects) {
        if (data) FillDragData(index, *data, effects);
    });
}

// Loads the window on first use. The result can still be a window that is not loaded, for example
// after Schliessen(), so code that needs live controls asks Loaded() instead.
frmIOM* IOM::Window() {
    if (!m_window) return nullptr;
    // A window that was built and unloaded stays closed.
    if (!m_window->Loaded() && !m_windowClosed && !m_window->Created()) m_window->Load();
    return m_window.data();
}

frmIOM* IOM::Loaded() const { return m_window && m_window->Loaded() ? m_window.data() : nullptr; }

void IOM::InitIOM(IIOMOwner* owner, const QString& caption, const QString& registryName, long helpContextID,
                  bool addPrintButtons, bool buttonsRight) {
    m_owner = owner;
    // Has to come before SetCaption: that call goes through Window() and loads the window, while
    // this one only sets the name on the unloaded object.
    SetRegistryName(registryName);
    SetCaption(caption);
    SetHelpContextID(helpContextID);
    if (addPrintButtons) AddPrintButtons();
    if (buttonsRight) SetBUTTONSRIGHT(true);
}

// Copies the present field texts into the descriptors before the signal goes out, so that handlers
// reading Inhalt see what is on screen. A click arriving while a handler still runs, say from a
// dialog it opened, is dropped.
void IOM::OnButtonClick(long index) {
    if (m_buttonBusy) return;
    m_buttonBusy = true;
    if (frmIOM* w = Loaded())
        for (long i = 1; i <= w->Felder(); ++i)
            if (const TLIOPtr io = w->Feld(i)) io->Inhalt = Text(i);
    // A handler may delete this controller. The guarded pointer keeps the busy flag from being
    // written into freed memory, on the normal path as well as when the handler throws.
    QPointer<IOM> self(this);
    try {
        Q_EMIT ButtonClick(index);
    } catch (...) {
        if (self) m_buttonBusy = false;
        throw;
    }
    if (self) m_buttonBusy = false;
}

// Answers in a fixed order, the first valid answer winning: the owner, then for ADRESSE the bound
// record. After that RECORD gives the bound record, and ADRESSE falls back to the default address
// and finally to the texts of the mask's own fields. The result stays invalid when none of them
// applies.
void IOM::mIOM_GetObject(const QString& objType, QVariant& result) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Private Sub mIOM_GetObject(ObjType As String, This As Object)"),
                                  {{QStringLiteral("ObjType"), objType}});
    const QString type = objType.toUpper();
    if (m_owner) {
        try {
            if (auto v = m_owner->Object(objType, this)) result = *v;
        } catch (...) {
            result = QVariant();
        }
    }
    try {
        if (!result.isValid() && m_record && type == QLatin1String("ADRESSE")) {
            auto adr = std::make_shared<Adresse>();
            // Variant 1 is tried only when variant 0 fills nothing; both write into the same
            // address object.
            if (m_record->ObjektFuellen(objType, *adr, 0) || m_record->ObjektFuellen(objType, *adr, 1))
                result = QVariant::fromValue(adr);
        }
    } catch (...) {
        // With an owner present a failing record counts as no answer and the fallbacks below still
        // run. Without an owner the error goes on to the caller.
        if (!m_owner) throw;
    }
    if (result.isValid()) return;
    if (type == QLatin1String("RECORD")) {
        if (m_record) result = QVariant::fromValue(m_record);
        return;
    }
    if (type != QLatin1String("ADRESSE")) return;
    if (m_defAdress) {
        result = QVariant::fromValue(m_defAdress);
        return;
    }
    frmIOM* w = Loaded();
    if (!w || w->Felder() < 1) return;
    const long n = w->Felder();
    long start = w->ActiveField();
    if (start < 1) start = 1;
    long p = 0;
    // Searches all fields once, from the active one and wrapping round, so that with several
    // addresses in a mask the one at or after the cursor is found first. With n = 5 and start = 4
    // the order is 4, 5, 1, 2, 3.
    for (long k = 0, i = start; k < n; ++k, i = i % n + 1) {
        const TLIOPtr io = w->Feld(i);
        // Part of the caption is enough and case does not matter: "Plz/Ort" matches too.
        if (io && Common().StripAccel(io->Caption).toUpper().contains(QLatin1String("PLZ"))) {
            p = i;
            break;
        }
    }
    // The three fields before the match supply both names and the street. A match at 4 reads
    // fields 1 to 3; at 3 it would need field 0. p is 0 when nothing matched.
    if (p <= 3) return;
    auto adr = std::make_shared<Adresse>();
    adr->NAME1 = Text(p - 3);
    adr->NAME2 = Text(p - 2);
    adr->STRASSE = Text(p - 1);
    adr->PLZORT = Text(p);
    result = QVariant::fromValue(adr);
}

// An owner that gives no value leaves result as the window passed it in; one that throws clears
// it.
void IOM::OnGetValue(const QString& valType, QVariant& result) {
    if (!m_owner) return;
    try {
        if (auto v = m_owner->Value(valType, this)) result = *v;
    } catch (...) {
        result = QVariant();
    }
}

// With a record bound only ADRESSE is answered, from variant 0 alone and without asking the owner
// or the fields. The caller argument is not used.
std::optional<QVariant> IOM::Object(const QString& objType, QObject*) {
    if (!m_record) {
        if (!m_window) return std::nullopt;
        try {
            return Window()->Object(objType);
        } catch (...) {
            return std::nullopt;
        }
    }
    if (objType.toUpper() == QLatin1String("ADRESSE")) {
        auto adr = std::make_shared<Adresse>();
        if (m_record->ObjektFuellen(objType, *adr, 0)) return QVariant::fromValue(adr);
    }
    return std::nullopt;
}

QWidget* IOM::ActiveControl() const {
    frmIOM* w = Loaded();
    if (!w) return nullptr;
    QWidget* f = QApplication::focusWidget();
    // Focus in another window, or on the mask widget itself, gives nullptr: isAncestorOf is true
    // only for widgets inside it.
    return f && w->isAncestorOf(f) ? f : nullptr;
}

void IOM::SetIcon(const QIcon& icon) {
    if (frmIOM* w = Loaded(); w && !icon.isNull()) w->OuterWindow()->setWindowIcon(icon);
}

// Positions count from 1, the list from 0: IO(1) is m_io[0]. Zero, negative or too large positions
// give nullptr.
TLIOPtr IOM::IO(long index) const { return index >= 1 && index <= m_io.size() ? m_io[index - 1] : nullptr; }

void IOM::Schliessen() {
    // A changed chain table asks its save question before the mask goes.
    EditorenSchliessen(true);
    if (m_window) {
        m_window->MainUnload();
        // From here on Window() no longer loads the window and SetRegistryName() leaves its name
        // alone.
        m_windowClosed = true;
    }
}

bool IOM::EditorenSchliessen(bool erzwingen) {
    for (frmKettenTab* k : {m_frmKette.data(), m_frmProperties.data()}) {
        if (!k) continue;
        // Schliessen() may destroy the table, so the flag is reset only through the guarded
        // pointer. A table the user keeps open must not stay in forced mode for its next closing.
        QPointer<frmKettenTab> tabelle(k);
        k->FormSchliessen = erzwingen;
        k->Schliessen();
        if (tabelle) tabelle->FormSchliessen = false;
    }
    return !EditorOffen();
}

// Reading this setting goes through Window() and so can load the window. Const getters such as
// Felder() or Caption() look at m_window directly and never do.
bool IOM::BUTTONSRIGHT() { return Window() && Window()->BUTTONSRIGHT(); }
void IOM::SetBUTTONSRIGHT(bool on) {
    if (frmIOM* w = Window()) w->SetBUTTONSRIGHT(on);
}
long IOM::Felder() const { return m_window ? m_window->Felder() : 0; }
long IOM::Seiten() const { return m_window ? m_window->Seiten() : 0; }
void IOM::SetWidth(long twips) {
    if (frmIOM* w = Window()) Tw::SetWidth(w->OuterWindow(), twips);
}
long IOM::MinWidth() { return Window() ? Window()->MinWidth() : 0; }
void IOM::SetMinWidth(long v) {
    if (frmIOM* w = Window()) w->SetMinWidth(v);
}
long IOM::MinHeight() { return Window() ? Window()->MinHeight() : 0; }
void IOM::SetMinHeight(long v) {
    if (frmIOM* w = Window()) w->SetMinHeight(v);
}
long IOM::ActiveTabStrip() const { return m_window ? m_window->ActiveTabStrip() : 0; }
QString IOM::TabCaption(long seite) const { return m_window ? m_window->TabCaption(seite) : QString(); }
void IOM::SetTabCaption(long seite, const QString& caption) {
    if (frmIOM* w = Window()) w->SetTabCaption(seite, caption);
}
QString IOM::Caption() const { return m_window ? m_window->Caption() : QString(); }
void IOM::SetCaption(const QString& c) {
    if (frmIOM* w = Window()) w->SetCaption(c);
}
QString IOM::StatusText() const { return m_window ? m_window->StatusText() : QString(); }
void IOM::SetStatusText(const QString& t) {
    if (frmIOM* w = Window()) w->SetStatusText(t);
}
QString IOM::RegistryName() const { return m_window ? m_window->RegistryName() : QString(); }
void IOM::SetRegistryName(const QString& n) {
    // Named before it loads: the window comes back to the place kept under this name.
    if (m_window && !m_windowClosed) m_window->SetRegistryName(n);
}
long IOM::HelpContextID() const { return m_window ? m_window->HelpContextID() : 0; }
void IOM::SetHelpContextID(long id) {
    if (frmIOM* w = Window()) w->SetHelpContextID(id);
}
QObject* IOM::Kalender() const { return m_window ? m_window->Kalender() : nullptr; }
void IOM::SetKalender(QObject* k) {
    if (frmIOM* w = Window()) w->SetKalender(k);
}

void IOM::Drucken(bool preview) {
    bool done = false;
    Q_EMIT DruckenEvent(preview, done);
    // A listener that sets done has printed itself. m_window is tested after the signal because a
    // handler may have closed the mask.
    if (!done && m_window) m_window->Drucken(preview);
}

// The state is not stored but read from button 1. isHidden() reports an explicit hide; isVisible()
// would also be false while the window itself is not shown yet.
bool IOM::CloseButtonOnly() const { return m_window && m_window->cmdButton(1)->isHidden(); }

// Switching on hides button 1, so button 0 takes another text and also becomes the cancel button.
// Switching off restores all three.
void IOM::SetCloseButtonOnly(bool on) {
    frmIOM* w = Window();
    if (!w) return;
    w->cmdButton(1)->setVisible(!on);
    w->cmdButton(0)->setText(Common().RtmText(on ? 7 : 0));
    w->SetCancelButton(on ? 0 : 1);
}

void IOM::AddButton(long index, const QString& caption, const QString& tooltip) {
    if (frmIOM* w = Window()) w->AddButton(index, caption, tooltip);
}

// The numbers 2 and 3 are fixed: HidePrintButtons() and ShowPrintButtons() address the same two
// and skip them where they were not added.
void IOM::AddPrintButtons() {
    AddButton(2, Common().RtmText(100), QStringLiteral("Ausdrucken der Daten"));
    AddButton(3, Common().RtmText(101), QStringLiteral("Bildschirmansicht"));
}

long IOM::AnzahlButtons() const { return m_window ? m_window->AnzahlButtons() : 0; }

void IOM::HidePrintButtons() {
    if (frmIOM* w = Loaded())
        for (long k : {2L, 3L})
            if (QPushButton* b = w->cmdButton(k)) b->hide();
}

void IOM::ShowPrintButtons() {
    if (frmIOM* w = Loaded())
        for (long k : {2L, 3L})
            if (QPushButton* b = w->cmdButton(k)) b->show();
}

// Valid are 1 to AnzahlButtons() - 1: with four buttons 1, 2 and 3. Button 0 reports false here,
// and SetButtonEnabled() ignores it by the same test.
bool IOM::ButtonEnabled(long index) const {
    frmIOM* w = Loaded();
    if (!w || index <= 0 || index >= w->AnzahlButtons()) return false;
    return w->cmdButton(index)->isEnabled();
}

void IOM::SetButtonEnabled(long index, bool on) {
    frmIOM* w = Loaded();
    if (!w || index <= 0 || index >= w->AnzahlButtons()) return;
    w->SetButtonEnabled(index, on);
}

void IOM::SetFocus() {
    frmIOM* w = Loaded();
    if (!w) return;
    QWidget* outer = w->OuterWindow();
    // A minimised mask is shown again: activated as an icon it would stay out of sight.
    if (outer && outer->isMinimized()) outer->showNormal();
    // Inside an MDI area the sub-window has to be activated through its area; raise() and
    // activateWindow() below are meant for top-level windows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
    } else if (outer && outer->isWindow()) {
        // A window of its own comes to the front as well.
        outer->raise();
        outer->activateWindow();
    }
    Common().SafeSetFocus(w);
    // Shown again from an icon the window holds no focus of its own: the field that had it last
    // on the current page takes it, else the first field.
    if (QWidget* f = QApplication::focusWidget(); !f || !w->isAncestorOf(f)) {
        const long i = w->PageFocusField(w->CurrentPage());
        if (TLText* t = w->IO(i > 0 ? i : 1)) Common().SafeSetFocus(t);
    }
}

void IOM::Show() {
    if (frmIOM* w = Window()) w->Show();
}

QFont IOM::Font() const {
    frmIOM* w = Loaded();
    // Taken from control 0, which lies outside the field positions 1 to Felder(). Without a loaded
    // window the application's default font is returned.
    return w ? w->IO(0)->font() : QFont();
}

bool IOM::AutoSelect() { return Window() && Window()->AutoSelect(); }
void IOM::SetAutoSelect(bool on) {
    if (frmIOM* w = Window()) w->SetAutoSelect(on);
}

bool IOM::Create(const std::optional<QList<TLIOPtr>>& feld, bool readOnly, const std::optional<QStringList>& records,
                 long recordWidth) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Function Create(Feld() As TLIO, ReadOnly As Boolean, Records As Variant, RecordWidth As Long) As Boolean"),
                                  {{QStringLiteral("ReadOnly"), readOnly}, {QStringLiteral("RecordWidth"), qlonglong(recordWidth)}});
    // Only a missing array is refused with a message; an empty list is passed on to the window.
    if (!feld) {
        Common().MsgBox(QStringLiteral("Keine Feldinformation für eine Datenmaske vorhanden."), 16, QStringLiteral("IOM.Create"));
        return false;
    }
    try {
        // Stored before the window builds its fields, so IO() already answers during the build. If
        // the build fails, the new list stays in place although false is returned.
        m_io = *feld;
        m_ioDimensioned = true;
        frmIOM* w = Window();
        return w && w->Create(*feld, readOnly, records, recordWidth);
    } catch (...) {
        return false;
    }
}
