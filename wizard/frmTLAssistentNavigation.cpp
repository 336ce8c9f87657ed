// The wizard's life cycle: loading and the frame set-up, showing a page, leaving it through the
// page check, the main and extra buttons, the step jumps and closing.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "wizard/ElementText.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {
}

// Frames the wizard first and loads it afterwards, because Form_Load measures and sizes the outer
// window. A repeated call while loaded skips both and brings the window to the front with its page
// unchanged.
void frmTLAssistent::Show() {
    QWidget* main = SubClass::MDIMain();
    auto* mdi = dynamic_cast<IMdiMainForm*>(main);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub && mdi && mdi->MdiArea()) {
        // An MDI child of the main window; the main window's close reaches the wizard. Closing
        // the sub-window only unloads the wizard: the object lives with its owner.
        sub = MdiFrame::Frame(this, mdi->MdiArea());  // its place is stored under the wizard's name
        // Installing the same filter again does not double it, so repeated framing after an unload
        // does no harm.
        main->installEventFilter(this);
    }
    if (!m_loaded) Form_Load();
    // Form_Load sets the flag in its first step. If it is false here, the wizard was unloaded
    // during the load, for instance by a handler of AssInitialize, and must not be shown.
    if (!m_loaded) return;
    if (!m_formCaption.isEmpty()) setWindowTitle(m_formCaption);
    if (sub) {
        sub->show();
        sub->mdiArea()->setActiveSubWindow(sub);
    }
    show();
    Form_Activate();
}

// AssInitialize comes before the building steps, so that the owner's settings, such as titles and
// steps, are in place when InitMainDialog uses them.
void frmTLAssistent::Form_Load() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub Form_Load()"));
    Procedure(kModule, QStringLiteral("Form_Load")).Run({
        {50000, [&] { m_loaded = true; }},
        {50010, [&] { Q_EMIT AssInitialize(); }},
        {50020, [&] {
             // A width below 1 means not measured yet. Form_Unload sets it back to 0, so the next
             // load measures again.
             if (m_stepColumnWidth < 1) SetSize();
         }},
        {50030, [&] { RunPulse::MitEingabe(); }},
        {50040, [&] {
             QWidget* outer = OuterWindow();
             // The window can grow here but not shrink: with a minimum width of 8000, a window of
             // 6000 becomes 8000 and one of 9000 stays.
             SizeOuterWindow(qMax(Tw::Width(outer), MinWidth()), qMax(Tw::Height(outer), MinHeight()));
         }},
        {50050, [&] { InitMainDialog(); }},
        {50060, [&] {
             auto* frame0 = qobject_cast<QGroupBox*>(Ctrl(QStringLiteral("frFrame"), 0));
             auto* cal0 = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), 0));
             // The pop-up's frame keeps its place and is fitted around the calendar: a calendar of
             // 3000 by 2400 twips gives a frame of 3120 by 2640.
             if (frame0 && cal0) Tw::Move(frame0, Tw::Left(frame0), Tw::Top(frame0), cal0->Width() + 120, cal0->Height() + 240);
         }},
        {50070, [&] {
             m_widthW = Common().TextWidth(QStringLiteral("W"), font());
             m_widthN = Common().TextWidth(QStringLiteral("N"), font());
         }},
        {50080, [&] {
             ApplyReadyText();
             SetReadyIsClose(m_readyIsClose);
         }},
    });
}

// Builds what stays the same across the pages: step list, title and captions. CreateSteps must run
// before the arrow and step-button work below, which uses what it has created.
void frmTLAssistent::InitMainDialog() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub InitMainDialog()"));
    Procedure(kModule, QStringLiteral("InitMainDialog")).Run({
        {50000, [&] {
             if (m_stepColumnWidth < 1) SetSize();
         }},
        {50010, [&] { CreateSteps(); }},
        {50020, [&] {
             // These are the resting places of the two arrows, which InitPage later moves level
             // with the current step. The right arrow ends flush with the column: a column of 2400
             // and an arrow of 200 give 2200.
             if (m_anzahlSchritte > 0) {
                 m_leftPointer = Tw::Left(m_lblArrow[0]);
                 m_rightPointer = m_stepColumnWidth - Tw::Width(m_lblArrow[1]);
             }
         }},
        {50030, [&] { m_pageNr = 0; }},
        {50040, [&] {
             if (!m_formCaption.isEmpty()) setWindowTitle(m_formCaption);
             if (m_helpContextID > 0) setProperty("HelpContextID", qlonglong(m_helpContextID));
         }},
        {50050, [&] {
             if (!m_symbol.isNull()) ApplySymbol(false);
         }},
        {50060, [&] {
             // The title label gets room for at least three lines of the window's font. A label
             // that is higher already keeps its height.
             const long three = 3 * Common().TextHeight(QStringLiteral("A"), font());
             if (three > Tw::Height(m_lblTitle)) Tw::SetHeight(m_lblTitle, three);
         }},
        {50070, [&] {
             // The largest title font from the window's size + 6 down to 8 points in which the
             // main title fits into two lines (three at the window's own size and below).
             const long b = std::lround(font().pointSizeF());
             // With a window font of 9 points, the sizes 15 down to 10 are tried with two lines,
             // then 9 and 8 with three. If none fits, the label keeps its font.
             for (long s = b + 6; s >= 8; --s) {
                 QFont f = m_lblTitle->font();
                 f.setPointSizeF(double(s));
                 const long lines = s > b ? 2 : 3;
                 // The test compares widths and does not look at word breaks. A title 5000 wide on
                 // a label of 2000 fails with two lines (4000) and passes with three (6000).
                 if (lines * Tw::Width(m_lblTitle) > Common().TextWidth(m_mainTitle, f)) {
                     m_lblTitle->setFont(f);
                     break;
                 }
             }
         }},
        {50080, [&] {
             m_lblTitle->setText(ElementText::LabelLines(m_mainTitle));
             // Zero stands for "no colour given", and the label then keeps its own.
             if (m_mainTitleBack != 0) Wizard::SetBackColor(m_lblTitle, m_mainTitleBack);
             if (m_mainTitleFore != 0) Wizard::SetForeColor(m_lblTitle, m_mainTitleFore);
         }},
        {50090, [&] {
             m_picContainer->setFocusPolicy(Qt::NoFocus);
             m_picControls->setFocusPolicy(Qt::NoFocus);
         }},
        {50100, [&] {
             for (QPushButton* b : m_optStep) {
                 QFont f = b->font();
                 f.setPointSizeF(10);
                 b->setFont(f);
                 // The height is measured with the new font f and leaves room for a caption of two
                 // lines.
                 Tw::SetHeight(b, TLStart::BorderWidth + 2 * Common().TextHeight(QStringLiteral("A"), f));
             }
         }},
    });
}

// Opens the first page by way of the Next button. It can be called any number of times, because a
// page number above 0 ends it. A minimized or closing wizard does not start a page.
void frmTLAssistent::Form_Activate() {
    if (!m_loaded || isMinimized() || m_closing) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->isMinimized()) return;
    if (m_pageNr <= 0) cmdMainButtons_Click(1);
}

bool frmTLAssistent::event(QEvent* e) {
    return QtEdge::Call("frmTLAssistent", "event", false, [&]() -> bool {
        // The page is opened after the event has been delivered, not inside it. Should several
        // calls queue up, Form_Activate checks the page number again and the later ones do
        // nothing.
        if (e->type() == QEvent::WindowActivate && m_loaded && m_pageNr <= 0) QTimer::singleShot(0, this, QtEdge::Slot("frmTLAssistent", "Form_Activate", [this] { Form_Activate(); }));
        return QWidget::event(e);
    });
}

// Locks the navigation while a page is being left. EnableButtons unlocks it, and lblStep_Click
// reads the locked cancel button as a sign that a navigation is running.
void frmTLAssistent::DisableMainButtons() {
    for (int i = 0; i <= 3; ++i) m_cmdMainButtons[i]->setEnabled(false);
}

// Index 0 goes back, 1 forward, 2 finishes, 3 cancels, and higher numbers are the extra buttons.
// The page number changes after EndeSeite has run, so the signals raised there still carry the
// page being left.
void frmTLAssistent::cmdMainButtons_Click(int index) {
    if (index == 3) {
        // With the calendar open, cancel closes just the calendar. It takes a second click to
        // reach the wizard itself.
        if (QWidget* frame0 = Ctrl(QStringLiteral("frFrame"), 0); frame0 && frame0->isVisible()) {
            CloseCalendar();
            return;
        }
    }
    QPushButton* button = MainButton(index);
    // The main buttons are disabled below before any signal goes out, so a second click during a
    // handler ends here.
    if (!button || !button->isEnabled()) return;
    // An entry field that refuses to be left has told why: the page stays until its text is
    // mended; only cancel goes.
    if (index != 3)
        if (TLText* refused = TLText::RefusedIn(m_picControls, QApplication::focusWidget())) {
            Common().SafeSetFocus(refused);
            return;
        }
    // Extra buttons leave the main buttons as they are, since their command stays on the page.
    if (index <= 3) DisableMainButtons();

    const auto restartOrClose = [this] {
        // A wizard with a restart page begins again there after finishing instead of closing.
        if (m_restartPage >= 1) {
            m_pageNr = m_restartPage;
            ShowPage();
        } else {
            CloseWizard();
        }
    };
    bool cancel = false;
    QString msg;
    long errObjNr = 0;
    switch (index) {
    case 0:
        if (m_pageNr < 2) return;
        m_nextPageNr = m_pageNr - 1;
        // Going back does not depend on the result. The entries are still collected and, if the
        // check passes, saved, but a failed check does not hold the page.
        EndeSeite(cancel, msg, errObjNr);
        m_pageNr = m_nextPageNr;
        ShowPage();
        return;
    case 1:
        if (m_pageNr < 1) {
            // Before the first page there is nothing to check, so EndeSeite is not called. A
            // StartPage below 1 means page 1.
            m_nextPageNr = StartPage >= 1 ? StartPage : 1;
        } else {
            m_nextPageNr = m_pageNr + 1;
            if (!EndeSeite(cancel, msg, errObjNr)) return;
            if (m_pageNr == m_anzahlSchritte) {
                // With a report page at the end, Ready has already been sent on the way to that
                // page, so it must not be sent again when the report is left.
                if (!LastPageIsReport) Q_EMIT Ready();
                restartOrClose();
                return;
            }
        }
        // The report needs the finished work: with five steps, the step from page 4 to page 5
        // sends Ready before page 5 is loaded.
        if (m_pageNr == m_anzahlSchritte - 1 && LastPageIsReport) Q_EMIT Ready();
        m_pageNr = m_nextPageNr;
        ShowPage();
        return;
    case 2:
        m_nextPageNr = m_anzahlSchritte + 1;
        // Finishing early checks and saves the current page as Next does. The pages in between are
        // not visited.
        if (!EndeSeite(cancel, msg, errObjNr)) return;
        Q_EMIT Ready();
        restartOrClose();
        return;
    case 3:
        cancel = false;
        Q_EMIT Abbruch(m_pageNr, cancel);
        // A handler of Abbruch can refuse the cancel. The buttons were locked above and have to be
        // released again, or the page would be stuck.
        if (cancel) EnableButtons(m_pageNr);
        else CloseWizard();
        return;
    default: {
        // The sign of the number in the tag decides on the page check. A negative one skips it and
        // loses its top bit: -2147483643 becomes command 5. Zero or more must pass EndeSeite
        // first.
        long command = std::lround(button->property("Tag").toString().toDouble());
        if (command < 0) {
            command &= 0x7FFFFFFF;
        } else if (!EndeSeite(cancel, msg, errObjNr)) {
            return;
        }
        Q_EMIT Command(m_pageNr, command);
        return;
    }
    }
}

// Jumps straight to a step. The index counts from 0 and the pages from 1, so index 2 opens page 3.
void frmTLAssistent::lblStep_Click(int index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub lblStep_Click(Index As Integer)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}});
    Procedure(kModule, QStringLiteral("lblStep_Click")).Run({
        {50000, [&] {
             // Only in the free-navigation mode, never to the page shown, never while a
             // navigation runs, and not before the first page.
             if (!m_sofortFertig || index + 1 == m_pageNr || !m_cmdMainButtons[3]->isEnabled() || m_pageNr < 1)
                 Procedure::Leave();
             // A field that refuses to be left holds the page, as for the Next button; the step
             // buttons and tabs, which the click has moved on, show the page that stays.
             if (TLText* refused = TLText::RefusedIn(m_picControls, QApplication::focusWidget())) {
                 // DisableMainButtons has not run yet at this point. The call serves to set the
                 // tab and the step button back to the current page.
                 EnableButtons(m_pageNr);
                 Common().SafeSetFocus(refused);
                 Procedure::Leave();
             }
         }},
        {50010, [&] { DisableMainButtons(); }},
        {50020, [&] {
             m_nextPageNr = index + 1;
             bool cancel = false;
             QString msg;
             long errObjNr = 0;
             // The check applies to jumps in both directions, unlike the Back button. After a
             // refusal EndeSeite has already released the buttons, so leaving is enough.
             if (!EndeSeite(cancel, msg, errObjNr)) Procedure::Leave();
         }},
        {50030, [&] {
             m_pageNr = m_nextPageNr;
             ShowPage();
         }},
    });
}

// Collects the entries, asks the owner through AssValidate and saves through SaveResults if there
// is no objection. On success the buttons stay locked until the next page is shown; on refusal
// they are released here.
bool frmTLAssistent::EndeSeite(bool& cancel, QString& msg, long& errObjNr) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function EndeSeite(ByRef Cancel As Boolean, ByRef Msg As String, ByRef "
                       "ErrObjNr As Long) As Boolean"),
        {{QStringLiteral("Cancel"), cancel}, {QStringLiteral("Msg"), msg}, {QStringLiteral("ErrObjNr"), errObjNr}});
    // The result becomes true at two places only, so a run that breaks off early holds the page.
    bool result = false;
    Procedure(kModule, QStringLiteral("EndeSeite")).Run({
        {50000, [&] { cancel = false; }},
        {50010, [&] { BuildResult(); }},
        {50020, [&] {
             msg.clear();
             errObjNr = 0;
         }},
        {50030, [&] {
             // A page without elements passes at once, with neither AssValidate nor SaveResults
             // being sent.
             if (m_elementCount <= 0) {
                 result = true;
                 Procedure::Leave();
             }
         }},
        {50040, [&] { Q_EMIT AssValidate(m_pageNr, cancel, msg, errObjNr); }},
        {50050, [&] {
             if (!cancel) {
                 // ShowPage clears ShowProgress before each page is loaded, so a page that wants
                 // the progress display has to ask for it again.
                 if (ShowProgress) StartProgress();
                 Q_EMIT SaveResults(m_pageNr);
                 if (ShowProgress) EndProgress();
                 result = true;
                 Procedure::Leave();
             }
         }},
        {50060, [&] {
             // An objection without a text of its own gets this general message.
             if (msg.isEmpty()) msg = QStringLiteral("Die Seite enthält fehlende oder fehlerhafte Angaben");
             ShowInfo(true, m_pageTitle, msg);
         }},
        {50070, [&] {
             // Element numbers run from 1 to m_elementCount. Anything else, including the 0 set
             // above, names no element, and the focus goes to the page's first field.
             if (errObjNr < 1 || errObjNr > m_elementCount) {
                 if (m_firstFocus) Common().SafeSetFocus(m_firstFocus);
             } else {
                 Common().SafeSetFocus(m_cmdMainButtons[3]);
                 SetResult();
                 if (clsAssiElement* e = Data(errObjNr)) Common().SafeSetFocus(e->Control);
             }
         }},
        {50080, [&] { EnableButtons(m_pageNr); }},
    });
    return result;
}

// Lets the owner describe the page through LoadPage, then builds it, announces it with BeforeEdit
// and releases the buttons. The old elements are dropped first, so the new page starts its
// numbering afresh.
void frmTLAssistent::ShowPage() {
    // A number outside the steps leads to page 1. This also keeps the index into m_lblStep valid
    // on the lines below, provided there is at least one step.
    if (m_pageNr < 1 || m_pageNr > m_anzahlSchritte) m_pageNr = 1;
    QString titel = Schritt(m_pageNr);
    QString hilfe = m_lblStep[m_pageNr - 1]->property("velinorTip").toString();
    // Place 0 is an empty filler, so that elements count from 1 as the control indexes do.
    m_elements.assign(1, nullptr);
    m_elementCount = 0;
    ShowProgress = false;
    ProgressTitle.clear();
    ProgressMessage.clear();
    Q_EMIT LoadPage(m_pageNr, titel, hilfe);
    // A handler of LoadPage may close the wizard. Its controls and elements are then gone, and
    // building the page must not go on.
    if (m_closing || !m_loaded) return;
    InitPage(m_pageNr, titel, hilfe);
    Q_EMIT BeforeEdit(m_pageNr);
    EnableButtons(m_pageNr);
}

// Turns the elements gathered by LoadPage into controls. Heading and Next button come first, then
// the controls, and the focus last, once there is something to receive it.
void frmTLAssistent::InitPage(long page, const QString& titel, const QString& hilfe) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Sub InitPage(ByVal Page As Long, ByVal Titel As String, ByVal Hilfe As String)"),
        {{QStringLiteral("Page"), page}, {QStringLiteral("Titel"), titel}, {QStringLiteral("Hilfe"), hilfe}});
    Procedure(kModule, QStringLiteral("InitPage")).Run({
        {50000, [&] {
             m_pageTitle = titel;
             ShowInfo(false, titel, hilfe);
         }},
        {50010, [&] {
             if (page > m_anzahlSchritte || page == 0) page = 1;
             m_pageNr = page;
         }},
        {50020, [&] {
             // Caption and tooltip of the Next button (the elevation shield is not drawn here).
             QPushButton* next = m_cmdMainButtons[1];
             // The first case that fits wins, so a wizard with one step gets its own caption even
             // if that step is also the last. With four steps and a report page, page 3 shows text
             // 110, page 4 text 7 and the earlier pages text 112. In the free-navigation mode the
             // last page leaves the button untouched, as EnableButtons disables it there.
             if (m_anzahlSchritte == 1) {
                 // The caption part of OkayText (a tooltip behind the separator is not shown as
                 // part of the caption).
                 if (!m_okayText.isEmpty()) next->setText(m_okayText.section(Env().HelpSep(), 0, 0));
                 else next->setText(Common().RtmText(0));
                 next->setToolTip(QStringLiteral("Eingaben OK, Verarbeitung starten"));
                 m_cmdMainButtons[0]->setVisible(false);
             } else if (page == m_anzahlSchritte && m_sofortFertig) {
             } else if (page == m_anzahlSchritte && LastPageIsReport) {
                 next->setText(Common().RtmText(7));
                 next->setToolTip(QStringLiteral("Verarbeitung beendet, Fenster schließen"));
             } else if (page == m_anzahlSchritte) {
                 next->setText(Common().RtmText(110));
                 next->setToolTip(QStringLiteral("Eingaben OK, Verarbeitung starten"));
             } else if (page == m_anzahlSchritte - 1 && !m_sofortFertig && LastPageIsReport) {
                 next->setText(Common().RtmText(110));
                 next->setToolTip(QStringLiteral("Eingaben OK, Verarbeitung starten"));
                 m_cmdMainButtons[0]->setVisible(page > 1);
             } else {
                 next->setText(Common().RtmText(112));
                 next->setToolTip(QStringLiteral("zum nächsten Schritt wechseln"));
             }
         }},
        {50030, [&] {
             // The arrows follow the current step's label. The columns come from InitMainDialog,
             // and only the height changes from page to page.
             if (page - 1 < m_lblStep.size()) {
                 const long top = Tw::Top(m_lblStep[page - 1]);
                 Tw::Move(m_lblArrow[0], m_leftPointer, top);
                 Tw::Move(m_lblArrow[1], m_rightPointer, top);
             }
         }},
        {50040, [&] { m_optCount = 0; }},
        {50050, [&] { setUpdatesEnabled(false); }},
        {50060, [&] {
             // Drawing is switched off around this step, so the page appears in one go. The
             // controls have to exist before the values go in and before the layout can measure
             // and place them.
             BuildPage();
             SetResult();
             FrameLayout();
             PageLayout();
             FitPageArea();
         }},
        {50070, [&] { setUpdatesEnabled(true); }},
        {50080, [&] {
             if (m_firstFocus) {
                 RunPulse::MitEingabe();
                 // The second test is needed because the wizard may be unloaded during
                 // RunPulse::MitEingabe, and Form_Unload clears m_firstFocus.
                 if (m_firstFocus) Common().SafeSetFocus(m_firstFocus);
             }
         }},
    });
}

// Brings tabs, step buttons and main buttons in line with the page given. It ends the lock set by
// DisableMainButtons, after a page change as well as after a refused one.
void frmTLAssistent::EnableButtons(long page) {
    if (page >= 1 && page <= m_tabStrip->count() && m_tabStrip->currentIndex() != page - 1) {
        // m_building is on while the code, not the user, moves the tab. The former value is put
        // back, so a call made during building does not end that state too early.
        const bool was = m_building;
        m_building = true;
        m_tabStrip->setCurrentIndex(int(page - 1));
        m_building = was;
    }
    if (page >= 1 && page <= m_optStep.size()) m_optStep[page - 1]->setChecked(true);
    m_picContainer->setEnabled(true);
    // On the report page the work is done: there is no way back and nothing to cancel, so only the
    // Next button remains, which closes or restarts.
    if (LastPageIsReport && page == m_anzahlSchritte) {
        m_cmdMainButtons[3]->setVisible(false);
        m_cmdMainButtons[0]->setEnabled(false);
        m_cmdMainButtons[1]->setEnabled(true);
        return;
    }
    m_cmdMainButtons[3]->setEnabled(true);
    m_cmdMainButtons[0]->setEnabled(page > 1);
    if (m_sofortFertig) {
        // In the free-navigation mode the finish button is open on the last page in any case, and
        // on earlier pages if m_canReady allows it. Next is closed on the last page.
        m_cmdMainButtons[2]->setEnabled(page == m_anzahlSchritte ? true : m_canReady);
        m_cmdMainButtons[1]->setEnabled(page < m_anzahlSchritte);
    } else {
        m_cmdMainButtons[1]->setEnabled(true);
    }
}

// Shows help or an error in the title area. Without that area an error comes up as a message box
// and plain help is not shown.
void frmTLAssistent::ShowInfo(bool isError, const QString& titel, const QString& text) {
    if (m_zeigTitel) {
        m_lblInfo[0]->setText(ElementText::LabelLines(titel));
        m_lblInfo[1]->setText(ElementText::LabelLines(text));
        QFont f = m_lblInfo[1]->font();
        // Weight and colour are set for both cases, so the look of an earlier error is taken back
        // when normal text follows.
        f.setBold(isError);
        m_lblInfo[1]->setFont(f);
        Wizard::SetForeColor(m_lblInfo[1], isError ? 0xFF : 0);
        if (isError) QApplication::beep();
    } else if (isError) {
        Common().MsgBox(text, 16, titel);
    }
}

// m_closing keeps a second close, started by a handler of AssTerminate or by a close event, from
// running through here again. The signal goes out before the elements are dropped and the form is
// unloaded, so its handlers still find them.
void frmTLAssistent::CloseWizard() {
    if (m_closing) return;
    m_closing = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->hide();
    hide();
    Q_EMIT AssTerminate();
    m_owner = nullptr;
    m_elements.assign(1, nullptr);
    m_elementCount = 0;
    Form_Unload();
    m_closing = false;
}

void frmTLAssistent::Form_QueryUnload(bool& cancel, int unloadMode) {
    // A close that comes from the code or is already under way does not ask the owner again.
    if (unloadMode == UnloadFormCode || m_closing || !m_loaded) return;
    bool ownerCancel = false;
    Q_EMIT Abbruch(m_pageNr, ownerCancel);
    // The owner's refusal counts when the user closes this window. When the main window closes,
    // Abbruch is still sent but its answer does not stop the close.
    if (unloadMode == UnloadFormControlMenu && ownerCancel) {
        cancel = true;
        return;
    }
    CloseWizard();
}

void frmTLAssistent::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmTLAssistent", "closeEvent", [&] {
        // CloseWizard is already at work or has finished, so the event is accepted without a
        // further Abbruch.
        if (!m_loaded || m_closing) {
            e->accept();
            return;
        }
        // While a run or a dialog is under way (a page's download), or a handler is on the stack,
        // the close waits: the work is stopped, and the wizard closes at the top level.
        if (WorkGuard::CloseWaits(this, [this] { close(); })) {
            e->ignore();
            return;
        }
        bool cancel = false;
        // m_mainClosing tells the main window's close from the user's own, which decides whether a
        // refusal can hold the window.
        Form_QueryUnload(cancel, m_mainClosing ? UnloadMainForm : UnloadFormControlMenu);
        if (cancel) e->ignore();
        else e->accept();
    });
}

// Puts the object back to its state before loading, so that the same wizard can be shown again.
// The window's place has to be saved before the sub-window is given up, as it is read from there.
void frmTLAssistent::Form_Unload() {
    UnloadControls();
    m_mainTitle.clear();
    m_formCaption.clear();
    m_owner = nullptr;
    m_symbol = QPixmap();
    m_firstFocus = nullptr;
    m_validator.reset();
    m_toolTips.reset();
    m_focusHighlight.reset();
    m_elements.assign(1, nullptr);
    m_elementCount = 0;
    // The place of the window as the user sees it (the sub-window's), which the next load
    // restores onto the sub-window again.
    (void)TLStart::SaveFormPlace(OuterWindow());
    SubClass::DetachForm(this);
    // The window goes, the object stays with its owner: the wizard leaves its sub-window, and
    // the next Show frames it anew.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Taking the wizard out first is essential: a sub-window deletes its inner widget along
        // with itself. deleteLater lets an event still running on the sub-window finish.
        sub->setWidget(nullptr);
        sub->hide();
        sub->deleteLater();
    }
    // These values steer the next load: the column width of 0 makes SetSize run again, and page
    // number 0 makes Form_Activate open the first page.
    m_frameW = m_frameH = -1;
    m_loaded = false;
    m_stepColumnWidth = 0;
    m_widthUnit = 0;
    m_leftPointer = m_rightPointer = 0;
    m_tabCounter = 0;
    m_pageNr = 0;
}

// Behaves like a click on cancel: an open calendar is closed first, a handler of Abbruch can
// refuse, and nothing happens while that button is disabled.
void frmTLAssistent::Schliessen() { cmdMainButtons_Click(3); }
