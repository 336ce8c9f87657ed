#pragma once
// What the database window tests share: the tests' view of a controller's state, and real
// databases as fixtures.
#include "databases/TLDatenbanken.h"
#include "lists/GridTestSupport.h"
#include "masks/IOM.h"
#include "platform/controls/DatenGrid.h"
#include "platform/tlrtm.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

class TLDatenbankenPruefung {
public:
    explicit TLDatenbankenPruefung(TLDatenbanken& c) : c(c) {}
    TLDatenbanken& c;

    clsTLDBPtr Datenbank() const { return c.mDatenbank; }
    QString Caption() const { return c.mCaption; }
    QString DBName() const { return c.mDBName; }
    long HelpContextID() const { return c.mHelpContextID; }
    bool MitFaxButton() const { return c.mMitFaxButton; }
    bool MitEMailButton() const { return c.mMitEMailButton; }
    bool MitSpecialButton() const { return c.mMitSpecialButton; }
    QString SpecialButtons() const { return c.mSpecialButtons; }
    bool AutoSelect() const { return c.mAutoSelect; }
    bool AufkleberButton() const { return c.mAufkleberButton; }
    bool PortobuchVorhanden() const { return c.mPortobuchVorhanden; }
    bool NoList() const { return c.mNoList; }
    bool NoViw() const { return c.mNoViw; }
    QObject* Daten() const { return c.mDaten; }
    long NameFeld() const { return c.mNameFeld; }
    long OrtFeld() const { return c.mOrtFeld; }
    const std::vector<long>& DefFelder() const { return c.mDefFelder; }
    const std::array<QString, 25>& MemoTitel() const { return c.MemoTitel; }
    const std::array<QString, 10>& Rechnungszusaetze() const { return c.Rechnungszusaetze; }
    std::shared_ptr<IOM> frmDaten() const { return c.frmDaten; }
    frmProgress* Fortschritt() const { return c.Fortschritt; }
    long FortschrittTyp() const { return c.FortschrittTyp; }
    frmList* frmSelektierte() const { return c.frmSelektierte; }
    void SetfrmSelektierte(frmList* l) { c.frmSelektierte = l; }
    bool FortschrittInit(long typ) { return c.FortschrittInit(typ); }
    void CreateSpecialButtons(QString buttons) { c.CreateSpecialButtons(buttons); }
};

namespace DatenbankenTest {

// The captions of the grid window's command buttons from index 2 on with their command IDs
// ("<id>:<caption>"), in button order.
inline QStringList Kommandos(frmDatengridMDI* grid) {
    QStringList out;
    for (long i = 2; i < grid->ButtonCount(); ++i) {
        QPushButton* b = grid->cmdButton(i);
        out << b->property("Tag").toString() + QLatin1Char(':') + b->text();
    }
    return out;
}

}  // namespace DatenbankenTest
