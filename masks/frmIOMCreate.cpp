// Building the mask: the layout of the descriptors, applied to the controls of the window.
#include "masks/frmIOM.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/RtfTextEdit.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"
#include "wizard/WizardGlyphs.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>

using MaskLayout::Button;
using MaskLayout::Field;
using MaskLayout::Group;
using MaskLayout::Kind;
using MaskLayout::Rect;
using MaskLayout::RecordButton;

// Turns a list of field descriptors into the live controls of the mask. Create measures the
// window, hands the measures to MaskLayout::Build and then walks the resulting layout: pages
// first, group frames on them, then the fields, and the record buttons last. The parts share
// m_ctl, which is indexed from 1 by field number just like m_feld and m_layout.fields. Groups have
// to stand before the fields, because a grouped field takes its container from m_ctl. At the end
// the window gets its minimum size and page 1 is selected.
MaskLayout::Units frmIOM::MeasureUnits() const {
    MaskLayout::Units u;
    u.columnUnit = m_columnUnit;
    u.wideUnit = m_wideUnit;
    u.templateHeight = m_ioTemplate->Height();
    u.tppx = Units::TPPX();
    u.tppy = Units::TPPY();
    u.edgeX = u.edgeY = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    u.buttonWidth = Tw::Width(m_cmdButton[1]);
    u.buttonHeight = Tw::Height(m_cmdButton[1]);
    // In a read-only mask Create has already moved button 1 onto the place of button 0, so both
    // left edges come out equal here.
    u.saveLeft = Tw::Left(m_cmdButton[0]);
    u.cancelLeft = Tw::Left(m_cmdButton[1]);
    u.statusHeight = Units::PixelsToTwipsY(m_sbStd->height());
    // The height of the tab strip counts twice below: as extra height of the tab control and as
    // the top of its client area.
    const long tabHeight = Units::PixelsToTwipsY(m_tabIO->sizeHint().height());
    u.tabExtraHeight = tabHeight;
    u.tabExtraWidth = 0;
    u.tabClientTop = tabHeight;
    u.tabLeft = Tw::Left(m_tabIO);
    u.buttonsRight = m_buttonsRight;
    return u;
}

// Covers the widget and the descendants it has at this moment, at any depth. Children made later
// are not watched, so this is called once a control is complete. For a text box the viewport is
// among them, which the double click in eventFilter relies on.
void frmIOM::Watch(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
}

// Applies the format switches found in the text to the control. Font changes are collected on a
// copy of the current font and set in one go, so a switch that is absent keeps what the control
// had. An empty text changes nothing.
void frmIOM::ApplyFormatParam(QWidget* control, const QString& text) {
    if (!control || text.isEmpty()) return;
    QString v;
    QFont f = control->font();
    // Looks for the first name and then for the alternative one. v is cleared before each search
    // so that the value of an earlier switch cannot pass for this one. A true result does not
    // promise a value, hence the isEmpty tests of the callers.
    auto param = [&](const char* key, const char* second) {
        v.clear();
        if (TLStart::GetParamFromArgs(text, QLatin1String(key), v)) return true;
        if (second) {
            v.clear();
            return TLStart::GetParamFromArgs(text, QLatin1String(second), v);
        }
        return false;
    };
    if (param("Name", "FontName") && !v.isEmpty()) f.setFamily(v);
    if (param("Size", "FontSize") && !v.isEmpty())
        if (const auto size = MaskLayout::SwitchedSize(f.pointSizeF(), v)) f.setPointSizeF(*size);
    // For these three the presence of the switch is enough; its value is not looked at, and there
    // is no way to turn the style off here.
    if (param("Bold", nullptr)) f.setBold(true);
    if (param("Italic", nullptr)) f.setItalic(true);
    if (param("Underline", nullptr)) f.setUnderline(true);
    control->setFont(f);
    // A text that reads as a whole number is the colour itself, so "255" gives 255; anything else
    // is looked up as a colour name. The callers take -1 as "no colour" and leave the control as
    // it is.
    auto colour = [&](const QString& value) -> long {
        bool numeric = false;
        const long n = value.trimmed().toLong(&numeric);
        return numeric ? n : Common().ColorFromText(value);
    };
    if (param("Color", "ForeColor") && !v.isEmpty()) {
        const long c = colour(v);
        if (c != -1) Wizard::SetForeColor(control, c);
    }
    if (param("BackColor", nullptr) && !v.isEmpty()) {
        const long c = colour(v);
        if (c != -1) Wizard::SetBackColor(control, c);
    }
}

namespace {
// dx and dy are the origin of the container in layout coordinates. A rectangle with left 1500 in a
// group with dx 1200 lands at 300 inside the group; with 0 and 0 the rectangle is used as it is.
void Place(QWidget* w, const Rect& r, long dx, long dy) { Tw::Move(w, r.left - dx, r.top - dy, r.width, r.height); }
}  // namespace

// The frame sits on the page and the inner widget in the frame, so the container rectangle is
// relative to the frame. Both are stored under g.from, the same number that the fields of the
// group carry in their group member; Create and BuildField find the group by it.
void frmIOM::BuildGroup(const Group& g) {
    QWidget* pageWidget = picSeite(g.page);
    auto* frame = new QGroupBox(g.caption, pageWidget);
    auto* inner = new QWidget(frame);
    inner->setFocusPolicy(Qt::NoFocus);
    Place(frame, g.frame, 0, 0);
    Place(inner, g.container, 0, 0);
    frame->show();
    inner->show();
    m_ctl[size_t(g.from)].frame = frame;
    m_ctl[size_t(g.from)].group = inner;
}

// Builds the controls of one field into its page or group and records them in m_ctl, where the
// event code looks them up. A check field ends in its own branch. A rich-text field does not:
// after its box it runs on and gets a TLText as well.
void frmIOM::BuildField(long i, QWidget* container) {
    const Field& f = m_layout.fields[size_t(i)];
    const TLIO& io = *m_feld[size_t(i)];
    FieldControls& c = m_ctl[size_t(i)];
    long dx = 0, dy = 0;
    // Field rectangles are laid out for the page, so a grouped field is shifted by the smallest
    // left and top of its group. Without a group both offsets stay 0.
    for (const Group& g : m_layout.groups)
        if (g.from == f.group) {
            dx = g.minX;
            dy = g.minY;
        }
    const double entryFontSize = m_ioTemplate->font().pointSizeF();

    if (f.kind == Kind::RichText) {
        auto* box = new RtfTextEdit(container);
        if (!f.caption.isEmpty()) {
            c.titel = new QLabel(container);
            c.titel->setTextFormat(Qt::PlainText);
            c.titel->setText(f.caption);
            c.titel->setProperty("Tag", QStringLiteral("-1"));
            c.titel->setBuddy(box);
            // The label is moved without a size further down, so it has to take the size of its
            // text first.
            c.titel->adjustSize();
            Tw::Move(c.titel, f.rtfLabel.left - dx, f.rtfLabel.top - dy);
            c.titel->show();
            ApplyFormatParam(c.titel, io.Param(6));
        }
        QFont bf(QStringLiteral("Arial"));
        bf.setPointSizeF(entryFontSize);
        box->setFont(bf);
        box->document()->setDefaultFont(bf);
        // Pasted RTF comes in through the RTF reader, anything else as plain text: pasted markup
        // would bring images and links from anywhere along.
        box->setTabChangesFocus(true);
        Place(box, f.rtf, dx, dy);
        box->setReadOnly(f.rtfLocked);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setLineWrapMode(QTextEdit::NoWrap);
        // Bit 0 of Typ decides how the stored content is read: set means RTF, clear means plain
        // text. The content goes in before textChanged is connected, so filling the box neither
        // shortens the text nor reports a change.
        RichTextBox rtb(box->document());
        if (io.Typ & 1) rtb.SetTextRTF(io.Inhalt);
        else rtb.SetText(io.Inhalt);
        if (m_maxRTFLength > 0) {
            // Typing stops at the maximum length (a text set by the program may be longer).
            const int max = int(m_maxRTFLength);
            connect(box, &QTextEdit::textChanged, box, QtEdge::Slot("frmIOM", "textChanged", [box, max] {
                // characterCount includes the closing paragraph mark, hence the 1. With max 100
                // and 103 characters in the box, over is 3 and the three characters left of the
                // caret go, which are the ones just typed or pasted. The removal fires textChanged
                // again, and that round ends at over 0.
                const int over = box->document()->characterCount() - 1 - max;
                if (over <= 0) return;
                QTextCursor cur = box->textCursor();
                cur.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, over);
                cur.removeSelectedText();
            }));
        }
        box->raise();
        box->show();
        c.rtf = box;
        // Connected after the length limit: slots run in the order of connection, so RTFBox_Change
        // finds the text already shortened.
        connect(box, &QTextEdit::textChanged, this, QtEdge::Slot("frmIOM", "RTFBox_Change", [this, i] { RTFBox_Change(i); }));
        Watch(box);
    } else if (f.kind == Kind::Check) {
        auto* cb = new QCheckBox(f.caption, container);
        cb->setToolTip(clsToolTips::PlainTip(f.tooltip));
        cb->setProperty("hilfe", f.tooltip);  // the status line shows the help text as written
        QFont cf = cb->font();
        cf.setPointSizeF(entryFontSize);
        cb->setFont(cf);
        ApplyFormatParam(cb, io.Param(6));
        cb->setEnabled(f.checkEnabled);
        Place(cb, f.check, dx, dy);
        // The box and its caption need more room here than the system the columns were made for.
        if (cb->width() < cb->sizeHint().width()) cb->resize(cb->sizeHint().width(), cb->height());
        // Set before stateChanged is connected, otherwise the initial tick would be reported as a
        // change by the user.
        cb->setChecked(f.checked);
        cb->show();
        c.check = cb;
        connect(cb, &QCheckBox::stateChanged, this, QtEdge::Slot("frmIOM", "Check_Click", [this, i] { Check_Click(i); }));
        Watch(cb);
        // A check field has no TLText, function button, info line or validation rule.
        return;
    }

    auto* t = new TLText(container);
    c.io = t;
    t->SetAutoSelect(m_autoSelect);
    t->SetCaption(f.caption);
    t->SetHelpText(f.tooltip);
    t->SetToolTipText(f.entryTip);
    t->SetCueText(f.cue);
    t->SetTyp(int(f.tlTyp));
    t->SetTextSwitch(f.textSwitch);
    t->SetSubType(int(f.subType));
    t->SetLocked(f.locked);
    // A field without a tab stop is skipped by the Tab key but can still be entered with the
    // mouse.
    if (!f.tabStop) t->Entry()->setFocusPolicy(Qt::ClickFocus);
    if (!f.displayChar.isEmpty()) t->SetDisplayChar(f.displayChar);
    t->setEnabled(f.enabled);
    QFont ef = m_ioTemplate->font();
    // The template's font has to be in place first: ApplyFormatParam starts from the control's
    // current font and changes only what the switches name.
    t->setFont(ef);
    t->Move(int(f.entry.left - dx), int(f.entry.top - dy), int(f.entry.width), int(f.entry.height));
    t->SetTitleWidth(int(f.titleWidth));
    ApplyFormatParam(t, io.Param(6));
    t->SetMaxLength(int(f.maxLength));
    t->SetDecimals(int(f.decimals));
    t->SetText(f.text);
    t->setVisible(f.visible);
    // The signals are connected only after the text is set. m_created is already true while Create
    // runs, so the guard in IO_Change would not hold back a change reported from here.
    connect(t, &TLText::Change, this, [this, i] { IO_Change(i); });
    connect(t, &TLText::GotFocus, this, [this, i] { IO_GotFocus(i); });
    connect(t, &TLText::LostFocus, this, [this, i] { IO_LostFocus(i); });
    // The key and the cancel flag are passed by reference, so that IO_KeyDown can set the key to 0
    // and a handler of Validate can refuse the leaving.
    connect(t, &TLText::KeyDown, this, [this, i](int& k, int& s) { IO_KeyDown(i, k, s); });
    connect(t, &TLText::Validate, this, [this, i](bool& cancel) { IO_Validate(i, cancel); });
    connect(t, &TLText::FKey, this, [this, i](int n) { IO_FKey(i, n); });
    Watch(t);

    if (f.button != Button::None) {
        auto* b = new QPushButton(container);
        c.funktion = b;
        QFont bf = b->font();
        bf.setPointSizeF(9.6);
        b->setFont(bf);
        Place(b, f.buttonRect, dx, dy);
        QString font = f.buttonFont, glyph = f.buttonCaption;
        if (f.button == Button::Calendar && !QFontDatabase::hasFamily(font)) {
            // Without the font the calendar keeps the template's symbol font with its own sign.
            font = QStringLiteral("Marlett");
            glyph = QStringLiteral("2");
        }
        const QIcon icon = Wizard::GlyphIcon(font, glyph);
        if (!icon.isNull()) b->setIcon(icon);
        else b->setText(Wizard::Glyph(font, glyph));
        // A marker button shows through its font weight whether content exists, see
        // SetMemoKetteVorhanden. It can take the focus, while other function buttons leave it in
        // the entry field when clicked.
        if (f.markerOnButton) {
            QFont af = b->font();
            af.setFamily(QStringLiteral("Arial"));
            b->setFont(af);
        }
        b->setObjectName(QStringLiteral("cmdFunktion") + QString::number(i));
        b->setToolTip(clsToolTips::PlainTip(f.buttonTip));  // the help text of a definition, shown as written
        b->setFocusPolicy(f.markerOnButton ? Qt::StrongFocus : Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmIOM", "cmdFunktion_Click", [this, i] { cmdFunktion_Click(i); }));
        b->show();
        Watch(b);
    }
    if (f.info) {
        c.bild = new QLabel(container);
        c.bild->setScaledContents(true);
        Place(c.bild, f.picture, dx, dy);
        c.bild->show();
        c.titel = new QLabel(container);
        // The info line shows texts of records: as written, never as markup.
        c.titel->setTextFormat(Qt::PlainText);
        c.titel->setWordWrap(true);
        c.titel->setFont(t->font());
        c.titel->setProperty("Tag", QStringLiteral("-1"));
        Place(c.titel, f.infoLine, dx, dy);
        c.titel->show();
        ApplyFormatParam(c.titel, io.Param(6));
        // Both labels are watched, so that releasing the mouse on either of them emits InfoClick.
        c.bild->installEventFilter(this);
        c.titel->installEventFilter(this);
    }
    if (f.ruleCode > 0) {
        // The validator is made with the first rule. A mask without rules has none, which is why
        // IO_Change tests the pointer.
        if (!m_validator) m_validator = std::make_unique<clsValidator>();
        clsValidatorRule* rule = m_validator->Hinzufuegen(this, t, f.ruleCode, f.ruleNumber, f.ruleErrorMsg,
                                                          f.ruleDescription, f.ruleRest, nullptr);
        if (rule && f.extraWidth > 0) rule->SetExtraWidth(int(f.extraWidth));
    }
}

// Builds the mask once; a later call returns true without looking at its arguments. Errors raised
// while building are caught and end in false.
bool frmIOM::Create(const QList<TLIOPtr>& feld, bool readOnly, const std::optional<QStringList>& records, long recordWidth) {
    if (m_created) return true;
    m_created = true;
    try {
        if (!m_loaded) Load();
        m_validator.reset();
        m_readOnly = readOnly;
        // Without saving only the close button remains, and it takes the place of the save button.
        // This has to happen before MeasureUnits, which reads the positions of both.
        if (readOnly) {
            m_cmdButton[0]->hide();
            Tw::SetLeft(m_cmdButton[1], Tw::Left(m_cmdButton[0]));
            m_cmdButton[1]->setText(Common().RtmText(7));
            m_cmdButton[1]->setToolTip(QStringLiteral("Fenster schließen"));
        }
        m_felder = long(feld.size());
        // Entry 0 is an empty placeholder, so that field numbers can be used as indexes without an
        // offset.
        m_feld.assign(1, nullptr);
        for (const TLIOPtr& io : feld) m_feld.push_back(io);
        m_ctl.assign(size_t(m_felder) + 1, FieldControls());
        m_units = MeasureUnits();
        m_layout = MaskLayout::Build(feld, m_units, readOnly, records, recordWidth);

        // Pages.
        m_tabBuilding = true;
        m_seiten = m_layout.Seiten();
        for (long p = 1; p <= m_seiten; ++p) {
            const QString cap = m_layout.pages[size_t(p)].caption;
            // The strip already holds one tab, so page 1 only renames it and further pages add
            // theirs. Page p therefore sits at tab index p - 1.
            if (p == 1) m_tabIO->setTabText(0, cap);
            else {
                const int idx = m_tabIO->addTab(cap);
                m_tabIO->setTabData(idx, QStringLiteral("Seite") + QString::number(p));
            }
            auto* page = new QWidget(m_picContainer);
            page->setFocusPolicy(Qt::NoFocus);
            page->hide();
            page->raise();
            m_picSeite.push_back(page);
            m_pageFocusField.push_back(m_layout.pages[size_t(p)].focusField);
        }
        m_tabBuilding = false;
        for (const Group& g : m_layout.groups) BuildGroup(g);
        for (long i = 1; i <= m_felder; ++i) {
            const Field& f = m_layout.fields[size_t(i)];
            // Group 0 means the field stands directly on its page. The page also serves when no
            // inner widget was stored for the group.
            QWidget* container = f.group ? m_ctl[size_t(f.group)].group : picSeite(f.page);
            if (!container) container = picSeite(f.page);
            BuildField(i, container);
        }
        m_contentWidth = m_layout.contentWidth;
        // Buttons added before the fields were built keep their room in the row below them.
        if (!m_buttonsRight) m_contentWidth = std::max(m_contentWidth, ButtonRowWidth());
        m_contentHeight = m_layout.contentHeight;
        updateGeometry();

        // Record option buttons.
        for (size_t k = 1; k < m_layout.records.size(); ++k) {
            const RecordButton& rb = m_layout.records[k];
            auto* o = new QPushButton(rb.caption, this);
            o->setCheckable(true);
            o->setAutoExclusive(true);
            o->setToolTip(clsToolTips::PlainTip(rb.tooltip));
            if (rb.foreColor) Wizard::SetForeColor(o, *rb.foreColor);
            Tw::Move(o, rb.rect.left, rb.rect.top, rb.rect.width, rb.rect.height);
            o->setProperty("Tag", rb.newColumn ? QStringLiteral("|") : QString());
            o->show();
            const long index = long(k);
            connect(o, &QPushButton::clicked, this, QtEdge::Slot("frmIOM", "optButton_Click", [this, index] { optButton_Click(index); }));
            m_optButton.push_back(o);
        }
        m_tabIO->setVisible(m_layout.tabsVisible);
        Tw::SetLeft(m_tabIO, m_layout.tabStripLeft);
        for (QPushButton* b : m_cmdButton) Tw::SetTop(b, m_layout.buttonTop);

        ApplyMinimumSize();
        if (m_optButton.size() > 1) {
            // setChecked does not emit clicked, so the handler is called by hand to report the
            // first record.
            m_optButton[1]->setChecked(true);
            optButton_Click(1);
        }
        SelectPage(1);
        return true;
    } catch (const TLError& e) {
        // Once a calendar, launcher or info field stands, a failure goes to the error reporter.
        if (ReporterStage()) {
            Err().Set(e, 0);
            const long answer = Fehlerwacht::Instance().OnError(QStringLiteral("frmIOM"), QStringLiteral("Create"), cbAll);
            Err().Clear();
            if (answer == 3) EndProgram();
            return false;
        }
        // Error 7 is reported as a lack of memory; other errors at this early stage only make
        // Create return false.
        if (e.Number == 7)
            Common().MsgBox(QStringLiteral("Zu wenig Speicher für dieses Fenster.\r\nBitte schließen Sie andere Fenster oder Programme."),
                            16, QStringLiteral("Ressourcenmangel"));
        return false;
    } catch (...) {
        return false;
    }
}

// Tells how far the building got by looking at the controls stored so far, not at the layout,
// which already lists every field. A function button counts only if it opens a calendar or a
// launcher.
bool frmIOM::ReporterStage() const {
    for (long i = 1; i < long(m_ctl.size()); ++i) {
        const FieldControls& c = m_ctl[size_t(i)];
        if (c.bild) return true;
        if (c.funktion && i < long(m_layout.fields.size())) {
            const Button b = m_layout.fields[size_t(i)].button;
            if (b == Button::Calendar || b == Button::Launcher) return true;
        }
    }
    return false;
}

void frmIOM::ApplyMinimumSize() {
    // The window grows to its minimum size (content plus border) and keeps it as its limit.
    QWidget* outer = OuterWindow();
    // The minimum is in twips and the Qt calls want pixels: 6000 twips at 15 twips per pixel make
    // 400 pixels. Both branches below only enlarge the window; a larger one keeps its size.
    const long minW = MinWidth(), minH = MinHeight();
    outer->setMinimumSize(int(minW / Units::TPPX()), int(minH / Units::TPPY()));
    if (TLStart::IsIDE()) {
        if (Tw::Height(outer) < minH) Tw::SetHeight(outer, minH);
        if (Tw::Width(outer) < minW) Tw::SetWidth(outer, minW);
    } else {
        outer->resize(qMax(outer->width(), int(minW / Units::TPPX())), qMax(outer->height(), int(minH / Units::TPPY())));
    }
    if (outer != this) {
        // The content follows the frame at once (the sub-window lays it out when it shows).
        const QMargins m = outer->contentsMargins();
        resize(outer->width() - m.left() - m.right(), outer->height() - m.top() - m.bottom());
    }
}
