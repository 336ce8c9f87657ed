#include "core/TLStart.h"

#include "platform/base/Cp1252.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"

#include <QDateTime>

namespace TLStart {

QString LogFilePath() {
    return Common().MakePath(Env().RtmDataDir(), Env().ProgramName() + QStringLiteral(".Log"));
}

void WriteLog(const QString& ereignis, const QString& details) {
    // Opened, written and closed per line, so that other instances can append in between. A
    // log book that cannot be opened (no data folder, no access) is skipped silently. UTF-8, so
    // that names and folders in any script stay as they are; lines of older CP1252 log books
    // still read correctly beside them.
    int fileNo = 0;
    Common().OpenAppend(LogFilePath(), fileNo, Cp1252::Coding::Utf8);
    if (fileNo <= 0) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = Env().DateText(now) + QStringLiteral(" - ") + Env().TimeText(now) +
                         QStringLiteral(" - 00000000: ") + ereignis + QStringLiteral(": ") + details;
    Common().WriteLine(fileNo, line);
    Common().CloseFile(fileNo);
}

}  // namespace TLStart
