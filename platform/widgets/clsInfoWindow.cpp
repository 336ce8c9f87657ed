/*
 * Builds a small top-level window at the first Show and keeps it until Close deletes it. Text,
 * caption and cancel permission live in the members; the setters write there and, while a window
 * exists, pass the change on to its widgets, so they can be called before or after Show. An event
 * filter on the window refuses its close events and raises Abbruch instead where cancelling is
 * allowed.
 */
#include "platform/widgets/clsInfoWindow.h"

#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

clsInfoWindow::clsInfoWindow(QObject* parent) : QObject(parent) {}

// The window has no parent widget, so it would outlive this object if it were not deleted here.
clsInfoWindow::~clsInfoWindow() { Close(); }

void clsInfoWindow::SetText(const QString& text) {
    m_text = text;
    if (m_window)
        if (auto* l = m_window->findChild<QLabel*>(QStringLiteral("lblInfo"))) {
            l->setText(text);
            m_window->adjustSize();
        }
}

void clsInfoWindow::SetCaption(const QString& caption) {
    m_caption = caption;
    if (m_window) m_window->setWindowTitle(WindowTitle());
}

QString clsInfoWindow::WindowTitle() const { return m_caption.isEmpty() ? Env().AppTitle() : m_caption; }

void clsInfoWindow::SetAllowCancel(bool on) {
    m_allowCancel = on;
    if (m_window)
        if (auto* b = m_window->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))) b->setVisible(on);
}

void clsInfoWindow::Show() {
    // Tested at each call before anything is built, so a refused call leaves no half-made window,
    // and a note already open throws too.
    if (QApplication::activeModalWidget())
        throw TLError(401, QStringLiteral("Ein nicht-modales Fenster kann nicht angezeigt werden, solange ein modales Fenster geöffnet ist."),
                      QStringLiteral("clsInfoWindow"));
    if (!m_window) {
        auto* w = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        w->setObjectName(QStringLiteral("frmInfo"));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowTitle(WindowTitle());
        auto* layout = new QVBoxLayout(w);
        auto* label = new QLabel(w);
        // The text names files of a server: shown as written.
        label->setTextFormat(Qt::PlainText);
        label->setText(m_text);
        // SetText finds the label by this name and would quietly change nothing if it differed.
        // The same holds for cmdAbbruch and SetAllowCancel.
        label->setObjectName(QStringLiteral("lblInfo"));
        label->setWordWrap(true);
        label->setMinimumWidth(320);
        layout->addWidget(label);
        auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), w);
        cancel->setObjectName(QStringLiteral("cmdAbbruch"));
        cancel->setVisible(m_allowCancel);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(cancel);
        layout->addLayout(row);
        connect(cancel, &QPushButton::clicked, this, QtEdge::Slot("clsInfoWindow", "Abbruch", this, &clsInfoWindow::Abbruch));
        w->installEventFilter(this);
        // The size must be settled before the move, which takes half of it off the screen's
        // centre: a window 340 wide starts 170 to the left.
        w->adjustSize();
        // In the middle of the screen, above the program's windows.
        if (QScreen* s = QGuiApplication::primaryScreen())
            w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
        m_window = w;
    }
    m_window->show();
    m_window->raise();
}

void clsInfoWindow::Close() {
    // Deleted rather than closed, as the event filter would refuse a close. The QPointer turns
    // null, so the next Show builds a new window from the members.
    if (m_window) delete m_window.data();
}

bool clsInfoWindow::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("clsInfoWindow", "eventFilter", false, [&]() -> bool {
        if (watched == m_window && event->type() == QEvent::Close) {
            // The note closes with its owner. The close box counts as the cancel button where there
            // is one, and does nothing otherwise.
            event->ignore();
            if (m_allowCancel) Q_EMIT Abbruch();
            return true;
        }
        return QObject::eventFilter(watched, event);
    });
}

bool clsInfoWindow::Visible() const { return m_window && m_window->isVisible(); }

QWidget* clsInfoWindow::Window() const { return m_window; }
