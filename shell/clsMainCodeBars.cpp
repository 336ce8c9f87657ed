// Toolbar and status bar: buttons and panels with program IDs, images, clicks.
#include "shell/clsMainCode.h"

#include "core/TLStart.h"
#include "platform/base/ProgItem.h"
#include "platform/base/QtEdge.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "shell/StatusPanel.h"
#include "shell/frmMain.h"

#include <QDate>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
// Cuts at the first colon only, so later colons stay in the arguments: "76:a:b" gives 76 and
// "a:b". Without a colon the whole text is read as the ID and args is empty. Text that is no
// number gives ID 0, because toLong returns 0 on failure.
void SplitTag(const QString& tag, long& id, QString& args) {
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    id = (colon < 0 ? tag : tag.left(colon)).trimmed().toLong();
    args = colon < 0 ? QString() : tag.mid(colon + 1);
}

void ShowDate(QLabel* panel) { panel->setText(clsDates::Anzeigeform(QDate::currentDate())); }
}  // namespace

// The button does not hold its command directly: ID and arguments go into the velinorTag property
// as "id:args", and MyToolBar_ButtonClick splits them again on a click. Returns null when the
// button may not be added or when tool bar or form is missing.
QAction* clsMainCode::AddToolButton(int style, long progID, const QVariant& imageNr, const QString& tooltiptext,
                                    bool visible, bool enabled, bool pressed, const QString& args,
                                    const QString& rights) {
    // A string names an image key as it stands; any other type is read as a number and turned into
    // an "A" key further down.
    bool isNumber = imageNr.metaType().id() != QMetaType::QString;
    const long number = isNumber ? imageNr.toLongLong() : 0;
    ProgItemPtr item = AddProgItem(progID, QString(), QString(), tooltiptext, 0, isNumber ? number : 0, rights);
    // IDs up to 1 may get a button without a program item, but then the rights are asked here. For
    // higher IDs a missing item means no button.
    if (!item && !(progID <= 1 && TLStart::HasPermission(rights, QString()))) return nullptr;
    QToolBar* tb = MyToolBar();
    if (!tb || !m_form) return nullptr;

    QAction* b = nullptr;
    if (style == 3) {
        b = tb->addSeparator();
    } else {
        b = tb->addAction(QString());
        connect(b, &QAction::triggered, this, QtEdge::Slot("clsMainCode", "MyToolBar_ButtonClick", [this, b] { MyToolBar_ButtonClick(b); }));
    }
    b->setProperty("velinorStyle", style);
    QString key;
    if (isNumber) {
        long n = number;
        // A number of 0 or less falls back on the icon of the program item. So 12 leads to "A12",
        // and 0 with an item whose ProgIconID is 7 leads to "A7". A key the image list does not
        // hold becomes "R1".
        if (n <= 0 && item) n = item->ProgIconID;
        key = n != 0 ? QStringLiteral("A") + QString::number(n) : QString();
        if (!m_form->imgQuick.Contains(key)) key = QStringLiteral("R1");
    } else {
        key = imageNr.toString();
        // An empty string is kept as it is, so a caller can pass one without getting "R1" in its
        // place.
        if (!key.isEmpty() && !m_form->imgQuick.Contains(key)) key = QStringLiteral("R1");
    }
    // The key is kept with the button because InitToolbar empties the image list and has to find
    // the icon again in the new size.
    b->setProperty("velinorImage", key);
    b->setIcon(m_form->imgQuick.Icon(key));
    b->setText(tooltiptext);
    b->setToolTip(clsToolTips::PlainTip(tooltiptext));
    b->setProperty("velinorTag", QString::number(progID) + QLatin1Char(':') + args);
    // Must come before setChecked, which Qt ignores on an action that is not checkable.
    if (style == 1 || pressed) b->setCheckable(true);
    b->setChecked(pressed);
    b->setProperty("velinorValue", pressed ? 1 : 0);
    b->setEnabled(enabled);
    b->setVisible(visible);
    // Set while ChildActivate runs, so that buttons added by a child are noted and ChildDeactivate
    // can take them out again.
    if (m_collectExtras) AddExtra(b);
    return b;
}

// Tags the panel with "id:args" like a tool button; StatusPanelText, SetStatusPanelText and the
// double click find the ID there. The program item is registered but its result is not looked at,
// so the panel does not depend on it.
QLabel* clsMainCode::AddStatusPanel(int style, long progID, int align, int autoSize, const QString& text,
                                    const QString& tooltiptext, const QString& args) {
    AddProgItem(progID, text, QString(), tooltiptext, 0, 0, QString());
    QStatusBar* sb = MyStatusBar();
    if (!sb) return nullptr;
    auto* panel = new StatusPanel(sb);
    if (progID > 1) panel->setObjectName(QStringLiteral("K") + QString::number(progID));
    panel->setProperty("velinorStyle", style);
    panel->setProperty("velinorTag", QString::number(progID) + QLatin1Char(':') + args);
    panel->setAlignment(align == 1 ? Qt::AlignCenter : (align == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    // 240 twips are a sixth of an inch, which makes 16 pixels at 96 dpi.
    panel->setMinimumWidth(Units::TwipsToPixelsX(240));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setText(text);
    panel->setToolTip(clsToolTips::PlainTip(tooltiptext));
    panel->installEventFilter(m_form);
    // A date panel is filled at once and then once a minute, so a new day shows about a minute
    // after midnight at the latest. The timer is a child of the panel and ends with it.
    if (style == 6) {
        ShowDate(panel);
        auto* t = new QTimer(panel);
        connect(t, &QTimer::timeout, panel, QtEdge::Slot("clsMainCode", "ShowDate", [panel] { ShowDate(panel); }));
        t->start(60 * 1000);
    }
    // With autoSize 1 the panel stretches into the free space on the left, where temporary
    // messages can cover it. Otherwise it keeps its own width on the right and stays visible.
    if (autoSize == 1)
        sb->addWidget(panel, 1);
    else
        sb->addPermanentWidget(panel, 0);
    if (m_collectExtras) AddExtra(panel);
    return panel;
}

// Fills the image list anew in the given size and then gives the existing buttons their icons
// again. The size is set before the pictures are added.
void clsMainCode::InitToolbar(int pixelSize) {
    QToolBar* tb = MyToolBar();
    if (!tb || !m_form) return;
    ImageList& il = m_form->imgQuick;
    il.Clear();
    il.SetPixelSize(pixelSize);
    for (int i = 1; i <= 999; ++i) {
        const QPixmap p = Common().LoadRtmPicture(16000 + i);
        // The "R" pictures must be numbered without gaps from 16001 on, since the first missing
        // one ends the loop.
        if (p.isNull()) break;
        il.Add(QStringLiteral("R") + QString::number(i), p);
    }
    for (int i = 1; i <= 999; ++i) {
        const QPixmap p = ImageList::OwnIcon(i, pixelSize);
        if (p.isNull()) {
            // The "A" numbers may have gaps up to 100: a missing 40 is skipped, but a missing 101
            // ends the loop and nothing behind it is loaded.
            if (i > 100) break;
            continue;
        }
        il.Add(QStringLiteral("A") + QString::number(i), p);
    }
    tb->setIconSize(QSize(pixelSize, pixelSize));
    for (QAction* b : tb->actions()) b->setIcon(il.Icon(b->property("velinorImage").toString()));
    m_menuIcons.clear();
}

// Gives the text of the first panel whose tag carries the ID, or a null string if there is none.
// Only direct children of the status bar are searched, not labels nested inside a panel.
QString clsMainCode::StatusPanelText(long progID) const {
    if (QStatusBar* sb = MyStatusBar())
        for (QLabel* p : sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            long id;
            QString args;
            SplitTag(p->property("velinorTag").toString(), id, args);
            // Labels without a tag also split to ID 0, so the validity test keeps them from
            // matching a search for 0.
            if (p->property("velinorTag").isValid() && id == progID) return p->text();
        }
    return QString();
}

// Changes only the first panel with this ID and does nothing if none is found. An iconID of 0
// passes an empty picture, so text and picture are set together.
void clsMainCode::SetStatusPanelText(long progID, long iconID, const QString& text) {
    QStatusBar* sb = MyStatusBar();
    if (!sb) return;
    for (QLabel* p : sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        long id;
        QString args;
        SplitTag(p->property("velinorTag").toString(), id, args);
        if (!p->property("velinorTag").isValid() || id != progID) continue;
        p->setText(text);
        if (auto* panel = qobject_cast<StatusPanel*>(p))
            panel->SetPicture(iconID != 0 ? Common().LoadRtmPicture(static_cast<int>(iconID)) : QPixmap());
        return;
    }
}

void clsMainCode::MyToolBar_ButtonClick(QAction* button) {
    // A command may run its own event loop, for instance in a message box. Clicks that arrive
    // meanwhile are dropped, not queued.
    if (m_buttonBusy || !button) return;
    m_buttonBusy = true;
    long id;
    QString args;
    SplitTag(button->property("velinorTag").toString(), id, args);
    // Clicking does not toggle a button's look: its program item's state does.
    if (button->isCheckable()) button->setChecked(button->property("velinorValue").toInt() == 1);
    try {
        HauptVerteiler(id, args);
    } catch (...) {
    }
    // Reached after a failed command too, since the exceptions are swallowed above; otherwise the
    // tool bar would ignore all further clicks.
    m_buttonBusy = false;
}

void clsMainCode::MyToolBar_DblClick() {
    if (!m_form) return;
    int h = m_form->imgQuick.PixelSize();
    // Steps through 16, 24, 32, 48 and back to 16. Any other size stays as it is.
    h = h == 16 ? 24 : h == 24 ? 32 : h == 32 ? 48 : h == 48 ? 16 : h;
    InitToolbar(h);
    (void)Common().Settings().SetLong(QStringLiteral("ToolbarPixelSize"), h);
}

void clsMainCode::MyToolBar_MouseDown(int button, int, int x, int y) {
    if (button != 2 || !m_form) return;
    const int h = m_form->imgQuick.PixelSize();
    const auto tick = [](bool on) { return on ? QStringLiteral("#111") : QString(); };
    MainPop = true;
    QString choice = QStringLiteral("x");
    const long r = TLStart::ShowPopUpMenue(x, y, 1, choice,
                                           QStringList{QStringLiteral("&Ausblenden"),
                                                       tick(h != 24 && h != 32 && h != 48) + QStringLiteral("&Kleine Symbole"),
                                                       tick(h == 24) + QStringLiteral("&Mittlere Symbole"),
                                                       tick(h == 32) + QStringLiteral("&Große Symbole"),
                                                       tick(h == 48) + QStringLiteral("E&xtragroße Symbole")});
    MainPop = false;
    if (r == 1) {
        HauptVerteiler(76);
    } else if (r >= 2 && r <= 5) {
        // Menu entries 2 to 5 are the sizes in this order: entry 3 gives sizes[1], which is 24.
        const int sizes[] = {16, 24, 32, 48};
        InitToolbar(sizes[r - 2]);
        (void)Common().Settings().SetLong(QStringLiteral("ToolbarPixelSize"), sizes[r - 2]);
    }
}

void clsMainCode::MyStatusBar_PanelDblClick(QLabel* panel) {
    long id;
    QString args;
    SplitTag(panel->property("velinorTag").toString(), id, args);
    // A tag of -1 stands for a panel without a command. Without this test HauptVerteiler would
    // pass -1 on to the application.
    if (id == -1) return;
    HauptVerteiler(id, args);
}

void clsMainCode::MyStatusBar_MouseDown(int button, int, int x, int y) {
    if (button != 2 || !m_form) return;
    MainPop = true;
    QString choice = QStringLiteral("x");
    // The top edge of the bar is turned into twips because y, which is counted from there, is
    // added to it for the menu position.
    const int top = Units::PixelsToTwipsY(MyStatusBar()->geometry().top());
    const long r = TLStart::ShowPopUpMenue(x, top + y, 1, choice, QStringList{QStringLiteral("&Ausblenden")});
    MainPop = false;
    if (r == 1) HauptVerteiler(77);
}
