/*
 * Lets the user choose a record from a database and copies fields of it into the caller's array,
 * all steered by one connect string. GetDataFromDB splits that string at its colons, expands
 * placeholders in the database part with ReplaceString and turns it into a path with
 * ConnectDatabasePath. It then opens the database, switches the index for the choice and restores
 * it, and finally works through the list of assignments. The numbers in the string are read by
 * Val, which yields 0 where no digits stand.
 */
#include "core/DataFromDB.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>

namespace {

// Null until SetDatabaseResolver is called. The pointer is not owned here, so the resolver must
// outlive its registration or be reset to null.
IDatabaseResolver*& Resolver() {
    static IDatabaseResolver* r = nullptr;
    return r;
}

QString WithSeparator(QString v) {
    if (!v.endsWith(u'\\') && !v.endsWith(u'/')) v += u'\\';
    return v;
}

// Decimals and exponents such as "1.5" or "1e3" count as numbers too; an empty text does not.
bool IsNumberText(const QString& t) {
    bool ok = false;
    t.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

namespace DataFromDB {

void SetDatabaseResolver(IDatabaseResolver* resolver) { Resolver() = resolver; }

// A name starting with ".." is taken relative to the shared data folder: "..\Adr\x.db>Y" loses its
// first three characters and everything from ">" on, leaving "Adr/x.db" below that folder. Other
// names are merely cut at ">". An empty result means that there is no usable path.
QString ConnectDatabasePath(QString name, const QString& ideMessage, const QString& ideTitle) {
    if (name.startsWith(QLatin1String(".."))) {
        if (TLStart::IsIDE()) Common().MsgBox(ideMessage, MB::Critical, ideTitle);
        const QString shared = QDir::cleanPath(Env().RtmDataDir());
        QString rest = name.mid(3);
        const qsizetype gt = rest.indexOf(u'>');
        if (gt >= 0) rest = rest.left(gt);
        rest.replace(u'\\', u'/');
        // The path may not climb out of the shared data folder.
        const QString path = QDir::cleanPath(shared + u'/' + rest);
        // The slash belongs to the comparison: without it a neighbouring folder whose name merely
        // begins like the shared one would pass.
        if (rest.isEmpty() || !path.startsWith(shared + u'/')) return QString();
        return path;
    }
    const qsizetype gt = name.indexOf(u'>');
    if (gt >= 0) name = name.left(gt);
    return name;
}

// Reads leading digits and ignores what follows: "12abc" gives 12, "-5" gives -5, "abc" gives 0.
// Reading stops once the value has reached 1000000000, which keeps the multiplication from
// overflowing.
long Val(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) neg = text[i++] == u'-';
    long long v = 0;
    while (i < text.size() && text[i].isDigit() && v < 1000000000LL) v = v * 10 + text[i++].digitValue();
    return static_cast<long>(neg ? -v : v);
}

// Replaces placeholders between « and » in place, regardless of case. Where the closing » is
// missing, the rest of the text counts as the name. Unknown names stay in the text unchanged.
void ReplaceString(QString& Text) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[DataFromDB] Public Sub ReplaceString(ByRef Text As String)"),
                                  {{QStringLiteral("Text"), Text}});
    Procedure(QStringLiteral("DataFromDB"), QStringLiteral("ReplaceString")).Run({{50000, [&] {
        qsizetype pos = 0;
        while ((pos = Text.indexOf(u'«', pos)) >= 0) {
            qsizetype end = Text.indexOf(u'»', pos + 1);
            const qsizetype nameEnd = end < 0 ? Text.size() : end;
            const QString name = Text.mid(pos + 1, nameEnd - pos - 1).toUpper();
            const qsizetype after = end < 0 ? Text.size() : end + 1;
            QString value;
            bool known = true;
            if (name == QLatin1String("RTMDIR")) value = Env().RtmDir();
            else if (name == QLatin1String("RTMDATADIR")) value = Env().RtmDataDir();
            else if (name == QLatin1String("APPDATADIR")) value = TLStart::WorkDir.isEmpty() ? QStringLiteral("Daten") : TLStart::WorkDir;
            else if (name == QLatin1String("APPPARAMS")) value = QString();
            else known = false;
            if (!known) {
                pos = after;
                continue;
            }
            value = WithSeparator(value);
            Text = Text.left(pos) + value + Text.mid(after);
            // Searching resumes behind the inserted value, so a « inside it is not expanded again
            // and the loop must end.
            pos += value.size();
        }
    }}});
}

// DBConnect reads "database:index:caption:assignments:offset", the offset being optional. With
// "C:\Adr.db:2:Kunde:1=3,2=4+5:10" the record is chosen by index 2, its field 3 goes to
// Felder[FeldNummer + 1], fields 4 and 5 go joined to Felder[FeldNummer + 2], and FeldVersatz
// becomes 10. The result is true only when the last step ran to its end; Felder must already have
// its dimensions.
bool GetDataFromDB(const QString& DBConnect, long FeldNummer, QString SuchText, FelderArray& Felder, long& FeldVersatz) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[DataFromDB] Public Function GetDataFromDB(ByVal DBConnect As String, ByVal FeldNummer As Long, "
                       "ByVal SuchText As String, ByRef Felder() As String, ByRef FeldVersatz As Long) As Boolean"),
        {{QStringLiteral("DBConnect"), DBConnect},
         {QStringLiteral("FeldNummer"), FeldNummer},
         {QStringLiteral("SuchText"), SuchText},
         {QStringLiteral("Felder"), ParamValue::Array(Felder.Filled() ? QList<QPair<long, long>>{{Felder.LBound, Felder.UBound()}}
                                                                        : QList<QPair<long, long>>{})},
         {QStringLiteral("FeldVersatz"), FeldVersatz}});
    bool result = false;
    // The steps are separate lambdas, so what one hands to the next has to live out here.
    clsTLDBPtr db;
    QString rest, caption, targets;
    long indexNr = 0;
    clsTLRecordPtr rec;
    Procedure(QStringLiteral("DataFromDB"), QStringLiteral("GetDataFromDB")).Run({
        {50000, [&] {
             if (!Felder.Filled()) {
                 if (Common().MsgBox(QStringLiteral("Das Rückgabearray MUSS entsprechend groß definiert sein.\r"
                                                    "Soll das Programm jetzt abgebrochen werden?"),
                                     MB::YesNo | MB::Critical, QStringLiteral("Fehler mit GetDataFromDB")) == MB::IdYes)
                     EndProgram();
                 Procedure::Leave();
             }
         }},
        {50010, [&] {
             // Database part: up to the first ":" from the third character on (a drive letter
             // belongs to the path).
             const qsizetype colon = DBConnect.indexOf(u':', 2);
             // Two further colons are required, so index, caption and assignments must be present,
             // though each may be empty.
             if (colon < 0 || DBConnect.mid(colon + 1).count(u':') < 2)
                 throw TLError(TLErr::InvalidCall, QStringLiteral("Ungültiger DBConnect: \"%1\"").arg(DBConnect),
                               QStringLiteral("DataFromDB"));
             QString name = DBConnect.left(colon);
             rest = DBConnect.mid(colon + 1);
             // Expansion comes after the split, so a colon in an inserted folder cannot shift the
             // parts.
             ReplaceString(name);
             name = ConnectDatabasePath(name, QStringLiteral("Unzulässige Verwendung von \"..\" in DBConnect"),
                                        QStringLiteral("GetDataFromDB"));
             if (name.contains(u'*') || name.contains(u'?')) {
                 Common().MsgBox(QStringLiteral("Hier müßte Filebox noch rein!"));
                 Procedure::Leave();
             }
             if (name.isEmpty()) Procedure::Leave();
             // The resolver is asked first; if there is none, or it has no such database, the file
             // is opened directly.
             if (Resolver()) db = Resolver()->GetDatabase(name);
             if (!db) db = Common().OpenDatabase(name, false, 0);
             if (!db) Procedure::Leave();
         }},
        {50020, [&] {
             QString indexPart = rest.section(u':', 0, 0);
             const qsizetype comma = indexPart.indexOf(u',');
             if (comma >= 0) indexPart = indexPart.left(comma);
             const QString t = indexPart.trimmed();
             // A number is taken as the index itself, and an empty part gives 0. Any other text is
             // a field name, looked up in the mask and translated to the index of that field.
             if (t.isEmpty() || t[0].isDigit() || t[0] == u'-' || t[0] == u'+')
                 indexNr = Val(t);
             else
                 indexNr = db->Maske()->IndexVonFeld(db->Maske()->FeldNr(t));
             caption = rest.section(u':', 1, 1);
             targets = rest.section(u':', 2, 2);
             // A search text that is no number is dropped when there is no index to search by.
             if (!IsNumberText(SuchText) && indexNr == 0) SuchText.clear();
         }},
        {50030, [&] {
             // The database may be in use elsewhere, so its index is noted and put back whether
             // the choice returns or throws.
             const long remembered = db->IndexVonFeld(db->IndexFeld());
             db->SetIndex(indexNr);
             try {
                 rec = Common().ChooseRecord(db, caption, SuchText, QString());
             } catch (...) {
                 db->SetIndex(remembered);
                 throw;
             }
             db->SetIndex(remembered);
             if (!rec) Procedure::Leave();
         }},
        {50040, [&] {
             // Assignments starting with "#U" are not copied here, yet the call still succeeds and
             // sets FeldVersatz.
             if (!targets.startsWith(QLatin1String("#U"))) try {
                 // The source field may be given by number or by name.
                 auto source = [&](const QString& s) {
                     const QString t = s.trimmed();
                     return (!t.isEmpty() && (t[0].isDigit() || t[0] == u'-')) ? Val(t) : db->Maske()->FeldNr(t);
                 };
                 // An index outside the array is reported and ends the whole call with false;
                 // values stored by earlier assignments remain in Felder.
                 auto put = [&](long index, const QString& value) {
                     if (!Felder.Has(index)) {
                         Common().MsgBox(QStringLiteral("Feld %1 ist nicht im Felderarray vorhanden.\rFelderarray ist von %2 bis %3 dimensioniert.")
                                             .arg(index).arg(Felder.LBound).arg(Felder.UBound()),
                                         MB::Critical, QStringLiteral("Fehler in GetDataFromDB"));
                         return false;
                     }
                     Felder[index] = value;
                     return true;
                 };
                 for (const QString& item : targets.split(u',', Qt::SkipEmptyParts)) {
                     const QString target = item.section(u'=', 0, 0);
                     const QString src = item.section(u'=', 1);
                     if (target.contains(u'.')) {
                         // "1.3=5" copies a run: for k = 1 to 3 the source is 5 - 1 + k, so fields
                         // 5, 6 and 7 go to offsets 1, 2 and 3. With equal bounds a single field
                         // is copied, and with the first bound above the second nothing is.
                         const long n = Val(target.section(u'.', 0, 0));
                         const long m = Val(target.section(u'.', 1));
                         const long s = source(src);
                         if (n != m) {
                             for (long k = n; k <= m; ++k)
                                 if (!put(FeldNummer + k, rec->Feld(s - n + k))) Procedure::Leave();
                             continue;
                         }
                         if (!put(FeldNummer + n, rec->Feld(s))) Procedure::Leave();
                         continue;
                     }
                     const long n = Val(target);
                     // Empty fields are left out before joining, so no stray spaces appear. If
                     // every source is empty, the target is overwritten with an empty text.
                     QStringList parts;
                     for (const QString& s : src.split(u'+')) {
                         const QString v = rec->Feld(source(s));
                         if (!v.isEmpty()) parts << v;
                     }
                     if (!put(FeldNummer + n, parts.join(u' '))) Procedure::Leave();
                 }
             } catch (const TLError&) {
                 // Any other failure while copying: no record is handed back.
                 Procedure::Leave();
             }
             // At most three characters of the offset count, so "1234" gives 123; a missing offset
             // gives 0.
             FeldVersatz = Val(rest.section(u':', 3).left(3));
             result = true;
         }},
    });
    return result;
}

}  // namespace DataFromDB
