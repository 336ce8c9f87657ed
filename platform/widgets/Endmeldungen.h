#pragma once
// The messages opened while the program's end waits (a run stopped by it telling what it did):
// whether the box was shown (the user's answered end) or refused (the session's end), its text
// is kept here and written to the log book when the program ends, so that none is lost.
#include <QString>
#include <QStringList>

namespace Endmeldungen {

// Keeps a message box's title and text when the program's end waits; otherwise nothing.
void Merken(const QString& title, const QString& text);
// The messages kept, each as one line "title: text", oldest first; the store is empty afterwards.
QStringList Nehmen();

}  // namespace Endmeldungen
