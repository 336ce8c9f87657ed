#pragma once
// The documents of one record as the database window opens them: a document window over the
// record's folder (<work folder>/Dokumente/<database word>/<key>), with a button for a new blank
// word-processor document and one for a new blank spreadsheet where the desktop names a program
// for them, and closing that window when the database window closes. A window outlives the
// entry that opened it (the database window replaces its entry on every documents click): it
// keeps its own owner and deletes itself when it closes.
#include "databases/IShowDoku.h"
#include "documents/frmShowDoku.h"

#include <QObject>
#include <QPointer>

class clsShowdoku : public IShowDoku {
public:
    clsShowdoku();
    ~clsShowdoku() override;

    // Opens the record's window, or adopts the open window of the same record it brings forward.
    long Go(long progID, const ArgDictPtr& args, const QString& nummer, const QString& name, const QString& datenbankName) override;
    void Schliessen() override;

    frmShowDoku* DokuForm() const { return m_form; }
    QString DocumentFolder() const { return m_folder; }

    // Sets the program's factory of document entries.
    static void Register();

private:
    void Release();

    QPointer<frmShowDoku> m_form;
    QString m_folder;
};
