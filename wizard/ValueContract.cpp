/*
 * Translates between the stored result strings of wizard elements and what their controls show or
 * choose. Most numeric cases parse with ElementText::WholeNumber and then check the range, so a
 * number outside it falls back to a fixed value or to plain text. List strings are split and
 * joined with the separator from Env().
 */
#include "wizard/ValueContract.h"

#include "platform/base/clsEnvironment.h"
#include "wizard/ElementText.h"

namespace ValueContract {

int CheckState(const QString& result) {
    const long n = ElementText::WholeNumber(result);
    return (n < 0 || n > 2) ? 1 : int(n);
}

long ChosenOption(const QString& result, long count) {
    const long n = ElementText::WholeNumber(result);
    return (n >= 1 && n <= count) ? n : 0;
}

long ChosenEntry(const QString& result, long count) {
    const long n = ElementText::WholeNumber(result);
    return (n >= 0 && n <= count) ? n : -1;
}

ComboEditIn ComboEditGoingIn(const QString& result, const QString& result2, long count) {
    const long n = ElementText::WholeNumber(result);
    // The length limit keeps longer digit strings as text: "0012" has four characters and is not
    // taken as an entry.
    if (n >= 1 && n <= count && result.size() <= 3) return {n, QString()};
    if (!result2.isEmpty()) return {0, result2};
    // What is left is shown as text, except a single character whose number is not above 0, which
    // leaves the field empty.
    if (result.size() > 1 || n > 0) return {0, result};
    return {0, QString()};
}

ComboEditIn ComboEditWrite(const QString& inhalt, long count) {
    const long n = ElementText::WholeNumber(inhalt);
    if (n >= 0 && n <= count && inhalt.size() <= 3) return {n, QString()};
    // Here -1 marks text, because 0 is a valid entry number meaning none.
    return {-1, inhalt};
}

std::vector<bool> CheckListTicks(const QString& result, long count, bool starTicksAll) {
    std::vector<bool> ticks(std::size_t(count > 0 ? count : 0), false);
    if (starTicksAll && result == QLatin1String("*")) {
        ticks.assign(ticks.size(), true);
        return ticks;
    }
    for (const QString& part : result.split(Env().ListSep())) {
        // CheckListResult ends its string with a separator, which leaves an empty last part here.
        if (part.isEmpty()) continue;
        const long n = ElementText::WholeNumber(part);
        if (n >= 1 && n <= count) ticks[std::size_t(n - 1)] = true;
    }
    return ticks;
}

QString CheckListResult(const std::vector<bool>& ticks) {
    QString r;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i]) r += QString::number(i + 1) + Env().ListSep();
    return r;
}

QString EntryGoingIn(const QString& result, long editTyp) {
    // Just the low three bits choose the decimal case, so 13 counts like 5 (13 & 7 = 5).
    if ((editTyp & 7) == 5) return QString(result).replace(QLatin1Char('.'), Env().DecimalSep());
    return result;
}

bool IsRecordNumber(const QString& result) {
    const QString t = result.trimmed();
    // The length is taken before trimming, so surrounding blanks count towards the 10.
    if (t.isEmpty() || result.size() > 10) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

Entries FillEntries(const QVariant& items, bool normalFill) {
    Entries e;
    QStringList list;
    // Strings come first because QVariant can also convert one to a one-entry list, which would
    // bypass the separator test.
    if (items.typeId() == QMetaType::QString) {
        const QString text = items.toString();
        if (!text.contains(Env().ListSep())) return e;
        list = text.split(Env().ListSep());
    } else if (items.canConvert<QStringList>() && items.typeId() != QMetaType::UnknownType) {
        list = items.toStringList();
    } else {
        return e;
    }
    if (list.isEmpty()) return e;
    // Drops one empty entry left by a closing separator; ok still becomes true if the list is then
    // empty.
    if (list.last().isEmpty()) list.removeLast();
    if (normalFill)
        for (QString& s : list) {
            const qsizetype at = s.indexOf(Env().HelpSep());
            if (at >= 0) s.truncate(at);
        }
    e.ok = true;
    e.entries = list;
    return e;
}

}  // namespace ValueContract
