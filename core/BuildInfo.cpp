/*
 * Hands out the contact data and description compiled in as macros, the mail address passing
 * through ErrorReportOutput first.
 */
#include "core/BuildInfo.h"
#include "core/ErrorReportOutput.h"

namespace BuildInfo {
QString HotlineMail() { return ErrorReportOutput::MailAddress(QStringLiteral(VELINOR_HOTLINE_MAIL)); }
QString HomePage() { return QStringLiteral(VELINOR_HOTLINE_WEB); }
QString FileDescription() { return QStringLiteral(VELINOR_FILE_DESCRIPTION); }
}  // namespace BuildInfo
