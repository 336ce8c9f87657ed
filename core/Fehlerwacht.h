#pragma once
// The error reporter: keeps the call stack (the 40 newest entries, newest first) that recording
// procedures write as they run, and reports an error pending in a procedure in its dialog,
// returning the user's choice of how to go on. While the dialog is shown the error report can
// be printed, saved, mailed to the hotline or the maker's web page opened. One program-wide
// instance, created on first use; recording entries does not create the dialog.
#include "core/ErrorReport.h"
#include "core/ParamValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

class FehlerwachtDialog;

// Continuation buttons the caller allows (bit i shows button i).
enum eContBits : long { cbRetry = 1, cbNext = 2, cbExit = 4, cbEnd = 8, cbAll = -1 };
// The user's answer: the index of the button pressed.
enum eErrorChoice : long { ecRetry = 0, ecNext = 1, ecExit = 2, ecEnd = 3 };

class Fehlerwacht {
public:
    static Fehlerwacht& Instance();
    ~Fehlerwacht();

    static constexpr int MaxEntries = 40;

    // The hotline of this build: fax number (advice text), mail address (bare or "mailto:";
    // empty hides "&E-Mail") and web page (empty hides "&WWW").
    struct Hotline {
        QString Fax, Mail, Web;
    };
    static Hotline BuildHotline();
    const Hotline& HotlineSettings() const { return m_hotline; }
    void SetHotline(Hotline h) { m_hotline = std::move(h); }

    // Records a procedure entry or a progress note: "hh:mm:ss " + a.
    void CallStack(const QString& a);
    // Records one parameter directly under the newest entry: tab, name, ":", tab, value text.
    void CallStackParam(const QString& paramName, const ParamValue& v);
    // A procedure's first statements in one call: its entry, then its parameters in declaration
    // order (recorded last first, so that they read in declaration order under the entry).
    void Enter(const QString& signature, std::initializer_list<std::pair<QString, ParamValue>> params = {});

    // Reports the error pending in the caller (Err()) and returns an eErrorChoice. Error 1 is
    // not shown but thrown on to the caller. A failure inside the reporter shows its own
    // message in the system message box and answers ecEnd. An error raised while a dialog is
    // open (an event handled in its modal loop) gets a dialog of its own on top; the open one
    // stays as it is and its error is the one being reported again once the new one is answered.
    long OnError(const QString& aktModul, const QString& aktProc, long contBits);

    const QStringList& CallStackEntries() const { return m_entries; }

    // The error being reported (or reported last).
    long ErrNumber() const { return m_err.number; }
    const QString& ErrDescription() const { return m_err.description; }
    const QString& ErrSource() const { return m_err.source; }
    long ErrLine() const { return m_err.line; }
    const QDateTime& ErrTime() const { return m_err.time; }
    long Choice() const { return m_choice; }

    // Data a host hands to the report.
    void SetProgInfo(const QString& v) { m_progInfo = v; }
    const QString& ProgInfo() const { return m_progInfo; }
    void SetProgStart(const QString& v) { m_progStart = v; }
    void SetAnwenderID(const QString& v) { m_user.AnwenderID = v; }
    void SetAnwenderName(const QString& v) { m_user.AnwenderName = v; }
    void SetAnwenderOrt(const QString& v) { m_user.AnwenderOrt = v; }
    void SetAnwenderTelefon(const QString& v) { m_user.AnwenderTelefon = v; }
    void SetAnwenderEmail(const QString& v) { m_user.AnwenderEmail = v; }
    void SetAnwenderInfo(const QString& v) { m_user.AnwenderInfo = v; }

    // The user, program and system blocks with the locale, monitor and printer details.
    QString HotlineInformation() const;

    // The error report as the dialog shows it now (empty while no dialog is shown).
    QString BuildProtocol() const;
    // The protocol buttons: 0 print, 1 save, 2 mail, 3 web page. The dialog stays open.
    void cmdProtocol_Click(int index);
    // The continuation buttons: stores the answer and hides the dialog.
    void cmdContinue_Click(int index);

    // The dialog of the error being reported, the newest when several are open (tests and the
    // report read it), else null.
    FehlerwachtDialog* Dialog() const { return m_open.empty() ? nullptr : m_open.back(); }

    // Ends the reporter at the program end (an open dialog ends as if left without an answer;
    // the entries stay).
    void Unload();
    // Back to the state of a fresh program (tests).
    void ResetForTests();

    // "h" + eight hexadecimal digits for a negative number, else its decimal digits.
    static QString NumberText(long number);
    // The recorded line of a failing statement: 0 stays 0, 50000 and above stay, a smaller
    // line gets bit 16 set (+65536).
    static long RecordedLine(long line);

private:
    // The error being reported.
    struct ErrorState {
        long number = 0;
        QString description;
        QString source;
        long line = 0;
        QDateTime time;
    };
    class Reporting;

    Fehlerwacht();
    void Insert(qsizetype pos, const QString& text);
    long Failure(int step, long number, const QString& description, const QString& aktModul, const QString& aktProc);
    void CloseOpenDialogs();

    QStringList m_entries;
    ErrorState m_err;
    long m_choice = 0;
    QString m_progInfo;
    QString m_progStart;
    ErrorReport::UserData m_user;
    Hotline m_hotline;
    // The dialogs shown, oldest first; each belongs to the OnError call that shows it.
    std::vector<FehlerwachtDialog*> m_open;
};
