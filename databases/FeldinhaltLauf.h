#pragma once
// The field content change of a database window's selected-records list: a wizard whose page 1
// chooses a field of the database and page 2 takes its new content; Finish writes it into every
// listed record, in slices, skipping records held elsewhere, and tells what it changed. There is
// at most one wizard per run object; it goes when it ends or when Schliessen closes it.
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class IAssistentOwner;
class frmList;
class frmTLAssistent;

class FeldinhaltLauf : public QObject {
public:
    // What the run needs from the database window that starts it.
    class Fenster {
    public:
        virtual ~Fenster() = default;
        // The window's database; null when none is open.
        virtual clsTLDBPtr Datenbank() const = 0;
        // The selected-records list whose records (row keys "R" and the number) the run
        // changes; null when it is closed.
        virtual frmList* Liste() const = 0;
        // The caption the window shows for field feld instead of the mask's (a resident
        // database's memo titles); empty for the mask's own.
        virtual QString FeldTitel(long feld) const = 0;
        // The owner the wizard gets (a child of the wizard): it answers the wizard's object
        // requests for the window.
        virtual IAssistentOwner* AssistentenEigner(frmTLAssistent& a) = 0;
    };

    // eigner: the window's controller, the run's parent; a close or end requested for it stops
    // the run after a whole record. laeufe: the controller's count of runs
    // under way on its database, raised while the run writes.
    FeldinhaltLauf(Fenster& fenster, QObject* eigner, long& laeufe);

    // Opens the wizard, or brings the open one forward.
    void Zeigen();
    // The open wizard; null when none is open.
    frmTLAssistent* Assistent() const;
    // Closes the open wizard as the program's end does: it hears its cancel and its end.
    void Schliessen();

private:
    // The module name the run's procedures report their errors under: the window's.
    static inline const QString kModul = QStringLiteral("TLDatenbanken");

    void AssiFeldinhaltAendern_AssInitialize();
    void AssiFeldinhaltAendern_LoadPage(long Page, QString& Titel, QString& Hilfe);
    void AssiFeldinhaltAendern_SaveResults(long Page);
    void AssiFeldinhaltAendern_Ready();
    void AssiFeldinhaltAendern_AssTerminate();

    Fenster& m_fenster;
    QObject* m_eigner;
    long& m_laeufe;
    QPointer<frmTLAssistent> AssiFeldinhaltAendern;
    long mAendernFeld = 0;
    QString mAendernText, mNeuerInhalt;
    // The new content has no text: the run empties the field and asks first.
    bool mAendernLeert = false;
    std::vector<long> mAendernFelder;  // the field numbers of the entries of the wizard's page 1
};
