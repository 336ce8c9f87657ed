#pragma once
// The error number and source with which a failed print job is reported.
#include <QString>

namespace PrintError {
constexpr long kPrinterError = 482;
inline const QString kSource = QStringLiteral("Druck");
}  // namespace PrintError
