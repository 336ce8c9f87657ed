// The server's error states as the user is told them: each class of cause its own plain message
// and error number, the statement never in it.
#include "platform/base/TLError.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/PgUrsache.h"

#include <gtest/gtest.h>

namespace {
using Art = PgUrsache::Art;

struct Fall {
    const char* state;
    bool selbst;
    Art art;
    long nummer;
    const char* enthaelt;  // a part of the message that names the cause
};
}  // namespace

TEST(PgUrsache, EachStateIsToldAsItsCauseNeverAsAnother) {
    // The states as the server's documentation lists them (errcodes appendix).
    const Fall faelle[] = {
        {"", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "Verbindung zum Datenbankserver ist unterbrochen"},
        {"08006", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "unterbrochen"},
        {"08001", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "unterbrochen"},
        {"57P01", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "unterbrochen"},
        {"57P02", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "unterbrochen"},
        {"57P03", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "unterbrochen"},
        {"25P03", false, Art::Verbindung, DbServer::VerbindungUnterbrochen, "unterbrochen"},
        // query_canceled: the user's "Abbrechen", or the administrator's statement_timeout.
        {"57014", true, Art::Abgebrochen, TLErr::DatabaseBusy, "wurde abgebrochen"},
        {"57014", false, Art::Zeitgrenze, PgUrsache::ServerGrenze, "Zeitgrenze"},
        {"55P03", false, Art::Belegt, TLErr::DatabaseBusy, "von einem anderen Programm geändert"},
        {"40001", false, Art::Konflikt, TLErr::DatabaseBusy, "zur selben Zeit an einem anderen Arbeitsplatz"},
        {"40P01", false, Art::Konflikt, TLErr::DatabaseBusy, "zur selben Zeit an einem anderen Arbeitsplatz"},
        {"42501", false, Art::KeinRecht, DbStorage::DatentraegerFehler, "kein Recht"},
        {"25006", false, Art::Schreibgeschuetzt, 3043, "schreibgeschützt"},
        {"53100", false, Art::Voll, DbStorage::DatentraegerFehler, "Datenträger des Datenbankservers ist voll"},
        {"53300", false, Art::ZuVieleVerbindungen, PgUrsache::ServerGrenze, "zu viele Arbeitsplätze"},
        {"53200", false, Art::Grenze, PgUrsache::ServerGrenze, "Grenze seiner Mittel"},
        {"23505", false, Art::Sonst, 3043, "abgelehnt (Fehler 23505: doppelt)"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.state) + (f.selbst ? " selbst" : ""));
        const PgUrsache u = PgUrsache::Von(QByteArray(f.state), f.selbst, QStringLiteral("Kunden"), QStringLiteral("doppelt"));
        EXPECT_EQ(u.art, f.art);
        EXPECT_EQ(u.nummer, f.nummer);
        EXPECT_TRUE(u.text.contains(QString::fromUtf8(f.enthaelt))) << u.text.toStdString();
        // Neither "busy, try again" for what waiting does not mend, nor "write-protected" for a
        // missing right.
        if (f.art != Art::Belegt) {
            EXPECT_FALSE(u.text.contains(QStringLiteral("in einem Augenblick"))) << u.text.toStdString();
        }
        if (f.art != Art::Schreibgeschuetzt) {
            EXPECT_FALSE(u.text.contains(QStringLiteral("schreibgeschützt"))) << u.text.toStdString();
        }
    }
}
