/*
 * Reads and writes settings as text under one registry key of the user, with the typed getters and
 * setters converting on top of Get and Set. Nothing is cached, so a changed value shows at the
 * next read.
 */
#include "platform/tlrtm/clsSettings.h"

#include "platform/tlrtm/Registry.h"

#include <QApplication>
#include <QFont>

QString clsSettings::Get(const QString& name, const QString& fallback) const {
    return Registry::User().Value(Key(), name).value_or(fallback);
}

void clsSettings::Set(const QString& name, const QString& value) { Registry::User().Write(Key(), name, value); }

bool clsSettings::GetBool(const QString& name, bool fallback) const {
    const auto v = Registry::User().Value(Key(), name);
    // A missing or blank value gives the fallback, but text that is not a number converts to 0 and
    // so reads as false. GetLong differs: there such text gives the fallback.
    if (!v || v->trimmed().isEmpty()) return fallback;
    return v->trimmed().toLong() != 0;
}

void clsSettings::SetBool(const QString& name, bool value) { Set(name, value ? QStringLiteral("-1") : QStringLiteral("0")); }

long clsSettings::GetLong(const QString& name, long fallback) const {
    const auto v = Registry::User().Value(Key(), name);
    bool ok = false;
    const long n = v ? v->trimmed().toLong(&ok) : 0;
    return ok ? n : fallback;
}

void clsSettings::SetLong(const QString& name, long value) { Set(name, QString::number(value)); }

void clsSettings::SetFontSize(const QString& size) {
    Set(QStringLiteral("FontSize"), size);
    ApplyFontSize();
}

void clsSettings::ApplyFontSize() const {
    bool ok = false;
    const double points = FontSize().trimmed().toDouble(&ok);
    // Fonts can be set only on a QApplication; without one, or with a size that is unreadable or
    // below 1, the current font stays.
    if (!ok || points < 1 || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    QApplication::setFont(f);
}
