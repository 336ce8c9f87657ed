// The grid window's buttons and click protocol, its record commands in the main window's menu,
// the run that marks all records deleted or removes the marks, its keys, the grid's events and
// the layout.
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "lists/GridButtonLayout.h"
#include "lists/frmDatengridMDI.h"
#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "shell/clsExtraButtons.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"
#include "wizard/TwipGeometry.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <optional>

namespace {
// A button without the property gives an empty string. The tag holds a command number as text, or
// "x" for a button the layout leaves out.
QString Tag(const QPushButton* b) { return b->property("Tag").toString(); }
void SetTag(QPushButton* b, const QString& t) { b->setProperty("Tag", t); }
}  // namespace

// ---- buttons

void frmDatengridMDI::SetStyle(long s) {
    // Setting the current style again changes nothing, so captions given since through
    // ButtonCaption stay.
    if (s == m_style) return;
    m_style = s;
    // Both tags are emptied first: an "x" left over from style 1 would keep the second button out
    // of the layout in styles 0 and 2.
    SetTag(m_buttons[0], QString());
    SetTag(m_buttons[1], QString());
    switch (s) {
    case 0:
        m_buttons[0]->setVisible(true);
        m_buttons[0]->setText(Common().RtmText(1));
        m_buttons[1]->setVisible(true);
        m_buttons[1]->setText(Common().RtmText(0));
        break;
    case 1:
        m_buttons[0]->setVisible(true);
        m_buttons[0]->setText(Common().RtmText(7));
        m_buttons[1]->setVisible(false);
        // Hiding is not enough, because Form_Resize goes by the tag and not by visibility; without
        // the "x" the hidden button would keep its place.
        SetTag(m_buttons[1], QStringLiteral("x"));
        break;
    case 2:
        m_buttons[0]->setVisible(true);
        m_buttons[0]->setText(Common().RtmText(7));
        m_buttons[1]->setVisible(true);
        m_buttons[1]->setText(Common().RtmText(116));
        break;
    default:
        break;
    }
    // Before loading, the style is just recorded; a layout follows once the window is loaded.
    if (m_loaded) Form_Resize();
}

void frmDatengridMDI::SetDefaultButton(long index) {
    if (index >= 0 && index <= ButtonCount() - 2) m_defaultButton = index;
}

// Builds the button in numbered steps under the error guard. It first takes the place of button 0;
// its final position comes from Form_Resize, its final width from FitButtons.
void frmDatengridMDI::CreateButton(long id, const QString& caption, const QString& tooltip, long btnType, long zusatz) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmDatengridMDI] Private Sub CreateButton(ByVal ID As Long, ByVal Caption As String, ByVal "
                                "Tooltiptext As String, Optional ByVal BtnType As eButtonType = -1, Optional Zusatz As Long = 0)"));
    if (zusatz) fw.CallStackParam(QStringLiteral("Zusatz"), zusatz);
    fw.CallStackParam(QStringLiteral("BtnType"), btnType);
    fw.CallStackParam(QStringLiteral("Tooltiptext"), tooltip);
    fw.CallStackParam(QStringLiteral("Caption"), caption);
    fw.CallStackParam(QStringLiteral("ID"), id);
    QPushButton* b = nullptr;
    // Taken before the button is appended, so n is the new button's index and n - 1 its
    // predecessor in the tab order.
    const long n = ButtonCount();
    Procedure(QStringLiteral("frmDatengridMDI"), QStringLiteral("CreateButton"))
        .Run({{50000, [&] {
                   b = new QPushButton(caption, this);
                   b->setAutoDefault(false);
                   b->setToolTip(clsToolTips::PlainTip(tooltip));
                   Tw::Move(b, Tw::Left(m_buttons[0]), Tw::Top(m_buttons[0]), Tw::Width(m_buttons[0]), 340);
                   // Keys pressed while this button has the focus then reach HandleKey through
                   // eventFilter.
                   b->installEventFilter(this);
                   // The index is looked up by pointer at the time of the click, so the connection
                   // does not depend on the position the button had when it was made.
                   connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmDatengridMDI", "clicked", [this, b] {
                       for (long i = 0; i < ButtonCount(); ++i)
                           if (m_buttons[std::size_t(i)] == b) cmdButton_Click(i);
                   }));
                   m_buttons.push_back(b);
                   setTabOrder(m_buttons[std::size_t(n - 1)], b);
                   b->setVisible(true);
               }},
              {50010, [&] { if (id >= 0) SetTag(b, QString::number(id)); }},
              {50020, [&] {
                   if (zusatz >= 1 && zusatz <= 3) {
                       // Makes the button as tall as one to three buttons that share their
                       // borders. With a border of 30 and zusatz 2 this gives (340 - 30) * 2 + 30
                       // = 650, while zusatz 1 gives the plain 340.
                       Tw::SetHeight(b, (340 - TLStart::BorderWidth) * zusatz + TLStart::BorderWidth);
                   }
               }},
              {50030, [&] {
                   // Drucken later presses the button by the index kept here. A second button of
                   // the same type takes over from the first.
                   if (btnType == btPrint) m_printButton = n;
                   else if (btnType == btPreview) m_previewButton = n;
                   else if (btnType == btDefault) b->setDefault(true);
               }},
              {50040, [&] { FitButtons(); }},
              {50050, [&] {
                   if (m_extra) m_extra->SetDistanceV(Tw::Top(b) + Tw::Height(b) + 60);
                   if (m_loaded) Form_Resize();
               }}});
}

void frmDatengridMDI::AddButton(const QString& caption, const QString& tooltip, eButtonType type) {
    // The id -1 means no command number: the owner recognises the button by its index in
    // ButtonClick.
    CreateButton(-1, caption, tooltip, type, 0);
}

void frmDatengridMDI::AddCommand(long id, const QString& caption, const QString& tooltip, eButtonType type, long zusatz) {
    CreateButton(id, caption, tooltip, type, zusatz);
}

// Returns the first button whose tag reads as the number, or -1. The command methods below all
// look their button up here, so of two buttons with the same number they reach the first.
long frmDatengridMDI::ButtonByCommand(long id) const {
    for (long i = 0; i < ButtonCount(); ++i)
        if (Tag(m_buttons[std::size_t(i)]).toLong() == id) return i;  // "" and "x" read as 0
    return -1;
}

bool frmDatengridMDI::CommandEnabled(long id) const {
    const long i = ButtonByCommand(id);
    // An unknown command counts as disabled.
    return i >= 0 && m_buttons[std::size_t(i)]->isEnabled();
}

void frmDatengridMDI::SetCommandEnabled(long id, bool on) {
    if (const long i = ButtonByCommand(id); i >= 0) m_buttons[std::size_t(i)]->setEnabled(on);
}

bool frmDatengridMDI::CommandVisible(long id) const {
    const long i = ButtonByCommand(id);
    // isHidden looks at the button's own state, where isVisible would also say no as long as the
    // window itself is not shown.
    return i >= 0 && !m_buttons[std::size_t(i)]->isHidden();
}

void frmDatengridMDI::SetCommandVisible(long id, bool on) {
    // A button hidden this way keeps its place in the layout, as its tag does not change.
    if (const long i = ButtonByCommand(id); i >= 0) m_buttons[std::size_t(i)]->setVisible(on);
}

void frmDatengridMDI::EnableButton(long index) {
    // Index 0, the button that Schliessen and Esc press, cannot be switched here or in
    // DisableButton.
    if (index >= 1 && index < ButtonCount()) m_buttons[std::size_t(index)]->setEnabled(true);
}

void frmDatengridMDI::DisableButton(long index) {
    if (index >= 1 && index < ButtonCount()) m_buttons[std::size_t(index)]->setEnabled(false);
}

void frmDatengridMDI::ButtonCaption(long index, const QString& caption, const QString& tooltip) {
    if (index < 0 || index >= ButtonCount()) return;
    // An empty caption keeps the present text, whereas the tooltip is replaced in any case, also
    // by an empty one.
    if (!caption.isEmpty()) m_buttons[std::size_t(index)]->setText(caption);
    m_buttons[std::size_t(index)]->setToolTip(clsToolTips::PlainTip(tooltip));
}

// Closing takes the path of a click on button 0, so the owner sees the same signals. The result is
// true even when a running click makes cmdButton_Click refuse.
bool frmDatengridMDI::Schliessen() {
    cmdButton_Click(0);
    return true;
}

bool frmDatengridMDI::Drucken(bool preview) {
    const long i = preview ? m_previewButton : m_printButton;
    // Index 0 is never a print button, so zero or less means that none was set. The call reports
    // true all the same.
    if (i > 0) cmdButton_Click(i);
    return true;
}

// Runs one click: all buttons are disabled, ButtonClick goes out, then Command for a tagged
// button, then the buttons get their states back and AfterButtonClick follows. m_busy refuses any
// further click until the end, also one that a handler sets off.
void frmDatengridMDI::cmdButton_Click(long index) {
    if (m_busy || index < 0 || index >= ButtonCount()) return;
    m_busy = true;
    // A handler may destroy the window, so self is tested after each signal before a member is
    // touched again.
    QPointer<frmDatengridMDI> self(this);
    std::vector<std::pair<QPointer<QPushButton>, bool>> states;
    for (QPushButton* b : m_buttons) {
        // The buttons are held weakly, since a handler may delete one, and in a list of their own,
        // so that buttons added meanwhile do not disturb the restoring.
        states.emplace_back(b, b->isEnabled());
        b->setEnabled(false);
    }
    // Read before the signal goes out, because the handler may destroy the button or the whole
    // window.
    const QString tag = Tag(m_buttons[std::size_t(index)]);
    Q_EMIT ButtonClick(index);
    if (self && !tag.isEmpty()) Q_EMIT Command(tag.toLong());
    if (!self) return;
    // The states from before the click come back, so what a handler of ButtonClick or Command
    // enables or disables on these buttons is overwritten. A change made in AfterButtonClick
    // stays. If a handler unloaded the window, nothing is restored.
    if (m_loaded)
        for (auto& [b, on] : states)
            if (b) b->setEnabled(on);
    Q_EMIT AfterButtonClick(index);
    if (self) m_busy = false;
}

// ---- menu commands

bool frmDatengridMDI::GUI_Extras(clsMainCode& main) {
    clsRecordSetPtr rs = m_grid->RecordSet();
    // Without a record set, or with one that is read-only, no entry is added and the owner is not
    // asked for its own through GUIExtras.
    if (!rs || rs->ReadOnly()) return false;
    auto add = [&](long id, const QString& caption, const QString& tip) {
        // An entry that fails is passed over, so that the remaining ones still reach the menu.
        try {
            main.AddMenuEntry(1001, id, caption, tip);
        } catch (...) {
        }
    };
    // The rows of a chain carry no deletion mark and are no database of their own: the record
    // commands would do nothing there.
    if (rs->KettenFeld() == 0) {
        add(0, QStringLiteral("-"), QString());
        add(101, QStringLiteral("Datensat&z löschen"), QStringLiteral("Diesen Datensatz als gelöscht markieren"));
        add(102, QStringLiteral("All&e Datensätze löschen"), QStringLiteral("Alle Datensätze als gelöscht markieren"));
        add(103, QStringLiteral("Alle Datensätze rea&ktivieren"), QStringLiteral("Alle als gelöscht markierten Datensätze reaktiveren"));
        add(0, QStringLiteral("-"), QString());
        // MenuVerteiler has no case of its own for 105: the number reaches the owner as
        // ButtonClick(105).
        add(105, QStringLiteral("&Reorganisation"), QStringLiteral("Datenbank reorganisieren"));
        // Offered just for an unprotected database that is not in the Ansi character set yet.
        if (!rs->Geschuetzt() && rs->DatenBank() && !rs->DatenBank()->Ansi())
            add(106, QStringLiteral("K&onvertieren"), QStringLiteral("Die Datenbank in den Ansi-Zeichensatz konvertieren"));
    }
    // The owner's entries come after the record commands and before the closing separator.
    Q_EMIT GUIExtras(main);
    add(0, QStringLiteral("-"), QString());
    return true;
}

std::optional<long> frmDatengridMDI::MenuVerteiler(long& progID, ArgDictPtr&) {
    switch (progID) {
    case 101:
        Common().SafeSetFocus(m_grid);
        // 46 is the key code of Del: the command takes the same way as the key pressed in the
        // grid, so the current record is handled by the grid's own rules.
        Common().SendKey(46, m_grid->View());
        break;
    case 102:
        DeleteReactivate(false);
        break;
    case 103:
        DeleteReactivate(true);
        break;
    case 106:
        Common().MsgBox(QStringLiteral("Nach Windows konvertieren."), 64, QStringLiteral("Noch nicht realisiert"));
        break;
    default: {
        // Numbers not handled above go to the owner through the button signals, with the command
        // number in place of an index. The number is copied first, because progID is the caller's
        // variable and a handler could change it.
        QPointer<frmDatengridMDI> self(this);
        const long id = progID;
        Q_EMIT ButtonClick(id);
        if (self) Q_EMIT AfterButtonClick(id);
        break;
    }
    }
    // The result is 0 for every number, also for one the owner does nothing with.
    return 0L;
}

// Asks first, then walks all records and gives each one that differs the wanted mark. The index
// and the report are declared outside the steps, because later steps and the closing lines still
// use them.
void frmDatengridMDI::DeleteReactivate(bool reaktivieren) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmDatengridMDI] Private Sub DeleteReactivate(ByVal Reaktivieren As Boolean)"));
    fw.CallStackParam(QStringLiteral("Reaktivieren"), reaktivieren);
    clsIndexPtr ix;
    clsTLDBPtr db;
    const QString word = reaktivieren ? QStringLiteral("reaktivieren") : QStringLiteral("löschen");
    QString bericht;
    Procedure(QStringLiteral("frmDatengridMDI"), QStringLiteral("DeleteReactivate"))
        .Run({{50000, [&] {
                   // The menu offers the command under the same condition; the test here also
                   // covers a record set that has changed or gone since the menu was built.
                   if (!m_grid->RecordSet() || m_grid->RecordSet()->KettenFeld() != 0) Procedure::Leave();
                   const QString prompt = Common().FillPlaceholder(QStringLiteral("Möchten Sie jetzt alle Datensätze %1?"), 1, word);
                   if (Common().MsgBox(prompt, 292, QStringLiteral("Datensätze ") + word) != MB::IdYes) Procedure::Leave();
               }},
              {50010, [&] { TLStart::Hourglass(true); }},
              {50020, [&] {
                   // The run lets the pending events through now and then, the user's input held
                   // back, so that the window repaints and the session's end or the window's close
                   // is seen: it then stops, keeping what it stored. While such a request waits, no
                   // run begins.
                   WorkGuard::Scope scope(this, {});
                   // The request was already waiting before the first record, so nothing has been
                   // stored yet.
                   if (scope.Cancelled()) Procedure::Leave();
                   // Thrown out of the slot to end the walk early. A type of its own keeps a
                   // requested stop apart from a real error in the handlers below.
                   struct Gestoppt {};
                   RunPulse puls(scope);
                   // Every record gets the same mark, whatever the order: the run walks them by
                   // number, the order they are stored in, so that each slice writes its own
                   // stretch of the table and its edit locks lie side by side, where the grid's
                   // order would rewrite pages all over the table in every slice.
                   ix = m_grid->RecordSet()->IndexObj(0);
                   db = m_grid->RecordSet()->DatenBank();
                   // Every record changes: stored in slices, so that another program's save waits
                   // only a moment. A failure leaves what the slices before it stored; the slice
                   // under way is committed before the error reporter asks, and a retry runs the
                   // whole run again (a flag set twice stays set).
                   std::optional<Scheibenlauf> lauf;
                   // Without a database there is no slice run, and the slot then sets the mark on
                   // the record itself.
                   if (db && m_grid->RecordSet()->KettenFeld() == 0) lauf.emplace(db);
                   // The pauses that the slice run asks for are spent in the pulse, which can let
                   // events through meanwhile.
                   if (lauf) lauf->SetLuecke([&puls](int ms) { puls.Warten(ms); });
                   // Carries the direction into the slot, where the wanted mark is its opposite:
                   // true for reactivating means the mark false.
                   QVariant zusatz(reaktivieren);
                   // The marks go to the slices' run, which writes them a batch at a time: a
                   // record another program holds is skipped and counted, and the run goes on.
                   auto c = connect(ix.get(), &clsIndex::Action, this, [&](clsTLRecordPtr rec, QVariant& z) {
                       // Records that already have the wanted mark are not written. When deleting,
                       // z is false and the wanted mark true: a record with mark false is changed,
                       // one with mark true is passed over.
                       if (rec->Geloescht() != !z.toBool()) {
                           if (lauf) {
                               lauf->Beginnen();
                               lauf->Markieren(rec->SatzNr(), !z.toBool());
                           } else {
                               rec->SetGeloescht(!z.toBool());
                           }
                       }
                       // Asked for every record, also for those left unchanged, so that a long
                       // stretch without work still reacts to a close. The mark of the present
                       // record has been handed over by then.
                       if (!puls.Weiter()) throw Gestoppt{};
                   });
                   try {
                       ix->Durchlaufen(0, 0, -1, zusatz, 0);
                   } catch (const Gestoppt&) {
                       // Stopped: what the slices stored stays stored, with the slice under way.
                       disconnect(c);
                       if (lauf) lauf->Speichern();
                       Procedure::Leave();
                   } catch (...) {
                       disconnect(c);
                       if (lauf) {
                           // A failure while saving is swallowed here, so that the error which
                           // broke the walk is the one reported.
                           try {
                               lauf->Speichern();
                           } catch (...) {
                           }
                       }
                       throw;
                   }
                   disconnect(c);
                   if (lauf) {
                       lauf->Speichern();
                       // How many records changed, told when another program held some.
                       const QString was = reaktivieren ? QStringLiteral("Die Löschkennung wurde bei %1 entfernt.")
                                                        : QStringLiteral("Die Löschkennung wurde bei %1 gesetzt.");
                       // Just a run that reached its end fills the report; after a stop it remains
                       // empty and no message appears.
                       bericht = lauf->Bericht(was.arg(Scheibenlauf::BeiDatensaetze(lauf->Gespeichert())), false);
                   }
               }},
              {50030, [&] {
                   // The index is given up before the grid reads the records again with their new
                   // marks.
                   ix.reset();
                   m_grid->Refresh();
                   TLStart::Hourglass(false);
               }}});
    // Repeated outside the steps, because a stopped run leaves them before the hourglass is taken
    // away.
    TLStart::Hourglass(false);
    if (!bericht.isEmpty()) Common().MsgBox(bericht, 48, QStringLiteral("Datensätze ") + word);
}

// ---- keys

bool frmDatengridMDI::HandleKey(QKeyEvent* e) {
    const int shift = VirtualKeys::ShiftState(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    int code = VirtualKeys::FromQtKey(e->key(), e->modifiers() & Qt::KeypadModifier);
    // With Ctrl alone every key ends here: nothing goes on to the grid, and no Tastendruck is
    // sent.
    if (shift == 2) {
        if (e->key() == Qt::Key_F1) {
            // Cleared before the box opens, since the release of Ctrl may then go to the box and
            // not to this window.
            m_ctrl = false;
            Common().ShowVersion(Version().value_or(QString()),
                                 windowTitle() + QStringLiteral(" (") + QStringLiteral("frmDatengridMDI") + QStringLiteral(")"));
        } else if (e->key() == Qt::Key_W) {
            m_ctrl = false;
            Q_EMIT ChangeDataBase();
        } else {
            m_ctrl = true;
        }
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        // The grid still needs Esc for itself, so the key goes on to it and the window stays.
        if (m_grid->KeepEscape()) return false;
        cmdButton_Click(0);
        return true;
    }
    // Stands before the test for an empty grid, so that the owner hears of F1 without any record
    // too.
    if (e->key() == Qt::Key_F1) {
        Q_EMIT Tastendruck(code, shift);
        return false;
    }
    if (e->key() == Qt::Key_R) {
        // The mask ignores Alt: with all three keys held, 7 & 3 is still 3. The owner then gets
        // code 0, as the key has already been dealt with.
        if ((shift & 3) == 3) {
            ResetColWidths();
            Q_EMIT Tastendruck(0, shift);
            return true;
        }
        Q_EMIT Tastendruck(code, shift);
        return false;
    }
    clsRecordSetPtr rs = m_grid->RecordSet();
    // In an empty grid just Ins (45) goes through, as there is no record another key could work
    // on. Other keys are reported with code 0 and used up.
    if ((!rs || rs->Count() == 0) && code != 45) {
        Q_EMIT Tastendruck(0, shift);
        return true;
    }
    Q_EMIT Tastendruck(code, shift);
    return false;
}

bool frmDatengridMDI::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("frmDatengridMDI", "eventFilter", false, [&]() -> bool {
        const bool child = watched == m_grid->View() ||
                           std::find(m_buttons.begin(), m_buttons.end(), watched) != m_buttons.end();
        if (child && event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() == Qt::Key_Shift || e->key() == Qt::Key_Alt) return false;
            if (e->key() == Qt::Key_Control) {
                m_ctrl = true;
                return false;
            }
            // Remembers that this key was handled here. If the grid or button ignores it, Qt
            // passes the same key on to the window, where keyPressEvent would handle it a second
            // time.
            m_keyFromChild = true;
            return HandleKey(e);
        }
        if (child && event->type() == QEvent::KeyRelease) {
            // Needed for a key the child accepted: it never reached keyPressEvent, and the flag
            // left set would swallow the next key meant for the window.
            m_keyFromChild = false;
            m_ctrl = false;
        }
        return QWidget::eventFilter(watched, event);
    });
}

void frmDatengridMDI::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmDatengridMDI", "keyPressEvent", [&] {
        if (m_keyFromChild) {
            m_keyFromChild = false;
            return;
        }
        if (e->key() == Qt::Key_Shift || e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt) return;
        // The result is not used: the event stays accepted and ends at this window.
        HandleKey(e);
    });
}

void frmDatengridMDI::keyReleaseEvent(QKeyEvent* e) {
    QtEdge::Call("frmDatengridMDI", "keyReleaseEvent", [&] {
        m_ctrl = false;
        QWidget::keyReleaseEvent(e);
    });
}

// ---- grid events

void frmDatengridMDI::GridRowChange() {
    clsRecordSetPtr rs = m_grid->RecordSet();
    clsTLRecordPtr rec = m_grid->Record();
    // The database is moved to the grid's record before RowChange goes out, so that the owner's
    // handler finds it there. Rows of a chain are left out.
    if (rs && rs->KettenFeld() == 0 && rec && rs->DatenBank()) rs->DatenBank()->SatzLesen(rec->SatzNr(), 0);
    Q_EMIT RowChange();
}

// ---- layout

void frmDatengridMDI::FitButtons() {
    // Every caption, also of a button hidden now, so that showing one later needs no new width.
    std::vector<long> needs;
    for (QPushButton* b : m_buttons) needs.push_back(Units::PixelsToTwipsX(b->sizeHint().width()));
    // The masks button stands in the same row or column, so its caption counts towards the common
    // width.
    needs.push_back(Units::PixelsToTwipsX(m_cmdMasken->sizeHint().width()));
    const long width = GridButtonLayout::ButtonWidth(1215, needs);
    // All buttons get one width, because Form_Resize takes that of button 0 for every step of the
    // layout.
    for (QPushButton* b : m_buttons) Tw::SetWidth(b, width);
    Tw::SetWidth(m_cmdMasken, width);
    const long need = GridButtonLayout::LeastWidth(width, ButtonCount(), m_buttonsRight);
    // The least width is raised here and never lowered, so a larger value set elsewhere holds.
    if (need > m_minWidth) SetMinWidth(need);
    if (m_buttonsRight) {
        // The column of buttons down the right edge: from the top the commands and the masks
        // button, at the bottom the two standard buttons.
        long stack = 60;
        for (long i = 2; i < ButtonCount(); ++i)
            if (Tag(m_buttons[std::size_t(i)]) != QLatin1String("x")) stack += Tw::Height(m_buttons[std::size_t(i)]) + 60;
        stack += Tw::Height(m_cmdMasken) + 60;
        const long bottom = 2 * (Tw::Height(m_buttons[0]) + 60);
        // The size hint is used because the bar may not have been laid out yet; Form_Resize gives
        // it this same height.
        const long status = m_statusVisible ? Units::PixelsToTwipsY(m_status->sizeHint().height()) : 0;
        if (stack + bottom + status > m_minHeight) SetMinHeight(stack + bottom + status);
    }
}

void frmDatengridMDI::changeEvent(QEvent* e) {
    QtEdge::Call("frmDatengridMDI", "changeEvent", [&] {
        QWidget::changeEvent(e);
        // The program's font size changed: the buttons take their captions' new widths once
        // every control has its new font.
        if (e->type() == QEvent::FontChange && !m_fitQueued) {
            // Several font changes in a row lead to one fitting. The flag falls before FitButtons
            // runs, so that a change arriving during it is queued anew.
            m_fitQueued = true;
            QTimer::singleShot(0, this, QtEdge::Slot("frmDatengridMDI", "FitButtons", [this] {
                m_fitQueued = false;
                FitButtons();
                if (m_loaded) Form_Resize();
            }));
        }
    });
}

void frmDatengridMDI::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmDatengridMDI", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        if (m_loaded) Form_Resize();
    });
}

void frmDatengridMDI::Form_Resize() {
    QWidget* outer = OuterWindow();
    // A minimized or hidden window has no useful size to lay out; a maximized one is laid out even
    // while hidden.
    if (outer->isMinimized() || (!isVisible() && !outer->isMaximized())) return;
    const long W = Tw::Width(this), H = Tw::Height(this);
    QPushButton* b0 = m_buttons[0];
    const long bw = Tw::Width(b0), bh = Tw::Height(b0);
    if (m_statusVisible) m_status->setGeometry(0, height() - m_status->sizeHint().height(), width(), m_status->sizeHint().height());
    // Measured after the bar has its new geometry, and zero without a bar.
    const long S = m_statusVisible ? Tw::Height(m_status) : 0;
    const long L0 = W - 60 - bw;
    Tw::Move(b0, L0, H - S - bh - 60);
    // The last button that takes part in the layout. It stays 0 when none but the first does, as
    // in style 1 without commands.
    long highest = 0;
    for (long i = ButtonCount() - 1; i >= 1; --i)
        if (Tag(m_buttons[std::size_t(i)]) != QLatin1String("x")) {
            highest = i;
            break;
        }
    if (m_buttonsRight) {
        // Leaves 60 on both sides of the button column: with W 12000 and buttons of 1215 the grid
        // is 10665 wide and the column starts at 10725.
        Tw::Move(m_grid, 0, 0, W - 120 - bw, m_statusVisible ? H - S - 60 : H);
        QPushButton* b1 = m_buttons[1];
        // In style 2 the second button heads the column and the commands hang below it. Otherwise
        // it stands just above button 0: with H 8000, no status bar and a height of 340 they are
        // at 7200 and 7600.
        if (m_style == 2) Tw::Move(b1, L0, 60);
        else Tw::Move(b1, L0, H - S - 2 * (bh + 60));
        if (ButtonCount() < 3) {
            Tw::Move(m_cmdMasken, L0, 60);
        } else {
            long first = 2;
            QPushButton* prev = b1;
            // Without a second button at the top, the first command takes that place itself and
            // the loop starts with the one after it.
            if (m_style != 2) {
                Tw::Move(m_buttons[2], L0, 60);
                prev = m_buttons[2];
                first = 3;
            }
            for (long i = first; i <= highest; ++i) {
                QPushButton* b = m_buttons[std::size_t(i)];
                if (Tag(b) == QLatin1String("x")) continue;
                // Uses the height of the button above, since a command can be up to three times as
                // tall as a plain one.
                Tw::Move(b, L0, Tw::Top(prev) + Tw::Height(prev) + 60);
                prev = b;
            }
            QPushButton* hb = m_buttons[std::size_t(qMax(highest, 1L))];
            // With exactly three buttons first can be 3, one past the end; qMin brings it back to
            // 2. The masks button follows the last button laid out.
            Tw::Move(m_cmdMasken, Tw::Left(m_buttons[std::size_t(qMin(first, ButtonCount() - 1))]),
                     Tw::Top(hb) + Tw::Height(hb) + 60);
        }
    } else {
        Tw::Move(m_grid, 0, 0, W, H - S - 120 - bh);
        QPushButton* prev = b0;
        // Fills the bottom row from right to left, starting at button 0. Buttons tagged "x" are
        // passed over without a gap, because prev stays where it was.
        for (long i = 1; i <= highest; ++i) {
            QPushButton* b = m_buttons[std::size_t(i)];
            if (Tag(b) == QLatin1String("x")) continue;
            Tw::Move(b, Tw::Left(prev) - 60 - bw, Tw::Top(b0));
            prev = b;
        }
        Tw::Move(m_cmdMasken, Tw::Left(prev) - 60 - bw, Tw::Top(b0));
    }
    // Has to come last, as it needs the final position of the last button laid out.
    if (m_extra) {
        QPushButton* hb = m_buttons[std::size_t(highest)];
        m_extra->SetDistanceV(Tw::Top(hb) + Tw::Height(hb) + 60);
    }
}
