/*
 * Builds a fixed-size, frameless window from child labels laid out in twips, and positions it
 * before it is first shown. The constructor sets the size and then calls Place, which reads the
 * stored main-window place from the registry, collects the screens and leaves the arithmetic to
 * PlaceOnMonitor, a static function that works from its arguments alone. From then on the start-up
 * code drives the window through ISplash. SetText processes pending window messages before it
 * returns, so other handlers can run in the middle of a start-up step.
 */
#include "shell/frmSplash.h"

#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
}  // namespace

// Qt's parent-child tree owns the child widgets, so nothing deletes them by hand. m_text takes
// m_frText as its parent, so m_frText must stay declared before m_text in the class: members are
// initialised in declaration order.
frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_bild(new QLabel(this)),
      m_linie(new QFrame(this)),
      m_titel(new QLabel(QStringLiteral("T"), this)),
      m_os(new QLabel(QStringLiteral("für Windows 64 Bit"), this)),
      m_frText(new QFrame(this)),
      m_text(new QLabel(m_frText)) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.6);
    setFont(f);
    setFixedSize(Units::TwipsToPixelsX(8280), Units::TwipsToPixelsY(5916));

    m_bild->setObjectName(QStringLiteral("imgtlBild"));
    m_bild->setGeometry(Units::TwipsToPixels(948, 0, 5100, 2676));
    m_bild->setAlignment(Qt::AlignCenter);
    // The rectangle serves only to convert a square of 2676 twips, the height of the picture box,
    // to pixels. An icon that comes smaller than asked is centred by the label.
    m_bild->setPixmap(QApplication::windowIcon().pixmap(Units::TwipsToPixels(0, 0, 2676, 2676).size()));

    m_linie->setObjectName(QStringLiteral("Linie"));
    m_linie->setFrameShape(QFrame::HLine);
    m_linie->setGeometry(0, Units::TwipsToPixelsY(3465), Units::TwipsToPixelsX(8300), 2);

    const QString blau = QStringLiteral("color: rgb(33, 23, 123); background: transparent;");
    m_titel->setObjectName(QStringLiteral("Titel"));
    QFont tf(QStringLiteral("Arial"));
    tf.setPointSize(18);
    tf.setBold(true);
    m_titel->setFont(tf);
    m_titel->setStyleSheet(blau);
    m_titel->move(Units::TwipsToPixelsX(420), Units::TwipsToPixelsY(3570));
    m_titel->adjustSize();

    m_os->setObjectName(QStringLiteral("lblOS"));
    QFont of(QStringLiteral("Arial"));
    of.setPointSize(12);
    of.setBold(true);
    m_os->setFont(of);
    m_os->setStyleSheet(blau);
    m_os->move(Units::TwipsToPixelsX(420), Units::TwipsToPixelsY(4140));
    m_os->adjustSize();
    // The program runs natively on this system: never a 32-bit process on a 64-bit one.
    m_os->hide();

    m_frText->setObjectName(QStringLiteral("frText"));
    m_frText->setFrameShape(QFrame::NoFrame);
    // The left value 720 is provisional, as the centring below replaces it with about (8280 -
    // 6852) / 2 = 714 twips; the top value stays.
    m_frText->setGeometry(Units::TwipsToPixels(720, 4560, 6852, 732));
    m_frText->setBackgroundRole(QPalette::Base);
    m_frText->setAutoFillBackground(true);
    m_text->setObjectName(QStringLiteral("lblText"));
    m_text->setFrameShape(QFrame::Box);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setBackgroundRole(QPalette::Base);
    m_text->setForegroundRole(QPalette::Text);
    m_text->setAutoFillBackground(true);

    // Centre the status frame; the label fills it.
    m_frText->move((width() - m_frText->width()) / 2, m_frText->y());
    m_text->setGeometry(0, 0, m_frText->width(), m_frText->height());

    // Must come last: it centres by the window's final width and height.
    Place();
}

void frmSplash::SetTitle(const QString& title) {
    m_titel->setText(title);
    // No layout manages this label, so a longer title would be cut off at the old width without
    // this call.
    m_titel->adjustSize();
}

void frmSplash::Show() { show(); }

void frmSplash::SetText(const QString& text) {
    m_text->setText(text);
    // repaint draws immediately, where an ordinary update would wait for the event loop while a
    // start-up step blocks it. A hidden window just keeps the text for later.
    if (isVisible()) m_text->repaint();
    RunPulse::MitEingabe();
}

QString frmSplash::Text() const { return m_text->text(); }

void frmSplash::Unload() {
    // The object survives this: no delete-on-close attribute is set here, so its creator or parent
    // still has to delete it.
    hide();
    close();
}

void frmSplash::ChangeFont() {
    // The program's font for the window; the title keeps its own.
    QFont f = QApplication::font();
    m_text->setFont(f);
}

// Example with 15 twips per pixel: links "30000" and oben "1500" give pixel (2000, 100). If that
// lies on a monitor whose work area starts at (1920, 0) and measures 1920 x 1040, a window of 8280
// x 5916 twips gets left 28800 + (28800 - 8280) / 2 = 39060 and top (15600 - 5916) / 2 = 4842.
QPoint frmSplash::PlaceOnMonitor(const QString& links, const QString& oben, QPoint ownTwips, QSize sizeTwips,
                                 const std::vector<Monitor>& monitors, QRect primaryWork, int tppx, int tppy) {
    if (tppx < 1) tppx = 15;
    if (tppy < 1) tppy = 15;
    // Each axis falls back on its own. Only blank text does so: text that is not a number converts
    // to 0.
    const long xTw = links.trimmed().isEmpty() ? ownTwips.x() : links.trimmed().toLong();
    const long yTw = oben.trimmed().isEmpty() ? ownTwips.y() : oben.trimmed().toLong();
    // Integer division as the window system does it (towards zero).
    const QPoint p(int(xTw / tppx), int(yTw / tppy));
    QRect work;
    for (const Monitor& m : monitors)
        if (m.screen.contains(p)) {
            work = m.work;
            break;
        }
    // Also taken when the monitor found reports an empty work area.
    if (work.width() < 1) work = primaryWork;
    const int left = work.left() * tppx + (work.width() * tppx - sizeTwips.width()) / 2;
    const int top = work.top() * tppy + (work.height() * tppy - sizeTwips.height()) / 2;
    return QPoint(left, top);
}

void frmSplash::Place() {
    const int tppx = Units::TPPX(), tppy = Units::TPPY();
    const QString key = QStringLiteral("DEDovuz\\Forms\\frmMain");
    const QString links = Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("Links"));
    const QString oben = Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("Oben"));
    std::vector<Monitor> monitors;
    for (QScreen* s : QGuiApplication::screens()) monitors.push_back({s->geometry(), s->availableGeometry()});
    // Without a primary screen an empty rectangle is passed on instead of dereferencing null.
    const QRect primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    const QPoint tw = PlaceOnMonitor(links, oben, QPoint(x() * tppx, y() * tppy), QSize(width() * tppx, height() * tppy), monitors,
                                     primary, tppx, tppy);
    move(tw.x() / tppx, tw.y() / tppy);
}
