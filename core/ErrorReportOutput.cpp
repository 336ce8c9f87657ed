#include "core/ErrorReportOutput.h"
#include "platform/base/FileReplace.h"

#include "core/ErrorReport.h"
#include "platform/base/Cp1252.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/OpenOrTell.h"
#include "platform/widgets/SystemMessageBox.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/Druck.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <cmath>

namespace ErrorReportOutput {

namespace {
// The printed report: a small sans font, so that an indented line of 103 columns fits the width
// of the page; lines one below the other from the top margin, a new page when one is full.
constexpr double PrintPoints = 8;
constexpr double LineMM = Units::PointsToMM(PrintPoints * 1.25);
constexpr double MarginMM = 15;
// Tabs stand at every eighth character cell.
constexpr int TabCells = 8;

// Prints one line at row, its tab-separated parts at the next tab stop after the text before.
void PrintLine(Druck& d, double row, const QString& line) {
    const double tab = d.TextWidth(QString(TabCells, QLatin1Char('0')));
    double x = 0;
    const QStringList parts = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) x = (std::floor(x / tab) + 1) * tab;
        if (!parts[i].isEmpty()) d.PrintTextMM(row, MarginMM + Units::TwipsToMM(x), parts[i]);
        x += d.TextWidth(parts[i]);
    }
}

constexpr int WrapColumns = 103;
const QString SendMailTitle = QStringLiteral("Fehlerwacht - SendMail");

void ToClipboard(const QString& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) {
        c->clear();
        c->setText(text);
    }
}
}  // namespace

QStringList PrintLines(const QString& report) {
    QStringList out;
    QString t = report + ErrorReport::CrLf();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype cr = t.indexOf(QLatin1Char('\r'), pos);
        if (cr < 0) break;
        const QString line = t.mid(pos, cr - pos) + QLatin1Char(' ');
        pos = cr + 1;
        if (pos < t.size() && t.at(pos) == QLatin1Char('\n')) ++pos;

        int c = 0;
        QString b;
        qsizetype start = 0;
        while (start < line.size()) {
            const qsizetype blank = line.indexOf(QLatin1Char(' '), start);
            const qsizetype end = blank < 0 ? line.size() : blank + 1;
            const QString word = line.mid(start, end - start);
            start = end;
            c += static_cast<int>(word.size());
            if (c > WrapColumns) {
                if (!b.isEmpty()) {
                    out << b;
                    b = QString(20, QLatin1Char(' '));
                }
                c = static_cast<int>(word.size());
            }
            b += word;
        }
        if (!b.isEmpty()) out << b;
    }
    return out;
}

bool Print(const QString& report, QString* error) {
    try {
        Druck d;
        d.SetDocName(QStringLiteral("Fehlerprotokoll"));
        d.SetAppName(Env().ProgramName());
        d.StartDoc(72, 0, -7, QString(), false);
        d.SetFont(-1, -1, PrintPoints);
        const double bottom = Units::TwipsToMM(d.PageHeight()) - MarginMM;
        double row = MarginMM;
        for (const QString& line : PrintLines(report)) {
            if (row + LineMM > bottom) {
                d.NewPage();
                row = MarginMM;
            }
            PrintLine(d, row, line);
            row += LineMM;
        }
        d.EndDoc();
        return true;
    } catch (const TLError& e) {
        if (error) *error = e.Description;
        return false;
    }
}

void PrintReport(const QString& report) {
    QString error;
    if (!Print(report, &error))
        WinApi::SystemMessageBox(QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden: ") + error, MB::OK);
}

QString ReportPath(const QString& extension) {
    // The user's own data folder of the program: a report names the user, the computer and its
    // folders, so it never goes to a folder other users read.
    QString f = Env().RtmDataDir();
    if (!TLPath::MakeFolder(f) || !Common().HasFolderAccess(f, 2)) f = ErrorReport::FolderPath(5);
    QString n = Env().ProgramName();
    if (n.isEmpty()) n = QStringLiteral("TL");
    return TLPath::Join(f, n + QLatin1Char('.') + extension);
}

namespace {
// Writes the report owner-only into path; the failure's description or empty.
QString WriteReport(const QString& path, const QString& report) {
    if (!TLPath::MakeFolder(TLPath::Folder(path))) return FileReplace::Failure(path, errno).description;
    // UTF-8, so that names, folders and messages in any script stay as they are.
    const FileReplace::Result r =
        FileReplace::Write(path, Cp1252::encode(report + ErrorReport::CrLf(), Cp1252::Coding::Utf8), FileReplace::OwnerOnly);
    return r ? QString() : r.description;
}
}  // namespace

void SaveReport(const QString& report) {
    const QString p = ReportPath(QStringLiteral("ERR"));
    if (QFileInfo::exists(p) &&
        WinApi::SystemMessageBox(QStringLiteral("Vorhandene Datei '") + p + QStringLiteral("' überschreiben?"), MB::YesNo) != MB::IdYes)
        return;
    // Written beside the old file and renamed over it, so that a failed write keeps the old report.
    const QString failure = WriteReport(p, report);
    if (!failure.isEmpty())
        WinApi::SystemMessageBox(QStringLiteral("Das Fehlerprotokoll konnte nicht geschrieben werden: ") + failure, MB::OK);
    else
        WinApi::SystemMessageBox(QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + p + QStringLiteral("' geschrieben."), MB::OK);
}

QString MailAddress(const QString& hotlineMail) {
    // The address follows the scheme, wherever the scheme stands (blanks before it included).
    const qsizetype at = hotlineMail.toUpper().indexOf(QLatin1String("MAILTO:"));
    if (at >= 0) return hotlineMail.mid(at + 7).trimmed();
    return hotlineMail;
}

QString MailSubject(const QString& progInfo, long errNumber, const QString& anwenderID) {
    QString s = QStringLiteral("Fehler: ") + progInfo + QStringLiteral(", F=") + QString::number(errNumber);
    if (!anwenderID.isEmpty()) s += QStringLiteral(", KundenID: ") + anwenderID;
    return s;
}

void MailReport(const QString& report, const QString& hotlineMail, const QString& subject) {
    ToClipboard(report);
    // The report goes to the mail program as an attached owner-only file: a command line is
    // open to every user of the computer.
    const QString attachment = ReportPath(QStringLiteral("Mail.txt"));
    if (!WriteReport(attachment, report).isEmpty() ||
        !UrlOpener::ComposeMail(MailAddress(hotlineMail), subject, QString(), nullptr, attachment))
        WinApi::SystemMessageBox(QStringLiteral("Das Versenden des Protokolls per E-Mail funktioniert leider nicht. Bitte nutzen Sie "
                                                "eine andere Möglichkeit der Übermittlung."),
                                 MB::Critical | MB::OK, SendMailTitle);
}

void OpenWebPage(const QString& report, const QString& hotlineWeb) {
    ToClipboard(report);
    UrlOpener::OpenOrTell(hotlineWeb, UrlOpener::WebOnly, UrlOpener::Box::System);
}

}  // namespace ErrorReportOutput
