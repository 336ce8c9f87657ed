// The software-change check: the installed packages against the list stored at an earlier start
// (the start log "DEDovuz StartLog.TXT" in «RTMDATADIR»).
#include "core/clsTLInit.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QFile>

#include <set>

namespace {

using Entries = std::vector<clsTLInit::SoftwareEntry>;

bool IsInList(const std::set<QString>& keys, const QString& text) { return keys.count(text) > 0; }

// Only the names are compared later, so a new version of a package is not a change: "foo 1.0" and
// "foo 1.1" both have the key "foo". A package listed twice, say for two architectures, becomes
// one key, and it counts as removed only when both entries are gone.
std::set<QString> Keys(const Entries& list) {
    std::set<QString> keys;
    for (const auto& e : list) keys.insert(e.key);
    return keys;
}

// Reads back what SchreibeStartLog wrote. The result is empty when the log is missing, cannot be
// opened or has no content, and CheckSoftware treats all three as a first start.
Entries LeseStartLog() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Private Sub LeseStartLog()"));
    Entries previous;
    const QString path = clsTLInit::StartLogPath();
    int fileNo = 0;
    Procedure(QStringLiteral("clsTLInit"), QStringLiteral("LeseStartLog"))
        .Run({
            {50000, [&] {
                 if (!Common().FileExists(path)) Procedure::Leave();
             }},
            {50010, [&] {
                 Common().OpenInput(path, fileNo);
                 if (fileNo < 1) Procedure::Leave();
             }},
            {50020, [&] {
                 if (Common().EndOfFile(fileNo)) {
                     // Closed here because leaving skips the last step, which closes the file on
                     // the normal way.
                     Common().CloseFile(fileNo);
                     Procedure::Leave();
                 }
             }},
            {50030, [&] {
                 // The count and the date of writing are not used.
                 Common().ReadLine(fileNo);
                 Common().ReadLine(fileNo);
             }},
            {50040, [&] {
                 while (!Common().EndOfFile(fileNo)) {
                     const QString line = Common().ReadLine(fileNo);
                     // The first "||" separates key and display: "foo||foo 1.0" gives "foo" and
                     // "foo 1.0", and a later "||" stays in the display. A line without it still
                     // counts as an entry, with both texts empty.
                     const qsizetype p = line.indexOf(QStringLiteral("||"));
                     if (p >= 0)
                         previous.push_back({line.left(p), line.mid(p + 2)});
                     else
                         previous.push_back({});
                 }
             }},
            {50050, [&] { Common().CloseFile(fileNo); }},
        });
    return previous;
}

// The layout must match LeseStartLog: two header lines, then one "key||display" line per package.
// The result of the write is not passed on; after a failed write the next start compares with the
// old list and reports the same changes again.
void SchreibeStartLog(const Entries& current) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Private Sub SchreibeStartLog()"));
    Procedure(QStringLiteral("clsTLInit"), QStringLiteral("SchreibeStartLog"))
        .Run({
            {50000, [&] {
                 QStringList lines{QString::number(current.size()), Env().DateText()};
                 for (const auto& e : current) lines << e.key + QStringLiteral("||") + e.display;
                 // Replaced whole: a log that cannot be written (a full disk) stays as it was,
                 // never cut, so the next start does not take the missing lines as new software.
                 (void)FileReplace::Write(clsTLInit::StartLogPath(), Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
             }},
        });
}

// Compares in both directions and appends to the two result lists, which the caller hands over
// empty. With a and b before and b and c now, a is removed and c is added. The display of a
// removed package comes from the old log, since the current list no longer has it.
void SucheAenderungen(const Entries& current, const Entries& previous, Entries& removed, Entries& added) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Private Sub SucheAenderungen()"));
    Procedure(QStringLiteral("clsTLInit"), QStringLiteral("SucheAenderungen"))
        .Run({
            {50000, [&] {
                 const std::set<QString> now = Keys(current);
                 for (const auto& e : previous)
                     if (!IsInList(now, e.key)) removed.push_back(e);
             }},
            {50010, [&] {
                 const std::set<QString> before = Keys(previous);
                 for (const auto& e : current)
                     if (!IsInList(before, e.key)) added.push_back(e);
             }},
        });
}

}  // namespace

// Reading and writing both take the path from here, so they cannot drift apart.
QString clsTLInit::StartLogPath() {
    return Common().MakePath(Env().RtmDataDir(), Env().ProgramName() + QStringLiteral(" StartLog.TXT"));
}

// One pass over the file, in which blank lines separate the packages. The fields of a package are
// collected in three texts, and flush turns them into an entry at the end of each block.
std::vector<clsTLInit::SoftwareEntry> clsTLInit::ReadInstalledSoftware(const QString& statusFile, bool& ok) {
    Entries list;
    QByteArray bytes;
    ok = bool(FileReplace::Read(statusFile, bytes));  // a list read in part is no list
    if (!ok) return list;
    // Only the three fields the list needs are decoded; the file's other lines (descriptions
    // above all) are passed over as bytes.
    QString package, version, status;
    // The third word of the status decides: "install ok installed" counts, "deinstall ok
    // config-files" does not. value(2) answers with an empty text when there are fewer words, so a
    // short or missing status is simply passed over. Clearing all three texts keeps a block
    // without a version from taking over the one before it.
    auto flush = [&] {
        // Only packages that are installed now count (not those removed with their settings kept).
        if (!package.isEmpty() && status.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(2) == QLatin1String("installed"))
            list.push_back({package, version.isEmpty() ? package : package + QLatin1Char(' ') + version});
        package.clear();
        version.clear();
        status.clear();
    };
    // The views below point into bytes without copying, so bytes must not change or go away during
    // the loop.
    const QByteArrayView all(bytes);
    // The position moves past each line end, so the loop also ends when the last line has no line
    // break: for "a\nb" it is 0, then 2, then 4, which is beyond the size of 3.
    for (qsizetype from = 0; from <= all.size();) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0) end = all.size();
        const QByteArrayView raw = all.sliced(from, end - from);
        from = end + 1;
        const QByteArrayView line = raw.trimmed();
        // Tested on the trimmed line and before the test for continuations, so a line of nothing
        // but spaces also ends the block.
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (raw.startsWith(' ') || raw.startsWith('\t')) continue;  // continuation of a field
        // Only the first colon separates name and value. "Version: 1:2.3-4" therefore keeps its
        // whole version, "1:2.3-4".
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArrayView field = line.first(colon);
        // The whole field name is compared, so "Config-Version" is not taken for "Version".
        QString* into = field.compare("Package", Qt::CaseInsensitive) == 0   ? &package
                        : field.compare("Version", Qt::CaseInsensitive) == 0 ? &version
                        : field.compare("Status", Qt::CaseInsensitive) == 0  ? &status
                                                                              : nullptr;
        if (into) *into = QString::fromUtf8(line.sliced(colon + 1)).trimmed();
    }
    // Needed for a last block without a blank line after it. After a blank line package is already
    // empty and nothing is added twice.
    flush();
    return list;
}

// The list read ahead can be fetched once: get() waits for the reading to finish and leaves the
// future without a result, so a second call reads the file anew.
Entries clsTLInit::LeseRegistry(bool& ok) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Private Sub LeseRegistry()"));
    if (!m_softwareAhead.valid()) return ReadInstalledSoftware(Environment().InstalledSoftwareFile, ok);
    auto [read, list] = m_softwareAhead.get();
    ok = read;
    // A name from a structured binding is not moved by a plain return, so without std::move the
    // whole list would be copied.
    return std::move(list);
}

// Each step that has nothing more to do leaves the procedure, so the later steps can rely on a
// readable current list, a stored list and at least one change.
void clsTLInit::CheckSoftware() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Private Sub CheckSoftware()"));
    if (TLStart::IsIDE()) return;
    Entries current, previous, removed, added;
    // A null character, not a line break, separates the lines of the text handed to ShowText.
    const QString sep = QString(QChar(0));
    QString text;
    Procedure(QStringLiteral("clsTLInit"), QStringLiteral("CheckSoftware"))
        .Run({
            {50000, [&] {
                 bool ok = false;
                 current = LeseRegistry(ok);
                 // No installed-software list on this system: nothing to compare.
                 if (!ok) Procedure::Leave();
             }},
            {50010, [&] { previous = LeseStartLog(); }},
            {50020, [&] {
                 // With nothing to compare against, each package would be reported as new. The
                 // list is therefore only stored, without a message.
                 if (previous.empty()) {
                     SchreibeStartLog(current);
                     Procedure::Leave();
                 }
             }},
            {50030, [&] {
                 SucheAenderungen(current, previous, removed, added);
                 // The log is not rewritten here, so it keeps the versions from the last time a
                 // package came or went. A later removal is reported with that stored version.
                 if (removed.empty() && added.empty()) Procedure::Leave();
             }},
            {50040, [&] {
                 if (!added.empty()) {
                     // Each change goes to two places: line by line to the program's log, and into
                     // the text that is shown at the end.
                     TLStart::WriteLog(QStringLiteral("Neu installierte Software:"), QString());
                     text = QStringLiteral("Neu installierte Software:") + sep + QString(50, QLatin1Char('-'));
                     for (const auto& e : added) {
                         TLStart::WriteLog(e.display, QString());
                         text += sep + e.display;
                     }
                     text += sep;
                 }
             }},
            {50050, [&] {
                 if (!removed.empty()) {
                     // Together with the separator that ends the first block and the one before
                     // the heading, this leaves two empty lines between the blocks.
                     text += sep;
                     TLStart::WriteLog(QStringLiteral("Deinstallierte Software:"), QString());
                     text += sep + QStringLiteral("Deinstallierte Software:") + sep + QString(50, QLatin1Char('-'));
                     for (const auto& e : removed) {
                         TLStart::WriteLog(e.display, QString());
                         text += sep + e.display;
                     }
                 }
             }},
            {50060, [&] {
                 Common().ShowText(text, 0, QStringLiteral("Änderungen bei der installierten Software festgestellt."), 0, false);
             }},
            {50070, [&] { SchreibeStartLog(current); }},
        });
}
