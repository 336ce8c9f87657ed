#pragma once
// The runtime's environment object: separators, dates and times as text, folders, the last
// error of the file functions, and facts about the system the program runs on.
#include "platform/base/Twips.h"

#include <QDateTime>
#include <QString>

class clsEnvironment {
public:
    QString ListSep() const { return QStringLiteral("|"); }
    QString HelpSep() const { return QStringLiteral("@"); }
    QString AccelChar() const { return QStringLiteral("&"); }
    QString DecimalSep() const { return QStringLiteral(","); }
    // Twips per millimetre of printed pages: the scale between list rows (millimetres) and the
    // twips of text blocks.
    double UnitFactor() const { return Units::TwipsPerMM; }

    // dd.mm.yyyy and hh:mm:ss of the given moment (default: now).
    QString DateText(const QDateTime& t = QDateTime::currentDateTime()) const;
    QString TimeText(const QDateTime& t = QDateTime::currentDateTime()) const;

    // «RTMDATADIR»: $XDG_DATA_HOME/Talvenor. The platform creates it at start.
    QString RtmDataDir() const;
    // «RTMDIR»: the folder of the program's files (the executable's folder).
    QString RtmDir() const;
    // The program's own file name without extension ("DEDovuz").
    QString ProgramName() const { return QStringLiteral("DEDovuz"); }
    // The title the runtime's message box uses when none is given.
    QString AppTitle() const { return QStringLiteral("Talvenor Velinor"); }

    // Error number of the last failed file function (0 = none, 53 = file missing).
    long LastError() const { return m_lastError; }
    void SetLastError(long n) { m_lastError = n; }

    // The running system: on Linux this is a description of the distribution and kernel.
    QString Platform() const;
    // Windows version number major * 100 + minor. Linux is not Windows: the value says
    // "a supported modern system" (10.0 -> 1000) so that version tests pass.
    long WinVersion() const { return 1000; }

    // The program key that the start-up's component check hands to the runtime ("DEDovuz");
    // empty until then.
    QString ProgramKey() const { return m_programKey; }
    void SetProgramKey(const QString& key) { m_programKey = key; }

    // Creates «RTMDATADIR» when missing; called once at program start.
    bool EnsureRtmDataDir() const;

    // The user's locale (clsEnvironmentLocale.cpp): currency symbol and its decimals, the
    // country as its ISO code and native name, the language as the locale's name (de_DE).
    QString CurrencySymbol() const;
    int CurrencyDigits() const;
    QString CountryCode() const;
    QString CountryName() const;
    QString LanguageId() const;

private:
    long m_lastError = 0;
    QString m_programKey;
};

clsEnvironment& Env();
