#pragma once
// The desktop's default applications: which program (its desktop entry) opens a type of file,
// asked of xdg-mime as an argument vector. Tests may replace the question.
#include <QString>

#include <functional>

namespace DesktopApps {
// The MIME types of the blank documents.
inline const QString WordType = QStringLiteral("application/msword");
inline const QString SheetType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// The desktop entry of the default application for mimeType; empty when there is none.
QString DefaultFor(const QString& mimeType);

using QueryHook = std::function<QString(const QString& mimeType)>;
// Replaces the question (an empty function restores xdg-mime); returns the previous one.
QueryHook SetQueryHook(QueryHook hook);
}  // namespace DesktopApps
