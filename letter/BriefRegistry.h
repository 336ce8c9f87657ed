#pragma once
// The settings of the letter, label and fax parts, kept for the current user in the registry.
#include "platform/widgets/clsCommon.h"

#include <QString>

namespace BriefRegistry {
inline const QString kBrief = QStringLiteral("DEDovuz\\Brief");
inline const QString kAufkleber = QStringLiteral("DEDovuz\\Aufkleber");

inline QString Read(const QString& key, const QString& name) { return Common().RegRead(RegRoot::CurrentUser, key, name); }
// False when the value was not kept (the registry has told the user).
[[nodiscard]] inline bool Write(const QString& key, const QString& name, const QString& value) {
    return Common().RegWrite(RegRoot::CurrentUser, key, name, value);
}
}  // namespace BriefRegistry
