// The chain look-up: a popup listing one column of the chain of a record in another database.
#include "masks/frmIOM.h"

#include "core/DataFromDB.h"
#include "core/TLStart.h"
#include "platform/base/NumberText.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"

QString frmIOM::GetKetteDataFromDB(const QString& dbConnect, const TLText* feld) {
    // The database part runs to the first ":" from the third character on (a drive letter
    // belongs to the path).
    const qsizetype colon = dbConnect.indexOf(u':', 2);
    QString name = colon < 0 ? dbConnect : dbConnect.left(colon);
    DataFromDB::ReplaceString(name);
    name = DataFromDB::ConnectDatabasePath(name, QStringLiteral("Verwendung von \"..\" bei DBConnect."),
                                           QStringLiteral("frmIOM.GetKetteDataFromDB"));
    if (name.isEmpty()) return QString();
    const QStringList parts = colon < 0 ? QStringList() : dbConnect.mid(colon + 1).split(u':');
    if (parts.size() < 4) {
        Common().MsgBox(QStringLiteral("Ungültiger DBConnect: \"%1\"").arg(dbConnect), MB::Critical, QStringLiteral("frmIOM.GetKetteDataFromDB"));
        return QString();
    }
    const long indexNr = long(NumberText::Val(parts[0]));
    const QString key = parts[1];
    const long chainField = long(NumberText::Val(parts[2]));
    const long column = long(NumberText::Val(parts.mid(3).join(u':')));
    TLStart::Hourglass(true);
    clsTLDBPtr db = Common().OpenDatabase(name, true, 0);
    TLStart::Hourglass(false);
    if (!db) return QString();
    db->SetIndex(indexNr);
    if (!db->Suchen(key)) return QString();
    // The record found must carry exactly the key in the index's key fields.
    QStringList found;
    for (long part = 1; part <= 3 && db->Maske(); ++part)
        if (const long f = db->Maske()->IndexDef(indexNr, part); f > 0) found << db->Feld(f);
    if (found.isEmpty() || found.join(u' ') != key) return QString();
    TextTable rows;
    long count = 0;
    if (!db->KetteLesen(db->KettenNr(chainField), rows, count) || count <= 0) return QString();
    if (column < 1 || column > rows.size()) {
        Common().MsgBox(QStringLiteral("Die Kette hat keine Spalte %1.").arg(column), MB::Critical, QStringLiteral("frmIOM.GetKetteDataFromDB"));
        return QString();
    }
    const QStringList& values = rows[column - 1];
    QString chosen;
    const long n = TLStart::ShowPopUpMenue(FindPopupPosition(feld, true), FindPopupPosition(feld, false), 0, chosen, values);
    return n >= 1 && n <= values.size() ? values[n - 1] : QString();
}
