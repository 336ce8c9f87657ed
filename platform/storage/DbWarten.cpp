/*
 * Carries one wait from choosing the notice in the constructor to ending it in the destructor;
 * Weiter, Durchlassen and BisFrei use the notice unchecked and so need MitHinweis to be true.
 */
#include "platform/storage/DbWarten.h"

#include <QCoreApplication>
#include <QThread>

namespace {

IDbWartehinweis*& Hinweis() {
    static IDbWartehinweis* h = nullptr;
    return h;
}

}  // namespace

void DbWarten::Setzen(IDbWartehinweis* hinweis) { Hinweis() = hinweis; }

bool DbWarten::Gesetzt() { return Hinweis() != nullptr; }

// The notice is picked once here; a later Setzen does not change a wait already under way.
DbWarten::DbWarten(const QString& datenbank, bool nurProgrammfaden) : m_datenbank(datenbank) {
    if (!nurProgrammfaden) {
        m_hinweis = Hinweis();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    m_hinweis = app && QThread::currentThread() == app->thread() ? Hinweis() : nullptr;
}

DbWarten::~DbWarten() {
    // The notice's end lets the events through once more, while the wait still stands.
    if (m_gezeigt) m_hinweis->Ende();
    for (const std::function<void()>& f : m_danach) f();
}

void DbWarten::Zeigen() {
    if (m_gezeigt || !m_hinweis) return;
    if (m_vorher) m_vorher();
    m_hinweis->Anfang(m_datenbank);
    m_gezeigt = true;
}

bool DbWarten::Weiter() {
    if (m_vorher) m_vorher();
    return m_hinweis->Weiter();
}

void DbWarten::Durchlassen() {
    if (m_vorher) m_vorher();
    m_hinweis->Durchlassen();
}

// A first try that succeeds returns without a beat; once Weiter answers false, versuch is not
// tried again.
bool DbWarten::BisFrei(const std::function<bool()>& versuch, const std::function<void()>& zwischen) {
    Zeigen();
    while (!versuch()) {
        if (!Weiter()) return false;
        if (zwischen) zwischen();
    }
    return true;
}
