#include "core/BuildInfo.h"
#include "core/ErrorReportOutput.h"

#ifndef VELINOR_HOTLINE_MAIL
#define VELINOR_HOTLINE_MAIL ""
#endif
#ifndef VELINOR_HOTLINE_WEB
#define VELINOR_HOTLINE_WEB ""
#endif
#ifndef VELINOR_FILE_DESCRIPTION
#define VELINOR_FILE_DESCRIPTION ""
#endif

namespace BuildInfo {
QString HotlineMail() { return ErrorReportOutput::MailAddress(QStringLiteral(VELINOR_HOTLINE_MAIL)); }
QString HomePage() { return QStringLiteral(VELINOR_HOTLINE_WEB); }
QString FileDescription() { return QStringLiteral(VELINOR_FILE_DESCRIPTION); }
}  // namespace BuildInfo
