/*
 * Builds the text of an error report in two steps: the Collect functions read facts from the
 * running system into plain structs, and the block functions turn those structs into lines ending
 * with CR LF. BuildProtocol joins finished blocks with what the error dialog shows, while
 * HotlineInformation gathers the facts itself and adds locale, monitor and printer details. A fact
 * that cannot be read keeps its empty or -1 default, and the block functions decide whether its
 * line is dropped or written without a value. Blocks are simply concatenated, so each one has to
 * end its own last line.
 */
#include "core/ErrorReport.h"

#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QPrinterInfo>
#include <QScreen>
#include <QSysInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace ErrorReport {

namespace {
const QChar Tab = QLatin1Char('\t');

// A file that cannot be opened gives the same empty string as an empty file, so callers treat both
// as "no facts". readAll reads to the end without relying on the file size, which /proc reports as
// 0.
QString ReadTextFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// A frame caption as the report writes it: its first "&" removed, in capitals.
QString CaptionText(QString caption) {
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0) caption.remove(amp, 1);
    return caption.toUpper();
}

// The file in /etc wins and the one in /usr/lib is read only when the first yields nothing.
// Without PRETTY_NAME the text is NAME and VERSION joined by a blank, and without those "Linux",
// so the result is never empty.
QString OsReleaseName() {
    QString text = ReadTextFile(QStringLiteral("/etc/os-release"));
    if (text.isEmpty()) text = ReadTextFile(QStringLiteral("/usr/lib/os-release"));
    QMap<QString, QString> values;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines that begin with it, as neither has a key.
        if (eq <= 0) continue;
        QString v = line.mid(eq + 1).trimmed();
        // Strips one pair of matching quotes, so "Example 12" in quotes becomes Example 12. The
        // size check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))) && v.endsWith(v.front()))
            v = v.mid(1, v.size() - 2);
        values.insert(line.left(eq).trimmed(), v);
    }
    if (!values.value(QStringLiteral("PRETTY_NAME")).isEmpty()) return values.value(QStringLiteral("PRETTY_NAME"));
    const QString name = (values.value(QStringLiteral("NAME")) + QLatin1Char(' ') + values.value(QStringLiteral("VERSION"))).trimmed();
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

// Judges by account and group names, not by what the process may actually do. Root is accepted
// before any look-up, so it needs no entry in the user database; any other uid without an entry
// counts as no administrator.
bool IsAdministrator(uid_t uid) {
    if (uid == 0) return true;
    const passwd* pw = ::getpwuid(uid);
    if (!pw) return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // When the buffer is too small, getgrouplist returns -1 and puts the needed size into count,
    // so one retry with that size follows. On success count holds the number of groups found,
    // which bounds the loop below.
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) return false;
    }
    for (int i = 0; i < count; ++i) {
        const group* g = ::getgrgid(groups[static_cast<size_t>(i)]);
        // A group id without an entry in the group database has no name to compare and is passed
        // over.
        if (!g) continue;
        const QByteArray name(g->gr_name);
        if (name == "sudo" || name == "wheel" || name == "admin") return true;
    }
    return false;
}

// The cpufreq file holds kHz, so 3600000 gives 3600. Where it is absent or not a positive number,
// the rounded "cpu MHz" value stands in, which is the momentary clock and may be lower than the
// maximum.
long MaxMHzOf(int cpuIndex, double currentMHz) {
    const QString f = ReadTextFile(QStringLiteral("/sys/devices/system/cpu/cpu%1/cpufreq/cpuinfo_max_freq").arg(cpuIndex)).trimmed();
    bool ok = false;
    const long khz = f.toLong(&ok);
    if (ok && khz > 0) return khz / 1000;
    return qRound(currentMHz);
}
}  // namespace

QString CrLf() { return QStringLiteral("\r\n"); }
QString Sep() { return QString(100, QLatin1Char('-')) + CrLf(); }
QString Indent() { return QString(10, QLatin1Char(' ')); }

QString DateTimeText(const QDateTime& t) { return Env().DateText(t) + QLatin1Char(' ') + Env().TimeText(t); }

// Town, telephone, e-mail and info appear only together with a name. The closing line end is
// written even for an empty user, because BuildProtocol puts the window caption in front of this
// block on the same line.
QString UserBlock(const UserData& u) {
    QString t;
    if (!u.AnwenderID.isEmpty()) t += QStringLiteral("KundenID:") + u.AnwenderID + CrLf();
    if (!u.AnwenderName.isEmpty()) {
        t += QStringLiteral("Anwender: ") + u.AnwenderName;
        if (!u.AnwenderOrt.isEmpty()) t += QStringLiteral(" in ") + u.AnwenderOrt;
        if (!u.AnwenderTelefon.isEmpty()) t += QStringLiteral(" Tel: ") + u.AnwenderTelefon;
        if (!u.AnwenderEmail.isEmpty()) t += CrLf() + QStringLiteral("   E-Mail: ") + u.AnwenderEmail;
        if (!u.AnwenderInfo.isEmpty()) t += CrLf() + u.AnwenderInfo;
    }
    return t + CrLf();
}

ProgramFacts CollectProgramFacts(const QString& workDir) {
    ProgramFacts p;
    // Qt knows the program's path only once an application object exists; without one the program
    // fields stay empty and ProgramBlock leaves their lines out.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (!exe.isEmpty()) {
        const QFileInfo fi(exe);
        p.programFile = fi.fileName();
        p.fileTime = fi.lastModified();
        p.programDir = fi.absolutePath();
    }
    p.workDir = workDir;
    if (!workDir.isEmpty()) {
        const QString unc = Common().UncPath(workDir);
        if (!unc.isEmpty()) p.workDirShare = Common().PathRoot(unc);
        p.driveType = Common().DriveType(workDir);
    }
    return p;
}

QString ProgramBlock(const ProgramFacts& p) {
    QString t;
    if (!p.programFile.isEmpty() && p.fileTime.isValid())
        t += QStringLiteral("Programm: ") + p.programFile + QStringLiteral(" vom ") + DateTimeText(p.fileTime) + CrLf();
    if (!p.programDir.isEmpty()) t += QStringLiteral("Programmverzeichnis: ") + p.programDir + CrLf();
    if (!p.workDir.isEmpty()) {
        t += QStringLiteral("Arbeitsverzeichnis: ") + p.workDir;
        const QString& r = p.workDirShare;
        // The share is added in brackets only when the path does not already begin with it,
        // compared without regard to case, so that it is not written twice.
        if (!r.isEmpty() && p.workDir.left(r.size()).compare(r, Qt::CaseInsensitive) != 0)
            t += QStringLiteral(" (") + r + QLatin1Char(')');
        // The order of the names is the numbering of driveType: 3 writes "Remote". A value above 5
        // is written as a number, and a negative one writes nothing.
        static const char* const names[] = {"UnknownType", "Removable", "Fixed", "Remote", "CDRom", "RamDisk"};
        if (p.driveType >= 0 && p.driveType <= 5) t += QStringLiteral(" - LW Typ: ") + QLatin1String(names[p.driveType]);
        else if (p.driveType > 5) t += QStringLiteral(" - LW Typ: ") + QString::number(p.driveType);
        t += CrLf();
    }
    return t;
}

// Collects one entry per logical processor, then groups the entries by "physical id" into
// packages. Lines without a colon and unknown keys are ignored.
CpuInfo ParseCpuInfo(const QString& text) {
    CpuInfo info;
    struct Entry { int index = -1; QString physId, model, hardware; double mhz = 0; int siblings = 0, cores = 0, family = -1; };
    QList<Entry> entries;
    Entry cur;
    bool any = false;
    bool x86 = false;
    // Stores the current entry only if a numbered "processor" line was seen, so a block of general
    // data without one is not counted as a processor. The entry is reset in either case.
    auto flush = [&] {
        if (any) entries << cur;
        cur = Entry();
        any = false;
    };
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = raw.indexOf(QLatin1Char(':'));
        if (raw.trimmed().isEmpty()) { flush(); continue; }
        if (colon < 0) continue;
        const QString key = raw.left(colon).trimmed();
        const QString value = raw.mid(colon + 1).trimmed();
        if (key == QLatin1String("processor")) {
            // A second numbered "processor" line also closes the entry before it, so blocks need
            // no blank line between them.
            if (any && cur.index >= 0) flush();
            bool ok = false;
            const int n = value.toInt(&ok);
            // Text instead of a number is kept as a fallback name. It does not set any, so it
            // reaches the following numbered entry only if no blank line comes between.
            if (!ok) { cur.hardware = value; continue; }  // a processor name line of some systems
            cur.index = n;
            any = true;
        } else if (key == QLatin1String("physical id")) cur.physId = value;
        else if (key == QLatin1String("model name")) cur.model = value;
        else if (key == QLatin1String("cpu MHz")) cur.mhz = value.toDouble();
        else if (key == QLatin1String("siblings")) cur.siblings = value.toInt();
        else if (key == QLatin1String("cpu cores")) cur.cores = value.toInt();
        else if (key == QLatin1String("cpu family")) { cur.family = value.toInt(); x86 = true; }
        else if (key == QLatin1String("vendor_id")) x86 = true;
        else if (key == QLatin1String("flags") && value.split(QLatin1Char(' ')).contains(QLatin1String("hypervisor"))) info.hypervisor = true;
    }
    flush();
    info.logicalCount = static_cast<int>(entries.size());
    info.x86Family6 = x86 && !entries.isEmpty() && entries.front().family >= 6;

    // The map sorts its keys as text, "10" before "2"; this list keeps the order of first
    // appearance, from which CPU0, CPU1 and so on are numbered. Entries without a physical id
    // share the empty key and form one package.
    QStringList order;
    QMap<QString, QList<Entry>> byPackage;
    for (const Entry& e : entries) {
        if (!byPackage.contains(e.physId)) order << e.physId;
        byPackage[e.physId] << e;
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QList<Entry>& group = byPackage[order[i]];
        const Entry& first = group.front();
        Processor p;
        p.deviceId = QStringLiteral("CPU%1").arg(i);
        p.name = first.model.isEmpty() ? first.hardware : first.model;
        // This value comes from the running computer's cpufreq folder, not from the text passed
        // in, which supplies only the fallback.
        p.maxMHz = MaxMHzOf(first.index, first.mhz);
        // Missing "siblings" is replaced by the number of entries in the group, and missing "cpu
        // cores" by the logical count, which then reads as a package without hyperthreading.
        p.logical = first.siblings > 0 ? first.siblings : static_cast<int>(group.size());
        p.cores = first.cores > 0 ? first.cores : p.logical;
        // A package without any name is left out, but its number stays used, so the remaining ids
        // can have gaps.
        if (!p.name.isEmpty()) info.packages << p;
    }
    return info;
}

// With 8 logical processors and 4 cores the ending is "(4 hyperthreaded Cores)", with 8 and 8 "(8
// Cores)", with 2 and 1 "(hyperthreaded)". A single logical processor gets no ending.
QString ProcessorLine(const Processor& p) {
    QString t = p.deviceId + QStringLiteral(": ") + p.name.trimmed() + QStringLiteral(" mit ") + QString::number(p.maxMHz) + QStringLiteral(" MHz");
    if (p.logical > 1) {
        if (p.cores < 2) t += QStringLiteral(" (hyperthreaded)");
        else t += QStringLiteral(" (") + QString::number(p.cores) + (p.cores < p.logical ? QStringLiteral(" hyperthreaded") : QString()) + QStringLiteral(" Cores)");
    }
    return t;
}

SystemFacts CollectSystemFacts() {
    SystemFacts s;
    s.platformName = OsReleaseName();
    s.is64 = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
    utsname u{};
    if (::uname(&u) == 0) {
        const QString release = QString::fromLocal8Bit(u.release);
        const QStringList parts = release.split(QLatin1Char('.'));
        // A release "6.8.0-45-generic" gives "6.8". The cut at "-" is for releases with only two
        // parts: "6.8-rc1" also gives "6.8".
        s.version = parts.value(0) + QLatin1Char('.') + parts.value(1).section(QLatin1Char('-'), 0, 0);
        s.build = release + QStringLiteral("   ") + QString::fromLocal8Bit(u.version);
        s.computerName = QString::fromLocal8Bit(u.nodename);
    }
    s.remoteSession = !qEnvironmentVariableIsEmpty("SSH_CONNECTION") || !qEnvironmentVariableIsEmpty("SSH_CLIENT");
    s.cpu = ParseCpuInfo(ReadTextFile(QStringLiteral("/proc/cpuinfo")));
    for (const QString& line : ReadTextFile(QStringLiteral("/proc/meminfo")).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("MemTotal:"))) continue;
        bool ok = false;
        // The 9 skips "MemTotal:"; the first word after the blanks is the number and the unit
        // behind it is dropped. If it does not parse, memoryKb stays -1 and SystemInfo omits the
        // line.
        const qint64 kb = line.mid(9).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        if (ok) s.memoryKb = kb;
    }
    // Name and administrator mark both come from the effective user id, so they describe the same
    // account even if another user started the program.
    const uid_t uid = ::geteuid();
    if (const passwd* pw = ::getpwuid(uid)) s.userName = QString::fromLocal8Bit(pw->pw_name);
    s.admin = IsAdministrator(uid);
    s.programFilesCommon = FolderPath(43);
    s.commonAppData = FolderPath(35);
    s.personal = FolderPath(5);
    s.appData = FolderPath(26);
    return s;
}

QString SystemInfo(const SystemFacts& s) {
    const QString in = Indent();
    const QString nl = CrLf();
    QString t = QStringLiteral("SYSTEMINFO:") + nl;
    t += in + QStringLiteral("Plattform:") + Tab + s.platformName + (s.is64 ? QStringLiteral(" 64bit") : QStringLiteral(" 32bit")) + nl;
    t += in + QStringLiteral("Version:") + Tab + Tab + s.version + nl;
    t += in + QStringLiteral("Build:") + Tab + Tab + s.build + nl;
    if (s.remoteSession) t += in + QStringLiteral("Programm läuft in einer Remotesession") + nl;
    if (s.cpu.hypervisor) t += in + QStringLiteral("System ist eine virtuelle Maschine") + nl;
    // A single processor gets no line. The wording counts "Prozessorkerne" for x86 family 6 or
    // later and "Prozessoren" otherwise, but the number is the logical count in both cases.
    if (s.cpu.logicalCount > 1)
        t += in + QStringLiteral("Anzahl der Prozessor") + (s.cpu.x86Family6 ? QStringLiteral("kerne") : QStringLiteral("en")) + QStringLiteral(": ") +
             QString::number(s.cpu.logicalCount) + nl;
    for (const Processor& p : s.cpu.packages) t += in + ProcessorLine(p) + nl;
    if (s.memoryKb >= 0) t += in + QStringLiteral("Verwendbarer Arbeitsspeicher (kb): ") + QString::number(s.memoryKb) + nl;
    t += in + QStringLiteral("Computername: ") + s.computerName + nl;
    t += in + QStringLiteral("Benutzername: ") + s.userName + (s.admin ? QStringLiteral(" (Mitglied der Administratorengruppe)") : QString()) + nl;
    t += in + QStringLiteral("CSIDL_PROGRAM_FILES_COMMON: ") + s.programFilesCommon + nl;
    t += in + QStringLiteral("CSIDL_COMMON_APPDATA: ") + s.commonAppData + nl;
    t += in + QStringLiteral("CSIDL_PERSONAL: ") + s.personal + nl;
    t += in + QStringLiteral("CSIDL_APPDATA: ") + s.appData + nl;
    return t;
}

QString FolderPath(int csidl) {
    switch (csidl) {
    case 5: return XdgPaths::DocumentsDir();
    case 26: return XdgPaths::DataHome();
    case 35: return XdgPaths::DataDirs().value(0);
    case 43: return Env().RtmDir();
    default: return QString();
    }
}

// programBlock and systemInfo are inserted as they come and must end with CR LF, otherwise the
// next line runs on behind them.
QString BuildProtocol(const DialogView& v, const UserData& user, const QString& programBlock, const QString& progStart,
                      const QString& systemInfo) {
    const QString nl = CrLf();
    QString t = Sep();
    t += QStringLiteral("F E H L E R P R O T O K O L L vom TALVENOR Fehlerwacht") + nl;
    t += Sep();
    t += v.caption + QStringLiteral(" / ") + UserBlock(user);
    t += programBlock;
    if (!progStart.isEmpty()) t += QStringLiteral("Programmstart: ") + progStart + nl;
    t += Sep();
    t += CaptionText(v.errorFrameCaption) + nl;
    // Writes four rows whatever the lists hold; value(i) gives an empty text past the end, so
    // short lists are allowed.
    for (int i = 0; i < 4; ++i) t += Indent() + v.errorTitles.value(i) + Tab + v.errorValues.value(i) + nl;
    t += Indent() + QStringLiteral("Datum/Uhrzeit:") + Tab + DateTimeText(v.errTime) + nl;
    t += Sep();
    t += CaptionText(v.callStackFrameCaption) + nl;
    for (const QString& line : v.callStackLines) t += Indent() + line + nl;
    t += Sep();
    t += systemInfo;
    t += Sep();
    return t;
}

QString HotlineInformation(const UserData& user, const QString& workDir) {
    const QString nl = CrLf();
    QString t = UserBlock(user) + ProgramBlock(CollectProgramFacts(workDir)) + SystemInfo(CollectSystemFacts());
    t += QStringLiteral("System-Zeit: ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + nl;
    t += QStringLiteral("Währung: ") + Env().CurrencySymbol() + QStringLiteral(" mit ") + QString::number(Env().CurrencyDigits()) +
         QStringLiteral(" Nachkommastellen") + nl;
    t += QStringLiteral("Land: ") + Env().CountryCode() + QStringLiteral(" - ") + Env().CountryName() + nl;
    t += QStringLiteral("Sprache: ") + Env().LanguageId() + nl;
    t += QStringLiteral("Monitore: ") + QString::number(QGuiApplication::screens().size()) + nl;
    t += QStringLiteral("Druckertreiber:");
    const QString def = QPrinterInfo::defaultPrinterName();
    // Each printer begins with a line end, which also closes the heading, and the last line is
    // closed on return. Without printers only the heading remains.
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        t += nl + p.printerName() + QStringLiteral(" (") + p.makeAndModel() + QStringLiteral(" an CUPS)");
        if (!def.isEmpty() && p.printerName() == def) t += QStringLiteral("(Standarddrucker)");
    }
    return t + nl;
}

}  // namespace ErrorReport
