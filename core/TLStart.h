#pragma once
// The framework's global module: program entry, command line, development mode, version text,
// window places, log book, user rights, settings file and the shared internet object, and the
// program-wide values that the start-up sets.
#include "core/IApplication.h"
#include "core/IInternet.h"
#include "core/StartupHooks.h"

#include <QString>
#include <QStringList>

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
