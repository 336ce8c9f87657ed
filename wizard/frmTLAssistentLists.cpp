// The lists' own mouse callbacks (the check list's menu, the entry tooltips) and the title
// labels that hand the focus to their control.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"

#include <QLabel>
#include <QListWidget>

namespace {
}  // namespace

// Offers the menu for button 2 and applies the choice to the whole list. The choice is declared
// outside the run because one step gets it and two later ones read it.
void frmTLAssistent::lstChecked_MouseUp(long index, int button, int shift, float x, float y) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Sub lstChecked_MouseUp(Index As Integer, Button As Integer, Shift As "
                       "Integer, X As Single, Y As Single)"),
        {{QStringLiteral("Index"), std::int16_t(index)}, {QStringLiteral("Button"), std::int16_t(button)},
         {QStringLiteral("Shift"), std::int16_t(shift)}, {QStringLiteral("X"), x}, {QStringLiteral("Y"), y}});
    long choice = 0;
    Procedure(kModule, QStringLiteral("lstChecked_MouseUp")).Run({
        {50000, [&] {
             if (button != 2) Procedure::Leave();
         }},
        {50010, [&] {
             QString gewaehlt;
             // The order of the two captions fixes the meaning of the result: 1 checks the
             // entries, 2 clears them.
             choice = TLStart::ShowPopUpMenue(-1, -1, 0, gewaehlt,
                                              QStringList{QStringLiteral("&Alle markieren"), QStringLiteral("Markierungen &entfernen")});
         }},
        {50020, [&] {
             // Zero or less means no entry was picked, and the check marks stay as they are.
             if (choice <= 0) Procedure::Leave();
         }},
        {50030, [&] {
             auto* list = qobject_cast<QListWidget*>(Ctrl(QStringLiteral("lstChecked"), index));
             if (!list) return;
             for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(choice == 1 ? Qt::Checked : Qt::Unchecked);
         }},
    });
}

// The coordinates arrive in pixels and ListToolTip is given twips, so both are converted here.
void frmTLAssistent::List_MouseMove(QListWidget* list, int button, int x, int y) {
    Common().ListToolTip(list, button, Units::PixelsToTwipsX(x), Units::PixelsToTwipsY(y));
}

// The label's Tag holds a collection name and an index, joined by the list separator. If that were
// ";", "TLText;3" would lead to Ctrl("TLText", 3).
void frmTLAssistent::lblLabel_Click(long index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub lblLabel_Click(Index As Integer)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}});
    QLabel* label = Label(index);
    if (!label) return;
    const QString tag = label->property("Tag").toString();
    if (tag.isEmpty()) return;
    // A label that names no control (no separator, no such collection or index) is passed over.
    const QStringList parts = tag.split(Env().ListSep());
    if (parts.size() < 2) return;
    bool ok = false;
    // Spaces around the number are allowed. Text that is no number ends the click, so it cannot
    // pass as index 0.
    const long target = parts[1].trimmed().toLong(&ok);
    if (!ok) return;
    QWidget* w = Ctrl(parts[0], target);
    if (!w) return;
    // A TLText is made of several parts, so the focus goes to its inner entry.
    if (auto* t = qobject_cast<TLText*>(w)) w = t->Entry();
    Common().SafeSetFocus(w);
}
