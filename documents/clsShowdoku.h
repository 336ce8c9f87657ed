#pragma once
// The documents of one record as the database window opens them: a document window over the
// record's folder (<work folder>/Dokumente/<database word>/<key>), with a button for a new blank
// word-processor document and one for a new blank spreadsheet where the desktop names a program
// for them, and closing that window when the database window closes.
#include "databases/IShowDoku.h"
#include "documents/frmShowDoku.h"

#include <QObject>
#include <QPointer>

class clsShowdoku : public QObject, public IShowDoku, public IShowDokuOwner {
    Q_OBJECT
public:
    clsShowdoku();
    ~clsShowdoku() override;

    long Go(long progID, const ArgDictPtr& args, const QString& nummer, const QString& name, const QString& datenbankName) override;
    void Schliessen() override;

    // The owner's answers to the window: the root node of a tree; nothing else.
    bool SetNodes(QTreeWidget* tree) override;
    std::optional<QString> Version() override;

    frmShowDoku* DokuForm() const { return m_form; }
    QString DocumentFolder() const { return m_folder; }

    // Sets the program's factory of document entries.
    static void Register();

private:
    void DokuForm_ButtonClick(long id);

    QPointer<frmShowDoku> m_form;
    QString m_folder;
};
