#pragma once
// The framework's global module: program entry, command line, development mode, version text,
// window places, log book, user rights, settings file and the shared internet object, and the
// program-wide values that the start-up sets.
#include "core/IApplication.h"
#include "core/IInternet.h"
#include "core/StartupHooks.h"

#include "platform/base/ArgDict.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

// What the start-up services need of the command shell (the main window's controller): the
// shell registers itself with TLStart::SetShellHost while its main window exists.
class IShellHost {
public:
    virtual ~IShellHost() = default;
    virtual QWidget* MainWindow() = 0;
    // The shortcut table; keyCode becomes 0 when the key ran a shortcut.
    virtual bool TranslateAccelerator(int& keyCode, int& shift) = 0;
    virtual long HauptVerteiler(long progID, const QVariant& args) = 0;
    virtual ArgDictPtr ConvertToDict(const QVariant& args, bool substitute) = 0;
    // The popup state of the main window: MainPop, PopItem, and the click handler of the
    // popup's items (Popup(Index)).
    virtual void SetMainPop(bool mainPop) = 0;
    virtual void SetPopItem(int index) = 0;
    virtual int PopItem() = 0;
    virtual void Popup(int index, const QString& caption) = 0;
    // The active MDI child of the main window, or null.
    virtual QWidget* ActiveChild() = 0;
};

class RichTextBox;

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
// The maker's company name and the program's product title, for all captions.
QString CompanyName();
QString ProductTitle();
int VersionMajor();
int VersionMinor();
int VersionRevision();
// False when the window place was not kept.
[[nodiscard]] bool SaveFormPlace(QWidget* frm);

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
// files do not exist on this system, so without an address a message says that none is set
// (helpFile, the suite's help file name, is therefore not used).
void ShowHelp(long helpContextID, const QString& helpFile);
// "/" -> %2F, "&" -> %26, " " -> %20; with utf8 also every other character outside the
// unreserved set of addresses, as UTF-8 bytes.
QString UrlEncode(const QString& text, bool utf8);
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

// ---- the shell's forwarders (no shell: nothing happens, results are 0 / empty)
void SetShellHost(IShellHost* host);
IShellHost* ShellHost();
// Asks the shortcut table; -1 = the key was a shortcut (keyCode is then 0), 0 = not.
int TranslateKey(int& keyCode, int& shift);
long StartProgID(long progID, const QVariant& args = QVariant());
ArgDictPtr ArgsToDict(const QVariant& args, bool substitute);
// The main window's mouse pointer: hourglass or default.
void Hourglass(bool show);

// ---- popup menus
// Builds the popup from the item texts ("-" or empty: separator; "caption@help"; "#vec" flag
// digits before the caption) and shows it; returns the number of the item chosen (from 1,
// every item counted), 0 for none, -1 when another popup is still open. gewaehlt "x" on entry
// marks a popup of the main window itself; on return it holds the chosen caption without "&".
// Each element of menue is a text or a list of texts (expanded in place).
long ShowPopUpMenue(long x, long y, long defaultItem, QString& gewaehlt, const QVariantList& menue);
long ShowPopUpMenue(long x, long y, long defaultItem, QString& gewaehlt, const QStringList& menue);
// One item text as the popup builds it (exposed for tests).
struct PopItemSpec {
    QString caption;
    QString help;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};
PopItemSpec ParsePopItem(const QString& text);

// Resets the module's state (tests).
// ---- text shortcut expansion (TLStartExpand.cpp)
// Position (1-based) of the first (fromStart) or last character of text that occurs in chars;
// 0 when none does or either text is empty.
long FindCharOf(const QString& chars, const QString& text, bool fromStart);
// Expands the word at the end of text's first length characters: a word of more than four
// characters is looked up as a postal code or town ("code town"), a shorter one as a text-block
// abbreviation (CR becomes CR LF, "#d"/"#D" today's date). text then holds the replacement; the
// result is the position of the last separator (0 = none).
long ExpandWord(QString& text, long length);
// A text block made ready for inserting: line breaks as CR LF, "#d"/"#D" as today's date.
void PrepareTextBlock(QString& block);
// Expands the word before the caret of a text box in place (after the selection when text is
// selected). Works on any box with Text, SelStart, SelLength and SelText members; a rich-text
// box is handled by its own overload so that positions match its document.
template <typename Box>
void ExpandAbbreviation(Box& box);
void ExpandAbbreviation(RichTextBox& box);

void ResetForTests();

template <typename Box>
void ExpandAbbreviation(Box& box) {
    if (!box.SelText().isEmpty()) box.SetSelStart(box.SelStart() + box.SelLength());
    const long n = box.SelStart();
    QString head = box.Text().left(n);
    const long p = ExpandWord(head, n);
    box.SetSelStart(int(p));
    box.SetSelLength(int(n - p));
    box.SetSelText(head);
}

}  // namespace TLStart
