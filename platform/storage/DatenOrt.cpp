#include "platform/storage/DatenOrt.h"

#include <libpq-fe.h>

#include <map>
#include <string>

namespace {

// The setting's keywords and their values; false when the client library cannot read it (its
// message is never used: it may quote the setting).
bool Lesen(const QByteArray& text, std::map<std::string, QString>& werte) {
    char* fehler = nullptr;
    PQconninfoOption* optionen = PQconninfoParse(text.constData(), &fehler);
    if (fehler) PQfreemem(fehler);
    if (!optionen) return false;
    for (PQconninfoOption* o = optionen; o->keyword; ++o)
        if (o->val && *o->val) werte[o->keyword] = QString::fromUtf8(o->val);
    PQconninfoFree(optionen);
    return true;
}

}  // namespace

namespace DatenOrt {

QString Text(const QString& verbindung, const QString& lokalerOrdner) {
    if (verbindung.trimmed().isEmpty()) return QStringLiteral("Datenordner: ") + lokalerOrdner;
    std::map<std::string, QString> werte;
    if (!Lesen(verbindung.toUtf8(), werte))
        return QStringLiteral("Datenbankserver: die Einstellung ist fehlerhaft");
    // A database name may itself be a whole connection string: only its database name counts.
    for (int tiefe = 0; tiefe < 2; ++tiefe) {
        const QString db = werte.count("dbname") ? werte["dbname"] : QString();
        if (!db.contains(QLatin1Char('=')) && !db.contains(QLatin1String("://"))) break;
        std::map<std::string, QString> innen;
        werte.erase("dbname");
        if (Lesen(db.toUtf8(), innen) && innen.count("dbname")) werte["dbname"] = innen["dbname"];
    }
    QString host = werte.count("host") ? werte["host"] : werte.count("hostaddr") ? werte["hostaddr"] : QString();
    QString db = werte.count("dbname") ? werte["dbname"] : QString();
    // The service file names them: the service's name stands for both.
    if (werte.count("service")) {
        if (host.isEmpty()) host = QStringLiteral("Dienst ") + werte["service"];
        if (db.isEmpty()) return QStringLiteral("Datenbankserver: ") + host;
    }
    // As the client library goes on without them: the local server, the database of the user's name.
    if (host.isEmpty()) host = QStringLiteral("localhost");
    if (db.isEmpty()) db = werte.count("user") ? werte["user"] : QString();
    return QStringLiteral("Datenbankserver: ") + host + (db.isEmpty() ? QString() : QLatin1Char('/') + db);
}

}  // namespace DatenOrt
