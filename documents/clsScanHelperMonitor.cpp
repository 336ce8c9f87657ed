// The registration with the scanner vendor's monitor: its configuration file lists up to five
// scan applications and names the chosen one; the program enters its document hand-over tool
// there, chooses it and switches three of the monitor's options off, keeping their former values
// in the registry until the registration is undone.
#include "documents/clsScanHelper.h"

#include "core/TLStart.h"
#include "platform/base/ProfileFile.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"

#include <QCoreApplication>

#include <cmath>

namespace {
const QString kUserApp = QStringLiteral("UserApp");
const QString kConfigM = QStringLiteral("Config_M");
const QString kConfigC = QStringLiteral("Config_C");
const QString kProgramKey = QStringLiteral("DEDovuz");
// The monitor's list holds five applications.
constexpr long kMaxApps = 5;

// The leading number of a text (blanks skipped, "12abc" is 12, "x" is 0).
double Val(const QString& text) {
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == QLatin1Char('-') || t[n] == QLatin1Char('+'))) ++n;
    while (n < t.size() && (t[n].isDigit() || t[n] == QLatin1Char('.'))) ++n;
    return t.left(n).toDouble();
}

// Halves go to the even neighbour in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
long RoundVal(const QString& text) { return long(std::nearbyint(Val(text))); }

// Both activation and its undoing take an empty result as "nothing saved under this name".
QString RegValue(const QString& name) { return Common().RegRead(RegRoot::CurrentUser, kProgramKey, name); }
}  // namespace

QString clsScanHelper::ReadScanConfig(const QString& section, const QString& key) const {
    return ProfileFile::GetString(m_scanConfigPath, section, key, QString(), 32700);
}

bool clsScanHelper::WriteScanConfig(const QString& section, const QString& key, const QString& value) {
    return ProfileFile::WriteString(m_scanConfigPath, section, key, value);
}

// Looks for the program's own row, recognised by the base name in its path. The result is the
// row's position counted from 1, negative when its command has no Target parameter, and 0 when no
// row fits or the Target names something else: a match in the second row gives 2, without a Target
// -2. With several matches the last one counts. m_appCnt and m_scanApps are refreshed on the way.
long clsScanHelper::FindScanApp() {
    // A missing entry reads as an empty text and so counts as 0 applications.
    m_appCnt = RoundVal(ReadScanConfig(kUserApp, QStringLiteral("AppCnt")));
    if (m_appCnt <= 0) return 0;
    long answer = 0;
    // The table has five rows: a larger count reads five entries.
    for (long i = 0; i < qMin(m_appCnt, kMaxApps); ++i) {
        const QString n = QString::number(100 + i);
        auto& row = m_scanApps[std::size_t(i)];
        row[0] = ReadScanConfig(kUserApp, QStringLiteral("AppPath_") + n);
        row[1] = ReadScanConfig(kUserApp, QStringLiteral("AppName_") + n);
        row[2] = ReadScanConfig(kUserApp, QStringLiteral("AppCmmd_") + n);
        if (TLPath::BaseName(row[0]).toUpper() != QLatin1String("DOKZUGANG")) continue;
        QString target;
        if (TLStart::GetParamFromArgs(row[2], QStringLiteral("Target"), target)) {
            if (target.trimmed().toUpper() == QLatin1String("DEDOVUZ")) answer = i + 1;
        } else {
            answer = -(i + 1);
        }
    }
    return answer;
}

// Writes the program's row and returns its position counted from 1. A row found without a Target
// is overwritten in place instead of adding a second one; 0 means the list is full and nothing was
// written.
long clsScanHelper::RegisterScanApp() {
    long r = FindScanApp();
    if (r < 0) r = -r;
    if (r == 0) {
        // m_appCnt is the count FindScanApp has just read, so that call has to come first.
        if (m_appCnt >= kMaxApps) {
            const QString title = TLStart::ProductTitle();
            Common().MsgBox(QStringLiteral("Der ScanSnap®-Treiber kann nur maximal 5 installierte Anwendungen unterstützen. Wenn ") +
                                title +
                                QStringLiteral(" sich als Scan-Anwendung automatisch installieren soll, löschen Sie bitte eine der "
                                               "konfigurierten Anwendungen und starten ") +
                                title + QStringLiteral(" danach neu."),
                            64, QStringLiteral("Scanner-Setup"));
            return 0;
        }
        // The new row goes behind the existing ones: with two applications the count becomes 3, r
        // is 3 and the key suffix below is 102.
        ++m_appCnt;
        r = m_appCnt;
    }
    const QString n = QString::number(100 + r - 1);
    WriteScanConfig(kUserApp, QStringLiteral("AppPath_") + n,
                    Common().MakePath(QCoreApplication::applicationDirPath(), QStringLiteral("DokZugang.exe")));
    WriteScanConfig(kUserApp, QStringLiteral("AppName_") + n, TLStart::ProductTitle());
    WriteScanConfig(kUserApp, QStringLiteral("AppCmmd_") + n, QStringLiteral("/Target:DEDovuz %M"));
    WriteScanConfig(kUserApp, QStringLiteral("AppCnt"), QString::number(m_appCnt));
    return r;
}

// Finds or enters the program's row, saves the present choice and options, then makes the row the
// chosen one. Without the configuration file nothing is touched.
bool clsScanHelper::ScanSnapActivate() {
    if (!Common().FileExists(m_scanConfigPath)) return false;
    long r = FindScanApp();
    // Covers both 0 (no row) and a negative position (row without Target); RegisterScanApp tells
    // them apart by searching again.
    if (r < 1) r = RegisterScanApp();
    const long i = r - 1;
    // A full list gave position 0, hence -1 here: the former choice stays in force.
    if (i < 0) return false;
    QString cur = ReadScanConfig(kConfigM, QStringLiteral("SbAppID"));
    // The saved choice must not be empty, because ScanSnapDeActivate takes an empty ScanSnapID as
    // "not activated".
    if (cur.isEmpty()) cur = QStringLiteral("-1");
    // The file numbers the rows from 100, i from 0: the second row has i = 1 and is chosen when
    // the file says 101.
    if (double(i) == Val(cur) - 100) return false;  // chosen already
    // A value saved earlier is kept, so activating again does not replace the choice to go back
    // to.
    if (RegValue(QStringLiteral("ScanSnapID")).isEmpty())
        (void)Common().RegWrite(RegRoot::CurrentUser, kProgramKey, QStringLiteral("ScanSnapID"), cur);
    struct Option {
        QString section, key, value;
        const char* reg;
    } options[] = {{kConfigC, QStringLiteral("ConfigIndex"), {}, "ScanSnapConfig"},
                   {kConfigC, QStringLiteral("ScanSnapMenu"), {}, "ScanSnapQuick"},
                   {kConfigM, QStringLiteral("RenameAfterScan"), {}, "ScanSnapRename"}};
    // The former values are read before the loop below overwrites them with 0.
    for (Option& o : options) o.value = ReadScanConfig(o.section, o.key);
    RestartScanMonitor(false);
    for (const Option& o : options) {
        // An option that is 0 or missing needs no change and leaves no registry value. This also
        // keeps a value saved earlier from being replaced by the 0 written at that time.
        if (Val(o.value) == 0) continue;
        (void)Common().RegWrite(RegRoot::CurrentUser, kProgramKey, QString::fromLatin1(o.reg), o.value);
        WriteScanConfig(o.section, o.key, QStringLiteral("0"));
    }
    // The digits are joined, not added: i = 2 gives "102". This equals 100 + i because i stays
    // between 0 and 4.
    WriteScanConfig(kConfigM, QStringLiteral("SbAppID"), QStringLiteral("10") + QString::number(i));
    RestartScanMonitor(true);
    return false;
}

// Puts back what ScanSnapActivate saved and deletes each saved value once written. The program's
// row stays in the list.
bool clsScanHelper::ScanSnapDeActivate() {
    if (!Common().FileExists(m_scanConfigPath)) return false;
    const QString id = RegValue(QStringLiteral("ScanSnapID"));
    if (id.isEmpty()) return false;
    RestartScanMonitor(false);
    // This may be "-1", when no application had been chosen before the activation.
    WriteScanConfig(kConfigM, QStringLiteral("SbAppID"), id);
    (void)Common().RegDelete(RegRoot::CurrentUser, kProgramKey, QStringLiteral("ScanSnapID"));
    // The registry names and their options must match the table in ScanSnapActivate, or a saved
    // value would not find its way back.
    const struct {
        const char* reg;
        QString section, key;
    } back[] = {{"ScanSnapConfig", kConfigC, QStringLiteral("ConfigIndex")},
                {"ScanSnapQuick", kConfigC, QStringLiteral("ScanSnapMenu")},
                {"ScanSnapRename", kConfigM, QStringLiteral("RenameAfterScan")}};
    for (const auto& b : back) {
        const QString v = RegValue(QString::fromLatin1(b.reg));
        // Nothing was saved for an option that was already 0, so it is left as it stands.
        if (v.isEmpty()) continue;
        WriteScanConfig(b.section, b.key, v);
        (void)Common().RegDelete(RegRoot::CurrentUser, kProgramKey, QString::fromLatin1(b.reg));
    }
    RestartScanMonitor(true);
    return false;
}

void clsScanHelper::RestartScanMonitor(bool start) {
    // The monitor is another maker's program for another system: there is nothing here to close
    // or to start; it reads the changed file when it starts next.
    Q_UNUSED(start);
}
