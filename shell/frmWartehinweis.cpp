#include "shell/frmWartehinweis.h"

#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/UserInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmWartehinweis::frmWartehinweis() : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmWartehinweis"));
    // The test mode's actions stand in for the user: this window takes them while input is held.
    setProperty("velinorNimmtEingabe", true);
    setWindowTitle(QStringLiteral("Bitte warten"));
    setWindowModality(Qt::ApplicationModal);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setTextFormat(Qt::PlainText);
    lblText->setMinimumWidth(320);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(cmdAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addLayout(knoepfe);
    connect(cmdAbbrechen, &QPushButton::clicked, this, QtEdge::Slot("frmWartehinweis", "clicked", [this] { m_abgebrochen = true; }));
}

frmWartehinweis::~frmWartehinweis() {
    if (m_aktiv) qApp->removeEventFilter(this);
}

QString frmWartehinweis::Text(const QString& datenbank) {
    return QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Programm geändert. Bitte warten …").arg(datenbank);
}

void frmWartehinweis::Anfang(const QString& datenbank) {
    m_abgebrochen = false;
    lblText->setText(Text(datenbank));
    if (!m_aktiv) {
        m_aktiv = true;
        // The program's end ends the wait; a wait that begins while it is under way gives up.
        m_scope = std::make_unique<WorkGuard::Scope>([this] { m_abgebrochen = true; });
        if (m_scope->Cancelled()) m_abgebrochen = true;
        m_held = std::make_unique<WorkGuard::InputHeld>();
        qApp->installEventFilter(this);
    }
    adjustSize();
    if (QWidget* vorne = QApplication::activeWindow(); vorne && vorne != this) {
        m_vorne = vorne;
        move(vorne->frameGeometry().center() - rect().center());
    }
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    // Escape and Enter are the notice's as soon as it shows.
    activateWindow();
    cmdAbbrechen->setFocus();
}

bool frmWartehinweis::Weiter() {
    if (!m_abgebrochen) RunPulse::MitEingabe(20);
    return !m_abgebrochen;
}

void frmWartehinweis::Durchlassen() { RunPulse::Einmal(); }

void frmWartehinweis::Ende() {
    if (!m_aktiv) return;
    m_aktiv = false;
    qApp->removeEventFilter(this);
    const bool hatteFokus = isActiveWindow();
    hide();
    // The notice has no parent that would take the focus back: the window it stood in front of
    // does, so that the user's keys go on reaching the window they were typed into.
    if (hatteFokus && m_vorne && m_vorne->isVisible()) m_vorne->activateWindow();
    m_vorne.clear();
    m_held.reset();
    m_scope.reset();
}

bool frmWartehinweis::Eigenes(QObject* o) const {
    for (; o; o = o->parent())
        if (o == this) return true;
    return false;
}

bool frmWartehinweis::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmWartehinweis", "eventFilter", false, [&]() -> bool {
        // The user's input reaches only the notice while it waits. The window system's window of
        // a top-level (no widget, no parent) takes the user's events first and hands each on to
        // the widget it is for, which this filter sees again.
        if (m_aktiv && IsUserInput(e->type()) && !watched->isWindowType() && !Eigenes(watched)) return true;
        return QWidget::eventFilter(watched, e);
    });
}

void frmWartehinweis::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmWartehinweis", "closeEvent", [&] {
        // The close box gives up the wait like "Abbrechen"; the window goes when the wait ends.
        m_abgebrochen = true;
        e->ignore();
    });
}

void frmWartehinweis::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmWartehinweis", "keyPressEvent", [&] {
        if (e->key() == Qt::Key_Escape) {
            m_abgebrochen = true;
            return;
        }
        QWidget::keyPressEvent(e);
    });
}
