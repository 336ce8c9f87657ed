/*
 * Replaces «…» variables in letter text and lists the variables a data object offers. ReplaceVars
 * scans the text once, answers the built-in names itself and passes other names to
 * GetVarByPropertyName, which walks the dotted path member by member through Property and turns
 * the last value into text. FindVars goes the other way: FindVarsAt reads values through the same
 * Property and writes entries ending in a «path» that ReplaceVars can resolve. Failures travel as
 * TLError numbers, which GetVarByPropertyName reports to the user and FindVarsAt swallows.
 */
#include "letter/frmBriefVars.h"

#include "core/StepRunner.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

#include <memory>
#include <optional>
#include <set>

namespace {

const QChar OpenQuote(0xAB), CloseQuote(0xBB);
// FindVars starts at depth 0, so objects at depths 0 to 7 are opened through VarNames; at depth 8
// a plain value is still listed, but an object is no longer opened. This ends chains of ever new
// objects, which the cycle check cannot stop.
constexpr int MaxDepth = 8;

using AdressePtr = std::shared_ptr<Adresse>;

[[noreturn]] void Raise(long n, const QString& text) { throw TLError(n, text, QStringLiteral("DEDovuz")); }
[[noreturn]] void NoMember() { Raise(438, QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht")); }

// Methods are tried before declared properties, and those before dynamic ones. A method with the
// wrong number of parameters does not end the search, as an overload or a property of the same
// name may still fit; the two flags only choose the final error. No argument for a one-parameter
// method gives 449, one argument for a parameterless method gives 450.
QVariant ReadQObject(QObject* o, const QString& name, const QStringList& args) {
    const QMetaObject* mo = o->metaObject();
    // Argument-taking members first, then plain properties.
    bool hasMethod = false, needsMore = false;
    // QObject's own members (deleteLater and the like) are never reachable by name.
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (m.access() != QMetaMethod::Public) continue;
        if (QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) != 0) continue;
        hasMethod = true;
        if (m.parameterCount() > args.size()) {
            needsMore = true;
            continue;
        }
        if (m.parameterCount() != args.size()) continue;
        bool texts = true;
        // Arguments are texts and are not converted, so a method with the right count but another
        // parameter type is refused at once, without trying a further overload.
        for (int p = 0; p < m.parameterCount(); ++p) texts = texts && m.parameterType(p) == QMetaType::QString;
        if (!texts) Raise(13, QStringLiteral("Typen unverträglich"));
        // The result needs storage of the exact return type before the call, because invoke writes
        // into it. A void method leaves ret invalid, which ValueText turns into an empty text.
        QVariant ret = m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void
                           ? QVariant(m.returnMetaType(), nullptr)
                           : QVariant();
        QGenericReturnArgument r = ret.isValid() ? QGenericReturnArgument(m.typeName(), ret.data()) : QGenericReturnArgument();
        const QString a0 = args.value(0), a1 = args.value(1), a2 = args.value(2);
        bool ok = false;
        // The direct connection runs the method before invoke returns; ret is read right
        // afterwards, so a queued call would not do.
        switch (args.size()) {
        case 0: ok = m.invoke(o, Qt::DirectConnection, r); break;
        case 1: ok = m.invoke(o, Qt::DirectConnection, r, Q_ARG(QString, a0)); break;
        case 2: ok = m.invoke(o, Qt::DirectConnection, r, Q_ARG(QString, a0), Q_ARG(QString, a1)); break;
        default: ok = m.invoke(o, Qt::DirectConnection, r, Q_ARG(QString, a0), Q_ARG(QString, a1), Q_ARG(QString, a2)); break;
        }
        if (!ok) Raise(5, QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument"));
        return ret;
    }
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!args.isEmpty()) Raise(451, QStringLiteral("Eigenschaft ohne Parameter"));
        return p.read(o);
    }
    for (const QByteArray& dyn : o->dynamicPropertyNames()) {
        if (QString::fromLatin1(dyn).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!args.isEmpty()) Raise(451, QStringLiteral("Eigenschaft ohne Parameter"));
        return o->property(dyn.constData());
    }
    if (needsMore) Raise(449, QStringLiteral("Argument ist nicht optional"));
    if (hasMethod) Raise(450, QStringLiteral("Falsche Anzahl an Argumenten oder ungültige Eigenschaftszuweisung"));
    NoMember();
}

// A record field by number or by its field name.
QString RecordField(const clsTLRecordPtr& r, const QString& part) {
    // A part that reads as a number is taken as a field number, never as a name. Valid numbers run
    // from 1 to Count, and a record without a mask refuses every part.
    bool numeric = false;
    long n = part.toLong(&numeric);
    if (!numeric) n = r->Maske() ? r->Maske()->FeldNr(part) : 0;
    if (n < 1 || !r->Maske() || n > r->Maske()->Count()) NoMember();
    QString text = r->Feld(n);
    const TLIOPtr io = r->Maske()->Item(n);
    // Every field goes in its shown form (a date as dd.mm.yyyy, a time's points as colons, a
    // number with the decimal comma, whatever cannot be read as it is stored).
    if (!text.isEmpty() && io) text = Feldform::VonFeld(*io).Anzeige(text);
    return text;
}

// The kinds of value a variable can stand for.
enum class ValueKind { None, Whole, Money, Date, DateTime, Text };

// Goes by the exact type and converts nothing: bool, lists and other types not named here give
// None, so they get no tree entry and no text.
ValueKind KindOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ValueKind::Whole;
    case QMetaType::Float:
    case QMetaType::Double:
        return ValueKind::Money;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    case QMetaType::QString:
        return ValueKind::Text;
    default:
        return ValueKind::None;
    }
}

// An empty result matters further up: ReplaceVars takes it as not found, so a variable with a null
// value stays in the letter as written.
QString ValueText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (KindOf(v)) {
    case ValueKind::Whole:
        return QString::number(v.toLongLong());
    case ValueKind::Money:
        return QLocale().toCurrencyString(v.toDouble());
    case ValueKind::Date:
        return Dates().ToDisplay(clsDates::Anzeigeform(v.toDate()));
    case ValueKind::DateTime:
        return Dates().ToDisplay(clsDates::Anzeigeform(v.toDateTime().date()));
    case ValueKind::Text:
        return v.toString();
    case ValueKind::None:
        break;
    }
    return QString();
}

// Value kinds the tree offers: numbers, dates and texts.
bool IsPlainValue(const QVariant& v) { return KindOf(v) != ValueKind::None; }

// The address that stands for an object in the cycle check. Null means there is nothing to
// compare, as for plain values.
const void* Identity(const QVariant& v) {
    if (v.canConvert<QObject*>() && v.metaType().flags() & QMetaType::PointerToQObject) return v.value<QObject*>();
    if (v.metaType() == QMetaType::fromType<clsTLRecordPtr>()) return v.value<clsTLRecordPtr>().get();
    if (v.metaType() == QMetaType::fromType<AdressePtr>()) return v.value<AdressePtr>().get();
    return nullptr;
}

void FindVarsAt(const QVariant& obj, const QString& propName, const QString& objPath, QStringList& vars, long& count,
                std::set<const void*>& path, int depth, const BriefVars::VarRules& rules);

// The mask whose fields a value offers: a record's, and with the rules' consent a database's or
// a mask object itself; nullopt for a value that offers no mask.
std::optional<clsControlPtr> MaskOf(const QVariant& value, const BriefVars::VarRules& rules) {
    // The two empty results differ: nullopt lets FindVarsAt try the value as an object or plain
    // value, while a null mask inside the optional ends it without entries.
    if (value.metaType() == QMetaType::fromType<clsTLRecordPtr>()) {
        const clsTLRecordPtr r = value.value<clsTLRecordPtr>();
        return r ? r->Maske() : nullptr;
    }
    if (!rules.masksOfDatabases) return std::nullopt;
    if (value.metaType() == QMetaType::fromType<clsTLDBPtr>()) {
        const clsTLDBPtr db = value.value<clsTLDBPtr>();
        return db ? db->Maske() : nullptr;
    }
    if (value.metaType() == QMetaType::fromType<clsControlPtr>()) return value.value<clsControlPtr>();
    return std::nullopt;
}

// count is the last used index and is raised before the write: from -1 and an empty list it
// becomes 0, one slot is appended and vars[0] is filled. Slots already present beyond count are
// overwritten.
void AddEntry(QStringList& vars, long& count, const QString& entry) {
    ++count;
    while (count >= vars.size()) vars.append(QString());
    vars[count] = entry;
}

// The order of the tests matters: masks come before objects, because a record also counts as an
// object but has no VarNames and would then yield nothing. A property that cannot be read costs
// only its own entries, not the rest of the list.
void FindVarsAt(const QVariant& obj, const QString& propName, const QString& objPath, QStringList& vars, long& count,
                std::set<const void*>& path, int depth, const BriefVars::VarRules& rules) {
    QVariant value;
    try {
        value = BriefVars::Property(obj, propName);
    } catch (...) {
        return;
    }
    if (!value.isValid() || value.isNull()) return;
    // Derives the variable's path from the tree path: "+BRIEF+ADRESSE+" becomes ".BRIEF.ADRESSE."
    // and then "BRIEF.ADRESSE.". The first character is dropped unseen, so a non-empty objPath
    // must begin with "+".
    QString p = objPath;
    p.replace(QLatin1Char('+'), QLatin1Char('.'));
    p.remove(0, 1);
    const QString sep = Env().HelpSep();
    if (value.metaType() == QMetaType::fromType<clsTLDBPtr>() && !rules.masksOfDatabases) return;
    if (const std::optional<clsControlPtr> found = MaskOf(value, rules)) {
        const clsControlPtr& mask = *found;
        if (!mask) return;
        for (long i = 1; i <= mask->Count(); ++i) {
            const TLIOPtr io = mask->Item(i);
            if (!io || io->IstKette() || io->Name().isEmpty()) continue;
            QString leaf;
            if (rules.fieldLabel) {
                leaf = rules.fieldLabel(*io);
            } else {
                QString label = io->Caption.trimmed();
                // Only the first access key mark is removed. With "&" as the mark, field ORT with
                // the caption "&Ort" is labelled "ORT (Ort)"; without a caption it is just "ORT".
                const qsizetype amp = label.indexOf(Env().AccelChar());
                if (amp >= 0) label.remove(amp, 1);
                leaf = label.isEmpty() ? io->Name() : io->Name() + QStringLiteral(" (") + label + QLatin1Char(')');
            }
            // The label goes into the tree part only. The variable is built from the bare field
            // name, so a caller's fieldLabel cannot change what ReplaceVars looks up.
            AddEntry(vars, count, objPath + propName + QLatin1Char('+') + leaf + sep + io->Hilfe + sep + OpenQuote + p + propName +
                                      QLatin1Char('.') + io->Name() + CloseQuote);
        }
        return;
    }
    if (BriefVars::IsObject(value)) {
        const void* id = Identity(value);
        if (depth >= MaxDepth || (id && path.count(id))) return;  // a cycle or too deep
        if (id) path.insert(id);
        for (const QString& name : BriefVars::VarNames(value))
            FindVarsAt(value, name, objPath + propName + QLatin1Char('+'), vars, count, path, depth + 1, rules);
        // path holds the objects between the root and this one, not all those seen, so the same
        // object may be listed again under another branch.
        if (id) path.erase(id);
        return;
    }
    if (IsPlainValue(value)) AddEntry(vars, count, objPath + propName + sep + sep + OpenQuote + p + propName + CloseQuote);
}

void ShowError(const TLError& e, const QString& var) {
    QString text = QStringLiteral("Bei der Variablenverarbeitung ist der folgende Fehler aufgetreten:\r\rFehler-Nummer: ") +
                   QString::number(e.Number) + QStringLiteral(" - ") + e.Description + QStringLiteral("\r\r");
    const QString quoted = QLatin1Char('"') + var + QLatin1Char('"');
    if (e.Number == 438)
        text += QStringLiteral("Die Variable ") + quoted + QStringLiteral(" ist in dem angegebenen Objekt nicht vorhanden.");
    else if (e.Number == 449)
        text += QStringLiteral("Für die Variable ") + quoted + QStringLiteral(" werden weitere Parameter erwartet.");
    else if (e.Number == 451)
        text += QStringLiteral("Im Parameter der Variable ") + quoted +
                QStringLiteral(" wird eine nicht vorhandene Eigenschaft verwendet.");
    Common().MsgBox(text, MB::Critical, QStringLiteral("Variablenersetzung"));
}

}  // namespace

namespace BriefVars {

// A null QObject pointer is no object, but the shared pointers are judged by type alone: an empty
// record or address passes here and is refused by Property with 91.
bool IsObject(const QVariant& v) {
    if (!v.isValid()) return false;
    if (v.metaType().flags() & QMetaType::PointerToQObject) return v.value<QObject*>() != nullptr;
    return v.metaType() == QMetaType::fromType<clsTLRecordPtr>() || v.metaType() == QMetaType::fromType<clsTLDBPtr>() ||
           v.metaType() == QMetaType::fromType<AdressePtr>();
}

QVariant Property(const QVariant& obj, const QString& name, const QStringList& args) {
    if (obj.metaType().flags() & QMetaType::PointerToQObject) {
        QObject* o = obj.value<QObject*>();
        if (!o) Raise(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        return ReadQObject(o, name, args);
    }
    if (obj.metaType() == QMetaType::fromType<AdressePtr>()) {
        const AdressePtr a = obj.value<AdressePtr>();
        if (!a) Raise(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        // The setter is tried on a copy, since on the address itself it would overwrite the very
        // value that is read below.
        Adresse probe = *a;  // an unknown name is refused by the setter
        if (!probe.SetObjektWert(name, QString())) NoMember();
        if (!args.isEmpty()) Raise(451, QStringLiteral("Eigenschaft ohne Parameter"));
        return a->ObjektWert(name);
    }
    if (obj.metaType() == QMetaType::fromType<clsTLRecordPtr>()) {
        const clsTLRecordPtr r = obj.value<clsTLRecordPtr>();
        if (!r) Raise(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        if (!args.isEmpty()) Raise(451, QStringLiteral("Eigenschaft ohne Parameter"));
        return RecordField(r, name);
    }
    if (!obj.isValid()) Raise(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    Raise(424, QStringLiteral("Objekt erforderlich"));
}

// Records, databases and addresses give an empty list, and so does a QObject without the member,
// whose error ends here.
QStringList VarNames(const QVariant& obj) {
    if (!(obj.metaType().flags() & QMetaType::PointerToQObject)) return {};
    try {
        return Property(obj, QStringLiteral("VarNames")).toStringList();
    } catch (...) {
        return {};
    }
}

// current is the object reached so far, and only the last part's result lands in value:
// "ADRESSE.NAME1" reads ADRESSE from daten, then NAME1 from that. Each early return leaves the
// result empty, which ReplaceVars reads as not found.
QString GetVarByPropertyName(const QString& var, const QVariant& daten) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmBrief] Private Function GetVarByPropertyName(ByVal Var As String, Daten As Object) As String"),
        {{QStringLiteral("Var"), var}, {QStringLiteral("Daten"), ParamValue::Type()}});
    QString result;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("GetVarByPropertyName")).Run({{50000, [&] {
        if (!IsObject(daten)) return;
        QVariant current = daten;
        QString rest = var;
        QVariant value;
        try {
            while (!rest.isEmpty()) {
                // The part before the first "." that stands outside parentheses.
                qsizetype dot = -1;
                // Dots inside parentheses belong to an argument: TEXT("a.b").X is split after the
                // closing parenthesis.
                int depth = 0;
                for (qsizetype i = 0; i < rest.size(); ++i) {
                    if (rest[i] == QLatin1Char('(')) ++depth;
                    else if (rest[i] == QLatin1Char(')')) --depth;
                    else if (rest[i] == QLatin1Char('.') && depth <= 0) { dot = i; break; }
                }
                const QString part = dot >= 0 ? rest.left(dot) : rest;
                rest = dot >= 0 ? rest.mid(dot + 1) : QString();
                const bool last = rest.isEmpty();
                // A leading or doubled dot gives an empty part that is passed over, so "A..B"
                // still reads B from A.
                if (part.isEmpty()) continue;
                if (!IsObject(current)) return;  // the object is gone while parts remain
                const qsizetype open = part.indexOf(QLatin1Char('('));
                if (open < 0) {
                    if (last) value = Property(current, part);
                    else current = Property(current, part);
                    continue;
                }
                const QString name = part.left(open);
                // The last character is taken to be the closing parenthesis. TEXT("a","b") has 13
                // characters and its opening one at 4, so this is mid(5, 7), the two arguments
                // still in quotes.
                const QString inner = part.mid(open + 1, part.size() - open - 2);
                if (inner.isEmpty()) return;
                QStringList args = inner.split(QLatin1Char(','));
                // Three is the most that ReadQObject can pass on.
                if (args.size() > 3) return;
                for (QString& a : args)
                    if (a.startsWith(QLatin1Char('"'))) a = a.mid(1, a.size() - 2);
                if (last) value = Property(current, name, args);
                else current = Property(current, name, args);
            }
        } catch (const TLError& e) {
            // Error 5, which ReadQObject raises when the call itself fails, ends without a
            // message.
            if (e.Number != 5) ShowError(e, var);
            return;
        }
        result = ValueText(value);
    }}});
    return result;
}

QString ReplaceVars(const QString& textIn, const QVariant& daten, bool rtf) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Function ReplaceVars(ByVal Text As String) As String"),
                                  {{QStringLiteral("Text"), textIn}});
    QString text = textIn;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("ReplaceVars")).Run({{50000, [&] {
        // Must come before the search, which looks only for the plain characters. The change stays
        // in the returned text even when no variable is replaced.
        text.replace(QStringLiteral("\\'ab"), QString(OpenQuote), Qt::CaseInsensitive);
        text.replace(QStringLiteral("\\'bb"), QString(CloseQuote), Qt::CaseInsensitive);
        // One pass building the result: the text up to each replaced variable is copied once.
        QString out;
        out.reserve(text.size());
        // Values longer than their variables outgrow the reservation: the result then grows by
        // doubling, so that the copies of a long letter stay linear.
        const auto anhaengen = [&out](QStringView teil) {
            if (out.size() + teil.size() > out.capacity()) out.reserve(qMax(2 * out.capacity(), out.size() + teil.size()));
            out += teil;
        };
        // copied is the end of the source text already taken into out, pos the place where the
        // search goes on. After a variable that is not replaced only pos moves, so its text is
        // fetched later together with what follows.
        qsizetype copied = 0;
        qsizetype pos = 0;
        QString date;
        for (;;) {
            const qsizetype a = text.indexOf(OpenQuote, pos);
            if (a < 0) break;
            const qsizetype b = text.indexOf(CloseQuote, a + 1);
            if (b < 0) break;
            const QString name = text.mid(a + 1, b - a - 1).toUpper();
            // Read once, so all date variables of one text agree, while each "T" reads the time
            // anew. "Y" cuts off the first six characters, which leaves the year of a date in the
            // form dd.mm.yyyy.
            if (date.isEmpty()) date = Env().DateText();
            QString value;
            bool found = true;
            if (name == QLatin1String("C")) value = Env().CurrencySymbol();
            else if (name == QLatin1String("D") || name == QLatin1String("D8")) value = date;
            else if (name == QLatin1String("DT")) value = Dates().LongDate(date);
            else if (name == QLatin1String("Y")) value = date.mid(6);
            else if (name == QLatin1String("T")) value = Env().TimeText();
            else {
                value = GetVarByPropertyName(name, daten);
                found = !value.isEmpty();
            }
            // Either way the search goes on after the variable: a value never brings in further
            // variables.
            pos = b + 1;
            if (!found) continue;
            if (rtf) value = Rtf::Escape(value);
            // For "Am «D»!" a is 3 and b is 5: "Am " is copied, then the value, and copied becomes
            // 6, which leaves "!" for the end.
            anhaengen(QStringView(text).mid(copied, a - copied));
            anhaengen(value);
            copied = b + 1;
        }
        // Still 0 when nothing was replaced; text is then returned without a copy.
        if (copied > 0) {
            anhaengen(QStringView(text).mid(copied));
            text = std::move(out);
        }
    }}});
    return text;
}

void FindVars(const QVariant& obj, const QString& propName, const QString& objPath, QStringList& vars, long& count,
              const VarRules& rules) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmBrief] Private Sub FindVars(Obj As Object, ByVal PropName As String, ByVal ObjPath As String, "
                       "ByRef Vars() As String, ByRef Count As Long)"),
        {{QStringLiteral("Obj"), ParamValue::Type()},
         {QStringLiteral("PropName"), propName},
         {QStringLiteral("ObjPath"), objPath},
         {QStringLiteral("Vars"), ParamValue(vars)},
         {QStringLiteral("Count"), count}});
    // The starting object goes onto the path first, so a property leading back to it is not opened
    // again.
    std::set<const void*> path;
    if (const void* id = Identity(obj)) path.insert(id);
    FindVarsAt(obj, propName, objPath, vars, count, path, 0, rules);
}

}  // namespace BriefVars
