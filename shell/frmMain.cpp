/*
 * Builds the main window with its menus, tool bar, status bar and express bar, and passes what
 * happens in them on to clsMainCode. The constructor creates the widgets first and the code object
 * last, so handlers that can run earlier test m_code. Menu items and express buttons carry their
 * command as a property, and one shared handler for each kind hands it over. Mouse events are
 * translated into button and shift numbers and twips before they leave this class. closeEvent
 * leads the program's end through fixed stages: the question, the wait for running work, the last
 * query, the child windows and then the final unload. The flags m_closeTaken, m_sessionEnding,
 * m_unloading and m_unloaded tell it who asked for the close and how far the end has come.
 */
#include "shell/frmMain.h"

#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/AccessKeys.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/FitToScreen.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/WordWrapButton.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/IShellChild.h"
#include "shell/MenuArray.h"
#include "shell/MenuTexts.h"
#include "shell/clsMainCode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
// System metrics of the window frame, in pixels.
constexpr int FramePx = 4, CaptionPx = 23, MenuPx = 20;
}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Talvenor Velinor"));
    setAcceptDrops(true);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    // The MDI area with the express bar at its right edge.
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("MDIFrame"));
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch of 1 against the express bar's 0 gives all spare width to the MDI area.
    row->addWidget(m_mdi, 1);
    setCentralWidget(centre);
    // The area's viewport, not the QMdiArea itself, receives the mouse and resize events of the
    // background.
    m_mdi->viewport()->installEventFilter(this);
    BuildExpressBar();
    row->addWidget(picExpress, 0);

    tlbQuick = new QToolBar(QStringLiteral("tlbQuick"), this);
    tlbQuick->setObjectName(QStringLiteral("tlbQuick"));
    tlbQuick->setMovable(false);
    tlbQuick->setContextMenuPolicy(Qt::PreventContextMenu);
    tlbQuick->installEventFilter(this);
    addToolBar(Qt::TopToolBarArea, tlbQuick);
    sbStd = new QStatusBar(this);
    sbStd->setObjectName(QStringLiteral("sbStd"));
    sbStd->installEventFilter(this);
    setStatusBar(sbStd);
    setContextMenuPolicy(Qt::PreventContextMenu);
    StartGeometry();

    BuildMenus();
    // The child window in front keeps its own access keys; the menu bar gets the others.
    AccessKeys::Install(this, m_mdi, menuBar());
    // Created after the widgets and menus it works on. Until this line m_code is null, and
    // eventFilter and changeEvent return without using it.
    m_code = std::make_unique<clsMainCode>(this);
    // Only notes that the session is ending. closeEvent then asks no question of its own and
    // passes mode 2 to the unload query.
    connect(qApp, &QGuiApplication::commitDataRequest, this, QtEdge::Slot("frmMain", "commitDataRequest", [this](QSessionManager&) { m_sessionEnding = true; }));
    // A separate call rather than part of the constructor above, so m_code is already set when
    // Form_Load causes events that come back through this window.
    m_code->Form_Load();
}

// The first-run size (no larger than the screen's available area), or maximised where that size,
// or the window's minimum at the current font, does not fit the screen. A stored place replaces
// it afterwards.
void frmMain::StartGeometry() {
    // The minimum in twips is turned into pixels before the comparison. At 15 twips per pixel it
    // is 12120 / 15 = 808 by 8775 / 15 = 585, so 1024 x 720 stands; with larger values the minimum
    // wins.
    const QSize start = QSize(1024, 720).expandedTo(QSize(int(MinWidth() / Units::TPPX()), int(MinHeight() / Units::TPPY())));
    bool fits = true;
    setGeometry(FittedPlace(this, QRect(geometry().topLeft(), start), &fits));
    // A stored place wins over maximizing, as it is applied later.
    if (!fits && !Common().HasFormPlace(this, QStringLiteral("DEDovuz"))) setWindowState(windowState() | Qt::WindowMaximized);
}

frmMain::~frmMain() {
    SubClass::DetachForm(this);
    // The child widgets are deleted after this body, by the base class. Releasing the code object
    // here lets it still find them, and eventFilter sees a null m_code for events that arrive
    // during their deletion.
    m_code.reset();
}

QString frmMain::Version() const {
    return QStringLiteral("2.00") + Env().ListSep() + QStringLiteral("01.05.2012") + Env().ListSep() +
           QStringLiteral("Talvenor Entwicklung");
}

// Both minimums are in twips: a fixed inner size plus the frame, here 4 pixels on either side, and
// for the height the caption and menu bar as well.
long frmMain::MinWidth() { return 12000 + 2 * FramePx * Units::TPPX(); }
long frmMain::MinHeight() { return 8010 + (CaptionPx + MenuPx + 2 * FramePx) * Units::TPPY(); }

// Names are compared in lower case, as AddArray stores them. An unknown name gives null, which
// callers have to expect.
MenuArray* frmMain::MenuArrayByName(const QString& name) const { return m_arrays.value(name.toLower(), nullptr); }

// Returns the arrays in the order they were created; the window keeps ownership.
QList<MenuArray*> frmMain::MenuArrays() const {
    QList<MenuArray*> out;
    for (const auto& a : m_arrayStore) out << a.get();
    return out;
}

// m_arrayStore owns the arrays and m_arrays only finds them by name. The pointers handed out stay
// valid when the store grows, because each array is allocated on its own. Names have to be unique,
// or the later array hides the earlier one from the lookup.
MenuArray* frmMain::AddArray(const QString& name, QWidget* container) {
    m_arrayStore.push_back(std::make_unique<MenuArray>(name, container));
    m_arrays.insert(name.toLower(), m_arrayStore.back().get());
    return m_arrayStore.back().get();
}

// Every menu item is made here, so each one has its command in the help context ID and ends in
// MenuCall, which gets the action itself. Separators and placeholders are made with ID 0.
QAction* frmMain::AddItem(MenuArray* array, int index, const QString& caption, long progID, const QString& shortcut,
                          bool visible, bool enabled) {
    QAction* a = array->Load(index);
    MenuArray::SetCaption(a, MenuTexts::Resolve(caption));
    MenuArray::SetHelpContextID(a, progID);
    if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
    a->setVisible(visible);
    a->setEnabled(enabled);
    // The handler reads m_code when the item is triggered, not now: it is still null while the
    // menus are built.
    connect(a, &QAction::triggered, this, QtEdge::Slot("frmMain", "triggered", [this, a] {
        if (m_code) m_code->MenuCall(a);
    }));
    return a;
}

// Each menu is filled from one or more named arrays, and other code reaches the items through
// array name and index. Changing an index or a name here therefore affects every place that looks
// it up.
void frmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Hangs an empty menu under an item. The window owns the menu, so it lives as long as the
    // window does.
    const auto sub = [&](QAction* parentItem) {
        auto* m = new QMenu(this);
        parentItem->setMenu(m);
        return m;
    };

    // Datei
    mnuDatei = bar->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    MenuArray* dstd = AddArray(QStringLiteral("mnuDateiStd"), mnuDatei);
    // The first five entries start hidden and disabled, so their shortcuts do nothing until both
    // are switched on.
    AddItem(dstd, 0, QStringLiteral("#106"), 11, QStringLiteral("Ctrl+N"), false, false);
    AddItem(dstd, 1, QStringLiteral("#113...&f"), 12, QStringLiteral("Ctrl+O"), false, false);
    // The runtime's text 7 is the wizard's "finish"; "close" is text 9.
    AddItem(dstd, 2, QStringLiteral("#9&c"), 13, QString(), false, false);
    AddItem(dstd, 3, QStringLiteral("#102"), 14, QStringLiteral("Ctrl+S"), false, false);
    AddItem(dstd, 4, QStringLiteral("#131..."), 15, QString(), false, false);
    AddItem(dstd, 5, QStringLiteral("-"), 0, QString(), false);
    AddItem(dstd, 6, QStringLiteral("#101"), 21);
    AddItem(dstd, 7, QStringLiteral("#100"), 23, QStringLiteral("Ctrl+P"));
    MenuArray* rest = AddArray(QStringLiteral("mnuDateiRest"), mnuDatei);
    AddItem(rest, 0, QStringLiteral("&Version"), 25, QStringLiteral("Ctrl+Shift+F1"));
    AddItem(rest, 1, QStringLiteral("-"), 0);
    AddItem(rest, 2, QStringLiteral("Fenster schließen"), 26, QStringLiteral("Ctrl+F4"));
    AddItem(rest, 3, QStringLiteral("-"), 0);
    AddItem(rest, 4, QStringLiteral("#107&b"), 29);

    // The application's ten menus with their item arrays.
    MenuArray* main = AddArray(QStringLiteral("mnuMain"), bar);
    for (int i = 0; i < 10; ++i) {
        // The first nine titles read 1 to 9 with the digit as access key; the tenth is written
        // 1&0, so its key is 0. The tenth also differs in its ID, 1 in place of 0. All ten start
        // hidden.
        QAction* title = AddItem(main, i, i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0"), i < 9 ? 0 : 1,
                                 QString(), false);
        QMenu* m = sub(title);
        MenuArray* items = AddArray(QStringLiteral("mnuSub%1").arg(i + 1), m);
        // Each menu begins with one visible placeholder, item 0; a menu without any item could not
        // be opened.
        AddItem(items, 0, QStringLiteral("x"), 0);
        if (i < 2) {
            AddItem(items, 1, QStringLiteral("x"), 0, QString(), false);
            AddItem(items, 2, QStringLiteral("x"), 0, QString(), false);
            // Only the first two menus have a second level. Its names count the menu from 1 and
            // the item from 0, so the third item of the second menu opens mnuSub2_2.
            for (int k = 0; k < 3; ++k) {
                QMenu* sm = sub(items->Element(k));
                MenuArray* subItems = AddArray(QStringLiteral("mnuSub%1_%2").arg(i + 1).arg(k), sm);
                AddItem(subItems, 0, QStringLiteral("x"), 0);
            }
        }
    }

    // Fenster
    mnuFenster = bar->addMenu(QStringLiteral("&Fenster"));
    mnuFenster->setObjectName(QStringLiteral("mnuFenster"));
    MenuArray* win = AddArray(QStringLiteral("mnuFensterStd"), mnuFenster);
    const char* winCaptions[] = {"Ü&berlappend", "&Anordnen", "&Symbole anordnen", "Alle &minimieren", "Alle s&chließen", "-",
                                 "&Werkzeugleiste", "Status&leiste", "&Expressleiste"};
    const long winIDs[] = {71, 72, 73, 74, 75, 0, 76, 77, 78};
    // Captions and IDs are parallel lists; an entry added to one needs its partner in the other.
    // The separator has ID 0.
    for (int i = 0; i < 9; ++i) {
        QAction* a = AddItem(win, i, QString::fromUtf8(winCaptions[i]), winIDs[i]);
        // The last three entries switch the tool bar, status bar and express bar, and start
        // ticked.
        if (i >= 6) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }

    // ?
    mnuHelp = bar->addMenu(QStringLiteral("&?"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    MenuArray* hilfe = AddArray(QStringLiteral("mnuHelpHilfe"), mnuHelp);
    AddItem(hilfe, 0, QStringLiteral("#8"), 81, QStringLiteral("F1"));
    AddItem(hilfe, 1, QStringLiteral("I&nhalt"), 82, QStringLiteral("Shift+F1"));
    AddItem(hilfe, 2, QStringLiteral("-"), 0, QString(), false);
    AddItem(hilfe, 3, QStringLiteral("&Lernvideos"), 83, QString(), false);
    AddItem(hilfe, 4, QStringLiteral("&Weitere hilfreiche Dokumente"), 86, QString(), false);
    MenuArray* about = AddArray(QStringLiteral("mnuHelpAbout"), mnuHelp);
    AddItem(about, 0, QStringLiteral("-"), 0);
    QAction* service = AddItem(about, 1, QStringLiteral("&Service"), 1);
    MenuArray* svc = AddArray(QStringLiteral("mnuService"), sub(service));
    AddItem(svc, 0, QStringLiteral("Fernwartung &Talvenor"), 66, QString(), false);
    AddItem(svc, 1, QStringLiteral("Programm-&Updates"), 68, QString(), false);
    AddItem(svc, 2, QStringLiteral("-"), 0, QString(), false);
    AddItem(svc, 3, QStringLiteral("&Explorer starten"), 61);
    AddItem(svc, 4, QStringLiteral("&Drucker und Faxgeräte"), 62);
    AddItem(svc, 5, QStringLiteral("Eingabe&aufforderung"), 63);
    AddItem(svc, 6, QStringLiteral("&Verknüpfung auf dem Desktop"), 64);
    // This array has no item 7, so code that reaches this entry by index has to use 8.
    AddItem(svc, 8, QStringLiteral("&Frühere Programmversionen ..."), 67, QString(), false);
    AddItem(about, 2, QStringLiteral("&Info"), 89, QStringLiteral("Ctrl+I"));

    // The developer menu.
    mnuTalvenor = bar->addMenu(QStringLiteral("&TL"));
    // MyMDIForm_MouseDown also opens this menu as a popup, on Ctrl with the right mouse button.
    mnuTalvenor->setObjectName(QStringLiteral("mnuTalvenor"));
    MenuArray* tl = AddArray(QStringLiteral("mnuTalvenorStd"), mnuTalvenor);
    AddItem(tl, 0, QStringLiteral("Geladene &Forms anzeigen"), 91);
    AddItem(tl, 1, QStringLiteral("&Controls der aktiven Form"), 92);
    AddItem(tl, 2, QStringLiteral("&Fehlerwacht zeigen"), 93);
    QAction* test = AddItem(tl, 3, QStringLiteral("&Test"), 1);
    MenuArray* tests = AddArray(QStringLiteral("mnuTalvenorTest"), sub(test));
    const char* testKeys[] = {"Ctrl+Shift+F5", "Ctrl+Shift+F6", "Ctrl+Shift+F4", "Ctrl+Shift+F8", "Ctrl+Shift+F9"};
    // The test number in the caption is one more than the offset of the ID: Test 1 has 99990 and
    // Test 5 has 99994.
    for (int i = 0; i < 5; ++i)
        AddItem(tests, i, QStringLiteral("Test &%1").arg(i + 1), 99990 + i, QString::fromLatin1(testKeys[i]));
    QAction* size = AddItem(tl, 4, QStringLiteral("Fenster&größe"), 1);
    MenuArray* sizes = AddArray(QStringLiteral("mnuTalvenorSize"), sub(size));
    const char* sizeCaptions[] = {"&640x480 (4:3)",   "720x480 (3:2)",     "&720x576 (5:4)",  "800x480 (5:3)",
                                  "&800x600 (4:3)",   "1024x600",          "&1024x768 (4:3)", "1280x720 (16:9)",
                                  "1280x768 (5:3)",   "1280x800 (16:10)",  "1&280x1024 (4:3)", "1&400x1050 (5:4)",
                                  "1440x900 (16:10)", "1600x900 (16:9)",   "1600x1200 (4:3)", "1680x1050 (16:10)",
                                  "1920x1080 (16:9)", "1&920x1200 (16:10)"};
    // The ID carries the position in the list: 1024x768 at index 6 gets 99906, and the last size
    // gets 99917. Inserting a size in the middle shifts the IDs of all that follow.
    for (int i = 0; i < 18; ++i) AddItem(sizes, i, QString::fromLatin1(sizeCaptions[i]), 99900 + i);
    MenuArray* extra = AddArray(QStringLiteral("mnuTalvenorExtra"), mnuTalvenor);
    AddItem(extra, 0, QStringLiteral("x"), 99901, QString(), false, false);

    // The lambdas use m_code without a test. They run when the user opens a menu, by which time
    // the constructor has created it.
    connect(mnuDatei, &QMenu::aboutToShow, this, QtEdge::Slot("frmMain", "aboutToShow", [this] { m_code->mnuDatei_Click(); }));
    connect(mnuFenster, &QMenu::aboutToShow, this, QtEdge::Slot("frmMain", "aboutToShow", [this] { m_code->mnuFenster_Click(); }));
}

void frmMain::BuildExpressBar() {
    picExpress = new QWidget(this);
    picExpress->setObjectName(QStringLiteral("picExpress"));
    picExpress->setFixedWidth(Units::TwipsToPixelsX(1980));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(13.8);
    f.setBold(true);
    picExpress->setFont(f);
    picExpress->setToolTip(QStringLiteral("Mit der rechten Maustaste rufen Sie das Funktionsmenü auf"));
    // Without tracking, moves would arrive only while a mouse button is held down.
    picExpress->setMouseTracking(true);
    // Qt no longer clears the background before painting, so MyExpressBar_Paint has to cover the
    // whole area.
    picExpress->setAttribute(Qt::WA_OpaquePaintEvent);
    picExpress->installEventFilter(this);

    // Button 0 is a hidden pattern for the others. It has neither a click handler nor an event
    // filter, and LoadExpressButton copies its text, font and place.
    auto* templ = new WordWrapButton(QStringLiteral("X"), picExpress);
    templ->setObjectName(QStringLiteral("cmdExpress"));
    templ->setGeometry(Units::TwipsToPixelsX(300), 0, Units::TwipsToPixelsX(1215), Units::TwipsToPixelsY(340));
    QFont bf(QStringLiteral("Arial"));
    bf.setPointSizeF(7.8);
    templ->setFont(bf);
    // A click on the bar leaves the keyboard focus where it was, for instance in the child window
    // being edited.
    templ->setFocusPolicy(Qt::NoFocus);
    templ->hide();
    cmdExpress.push_back(templ);

    // Only created here; nothing in this class starts it.
    timExpress = new QTimer(this);
    timExpress->setObjectName(QStringLiteral("timExpress"));
}

// Gives the button at index and creates all missing ones up to it: with 3 buttons present, index 5
// adds 3, 4 and 5 and returns the last. Index 0 is the pattern and gives null. New buttons are
// hidden until the caller has set them up.
QPushButton* frmMain::LoadExpressButton(std::size_t index) {
    if (index == 0 || cmdExpress.empty()) return nullptr;
    if (index < cmdExpress.size()) return cmdExpress[index];
    QPushButton* templ = cmdExpress[0];
    QPushButton* b = nullptr;
    while (cmdExpress.size() <= index) {
        b = new WordWrapButton(templ->text(), picExpress);
        b->setObjectName(QStringLiteral("cmdExpress"));
        b->setProperty("Index", qlonglong(cmdExpress.size()));
        b->setGeometry(templ->geometry());
        b->setFont(templ->font());
        b->setFocusPolicy(Qt::NoFocus);
        b->setMouseTracking(true);
        b->hide();
        b->installEventFilter(this);
        // ID and tag are read at the moment of the click, so a button can be given another command
        // without a new connection.
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmMain", "clicked", [this, b] {
            if (m_code)
                m_code->ExpressClick(b->property("HelpContextID").toLongLong(), b->property("Tag").toString());
        }));
        cmdExpress.push_back(b);
    }
    return b;
}

// Removes all buttons but the pattern at index 0, which the next LoadExpressButton needs.
void frmMain::UnloadExpressButtons() {
    while (cmdExpress.size() > 1) {
        QPushButton* b = cmdExpress.back();
        cmdExpress.pop_back();
        b->hide();
        // Deleted later rather than at once, since the call may come from the click handler of one
        // of these very buttons. Hiding it first makes it vanish immediately.
        b->deleteLater();
    }
}

// Handles the events of the bar and its buttons. True ends an event here; false lets the widget
// treat it as usual.
bool frmMain::ExpressEvent(QObject* obj, QEvent* e) {
    const auto buttonOf = [](const QMouseEvent* me, bool move) {
        // A move event has no button of its own, so the buttons held down are used: left and right
        // together give 1 + 2 = 3. A press or release names the one button that changed.
        const Qt::MouseButtons b = move ? me->buttons() : Qt::MouseButtons(me->button());
        return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    };
    // Adds 1 for Shift, 2 for Ctrl and 4 for Alt, so Ctrl+Alt gives 6.
    const auto shiftOf = [](const QMouseEvent* me) {
        return (me->modifiers() & Qt::ShiftModifier ? 1 : 0) | (me->modifiers() & Qt::ControlModifier ? 2 : 0) |
               (me->modifiers() & Qt::AltModifier ? 4 : 0);
    };
    const auto twips = [](const QMouseEvent* me, double& x, double& y) {
        x = me->position().x() * Units::TPPX();
        y = me->position().y() * Units::TPPY();
    };
    double x = 0, y = 0;
    if (obj == picExpress) {
        switch (e->type()) {
        case QEvent::Paint: {
            // Painting on a widget is allowed only during its paint event, so the painter is made
            // here and lent to the code object.
            QPainter p(picExpress);
            m_code->MyExpressBar_Paint(p);
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            twips(me, x, y);
            m_code->MyExpressBar_MouseMove(buttonOf(me, true), shiftOf(me), x, y);
            return true;
        }
        case QEvent::MouseButtonPress:
        // Qt sends a double-click event in place of the second press. Treating both alike means a
        // fast second click is not lost.
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            twips(me, x, y);
            m_code->MyExpressBar_MouseDown(buttonOf(me, false), shiftOf(me), x, y);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            twips(me, x, y);
            // Guards against the release handler having deleted the bar. The click follows only
            // for the left button and only if it was let go inside the bar.
            const QPointer<QWidget> bar(picExpress);
            m_code->MyExpressBar_MouseUp(buttonOf(me, false), shiftOf(me), x, y);
            if (bar && me->button() == Qt::LeftButton && bar->rect().contains(me->position().toPoint()))
                m_code->MyExpressBar_Click();
            return true;
        }
        case QEvent::KeyPress: return true;
        default: return false;
        }
    }
    auto* button = qobject_cast<QPushButton*>(obj);
    // Other children of the bar keep their normal behaviour.
    if (!button || button->parentWidget() != picExpress) return false;
    if (e->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        twips(me, x, y);
        // The move is reported and then still reaches the button, as the function ends with false.
        m_code->ExpressMouseMove(button, buttonOf(me, true), shiftOf(me), x, y);
    } else if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        twips(me, x, y);
        m_code->ExpressMouseDown(button, buttonOf(me, false), shiftOf(me), x, y);
        // Only the left button presses the button; the others stay with it and do not reach
        // the bar's own menu.
        return me->button() != Qt::LeftButton;
    }
    return false;
}

// This and the next three calls pass straight to the code object and do not test it, so they may
// be used only while it exists.
void frmMain::ChildActivate(QWidget* theChild) { m_code->ChildActivate(theChild); }
bool frmMain::ChildDeactivate(QWidget* theChild) { return m_code->ChildDeactivate(theChild); }
void frmMain::ChildReset(QWidget* theChild) { m_code->ChildReset(theChild); }
void frmMain::RaiseActivated() { m_code->RaiseActivated(); }

// Closes the window on the program's own request. The flag is set only during close(), so that
// closeEvent passes mode 1 to the unload query; a second call after the end does nothing.
void frmMain::Unload() {
    if (m_unloaded) return;
    m_unloading = true;
    close();
    m_unloading = false;
}

void frmMain::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmMain", "closeEvent", [&] {
        // Once the end has run, a further close is accepted at once and no stage is repeated.
        if (m_unloaded) {
            e->accept();
            return;
        }
        // The user's close (the close box, the desktop's close of this window) asks its
        // questions first, every run going on meanwhile: "Nein" leaves them all running. The
        // session's end and an end already answered ask nothing here.
        const bool users = !m_closeTaken && !m_sessionEnding && !m_code->ForceExit && !clsMainCode::ExitConfirmed;
        // A second close that arrives while the question is still open is dropped, so the question
        // never appears twice.
        if (users && m_asking) {
            e->ignore();
            return;
        }
        // Someone who has agreed to the end already is not asked again.
        if (users && !m_code->EndAgreed()) {
            m_asking = true;
            const bool agreed = m_code->AskEnd();
            m_asking = false;
            if (!agreed) {
                e->ignore();
                return;
            }
        }
        // While a run or a dialog is under way, or a handler is on the stack, the end waits: they
        // are stopped and closed first (their messages still open when the user agreed to the
        // end), and the window closes at the top level. The session's end and "Beenden" come
        // through that gate already.
        if (!m_closeTaken && WorkGuard::CloseWaits(this, [this] {
                // The repeated close skips both the question and this wait. The flag is cleared
                // afterwards, so if the end is cancelled further down, the next close starts from
                // the beginning.
                m_closeTaken = true;
                close();
                m_closeTaken = false;
            }, true, users)) {
            // This close is refused, but the request is not lost: the lambda closes the window
            // again when the work is done.
            e->ignore();
            return;
        }
        bool cancel = false;
        // The end of the session outranks the program's own request: 2 for the session, 1 for
        // Unload, 0 for any other close.
        m_code->MyMDIForm_QueryUnload(cancel, m_sessionEnding ? 2 : (m_unloading ? 1 : 0));
        if (cancel) {
            e->ignore();
            return;
        }
        // The child windows end first (a wizard's owner hears it), then the program end runs; a
        // command that comes through meanwhile begins no run.
        const WorkGuard::Ending ende;
        // The guard object above lives to the end of this block, so it covers both the child
        // windows and the program end. Windows that are no shell children are skipped.
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            if (IShellChild* child = ShellChildOf(sub)) child->MainUnload();
        // Set before the program end runs, so a close that arrives during it meets the test at the
        // top and does not start a second end.
        m_unloaded = true;
        e->accept();
        m_code->MyMDIForm_Unload();
    });
}

bool frmMain::eventFilter(QObject* obj, QEvent* e) {
    return QtEdge::Call("frmMain", "eventFilter", false, [&]() -> bool {
        if (!m_code) return false;
        // The second test on picExpress matters for objects without a parent: while the bar is
        // null, they would otherwise be taken for its children.
        if (obj == picExpress || (obj->parent() == picExpress && picExpress)) return ExpressEvent(obj, e);
        // Translates a press for the handlers below: right is 2, left is 1 and any other button 4,
        // the modifiers become a bit mask, and the position is given in twips.
        const auto mouse = [&](auto&& f) {
            auto* me = static_cast<QMouseEvent*>(e);
            const int button = me->button() == Qt::RightButton ? 2 : (me->button() == Qt::LeftButton ? 1 : 4);
            const int shift = (me->modifiers() & Qt::ShiftModifier ? 1 : 0) | (me->modifiers() & Qt::ControlModifier ? 2 : 0) |
                              (me->modifiers() & Qt::AltModifier ? 4 : 0);
            const QPoint p = me->position().toPoint();
            f(button, shift, Units::PixelsToTwipsX(p.x()), Units::PixelsToTwipsY(p.y()));
        };
        if (obj == m_mdi->viewport()) {
            switch (e->type()) {
            // The background is drawn to the viewport's size, so it has to be built again after
            // each change of size.
            case QEvent::Resize: m_code->MyMDIForm_Resize(); break;
            // The double click ends here, whereas a press is reported and still goes on to the
            // viewport.
            case QEvent::MouseButtonDblClick: m_code->MyMDIForm_DblClick(); return true;
            case QEvent::MouseButtonPress:
                mouse([&](int b, int s, int x, int y) { m_code->MyMDIForm_MouseDown(b, s, x, y); });
                break;
            default: break;
            }
        } else if (obj == tlbQuick) {
            if (e->type() == QEvent::MouseButtonDblClick) m_code->MyToolBar_DblClick();
            else if (e->type() == QEvent::MouseButtonPress)
                mouse([&](int b, int s, int x, int y) { m_code->MyToolBar_MouseDown(b, s, x, y); });
        } else if (obj == sbStd) {
            if (e->type() == QEvent::MouseButtonPress)
                mouse([&](int b, int s, int x, int y) { m_code->MyStatusBar_MouseDown(b, s, x, y); });
        } else if (e->type() == QEvent::MouseButtonDblClick && obj->parent() == sbStd) {
            // The constructor puts this filter on the status bar only. Its labels reach this
            // branch if the code that adds them installs the filter on them as well.
            if (auto* panel = qobject_cast<QLabel*>(obj)) m_code->MyStatusBar_PanelDblClick(panel);
        }
        return false;
    });
}

void frmMain::changeEvent(QEvent* e) {
    QtEdge::Call("frmMain", "changeEvent", [&] {
        QMainWindow::changeEvent(e);
        // Minimizing and restoring are noticed here, even when the viewport keeps its size. The
        // test of m_code is needed because StartGeometry may maximize the window before the code
        // object exists.
        if (e->type() == QEvent::WindowStateChange && m_code) m_code->MyMDIForm_Resize();
    });
}

void frmMain::dragEnterEvent(QDragEnterEvent* e) {
    QtEdge::Call("frmMain", "dragEnterEvent", [&] {
        int effect = 0;
        // The code object decides through the effect; 0 refuses the drag.
        m_code->MyMDIForm_OLEDragOver(e->mimeData(), effect);
        if (effect) e->acceptProposedAction();
        else e->ignore();
    });
}

void frmMain::dragMoveEvent(QDragMoveEvent* e) {
    QtEdge::Call("frmMain", "dragMoveEvent", [&] {
        int effect = 0;
        // Asked again on each move, so a listener can change its answer while the drag goes on.
        m_code->MyMDIForm_OLEDragOver(e->mimeData(), effect);
        if (effect) e->acceptProposedAction();
        else e->ignore();
    });
}

void frmMain::dropEvent(QDropEvent* e) {
    QtEdge::Call("frmMain", "dropEvent", [&] {
        int effect = 0;
        m_code->MyMDIForm_OLEDragDrop(e->mimeData(), effect);
        // The source is told either copy or nothing, never move, so it has no reason to remove the
        // dropped file.
        e->setDropAction(effect ? Qt::CopyAction : Qt::IgnoreAction);
        e->accept();
    });
}
