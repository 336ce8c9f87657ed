#pragma once
// The four outputs of the error report: the default printer, the report file <program>.ERR,
// a mail to the hotline and the maker's web page. Each works on a report text whose lines end
// with CR LF.
#include <QString>
#include <QStringList>

namespace ErrorReportOutput {

// The printer lines of a report: each report line word-wrapped at 103 columns, continuation
// lines indented by 20 blanks (not counted); a word longer than a line is never split, an empty
// line prints as one blank.
QStringList PrintLines(const QString& report);
// Prints the report through the print object on the system's default printer, one print line
// below the other, pages broken as they fill; false and a reason in error on failure.
bool Print(const QString& report, QString* error = nullptr);
// The print button: prints, and reports a failure in the system message box.
void PrintReport(const QString& report);

// The report file's full path for an extension: in the common application data folder when
// the user may add files there, else in the user's application data folder, else in the
// user's documents folder.
QString ReportPath(const QString& extension);
// The save button: asks before overwriting, writes the report (CP1252, one more CR LF) and
// says where it went or why it failed.
void SaveReport(const QString& report);

// The hotline's mail address from the build setting (bare or as a "mailto:" link).
QString MailAddress(const QString& hotlineMail);
// "Fehler: " + progInfo + ", F=" + number, with ", KundenID: " + anwenderID when there is one.
QString MailSubject(const QString& progInfo, long errNumber, const QString& anwenderID);
// The mail button: the report goes to the clipboard, then to a new mail to the hotline.
void MailReport(const QString& report, const QString& hotlineMail, const QString& subject);
// The web button: the report goes to the clipboard, then the web page opens (http and https
// only).
void OpenWebPage(const QString& report, const QString& hotlineWeb);

}  // namespace ErrorReportOutput
