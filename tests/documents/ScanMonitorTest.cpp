// The registration with the scanner monitor on real configuration files: where the program's
// entry goes, what is chosen, which former values the registry keeps, and that deactivation puts
// them back; the five-applications message; files that must not change do not.
#include "documents/clsScanHelper.h"
#include "platform/base/ProfileFile.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates the folder on each call, so a caller can open a file in it straight away.
// XDG_CONFIG_HOME has to be set by then: with an empty value the path would begin at the root
// directory.
QString Folder() {
    const QString f = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/PFU/ScanSnap");
    QDir().mkpath(f);
    return f;
}

// Opening with WriteOnly empties a file left from an earlier pass, so each case starts from just
// its own text. The QFile closes when the function returns, which puts the buffered bytes on disk
// before the helper reads them.
QString WriteConfig(const QByteArray& text, const QString& name = QStringLiteral("PfuSsMon32.cfg")) {
    const QString path = Folder() + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

using TestFiles::ReadBytes;

QString Cfg(const QString& path, const char* section, const char* key) {
    return ProfileFile::GetString(path, QString::fromLatin1(section), QString::fromLatin1(key));
}

// The tests take an empty string as the sign that a value is not in the registry.
QString Reg(const char* name) { return Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QString::fromLatin1(name)); }

// Each entry is "path|name|command", and a part that is left out becomes an empty value. Numbering
// starts at 100, so entries[1] is written as AppPath_101, AppName_101 and AppCmmd_101. A count of
// -1 writes the real number of entries; another value lets AppCnt differ from the list, such as 7
// with five entries.
QByteArray Apps(const QList<QByteArray>& entries, int count = -1) {
    QByteArray t = "[UserApp]\r\nAppCnt=" + QByteArray::number(count < 0 ? entries.size() : count) + "\r\n";
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray n = QByteArray::number(100 + i);
        const QList<QByteArray> parts = entries[i].split('|');
        t += "AppPath_" + n + "=" + parts.value(0) + "\r\nAppName_" + n + "=" + parts.value(1) + "\r\nAppCmmd_" + n + "=" +
             parts.value(2) + "\r\n";
    }
    return t + "[Config_M]\r\nSbAppID=100\r\nRenameAfterScan=0\r\n[Config_C]\r\nConfigIndex=0\r\nScanSnapMenu=0\r\n";
}

const QByteArray kForeign = "C:\\Programme\\Fremd\\Fremd.exe|Fremd|";
const QByteArray kOwn = "C:\\Programme\\Talvenor\\DokZugang.exe|Talvenor Velinor|/Target:DEDovuz %M";
// Same executable name as kOwn and kOther but with an empty command. That makes it an entry the
// program may take over, while kOther, with a different target in its command, has to stay as it
// is.
const QByteArray kFree = "C:\\Programme\\Talvenor\\DokZugang.exe|Zugang|";
const QByteArray kOther = "C:\\Programme\\Talvenor\\DokZugang.exe|Andere|/Target:DEArbeit %M";

// An entry is added only if none can be used. Three foreign entries hold 100 to 102, so the new
// one is index 3 and AppCnt becomes 4. A free entry at index 1 is filled in place and AppCnt stays
// 3. Beside kOther a new entry is added at index 2, and an entry already listed is merely chosen.
TEST(ScanMonitor, WhereTheEntryGoesAndWhatIsChosen) {
    struct Case {
        const char* name;
        QList<QByteArray> entries;
        int entry;  // the program's entry afterwards (its index)
        int count;  // AppCnt afterwards
    } cases[] = {{"three others", {kForeign, kForeign, kForeign}, 3, 4},
                 {"a free hand-over entry", {kForeign, kFree, kForeign}, 1, 3},
                 {"another program's hand-over entry", {kOther, kForeign}, 2, 3},
                 {"already listed", {kForeign, kOwn}, 1, 2}};
    for (const Case& c : cases) {
        const QString path = WriteConfig(Apps(c.entries));
        const QByteArray before = ReadBytes(path);
        clsScanHelper h;
        // Stops the test if the helper settles on another file, since the checks below all read
        // this path.
        ASSERT_EQ(h.ScanConfigPath(), path);
        // The result is false although the entry is written, and it is also false with a full list
        // or no file. It does not tell whether the activation took place, so the checks go to the
        // file and the registry.
        EXPECT_FALSE(h.ScanSnapActivate()) << c.name;
        const QString n = QString::number(100 + c.entry);
        EXPECT_EQ(Cfg(path, "UserApp", "AppCnt"), QString::number(c.count)) << c.name;
        EXPECT_EQ(Cfg(path, "Config_M", "SbAppID"), n) << c.name;
        EXPECT_EQ(Cfg(path, "UserApp", qPrintable(QStringLiteral("AppCmmd_") + n)), QStringLiteral("/Target:DEDovuz %M")) << c.name;
        // An added entry has an index just past the end of c.entries. value() then gives an empty
        // array, which differs from kOwn, where operator[] would be out of range.
        if (c.entries.value(c.entry) != kOwn) {
            const QString exe = Cfg(path, "UserApp", qPrintable(QStringLiteral("AppPath_") + n));
            EXPECT_TRUE(exe.startsWith(QCoreApplication::applicationDirPath())) << exe.toStdString();
            EXPECT_TRUE(exe.endsWith(QStringLiteral("DokZugang.exe"))) << exe.toStdString();
            EXPECT_EQ(Cfg(path, "UserApp", qPrintable(QStringLiteral("AppName_") + n)), QStringLiteral("Talvenor Velinor"));
        } else {
            // Nothing in the list changes: only the choice.
            EXPECT_EQ(ReadBytes(path), QByteArray(before).replace("SbAppID=100", "SbAppID=101")) << c.name;
        }
        // Apps() chose 100 at first, so that is the former choice to be kept in every case, also
        // where the list itself did not change.
        EXPECT_EQ(Reg("ScanSnapID"), QStringLiteral("100")) << c.name;
        // The registry value outlives the loop pass. Without the deletion the next case could find
        // the 100 of this one instead of what its own activation stored.
        EXPECT_TRUE(Common().RegDelete(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QStringLiteral("ScanSnapID")));
    }
}

TEST(ScanMonitor, AFullListShowsTheMessageAndChangesNothing) {
    // AppCnt is once exactly at the limit and once above it, with five entries listed both times.
    for (int count : {5, 7}) {
        const QString path = WriteConfig(Apps({kForeign, kForeign, kForeign, kForeign, kForeign}, count));
        const QByteArray before = ReadBytes(path);
        // Clears what the first pass left, so that the count of shown dialogs below covers this
        // pass alone.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << 1;
        clsScanHelper h;
        EXPECT_FALSE(h.ScanSnapActivate());
        // Has to be an ASSERT, because the next line takes element 0.
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << count;
        const auto& shown = TestEnv::Dialogs().ShownDialogs()[0];
        EXPECT_EQ(shown.title, QStringLiteral("Scanner-Setup"));
        EXPECT_EQ(shown.text,
                  QStringLiteral("Der ScanSnap®-Treiber kann nur maximal 5 installierte Anwendungen unterstützen. Wenn Talvenor "
                                 "Velinor sich als Scan-Anwendung automatisch installieren soll, löschen Sie bitte eine der "
                                 "konfigurierten Anwendungen und starten Talvenor Velinor danach neu."));
        EXPECT_EQ(ReadBytes(path), before) << count;
        // Nothing was changed, so no former choice may be left behind for a later deactivation.
        EXPECT_TRUE(Reg("ScanSnapID").isEmpty());
    }
}

TEST(ScanMonitor, OptionsAreKeptAndPutBack) {
    QByteArray text = Apps({kForeign, kForeign});
    // Gives three options values that activation will change, so both the change and the way back
    // can be seen. ScanSnapMenu stays at 0.
    text.replace("SbAppID=100", "SbAppID=101").replace("ConfigIndex=0", "ConfigIndex=2").replace("RenameAfterScan=0",
                                                                                                 "RenameAfterScan=1");
    const QString path = WriteConfig(text);
    clsScanHelper h;
    EXPECT_FALSE(h.ScanSnapActivate());
    EXPECT_EQ(Reg("ScanSnapID"), QStringLiteral("101"));
    EXPECT_EQ(Reg("ScanSnapConfig"), QStringLiteral("2"));
    EXPECT_EQ(Reg("ScanSnapRename"), QStringLiteral("1"));
    // No value is kept here, in contrast to the three options above that were given other values.
    EXPECT_TRUE(Reg("ScanSnapQuick").isEmpty());
    EXPECT_EQ(Cfg(path, "Config_C", "ConfigIndex"), QStringLiteral("0"));
    EXPECT_EQ(Cfg(path, "Config_M", "RenameAfterScan"), QStringLiteral("0"));
    // The two foreign entries hold 100 and 101, so the program's own entry is 102.
    EXPECT_EQ(Cfg(path, "Config_M", "SbAppID"), QStringLiteral("102"));
    // Chosen already: a second activation changes nothing.
    const QByteArray chosen = ReadBytes(path);
    // This call must not store 102 as the former choice either: the deactivation below still has
    // to find 101.
    EXPECT_FALSE(h.ScanSnapActivate());
    EXPECT_EQ(ReadBytes(path), chosen);

    EXPECT_FALSE(h.ScanSnapDeActivate());
    EXPECT_EQ(Cfg(path, "Config_M", "SbAppID"), QStringLiteral("101"));
    EXPECT_EQ(Cfg(path, "Config_C", "ConfigIndex"), QStringLiteral("2"));
    EXPECT_EQ(Cfg(path, "Config_C", "ScanSnapMenu"), QStringLiteral("0"));
    EXPECT_EQ(Cfg(path, "Config_M", "RenameAfterScan"), QStringLiteral("1"));
    // Deactivation uses up the kept values, and the second deactivation below then leaves the file
    // alone.
    for (const char* v : {"ScanSnapID", "ScanSnapConfig", "ScanSnapQuick", "ScanSnapRename"}) EXPECT_TRUE(Reg(v).isEmpty()) << v;
    // The entry stays in the list.
    EXPECT_EQ(Cfg(path, "UserApp", "AppCnt"), QStringLiteral("3"));
    // Without an activation before it, deactivation does nothing.
    const QByteArray after = ReadBytes(path);
    EXPECT_FALSE(h.ScanSnapDeActivate());
    EXPECT_EQ(ReadBytes(path), after);
}

TEST(ScanMonitor, TheFileItUsesOrNone) {
    {
        // Needs a configuration folder with neither file in it. The path still names
        // PfuSsMon30.cfg, but asking for it or activating must not create it. The block ends this
        // helper before the file is written, and a new one looks for it afterwards.
        clsScanHelper h;  // no file at all: nothing is made
        EXPECT_FALSE(h.ScanSnapActivate());
        EXPECT_FALSE(QFile::exists(h.ScanConfigPath()));
        EXPECT_TRUE(h.ScanConfigPath().endsWith(QStringLiteral("/PFU/ScanSnap/PfuSsMon30.cfg")));
    }
    const QString old = WriteConfig(Apps({kForeign}), QStringLiteral("PfuSsMon30.cfg"));
    clsScanHelper h;
    EXPECT_EQ(h.ScanConfigPath(), old);
    EXPECT_FALSE(h.ScanSnapActivate());
    // The one foreign entry is 100, so the program's entry becomes 101 in the older file as well.
    EXPECT_EQ(Cfg(old, "Config_M", "SbAppID"), QStringLiteral("101"));
}

}  // namespace
