#pragma once
// The runtime's common-functions object: message box, registry, paths, text files, texts by
// number, placeholders, form places. Reached through Common().
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

#include "platform/base/ArgDict.h"
#include "platform/base/Cp1252.h"
#include "platform/base/Registry.h"
#include "platform/storage/DbTypes.h"

class QListWidget;
class QWidget;
class QFont;
class QFile;
class clsSettings;
class clsToolTips;
class ITextBlockStore;
class iBigeditAddin;

class clsCommon {
public:
    clsCommon();
    ~clsCommon();

    // Modal message box through the dialog driver. An empty title gives the runtime's default
    // title. Flags and answers as in MB (DialogDriver.h); bit 2048 of the answer = "do not
    // show again" was ticked.
    int MsgBox(const QString& prompt, int buttons = 0, const QString& title = QString(),
               const QString& helpFile = QString(), int context = 0);

    // Registry (keys relative to Software\Talvenor; an empty key is that key itself). The
    // current user's values are read and written; the machine's are read only. A missing
    // value reads as an empty text. A write or delete answers false when the value was not
    // kept (the user has been told of the folder once, see Registry.h). A caller for which the
    // value only remembers a choice for the next time discards the answer with (void); one whose
    // window would show what is not stored acts on it.
    QString RegRead(RegRoot root, const QString& key, const QString& name) const;
    [[nodiscard]] bool RegWrite(RegRoot root, const QString& key, const QString& name, const QString& data);
    [[nodiscard]] bool RegDelete(RegRoot root, const QString& key, const QString& name);

    // Path parts joined with single separators (backslashes accepted).
    QString MakePath(const QStringList& parts) const;
    template <typename... T>
    QString MakePath(const T&... parts) const { return MakePath(QStringList{QString(parts)...}); }
    // A matching file exists; the file name may hold the wildcards * and ?.
    bool FileExists(const QString& path) const;

    // Text files by number, CP1252 with CR LF unless coding says UTF-8 (read: UTF-8 when valid,
    // else CP1252, line by line). Open... sets fileNo to a positive number, or to 0 when the file
    // cannot be opened (Env().LastError() then 53 = missing, 76 = folder missing, 75 = access
    // denied).
    void OpenInput(const QString& path, int& fileNo, Cp1252::Coding coding = Cp1252::Coding::Cp1252);
    void OpenOutput(const QString& path, int& fileNo, Cp1252::Coding coding = Cp1252::Coding::Cp1252);
    void OpenAppend(const QString& path, int& fileNo, Cp1252::Coding coding = Cp1252::Coding::Cp1252);
    // Reads the next line without its line end (CR LF, LF or CR); empty at the end.
    QString ReadLine(int fileNo);
    bool EndOfFile(int fileNo);
    // Writes text followed by CR LF; false when the file is not open for writing or the write
    // failed.
    bool WriteLine(int fileNo, const QString& text);
    void CloseFile(int fileNo);

    // Texts of the runtime's text table; ResolveText turns "#n" (optionally followed by an
    // access-key suffix) into text n and leaves any other text as it is.
    QString RtmText(int n) const;
    QString ResolveText(const QString& text) const;
    // The caption without its access-key sign ("&&" stays one "&").
    QString StripAccel(const QString& caption) const;
    // Replaces %n in text with value.
    QString FillPlaceholder(const QString& text, int n, const QString& value) const;
    QString FillPlaceholderNum(const QString& text, int n, long value) const;

    // Gives focus to a widget when it can take it; never fails.
    void SafeSetFocus(QWidget* w) const;

    // Window places under "<programKey>\Forms\<place name>": "Links", "Oben", "Breite", "Hoehe"
    // in twips and "Status" (0 normal, 1 minimised, 2 maximised). The place name says what the
    // window shows (a database window's registry name: each database's grid and mask keeps its
    // own place); a window without one is kept under its form name.
    // False when the place was not kept.
    [[nodiscard]] bool SaveFormPlace(QWidget* form, const QString& programKey);
    static void SetFormPlaceName(QWidget* form, const QString& name);
    static QString FormPlaceName(const QWidget* form);
    // Whether a place is stored for the window.
    bool HasFormPlace(const QWidget* form, const QString& programKey) const;
    // Puts a window back at its stored place; false when nothing is stored. A top-level window
    // comes back whole on the screen it covers most (the primary one when it covers none): moved
    // onto it, and reduced to its available area where it is larger.
    bool RestoreFormPlace(QWidget* form, const QString& programKey);

    clsSettings& Settings();

    // An RTF document for a stored text (an RTF document comes back unchanged).
    QString TextToRtf(const QString& text, int flags = 0) const;

    // Folders and drives (clsCommonDrives.cpp). HasFolderAccess: mode 1 = may read the folder,
    // 2 = may add files to it. UncPath: the network form of a path on a network file system
    // (the share, then the rest of the path), empty for a local path. PathRoot: the root of a
    // path (the share of a network form, else the mount point). DriveType: 0 unknown,
    // 1 removable, 2 fixed, 3 remote, 4 optical disc, 5 RAM disk; -1 when it cannot be told.
    bool HasFolderAccess(const QString& folder, int mode) const;
    QString UncPath(const QString& path) const;
    QString PathRoot(const QString& path) const;
    int DriveType(const QString& path) const;

    // Argument strings and dictionaries. ArgsToDict parses a text (ArgParser::Parse) and hands
    // back a dictionary it is given as it is; an empty or invalid argument gives an empty
    // dictionary.
    ArgDictPtr ArgsToDict(const QVariant& args) const;
    QString DictToArgs(const ArgDict& dict) const { return ArgParser::Join(dict); }

    // The name of a key for shortcut texts: 11 Ctrl ("Strg"), 12 Alt ("Alt"), 18 Shift
    // ("Umschalt"); other numbers give an empty text.
    QString KeyName(int n) const;

    // The end-of-program confirmation: asks whether the program with this title is to end,
    // unless the user ticked "do not ask again" before (stored under programKey). True = end.
    bool ConfirmExit(const QString& programKey, const QString& title);

    // Shows a version text ("version|date|author", parts separated by the list separator)
    // in a message box with the given title.
    void ShowVersion(const QString& version, const QString& title);

    // The runtime's pictures by number (16001 and up); a null pixmap when it has none.
    QPixmap LoadRtmPicture(int n) const;

    // ---- runtime databases
    // The database at pfad (without ".DBD"), opened; nullptr, without an error, when it cannot
    // be opened.
    clsTLDBPtr OpenDatabase(const QString& pfad, bool readOnly = false, long reserved = 0);
    // The record chooser over db's index (-1: its current index), positioned on the nearest match
    // of suchText; filter (when not empty) keeps the records whose key starts with it. nullptr
    // when cancelled.
    clsTLRecordPtr ChooseRecord(const clsTLDBPtr& db, const QString& caption, const QString& suchText = QString(),
                                const QString& filter = QString(), long index = -1);
    // The same for the database in the ".DBD" folder pfadMitDBD, sorted by the index of key
    // field feldNr.
    clsTLRecordPtr ChooseRecordInPath(const QString& pfadMitDBD, long feldNr, const QString& caption,
                                      const QString& suchText = QString(), const QString& reserved = QString(),
                                      const QString& filter = QString());

    // The runtime's read-only text window, shown modally through the dialog driver (kind
    // "ShowText"; its text field is "txtText"). Lines break at CR LF, LF, CR and at the character
    // with code 0. mode and flags are accepted for callers and have no effect; logView shows the
    // text in a fixed-pitch font scrolled to its end (the log book).
    void ShowText(const QString& text, int mode, const QString& caption, int flags, bool logView);

    // ---- tooltips, text editor, text blocks
    // A tooltip manager for window (style 64 = balloons, title, maximum width in pixels, icon).
    std::unique_ptr<clsToolTips> CreateToolTips(QWidget* window, int style, const QString& title,
                                                int maxWidth, int icon);

    // The runtime's text window for editing a text (mode 0) or showing it (mode 2), shown
    // modally through the dialog driver (kind "EditText"; frmBigEdit.h). isRtf: text is an RTF
    // document and comes back as one; else plain text with CR LF line ends. selStart is the
    // caret (characters before it, one per line end). text and selStart come back changed only
    // when the user took the text over with OK (result true); display only always gives false.
    bool EditText(const QString& caption, QString& text, long& selStart, bool isRtf, int mode,
                  QWidget* owner);
    // The large text editor (kind "BigEdit"): like EditText with a print button that prints on
    // printerName (empty: the default printer), a help context kept with the window, a menu of
    // the variables it offers and the add-in buttons of provider (may be null).
    bool BigEdit(const QString& caption, QString& text, long& selStart, bool isRtf,
                 const QString& printerName, long helpContext, const QStringList& variables, int mode,
                 iBigeditAddin* provider);

    // Text blocks from the store the application set (none = no text blocks), handed out as
    // plain text with lines separated by CR (an RTF block gives its text). GetTextBlock
    // replaces text (an abbreviation) by its block and sets found; an unknown or empty
    // abbreviation gives an empty text. ChooseTextBlock lets the user pick a block from a list
    // (dialog kind "ChooseTextBlock"); true and the block in text (its abbreviation when insert
    // is false) when one was chosen, else text stays as it was. Without any block it says so.
    void SetTextBlockStore(std::shared_ptr<ITextBlockStore> store);
    ITextBlockStore* TextBlockStore() const { return m_textBlocks.get(); }
    void GetTextBlock(QString& text, long reserved, bool& found);
    bool ChooseTextBlock(QString& text, long reserved = 0, bool insert = true);

    // ---- members the wizard engine uses (clsCommonWizard.cpp)
    // A colour (&HBBGGRR) for a colour name ("Rot", "red", "#RRGGBB", ...); -1 for any other text.
    long ColorFromText(const QString& text) const;
    // Height and width of text in font, in twips.
    long TextHeight(const QString& text, const QFont& font) const;
    long TextWidth(const QString& text, const QFont& font) const;
    // The index of the entry that equals text (wholeText) or begins with it, compared without
    // regard to case when ignoreCase; -1 when there is none.
    long FindListIndex(const QStringList& entries, const QString& text, bool wholeText, bool ignoreCase) const;
    // The number of parts of text separated by sep (an empty text has 0 parts).
    long CountParts(const QString& text, const QString& sep) const;
    // value as text with decimals places ("," as decimal sign), with thousands separators only
    // when asked for.
    QString FormatNumber(double value, int decimals, bool thousands) const;
    // Shows the full text of the list entry under (x, y) (twips, relative to the list) as a
    // tooltip, so that entries wider than the list can be read; no entry: no tooltip.
    void ListToolTip(QListWidget* list, int button, long x, long y) const;
    // The folder separator of this system's paths, and the folder part of path up to and
    // including its last separator (empty when path names no folder).
    QString PathSeparator() const { return QStringLiteral("/"); }
    QString FolderPart(const QString& path) const;
    // Lets the user choose a folder through the dialog driver's folder choice: title may hold a
    // second line after CR; start is proposed. The chosen folder, empty when cancelled.
    QString BrowseFolderEx(QWidget* owner, const QString& title, const QString& root, const QString& start) const;

    // ---- members of the dispatch tools (clsCommonDispatch.cpp)
    // The number at the start of a typed text: "," is the decimal sign (points before it group
    // thousands), a text without "," may use "." instead; 0 when the text starts with no number.
    double TextToDouble(const QString& text) const;
    // Opens a new, empty mail in the user's mail program; false when it could not be started,
    // and why (when given) says in German why not.
    bool StartMail(QString* why = nullptr);

    // ---- the runtime's fonts by number (clsCommonFonts.cpp)
    // Font n of the runtime: every number gives the program's window font, with the size the
    // user chose.
    QFont RtmFont(int n) const;
    // The height of text in font n, in twips.
    long RtmFontTextHeight(const QString& text, int n) const;

    // ---- members the shell's service commands and windows use (clsCommonService.cpp)
    // Lets the user pick one entry of a list through the dialog driver (kind "ChooseOption",
    // list "lstOptions"): list is the title followed by the entries, each introduced by the list
    // separator and written as caption, optionally the item separator and a help text. The
    // 1-based number of the chosen entry; 0 when cancelled. style is accepted for callers.
    int ChooseOption(const QString& list, int style, QWidget* owner = nullptr);
    // The ordinary files in folder whose names match pattern (wildcards * and ?, compared without
    // regard to case; "*.*" matches every name, as on the suite's other systems). withFolder
    // gives full paths instead of bare names; sorted orders them by name (without regard to
    // case), else they come in the order of the folder. Empty when the folder is missing.
    QStringList GetFiles(const QString& folder, const QString& pattern, bool withFolder, bool sorted) const;
    // Sends a key press and release of the Windows virtual-key code vk to target (default: the
    // widget with the focus). False when there is no target or no such key.
    bool SendKey(int vk, QWidget* target = nullptr) const;

    // ---- the busy note of long operations (clsCommonWait.cpp)
    // Shows text in the program's one non-modal busy note (clsInfoWindow), replacing the text of
    // a note that is already up; HideWaitInfo takes it down. WaitInfoText is the text shown, empty
    // while no note is up. A note that cannot be shown (a modal window is open) is left out.
    void ShowWaitInfo(const QString& text);
    void HideWaitInfo();
    QString WaitInfoText() const;

    // ---- documents (clsCommonDoku.cpp)
    // Signs a file with the user's default key: a detached signature "<file>.sig" written by gpg
    // (started as an argument vector; the program keeps handling events while it runs). flags and
    // mode are accepted for callers. True when the signature was written; otherwise why (when
    // given) says in German what went wrong, and is empty when the wait was ended because the
    // program's windows are closing.
    bool SignFile(const QString& fileName, long flags, long mode, QString* why = nullptr);
    // True when gpg is installed and the user has a secret key to sign with.
    bool CanSignFiles() const;
    // The local files on the clipboard and the effect offered with them (2 when the desktop
    // marks them cut, else 1); their number.
    long ClipboardFiles(QStringList& files, long& effect) const;

    // ---- transfer and import of records (clsCommonTransfer.cpp)
    // True when the whole text, blanks around it allowed, is one number as TextToDouble reads
    // it: "," the decimal sign with points grouping before it, or "." as the decimal sign.
    bool IsNumeric(const QString& text) const;

private:
    std::shared_ptr<ITextBlockStore> m_textBlocks;
    struct OpenFile;
    int Open(const QString& path, int mode, int& fileNo, Cp1252::Coding coding);
    std::map<int, std::unique_ptr<OpenFile>> m_files;
    int m_nextFile = 1;
    std::unique_ptr<clsSettings> m_settings;
};

clsCommon& Common();
