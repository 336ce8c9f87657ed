#pragma once
// The framework's global module: program entry, command line, development mode, version text,
// window places, log book, user rights, settings file and the shared internet object, and the
// program-wide values that the start-up sets.
#include "core/IApplication.h"
#include "core/IInternet.h"
#include "core/StartupHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace TLStart {

// ---- program entry and command line
void Main();
// The command line as the program received it (the text after the program's name).
QString CommandLine();
void SetCommandLine(const QString& commandLine);
// Joins argv[1..] back into one command line; an argument holding a blank (or an empty one)
// is put in double quotes, so that a quoted switch reads as "/Name:Value with blanks".
QString JoinArguments(const QStringList& args);
bool HasHelpSwitch();
bool GetParamFromArgs(const QString& argumente, const QString& param, QString& arg);
bool GetParam(const QString& param, QString& arg);
bool IsIDE();
QString VersionText(long mode);
int VersionMajor();
int VersionMinor();
int VersionRevision();
void SaveFormPlace(QWidget* frm);

void SetStartupHooks(StartupHooks hooks);
StartupHooks& Hooks();

// ---- log book
void WriteLog(const QString& ereignis, const QString& details);
QString LogFilePath();

// ---- user rights
bool HasPermission(const QString& rights, const QString& funktion);

// ---- settings file and internet object
QString GetIniSetting(const QString& sektion, const QString& key);
QString ReadIniValue(const QString& fileName, const QString& sektion, const QString& key);
void DownloadSettings();
QString SettingsFilePath();
IInternet* GetInternet();
void SetInternetFactory(InternetFactory factory);
extern bool SettingsChecked;

// ---- broadcast to the suite's programs (core/Broadcast.h)
// Writes the sender text ("DEDovuz", or "DEDovuz|text") into the value WM_Talvenor under the
// suite's key and sends code and lParam with that text to every program on the session bus.
void BroadcastMessage(long wParam, long lParam, const QString& text);

// ---- context help
// Help for a topic (above 0), the contents (below 0) or the active window and control (0).
// With a help address (tlsettings.ini [URL] HELPURL) the address opens in the browser; help
// files do not exist on this system, so without an address a message says so.
void ShowHelp(long helpContextID, const QString& helpFile);
// "/" -> %2F, "&" -> %26, " " -> %20; with utf8 also every other character outside the
// unreserved set of addresses, as UTF-8 bytes.
QString UrlEncode(const QString& text, bool utf8);
// How the help address is opened (http and https only); returns false when it did not open.
// Until the program's URL opener is wired in, this opens through the desktop.
void SetHelpOpener(std::function<bool(const QString& url)> opener);
// The help address template with %1 to %3 filled, read on the first help request that finds
// one; kept until the program ends.
extern QString HelpURL;

// ---- program-wide values
extern IApplication* AppObj;
extern bool Restarting;
extern bool AppActive;
extern QString UserName;
extern QString UserID;
extern QString UserPerm;
extern QString VersionLine;
extern long BorderWidth;   // twips
extern long HelpTopic;
extern QString WorkDir;
extern int LastMainState;

// Resets the module's state (tests).
void ResetForTests();

}  // namespace TLStart
