#pragma once
// The database window controller as far as the grid window needs it: GoNew opens the database
// handed over in the arguments in a grid window (caption, index, the program ID as help
// context), the close button unloads the window, and Object answers the current record. The
// controller lives as long as its grid window.
#include "lists/frmDatengridMDI.h"
#include "platform/tlrtm/ArgDict.h"

#include <QObject>
#include <QPointer>

class TLDatenbanken : public QObject, public IGridOwner {
    Q_OBJECT
public:
    TLDatenbanken();
    ~TLDatenbanken() override;

    // Opens the database of args "DB" in a new grid window; 0 when it shows, -1 without a
    // database.
    long GoNew(long progID, const ArgDictPtr& args);
    // A new controller that ends with its window: the command 30010-30040.
    static long Open(long progID, ArgDictPtr& args);

    std::optional<QVariant> Object(const QString& objType, QWidget* caller) override;
    frmDatengridMDI* frmGrid() const { return m_grid; }

private:
    void frmGrid_ButtonClick(long index);

    QPointer<frmDatengridMDI> m_grid;
};
