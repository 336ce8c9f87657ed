/*
 * Turns a recorded parameter value into its call-stack text: the constructors fix kind and value
 * text beforehand, and Text() adds the kind's label or, for kinds without a value, answers the
 * label alone.
 */
#include "core/ParamValue.h"

ParamValue::ParamValue(const QString& s) : m_kind(Kind::String), m_text(s) {
    // Type() gets its kind through this comparison, so an ordinary string with exactly this
    // content becomes the marker too and loses its "(String) " label.
    if (s == QLatin1String("[TYPE]")) m_kind = Kind::TypeMarker;
}

QString ParamValue::Text() const {
    // A Long of 5 reads "(Long) 5".
    auto typed = [this](const QString& word) { return QLatin1Char('(') + word + QStringLiteral(") ") + m_text; };
    switch (m_kind) {
    case Kind::Array: {
        QString t = QStringLiteral("[ARRAY");
        // A list of three entries gives "[ARRAY(0 To 2)]", an empty one plain "[ARRAY]".
        if (!m_bounds.isEmpty()) {
            t += QLatin1Char('(') + QString::number(m_bounds[0].first) + QStringLiteral(" To ") + QString::number(m_bounds[0].second);
            // Bounds after the second dimension are left out of the text.
            if (m_bounds.size() > 1)
                t += QStringLiteral(", ") + QString::number(m_bounds[1].first) + QStringLiteral(" To ") + QString::number(m_bounds[1].second);
            t += QLatin1Char(')');
        }
        return t + QLatin1Char(']');
    }
    case Kind::Nothing: return QStringLiteral("[NOTHING]");
    // Without a default value the text ends with the blank after the bracket.
    case Kind::Object: return QStringLiteral("[OBJECT:") + m_class + QStringLiteral("] ") + m_text;
    case Kind::Null: return QStringLiteral("[NULL]");
    case Kind::Empty: return QStringLiteral("[EMPTY]");
    case Kind::Missing: return QStringLiteral("[MISSING]");
    case Kind::Error: return QStringLiteral("[ERROR] ") + m_text;
    case Kind::TypeMarker: return QStringLiteral("[TYPE]");
    case Kind::Integer: return typed(QStringLiteral("Integer"));
    case Kind::Long: return typed(QStringLiteral("Long"));
    case Kind::Single: return typed(QStringLiteral("Single"));
    case Kind::Double: return typed(QStringLiteral("Double"));
    case Kind::Currency: return typed(QStringLiteral("Currency"));
    case Kind::Date: return typed(QStringLiteral("Date"));
    case Kind::String: return typed(QStringLiteral("String"));
    case Kind::Boolean: return typed(QStringLiteral("Boolean"));
    case Kind::Byte: return typed(QStringLiteral("Byte"));
    case Kind::Decimal: return typed(QStringLiteral("Decimal"));
    case Kind::DataObject: return typed(QStringLiteral("DataObject:") + m_class);
    case Kind::Structure: return typed(QStringLiteral("Type:") + m_class);
    case Kind::Other: return m_text;
    }
    // Every kind returns above; a new one without a case would show its bare text here.
    return m_text;
}
