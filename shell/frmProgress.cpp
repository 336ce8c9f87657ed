#include "shell/frmProgress.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/print/Druck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <cmath>

namespace {
constexpr int Margin = 60;         // twips
constexpr int TextLogHeight = 1800;
constexpr double PageFootRow = 260;  // the last row a log line may start on

using Units::TwX;
using Units::TwY;

// The lines of a log: each line ends at a CR (with one LF directly behind it) or at a LF; the
// last line needs no line end.
QStringList LogLines(const QString& text) {
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        lines << text.mid(pos, end - pos);
        if (end < text.size() && text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n')) ++end;
        pos = end + 1;
    }
    return lines;
}
}  // namespace

frmProgress::frmProgress() {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));

    Hinweis = new QLabel(QStringLiteral("Klicken Sie auf \"Start\""), this);
    Hinweis->setObjectName(QStringLiteral("Hinweis"));
    Hinweis->setWordWrap(true);
    Hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Hinweis->setProperty("Tag", QStringLiteral("-1"));
    Hinweis->setGeometry(Units::TwipsToPixels(120, 120, 3540, 480));

    Textfeld = new QPlainTextEdit(this);
    Textfeld->setObjectName(QStringLiteral("Textfeld"));
    Textfeld->setReadOnly(true);
    Textfeld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Textfeld->setGeometry(Units::TwipsToPixels(120, 600, 3540, 1710));
    Textfeld->hide();

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    Progress->setGeometry(Units::TwipsToPixels(120, 2364, 4884, 348));

    const auto button = [this](const char* name, int left, int textNumber) {
        auto* b = new QPushButton(Common().RtmText(textNumber), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Units::TwipsToPixels(left, 2784, 1215, 340));
        return b;
    };
    cmdPrint = button("cmdPrint", 120, 100);
    cmdPrint->hide();
    cmdStartStop = button("cmdStartStop", 2352, 118);
    cmdStartStop->setCursor(Qt::ArrowCursor);
    cmdClose = button("cmdClose", 3696, 7);

    connect(cmdStartStop, &QPushButton::clicked, this, QtEdge::Slot("frmProgress", "cmdStartStop_Click", [this] { cmdStartStop_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, QtEdge::Slot("frmProgress", "clicked", [this] { Q_EMIT SchliessenEvent(); }));
    connect(cmdPrint, &QPushButton::clicked, this, QtEdge::Slot("frmProgress", "Drucken", [this] { Drucken(false); }));

    // Keys reach the window before its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    auto* main = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    if (QMdiArea* area = main ? main->MdiArea() : nullptr) m_sub = MdiFrame::Frame(this, area, true);
    Form_Load();
}

frmProgress::~frmProgress() { Owner = nullptr; }

QWidget* frmProgress::Outer() const {
    return m_sub ? static_cast<QWidget*>(m_sub.data()) : const_cast<frmProgress*>(this);
}

// The run's pulse: the pending events pass with the user's input held back, except what goes
// to this window (its stop, Escape, its close box); a click elsewhere (a mask's OK) would save
// into the run's open transaction.
void frmProgress::DoEvents() { RunPulse::Einmal(Outer()); }

void frmProgress::Takt() {
    if (m_puls) m_puls->Weiter();
    else DoEvents();
}

void frmProgress::Warten(int ms) {
    if (m_puls) m_puls->Warten(ms);
    else if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void frmProgress::Form_Load() {
    // The smallest size, centred across and a third down the main window's client area; the
    // subclassing may then restore the stored place.
    QWidget* outer = Outer();
    const int extraW = MdiFrame::Allowance(this).width();
    const int extraH = MdiFrame::Allowance(this).height();
    resize(Units::TwipsToPixelsX(m_minClientWidth), Units::TwipsToPixelsY(m_minClientHeight));
    if (m_sub) {
        m_sub->resize(width() + extraW, height() + extraH);
        if (QWidget* client = m_sub->parentWidget()) {
            const long left = (TwX(client->width()) - MinWidth()) / 2;
            const long top = (TwY(client->height()) - MinHeight()) / 3;
            outer->move(Units::TwipsToPixelsX(int(left)), Units::TwipsToPixelsY(int(top)));
        }
    }
    SubClass::AttachForm(this, false, nullptr);
    Progress->setRange(0, 100);
    m_done = false;
    SetDone(true);
}

void frmProgress::Show() {
    Outer()->show();
    Outer()->raise();
}

void frmProgress::Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    Owner = nullptr;
    (void)TLStart::SaveFormPlace(Outer());
    Outer()->hide();
    // A running Start handler still works with the window (and its button may be the one whose
    // click started it): the deletion waits until the handler has returned.
    if (m_startDepth > 0) {
        m_unloadPending = true;
        return;
    }
    Outer()->deleteLater();
}

bool frmProgress::MainUnload() {
    Unload();
    return true;
}

std::optional<QString> frmProgress::Version() {
    const QString sep = Env().ListSep();
    return QStringLiteral("1.03") + sep + QStringLiteral("14.08.2008") + sep + QStringLiteral("Talvenor Entwicklung") + sep;
}

bool frmProgress::Go(QObject* instanz, const QString& titel, bool mitHinweis, bool stoppable) {
    Owner = instanz;
    m_stoppable = stoppable;
    NoClose = true;
    Show();
    setWindowTitle(titel);
    SetShowHinweis(mitHinweis);
    SetShowText(false);
    QPointer<frmProgress> self(this);
    cmdStartStop_Click();
    if (!self || m_unloaded) return false;
    Q_EMIT SchliessenEvent();
    if (!self) return false;
    Unload();
    return false;
}

void frmProgress::cmdStartStop_Click() {
    QPointer<frmProgress> self(this);
    if (m_running) {
        Q_EMIT Cancel();
        if (!self) return;
        SetDone(true);
        return;
    }
    // The run lets the event loop turn; a request to close windows meanwhile stops it (as the
    // stop button does) and waits until it has returned. While such a request waits, no run
    // begins.
    // The run is its owner's (the controller that started it): a close of that owner stops it,
    // other windows' closes leave it alone.
    WorkGuard::Scope scope(Owner ? Owner.data() : static_cast<QObject*>(this), [self] {
        if (self && self->m_running) self->cmdStartStop_Click();
    });
    if (scope.Cancelled()) return;
    SetDone(false);
    if (!self) return;
    m_running = true;
    ++m_startDepth;
    // One pulse for the whole run: its clock and the input it holds last until Start returns.
    RunPulse puls(scope, Outer());
    RunPulse* const aussen = m_puls;
    m_puls = &puls;
    Q_EMIT Start();
    if (!self) return;
    m_puls = aussen;
    --m_startDepth;
    if (m_startDepth == 0 && m_unloadPending) {
        m_unloadPending = false;
        Outer()->deleteLater();
    }
}

bool frmProgress::Schliessen() {
    if (NoClose) return true;
    QPointer<frmProgress> self(this);
    if (!m_done) {
        Q_EMIT Cancel();
        if (!self) return true;
        SetDone(true);
        if (!self) return true;
    }
    Q_EMIT SchliessenEvent();
    return true;
}

void frmProgress::SetDone(bool isDone) {
    if (isDone == m_done) return;
    m_done = isDone;
    if (isDone) {
        cmdStartStop->setText(Common().RtmText(118));
        cmdClose->setEnabled(true);
        cmdPrint->setEnabled(!Textfeld->toPlainText().isEmpty());
        m_running = false;
        Common().SafeSetFocus(cmdClose);
    } else if (m_stoppable) {
        cmdStartStop->setText(Common().RtmText(2));
        cmdClose->setEnabled(false);
        cmdPrint->setEnabled(false);
    } else {
        // Not stoppable: the button stays disabled after the run as well.
        cmdStartStop->setEnabled(false);
    }
    DoEvents();
}

void frmProgress::SetStoppable(bool canStop) {
    m_stoppable = canStop;
    if (m_running) {
        cmdStartStop->setEnabled(canStop);
        DoEvents();
    }
}

void frmProgress::SetProgressMin(long value) { m_progressMin = value < 0 ? 0 : value; }

void frmProgress::SetProgressMax(long value) { m_progressMax = value > m_progressMin ? value : m_progressMin + 1; }

void frmProgress::SetProgressValue(long value) {
    if (value < m_progressMin || value > m_progressMax) return;
    const double percent = double(value - m_progressMin) / double(m_progressMax - m_progressMin) * 100.0;
    Progress->setValue(int(std::lround(percent)));
    Takt();
}

void frmProgress::SetProzent(double percent) {
    if (std::isnan(percent) || percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    Progress->setValue(int(std::lround(percent)));
    Takt();
}

bool frmProgress::ShowHinweis() const { return !Hinweis->isHidden(); }
void frmProgress::SetShowHinweis(bool show) {
    if (show == ShowHinweis()) return;
    Hinweis->setVisible(show);
    // The hint line takes its place at once, also when the window is already shown.
    Form_Resize();
}
void frmProgress::SetHinweistext(const QString& text) { Hinweis->setText(text); }

bool frmProgress::ShowProgress() const { return !Progress->isHidden(); }
void frmProgress::SetShowProgress(bool show) {
    if (show == ShowProgress()) return;
    Progress->setVisible(show);
    const long delta = TwY(Progress->height()) + Margin;
    m_minClientHeight += show ? delta : -delta;
}

bool frmProgress::ShowText() const { return !Textfeld->isHidden(); }
void frmProgress::SetShowText(bool show) {
    if (show == ShowText()) return;
    Textfeld->setVisible(show);
    cmdPrint->setVisible(show);
    m_minClientHeight += show ? TextLogHeight : -TextLogHeight;
}

long frmProgress::MinWidth() {
    const int extra = m_sub ? MdiFrame::Allowance(this).width() : frameGeometry().width() - width();
    return m_minClientWidth + TwX(extra);
}

long frmProgress::MinHeight() {
    const int extra = m_sub ? MdiFrame::Allowance(this).height() : frameGeometry().height() - height();
    return m_minClientHeight + TwY(extra);
}

void frmProgress::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmProgress", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        Form_Resize();
        // A minimum changed by ShowText or ShowProgress holds from this resize on.
        if (isVisible())
            Outer()->setMinimumSize(static_cast<int>(MinWidth() / Units::TPPX()), static_cast<int>(MinHeight() / Units::TPPY()));
    });
}

void frmProgress::Form_Resize() {
    const int cw = TwX(width()), ch = TwY(height());
    const auto place = [](QWidget* w, int left, int top) { w->move(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(top)); };
    const int closeLeft = cw - TwX(cmdClose->width()) - Margin;
    const int closeTop = ch - TwY(cmdClose->height()) - Margin;
    int b = closeTop;
    place(cmdClose, closeLeft, closeTop);
    place(cmdStartStop, closeLeft - TwX(cmdStartStop->width()) - Margin, b);
    place(cmdPrint, Margin, b);
    if (ShowProgress()) {
        const int top = closeTop - Margin - TwY(Progress->height());
        Progress->setGeometry(Units::TwipsToPixelsX(Margin), Units::TwipsToPixelsY(top), Units::TwipsToPixelsX(qMax(0, cw - 2 * Margin)),
                              Progress->height());
        b = top;
    }
    int t = Margin;
    if (ShowHinweis()) {
        const long h = 2 * Common().TextHeight(QStringLiteral("A"), Hinweis->font());
        Hinweis->setGeometry(Units::TwipsToPixelsX(Margin), Units::TwipsToPixelsY(Margin), Units::TwipsToPixelsX(qMax(0, cw - 2 * Margin)),
                             Units::TwipsToPixelsY(int(h)));
        t = TwY(Hinweis->y()) + TwY(Hinweis->height()) + Margin;
    }
    if (ShowText())
        Textfeld->setGeometry(Units::TwipsToPixelsX(Margin), Units::TwipsToPixelsY(t), Hinweis->width(),
                              Units::TwipsToPixelsY(qMax(0, b - t - Margin)));
}

bool frmProgress::KeyPreview(int key) {
    switch (key) {
    case Qt::Key_Escape:
        if (cmdClose->isEnabled())
            cmdClose->click();
        else if (m_running)
            cmdStartStop_Click();
        return true;
    case Qt::Key_F10:
        if (!m_running) cmdStartStop_Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the focused button, else the close button while it is enabled.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused != cmdClose) {
            if (focused->isEnabled()) focused->click();
            return true;
        }
        if (!cmdClose->isEnabled()) return false;
        cmdClose->click();
        return true;
    }
    default:
        return false;
    }
}

bool frmProgress::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmProgress", "eventFilter", false, [&]() -> bool {
        if (e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (KeyPreview(ke->key())) {
                e->accept();
                return true;
            }
        }
        return QWidget::eventFilter(watched, e);
    });
}

void frmProgress::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmProgress", "closeEvent", [&] {
        if (m_unloaded) {
            e->accept();
            return;
        }
        // The close box acts as Esc on the focused control: close when idle, stop when running.
        e->ignore();
        QWidget* target = focusWidget();
        Common().SendKey(VirtualKeys::VK_ESCAPE, target && isAncestorOf(target) ? target : this);
    });
}

bool frmProgress::Drucken(bool preview) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmProgress] Public Sub Drucken(ByVal Preview As Boolean)"),
                                  {{QStringLiteral("Preview"), preview}});
    Druck job;
    QString printer;
    bool hourglass = false;
    QStringList rows;
    qsizetype next = 0;
    int page = 0;
    Procedure(QStringLiteral("frmProgress"), QStringLiteral("Drucken")).Run({
        {50000, [&] {
             printer = job.ChoosePrinter();
             if (printer.isEmpty()) Procedure::Leave();
         }},
        {50010, [&] {
             TLStart::Hourglass(true);
             hourglass = true;
         }},
        {50020, [&] { job.SetPrinter(printer); }},
        {50030, [&] { DoEvents(); }},
        {50040, [&] { job.StartDoc(72, 1, -7, QStringLiteral("A4 Blanko"), preview); }},
        {50050, [&] {
             // The print rows: each log line word-wrapped as PrintWrapped does it, so that a
             // long line that reaches the page's foot goes on on the next page.
             for (const QString& line : LogLines(Textfeld->toPlainText())) rows << job.WrapLines(line, 60, 1);
         }},
        {50060, [&] {
             while (next < rows.size()) {
                 ++page;
                 job.PrintText(20, 10, 15, windowTitle(), true);
                 job.PrintText(20, 70, 33, QStringLiteral("Seite ") + QString::number(page), true);
                 double row = 28;
                 while (next < rows.size() && row <= PageFootRow) {
                     long printed = 0;
                     job.PrintWrapped(rows[next], row, 10, 60, 1, 4, 0, 0, &printed);
                     ++next;
                 }
                 job.NewPage(false);
             }
         }},
        {50070, [&] { job.EndDoc(); }},
        {50080, [&] {
             TLStart::Hourglass(false);
             hourglass = false;
         }},
    });
    if (hourglass) TLStart::Hourglass(false);
    return true;
}
