/*
 * Looks up the server setting afresh on each call; a blank user value still hides the machine's
 * value.
 */
#include "platform/tlrtm/db/DbServer.h"

#include "platform/tlrtm/Registry.h"

namespace DbServer {

QString Verbindung() {
    const QString key = QStringLiteral("Velinor\\Datenbank");
    const QString name = QStringLiteral("Server");
    if (auto v = Registry::User().Value(key, name)) return v->trimmed();
    return Registry::MachineValue(key, name).value_or(QString()).trimmed();
}

}  // namespace DbServer
