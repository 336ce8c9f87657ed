#include "core/ErrorReportOutput.h"

#include "core/ErrorReport.h"
#include "platform/DialogDriver.h"
#include "platform/UrlOpener.h"
#include "platform/tlrtm/Cp1252.h"
#include "platform/tlrtm/TLPath.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsEnvironment.h"
#include "platform/winapi/PrinterOutput.h"
#include "platform/winapi/SystemMessageBox.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace ErrorReportOutput {

namespace {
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
    WinApi::PrinterOutput printer(QStringLiteral("Fehlerprotokoll"));
    if (!printer.IsOpen()) {
        if (error) *error = printer.ErrorText();
        return false;
    }
    for (const QString& line : PrintLines(report)) printer.PrintLine(line);
    if (!printer.EndDoc()) {
        if (error) *error = printer.ErrorText();
        return false;
    }
    return true;
}

void PrintReport(const QString& report) {
    QString error;
    if (!Print(report, &error))
        WinApi::SystemMessageBox(QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden: ") + error, MB::OK);
}

QString ReportPath(const QString& extension) {
    QString f = ErrorReport::FolderPath(35);
    if (!f.isEmpty() && !Common().HasFolderAccess(f, 2)) f.clear();
    if (f.isEmpty()) f = ErrorReport::FolderPath(26);
    if (f.isEmpty()) f = ErrorReport::FolderPath(5);
    QString n = Env().ProgramName();
    if (n.isEmpty()) n = QStringLiteral("TL");
    return TLPath::Join(f, n + QLatin1Char('.') + extension);
}

void SaveReport(const QString& report) {
    const QString p = ReportPath(QStringLiteral("ERR"));
    if (QFileInfo::exists(p) &&
        WinApi::SystemMessageBox(QStringLiteral("Vorhandene Datei '") + p + QStringLiteral("' überschreiben?"), MB::YesNo) != MB::IdYes)
        return;
    // Written beside the old file and renamed over it, so that a failed write keeps the old report.
    QString failure;
    TLPath::MakeFolder(TLPath::Folder(p));
    QSaveFile file(p);
    if (!file.open(QIODevice::WriteOnly) || file.write(Cp1252::encode(report + ErrorReport::CrLf())) < 0 || !file.commit())
        failure = file.errorString();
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
    if (!UrlOpener::ComposeMail(MailAddress(hotlineMail), subject, report))
        WinApi::SystemMessageBox(QStringLiteral("Das Versenden des Protokolls per E-Mail funktioniert leider nicht. Bitte nutzen Sie "
                                                "eine andere Möglichkeit der Übermittlung."),
                                 MB::Critical | MB::OK, SendMailTitle);
}

void OpenWebPage(const QString& report, const QString& hotlineWeb) {
    ToClipboard(report);
    UrlOpener::Open(hotlineWeb, UrlOpener::WebOnly);
}

}  // namespace ErrorReportOutput
