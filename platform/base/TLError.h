#pragma once
// A run-time error as the program's procedures raise and report it: a number, a description and
// the source (the component or program that raised it). Thrown as an exception; the step runner
// of core hands it to the error reporter.
#include <QString>
#include <exception>
#include <string>

class TLError : public std::exception {
public:
    TLError(long number, QString description, QString source = QString())
        : Number(number), Description(std::move(description)), Source(std::move(source)),
          m_what(QStringLiteral("%1: %2").arg(number).arg(Description).toStdString()) {}
    const char* what() const noexcept override { return m_what.c_str(); }

    long Number;
    QString Description;
    QString Source;

private:
    std::string m_what;
};

// Well-known error numbers the program relies on.
namespace TLErr {
constexpr long PassToCaller = 1;        // never shown: handed on to the caller's error block
constexpr long InvalidCall = 5;         // invalid procedure call or argument
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long FileNotFound = 53;
constexpr long PathNotFound = 76;
constexpr long ObjectMissing = 91;      // object variable not set
constexpr long MemberMissing = 438;     // object does not support this member
constexpr long WrongArgumentCount = 450;
constexpr long DatabaseBusy = 3260;     // another process is writing to the database
constexpr long RecordLocked = 3218;     // another window or program holds the record's edit lock
constexpr long RecordChanged = 3197;    // the record changed since it was read; nothing was written
}

// The error pending in the running procedure (what its error block sees): number, description,
// source and the line number of the failing statement. The step runner fills it before it asks
// the error reporter and clears it afterwards.
struct ErrObject {
    long Number = 0;
    QString Description;
    QString Source;
    long Erl = 0;
    void Set(const TLError& e, long line) {
        Number = e.Number;
        Description = e.Description;
        Source = e.Source;
        Erl = line;
    }
    void Clear() { *this = ErrObject{}; }
};

inline ErrObject& Err() {
    static ErrObject err;
    return err;
}
