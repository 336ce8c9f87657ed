#include "platform/storage/PgUrsache.h"

#include "platform/base/TLError.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"

namespace {
constexpr long StorageError = 3043;
const QString Verwalter = QStringLiteral("Bitte wenden Sie sich an den Verwalter des Datenbankservers.");
}  // namespace

QString PgUrsache::VerbindungUnterbrochen() { return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen."); }

PgUrsache PgUrsache::Von(const QByteArray& state, bool selbstAbgebrochen, const QString& datenbank, const QString& serverText) {
    const QByteArray klasse = state.left(2);
    const QString nichts = QStringLiteral("Was der Vorgang schreiben sollte, wurde nicht gespeichert.");
    // No state: the client library could not reach the server. Class 08: the connection failed;
    // 57P01..57P05: the server ends or has not started, or ended the session;
    // idle_in_transaction_session_timeout ends the session as well.
    if (state.isEmpty() || klasse == "08" || state.startsWith("57P") || state == "25P03")
        return {Art::Verbindung, DbServer::VerbindungUnterbrochen, VerbindungUnterbrochen()};
    if (state == "57014") {
        // query_canceled: this program's own cancel, or the server's time limit (statement_timeout)
        // or its administrator.
        if (selbstAbgebrochen)
            return {Art::Abgebrochen, TLErr::DatabaseBusy,
                    QStringLiteral("Der Vorgang in der Datenbank \"%1\" wurde abgebrochen. %2").arg(datenbank, nichts)};
        return {Art::Zeitgrenze, ServerGrenze,
                QStringLiteral("Der Datenbankserver hat den Vorgang in der Datenbank \"%1\" beendet: er dauerte länger, als "
                               "die Zeitgrenze des Servers erlaubt. %2 Ein neuer Versuch endet ebenso. %3")
                    .arg(datenbank, nichts, Verwalter)};
    }
    // lock_not_available: another session holds it beyond the lock time-out.
    if (state == "55P03") return {Art::Belegt, TLErr::DatabaseBusy, DbStorage::BesetztMeldung(datenbank)};
    if (klasse == "40")
        return {Art::Konflikt, TLErr::DatabaseBusy,
                QStringLiteral("Die Datenbank \"%1\" wurde zur selben Zeit an einem anderen Arbeitsplatz geändert. %2 Bitte "
                               "versuchen Sie es noch einmal.")
                    .arg(datenbank, nichts)};
    // The system below refused it, as a folder without the right or a full disk refuses a
    // local database's file.
    if (state == "42501")
        return {Art::KeinRecht, DbStorage::DatentraegerFehler,
                QStringLiteral("Dieser Arbeitsplatz hat auf dem Datenbankserver kein Recht dazu (Datenbank \"%1\"). %2 %3")
                    .arg(datenbank, nichts, Verwalter)};
    if (state == "25006")
        return {Art::Schreibgeschuetzt, StorageError, QStringLiteral("Die Datenbank ist schreibgeschützt.")};
    if (state == "53100")
        return {Art::Voll, DbStorage::DatentraegerFehler,
                QStringLiteral("Der Datenträger des Datenbankservers ist voll (Datenbank \"%1\"). %2 %3").arg(datenbank, nichts, Verwalter)};
    if (state == "53300")
        return {Art::ZuVieleVerbindungen, ServerGrenze,
                QStringLiteral("Der Datenbankserver nimmt keine weitere Verbindung an: es sind schon zu viele Arbeitsplätze "
                               "mit ihm verbunden. Bitte versuchen Sie es später noch einmal. %1")
                    .arg(Verwalter)};
    if (klasse == "53")
        return {Art::Grenze, ServerGrenze,
                QStringLiteral("Der Datenbankserver hat eine Grenze seiner Mittel erreicht (Fehler %1, Datenbank \"%2\"). %3 %4")
                    .arg(QString::fromLatin1(state), datenbank, nichts, Verwalter)};
    const QString grund = serverText.trimmed();
    return {Art::Sonst, StorageError,
            QStringLiteral("Der Datenbankserver hat den Vorgang in der Datenbank \"%1\" abgelehnt (Fehler %2%3).")
                .arg(datenbank, QString::fromLatin1(state), grund.isEmpty() ? QString() : QStringLiteral(": ") + grund)};
}
