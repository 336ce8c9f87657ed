/*
 * Carries out the common services of the runtime, mostly by handing them to the registry, the
 * dialog driver, the path helpers and the environment object. Text files are the part with state
 * of its own: Open enters a file in m_files under a new number, and reading, writing and closing
 * look it up by that number. Window places go to the user's registry under a key formed from the
 * window's name, which saving and restoring must form alike. Failures to open a file or a database
 * are left as a number in Env() for the caller to report.
 */
#include "platform/widgets/clsCommon.h"

#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/FitToScreen.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/frmChooseRecord.h"
#include "platform/widgets/rtf/TextToRtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QApplication>
#include <QStyle>
#include <QWidget>

// State of one open text file. Input is served from buffer and pos alone; output and append go
// through file.
struct clsCommon::OpenFile {
    QFile file;
    int mode = 0;  // 0 input, 1 output, 2 append
    Cp1252::Coding coding = Cp1252::Coding::Cp1252;
    QByteArray buffer;
    // Offset in buffer of the first byte not yet read; ReadLine moves it past the line end.
    qsizetype pos = 0;
};

clsCommon::clsCommon() = default;
// Defined here because the header only declares OpenFile and clsSettings, and destroying the
// unique_ptr members needs the complete types.
clsCommon::~clsCommon() = default;

// The help file and the context number are accepted but not used.
int clsCommon::MsgBox(const QString& prompt, int buttons, const QString& title, const QString&, int) {
    MessageBoxRequest r;
    r.prompt = prompt;
    r.flags = buttons;
    r.title = title.isEmpty() ? Env().AppTitle() : title;
    return Dialogs().MessageBox(r);
}

QString clsCommon::RegRead(RegRoot root, const QString& key, const QString& name) const {
    if (root == RegRoot::LocalMachine) return Registry::MachineValue(key, name).value_or(QString());
    return Registry::User().Read(key, name);
}

// Writes to the machine's root are refused with false; only the current user's values can change.
bool clsCommon::RegWrite(RegRoot root, const QString& key, const QString& name, const QString& data) {
    if (root == RegRoot::LocalMachine) return false;
    return Registry::User().Write(key, name, data);
}

bool clsCommon::RegDelete(RegRoot root, const QString& key, const QString& name) {
    if (root == RegRoot::LocalMachine) return false;
    return Registry::User().DeleteValue(key, name);
}

QString clsCommon::MakePath(const QStringList& parts) const { return TLPath::MakePath(parts); }

bool clsCommon::FileExists(const QString& path) const {
    const QString p = TLPath::Native(path);
    const QString name = TLPath::FileName(p);
    // Without wildcards the name must be an ordinary file; a folder of that name does not count.
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) return QFileInfo(p).isFile();
    QString folder = TLPath::Folder(p);
    if (folder.isEmpty()) folder = QStringLiteral(".");
    // Wildcards are matched in the last path part only. Hidden and system files are included, so
    // they count here as they do for a plain name.
    return !QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

// Returns the new file number, which is also put in fileNo, or 0 in both on failure.
int clsCommon::Open(const QString& path, int mode, int& fileNo, Cp1252::Coding coding) {
    fileNo = 0;
    auto f = std::make_unique<OpenFile>();
    const QString p = TLPath::Native(path);
    f->file.setFileName(p);
    f->mode = mode;
    f->coding = coding;
    QIODevice::OpenMode m = mode == 0 ? QIODevice::ReadOnly
                          : mode == 1 ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                      : (QIODevice::WriteOnly | QIODevice::Append);
    if (!f->file.open(m)) {
        const QFileInfo info(p);
        // The folder is tested first, since a missing folder also makes the file missing and 76 is
        // the more exact answer. Error 53 applies to reading only, because the write modes create
        // a missing file; whatever remains is reported as 75.
        if (!QFileInfo(TLPath::Folder(p).isEmpty() ? QStringLiteral(".") : TLPath::Folder(p)).isDir())
            Env().SetLastError(76);
        else if (mode == 0 && !info.exists())
            Env().SetLastError(53);
        else
            Env().SetLastError(75);
        return 0;
    }
    // Read whole or not at all: a read that failed part-way is an error 57, not a shorter file.
    if (mode == 0 && !FileReplace::Read(p, f->buffer)) {
        Env().SetLastError(57);
        return 0;
    }
    Env().SetLastError(0);
    // Numbers count up and are not handed out again after closing, so a stale number finds no
    // entry instead of another file.
    fileNo = m_nextFile++;
    m_files[fileNo] = std::move(f);
    return fileNo;
}

void clsCommon::OpenInput(const QString& path, int& fileNo, Cp1252::Coding coding) { Open(path, 0, fileNo, coding); }
void clsCommon::OpenOutput(const QString& path, int& fileNo, Cp1252::Coding coding) { Open(path, 1, fileNo, coding); }
void clsCommon::OpenAppend(const QString& path, int& fileNo, Cp1252::Coding coding) { Open(path, 2, fileNo, coding); }

// An unknown number, a file open for writing and a blank line all give an empty text, so a reading
// loop has to ask EndOfFile. With "ab", CR LF, "cd" in the buffer, the first call returns "ab" and
// moves pos from 0 to 4, the second returns "cd" and leaves pos at 6, the end.
QString clsCommon::ReadLine(int fileNo) {
    const auto it = m_files.find(fileNo);
    if (it == m_files.end() || it->second->mode != 0) return QString();
    OpenFile& f = *it->second;
    const QByteArray& b = f.buffer;
    qsizetype end = f.pos;
    while (end < b.size() && b[end] != '\r' && b[end] != '\n') ++end;
    const QByteArray bytes = b.mid(f.pos, end - f.pos);
    // Decoding works on one line at a time, so a line that is not valid UTF-8 does not change how
    // the others are read.
    const QString line = f.coding == Cp1252::Coding::Utf8 ? Cp1252::decodeUtf8OrCp1252(bytes) : Cp1252::decode(bytes);
    if (end < b.size()) {
        // CR LF is skipped as one line end; otherwise its LF would be read as an extra blank line.
        if (b[end] == '\r' && end + 1 < b.size() && b[end + 1] == '\n') ++end;
        ++end;
    }
    f.pos = end;
    return line;
}

bool clsCommon::EndOfFile(int fileNo) {
    const auto it = m_files.find(fileNo);
    // An unknown number counts as ended, so a loop over a file that failed to open stops at once.
    if (it == m_files.end()) return true;
    if (it->second->mode != 0) return true;
    // A line end at the very end of the file leaves pos at the buffer's size, so no further blank
    // line follows it.
    return it->second->pos >= it->second->buffer.size();
}

bool clsCommon::WriteLine(int fileNo, const QString& text) {
    const auto it = m_files.find(fileNo);
    if (it == m_files.end() || it->second->mode == 0) return false;
    const QByteArray bytes = Cp1252::encode(text, it->second->coding) + "\r\n";
    return it->second->file.write(bytes) == bytes.size();
}

// Erasing the entry destroys its QFile, which flushes and closes the file. An unknown number does
// nothing.
void clsCommon::CloseFile(int fileNo) { m_files.erase(fileNo); }

QString clsCommon::RtmText(int n) const { return RtmTexts::Text(n); }

QString clsCommon::ResolveText(const QString& text) const {
    // The digits are taken greedily and the rest may contain line breaks: "#120(&S)" gives text
    // 120 followed by "(&S)". A "#" without a digit after it does not match.
    static const QRegularExpression re(QStringLiteral("^#(\\d+)(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return text;
    return RtmText(m.captured(1).toInt()) + m.captured(2);
}

QString clsCommon::StripAccel(const QString& caption) const {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // A doubled sign stands for one literal "&" and both characters are consumed: "&Datei"
            // becomes "Datei" and "A && B" becomes "A & B". A single sign at the end is dropped.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QString clsCommon::FillPlaceholder(const QString& text, int n, const QString& value) const {
    QString out = text;
    // Replaces each occurrence, working on a copy: "%1 von %2" with n = 2 and value "5" gives "%1
    // von 5".
    return out.replace(QLatin1Char('%') + QString::number(n), value);
}

QString clsCommon::FillPlaceholderNum(const QString& text, int n, long value) const {
    return FillPlaceholder(text, n, QString::number(value));
}

void clsCommon::SafeSetFocus(QWidget* w) const {
    // setFocus on a hidden or disabled widget would not take effect at once, so these are passed
    // over.
    if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) w->setFocus();
}

namespace {
// Dynamic property on the window that carries its place name; SetFormPlaceName writes it and
// FormPlaceName reads it.
constexpr char kPlaceName[] = "tlFormPlaceName";

QString FormKey(const QString& programKey, const QWidget* form) {
    // One key level: a separator in the name would reach another window's key.
    QString name = clsCommon::FormPlaceName(form);
    name.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    // For the name "Kunden/Maske" the key ends in "\Forms\Kunden_Maske".
    return programKey + QStringLiteral("\\Forms\\") + name;
}
}  // namespace

void clsCommon::SetFormPlaceName(QWidget* form, const QString& name) {
    // A name of blanks is trimmed to nothing, which sends FormPlaceName back to the object name.
    if (form) form->setProperty(kPlaceName, name.trimmed());
}

QString clsCommon::FormPlaceName(const QWidget* form) {
    if (!form) return QString();
    const QString name = form->property(kPlaceName).toString();
    return name.isEmpty() ? form->objectName() : name;
}

bool clsCommon::HasFormPlace(const QWidget* form, const QString& programKey) const {
    if (!form || FormPlaceName(form).isEmpty()) return false;
    // "Links" stands for the whole place, as SaveFormPlace writes it together with the other
    // values.
    return !Registry::User().Read(FormKey(programKey, form), QStringLiteral("Links")).isEmpty();
}

bool clsCommon::SaveFormPlace(QWidget* form, const QString& programKey) {
    // A window without a name has nothing to keep, which is not reported as a failure.
    if (!form || FormPlaceName(form).isEmpty()) return true;
    const QString key = FormKey(programKey, form);
    // While maximised or minimised, the normal geometry is stored, so the window can later return
    // to its ordinary size. If Qt has no valid one, the next line takes the current geometry.
    const QRect g = form->isMaximized() || form->isMinimized() ? form->normalGeometry() : form->geometry();
    const QRect r = g.isValid() ? g : form->geometry();
    return Registry::User().WriteValues(
        key, {{QStringLiteral("Links"), QString::number(Units::PixelsToTwipsX(r.x()))},
              {QStringLiteral("Oben"), QString::number(Units::PixelsToTwipsY(r.y()))},
              {QStringLiteral("Breite"), QString::number(Units::PixelsToTwipsX(r.width()))},
              {QStringLiteral("Hoehe"), QString::number(Units::PixelsToTwipsY(r.height()))},
              {QStringLiteral("Status"), QString::number(form->isMaximized() ? 2 : form->isMinimized() ? 1 : 0)}});
}

bool clsCommon::RestoreFormPlace(QWidget* form, const QString& programKey) {
    if (!form || FormPlaceName(form).isEmpty()) return false;
    const QString key = FormKey(programKey, form);
    RegistryHive& reg = Registry::User();
    bool okX = false, okY = false;
    const int x = reg.Read(key, QStringLiteral("Links")).toInt(&okX);
    const int y = reg.Read(key, QStringLiteral("Oben")).toInt(&okY);
    // The position is required. A missing or unusable size is tolerated below, where the window's
    // present width or height is used.
    if (!okX || !okY) return false;
    bool okW = false, okH = false;
    const int w = reg.Read(key, QStringLiteral("Breite")).toInt(&okW);
    const int h = reg.Read(key, QStringLiteral("Hoehe")).toInt(&okH);
    QRect r(Units::TwipsToPixelsX(x), Units::TwipsToPixelsY(y),
            okW && w > 0 ? Units::TwipsToPixelsX(w) : form->width(),
            okH && h > 0 ? Units::TwipsToPixelsY(h) : form->height());
    // A place stored on another screen (a larger monitor, another arrangement) comes back whole
    // on one of this machine's screens.
    if (!form->parentWidget() || form->isWindow()) r = FittedPlace(form, r);
    // Set before maximising, so that the stored place becomes the size the window returns to. An
    // embedded widget keeps its place unfitted, because its coordinates are relative to its parent
    // and not to a screen.
    form->setGeometry(r);
    // Only status 2 is acted on; a window that was minimised when saved comes back in normal
    // state.
    if (reg.Read(key, QStringLiteral("Status")) == QLatin1String("2")) form->setWindowState(Qt::WindowMaximized);
    return true;
}

QString clsCommon::TextToRtf(const QString& text, int flags) const { return ::TextToRtf(text, flags); }

clsSettings& clsCommon::Settings() {
    // Created on first use and then kept for the life of this object.
    if (!m_settings) m_settings = std::make_unique<clsSettings>();
    return *m_settings;
}

clsCommon& Common() {
    // The one shared instance, built at the first call; open file numbers are therefore common to
    // all its callers.
    static clsCommon common;
    return common;
}

ArgDictPtr clsCommon::ArgsToDict(const QVariant& args) const {
    if (args.metaType() == QMetaType::fromType<ArgDictPtr>()) {
        ArgDictPtr d = args.value<ArgDictPtr>();
        // The dictionary is shared, not copied, so changes made through the result reach the
        // caller's own. A null pointer is replaced by a new empty dictionary.
        return d ? d : std::make_shared<ArgDict>();
    }
    if (!args.isValid() || args.isNull()) return std::make_shared<ArgDict>();
    return ArgParser::Parse(args.toString());
}

QString clsCommon::KeyName(int n) const {
    switch (n) {
    case 11: return QStringLiteral("Strg");
    case 12: return QStringLiteral("Alt");
    case 18: return QStringLiteral("Umschalt");
    default: return QString();
    }
}

bool clsCommon::ConfirmExit(const QString& programKey, const QString& title) {
    const QString key = programKey.isEmpty() ? QStringLiteral("Settings") : programKey + QStringLiteral("\\Settings");
    // Only the exact text "-1" suppresses the question; a missing value reads as empty and the
    // question is asked.
    if (RegRead(RegRoot::CurrentUser, key, QStringLiteral("NoExitQuestion")) == QLatin1String("-1")) return true;
    const int answer = MsgBox(QStringLiteral("Möchten Sie %1 jetzt beenden?").arg(title.isEmpty() ? Env().AppTitle() : title),
                              MB::YesNo | MB::Question | MB::DontShowAgain, title);
    // The answer carries the button and, as an added bit, the tick for not asking again. The bit
    // is masked out first, or a ticked Yes would not compare equal to IdYes.
    const bool yes = (answer & ~MB::DontShowAgain) == MB::IdYes;
    // The tick is stored only together with Yes. Kept after a No, it would end the program next
    // time without asking. If the write fails, the question simply comes again.
    if (yes && (answer & MB::DontShowAgain)) (void)RegWrite(RegRoot::CurrentUser, key, QStringLiteral("NoExitQuestion"), QStringLiteral("-1"));
    return yes;
}

void clsCommon::ShowVersion(const QString& version, const QString& title) {
    const QStringList parts = version.split(Env().ListSep());
    QStringList lines;
    // value() gives an empty text for a part that is not there, so a short version text works; the
    // date and author lines are left out when empty.
    lines << QStringLiteral("Version: ") + parts.value(0);
    if (!parts.value(1).isEmpty()) lines << QStringLiteral("Stand: ") + parts.value(1);
    if (!parts.value(2).isEmpty()) lines << QStringLiteral("Autor: ") + parts.value(2);
    MsgBox(lines.join(QLatin1Char('\r')), MB::Information, title);
}

QPixmap clsCommon::LoadRtmPicture(int n) const {
    // The position in this table is the picture's number less 16001, so new entries belong at the
    // end.
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileIcon,           QStyle::SP_DirOpenIcon,          QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogOpenButton,   QStyle::SP_DialogCloseButton,    QStyle::SP_DialogOkButton,
        QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton,     QStyle::SP_ArrowUp,
        QStyle::SP_ArrowDown,          QStyle::SP_ArrowLeft,            QStyle::SP_ArrowRight,
        QStyle::SP_BrowserReload,      QStyle::SP_BrowserStop,          QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogListView, QStyle::SP_TrashIcon,            QStyle::SP_ComputerIcon,
        QStyle::SP_DriveHDIcon,        QStyle::SP_MessageBoxInformation};
    const int i = n - 16001;
    // The 20 entries serve 16001 (index 0) to 16020 (index 19); other numbers give a null pixmap.
    // Styles and pixmaps also need a running application object.
    if (i < 0 || i >= static_cast<int>(std::size(pictures)) || !qApp) return QPixmap();
    return QApplication::style()->standardIcon(pictures[i]).pixmap(32, 32);
}

// ---- runtime databases

clsTLDBPtr clsCommon::OpenDatabase(const QString& pfad, bool readOnly, long reserved) {
    // A blank path returns null without touching the last error, unlike a failed open.
    if (pfad.trimmed().isEmpty()) return nullptr;
    clsTLDBPtr db = clsTLDB::Create();
    // A database that does not open leaves its error number for the caller's message.
    if (const long err = db->Oeffnen(pfad, readOnly, reserved); err != 0) {
        Env().SetLastError(err);
        return nullptr;
    }
    return db;
}

clsTLRecordPtr clsCommon::ChooseRecord(const clsTLDBPtr& db, const QString& caption, const QString& suchText,
                                       const QString& filter, long index) {
    if (!db || !db->IsOpen()) return nullptr;
    frmChooseRecord dlg(db, caption, suchText, filter, index);
    if (Dialogs().ExecModal(dlg, QStringLiteral("ChooseRecord")) != QDialog::Accepted) return nullptr;
    // The choice is fetched while the dialog still exists; it is destroyed on return.
    return dlg.Auswahl();
}

clsTLRecordPtr clsCommon::ChooseRecordInPath(const QString& pfadMitDBD, long feldNr, const QString& caption,
                                             const QString& suchText, const QString&, const QString& filter) {
    // Choosing only reads, so the database is opened read-only.
    clsTLDBPtr db = OpenDatabase(pfadMitDBD, true);
    if (!db) return nullptr;
    // Has to come before ChooseRecord, whose default index of -1 means the database's current one.
    db->SetIndex(db->IndexVonFeld(feldNr));
    return ChooseRecord(db, caption, suchText, filter);
}
