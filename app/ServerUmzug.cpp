#include "app/ServerUmzug.h"

#include "core/DataFromDB.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/FileReplace.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbUmzug.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace {

// The ".DBD" folder of a database path (relative: in the work folder), or empty when there is
// no database with a definition.
QString DbdOrdner(const QString& pfad, const QString& arbeitsordner) {
    QString p = TLPath::Native(pfad.trimmed());
    while (p.endsWith(u'/') && p.size() > 1) p.chop(1);
    if (p.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) p.chop(4);
    if (p.isEmpty()) return QString();
    if (QFileInfo(p).isRelative()) p = TLPath::Join(arbeitsordner, p);
    const QString ordner = TLPath::FindCaseInsensitive(TLPath::Folder(p), TLPath::FileName(p) + QStringLiteral(".DBD"));
    if (!QFileInfo(TLPath::FindCaseInsensitive(ordner, QStringLiteral("Control.tld"))).isFile()) return QString();
    return QFileInfo(ordner).canonicalFilePath();
}

// The database paths a definition names: the database part of a database pick (@1) and of a
// chain look-up (@4), which runs to the first ":" from the third character on, and the folder of
// a catalogue of options (@5, its second part).
QStringList GenannteDatenbanken(const TldDefinition& def) {
    QStringList namen;
    auto verbindung = [&](const QString& param) {
        if (param.isEmpty()) return;
        const qsizetype colon = param.indexOf(u':', 2);
        QString name = colon < 0 ? param : param.left(colon);
        DataFromDB::ReplaceString(name);
        name = DataFromDB::ConnectDatabasePath(name, QString(), QString());
        if (!name.isEmpty()) namen << name;
    };
    for (const TldField& f : def.Felder) {
        verbindung(f.Param[1]);
        verbindung(f.Param[4]);
        const QStringList teile = f.Param[5].split(u':');
        if (teile.size() > 1) {
            QString pfad = teile[1];
            DataFromDB::ReplaceString(pfad);
            if (pfad.startsWith(QLatin1String(".."))) pfad = Common().MakePath(Env().RtmDataDir(), pfad.mid(3));
            if (!pfad.trimmed().isEmpty()) namen << pfad;
        }
    }
    return namen;
}

}  // namespace

namespace ServerUmzug {

bool Verlangt(const QStringList& args) {
    for (const QString& a : args)
        if (a.compare(QLatin1String("/ServerUmzug"), Qt::CaseInsensitive) == 0 ||
            a.compare(QLatin1String("-ServerUmzug"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Datenbanken(const QString& arbeitsordner) {
    QStringList gefunden;
    QSet<QString> gesehen;
    auto aufnehmen = [&](const QString& ordner) {
        if (ordner.isEmpty() || gesehen.contains(ordner)) return;
        gesehen.insert(ordner);
        gefunden << ordner;
    };
    const QDir dir(arbeitsordner);
    for (const QString& eintrag : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (eintrag.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) aufnehmen(DbdOrdner(dir.filePath(eintrag), arbeitsordner));
    // The databases named by a definition found so far, until no new one comes.
    for (qsizetype i = 0; i < gefunden.size(); ++i) {
        QByteArray bytes;
        if (!FileReplace::Read(TLPath::FindCaseInsensitive(gefunden[i], QStringLiteral("Control.tld")), bytes)) continue;
        const auto def = ControlTld::Parse(bytes);
        if (!def) continue;
        for (const QString& name : GenannteDatenbanken(*def)) aufnehmen(DbdOrdner(name, arbeitsordner));
    }
    return gefunden;
}

int Ausfuehren(QTextStream& out, QTextStream& fehler) {
    const QString server = DbServer::Verbindung();
    if (server.isEmpty()) {
        fehler << QStringLiteral("Es ist kein Datenbankserver eingestellt (Wert \"Server\" des Schlüssels \"Velinor\\Datenbank\" "
                                 "in Talvenor/registry.ini). Es wurde nichts übernommen.")
               << Qt::endl;
        return 2;
    }
    const QString arbeitsordner = ClassFactoryBrief::WorkFolder();
    const QStringList datenbanken = Datenbanken(arbeitsordner);
    if (datenbanken.isEmpty()) {
        fehler << QStringLiteral("Im Ordner \"%1\" liegt keine Datenbank. Es wurde nichts übernommen.").arg(arbeitsordner) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Übernahme der Datenbanken dieses Arbeitsplatzes auf den Datenbankserver:") << Qt::endl;
    int uebernommen = 0;
    for (const QString& ordner : datenbanken) {
        const DbUmzug::Ergebnis e = DbUmzug::Verschieben(ordner, server);
        // Each database is let go before the next, so that its local file is closed whole.
        DbStorage::AlleSchliessen();
        if (e.Uebernommen) ++uebernommen;
        out << DbUmzug::Zeile(e) << Qt::endl;
    }
    out << QStringLiteral("%1 von %2 Datenbanken übernommen.").arg(uebernommen).arg(datenbanken.size()) << Qt::endl;
    return uebernommen == datenbanken.size() ? 0 : 1;
}

}  // namespace ServerUmzug
