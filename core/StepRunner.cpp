#include "core/StepRunner.h"

#include "platform/tlrtm/TLError.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace {
struct LeaveSignal {};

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
