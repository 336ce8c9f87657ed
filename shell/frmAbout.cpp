/*
 * Shows the program's information window and builds the two texts it can open, the component
 * report and the end of the log book. The constructor creates the controls at positions given in
 * twips and then runs Form_Load, which fills in the texts, fixes the window's size and moves
 * controls to their final places. LayoutRules finishes the layout there and runs again when the
 * window is resized. Clicks on the picture and the links come through eventFilter and leave as
 * program IDs through StartProgID, while the report and log buttons have handlers of their own.
 * Those handlers collect the text first and then pass it to Common().ShowText.
 */
#include "shell/frmAbout.h"

#include "core/BuildInfo.h"
#include "core/TLStart.h"
#include "platform/base/Cp1252.h"
#include "platform/base/QtEdge.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/DbServer.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/DatenOrtPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QStringDecoder>

#include <sqlite3.h>

bool frmAbout::CalledForInfo = false;
// Can be replaced from outside; until then it forwards to TLStart. eventFilter tests it before the
// call, so an empty function is allowed.
std::function<long(long)> frmAbout::StartProgID = [](long id) { return TLStart::StartProgID(id); };

namespace {

// The maker's contact data (settings of the build).
const QString kFirma = TLStart::CompanyName();
const QString kStrasse = QStringLiteral("Hafenstraße 12");
const QString kOrt = QStringLiteral("20457 Hamburg");
const QString kTelefon = QStringLiteral("040 1234567-0");
const QString kTelefax = QStringLiteral("040 1234567-99");
const QString kAutor = QStringLiteral("Talvenor Entwicklung");
const QString kTitle = TLStart::ProductTitle();
const QString kComments = QStringLiteral("Dieses Programm ist urheberrechtlich geschützt. Alle Rechte vorbehalten.");

// Gives the time of the file's last change in the short format of the default locale.
QString FileStamp(const QString& path) {
    return QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
}

QString Rule() { return QString(60, QLatin1Char('_')) + QStringLiteral("\r\n"); }

// The shared library of this process whose file name begins with stem (from the process's
// memory map), or empty.
QString LoadedLibrary(const QString& stem) {
    // Each mapped file has its path at the end of a line. Where this file does not exist, the open
    // fails and the result is empty, so the report simply leaves the library out.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return QString();
    // Read in one go, because files under /proc report a size of 0 and their length is not known
    // beforehand.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& l : lines) {
        // Mappings without a file, such as plain memory, have no slash and are skipped. For the
        // others the path runs from the first slash to the end of the line, so it may contain
        // spaces.
        const qsizetype slash = l.indexOf('/');
        if (slash < 0) continue;
        const QString path = QString::fromLocal8Bit(l.mid(slash)).trimmed();
        // A library is mapped in several pieces, each with a line of its own; the first hit is
        // enough. The stem libQt6Core finds libQt6Core.so.6 whatever the number at the end.
        if (QFileInfo(path).fileName().startsWith(stem)) return path;
    }
    return QString();
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7.8);
    setFont(f);

    m_bild = new QLabel(this);
    m_bild->setObjectName(QStringLiteral("imgTlBild"));
    m_bild->setGeometry(Units::TwipsToPixels(288, 228, 984, 516));
    m_bild->setCursor(Qt::PointingHandCursor);
    m_bild->setToolTip(BuildInfo::HomePage());
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("imgPrgIcon"));
    m_icon->setGeometry(Units::TwipsToPixels(288, 960, 768, 768));
    m_icon->setScaledContents(true);
    m_icon->setToolTip(QStringLiteral("Zurück zum Programm"));

    // Sets only name and place. The size follows later, by adjustSize or resize, once the text is
    // known. Names may repeat within a group of labels; the address labels carry an Index property
    // to tell them apart.
    auto label = [this](const char* name, int l, int t) {
        auto* lbl = new QLabel(this);
        lbl->setObjectName(QString::fromLatin1(name));
        lbl->move(Units::TwipsToPixelsX(l), Units::TwipsToPixelsY(t));
        return lbl;
    };
    m_title = label("lblTitle", 2070, 240);
    m_version = label("lblVersion", 2040, 780);
    QFont vf(QStringLiteral("Microsoft Sans Serif"));
    vf.setPointSizeF(11.4);
    vf.setBold(true);
    m_version->setFont(vf);
    m_datum = label("lblDatum", 2025, 1050);
    m_description = label("lblDescription", 2025, 1350);
    m_description->setWordWrap(true);

    // Left and top in twips; row i belongs to adrText[i]. Rows 0 to 2 are the company and its
    // address, 3 and 4 the captions whose numbers stand in 6 and 7, and 5 and 8 stay empty.
    const int adr[9][2] = {{240, 1920}, {2760, 1920}, {2760, 2220}, {240, 2460}, {240, 2700}, {240, 2940}, {2760, 2460}, {2760, 2700}, {2760, 2940}};
    const QString adrText[9] = {kFirma, kStrasse, kOrt, QStringLiteral("Telefon (Zentrale):"), QStringLiteral("Telefax:"), QString(), kTelefon, kTelefax, QString()};
    for (int i = 0; i < 9; ++i) {
        m_adresse[i] = label("lblAdresse", adr[i][0], adr[i][1]);
        m_adresse[i]->setProperty("Index", i);
        m_adresse[i]->setText(adrText[i]);
    }
    m_adresse[0]->setWordWrap(true);
    m_adresse[0]->resize(Units::TwipsToPixelsX(2475), Units::TwipsToPixelsY(585));

    QFont link(QStringLiteral("Microsoft Sans Serif"));
    link.setPointSizeF(8.4);
    link.setUnderline(true);
    const QString linkStyle = QStringLiteral("color: palette(tooltip-text);");
    m_homepage[0] = label("lblHomepage", 240, 3360);
    m_homepage[0]->setText(QStringLiteral("Besuchen Sie unsere Homepage:"));
    m_homepage[1] = label("lblHomepage", 2760, 3360);
    m_email[0] = label("lblEMail", 240, 3600);
    m_email[0]->setText(QStringLiteral("oder schreiben Sie uns eine"));
    m_email[1] = label("lblEMail", 2760, 3600);
    m_email[1]->setText(QStringLiteral("E-Mail"));
    for (QLabel* l : {m_homepage[1], m_email[1]}) {
        l->setFont(link);
        l->setStyleSheet(linkStyle);
        l->setCursor(Qt::PointingHandCursor);
    }
    m_disclaimer = label("lblDisclaimer", 240, 4560);
    m_disclaimer->setWordWrap(true);
    m_disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_disclaimer->resize(Units::TwipsToPixelsX(3960), Units::TwipsToPixelsY(1485));

    auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // In a dialog, a button with autoDefault takes over the Enter key when it has the focus.
        // Switching it off leaves OK as the default button.
        b->setAutoDefault(false);
        b->resize(Units::TwipsToPixelsX(1215), Units::TwipsToPixelsY(340));
        return b;
    };
    m_prgInfo = button("cmdPrgInfo", QStringLiteral("&Programminfo"), QStringLiteral("Zeigt Informationen zu Komponenten"));
    m_prgInfo->move(Units::TwipsToPixelsX(4380), Units::TwipsToPixelsY(4440));
    m_logbuch = button("cmdLogbuch", QStringLiteral("&Logbuch"), QStringLiteral("Zeigt den Inhalt des Logbuchs an"));
    m_sysInfo = button("cmdSysInfo", QStringLiteral("&Systeminfo"), QStringLiteral("Startet die Microsoft Systeminformation"));
    m_ok = button("cmdOK", QStringLiteral("OK"), QStringLiteral("Zurück zum Programm"));
    m_ok->setDefault(true);

    // The six frames make three pairs, an even sunken one and an odd plain one. LayoutRules places
    // the two of a pair one pixel apart.
    for (int i = 0; i < 6; ++i) {
        m_lines[i] = new QFrame(this);
        m_lines[i]->setObjectName(QStringLiteral("Line1"));
        m_lines[i]->setProperty("Index", i);
        m_lines[i]->setFrameShape(QFrame::HLine);
        m_lines[i]->setFrameShadow(i % 2 ? QFrame::Plain : QFrame::Sunken);
    }

    // A QLabel has no clicked signal, so the clickable labels are watched through the event
    // filter.
    for (QLabel* l : {m_bild, m_homepage[1], m_email[1], m_icon}) l->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_prgInfo, &QPushButton::clicked, this, QtEdge::Slot("frmAbout", "cmdPrgInfo_Click", this, &frmAbout::cmdPrgInfo_Click));
    connect(m_logbuch, &QPushButton::clicked, this, QtEdge::Slot("frmAbout", "cmdLogbuch_Click", this, &frmAbout::cmdLogbuch_Click));
    // Has to stay last: it moves and fills every group of controls created above.
    Form_Load();
}

void frmAbout::Form_Load() {
    m_homepage[1]->setText(BuildInfo::HomePage());
    m_homepage[1]->adjustSize();

    // Size and button column, in twips.
    const int bw = 1215, bh = 340, gap = 60;
    const int prgTop = 4440;
    // 4.75 button widths, rounded in whole numbers: (1215 * 475 + 50) / 100 = 5771 twips.
    const int width = (bw * 475 + 50) / 100;
    // Room for five rows of button and gap below the first button: 4440 + 5 * 400 = 6440 twips.
    const int clientH = prgTop + 5 * (bh + gap);
    setFixedSize(Units::TwipsToPixelsX(width), Units::TwipsToPixelsY(clientH));
    const int left = width - bw - gap;
    m_prgInfo->move(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(prgTop));
    // The column is stacked upwards from the bottom edge: OK at 6440 - 60 - 340 = 6040, Systeminfo
    // at 5640 and Logbuch at 5240, while Programminfo keeps the top at 4440.
    const int okTop = clientH - gap - bh;
    m_ok->move(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(okTop));
    m_sysInfo->move(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(okTop - (bh + gap)));
    m_logbuch->move(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(okTop - 2 * (bh + gap)));
    // The text ends one gap before the button column: 4496 - 240 - 60 = 4196 twips wide.
    m_disclaimer->resize(Units::TwipsToPixelsX(left - 240 - gap), m_disclaimer->height());
    // The picture's left margin, its width and the same margin again: 288 + 984 + 288 = 1560
    // twips.
    const int textLeft = 2 * 288 + 984;
    for (QLabel* l : {m_version, m_title, m_description, m_datum}) l->move(Units::TwipsToPixelsX(textLeft), l->y());
    // These are the labels of the right-hand column, which begins at half the window's width.
    for (int i : {1, 2, 6, 7, 8}) m_adresse[i]->move(this->width() / 2, m_adresse[i]->y());

    if (!CalledForInfo) m_icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    setWindowTitle(QStringLiteral("Infos zu ") + kTitle);
    m_version->setText(QStringLiteral("Version ") + QString::number(TLStart::VersionMajor()) + QLatin1Char('.') +
                       QString::number(TLStart::VersionMinor()));
    m_title->setText(kTitle);
    m_description->setText(BuildInfo::FileDescription());
    // Uses the label's x, so it has to follow the move to textLeft above.
    m_description->resize(this->width() - m_description->x() - Units::TwipsToPixelsX(gap), Units::TwipsToPixelsY(480));
    m_disclaimer->setText(kComments);
    const QString exe = QCoreApplication::applicationFilePath();
    m_datum->setText(QStringLiteral("Update ") + QString::number(TLStart::VersionRevision()) +
                     (QFileInfo::exists(exe) ? QStringLiteral(" vom ") + FileStamp(exe) : QString()));
    // A label does not grow with its text by itself, so this comes after the texts are set.
    for (QLabel* l : {m_title, m_version, m_datum}) l->adjustSize();
    // Without a mail address both labels vanish, and with them the only click that leads to ID 84.
    if (BuildInfo::HotlineMail().isEmpty()) {
        m_email[0]->hide();
        m_email[1]->hide();
    } else {
        m_email[1]->setToolTip(QStringLiteral("mailto:") + BuildInfo::HotlineMail());
    }
    for (QLabel* l : {m_email[0], m_email[1], m_homepage[0]}) l->adjustSize();
    for (QLabel* l : m_adresse) l->adjustSize();
    // The loop above shrank the company label to its text as well; this gives it back the fixed
    // box in which a long name can wrap.
    m_adresse[0]->resize(Units::TwipsToPixelsX(2475), Units::TwipsToPixelsY(585));
    // There is no system-information program to start on this system.
    m_sysInfo->hide();
    LayoutRules();
}

// Places the three double lines across the window and stretches the disclaimer down to 60 twips
// above the bottom edge. It works from the current window size, so it can be repeated at any time.
void frmAbout::LayoutRules() {
    const int tops[3] = {1800, 3240, 4350};
    for (int i = 0; i < 6; ++i) {
        const int left = Units::TwipsToPixelsX(60);
        // i / 2 picks the pair and i % 2 moves its second line down one pixel: frame 3 lies at
        // 3240 twips plus one pixel.
        const int top = Units::TwipsToPixelsY(tops[i / 2]) + (i % 2);
        m_lines[i]->setGeometry(left, top, width() - 2 * left, 2);
    }
    m_disclaimer->resize(m_disclaimer->width(), height() - m_disclaimer->y() - Units::TwipsToPixelsY(60));
}

void frmAbout::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmAbout", "resizeEvent", [&] {
        QDialog::resizeEvent(e);
        // Keeps a resize set off by the layout itself from starting the layout again.
        if (m_inResize) return;
        m_inResize = true;
        LayoutRules();
        m_inResize = false;
    });
}

bool frmAbout::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmAbout", "eventFilter", false, [&]() -> bool {
        if (e->type() == QEvent::MouseButtonRelease) {
            if (watched == m_icon) {
                accept();
                return true;
            }
            // The picture and the home page link share ID 85, the mail link has 84, and 0 lets the
            // release go on to the base class.
            const long id = (watched == m_bild || watched == m_homepage[1]) ? 85 : watched == m_email[1] ? 84 : 0;
            if (id != 0) {
                if (StartProgID) StartProgID(id);
                // The click counts as handled even when no function is set to run the ID.
                return true;
            }
        }
        return QDialog::eventFilter(watched, e);
    });
}

// Joined with the list separator because keyPressEvent splits it at the same one to show each part
// on its own line.
QString frmAbout::Version() const {
    return QStringLiteral("1.04") + Env().ListSep() + QStringLiteral("08.12.2005") + Env().ListSep() + kAutor;
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmAbout", "keyPressEvent", [&] {
        // The modifiers must match exactly, so Ctrl+Shift+F1 falls through to the base class.
        if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::ControlModifier) {
            const QStringList parts = Version().split(Env().ListSep());
            Common().MsgBox(parts.join(QLatin1Char('\r')), MB::Information,
                            windowTitle() + QStringLiteral(" (") + objectName() + QLatin1Char(')'));
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            e->accept();
            reject();
            return;
        }
        QDialog::keyPressEvent(e);
    });
}

QString frmAbout::LogTail(const QByteArray& bytes, bool cut) {
    QByteArray tail = bytes;
    if (tail.size() > 32000) {
        // Bytes shortened here begin inside the text too, so cut is set whatever the caller
        // passed.
        tail = tail.right(32000);
        cut = true;
    }
    if (cut) {
        // Up to three continuation bytes of a letter whose start was cut off, when the rest of
        // the line is UTF-8 (in a CP1252 line these bytes are letters and stay).
        qsizetype skip = 0;
        while (skip < 3 && skip < tail.size() && (static_cast<unsigned char>(tail[skip]) & 0xC0u) == 0x80u) ++skip;
        // Only the rest of the first line decides, since a log may mix UTF-8 lines with CP1252
        // lines.
        qsizetype lineEnd = skip;
        while (lineEnd < tail.size() && tail[lineEnd] != '\r' && tail[lineEnd] != '\n') ++lineEnd;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder does its work when the result becomes a QString. With auto in its place,
        // hasError below would be asked before anything was decoded.
        const QString rest = utf8.decode(tail.mid(skip, lineEnd - skip));
        // If ü (C3 BC) was cut after C3, the tail starts with BC; the rest of the line is valid
        // UTF-8 and BC goes. If a later FC in that line makes it invalid UTF-8, the line is taken
        // as CP1252 and BC stays.
        if (skip > 0 && !utf8.hasError()) tail.remove(0, skip);
    }
    QString text = Cp1252::decodeUtf8OrCp1252(tail);
    text.remove(QChar(0));
    return text;
}

void frmAbout::cmdLogbuch_Click() {
    const QString path = Common().MakePath(Env().RtmDataDir(), Env().ProgramName() + QStringLiteral(".Log"));
    QFile f(path);
    // The isFile test keeps a folder of that name from being opened as the log.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        Common().MsgBox(QStringLiteral("Kein Logbuch zu diesem Programm vorhanden"), MB::Exclamation, QStringLiteral("Logbuch"));
        return;
    }
    const qint64 size = f.size();
    // A log of 50000 bytes is read from 18000 on. Should it grow between size() and readAll(),
    // more than 32000 bytes arrive and LogTail shortens them again.
    if (size > 32000) f.seek(size - 32000);
    // A read that failed part-way is told, not shown as the log book's end.
    const QByteArray tail = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Common().MsgBox(QStringLiteral("Das Logbuch kann nicht gelesen werden.\r\r") + f.errorString(), MB::Exclamation,
                        QStringLiteral("Logbuch"));
        return;
    }
    Common().ShowText(LogTail(tail, size > 32000), 0, QStringLiteral("Logbuch zu ") + kTitle, 0, true);
}

QString frmAbout::ProgramInfoText() {
    QString t;
    const QString exe = QCoreApplication::applicationFilePath();
    if (QFileInfo::exists(exe))
        t += exe + QStringLiteral("\r\nVersion: ") + TLStart::VersionText(0) + QStringLiteral(" vom ") + FileStamp(exe) +
             QStringLiteral("\r\n") + Rule();
    // The libraries the program uses, as loaded.
    const struct {
        const char* stem;
        QString version;
    } libs[] = {
        {"libQt6Core", QString::fromLatin1(qVersion())},
        {"libQt6Gui", QString::fromLatin1(qVersion())},
        {"libQt6Widgets", QString::fromLatin1(qVersion())},
        {"libQt6PrintSupport", QString::fromLatin1(qVersion())},
        {"libsqlite3", QString::fromLatin1(sqlite3_libversion())},
    };
    // The Qt entries share the one version Qt reports at run time. The path comes from the memory
    // map, so it names the file really in use, not the one an installation would suggest.
    for (const auto& lib : libs) {
        const QString path = LoadedLibrary(QString::fromLatin1(lib.stem));
        // Leaves out libraries that are not loaded, and also one whose file was replaced while the
        // program ran: the map then marks its path as deleted, and no such file exists.
        if (path.isEmpty() || !QFileInfo::exists(path)) continue;
        t += path + QStringLiteral("\r\nVersion: ") + lib.version + QStringLiteral(" vom ") + FileStamp(path) + QStringLiteral("\r\n") + Rule();
    }
    t += QStringLiteral("Programmverzeichnis: ") + QCoreApplication::applicationDirPath() + QStringLiteral("\r\n");
    if (!TLStart::WorkDir.isEmpty()) t += QStringLiteral("Arbeitsverzeichnis: ") + TLStart::WorkDir + QStringLiteral("\r\n");
    // The local data folder is the working folder above; a server is named on its own line.
    if (!DbServer::Verbindung().isEmpty()) t += DatenOrtPanel::Text() + QStringLiteral("\r\n");
    t += Rule();
    const QString notes = Common().MakePath(QCoreApplication::applicationDirPath(), Env().ProgramName() + QStringLiteral(".txt"));
    // A text file named after the program and lying beside it is added to the end of the report;
    // without one the report ends here.
    if (Common().FileExists(notes)) {
        int fileNo = 0;
        Common().OpenInput(notes, fileNo);
        // The number stays 0 unless OpenInput sets it, and only an opened file is read and closed.
        if (fileNo > 0) {
            while (!Common().EndOfFile(fileNo)) t += Common().ReadLine(fileNo) + QStringLiteral("\r\n");
            Common().CloseFile(fileNo);
        }
    }
    return t;
}

void frmAbout::cmdPrgInfo_Click() { Common().ShowText(ProgramInfoText(), 0, QStringLiteral("Programm-Info"), 0, false); }
