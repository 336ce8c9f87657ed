#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/SubClass.h"
#include "platform/controls/DatenGrid.h"
#include "platform/tlrtm/db/clsIndex.h"
#include "platform/tlrtm/db/clsRecordSet.h"
#include "platform/tlrtm/db/clsTLDB.h"

TLDatenbanken::TLDatenbanken() = default;

TLDatenbanken::~TLDatenbanken() {
    if (m_grid) delete m_grid.data();
}

long TLDatenbanken::Open(long progID, ArgDictPtr& args) {
    auto* c = new TLDatenbanken();
    const long r = c->GoNew(progID, args);
    if (!c->m_grid) delete c;
    return r;
}

long TLDatenbanken::GoNew(long progID, const ArgDictPtr& args) {
    clsTLDBPtr db = args ? args->Item(QStringLiteral("DB")).value<clsTLDBPtr>() : nullptr;
    if (!db) return -1;
    auto* grid = new frmDatengridMDI();
    m_grid = grid;
    grid->SetOwner(this);
    grid->SetHelpContextID(progID);
    grid->setWindowTitle(args->Text(QStringLiteral("Caption")));
    connect(grid, &frmDatengridMDI::ButtonClick, this, [this](long index) { frmGrid_ButtonClick(index); });
    // The controller ends with its window.
    connect(grid, &frmDatengridMDI::Unloaded, this, [this](int&) { deleteLater(); });
    grid->Load();
    // The order asked for, without changing the current index of the database object, which
    // other windows share.
    const long index = args->Item(QStringLiteral("Index")).toLongLong();
    clsIndexPtr ix;
    if (index > 0 && db->IndexFeldNr(index) > 0) ix = db->RecordSet()->IndexObj(db->IndexFeldNr(index));
    if (ix) {
        ix->Suchen(QStringLiteral("#") + QString::number(db->AktuellerSatz()), QString(), QString());
        grid->SetIndexObj(ix);
    } else {
        grid->SetDatenBank(db);
    }
    grid->Show();
    return 0;
}

void TLDatenbanken::frmGrid_ButtonClick(long index) {
    if (index != 0 || !m_grid) return;
    m_grid->Unload();
    if (QWidget* main = SubClass::MDIMain()) main->setFocus();
}

std::optional<QVariant> TLDatenbanken::Object(const QString& objType, QWidget* caller) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Public Function Object(ByVal ObjType As String, Optional "
                                                     "Caller As Object) As Object"));
    const QString t = objType.toUpper();
    if ((t == QLatin1String("DATENSATZ") || t == QLatin1String("RECORD")) && m_grid)
        if (clsTLRecordPtr r = m_grid->Record()) return QVariant::fromValue(r);
    return std::nullopt;
}
