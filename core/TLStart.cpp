/*
 * Holds the program-wide start-up values and the command line, and runs the program entry. The
 * command line has to be stored before Main runs, because the help, restart and development-mode
 * tests all read it. Main calls the start-up steps through the registered hooks, so those have to
 * be set beforehand as well. Switches are searched in upper-case copies, while values are cut from
 * the original text.
 */
#include "core/TLStart.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

namespace TLStart {

IApplication* AppObj = nullptr;
bool Restarting = false;
bool AppActive = true;
QString UserName;
QString UserID;
QString UserPerm;
QString VersionLine;
long BorderWidth = 0;
long HelpTopic = 0;
QString WorkDir;
int LastMainState = 0;

namespace {
// Keeps the case it was given; the searches work on upper-case copies.
QString g_commandLine;

// Upper case character by character, so that positions in the text stay where they are
// (a full case mapping would turn one character into two, as with "ß").
QString UpperKeepLength(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = c.toUpper();
    return out;
}
}  // namespace

StartupHooks& Hooks() {
    // Built on the first call, so hooks can be set at any time, even during static initialisation.
    static StartupHooks hooks;
    return hooks;
}

void SetStartupHooks(StartupHooks hooks) { Hooks() = std::move(hooks); }

QString CommandLine() { return g_commandLine; }
void SetCommandLine(const QString& commandLine) { g_commandLine = commandLine; }

QString JoinArguments(const QStringList& args) {
    QStringList parts;
    for (const QString& a : args) {
        if (a.isEmpty() || a.contains(QLatin1Char(' ')))
            parts << QLatin1Char('"') + a + QLatin1Char('"');
        else
            parts << a;
    }
    return parts.join(QLatin1Char(' '));
}

bool HasHelpSwitch() {
    if (g_commandLine.isEmpty()) return false;
    // The added blank lets a switch at the very end match: "/h" becomes "/H ", while "/history"
    // does not match.
    const QString s = UpperKeepLength(g_commandLine + QLatin1Char(' '));
    for (const char* sw : {"/HELP ", "/H ", "/? ", "/INFO ", "/I "})
        if (s.contains(QLatin1String(sw))) return true;
    // A bare question mark counts only when it is the whole command line.
    return s == QLatin1String("? ");
}

// Scans from left to right and stops at the first switch with the wanted name. "/Name" yields true
// with an empty arg, "/Name:Value" yields true with the value in its original case. Without a
// match arg is emptied, whatever it held on entry.
bool GetParamFromArgs(const QString& argumente, const QString& param, QString& arg) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLStart] Public Function GetParamFromArgs(ByVal Argumente As String, ByVal Param As String, ByRef Arg As String) As Boolean"),
        {{QStringLiteral("Argumente"), argumente}, {QStringLiteral("Param"), param}, {QStringLiteral("Arg"), arg}});
    bool found = false;
    QString work;
    QString name;
    Procedure(QStringLiteral("TLStart"), QStringLiteral("GetParamFromArgs"))
        .Run({
            {50000, [&] {
                 work = UpperKeepLength(argumente);
                 name = UpperKeepLength(param);
             }},
            {50010, [&] {
                 while (!work.isEmpty() && !found) {
                     if (!(work.startsWith(QLatin1Char('/')) || work.startsWith(QLatin1Char('-')) ||
                           work.startsWith(QLatin1String("\"/")))) {
                         work.remove(0, 1);
                         continue;
                     }
                     QString sep = QStringLiteral(" ");
                     if (work.startsWith(QLatin1Char('"'))) {
                         // A quoted switch ends at the closing quote followed by a blank, so
                         // blanks inside its value are kept.
                         sep = QStringLiteral("\" ");
                         work.remove(0, 1);
                     }
                     qsizetype l = work.indexOf(sep);
                     if (l < 0) {
                         l = work.size();
                         // The last quoted switch has no blank after its closing quote; one
                         // character less keeps that quote out of the value.
                         if (sep.size() == 2) l -= 1;
                     }
                     const QString part = work.left(l);
                     work = work.mid(l);
                     if (part.mid(1) == name) {
                         arg.clear();
                         found = true;
                     } else if (part.mid(1, name.size() + 1) == name + QLatin1Char(':')) {
                         const qsizetype v = part.size() - name.size() - 2;
                         // What is left of work is always a tail of argumente, so the difference
                         // in length gives the end of this switch in the original text. For
                         // "/User:Anna" and "user", v is 10 - 4 - 2 = 4, work is empty, and mid(6,
                         // 4) returns "Anna".
                         arg = argumente.mid(argumente.size() - work.size() - v, v);
                         found = true;
                     }
                 }
             }},
        });
    if (!found) arg.clear();
    return found;
}

bool GetParam(const QString& param, QString& arg) { return GetParamFromArgs(g_commandLine, param, arg); }

bool IsIDE() {
    QString dropped;
    // Both "/IDE" and "/IDE:text" switch it on; the value is ignored.
    return GetParam(QStringLiteral("IDE"), dropped);
}

int VersionMajor() { return VELINOR_VERSION_MAJOR; }
int VersionMinor() { return VELINOR_VERSION_MINOR; }
int VersionRevision() { return VELINOR_VERSION_REVISION; }

QString CompanyName() { return QStringLiteral("Talvenor Software"); }
QString ProductTitle() { return QStringLiteral("Talvenor Velinor"); }

QString VersionText(long mode) {
    const QString mm = QString::number(VersionMajor()) + QLatin1Char('.') + QString::number(VersionMinor());
    const QString rev = QString::number(VersionRevision());
    switch (mode) {
    case 0: return mm + QLatin1Char('.') + rev;
    case 2: return mm + QStringLiteral(" Build ") + rev;
    case 3: return mm + QStringLiteral(" Update ") + rev;
    default: return mm;
    }
}

bool SaveFormPlace(QWidget* frm) { return Common().SaveFormPlace(frm, QStringLiteral("DEDovuz")); }

void Main() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLStart] Public Sub Main()"));
    StartupHooks& hooks = Hooks();
    if (hooks.InitSubclassTables) hooks.InitSubclassTables();

    if (HasHelpSwitch()) {
        // About box only: no splash, no start-up, no log entry.
        if (hooks.ShowAbout) hooks.ShowAbout(true);
        return;
    }

    // Found anywhere in the text and in any case, with or without a switch character.
    Restarting = UpperKeepLength(g_commandLine).contains(QLatin1String("RESTART"));

    // From here on every error is ignored and the next statement runs.
    auto ignoring = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    std::unique_ptr<ISplash> splash;
    // Each step has its own guard, so a splash that fails to build or show does not keep DoInit
    // from running.
    ignoring([&] {
        if (hooks.CreateSplash) splash = hooks.CreateSplash();
    });
    ignoring([&] {
        // In development mode the splash is created but stays hidden; DoInit still receives it.
        if (splash && !IsIDE()) {
            splash->SetTitle(QStringLiteral("Talvenor Velinor"));
            splash->Show();
        }
    });
    ignoring([&] {
        if (hooks.DoInit) hooks.DoInit(splash);
    });
    // Destroys the splash if DoInit left it in place, even when DoInit failed.
    splash.reset();
}

// The registered shell host is not touched here; SetShellHost(nullptr) clears it.
void ResetForTests() {
    AppObj = nullptr;
    Restarting = false;
    AppActive = true;
    UserName.clear();
    UserID.clear();
    UserPerm.clear();
    VersionLine.clear();
    BorderWidth = 0;
    HelpTopic = 0;
    WorkDir.clear();
    LastMainState = 0;
    SettingsChecked = false;
    g_commandLine.clear();
    Hooks() = StartupHooks{};
    SetInternetFactory(nullptr);
}

}  // namespace TLStart
