#pragma once
// Pieces of the map and telephone-directory addresses that need no window and no network: the
// one-pass placeholder fill, the words of a program call, the place line of an address, and the
// hosts of the outside services.
#include <QMap>
#include <QString>
#include <QStringList>

namespace MapTemplates {

// Replaces the placeholders "%1" to "%6" of text that values names, in one pass: a value that
// holds "%20" or "%2" is never read as a placeholder again. Others stay as they are.
QString Fill(const QString& text, const QMap<int, QString>& values);

// One word of a program call filled as Fill does; when the filled word starts with "-" that the
// template's word did not begin with (a value put it there), that "-" is percent-encoded, so
// that a record value is never read as an option of the program.
QString FillArgument(const QString& word, const QMap<int, QString>& values);

// The words of a program call: separated by blanks, a double-quoted part (quotes removed) may
// hold blanks. Empty when text holds no word.
QStringList SplitWords(const QString& text);

// The postcode and town line without its first "OT " (case ignored, wherever it stands).
QString WithoutOT(const QString& place);

// A service's scheme, host and optional port: the value name under "DEDovuz\Internet" (user,
// then machine), else the build's default for it. Without a trailing "/".
enum class Service { Karten, Branchen, Telefonbuch, Oertliche, Geo };
QString Host(Service service);

}  // namespace MapTemplates
