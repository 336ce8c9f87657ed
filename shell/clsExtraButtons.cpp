/*
 * Keeps a column of user-defined buttons in a corner of a window and lets the user add, configure,
 * move, delete and reset them. The definitions live in a ButtonStore under m_regKey, and
 * LoadButtons is the hub: a deletion, a swap, a reset or a changed height alters the store first
 * and then rebuilds the button objects from it. One clsExpressConfig runs at a time;
 * m_expressConfig holds it and m_currentButton the button its result belongs to. Buttons and
 * wizards may be inside their own events when they are dropped, so those paths use deleteLater.
 */
#include "shell/clsExtraButtons.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/ProgItem.h"
#include "platform/base/QtEdge.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "shell/ButtonDefinition.h"
#include "shell/ButtonStore.h"
#include "shell/clsExpressConfig.h"
#include "shell/clsExtraButton.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {
const QString kExtraButtonsModule = QStringLiteral("clsExtraButtons");
const QString kContainer = QStringLiteral("picExtraButtons");

using Units::Px;
using Units::PxY;
}  // namespace

clsExtraButtons::clsExtraButtons(QObject* parent) : QObject(parent) {}

clsExtraButtons::~clsExtraButtons() {
    if (m_expressConfig) {
        // No result reaches a column that is going.
        disconnect(m_expressConfig, nullptr, this, nullptr);
        // Deleting the configuration also closes its wizard window. With the signals cut,
        // ExpressConfig_AssiTerminate does not run, so the pointer is cleared here.
        delete m_expressConfig;
        m_expressConfig = nullptr;
    }
    // The buttons give up their controls while the container they sit in still exists.
    ReleaseButtons();
    if (m_form) m_form->removeEventFilter(this);
    if (m_container) {
        m_container->hide();
        m_container->deleteLater();
    }
}

// Sets the column up in numbered steps that build on each other: the values are stored first, then
// the container is made and sized, then the buttons are loaded and the column is placed.
void clsExtraButtons::Init(QWidget* frm, const QString& regKey, long maxButtons, bool fromTop, bool fromLeft,
                           long distanceH, long distanceV, bool doResize, bool canConfigure) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExtraButtons] Public Sub Init(ByVal Frm As Form, ByVal REGKEY As String, ByVal MaxButtons As "
                       "Long, ByVal FromTop As Boolean, ByVal FromLeft As Boolean, ByVal DistanceH As Long, ByVal "
                       "DistanceV As Long, Optional ByVal DoResize As Boolean = True, Optional ByVal CanConfigure As "
                       "Boolean = True)"),
        {{QStringLiteral("CanConfigure"), canConfigure}, {QStringLiteral("DoResize"), doResize},
         {QStringLiteral("DistanceV"), distanceV}, {QStringLiteral("DistanceH"), distanceH},
         {QStringLiteral("FromLeft"), fromLeft}, {QStringLiteral("FromTop"), fromTop},
         {QStringLiteral("MaxButtons"), maxButtons}, {QStringLiteral("REGKEY"), regKey},
         {QStringLiteral("Frm"), frm ? frm->objectName() : QString()}});
    // Declared outside the steps, because one step works it out and a later one sizes the
    // container with it.
    long rowH = 0;
    Procedure(kExtraButtonsModule, QStringLiteral("Init")).Run({
        {50000, [&] {
             m_form = frm;
             m_regKey = regKey;
             m_fullKey = ButtonStore(regKey).FullKey();
             m_canConfigure = canConfigure;
             m_maxButtons = maxButtons;
             m_fromLeft = fromLeft;
             m_fromTop = fromTop;
             m_distanceH = distanceH;
             m_distanceV = distanceV;
         }},
        {50010, [&] { rowH = Common().RtmFontTextHeight(QStringLiteral("A"), 4) + TLStart::BorderWidth; }},
        {50020, [&] {
             // Without a window the whole procedure ends here and no container is made; the other
             // methods test for that.
             if (!frm) Procedure::Leave();
             // As a child of the window the container is deleted with it, if the column does not
             // release it before.
             m_container = new QWidget(frm);
             m_container->setObjectName(kContainer);
             frm->installEventFilter(this);
             // A button's wizard goes with the column's window.
             connect(frm, &QObject::destroyed, this, QtEdge::Slot("clsExtraButtons", "destroyed", [this] {
                 if (m_expressConfig) m_expressConfig->Close();
             }));
             m_container->installEventFilter(this);
         }},
        {50030, [&] {
             const QFont font = Common().RtmFont(4);
             m_container->setFont(font);
             m_container->setFocusPolicy(Qt::NoFocus);
             // The width comes from a sample text, the height from maxButtons one-line rows with
             // 60 twips between them and none after the last. A row of 255 and 5 buttons give 315
             // * 5 - 60 = 1515 twips.
             m_container->resize(Px(Common().TextWidth(QStringLiteral("Abbrechen Abf"), font) + TLStart::BorderWidth),
                                 PxY((rowH + 60) * maxButtons - 60));
             if (canConfigure)
                 m_container->setToolTip(QStringLiteral("Mit der rechten Maustaste rufen Sie das Funktionsmenü auf"));
         }},
        {50040, [&] {
             m_container->raise();
             m_container->show();
         }},
        {50050, [&] {
             LoadButtons(false);
             // Switched on for one call, since MyForm_Resize does nothing while it is off. The
             // column thus gets its first position even when the caller wants no later moves.
             m_doResize = true;
             MyForm_Resize();
             m_doResize = doResize;
         }},
    });
}

// Ends an open wizard and drops the button objects. The container and the stored definitions stay.
void clsExtraButtons::Destroy() {
    if (m_expressConfig) m_expressConfig->Close();
    ReleaseButtons();
}

// The new distance moves the column at once only if Init was told to follow resizing; otherwise
// the value is merely kept.
void clsExtraButtons::SetDistanceV(long newDistance) {
    m_distanceV = newDistance;
    MyForm_Resize();
}

void clsExtraButtons::SetDistanceH(long newDistance) {
    m_distanceH = newDistance;
    MyForm_Resize();
}

// Qt reports a widget as invisible while its window is hidden, so this can be false although
// SetVisible(true) was called.
bool clsExtraButtons::Visible() const { return m_container && m_container->isVisible(); }

void clsExtraButtons::SetVisible(bool on) {
    if (m_container) m_container->setVisible(on);
}

// Places the container by its distance from the chosen edges, reckoned in twips.
void clsExtraButtons::MyForm_Resize() {
    if (!m_doResize || !m_form || !m_container) return;
    const QRect inner = m_form->contentsRect();
    const long innerW = Units::PixelsToTwipsX(inner.width()), innerH = Units::PixelsToTwipsY(inner.height());
    const long w = Units::PixelsToTwipsX(m_container->width()), h = Units::PixelsToTwipsY(m_container->height());
    // Measured from the bottom the container's own height counts too: an inner height of 6000, a
    // container of 1515 and a distance of 100 give a top of 4385.
    const long top = m_fromTop ? m_distanceV : innerH - h - m_distanceV;
    const long left = m_fromLeft ? m_distanceH : innerW - w - m_distanceH;
    m_container->move(Px(left), PxY(top));
}

// Notes the focused field so that a button click can return to it. Widgets directly in the
// container are passed over, and without a focused widget the earlier field stays remembered.
void clsExtraButtons::RememberActiveControl() {
    if (!m_form) return;
    QWidget* focus = m_form->focusWidget();
    if (focus && focus->parentWidget() != m_container) m_lastActiveControl = focus;
}

void clsExtraButtons::ReleaseButtons() {
    // A button may be inside its own menu: the objects go once their events are done.
    for (clsExtraButton* b : m_buttons) {
        // This takes the control's name away at once. LoadButtons makes new controls under the
        // same names right after, while the old ones still wait for deletion.
        b->GiveUpControl();
        b->deleteLater();
    }
    m_buttons.clear();
}

// Rebuilds the column from the store. The steps settle the count, limit it, drop the old buttons
// and make the new ones; the result is true only when the last step is done.
bool clsExtraButtons::LoadButtons(bool doReset) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExtraButtons] Private Function LoadButtons(Optional ByVal DoReset As Boolean = False) As Boolean"),
        {{QStringLiteral("DoReset"), doReset}});
    bool result = false;
    ButtonStore store(m_regKey);
    // Kept so that a declined reset can restore it.
    const long before = m_count;
    Procedure(kExtraButtonsModule, QStringLiteral("LoadButtons")).Run({
        {50000, [&] {
             const QString s = store.CountText();
             m_count = store.Count();
             // An empty count text means that nothing has been stored yet. That case asks the
             // application for its defaults, just as a reset does.
             if (!s.isEmpty() && !doReset) return;
             m_count = 0;
             try {
                 QString key = m_regKey;
                 // Only the number of buttons comes back here; the definitions themselves are read
                 // from the store further down.
                 if (TLStart::AppObj) m_count = TLStart::AppObj->ResetExtraButtons(key).value_or(0);
             } catch (...) {
                 // An error in the application counts as having no defaults.
                 m_count = 0;
             }
             // The question appears only on a reset. A first start without defaults quietly gives
             // an empty column.
             if (m_count == 0 && doReset) {
                 const int answer = Common().MsgBox(QStringLiteral("Keine Standardbelegung verfügbar.\r\rSollen statt dessen alle "
                                                                   "Zusatzbuttons gelöscht werden?"),
                                                    MB::YesNo | MB::Question, QStringLiteral("Extrabuttons"));
                 if (answer != MB::IdYes) {
                     // The column stays as it was.
                     m_count = before;
                     // Ends the procedure before the old buttons are released. The result stays
                     // false, and AskReset passes that on.
                     Procedure::Leave();
                 }
                 // Cleared for this run even when the folder refuses (its user has been told).
                 (void)store.SetCount(0);
             }
         }},
        {50010, [&] {
             // Limits the count for this run without writing it back: 8 stored buttons with a
             // maximum of 5 show the first 5.
             if (m_count > m_maxButtons) m_count = m_maxButtons;
             if (m_count < 0) m_count = 0;
         }},
        {50020, [&] { ReleaseButtons(); }},
        {50030, [&] {
             QWidget* previous = nullptr;
             // Store positions count from 1, and the same number becomes the button's index and
             // part of its control name.
             for (long i = 1; i <= m_count; ++i) {
                 QString text = store.Read(i);
                 // An empty definition still gets a button, so the positions have no gap.
                 // ConfigThisButton knows the caption "(frei)" and treats it as unset.
                 if (text.isEmpty()) text = QStringLiteral("(frei)") + Env().HelpSep() + QStringLiteral("Dieser Button ist nicht konfiguriert");
                 auto* b = new clsExtraButton(this);
                 if (b->Init(this, m_form, m_container, i, previous, text, m_canConfigure)) {
                     m_buttons.push_back(b);
                     // The next button is placed below this one. One that could not be made leaves
                     // previous alone, so its successor moves up.
                     previous = b->Button();
                 } else {
                     delete b;
                 }
             }
             result = true;
         }},
    });
    return result;
}

void clsExtraButtons::Remove(clsExtraButton* button) {
    const long index = button ? button->Index() : 0;
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsExtraButtons] Friend Sub Remove(ByVal Button As clsExtraButton)"),
                                  {{QStringLiteral("Button"), index}});
    Procedure(kExtraButtonsModule, QStringLiteral("Remove")).Run({
        {50000, [&] {
             // Index 0 stands for a null button. Leaving ends the whole procedure, so the reload
             // in the next step is skipped as well.
             if (index < 1) Procedure::Leave();
             // A button that was not removed from the store stays in the column.
             if (!ButtonStore(m_regKey).RemoveAt(index, m_count)) Procedure::Leave();
             --m_count;
         }},
        {50010, [&] { LoadButtons(false); }},
    });
}

// Swaps the stored definition with that of its neighbour and then rebuilds the whole column, since
// buttons of different height shift the ones below.
bool clsExtraButtons::Reorder(long index, bool nachOben) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExtraButtons] Friend Function Reorder(ByVal Index As Long, ByVal NachOben As Boolean) As Boolean"),
        {{QStringLiteral("NachOben"), nachOben}, {QStringLiteral("Index"), index}});
    bool result = false;
    Procedure(kExtraButtonsModule, QStringLiteral("Reorder")).Run({
        {50000, [&] {
             // Stays 0 when there is no neighbour on that side. Index 3 going up swaps with 2;
             // with 5 buttons, index 5 going down finds none and the method returns false.
             long neighbour = 0;
             if (nachOben && index > 1) neighbour = index - 1;
             else if (!nachOben && index < m_count) neighbour = index + 1;
             if (neighbour == 0) Procedure::Leave();
             if (!ButtonStore(m_regKey).Swap(index, neighbour)) Procedure::Leave();
         }},
        {50010, [&] {
             LoadButtons(false);
             result = true;
         }},
    });
    return result;
}

bool clsExtraButtons::AskReset(clsExtraButton*) {
    if (Common().MsgBox(QStringLiteral("Sollen die Standardbelegungen der Buttons wiederhergestellt werden?"),
                        MB::YesNo | MB::Question) != MB::IdYes)
        return false;
    // False also when the user then declines to clear a column that has no defaults.
    return LoadButtons(true);
}

void clsExtraButtons::ConfigThisButton(clsExtraButton* thisButton) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExtraButtons] Friend Sub ConfigThisButton(ByVal ThisButton As clsExtraButton)"),
        {{QStringLiteral("ThisButton"), thisButton ? thisButton->Index() : 0L}});
    Procedure(kExtraButtonsModule, QStringLiteral("ConfigThisButton")).Run({
        {50000, [&] {
             // A second request is ignored while a wizard is open, because m_expressConfig and
             // m_currentButton can hold only one run.
             if (!m_canConfigure || m_expressConfig || !thisButton || !thisButton->Button()) Procedure::Leave();
             QPushButton* b = thisButton->Button();
             m_currentButton = thisButton;
             auto* config = new clsExpressConfig(this);
             m_expressConfig = config;
             ArgDictPtr definition = TLStart::ArgsToDict(thisButton->Args(), false);
             config->SetTooltipLength(100);
             QString caption = b->text();
             // Placeholder captions start as empty fields. The tooltip must be emptied before Go
             // reads it below: an empty tooltip makes page 2 propose the chosen function's texts.
             // The button loses its placeholder tip even if the wizard is then cancelled.
             if (caption == QLatin1String("X") || caption == QLatin1String("(frei)")) {
                 caption.clear();
                 b->setToolTip(QString());
                 b->setProperty("velinorTip", QString());
             }
             connect(config, &clsExpressConfig::AssiReady, this, &clsExtraButtons::ExpressConfig_AssiReady);
             connect(config, &clsExpressConfig::AssiTerminate, this, &clsExtraButtons::ExpressConfig_AssiTerminate);
             // Height() lies between 1 and 3, so the wizard offers the size choice for every
             // button of the column.
             config->Go(QStringLiteral("Express-Button ") + QString::number(thisButton->Index()), caption, b->property("velinorTip").toString(),
                        thisButton->Height(), thisButton->ProgID(), definition, true, nullptr);
         }},
    });
}

// Puts the wizard's result on the button and into the store, then rebuilds the column if the
// height has changed.
void clsExtraButtons::ExpressConfig_AssiReady(const QString& caption, const QString& tooltip, long height, long progID,
                                              ArgDictPtr& definition) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExtraButtons] Private Sub ExpressConfig_AssiReady(ByVal Caption As String, ByVal Tooltip As "
                       "String, ByVal Height As Long, ByVal ProgID As Long, Definition As Scripting.Dictionary)"),
        {{QStringLiteral("Definition"), ParamValue()}, {QStringLiteral("ProgID"), progID},
         {QStringLiteral("Height"), height}, {QStringLiteral("Tooltip"), tooltip}, {QStringLiteral("Caption"), caption}});
    clsExtraButton* current = m_currentButton;
    // If the button or its control has gone in the meantime, the result is dropped.
    if (!current || !current->Button()) return;
    bool rebuild = false;
    Procedure(kExtraButtonsModule, QStringLiteral("ExpressConfig_AssiReady")).Run({
        {50000, [&] {
             // The arguments are worked out before HelpContextID is set below, because ProgID()
             // reads that property; afterwards every function would look unchanged.
             QPushButton* b = current->Button();
             // The argument string stays with its function; a new function starts without one.
             const QString args = progID == current->ProgID() ? current->Args()
                                                              : (definition ? Common().DictToArgs(*definition) : QString());
             b->setText(caption);
             b->setToolTip(clsToolTips::PlainTip(tooltip));
             b->setProperty("velinorTip", tooltip);  // as written, for the configuration
             if (height != current->Height()) {
                 current->SetHeight(height);
                 rebuild = true;
             }
             b->setProperty("HelpContextID", qlonglong(progID));
             b->setProperty("Tag", args);
             IShellHost* host = TLStart::ShellHost();
             if (auto* main = host ? dynamic_cast<clsMainCode*>(host) : nullptr)
                 if (ProgItemPtr item = main->Item(progID)) {
                     // Applies the new function's present state at once; later changes arrive
                     // through the button's MainCode_ProgIDState.
                     b->setEnabled(item->ProgState & ProgItem::Enabled);
                     b->setVisible(item->ProgState & ProgItem::Visible);
                 }
             ButtonDefinition d;
             d.Height = height > 0 ? height : 0;
             d.Caption = caption;
             d.Tooltip = tooltip;
             d.ProgID = progID;
             d.Args = args;
             // Not kept, the button keeps its new look for this run (the user has been told).
             (void)ButtonStore(m_regKey).Write(current->Index(), d.Format());
         }},
        {50010, [&] {
             // Comes after the write, because the rebuild reads the new height from the store. A
             // change of text or function alone needs no rebuild.
             if (!rebuild) return;
             // Cleared first, since the rebuild releases the button it points to.
             m_currentButton = nullptr;
             LoadButtons(false);
         }},
    });
}

void clsExtraButtons::ExpressConfig_AssiTerminate() {
    m_currentButton = nullptr;
    // The wizard is still inside its own event: it goes once that has returned.
    if (m_expressConfig) m_expressConfig->deleteLater();
    // Cleared at once rather than on deletion, so ConfigThisButton can start the next wizard
    // straight away.
    m_expressConfig = nullptr;
}

// Shows the menu of the column's free area; x and y are twips within the container, and button 2
// is the right one.
void clsExtraButtons::TheContainer_MouseDown(int button, int, double x, double y) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExtraButtons] Private Sub TheContainer_MouseDown(Button As Integer, Shift As Integer, X As "
                       "Single, Y As Single)"),
        {{QStringLiteral("Y"), float(y)}, {QStringLiteral("X"), float(x)}, {QStringLiteral("Button"), std::int16_t(button)}});
    Procedure(kExtraButtonsModule, QStringLiteral("TheContainer_MouseDown")).Run({
        {50000, [&] {
             if (!m_canConfigure || button != 2 || !m_container) Procedure::Leave();
             const bool fixed = Configuring();
             const QString off = fixed ? QStringLiteral("#100") : QString();
             const QStringList entries{
                 off + QStringLiteral("&Neue Funktion@Richten Sie eine neue Express-Funktion ein"),
                 off + QStringLiteral("&Zurücksetzen@Stellt die Standardbelegungen der Buttonleiste wieder her")};
             QString choice;
             // The container's own position is added, which turns the click into a place on the
             // window.
             const long r = TLStart::ShowPopUpMenue(long(Units::PixelsToTwipsX(m_container->x()) + x),
                                                    long(Units::PixelsToTwipsY(m_container->y()) + y), 1, choice, entries);
             // Checked once more, because a wizard may have been opened while the menu was
             // showing.
             if (Configuring()) Procedure::Leave();
             if (r == 1) {
                 // A full column takes no further button.
                 if (m_count >= m_maxButtons) Procedure::Leave();
                 auto* b = new clsExtraButton(this);
                 QWidget* last = m_buttons.empty() ? nullptr : m_buttons.back()->Button();
                 if (!b->Init(this, m_form, m_container, m_count + 1, last, QStringLiteral("(frei)"), m_canConfigure)) {
                     // Neither the count nor the list has changed yet, so discarding the object is
                     // all that is needed.
                     delete b;
                     Procedure::Leave();
                 }
                 m_buttons.push_back(b);
                 // The count is raised and stored before the wizard opens, so the new button stays
                 // in the column even if the user cancels.
                 ++m_count;
                 (void)ButtonStore(m_regKey).SetCount(m_count);  // see above: for this run
                 ConfigThisButton(b);
             } else if (r == 2) {
                 // Asks the same question as AskReset, but nothing here depends on whether the
                 // reload succeeded.
                 if (Common().MsgBox(QStringLiteral("Sollen die Standardbelegungen der Buttons wiederhergestellt werden?"),
                                     MB::YesNo | MB::Question) == MB::IdYes)
                     LoadButtons(true);
             }
         }},
    });
}

// Watches the window and the container. Window events are only observed and go on to the window as
// usual; of the container's events a right press alone is consumed.
bool clsExtraButtons::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("clsExtraButtons", "eventFilter", false, [&]() -> bool {
        if (watched == m_form) {
            if (e->type() == QEvent::Resize) MyForm_Resize();
            else if (e->type() == QEvent::KeyPress) RememberActiveControl();
        } else if (watched == m_container && e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            // Button numbers are 1 for left, 2 for right and 4 for every other button; the handler
            // acts only on 2.
            const int button = me->button() == Qt::RightButton ? 2 : (me->button() == Qt::LeftButton ? 1 : 4);
            TheContainer_MouseDown(button, 0, me->position().x() * Units::TPPX(), me->position().y() * Units::TPPY());
            return button == 2;
        }
        return false;
    });
}
