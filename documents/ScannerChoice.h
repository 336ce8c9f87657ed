#pragma once
// The scanner the user chose last, kept in the registry for the next scan.
#include "platform/widgets/clsCommon.h"

#include <QString>

namespace ScannerChoice {
inline const QString kKey = QStringLiteral("DEDovuz\\Scanner");
inline const QString kValue = QStringLiteral("Geraet");

// The device name chosen last; empty when none was chosen.
inline QString Last() { return Common().RegRead(RegRoot::CurrentUser, kKey, kValue); }
// False when the choice was not kept (the registry has told the user).
[[nodiscard]] inline bool Remember(const QString& device) { return Common().RegWrite(RegRoot::CurrentUser, kKey, kValue, device); }
}  // namespace ScannerChoice
