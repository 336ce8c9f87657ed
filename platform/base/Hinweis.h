#pragma once
// A warning the user is to read, from code below the widgets (the settings that cannot be
// saved). The widgets layer installs the message box that shows it; without one it goes to the
// error output.
#include <QString>

#include <functional>

namespace Hinweis {

using Anzeige = std::function<void(const QString& titel, const QString& text)>;
void SetAnzeige(Anzeige anzeige);

// Shows text with the title titel as a warning and returns when the user has read it.
void Zeigen(const QString& titel, const QString& text);

}  // namespace Hinweis
