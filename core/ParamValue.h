#pragma once
// A parameter value as the call stack records it: its kind and its text. Built implicitly from
// the usual C++ types, or with the named makers for the kinds that have no C++ counterpart
// (an omitted optional argument, null, an empty object reference, an error value, [TYPE]).
#include "platform/base/clsDates.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <type_traits>
#include <vector>

class ParamValue {
public:
    enum class Kind {
        Empty, Null, Missing, Nothing, Error, TypeMarker,
        Integer, Long, Single, Double, Currency, Date, String, Boolean, Byte, Decimal,
        Object, DataObject, Structure, Array, Other
    };

    ParamValue() : m_kind(Kind::Empty) {}
    ParamValue(const QString& s);
    ParamValue(const char* s) : ParamValue(QString::fromUtf8(s)) {}
    ParamValue(bool b) : m_kind(Kind::Boolean), m_text(b ? QStringLiteral("True") : QStringLiteral("False")) {}
    ParamValue(std::int16_t n) : m_kind(Kind::Integer), m_text(QString::number(n)) {}
    ParamValue(int n) : m_kind(Kind::Long), m_text(QString::number(n)) {}
    ParamValue(long n) : m_kind(Kind::Long), m_text(QString::number(n)) {}
    ParamValue(long long n) : m_kind(Kind::Long), m_text(QString::number(n)) {}
    ParamValue(unsigned char n) : m_kind(Kind::Byte), m_text(QString::number(n)) {}
    ParamValue(float f) : m_kind(Kind::Single), m_text(QString::number(f)) {}
    ParamValue(double d) : m_kind(Kind::Double), m_text(QString::number(d)) {}
    ParamValue(const QDate& d) : m_kind(Kind::Date), m_text(clsDates::Anzeigeform(d)) {}
    ParamValue(const QDateTime& d) : m_kind(Kind::Date), m_text(d.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))) {}
    ParamValue(const QStringList& list) : m_kind(Kind::Array) { if (!list.isEmpty()) m_bounds << qMakePair(0L, long(list.size() - 1)); }
    template <typename T>
    ParamValue(const std::vector<T>& v) : m_kind(Kind::Array) { if (!v.empty()) m_bounds << qMakePair(0L, long(v.size() - 1)); }

    static ParamValue Null() { return ParamValue(Kind::Null); }
    static ParamValue Missing() { return ParamValue(Kind::Missing); }
    static ParamValue Nothing() { return ParamValue(Kind::Nothing); }
    static ParamValue Error(long n) { ParamValue v(Kind::Error); v.m_text = QString::number(n); return v; }
    static ParamValue Type() { return ParamValue(QStringLiteral("[TYPE]")); }
    static ParamValue Currency(double c) { ParamValue v(Kind::Currency); v.m_text = QString::number(c, 'f', 4); return v; }
    static ParamValue Decimal(const QString& text) { ParamValue v(Kind::Decimal); v.m_text = text; return v; }
    // An object of className whose default value reads defaultText (empty: it has none).
    static ParamValue Object(const QString& className, const QString& defaultText = QString()) {
        ParamValue v(Kind::Object); v.m_class = className; v.m_text = defaultText; return v;
    }
    static ParamValue DataObject(const QString& className, const QString& text) {
        ParamValue v(Kind::DataObject); v.m_class = className; v.m_text = text; return v;
    }
    static ParamValue Structure(const QString& typeName, const QString& text) {
        ParamValue v(Kind::Structure); v.m_class = typeName; v.m_text = text; return v;
    }
    // An array with the bounds of up to its first two dimensions (empty list: no elements).
    static ParamValue Array(QList<QPair<long, long>> bounds) { ParamValue v(Kind::Array); v.m_bounds = std::move(bounds); return v; }
    static ParamValue Other(const QString& text) { ParamValue v(Kind::Other); v.m_text = text; return v; }

    Kind kind() const { return m_kind; }
    // The value text of the call-stack entry.
    QString Text() const;

private:
    explicit ParamValue(Kind k) : m_kind(k) {}
    Kind m_kind;
    QString m_text;
    QString m_class;
    QList<QPair<long, long>> m_bounds;
};
