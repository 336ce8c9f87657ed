/*
 * Builds a modal text editor on one of two bases and brings both to the same pair of pointers:
 * m_edit for the widget with caret and focus, m_box for the text model that is read, printed and
 * given to add-ins. Whether m_rtf is set decides the text format for the whole life of the dialog.
 * The constructor lays out everything with the print and variables buttons hidden; the setters and
 * AddAddIns then fill the tool bar. Keys in the text pass through FilterKey, which acts through
 * the same buttons as the mouse.
 */
#include "platform/widgets/frmBigEdit.h"

#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Only mode 2 locks the text; other values give an editable window. m_readOnly is set before the
// body runs because the button captions, defaults and enabled states below depend on it.
frmBigEdit::frmBigEdit(const QString& caption, bool isRtf, int mode, QWidget* parent)
    : QDialog(parent), m_readOnly(mode == 2) {
    setObjectName(QStringLiteral("frmBigEdit"));
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    if (isRtf) {
        m_rtf = new tlRTF(this);
        m_rtf->setObjectName(QStringLiteral("rtfText"));
        // This is the larger editor already: its own request for one has no place here.
        m_rtf->BigEditAction()->setVisible(false);
        m_rtf->SetLocked(m_readOnly);
        // Editor, box and bar belong to m_rtf here and are only borrowed, so m_plainBox stays
        // empty.
        m_edit = m_rtf->Editor();
        m_box = m_rtf->RichTextBox();
        m_bar = m_rtf->ToolBar();
        m_bar->addSeparator();
        lay->addWidget(m_rtf);
    } else {
        m_bar = new QToolBar(this);
        m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_bar->setIconSize(QSize(16, 16));
        lay->addWidget(m_bar);
        m_edit = new QTextEdit(this);
        // Pasted text loses its formatting, so the document stays the plain text that Text() hands
        // out.
        m_edit->setAcceptRichText(false);
        m_edit->setReadOnly(m_readOnly);
        // The box works directly on the editor's document, so no copying between the two is
        // needed. m_plainBox owns it; m_box is just the common way to reach it.
        m_plainBox = std::make_unique<RichTextBox>(m_edit->document());
        m_box = m_plainBox.get();
        lay->addWidget(m_edit);
    }
    m_edit->setObjectName(QStringLiteral("txtText"));
    m_edit->setTabChangesFocus(false);

    m_print = m_bar->addAction(QStringLiteral("Drucken"), this, QtEdge::Slot("frmBigEdit", "Drucken", [this] { Drucken(); }));
    m_print->setObjectName(QStringLiteral("cmdDrucken"));
    m_print->setToolTip(QStringLiteral("Text drucken"));
    m_print->setVisible(false);

    m_variables = new QToolButton(this);
    m_variables->setObjectName(QStringLiteral("cmdVariablen"));
    m_variables->setText(QStringLiteral("Variablen"));
    m_variables->setToolTip(QStringLiteral("Variable einfügen"));
    m_variables->setPopupMode(QToolButton::InstantPopup);
    m_variables->setMenu(new QMenu(m_variables));
    m_variables->setEnabled(!m_readOnly);
    // A widget in a tool bar is shown and hidden through the action addWidget returns, not through
    // the widget itself, so the action is kept for SetVariables.
    m_variablesAction = m_bar->addWidget(m_variables);
    m_variablesAction->setVisible(false);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = buttons->addButton(m_readOnly ? QStringLiteral("Schließen") : QStringLiteral("Abbrechen"),
                                  QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    // Display only: nothing to take over, the window only closes.
    m_ok->setVisible(!m_readOnly);
    // Return in the text is a new line; on the buttons it presses OK, or the focused button.
    m_ok->setAutoDefault(true);
    m_ok->setDefault(!m_readOnly);
    m_cancel->setAutoDefault(true);
    m_cancel->setDefault(m_readOnly);
    // The check repeats what the hidden OK button already implies: a display-only window can end
    // only with a rejected result.
    connect(buttons, &QDialogButtonBox::accepted, this, QtEdge::Slot("frmBigEdit", "accepted", [this] {
        if (!m_readOnly) accept();
    }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);

    // The record mask's keys: F10 takes the text over, Ctrl+Tab leaves the text for the buttons
    // (Tab stays a tab in the text).
    m_edit->installEventFilter(this);

    // 10800 by 7200 twips are 7.5 by 5 inches, at 1440 twips to the inch; at 96 dpi that is 720 by
    // 480 pixels.
    resize(Units::TwipsToPixelsX(10800), Units::TwipsToPixelsY(7200));
    m_edit->setFocus();
}

bool frmBigEdit::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("frmBigEdit", "eventFilter", false, [&]() -> bool { return FilterKey(watched, event); });
}

// Qt offers a key first as ShortcutOverride and then, if that was accepted, as an ordinary
// KeyPress. Both come through here, and the action runs on the second one only, so one stroke
// never presses OK twice. Other keys go on to the base class.
bool frmBigEdit::FilterKey(QObject* watched, QEvent* event) {
    if (watched == m_edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so that it does not spoil the comparison with NoModifier.
        // Ctrl+Shift+Tab arrives as Backtab and leaves the text just as Ctrl+Tab does.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool f10 = key->key() == Qt::Key_F10 && mods == Qt::NoModifier;
        const bool verlassen = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier);
        if (f10 || verlassen) {
            // Claimed before any shortcut, then handled on the press itself.
            event->accept();
            if (event->type() == QEvent::ShortcutOverride) return false;
            if (f10) {
                // Going through click() keeps F10 on the same path as the button. In a
                // display-only window the key is still swallowed but does nothing.
                if (!m_readOnly) m_ok->click();
            } else {
                (m_readOnly ? m_cancel : m_ok)->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The list is emptied before the add-ins are called, so a call back into this dialog during
// Dispose finds no add-in left. The editor and m_box still exist at this point, since members and
// child widgets are destroyed after this body.
frmBigEdit::~frmBigEdit() {
    const QList<AddIn> addIns = m_addIns;
    m_addIns.clear();
    for (const AddIn& a : addIns) a.addIn->Dispose(a.id);
}

// The caret is set after the text because its range depends on the loaded document.
// characterCount() includes the closing paragraph mark, so "Hallo" counts 6 and the last position
// is 5: a selStart of 99 becomes 5, one of -3 becomes 0. For RTF the position counts characters of
// the document, not of the RTF source.
void frmBigEdit::SetText(const QString& text, long selStart) {
    if (m_rtf)
        m_box->SetTextRTF(text);
    else
        m_box->SetText(text);
    QTextCursor c = m_edit->textCursor();
    c.setPosition(int(qBound(0L, selStart, long(m_edit->document()->characterCount() - 1))));
    m_edit->setTextCursor(c);
}

QString frmBigEdit::Text() const { return m_rtf ? m_box->TextRTF() : m_box->Text(); }

// With a selection this is its lower end, whichever end the caret stands at.
long frmBigEdit::SelStart() const { return m_edit->textCursor().selectionStart(); }

void frmBigEdit::SetPrintButton(bool on, const QString& printerName) {
    m_print->setVisible(on);
    // A name of blanks only becomes empty and so means the default printer, which Drucken looks up
    // at the time of printing.
    m_printer = printerName.trimmed();
}

// Each call replaces the earlier menu, as clear() also deletes the actions the menu owns. Empty
// texts are skipped, and a list with nothing else in it hides the button again.
void frmBigEdit::SetVariables(const QStringList& variables) {
    QMenu* menu = m_variables->menu();
    menu->clear();
    for (const QString& v : variables) {
        if (v.isEmpty()) continue;
        QAction* a = menu->addAction(v);
        connect(a, &QAction::triggered, this, QtEdge::Slot("frmBigEdit", "Insert", [this, v] { Insert(v); }));
    }
    m_variablesAction->setVisible(!menu->actions().isEmpty());
}

void frmBigEdit::SetHelpContext(long id) { m_helpContext = id; }

// Works in two passes: first the offers are collected, then they are sorted and started. IDs are
// therefore given in the order of the buttons, not of the provider's indexes. With positions 3, 1,
// 1 for indexes 1, 2, 3 the first call gives index 2 the ID 2001, index 3 gets 2002 and index 1
// gets 2003; equal positions keep the provider's order.
void frmBigEdit::AddAddIns(iBigeditAddin* provider) {
    if (!provider) return;
    struct Offer {
        long index;
        QString tip;
        long position;
        QIcon icon;
        iEditAddIn* addIn;
    };
    QList<Offer> offers;
    const long count = provider->Count();
    for (long i = 1; i <= count; ++i) {
        // The position starts as the index, so an offer whose position the provider leaves alone
        // keeps its natural place.
        Offer o{i, QString(), i, QIcon(), nullptr};
        int style = 0;
        if (!provider->AddIn(i, o.tip, style, o.position, o.icon, o.addIn) || !o.addIn) continue;
        offers << o;
    }
    // The buttons stand in the order of the positions the provider gave.
    std::stable_sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) { return a.position < b.position; });
    for (const Offer& o : offers) {
        // The number is used up even when Init refuses; that add-in gets no button and no entry in
        // m_addIns, and the next one gets the next number. Later calls go on counting.
        const long id = m_nextId++;
        provider->SetAddInID(o.index, id);
        if (!o.addIn->Init(id, m_box, IsRtf())) continue;
        const QString tip = o.tip.isEmpty() ? QStringLiteral("Zusatzfunktion") : o.tip;
        QAction* a = o.icon.isNull() ? m_bar->addAction(tip) : m_bar->addAction(o.icon, tip);
        a->setToolTip(tip);
        a->setEnabled(!m_readOnly);
        // The slot holds the ID rather than the add-in pointer, so StartAddIn looks it up afresh
        // and does nothing if it is no longer listed.
        connect(a, &QAction::triggered, this, QtEdge::Slot("frmBigEdit", "StartAddIn", [this, id] { StartAddIn(id); }));
        m_addIns << AddIn{id, o.addIn, a};
    }
}

QAction* frmBigEdit::AddInAction(long id) const {
    for (const AddIn& a : m_addIns)
        if (a.id == id) return a.action;
    return nullptr;
}

QList<long> frmBigEdit::AddInIds() const {
    QList<long> ids;
    for (const AddIn& a : m_addIns) ids << a.id;
    return ids;
}

void frmBigEdit::StartAddIn(long id) {
    if (m_readOnly) return;
    for (const AddIn& a : m_addIns) {
        if (a.id != id) continue;
        // The add-in works on the editor's own cursor, so that its insertions land at the caret.
        m_box->Cursor() = m_edit->textCursor();
        a.addIn->Start(id, m_box, IsRtf());
        // The box has a cursor of its own, so the position the add-in left has to be carried back
        // to the editor, or the visible caret would not follow.
        m_edit->setTextCursor(m_box->Cursor());
        m_edit->setFocus();
        return;
    }
}

void frmBigEdit::Insert(const QString& text) {
    if (m_readOnly) return;
    // textCursor() is a copy, but its edits reach the shared document. Selected text is replaced
    // by the inserted one.
    m_edit->textCursor().insertText(text);
    m_edit->setFocus();
}

// Each pass of the loop prints one page from character start on and gets back where the next
// begins. If the first page returns 1800, a new page starts at 1800; a negative result ends the
// printing.
bool frmBigEdit::Drucken() {
    const QString printer = m_printer.isEmpty() ? Druck::DefaultPrinter() : m_printer;
    if (printer.isEmpty()) {
        Common().MsgBox(QStringLiteral("Es ist kein Drucker eingerichtet."), 48, QStringLiteral("Drucken"));
        return false;
    }
    try {
        Druck d;
        d.SetPrinter(printer);
        d.SetDocName(windowTitle());
        d.StartDoc(72, 0, -7, QString(), false);
        // A4 with margins of 25 mm left and 20 mm elsewhere; the text runs on over the pages.
        const double left = Units::MMToTwips(25), top = Units::MMToTwips(20);
        // On a page 210 mm wide, 165 mm remain for the text.
        const double width = d.PageWidth() - left - Units::MMToTwips(20);
        int start = 0;
        for (;;) {
            double height = d.PageHeight() - top - Units::MMToTwips(20);
            const int next = d.PrintRTF(*m_box, left, top, width, height, start);
            // A result that does not move past start also ends the loop; otherwise text that does
            // not fit would produce pages without end.
            if (next < 0 || next <= start) break;
            d.NewPage();
            start = next;
        }
        d.EndDoc();
    } catch (const TLError& e) {
        Common().MsgBox(QStringLiteral("Der Text konnte nicht gedruckt werden.\r") + e.Description, 48,
                        QStringLiteral("Drucken"));
        return false;
    }
    return true;
}
