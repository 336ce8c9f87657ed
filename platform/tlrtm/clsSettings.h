#pragma once
// The runtime's per-user settings object: bar visibility, fonts, update mode, start and end
// times. Values live in the registry under "DEDovuz\Settings" and are read afresh each time.
#include <QString>

class clsSettings {
public:
    // Raw access for members that later parts of the program add.
    QString Get(const QString& name, const QString& fallback = QString()) const;
    void Set(const QString& name, const QString& value);
    bool GetBool(const QString& name, bool fallback) const;
    void SetBool(const QString& name, bool value);
    long GetLong(const QString& name, long fallback) const;
    void SetLong(const QString& name, long value);

    // Start and end of the last program run ("dd.mm.yyyy hh:mm:ss"; empty = none).
    QString StartTime() const { return Get(QStringLiteral("StartTime")); }
    void SetStartTime(const QString& t) { Set(QStringLiteral("StartTime"), t); }
    QString EndTime() const { return Get(QStringLiteral("EndTime")); }
    void SetEndTime(const QString& t) { Set(QStringLiteral("EndTime"), t); }

    static QString Key() { return QStringLiteral("DEDovuz\\Settings"); }
};
