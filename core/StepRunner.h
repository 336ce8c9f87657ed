#pragma once
// The one mechanism by which recorded procedures handle errors. A procedure is a sequence of
// numbered steps (50000, 50010, ...). When a step throws, the runner makes the error pending
// (Err()), asks the error reporter with the failing step's number and the allowed choices, and
//   0 runs the step again, 1 goes on with the next step, 3 ends the program,
//   2 and any other answer leave the procedure (a function returns its result as set so far).
// Error 1 is never shown: it leaves the procedure and reaches the caller's error block.
// A step may leave the procedure early with Procedure::Leave().
#include "core/Fehlerwacht.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class TLError;

struct Step {
    long line;
    std::function<void()> run;
};

class Procedure {
public:
    Procedure(QString module, QString name, long contBits = cbAll)
        : m_module(std::move(module)), m_name(std::move(name)), m_contBits(contBits) {}

    // Errors of these numbers are told in plain words too, with a retry, as the refusals the
    // user can act on are (a procedure whose failures of the system below its files are no
    // fault of the program: a full disk, a missing right). Answers this procedure.
    Procedure& Schlicht(std::initializer_list<long> numbers) {
        m_schlicht.assign(numbers.begin(), numbers.end());
        return *this;
    }

    // Runs the steps in order. Returns false when the procedure was left because of an error
    // (answer 2 or an ended program), true otherwise.
    bool Run(std::initializer_list<Step> steps);

    // Tells error in plain words as Run does when it is a refusal the user can act on (a record
    // another program holds or changed, a busy database, the database server's connection lost
    // or its limits reached) and answers true; with nochmal, trying again is offered and
    // nochmal set when the user asks for it. False for any other error, which is the error
    // reporter's. For a run that reports its errors itself.
    static bool Verweigert(const TLError& error, bool* nochmal = nullptr);

    // Leaves the running procedure from inside a step (like Exit Sub / Exit Function).
    [[noreturn]] static void Leave();

private:
    QString m_module;
    QString m_name;
    long m_contBits;
    std::vector<long> m_schlicht;
};

// Ends the program at once (answer 3). Replaceable so that tests can observe it; the default
// flushes the standard streams and ends the process.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);
