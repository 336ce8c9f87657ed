/*
 * Creates and ends the database window's controller, keeps the register of the live ones, and
 * answers what windows, wizards and runs ask of it. Open creates a controller, and the constructor
 * enters it in the register that Alle hands out. Requests for a record or the database go through
 * the Object overloads, which all end in the one taking a QObject.
 */
#include "databases/TLDatenbanken.h"
#include "databases/TLDatenbankenAssiEigner.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "letter/clsFax.h"
#include "letter/clsMail.h"
#include "letter/frmPrintAdresse.h"
#include "lists/frmCheckBox.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/print/Druck.h"
#include "shell/frmProgress.h"
#include "wizard/frmTLAssistent.h"

namespace {

QList<QPointer<TLDatenbanken>>& Register() {
    static QList<QPointer<TLDatenbanken>> r;
    return r;
}

}  // namespace

// The transfer and the selection take *mFortschritt, so that member must stay declared before
// them: the class's declaration order decides the initialisation, not this list.
TLDatenbanken::TLDatenbanken()
    : mFortschritt(new FortschrittsLauf(*this, this, mLaeufe)), mListendruck(new ListendruckLauf(*this, this)),
      mUebergabe(new UebergabeLauf(*this, *mFortschritt, this)),
      mSelektion(new SelektionsLauf(*this, *mFortschritt, this)), mFeldinhalt(new FeldinhaltLauf(*this, this, mLaeufe)) {
    Register().append(this);
}

const QList<QPointer<TLDatenbanken>>& TLDatenbanken::Alle() {
    Register().removeAll(nullptr);
    return Register();
}

// Leaves the register first, so that loops over Alle no longer meet a controller that is ending.
TLDatenbanken::~TLDatenbanken() {
    Register().removeAll(this);
    // The list and the wizards that work for this controller go with it.
    NebenfensterSchliessen();
    // The record mask closes without saving; its record, and with it an edit lock, goes.
    Bild.reset();
    frmDaten.reset();
    frmVIW.reset();
    frmSel.reset();
    if (frmGrid) {
        // The grid is cut off from this controller before it is deleted, so its closing cannot
        // call back into a half-ended object.
        frmDatengridMDI* grid = frmGrid.data();
        grid->disconnect(this);
        grid->SetOwner(nullptr);
        delete grid;
    }
    mFortschritt->Fortschritt_Schliessen();
    // The database is let go only after the windows that work on it.
    mDatenbank.reset();
}

// The caller gets GoNew's result unchanged; whether the controller stays depends on frmGrid alone.
long TLDatenbanken::Open(long progID, ArgDictPtr& args) {
    auto* c = new TLDatenbanken();
    const long r = c->GoNew(progID, args);
    // Without a window nothing holds the controller.
    if (!c->frmGrid) delete c;
    return r;
}

std::optional<QVariant> TLDatenbanken::Object(const QString& objType, QObject* caller) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Public Function Object(ByVal ObjType As String, Optional "
                                                     "Caller As Object) As Object"));
    const QString t = objType.toUpper();
    if (t != QLatin1String("DATENSATZ") && t != QLatin1String("RECORD")) return std::nullopt;
    if (!caller) {
        if (!mDatenbank) return std::nullopt;
        return QVariant::fromValue(mDatenbank);
    }
    // The mask may ask as itself or through its window. Without a record it gets no answer rather
    // than the grid's record, which may be a different one.
    if (frmDaten && (caller == frmDaten.get() || caller == static_cast<QObject*>(frmDaten->Window()))) {
        if (clsTLRecordPtr r = frmDaten->Record()) return QVariant::fromValue(r);
        return std::nullopt;
    }
    if (frmGrid)
        if (clsTLRecordPtr r = frmGrid->Record()) return QVariant::fromValue(r);
    return std::nullopt;
}

// The cast selects the QObject overload; without it this method would call itself endlessly.
std::optional<QVariant> TLDatenbanken::Object(const QString& objType, QWidget* caller) {
    return Object(objType, static_cast<QObject*>(caller));
}

std::optional<QVariant> TLDatenbanken::Object(const QString& objType) { return Object(objType, static_cast<QObject*>(nullptr)); }

void TLDatenbanken::eExcel(const std::shared_ptr<clsExcelHelper>& excel) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Public Property Set eExcel(ByVal Excel As Object)"));
    mExcel = excel;
}

frmList* TLDatenbanken::Liste() const { return frmSelektierte; }

clsIndexPtr TLDatenbanken::GridIndex() const { return frmGrid ? frmGrid->IndexObj() : nullptr; }

bool TLDatenbanken::Bewohner() const { return mDBName.toUpper() == QLatin1String("BEWOHNER"); }

QString TLDatenbanken::FeldTitel(long feld) const {
    // A resident database names its memo fields 14 and 15 after its memo titles 23 and 24.
    if (!Bewohner() || (feld != 14 && feld != 15)) return QString();
    // Field 14 reads slot 23 and field 15 slot 24, the last of the array's 25.
    return MemoTitel[std::size_t(feld + 9)];
}

IAssistentOwner* TLDatenbanken::AssistentenEigner(frmTLAssistent& a) { return new TLDatenbankenAssiEigner(this, &a); }
