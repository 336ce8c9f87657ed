// The page's shared pieces the element creators use: clearing a page, labels, titles, icons,
// function buttons, input rules, the option buttons of an option group and switch fonts.
#include "wizard/frmTLAssistentControls.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/QtEdge.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/clsToolTips.h"
#include "wizard/ElementText.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardGlyphs.h"
#include "wizard/WizardLayout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

// Clears the controls of a page and builds the small parts of the next one, with positions and
// sizes in twips. Several builders hand back the coordinate at which their caller goes on: the
// next top after a label, the left edge after a title, the room an icon takes. The counters
// m_optCount and m_tabCounter run on from element to element, so the order of creation decides the
// numbering. Tags written here tie a title to its control and an option button to its column and
// description; PageLayout reads the latter when it spreads the columns again.
void frmTLAssistent::UnloadControls() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub UnloadControls()"));
    // The controls go at the next turn of the event loop: a key or click inside one of them may
    // be what changes the page.
    const auto dispose = [](QWidget* w) {
        if (!w) return;
        // Hiding takes effect at once, while the control itself lives on until the event loop
        // deletes it. Until then the missing CtrlName and the Disposed mark tell it from a control
        // in use.
        w->hide();
        w->setProperty("CtrlName", QVariant());
        w->setProperty("Disposed", true);
        w->deleteLater();
    };
    // The rich-text box is held by a pointer of its own as well as in m_ctrls. Both have to go
    // before the loop below, which would otherwise meet it again.
    if (m_txtRTF) {
        dispose(m_txtRTF.data());
        m_txtRTF = nullptr;
        m_ctrls.remove(QStringLiteral("txtRTF"));
        m_rtfIndex = 0;
    }
    for (auto& b : m_bilder) b.reset();
    m_ctrls.remove(QStringLiteral("picBild"));
    for (auto it = m_ctrls.begin(); it != m_ctrls.end(); ++it) {
        QMap<long, QPointer<QWidget>>& members = it.value();
        // erase returns the following entry, so j is advanced by hand only past entries that stay.
        // Index 0 stays, as CreateLabel takes its default font from Label(0), and so does a
        // control with NODELETE in its tag. An entry whose control is already gone is dropped.
        for (auto j = members.begin(); j != members.end();) {
            QWidget* w = j.value();
            if (j.key() > 0 && (!w || !w->property("Tag").toString().toUpper().contains(QLatin1String("NODELETE")))) {
                dispose(w);
                j = members.erase(j);
            } else {
                ++j;
            }
        }
    }
    // The grid is kept for later pages; PageLayout passes over it while it is hidden.
    m_grid->hide();
    // CreateOptButtons fills this only when it is empty, so it has to be cleared for the next
    // page.
    m_firstFocus = nullptr;
}

long frmTLAssistent::CreateLabel(const QString& caption, long top, long left, long width, QWidget* container,
                                 const QFont* useFont, bool enabled) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function CreateLabel(ByVal Caption As String, ByVal TopPosition As Long, ByVal "
                       "LeftPos As Long, ByVal Width As Long, ByVal CtrlContainer As Control, ByVal UseFont As StdFont, "
                       "Optional ByVal Enabled As Boolean = True) As Long '$ PROBHIDE GENERIC"),
        {{QStringLiteral("Caption"), caption}, {QStringLiteral("TopPosition"), top}, {QStringLiteral("LeftPos"), left},
         {QStringLiteral("Width"), width}, {QStringLiteral("CtrlContainer"), ParamValue::Object(QStringLiteral("Control"))},
         {QStringLiteral("UseFont"), ParamValue::Object(QStringLiteral("StdFont"))}, {QStringLiteral("Enabled"), enabled}});
    // Without a caption no label is made, and the unchanged top lets the next part take its place.
    if (caption.isEmpty()) return top;
    long result = 0;
    QLabel* l = nullptr;
    Procedure(kModule, QStringLiteral("CreateLabel")).Run({
        {50000, [&] {
             // The new label takes the index LabelCount(). Callers fetch it right afterwards as
             // LabelCount() - 1, so no other label may be created in between.
             l = Load<QLabel>(QStringLiteral("lblLabel"), LabelCount(), container);
             l->setWordWrap(true);
             // Captions come from definitions, files and servers: shown as written, never as markup.
             l->setTextFormat(Qt::PlainText);
             l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
             l->setProperty("Tag", QStringLiteral("-1"));
             l->setFont(useFont ? *useFont : Label(0)->font());
             l->setText(ElementText::LabelLines(caption));
             l->setEnabled(enabled);
             l->setProperty("TabIndex", qlonglong(m_tabCounter));
             l->show();
         }},
        {50010, [&] {
             // A width of 100 or less is not taken as twips; the label then gets the room to the
             // right of x less 60. In a container 6000 wide with x at 120 that is 5820. When no
             // room is left, 1000 keeps the width positive.
             const long x = left > 0 ? left : m_leftMargin;
             long room = container ? Tw::Width(container) : Tw::Width(m_picControls);
             long w = width > 100 ? width : room - x - 60;
             if (w < 1) w = 1000;
             // The label's height follows its text at that width (word wrap).
             const int px = Units::TwipsToPixelsX(int(w));
             // heightForWidth works in pixels and depends on the font and text set in the first
             // step, so the height can only be asked for now.
             Tw::Move(l, x, top, w, Units::PixelsToTwipsY(qMax(1, l->heightForWidth(px))));
         }},
        {50020, [&] { ++m_tabCounter; }},
        {50030, [&] { result = NextTop(top, l, 0); }},
    });
    return result;
}

long frmTLAssistent::CreateCaption(const QString& caption, long top, long left, long width, QWidget* ctrl) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function CreateCaption(ByRef Caption As String, ByVal Top As Long, ByVal Left "
                       "As Long, ByVal Width As Long, ByVal Ctrl As Control) As Long"),
        {{QStringLiteral("Caption"), caption}, {QStringLiteral("Top"), top}, {QStringLiteral("Left"), left},
         {QStringLiteral("Width"), width}, {QStringLiteral("Ctrl"), ParamValue::Object(QStringLiteral("Control"))}});
    // With no title the control starts where the title would have stood.
    if (caption.isEmpty()) return left;
    long result = 0;
    long w = 0;
    Procedure(kModule, QStringLiteral("CreateCaption")).Run({
        {50000, [&] { w = width > 0 ? width : EditTitleWidth(); }},
        {50010, [&] {
             // The title takes its control's font and sits 4 pixels lower than the given top. The
             // next top that CreateLabel returns is dropped, because the caller goes on beside the
             // title: a left of 120 and a width of 1500 give 1620.
             const QFont f = ctrl ? ctrl->font() : font();
             CreateLabel(caption, top + 4 * Units::TPPY(), left, w, nullptr, &f, true);
         }},
        {50020, [&] {
             // The title's tag, set to -1 by CreateLabel, now names its control by array name and
             // index.
             if (QLabel* l = Label(LabelCount() - 1); l && ctrl)
                 l->setProperty("Tag", ctrl->property("CtrlName").toString() + Env().ListSep() +
                                           QString::number(ctrl->property("CtrlIndex").toLongLong()));
         }},
        {50030, [&] { result = left + w; }},
    });
    return result;
}

long frmTLAssistent::CreateLabelIcon(long index, long iconID, long left, long top) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function CreateLabelIcon(ByVal Index As Long, ByVal IconID As Long, ByVal Left "
                       "As Long, ByVal Top As Long) As Long"),
        {{QStringLiteral("Index"), index}, {QStringLiteral("IconID"), iconID}, {QStringLiteral("Left"), left},
         {QStringLiteral("Top"), top}});
    if (iconID == 0) return 0;
    // The picture is loaded before a label is made, so a picture that cannot be loaded leaves no
    // empty icon behind and takes no room.
    const QPixmap p = Common().LoadRtmPicture(int(iconID));
    if (p.isNull()) return 0;
    long result = 0;
    Procedure(kModule, QStringLiteral("CreateLabelIcon")).Run({{50000, [&] {
        auto* icon = Load<QLabel>(QStringLiteral("imgIcon"), index, nullptr);
        icon->setScaledContents(true);
        icon->setPixmap(p);
        Tw::Move(icon, left, top, 480, 480);
        icon->show();
        // At 15 twips per pixel the icon is 480 wide, and with the gap of 60 the result is 540.
        result = WizardLayout::RoundHalfEven(double(Tw::Width(icon))) + 60;
    }}});
    return result;
}

bool frmTLAssistent::CreateFunktion(long index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Function CreateFunktion(ByVal Index As Long) As Boolean"),
                                  {{QStringLiteral("Index"), index}});
    clsAssiElement* e = Data(index);
    if (!e || e->Extras.isEmpty()) return false;
    // The button is described in section 1 of the extras; an element without that section gets
    // none, and the result is false.
    const std::optional<QString> section = ElementText::Section(e->Extras, QLatin1Char('1'));
    if (!section) return false;
    bool result = false;
    Procedure(kModule, QStringLiteral("CreateFunktion")).Run({{50000, [&] {
        const ElementText::FunctionSpec spec = ElementText::ReadFunctionSpec(*section);
        auto* b = Load<QPushButton>(QStringLiteral("cmdFunktion"), index, nullptr);
        const QString fontName = spec.fontName.isEmpty() ? QStringLiteral("Marlett") : spec.fontName;
        const QString caption = spec.caption.isEmpty() ? QStringLiteral("u") : spec.caption;
        QFont f = font();
        f.setPointSizeF(10.8);
        // Only Arial is set as the button's font family. For other names the form's font stays,
        // and the sign comes from GlyphIcon or Glyph; the requested name and caption are kept as
        // properties.
        if (fontName == QLatin1String("Arial")) f.setFamily(fontName);
        b->setFont(f);
        b->setProperty("FontName", fontName);
        b->setProperty("Caption", caption);
        b->setProperty("Tag", spec.tag);
        if (!spec.tooltip.isEmpty()) b->setToolTip(clsToolTips::PlainTip(spec.tooltip));
        const long edge = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        long need = 0;
        if (const QIcon icon = Wizard::GlyphIcon(fontName, caption); !icon.isNull()) {
            // A picture as high as the button's inside, with a pixel of room on either side.
            const int side = qMax(8, int(288 / Units::TPPY() - 2 * edge));
            b->setIcon(icon);
            b->setIconSize(QSize(side, side));
            // The sum is made in pixels and then converted. With 15 twips per pixel and an edge of
            // 2 the side is 15, and (15 + 4 + 2) * 15 gives 315, which is above the minimum of 240
            // set below.
            need = (side + 2 * edge + 2) * Units::TPPX();
        } else {
            b->setText(Wizard::Glyph(fontName, caption));
            need = Common().TextWidth(b->text(), f) + 2 * edge * Units::TPPX();
        }
        // The position is provisional. PageLayout moves the button to the right edge of its edit
        // field or combo box and takes the width set here off a field that runs to the page's
        // edge.
        Tw::Move(b, 0, 0, need > 240 ? need : 240, 288);
        // A click leaves the keyboard focus in the field, and with autoDefault off the button does
        // not become a dialog's default button for Enter.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "cmdFunktion_Click", [this, index] { cmdFunktion_Click(int(index)); }));
        b->show();
        result = true;
    }}});
    return result;
}

void frmTLAssistent::CreateValidator(QWidget* ctrl, const QString& rule, long extraWidth) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Sub CreateValidator(ByVal Ctrl As Control, ByVal Rule As String, ByVal "
                       "ExtraWidth As Long)"),
        {{QStringLiteral("Ctrl"), ParamValue::Object(QStringLiteral("Control"))}, {QStringLiteral("Rule"), rule},
         {QStringLiteral("ExtraWidth"), extraWidth}});
    Procedure(kModule, QStringLiteral("CreateValidator")).Run({{50000, [&] {
        const ElementText::RuleSpec r = ElementText::ReadRuleSpec(rule);
        // A rule code of 0 stands for no rule. Testing it first means that a control without a
        // rule does not bring a validator into being.
        if (r.code == 0 || !ctrl) return;
        if (!m_validator) m_validator = std::make_unique<clsValidator>();
        clsValidatorRule* added =
            m_validator->Hinzufuegen(this, ctrl, r.code, r.number, r.errorMsg, r.description, r.options, nullptr);
        if (added && extraWidth > 0) added->SetExtraWidth(int(extraWidth));
    }}});
}

void frmTLAssistent::CreateOptButtons(QWidget* panel, const QStringList& captions, long index, long spalten, bool enabled) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Sub CreateOptButtons(ByVal Ctrl As Control, ByRef Caption() As String, ByVal "
                       "Index As Long, ByVal Spalten As Long, ByVal Enabled As Boolean) '$ PROBHIDE GENERIC"),
        {{QStringLiteral("Ctrl"), ParamValue::Object(QStringLiteral("Control"))}, {QStringLiteral("Caption"), captions},
         {QStringLiteral("Index"), index}, {QStringLiteral("Spalten"), spalten}, {QStringLiteral("Enabled"), enabled}});
    clsAssiElement* e = Data(index);
    if (captions.isEmpty() || !panel || !e) return;
    if (spalten < 1) spalten = 1;
    Procedure(kModule, QStringLiteral("CreateOptButtons")).Run({{50000, [&] {
        // This is the index of the last caption, not their number; the loop below includes it.
        const long n = captions.size() - 1;
        long y = 0, x = 0, column = 1, row = 0, tallest = 0;
        const WizardLayout::OptionColumns cols =
            WizardLayout::OptionBuilderColumns(WizardLayout::RoundHalfEven(double(Tw::Width(panel))), n, spalten);
        // Option buttons are numbered on from group to group, so the range is fixed before the
        // loop raises m_optCount. With 3 buttons made so far and 4 captions, this group owns 4 to
        // 7.
        e->FirstCtrl = m_optCount + 1;
        e->LastCtrl = m_optCount + n + 1;
        QRadioButton* previous = nullptr;
        for (long i = 0; i <= n; ++i) {
            const ElementText::OptionSigns s = ElementText::ReadOptionSigns(captions[int(i)], i == 0, int(spalten));
            if (s.gapAbove && previous) y = NextTop(y, previous, 0);
            // Setting row to the full count sends a forced column break down the same path as a
            // full column. With 3 rows per column, the fourth button raises row to 4, which starts
            // again at row 1 and top 0, one column width further right.
            if (s.newColumn) row = cols.rows;
            if (++row > cols.rows) {
                tallest = qMax(tallest, y);
                row = 1;
                y = 0;
                x += cols.width;
                ++column;
            }
            ++m_optCount;
            auto* o = Load<QRadioButton>(QStringLiteral("optButton"), m_optCount, panel);
            // A caption marked as disabled wins over the group's state; it cannot enable a button
            // in a disabled group.
            o->setEnabled(s.disabled ? false : enabled);
            o->setProperty("Tag", QString::number(column));
            o->setProperty("TabIndex", qlonglong(m_tabCounter));
            o->setText(s.caption);
            o->setFont(panel->font());
            o->setPalette(panel->palette());
            Tw::Move(o, x, y, cols.width, Common().TextHeight(s.caption, panel->font()));
            // Qt does not let the checked button of an exclusive group be unchecked, so
            // exclusivity is off during that call and restored afterwards.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
            o->show();
            if (spalten > 1) o->setToolTip(clsToolTips::PlainTip(s.description));
            y = NextTop(y, o, 0);
            // The description is a smaller label pulled up by 60 twips towards its button and
            // indented by 360. It takes over the button's enabled state, and y goes on from the
            // label so that the next button clears the text.
            if (!s.description.isEmpty()) {
                const QFont small = CustomFont(panel->font(), QStringLiteral("/FontSize:75%"));
                y = CreateLabel(s.description, y - 60, x + 360, cols.width, panel, &small, o->isEnabled());
                // The label's index is added to the tag, so button and text can be moved together;
                // column 2 with label 14 is stored as those two numbers around the list separator.
                o->setProperty("Tag", QString::number(column) + Env().ListSep() + QString::number(LabelCount() - 1));
            }
            ++m_tabCounter;
            previous = o;
        }
        // The loop records a column's height only when the next one begins, so the last column is
        // compared here.
        tallest = qMax(tallest, y);
        Tw::SetHeight(panel, tallest);
        // The first group button takes the focus only if no earlier element has claimed it.
        if (!m_firstFocus) m_firstFocus = Ctrl(QStringLiteral("optButton"), e->FirstCtrl);
    }}});
}

QFont frmTLAssistent::CustomFont(const QFont& f, const QString& extras) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function CustomFont(ByVal F As StdFont, ByVal Extras As String) As StdFont"),
        {{QStringLiteral("F"), ParamValue::Object(QStringLiteral("StdFont"), f.family())}, {QStringLiteral("Extras"), extras}});
    QFont result = f;
    Procedure(kModule, QStringLiteral("CustomFont")).Run({{50000, [&] {
        // The base size is passed along because a switch may be relative, like the 75% used for
        // option descriptions.
        const ElementText::FontSwitches s = ElementText::ReadFontSwitches(extras, f.pointSizeF());
        if (!s.changed) return;
        QFont n = f;
        if (s.name) n.setFamily(*s.name);
        if (s.size) n.setPointSizeF(*s.size);
        // Bold, italic and underline are only ever added; a base font that is already bold stays
        // so without the switch.
        if (s.bold) n.setBold(true);
        if (s.italic) n.setItalic(true);
        if (s.underline) n.setUnderline(true);
        result = n;
    }}});
    return result;
}
