#include "core/StepRunner.h"

#include "platform/base/TLError.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbWarten.h"
#include "platform/storage/PgUrsache.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace {
struct LeaveSignal {};

// Refusals the user can act on (another window or program holds the record, or changed it
// meanwhile, or writes the database for longer than the user would wait, or the connection to
// the database server is lost until it is back, or the server's limits refuse it, or its setting
// cannot be used until it is mended): told in plain words,
// with a retry of the step where waiting may help, else the procedure is left with nothing
// written. They are no fault of the program, so the error reporter is not asked. A busy
// database is such a refusal where the program shows its waiting notice, which the user gave up.
QString Verweigerung(long number) {
    switch (number) {
    case TLErr::DatabaseBusy: return DbWarten::Gesetzt() ? QStringLiteral("Datenbank belegt") : QString();
    case TLErr::RecordLocked: return QStringLiteral("Datensatz gesperrt");
    case TLErr::RecordChanged: return QStringLiteral("Datensatz geändert");
    case DbServer::VerbindungUnterbrochen:
    case PgUrsache::ServerGrenze:
    case DbServer::EinstellungUnbrauchbar: return QStringLiteral("Datenbankserver");
    default: return QString();
    }
}

// Tells the refusal error under titel; true when the user asks to try again (offered only when
// nochmal, the caller can).
bool Sagen(const TLError& error, const QString& titel, bool nochmal = true) {
    // A held record or a busy database may be free in a moment: the step can be tried
    // again. A record changed meanwhile is not to be written over: only told.
    if (error.Number == TLErr::RecordChanged || !nochmal) {
        Common().MsgBox(error.Description, MB::Exclamation, titel);
        return false;
    }
    return Common().MsgBox(error.Description, MB::RetryCancel | MB::Exclamation, titel) == MB::IdRetry;
}

std::function<void()>& EndHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void EndProgram() {
    if (EndHandler()) {
        EndHandler()();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void SetEndProgramHandler(std::function<void()> handler) { EndHandler() = std::move(handler); }

void Procedure::Leave() { throw LeaveSignal{}; }

bool Procedure::Verweigert(const TLError& error, bool* nochmal) {
    const QString titel = Verweigerung(error.Number);
    if (titel.isEmpty()) return false;
    const bool wieder = Sagen(error, titel, nochmal != nullptr);
    if (nochmal) *nochmal = wieder;
    return true;
}

bool Procedure::Run(std::initializer_list<Step> steps) {
    for (auto it = steps.begin(); it != steps.end();) {
        TLError error(0, QString());
        try {
            it->run();
            ++it;
            continue;
        } catch (const LeaveSignal&) {
            return true;
        } catch (const TLError& e) {
            if (e.Number == TLErr::PassToCaller) throw;
            error = e;
        } catch (const std::bad_alloc&) {
            error = TLError(7, QStringLiteral("Nicht genügend Speicher"));
        } catch (const std::exception& e) {
            error = TLError(TLErr::InvalidCall, QString::fromLocal8Bit(e.what()));
        }
        QString titel = Verweigerung(error.Number);
        if (titel.isEmpty() && std::find(m_schlicht.begin(), m_schlicht.end(), error.Number) != m_schlicht.end())
            titel = error.Number == DbStorage::DatentraegerFehler ? QStringLiteral("Datenträger") : QStringLiteral("Hinweis");
        if (!titel.isEmpty()) {
            if (Sagen(error, titel)) continue;
            return false;
        }
        Err().Set(error, it->line);
        const long choice = Fehlerwacht::Instance().OnError(m_module, m_name, m_contBits);
        Err().Clear();
        switch (choice) {
        case ecRetry: break;
        case ecNext: ++it; break;
        case ecEnd: EndProgram(); return false;
        default: return false;
        }
    }
    return true;
}
