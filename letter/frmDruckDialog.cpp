/*
 * Lets the user choose printer, duplex and preview in a modal dialog before printing. Zeigen loads
 * the settings from the registry on its first call and then runs the dialog; the buttons only
 * store the answer in OK and Preview and hide it, so it can be shown again. Unload writes the
 * settings back once, when the window is closed or the object destroyed, and after that Zeigen
 * does nothing. Programmteil and FormUeberschrift are read only during loading and so must be set
 * before the first Zeigen.
 */
#include "letter/frmDruckDialog.h"

#include "core/SubClass.h"
#include "platform/base/QtEdge.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/Druck.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

namespace {
const QString ProgramKey = QStringLiteral("DEDovuz");

using Units::Place;
// These four read a control's real position and size back in twips. Layout builds on them, so a
// control must be placed before another one is measured against it.
int L(const QWidget* w) { return Units::PixelsToTwipsX(w->x()); }
int T(const QWidget* w) { return Units::PixelsToTwipsY(w->y()); }
int W(const QWidget* w) { return Units::PixelsToTwipsX(w->width()); }
int H(const QWidget* w) { return Units::PixelsToTwipsY(w->height()); }


// "#n" followed by an access key: the text without its own access key, the key marked instead.
QString CaptionWithKey(int n, QChar key) {
    const QString text = Common().StripAccel(Common().RtmText(n));
    const qsizetype i = text.indexOf(key, 0, Qt::CaseInsensitive);
    return i < 0 ? text : text.left(i) + QLatin1Char('&') + text.mid(i);
}
}  // namespace

frmDruckDialog::frmDruckDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDruckDialog"));
    setWindowTitle(QStringLiteral("Protokollauswahl"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    frDrucker = new QGroupBox(QStringLiteral("Drucker"), this);
    frDrucker->setObjectName(QStringLiteral("frDrucker"));
    // Bold frame captions; the controls inside keep the dialog's font.
    const QString boldTitle = QStringLiteral("QGroupBox { font-weight: bold; }");
    frDrucker->setStyleSheet(boldTitle);
    lblDrucker[0] = new QLabel(QStringLiteral("Drucker:"), frDrucker);
    lblDrucker[1] = new QLabel(QStringLiteral("Voreingestellter Drucker"), frDrucker);
    lblDrucker[1]->setTextFormat(Qt::PlainText);  // a queue's name is no markup
    Picture1 = new QWidget(frDrucker);
    cmdEinrichten = new QPushButton(Common().ResolveText(QStringLiteral("#114")), Picture1);
    chkDuplex = new QCheckBox(QStringLiteral("&Duplex"), frDrucker);
    chkDuplex->setToolTip(QStringLiteral("Beide Seiten des Papiers bedrucken"));
    txtAnzahl = new TLText(frDrucker);
    txtAnzahl->SetCaption(QStringLiteral("A&nzahl:"));
    txtAnzahl->SetTyp(TLText::Whole);
    txtAnzahl->SetMaxLength(2);
    txtAnzahl->SetText(QStringLiteral("1"));
    txtAnzahl->setVisible(false);
    chkA3 = new QCheckBox(QStringLiteral("DIN-A&3"), frDrucker);
    chkA3->setToolTip(QStringLiteral("DIN-A3 Papier verwenden"));
    chkA3->setVisible(false);
    frPapiereinzug = new QGroupBox(QStringLiteral("Papiereinzug"), this);
    frPapiereinzug->setObjectName(QStringLiteral("frPapiereinzug"));
    frPapiereinzug->setStyleSheet(boldTitle);
    picPapiereinzug = new QWidget(frPapiereinzug);
    optBlatt[0] = new QRadioButton(QStringLiteral("&Einzelblatteinzug"), picPapiereinzug);
    optBlatt[1] = new QRadioButton(QStringLiteral("Endlos&papier"), picPapiereinzug);
    optBlatt[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        chkButton[i] = new QCheckBox(QStringLiteral("chkButton %1").arg(i + 1), this);
        chkButton[i]->setVisible(false);
    }
    cmdButton[0] = new QPushButton(CaptionWithKey(0, QLatin1Char('o')), this);
    cmdButton[1] = new QPushButton(Common().ResolveText(QStringLiteral("#2")), this);
    // It takes the focus from the copies field without its checks: a number the field refuses
    // is dropped with the dialog, not told (the message would take the click).
    cmdButton[1]->setProperty("CausesValidation", false);
    cmdButton[2] = new QPushButton(Common().ResolveText(QStringLiteral("#101")), this);
    cmdButton[0]->setDefault(true);
    cmdButton[0]->setAutoDefault(true);
    for (int i = 0; i < 3; ++i) {
        cmdButton[i]->setObjectName(QStringLiteral("cmdButton%1").arg(i));
        connect(cmdButton[i], &QPushButton::clicked, this, QtEdge::Slot("frmDruckDialog", "cmdButton_Click", [this, i] { cmdButton_Click(i); }));
    }
    picDrucker = new QLabel(this);
    picDrucker->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    picDrucker->setAlignment(Qt::AlignCenter);

    connect(cmdEinrichten, &QPushButton::clicked, this, QtEdge::Slot("frmDruckDialog", "cmdEinrichten_Click", [this] { cmdEinrichten_Click(); }));
    connect(txtAnzahl, &TLText::Change, this, [this] { txtAnzahl_Change(); });
    const std::pair<QWidget*, const char*> names[] = {
        {lblDrucker[0], "lblDrucker0"}, {lblDrucker[1], "lblDrucker1"}, {Picture1, "Picture1"},
        {cmdEinrichten, "cmdEinrichten"}, {chkDuplex, "chkDuplex"}, {txtAnzahl, "txtAnzahl"}, {chkA3, "chkA3"},
        {picPapiereinzug, "picPapiereinzug"}, {optBlatt[0], "optBlatt0"}, {optBlatt[1], "optBlatt1"},
        {picDrucker, "picDrucker"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
    // Has to follow the creation of all controls: findChildren takes in nested ones, but a control
    // added later would not pass its keys through eventFilter.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// The buttons only hide the dialog, so without a window close the settings are written here. The
// child controls still exist at this point, and Unload reads them.
frmDruckDialog::~frmDruckDialog() {
    if (m_loaded && !m_unloaded) Unload();
}

QString frmDruckDialog::Version() const {
    const QString sep = Env().ListSep();
    return QStringLiteral("1.03") + sep + QStringLiteral("07.03.2014") + sep + QStringLiteral("Velinor") + sep;
}

// An empty name keeps the current printer. Before loading is done the name is only stored;
// Form_Load shows it at its end.
void frmDruckDialog::SetDruckerName(const QString& name) {
    if (name.isEmpty()) return;
    m_druckername = name;
    if (m_geladen) {
        lblDrucker[1]->setText(name);
        lblDrucker[1]->setToolTip(clsToolTips::PlainTip(name));
    }
}

QString frmDruckDialog::RegKey() const { return m_regKey; }

void frmDruckDialog::Form_Load() {
    m_loaded = true;
    m_geladen = false;
    // Comes first because centring needs the final size.
    Layout();
    // Centred on the main window (on the screen when there is none).
    QRect around;
    if (QWidget* main = SubClass::MDIMain())
        around = main->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        around = s->availableGeometry();
    if (around.isValid()) move(around.x() + (around.width() - width()) / 2, around.y() + (around.height() - height()) / 2);

    m_hauptKey = Programmteil.isEmpty();
    m_regKey = m_hauptKey ? ProgramKey : ProgramKey + QLatin1Char('\\') + Programmteil;

    // The two kinds of key store the switch differently: in the main key only 512 counts as on,
    // under a Programmteil any number but 0. Unload must write the same forms, 512 or 0 and 1 or
    // 0.
    const double duplex = Common().TextToDouble(Common().RegRead(RegRoot::CurrentUser, m_regKey, QStringLiteral("Duplex")));
    if (m_hauptKey)
        chkDuplex->setChecked(duplex == 512);
    else
        chkDuplex->setChecked(duplex != 0);

    if (!FormUeberschrift.isEmpty()) setWindowTitle(FormUeberschrift);
    // Set before SetDruckerName is called below, which otherwise would leave the label at its
    // initial text.
    m_geladen = true;

    QString name = Common().RegRead(RegRoot::CurrentUser, m_regKey, QStringLiteral("Drucker"));
    if (!name.isEmpty()) {
        if (Drucker) Drucker->SetPrinter(name);
    } else if (Drucker) {
        name = Druck::DefaultPrinter();
    }
    // The stored name wins; without one the default printer is taken if Drucker is set, and
    // failing that a name given before loading.
    SetDruckerName(name.isEmpty() ? m_druckername : name);
    // The constructor filled the field before its signal was connected, so the button states are
    // worked out here once.
    txtAnzahl_Change();
}

// All measures are twips. The room for txtAnzahl and chkA3 is kept even while they are hidden, so
// showing them needs no new layout.
void frmDruckDialog::Layout() {
    const int gap = 60;
    const int lineH = 285;
    const int buttonW = 1500, buttonH = 375;
    const int clientW = 4992, clientH = 3384;
    setFixedSize(Units::TwipsToPixelsX(clientW), Units::TwipsToPixelsY(clientH));

    // The 780 hold the printer picture at the right: 660 wide with a gap of 60 on both sides. The
    // frames get 4992 - 120 - 780 = 4092.
    const int frameW = clientW - 2 * gap - 780;
    const int frameTop = 240;  // below the frame's caption
    Place(lblDrucker[0], 120, frameTop, 840, lineH);
    Place(lblDrucker[1], 960, frameTop, frameW - 960 - gap, lineH);
    Place(cmdEinrichten, 0, 0, 1400, buttonH);
    Place(Picture1, L(lblDrucker[1]), T(lblDrucker[1]) + H(lblDrucker[1]) + gap, W(cmdEinrichten), H(cmdEinrichten));
    Place(chkDuplex, L(Picture1), T(Picture1) + H(Picture1) + gap, 1300, lineH);
    txtAnzahl->Move(L(chkDuplex) + 1360, T(chkDuplex), frameW - L(chkDuplex) - 1360 - gap, lineH);
    txtAnzahl->SetTitleWidth(800);
    Place(chkA3, L(chkDuplex), T(chkDuplex) + H(chkDuplex) + gap, 1500, lineH);
    Place(frDrucker, gap, gap, frameW, T(chkA3) + H(chkA3) + gap);

    const int feedH = frameTop + 2 * lineH + 2 * gap;
    Place(frPapiereinzug, gap, T(frDrucker) + H(frDrucker) + gap, frameW, feedH);
    Place(picPapiereinzug, 120, frameTop, frameW - 120 - gap, 2 * lineH + gap);
    Place(optBlatt[0], 0, 0, W(picPapiereinzug), lineH);
    Place(optBlatt[1], 0, lineH + gap, W(picPapiereinzug), lineH);
    Place(picDrucker, gap + frameW + gap, gap + 120, 660, 660);

    // The buttons are laid from right to left, each measured from its neighbour: the left edges
    // come out near 3432, 1872 and 312.
    const int top = clientH - gap - buttonH;
    Place(cmdButton[1], clientW - gap - buttonW, top, buttonW, buttonH);
    Place(cmdButton[2], L(cmdButton[1]) - gap - buttonW, top, buttonW, buttonH);
    Place(cmdButton[0], L(cmdButton[2]) - gap - buttonW, top, buttonW, buttonH);
}

// Runs at every Zeigen. Without preview, button 0 moves into the free place beside button 1; its
// position is computed from that button, so repeating the step changes nothing.
void frmDruckDialog::Form_Activate() {
    if (OhneVorschau) {
        cmdButton[2]->setVisible(false);
        Place(cmdButton[0], L(cmdButton[1]) - 60 - W(cmdButton[0]), T(cmdButton[1]), W(cmdButton[0]), H(cmdButton[0]));
    }
    // The dialog is not on screen yet, so isVisible would be false here; isVisibleTo asks whether
    // the field will show together with the dialog.
    if (txtAnzahl->isVisibleTo(this)) txtAnzahl->SetFocus();
}

void frmDruckDialog::Zeigen() {
    if (m_unloaded) return;
    if (!m_loaded) Form_Load();
    Form_Activate();
    Dialogs().ExecModal(*this, QStringLiteral("frmDruckDialog"));
}

void frmDruckDialog::txtAnzahl_Change() {
    // Blocks printing and preview alike while the number of copies is not above 0; cancelling
    // stays possible.
    const bool ok = Common().TextToDouble(txtAnzahl->Text()) > 0;
    cmdButton[0]->setEnabled(ok);
    cmdButton[2]->setEnabled(ok);
}

void frmDruckDialog::cmdButton_Click(int index) {
    if (index == 0 || index == 2) {
        // The number of copies as the field reads it: one it refuses keeps the dialog.
        if (TLText::RefusedIn(this, focusWidget())) return;
        OK = true;
        // Set only on acceptance. After a cancel it keeps its earlier value, so OK has to be
        // tested first.
        Preview = index == 2;
        if (Drucker) Drucker->SetPrinter(m_druckername);
    } else {
        OK = false;
    }
    hide();
}

void frmDruckDialog::cmdEinrichten_Click() {
    // Only the dialog's name is updated here; it is set on Drucker again when the choice is
    // confirmed.
    if (Drucker) SetDruckerName(Drucker->ChoosePrinter());
}

// Escape arrives here in a QDialog. Going through the cancel button gives it the same result as a
// click: OK is false and the dialog hides without being unloaded.
void frmDruckDialog::reject() {
    QtEdge::Call("frmDruckDialog", "reject", [&] {
        cmdButton[1]->click();
    });
}

// True means the key is used up. F10 is swallowed even while button 0 is disabled, and both keys
// need exactly the modifiers named.
bool frmDruckDialog::Form_KeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        if (cmdButton[0]->isEnabled()) cmdButton[0]->click();
        return true;
    }
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::ControlModifier) {
        Common().ShowVersion(Version(), windowTitle());
        return true;
    }
    return false;
}

// Covers keys that reach the dialog itself; those meant for a control come through eventFilter.
void frmDruckDialog::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmDruckDialog", "keyPressEvent", [&] {
        if (Form_KeyDown(e))
            e->accept();
        else
            QDialog::keyPressEvent(e);
    });
}

bool frmDruckDialog::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmDruckDialog", "eventFilter", false, [&]() -> bool {
        // The dialog sees the keys before its controls.
        if (e->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(e))) return true;
        return QDialog::eventFilter(watched, e);
    });
}

void frmDruckDialog::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmDruckDialog", "closeEvent", [&] {
        // Has to precede the base class: it hides the dialog, and QDialog then accepts the close
        // instead of calling reject.
        Unload();
        QDialog::closeEvent(e);
    });
}

void frmDruckDialog::Unload() {
    // Before Form_Load there is no registry key and the controls hold only their initial values,
    // so nothing may be written. The other flag keeps the destructor from saving again after a
    // close.
    if (m_unloaded || !m_loaded) return;
    m_unloaded = true;
    const QString duplex = m_hauptKey ? (chkDuplex->isChecked() ? QStringLiteral("512") : QStringLiteral("0"))
                                      : (chkDuplex->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    (void)Common().RegWrite(RegRoot::CurrentUser, m_regKey, QStringLiteral("Duplex"), duplex);
    (void)Common().RegWrite(RegRoot::CurrentUser, m_regKey, QStringLiteral("Drucker"), m_druckername);
    BlankoProtokoll = false;
    hide();
}
