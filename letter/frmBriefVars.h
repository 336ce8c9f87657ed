#pragma once
// The letter's «variables»: built-in values (date, time, year, currency symbol) and values of the
// letter's data object reached by a dotted path, and the list of variables the tree choice
// offers. Data objects are QObjects (their properties and Q_INVOKABLE members with text
// arguments, matched without regard to case), records (their fields) and addresses (their
// properties); a data object names its variables in "VarNames" (a property or member giving a
// list of texts).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TLIO;

namespace BriefVars {
// A property of obj by name, with up to three text arguments. Raises TLError 438 (no such
// member), 449 (arguments missing), 451 (arguments given to a plain property) or the error of
// the member itself.
QVariant Property(const QVariant& obj, const QString& name, const QStringList& args = {});
// The names obj offers in "VarNames"; empty when it offers none.
QStringList VarNames(const QVariant& obj);
// True when the value is an object that has members of its own (QObject, record, database,
// address).
bool IsObject(const QVariant& v);

// The text with every «name» replaced by its value. Escapes \'ab and \'bb count as « and ».
// The search goes on after an inserted value, so a value cannot bring in further variables;
// an unknown variable stays as written. With rtf, values are escaped for RTF.
QString ReplaceVars(const QString& text, const QVariant& daten, bool rtf);
// The value of one property path ("ADRESSE.NAME1", "RECORD.3", "TEXT(\"a\",\"b\")") as text;
// empty when it cannot be read (after a message for errors other than 5).
QString GetVarByPropertyName(const QString& var, const QVariant& daten);
// What a caller of FindVars decides itself: the tree label of a mask field (empty: "NAME
// (label)"), and whether databases and mask objects offer their mask's fields as records do
// (otherwise they offer nothing).
struct VarRules {
    std::function<QString(const TLIO&)> fieldLabel;
    bool masksOfDatabases = false;
};
// Adds the tree entries of property propName of obj to vars ("path@help@«variable»"); count is
// the index of the last entry (-1 = none). Nested objects are walked to a bounded depth and
// never twice on one path.
void FindVars(const QVariant& obj, const QString& propName, const QString& objPath, QStringList& vars, long& count,
              const VarRules& rules = {});
}  // namespace BriefVars
