/*
 * Builds the error dialog's controls once, at fixed design coordinates, and adapts them to each
 * error. The constructor creates the frames, labels and buttons; the owner then sets the callbacks
 * and label texts, fills the call stack and calls ArrangeDialog before showing the window. Clicks
 * are passed on through onProtocol and onContinue, and a continuation click also ends the dialog.
 * View reads the texts back from the controls, so the report repeats what the dialog holds.
 */
#include "core/FehlerwachtDialog.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/WordWrapButton.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {
using Units::Place;

// The bold font is meant for the caption, but child widgets inherit it; controls that should look
// normal go through Child.
QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    return g;
}

// Children of a bold frame keep the dialog's normal font.
template <typename T>
T* Child(T* w, QWidget* dialog) {
    // A font set explicitly is no longer inherited from the frame. It is copied from the dialog,
    // so the dialog's own font must be set before the first child is made.
    w->setFont(dialog->font());
    return w;
}

// Sizes in twips, 1440 to the inch. The heights add up to 5835; at 96 dpi, 15 twips to the pixel,
// the window is 481 by 389 pixels.
constexpr int FrameWidth = 7215;
constexpr int HComment = 975, HFehler = 1575, HProtocol = 735, HCallStack = 1695, HContinue = 855;
}  // namespace

QString FehlerwachtDialog::AdviceText(const QString& hotlineFax) {
    return QStringLiteral("Es liegt ein Problem vor, mit dem Sie sich an die Hotline der Firma Talvenor Software GmbH wenden "
                          "sollten. Bitte drucken Sie den Fehlerreport und faxen ihn an ") +
           hotlineFax + QLatin1Char('.');
}

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back just the
// title.
FehlerwachtDialog::FehlerwachtDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Fehlerwacht"));
    setWindowTitle(QStringLiteral("ProgInfo - Fehlermeldung"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7.8);
    setFont(font);

    framComment = new QFrame(this);
    framComment->setObjectName(QStringLiteral("framComment"));
    // A plain child frame does not paint its own background, so without this the highlight colour
    // set below would not show.
    framComment->setAutoFillBackground(true);
    QPalette pal = framComment->palette();
    // The colours come from the active group but are set for all groups, so the band keeps its
    // look when the window loses the focus.
    pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Active, QPalette::HighlightedText));
    framComment->setPalette(pal);
    lblComment = new QLabel(framComment);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setTextFormat(Qt::PlainText);
    lblComment->setWordWrap(true);
    lblComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = font;
    bold.setBold(true);
    lblComment->setFont(bold);
    Place(lblComment, 120, 120, 6975, 735);

    framFehler = Frame(this, "framFehler", QStringLiteral("Fehlerbeschreibung:"));
    auto* label1 = Child(new QLabel(QStringLiteral(" ! "), framFehler), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont big(QStringLiteral("Arial"), 36);
    big.setBold(true);
    // Replaces the normal font that Child has just set.
    label1->setFont(big);
    label1->setAlignment(Qt::AlignCenter);
    label1->setFrameShape(QFrame::Box);
    label1->setStyleSheet(QStringLiteral("color: red;"));
    Place(label1, 90, 240, 705, 900);
    static const char* const titles[] = {"Fehler-Nr:", "Modul:", "Prozedur:", "Zeilen-Nr.:"};
    // Each box is 15 twips taller than the step to the next row, so neighbouring borders overlap:
    // the first ends at 240 + 495 = 735, the second starts at 720.
    static const int tops[] = {240, 720, 960, 1200};
    for (int i = 0; i < 4; ++i) {
        lblErrTitel[i] = Child(new QLabel(QString::fromUtf8(titles[i]), framFehler), this);
        lblErrTitel[i]->setObjectName(QStringLiteral("lblErrTitel%1").arg(i));
        Place(lblErrTitel[i], 960, tops[i], 975, 255);
        lblError[i] = Child(new QLabel(framFehler), this);
        lblError[i]->setObjectName(QStringLiteral("lblError%1").arg(i));
        // The error's description and source come from anywhere: plain text.
        lblError[i]->setTextFormat(Qt::PlainText);
        lblError[i]->setFrameShape(QFrame::Box);
        lblError[i]->setAutoFillBackground(true);
        lblError[i]->setBackgroundRole(QPalette::Base);
        lblError[i]->setForegroundRole(QPalette::Text);
        lblError[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The first box holds number, description and source together, so it wraps and is about
        // twice as high as the others.
        if (i == 0) lblError[i]->setWordWrap(true);
        Place(lblError[i], 2040, tops[i], 5100, i == 0 ? 495 : 255);
    }

    framProtocol = Frame(this, "framProtocol", QStringLiteral("Fehlerprotokoll ..."));
    auto* picButtons0 = new QWidget(framProtocol);
    picButtons0->setObjectName(QStringLiteral("picButtons0"));
    Place(picButtons0, 150, 210, 6975, 465);
    static const char* const protocol[] = {"&Drucken", "&Speichern", "&E-Mail", "&WWW"};
    static const int protocolTops[] = {15, 15, 0, 0};
    for (int i = 0; i < 4; ++i) {
        cmdProtocol[i] = Child(new QPushButton(QString::fromUtf8(protocol[i]), picButtons0), this);
        cmdProtocol[i]->setObjectName(QStringLiteral("cmdProtocol%1").arg(i));
        // Push buttons in a dialog are auto-default otherwise, and Enter pressed elsewhere in the
        // dialog could then print or save the report.
        cmdProtocol[i]->setAutoDefault(false);
        Place(cmdProtocol[i], 1800 * i, protocolTops[i], 1335, 375);
        // The callback is tested at the click, not here, because the owner sets it after
        // construction; calling an empty std::function would throw. The dialog is not ended.
        connect(cmdProtocol[i], &QPushButton::clicked, this, QtEdge::Slot("FehlerwachtDialog", "clicked", [this, i] {
            if (onProtocol) onProtocol(i);
        }));
    }

    framCallStack = Frame(this, "framCallStack", QStringLiteral("&Callstack:"));
    lstCallStack = Child(new QListWidget(framCallStack), this);
    lstCallStack->setObjectName(QStringLiteral("lstCallStack"));
    Place(lstCallStack, 120, 240, 6975, 1395);

    framContinue = Frame(this, "framContinue", QStringLiteral("Weiterer Programmablauf..."));
    auto* picButtons1 = new QWidget(framContinue);
    picButtons1->setObjectName(QStringLiteral("picButtons1"));
    Place(picButtons1, 120, 240, 6975, 525);
    static const char* const cont[] = {"Befehl wieder&holen", "Fortsetzen mit &nächsten Befehl", "&Prozedur verlassen",
                                       "Programm &beenden"};
    for (int i = 0; i < 4; ++i) {
        // The captions are wider than the buttons: they wrap onto two lines as on a command button.
        cmdContinue[i] = Child(new WordWrapButton(QString::fromUtf8(cont[i]), picButtons1), this);
        cmdContinue[i]->setObjectName(QStringLiteral("cmdContinue%1").arg(i));
        cmdContinue[i]->setAutoDefault(false);
        // The columns start at 0, 1800, 3600 and 5400; the last ends at 6735, inside the 6975 of
        // the holder. A hidden button leaves its gap, as the others do not move up.
        Place(cmdContinue[i], 1800 * i, 0, 1335, 495);
        connect(cmdContinue[i], &QPushButton::clicked, this, QtEdge::Slot("FehlerwachtDialog", "clicked", [this, i] {
            // The answer is handed over before done() ends the modal display, because the owner
            // checks for it as soon as the display returns.
            if (onContinue) onContinue(i);
            done(QDialog::Accepted);
        }));
    }
    // Gives the window a valid size and layout from the start: -1 has all bits set, so the four
    // continuation buttons show, while mail and web stay hidden until the owner arranges it again.
    ArrangeDialog(-1, QString(), false, false);
}

// Can be called again at any time, since positions and visibility are worked out afresh. The
// frames are stacked without gaps, at 0, 975, 2550, 3285 and 4980.
void FehlerwachtDialog::ArrangeDialog(long contBits, const QString& hotlineFax, bool hasMail, bool hasWeb) {
    int top = 0;
    const std::pair<QWidget*, int> frames[] = {{framComment, HComment}, {framFehler, HFehler}, {framProtocol, HProtocol},
                                               {framCallStack, HCallStack}, {framContinue, HContinue}};
    for (const auto& [frame, height] : frames) {
        Place(frame, 0, top, FrameWidth, height);
        frame->setVisible(true);
        top += height;
    }
    lblComment->setText(AdviceText(hotlineFax));
    cmdProtocol[0]->setVisible(true);
    cmdProtocol[1]->setVisible(true);
    cmdProtocol[2]->setVisible(hasMail);
    cmdProtocol[3]->setVisible(hasWeb);
    // A value of 5 shows buttons 0 and 2. At least one of the lowest four bits must be set, or the
    // user has no button to end the dialog with.
    for (int i = 0; i < 4; ++i) cmdContinue[i]->setVisible((contBits & (1L << i)) != 0);
    // The window's inner size is exactly the frames; the frame of the window comes on top.
    setFixedSize(Units::TwipsToPixelsX(FrameWidth), Units::TwipsToPixelsY(top));
    // There may be no screen, and the window then stays where it is. The size must be fixed before
    // this, as width() and height() enter the sum; the screen's own origin is added for a primary
    // screen that does not start at 0,0.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
}

// Replaces the old lines with a copy; entries recorded later do not appear until it is called
// again.
void FehlerwachtDialog::FillCallStackList(const QStringList& entries) {
    lstCallStack->clear();
    lstCallStack->addItems(entries);
}

// Titles and values are added in step, so equal positions belong together. The line number's row
// is included even when hidden, with an empty value. The time is shown in no control and therefore
// comes from errTime.
ErrorReport::DialogView FehlerwachtDialog::View() const {
    ErrorReport::DialogView v;
    v.caption = windowTitle();
    v.errorFrameCaption = framFehler->title();
    for (int i = 0; i < 4; ++i) {
        v.errorTitles << lblErrTitel[i]->text();
        v.errorValues << lblError[i]->text();
    }
    v.errTime = errTime;
    // The title is passed on as it was set, with the ampersand that marks its shortcut key.
    v.callStackFrameCaption = framCallStack->title();
    for (int i = 0; i < lstCallStack->count(); ++i) v.callStackLines << lstCallStack->item(i)->text();
    return v;
}
