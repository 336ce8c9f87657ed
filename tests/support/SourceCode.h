#pragma once
// The program's own sources as the scans of the tests read them.
#include <QString>

namespace SourceCode {
// The source with comments and the insides of string and character literals blanked out, so
// that brackets and names are the code's own; lines and positions stay where they were.
QString Code(const QString& text);
// The bracket that closes the one at open, -1 when none.
qsizetype CloseOf(const QString& code, qsizetype open);
}  // namespace SourceCode
