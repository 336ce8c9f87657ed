#include "core/Fehlerwacht.h"

#include "platform/tlrtm/TLError.h"

#include <QTime>

Fehlerwacht& Fehlerwacht::Instance() {
    static Fehlerwacht instance;
    return instance;
}

void Fehlerwacht::Insert(qsizetype pos, const QString& text) {
    m_entries.insert(qMin(pos, m_entries.size()), text);
    while (m_entries.size() > MaxEntries) m_entries.removeLast();
}

void Fehlerwacht::CallStack(const QString& a) {
    Insert(0, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + a);
}

void Fehlerwacht::CallStackParam(const QString& paramName, const ParamValue& v) {
    Insert(1, QLatin1Char('\t') + paramName + QStringLiteral(":\t") + v.Text());
}

void Fehlerwacht::Enter(const QString& signature, std::initializer_list<std::pair<QString, ParamValue>> params) {
    CallStack(signature);
    for (auto it = std::rbegin(params); it != std::rend(params); ++it) CallStackParam(it->first, it->second);
}

long Fehlerwacht::OnError(const QString&, const QString&, long) {
    // Until the error dialog exists, every error leaves the procedure.
    if (Err().Number == TLErr::PassToCaller) throw TLError(Err().Number, Err().Description, Err().Source);
    return ecExit;
}

void Fehlerwacht::Unload() {}
