/*
 * Keeps settings as text under one registry key and converts them to and from numbers and flags.
 * The typed setters go through Set, and each getter takes a fallback for a missing value. The font
 * size is also applied to the running application, both when it is set and on request.
 */
#include "platform/widgets/clsSettings.h"

#include "platform/base/Registry.h"

#include <QApplication>
#include <QFont>

QString clsSettings::Get(const QString& name, const QString& fallback) const {
    return Registry::User().Value(Key(), name).value_or(fallback);
}

bool clsSettings::Set(const QString& name, const QString& value) { return Registry::User().Write(Key(), name, value); }

bool clsSettings::GetBool(const QString& name, bool fallback) const {
    const auto v = Registry::User().Value(Key(), name);
    // A blank value counts as not set; otherwise any number but 0 is true, so "1" and "-1" read
    // alike.
    if (!v || v->trimmed().isEmpty()) return fallback;
    return v->trimmed().toLong() != 0;
}

bool clsSettings::SetBool(const QString& name, bool value) { return Set(name, value ? QStringLiteral("-1") : QStringLiteral("0")); }

long clsSettings::GetLong(const QString& name, long fallback) const {
    const auto v = Registry::User().Value(Key(), name);
    // Stays false for a missing value and for text such as "12x", so both give the fallback.
    bool ok = false;
    const long n = v ? v->trimmed().toLong(&ok) : 0;
    return ok ? n : fallback;
}

bool clsSettings::SetLong(const QString& name, long value) { return Set(name, QString::number(value)); }

namespace {
// Gives the program's windows the font size in points (no number: nothing changes).
void ApplyFontPoints(const QString& size) {
    bool ok = false;
    const double points = size.trimmed().toDouble(&ok);
    // Fonts need a QApplication; under a plain QCoreApplication nothing is applied.
    if (!ok || points < 1 || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    QApplication::setFont(f);
}
}  // namespace

bool clsSettings::SetFontSize(const QString& size) {
    // A size that could not be kept still holds for this run.
    const bool kept = Set(QStringLiteral("FontSize"), size);
    ApplyFontPoints(size);
    return kept;
}

void clsSettings::ApplyFontSize() const { ApplyFontPoints(FontSize()); }
