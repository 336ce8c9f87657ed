#include "core/TLStart.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

namespace TLStart {

bool HasPermission(const QString& rights, const QString& funktion) {
    // Rights are letters compared with regard to case; "tl" grants everything; without a
    // managed user (no "User" switch) everything is allowed.
    if (UserPerm.contains(QLatin1String("tl")) || UserName.isEmpty() || rights.isEmpty()) return true;
    for (QChar c : rights)
        if (UserPerm.contains(c)) return true;
    if (!funktion.isEmpty()) {
        QString text = QStringLiteral("%1: Sie haben keine Berechtigung für \"%2\"");
        text = Common().FillPlaceholder(text, 1, UserName);
        text = Common().FillPlaceholder(text, 2, funktion);
        Common().MsgBox(text, MB::Exclamation, QStringLiteral("Zentralwart"));
    }
    return false;
}

}  // namespace TLStart
