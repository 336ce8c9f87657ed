#include "letter/ClassFactoryBrief.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QFile>
#include <QFileInfo>

namespace {

struct Kind {
    const char* name;
    const char* property;
};
// Kind number 1..4: database name and property name.
constexpr Kind Kinds[] = {{"Adressen", "Adressen"}, {"Texte", "Texte"}, {"Koepfe", "Koepfe"}, {"Briefe", "Briefe"}};

clsTLDBPtr& Slot(long kind) {
    static clsTLDBPtr dbs[4];
    return dbs[kind - 1];
}

// A definition text that can be used: it can be read, is not empty and parses. Another content
// than the built-in one is used as it is.
// One that exists but cannot be read whole is never replaced: the failure is thrown.
bool DefinitionUsable(const QString& path) {
    QByteArray bytes;
    if (const FileReplace::Result r = FileReplace::Read(path, bytes); !r) {
        if (r.Missing()) return false;
        throw TLError(r.number, r.description);
    }
    return !bytes.isEmpty() && ControlTld::Parse(bytes).has_value();
}

// Why the folder could not be made: the nearest part of it that exists is no folder, or cannot
// be written to.
QString OrdnerGrund(const QString& folder) {
    QFileInfo teil(folder);
    while (!teil.exists() && teil.absoluteFilePath() != teil.absolutePath()) teil = QFileInfo(teil.absolutePath());
    if (teil.exists() && !teil.isDir()) return QStringLiteral(" \"%1\" ist kein Ordner.").arg(teil.absoluteFilePath());
    if (teil.exists() && !QFileInfo(teil.absoluteFilePath()).isWritable())
        return QStringLiteral(" Der Ordner \"%1\" ist schreibgeschützt.").arg(teil.absoluteFilePath());
    return QString();
}

// Makes sure the definition text of database kind exists; false only when writing it failed. A
// definition left empty or unreadable (a full disk at an earlier start) is written anew; the
// file is replaced whole, so it never stays cut. A folder that cannot be made is raised, naming
// the database and the cause.
bool CreateDefinition(long kind) {
    const QString name = QString::fromLatin1(Kinds[kind - 1].name);
    const QString path = Common().MakePath(ClassFactoryBrief::WorkFolder(), name + QStringLiteral(".DBD"), QStringLiteral("Control.tld"));
    if (Common().FileExists(path) && DefinitionUsable(path)) return true;
    const QString folder = TLPath::Folder(TLPath::Native(path));
    if (!TLPath::MakeFolder(folder))
        throw TLError(75, QStringLiteral("Die Datenbank \"%1\" kann nicht angelegt werden: der Ordner \"%2\" lässt sich nicht "
                                         "erstellen.%3")
                              .arg(name, folder, OrdnerGrund(folder)));
    const QString text = Cp1252::decode(ClassFactoryBrief::Definition(kind));
    if (text.isEmpty()) return true;
    const FileReplace::Result written = FileReplace::Write(path, Cp1252::encode(text) + "\r\n");
    if (written) return true;
    Common().MsgBox(QStringLiteral("Beim Erzeugen einer Datei ist folgender Fehler aufgetreten:\r\rFehler-Nr.: %1 - %2")
                        .arg(written.number)
                        .arg(written.description),
                    MB::Critical);
    return false;
}

// Opens the database of that kind. One that another program holds while its tables still have to
// be made cannot open now: that is raised, so that the user hears of it and can try again. With
// melden, every other failure is raised as well, naming the database and the cause (a full
// disk, a read-only or damaged file); without it the caller goes on to make the definition.
clsTLDBPtr Oeffnen(long kind, bool melden) {
    const QString name = QString::fromLatin1(Kinds[kind - 1].name);
    clsTLDBPtr db = clsTLDB::Create();
    const long err = db->Oeffnen(Common().MakePath(ClassFactoryBrief::WorkFolder(), name), false, 0);
    Env().SetLastError(err);
    if (err == 0) return db;
    if (err == TLErr::DatabaseBusy) throw TLError(TLErr::DatabaseBusy, DbStorage::BesetztMeldung(name));
    if (melden)
        throw TLError(err, QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden. %2").arg(name, db->OeffnenFehler()));
    return nullptr;
}

clsTLDBPtr Get(long kind) {
    clsTLDBPtr& db = Slot(kind);
    const QString prop = QString::fromLatin1(Kinds[kind - 1].property);
    Fehlerwacht::Instance().Enter(QStringLiteral("[ClassFactoryBrief] Public Property Get %1() As clsTLDB").arg(prop));
    // A record that cannot be stored when it is released is noted in the log book.
    DbLog::SetSink([](const QString& e, const QString& d) { TLStart::WriteLog(e, d); });
    clsTLDBPtr result;
    Procedure(QStringLiteral("ClassFactoryBrief"), prop + QStringLiteral(" [GET]")).Run({
        {50000, [&] {
             if (db) {
                 result = db;
                 Procedure::Leave();
             }
         }},
        {50010, [&] { db = Oeffnen(kind, false); }},
        {50020, [&] {
             if (db || !CreateDefinition(kind)) return;
             db = Oeffnen(kind, true);
             if (db && kind == 3) {
                 // Sample letterheads, one per allowed record; a full database takes no more.
                 db->BeginTrans();
                 try {
                     for (long n = 1; n <= db->Maske()->MaxSaetze(); ++n) {
                         clsTLRecordPtr r = db->NeuerRecord();
                         if (!r) break;
                         r->SetFeld(1, QString::number(n));
                         r->SetFeld(2, QStringLiteral("Muster %1").arg(n));
                     }  // each record is stored as it is released
                     db->CommitTrans();
                 } catch (...) {
                     db->Rollback();
                     throw;
                 }
             }
         }},
        {50030, [&] {
             if (db) db->SetIndex(1);
             result = db;
         }},
    });
    return result;
}

}  // namespace

namespace ClassFactoryBrief {

clsTLDBPtr Adressen() { return Get(1); }
clsTLDBPtr Texte() { return Get(2); }
clsTLDBPtr Koepfe() { return Get(3); }
clsTLDBPtr Briefe() { return Get(4); }

QByteArray Definition(long kind) {
    if (kind < 1 || kind > 4) return QByteArray();
    QFile f(QStringLiteral(":/definitions/%1.tld").arg(QString::fromLatin1(Kinds[kind - 1].name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString WorkFolder() {
    if (!TLStart::WorkDir.isEmpty()) return TLStart::WorkDir;
    return TLPath::Join(XdgPaths::DocumentsDir(), Env().AppTitle());
}

void Release() {
    for (long k = 1; k <= 4; ++k) Slot(k).reset();
}

void ResetForTests() { Release(); }

}  // namespace ClassFactoryBrief
