// The program's popup menus: built from item texts, shown through the dialog driver on the
// main window or the active window, answered with the number of the item chosen.
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QWidget>

namespace TLStart {

namespace {
// True while a popup menu is being handled; ShowPopUpMenue turns a second call away for as long as
// it is set.
bool g_popupBusy = false;

// A missing flag place arrives as a null QChar, which is no digit and so counts as off, just like
// "0" or a letter.
bool FlagOn(QChar c) { return c.isDigit() && c.digitValue() != 0; }

// Rejects what has no text form: a QObject pointer or a type without a conversion to QString
// raises error 13 instead of becoming an empty item.
QString ArgText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString) return v.toString();
    if (v.canConvert<QString>() && !(v.metaType().flags() & QMetaType::PointerToQObject)) return v.toString();
    throw TLError(13, QStringLiteral("Typen unverträglich"), QStringLiteral("TLStart"));
}
}  // namespace

// Splits an item text into help, flags and caption. "#110Kopie" gives visible, enabled, not
// checked and the caption "Kopie"; without a leading "#" the flags keep the defaults of
// PopItemSpec. An empty text becomes "-", the caption that ShowPopUpMenue treats as a separator.
PopItemSpec ParsePopItem(const QString& text) {
    PopItemSpec p;
    QString caption = text;
    if (caption.isEmpty()) caption = QStringLiteral("-");
    else {
        // Only the first separator cuts, so further ones stay in the help text.
        const qsizetype at = caption.indexOf(Env().HelpSep());
        if (at >= 0) {
            p.help = caption.mid(at + 1);
            caption = caption.left(at);
        }
        if (caption.startsWith(QLatin1Char('#'))) {
            p.visible = FlagOn(caption.size() > 1 ? caption[1] : QChar());
            p.enabled = FlagOn(caption.size() > 2 ? caption[2] : QChar());
            p.checked = FlagOn(caption.size() > 3 ? caption[3] : QChar());
            // Drops "#" and the three flag places together. A text that ends earlier, such as
            // "#11", leaves an empty caption, which is not a separator.
            caption = caption.mid(4);
        }
    }
    p.caption = caption;
    return p;
}

long ShowPopUpMenue(long x, long y, long defaultItem, QString& gewaehlt, const QStringList& menue) {
    // The QVariantList type makes the call below pick the other overload instead of this one.
    QVariantList list;
    for (const QString& s : menue) list << s;
    return ShowPopUpMenue(x, y, defaultItem, gewaehlt, list);
}

// Returns the number of the chosen item, counted from 1, or -1 when another popup is still open;
// in that case gewaehlt stays untouched. On entry gewaehlt may hold "x" to ask for the main window
// as parent, on return it holds the caption.
long ShowPopUpMenue(long x, long y, long defaultItem, QString& gewaehlt, const QVariantList& menue) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral(
        "[TLStart] Public Function ShowPopUpMenue(ByVal X As Long, ByVal Y As Long, ByVal Default As Long, ByRef Gewaehlt As String, "
        "ParamArray Menue() As Variant) As Long '$ PROBHIDE DEAD_PROC"));
    for (qsizetype i = menue.size() - 1; i >= 0; --i) {
        const QVariant& v = menue[i];
        ParamValue pv = v.metaType().id() == QMetaType::QStringList ? ParamValue(v.toStringList()) : ParamValue(v.toString());
        fw.CallStackParam(QStringLiteral("Menue(%1)").arg(i), pv);
    }
    fw.CallStackParam(QStringLiteral("Gewaehlt"), gewaehlt);
    fw.CallStackParam(QStringLiteral("Default"), defaultItem);
    fw.CallStackParam(QStringLiteral("Y"), y);
    fw.CallStackParam(QStringLiteral("X"), x);

    if (g_popupBusy) return -1;
    g_popupBusy = true;
    // Clears the flag on each way out, errors included. It stands after the busy check so that a
    // refused call does not release the flag of the running one.
    const ScopeGuard release([] { g_popupBusy = false; });

    long result = 0;
    IShellHost* host = ShellHost();
    // Read before the last step overwrites gewaehlt.
    const bool mainPop = gewaehlt == QLatin1String("x");
    PopupMenuRequest req;
    Procedure(QStringLiteral("TLStart"), QStringLiteral("ShowPopUpMenue"))
        .Run({
            {50000, [&] {
                 if (host) {
                     host->SetMainPop(mainPop);
                     // Forgets the previous choice, because the last step takes its result from
                     // PopItem().
                     host->SetPopItem(0);
                 }
             }},
            {50010, [&] {
                 req.items.clear();
                 auto add = [&](const QString& text) {
                     const PopItemSpec p = ParsePopItem(text);
                     PopupMenuItem it;
                     it.separator = p.caption == QLatin1String("-");
                     it.caption = p.caption;
                     it.help = p.help;
                     it.visible = p.visible;
                     it.enabled = p.enabled;
                     it.checked = p.checked;
                     req.items << it;
                 };
                 // Lists are flattened into one numbering: "A" followed by a list of "B" and "C"
                 // makes "C" item 3. Hidden items and separators count too, so the numbers do not
                 // shift with the flags.
                 for (const QVariant& v : menue) {
                     if (v.metaType().id() == QMetaType::QStringList)
                         for (const QString& s : v.toStringList()) add(s);
                     else if (v.metaType().id() == QMetaType::QVariantList)
                         for (const QVariant& e : v.toList()) add(ArgText(e));
                     else
                         add(ArgText(v));
                 }
             }},
            {50020, [&] {
                 req.defaultItem = 0;
                 // A default that is out of range, hidden, disabled or a separator is dropped,
                 // leaving 0 for none.
                 if (defaultItem >= 1 && defaultItem <= req.items.size()) {
                     const PopupMenuItem& d = req.items[defaultItem - 1];
                     if (d.visible && d.enabled && !d.separator) req.defaultItem = static_cast<int>(defaultItem);
                 }
             }},
            {50030, [&] {
                 QWidget* active = host ? host->ActiveChild() : nullptr;
                 if (!active) active = QApplication::activeWindow();
                 QWidget* main = host ? host->MainWindow() : nullptr;
                 req.parent = (mainPop || !active) ? main : active;
                 // Only both values at -1 mean the mouse position; a single -1 is an ordinary
                 // coordinate in twips.
                 req.atMouse = x == -1 && y == -1;
                 if (!req.atMouse) req.pos = QPoint(Units::TwipsToPixelsX(static_cast<int>(x)), Units::TwipsToPixelsY(static_cast<int>(y)));
             }},
            {50040, [&] {
                 const int chosen = Dialogs().PopupMenu(req);
                 QString caption = chosen >= 1 && chosen <= req.items.size() ? req.items[chosen - 1].caption : QString();
                 // The host hears of the choice first and then supplies the result through
                 // PopItem(), so its number wins over the dialog's. Without a host the dialog's
                 // number is returned.
                 if (chosen >= 1 && host) host->Popup(chosen, Common().StripAccel(caption));
                 result = host ? host->PopItem() : chosen;
                 if (!host) result = chosen;
                 if (result < 1 || result > req.items.size()) caption = QStringLiteral("PopUpMenue");
                 else caption = req.items[result - 1].caption;
                 gewaehlt = Common().StripAccel(caption);
             }},
        });
    return result;
}

}  // namespace TLStart
