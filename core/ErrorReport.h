#pragma once
// The error report: one plain text (lines end with CR LF) describing the user, the program and
// its folders, the error as the error dialog shows it, the call stack and the computer. The
// blocks are pure functions of the facts they describe; the Collect... functions gather the
// facts of the running system (os-release, uname, /proc, the user database, the XDG folders).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace ErrorReport {

QString CrLf();
// The separator line: 100 "-" and CR LF.
QString Sep();
// The indentation of the report's detail lines: ten blanks.
QString Indent();
// "dd.mm.yyyy hh:mm:ss" in the locale's separators.
QString DateTimeText(const QDateTime& t);

// The user data a host may hand to the reporter.
struct UserData {
    QString AnwenderID, AnwenderName, AnwenderOrt, AnwenderTelefon, AnwenderEmail, AnwenderInfo;
};
QString UserBlock(const UserData& u);

struct ProgramFacts {
    QString programFile;      // the program file's name
    QDateTime fileTime;       // its modification time (invalid: the line is left out)
    QString programDir;       // the program's folder
    QString workDir;          // the program's data folder (empty: no line)
    QString workDirShare;     // the share WorkDir lies on when it is on a network file system
    int driveType = -1;       // clsCommon::DriveType of WorkDir
};
ProgramFacts CollectProgramFacts(const QString& workDir);
QString ProgramBlock(const ProgramFacts& p);

struct Processor {
    QString deviceId;         // "CPU0", "CPU1", ... one per physical package
    QString name;
    long maxMHz = 0;
    int logical = 0;          // logical processors of the package (0: unknown)
    int cores = 0;            // its cores (0: unknown)
};
struct CpuInfo {
    int logicalCount = 0;     // processors the system has
    bool x86Family6 = false;  // an x86 processor of family 6 or later (counted as cores)
    bool hypervisor = false;  // the processor reports that it runs under a hypervisor
    QList<Processor> packages;
};
// Reads the text of /proc/cpuinfo.
CpuInfo ParseCpuInfo(const QString& text);

struct SystemFacts {
    QString platformName;     // the distribution's PRETTY_NAME
    bool is64 = false;
    QString version;          // the kernel's major.minor
    QString build;            // the kernel's release and build text
    bool remoteSession = false;
    CpuInfo cpu;
    qint64 memoryKb = -1;     // usable memory in kB (-1: unknown)
    QString computerName;
    QString userName;
    bool admin = false;       // member of the administrators' group (sudo, wheel, admin) or root
    QString programFilesCommon, commonAppData, personal, appData;
};
SystemFacts CollectSystemFacts();
QString SystemInfo(const SystemFacts& s);
// A processor line of the system block, without indentation and line end.
QString ProcessorLine(const Processor& p);

// The folders of the report, by the Windows folder numbers the report names: 5 the user's
// documents (XDG documents folder), 26 the user's application data ($XDG_DATA_HOME), 35 the
// common application data (the first of $XDG_DATA_DIRS), 43 the common program files (the
// program's folder). Empty for any other number.
QString FolderPath(int csidl);

// What the error dialog shows at the moment of the report.
struct DialogView {
    QString caption;                 // the window caption
    QString errorFrameCaption;       // "Fehlerbeschreibung:"
    QStringList errorTitles;         // the four row titles
    QStringList errorValues;         // the four row values (a hidden row reads empty)
    QDateTime errTime;
    QString callStackFrameCaption;   // "&Callstack:"
    QStringList callStackLines;      // the list box, from the top
};
QString BuildProtocol(const DialogView& view, const UserData& user, const QString& programBlock,
                      const QString& progStart, const QString& systemInfo);

// The user, program and system blocks with the locale, monitor and printer details.
QString HotlineInformation(const UserData& user, const QString& workDir);

}  // namespace ErrorReport
