#pragma once
// The connect-string look-up: a field tied to another database by a connect string
// ("database:index:caption:targets:offset") lets the user choose a record there and copies the
// chosen record's fields into the caller's fields. Also the expansion of the folder placeholders
// «RTMDIR», «RTMDATADIR», «APPDATADIR» and «APPPARAMS».
#include "core/IDatabaseResolver.h"

#include <QString>
#include <QStringList>

// A text array with its lower bound, as the callers dimension it.
struct FelderArray {
    long LBound = 0;
    QStringList Items;
    bool Filled() const { return !Items.isEmpty(); }
    long UBound() const { return LBound + static_cast<long>(Items.size()) - 1; }
    bool Has(long i) const { return Filled() && i >= LBound && i <= UBound(); }
    QString& operator[](long i) { return Items[i - LBound]; }
    QString At(long i) const { return Has(i) ? Items[i - LBound] : QString(); }
};

namespace DataFromDB {
// Who answers the program's own database names (nullptr: nobody).
void SetDatabaseResolver(IDatabaseResolver* resolver);

// True when a record was chosen and the targets were filled; target n goes to
// felder[feldNummer + n]; feldVersatz gets the offset part, only on success.
bool GetDataFromDB(const QString& DBConnect, long FeldNummer, QString SuchText, FelderArray& Felder, long& FeldVersatz);

// Expands the placeholders of text in place (names without regard to case); every value ends
// with a backslash; unknown names stay as written.
void ReplaceString(QString& Text);

// The database path of a connect string's database part (placeholders already expanded): a
// leading ".." stands for the shared data folder (in development mode the message ideMessage is
// shown under the title ideTitle), and an ending introduced by ">" is dropped. Empty when the
// part is empty or a ".." path leaves the shared data folder.
QString ConnectDatabasePath(QString name, const QString& ideMessage, const QString& ideTitle);

// Reads a number leniently: leading blanks skipped, stops at the first character that does not
// fit; no number gives 0.
long Val(const QString& text);
}  // namespace DataFromDB
