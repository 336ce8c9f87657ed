#pragma once
// The error reporter: keeps the call stack (the 40 newest entries, newest first) that recording
// procedures write as they run, and reports an error pending in a procedure, returning the
// user's choice of how to go on. One program-wide instance, created on first use.
#include "core/ParamValue.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// Continuation buttons the caller allows (bit i shows button i).
enum eContBits : long { cbRetry = 1, cbNext = 2, cbExit = 4, cbEnd = 8, cbAll = -1 };
// The user's answer: the index of the button pressed.
enum eErrorChoice : long { ecRetry = 0, ecNext = 1, ecExit = 2, ecEnd = 3 };

class Fehlerwacht {
public:
    static Fehlerwacht& Instance();

    static constexpr int MaxEntries = 40;

    // Records a procedure entry or a progress note: "hh:mm:ss " + a.
    void CallStack(const QString& a);
    // Records one parameter directly under the newest entry: tab, name, ":", tab, value text.
    void CallStackParam(const QString& paramName, const ParamValue& v);
    // A procedure's first statements in one call: its entry, then its parameters in declaration
    // order (recorded last first, so that they read in declaration order under the entry).
    void Enter(const QString& signature, std::initializer_list<std::pair<QString, ParamValue>> params = {});

    // Reports the error pending in the caller (Err()) and returns an eErrorChoice.
    long OnError(const QString& aktModul, const QString& aktProc, long contBits);

    const QStringList& CallStackEntries() const { return m_entries; }

    // Ends the reporter at the program end (its dialog, if any, goes away; the entries stay).
    void Unload();

private:
    Fehlerwacht() = default;
    void Insert(qsizetype pos, const QString& text);

    QStringList m_entries;
};
