#pragma once
// The import wizard driven as its user drives it: the choice box answered and the wizard opened
// on a target database, the source chosen with page 1's button or typed, the pages gone through
// with the main buttons, the wizard closed as its user closes it. The dialogs the pages show
// are answered by the tests themselves (TestEnv::Dialogs), as each checks its own.
#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "databases/DatenbankenTestSupport.h"
#include "lists/clsTLImport.h"
#include "wizard/frmTLAssistent.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace ListsTest {

class ImportFahrer {
public:
    // The sources of the choice box.
    static constexpr int kCsv = 1;
    static constexpr int kDatenbank = 2;

    // The wizard on the database at db (its path without ".DBD"), opened for it.
    explicit ImportFahrer(const QString& db, int quelle = kCsv) : ImportFahrer(DatenbankenTest::Open(db), quelle) {}
    explicit ImportFahrer(clsTLDBPtr ziel, int quelle = kCsv) : m_ziel(std::move(ziel)) {
        TestEnv::Dialogs() << quelle;
        m_w = clsTLImport::Starten(m_ziel);
    }
    ~ImportFahrer() { Beenden(); }
    ImportFahrer(const ImportFahrer&) = delete;
    ImportFahrer& operator=(const ImportFahrer&) = delete;

    // The wizard; null when it did not open or has ended.
    frmTLAssistent* W() const { return m_w.data(); }
    frmTLAssistent* operator->() const { return m_w.data(); }
    const clsTLDBPtr& Ziel() const { return m_ziel; }

    // Page 1's button, its dialog answered with pfad (a CSV file, or a database's folder).
    void Waehlen(const QString& pfad) {
        TestEnv::Dialogs() << pfad;
        Knopf(2)->click();
    }
    // pfad typed into page 1.
    void Tippen(const QString& pfad) {
        m_w->SetResultOf(3, pfad);
        m_w->SetText(3, pfad);
    }
    // The main buttons: on to the next page (or the import), back to the page before.
    void Weiter() { m_w->MainButton(1)->click(); }
    void Zurueck() { m_w->MainButton(0)->click(); }
    long Seite() const { return m_w->PageNr(); }
    // Page 2's choice of a field for a column: element 2 k + 4 for column k (from 0).
    QComboBox* Combo(long element) const { return qobject_cast<QComboBox*>(m_w->Data(element)->Control.data()); }
    QPushButton* Knopf(long element) const { return qobject_cast<QPushButton*>(m_w->Data(element)->Control.data()); }
    // Closes the wizard as its user closes it and lets go of the target database.
    void Beenden() {
        AssistentSchliessen(m_w);
        m_ziel.reset();
    }

private:
    clsTLDBPtr m_ziel;
    QPointer<frmTLAssistent> m_w;
};

}  // namespace ListsTest
