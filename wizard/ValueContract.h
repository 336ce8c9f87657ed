#pragma once
// The value contract between a wizard element's Result/Result2 and its control, as pure
// functions: what SetResult makes of the values going in and what BuildResult writes coming
// out, per element type, and how FillBox turns Items into entries.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace ValueContract {

// Check box: the state 0, 1 or 2 a Result gives (outside 0..2: 1).
int CheckState(const QString& result);
// Option group, lists: the chosen number for Result; 0 when it lies outside first..count.
long ChosenOption(const QString& result, long count);
long ChosenEntry(const QString& result, long count);  // 0..count, -1 outside (nothing chosen)

// Editable combo: the entry to choose (0 none) or the text to show.
struct ComboEditIn {
    long entry = 0;     // 1-based, 0: show text
    QString text;
};
ComboEditIn ComboEditGoingIn(const QString& result, const QString& result2, long count);
// Writing Text into an editable combo: entry n (0 = none) when the text is a short number in
// range, else the text.
ComboEditIn ComboEditWrite(const QString& inhalt, long count);

// Check list: which entries Result ticks ("*" ticks all when allowed).
std::vector<bool> CheckListTicks(const QString& result, long count, bool starTicksAll);
// The Result of ticked entries: their numbers, each followed by the list separator.
QString CheckListResult(const std::vector<bool>& ticks);

// Entry field: the text shown for a Result (a decimal field shows the user's decimal sign).
QString EntryGoingIn(const QString& result, long editTyp);

// Grid: a Result that is a record number (at most 10 characters, blanks allowed).
bool IsRecordNumber(const QString& result);

// FillBox: the entries Items gives; ok false when the control is to stay unchanged. normal
// cuts each entry at the item separator.
struct Entries {
    bool ok = false;
    QStringList entries;
};
Entries FillEntries(const QVariant& items, bool normalFill);

}  // namespace ValueContract
