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

    // The start-up's stamps ("dd.mm.yyyy hh:mm:ss"): the last successful start, and the last
    // orderly end (cleared at every start; empty after a run that did not end in order).
    QString LastStart() const { return Get(QStringLiteral("LastStart")); }
    void SetLastStart(const QString& t) { Set(QStringLiteral("LastStart"), t); }
    QString LastEnd() const { return Get(QStringLiteral("LastEnd")); }
    void SetLastEnd(const QString& t) { Set(QStringLiteral("LastEnd"), t); }
    // The program version started last ("major.minor.revision"; empty before the first start).
    QString LastVersion() const { return Get(QStringLiteral("LastVersion")); }
    void SetLastVersion(const QString& v) { Set(QStringLiteral("LastVersion"), v); }
    // Fade the main window in at start and out at an orderly end.
    bool FadeEffect() const { return GetBool(QStringLiteral("FadeEffect"), false); }
    void SetFadeEffect(bool on) { SetBool(QStringLiteral("FadeEffect"), on); }
    // The update mode (0 not chosen yet, 1 never, 3 at every start, others daily) and the date
    // of the last update test ("dd.mm.yyyy").
    long UpdateMode() const { return GetLong(QStringLiteral("UpdateMode"), 0); }
    void SetUpdateMode(long m) { SetLong(QStringLiteral("UpdateMode"), m); }
    QString LastUpdateCheck() const { return Get(QStringLiteral("LastUpdateCheck")); }
    void SetLastUpdateCheck(const QString& d) { Set(QStringLiteral("LastUpdateCheck"), d); }

    static QString Key() { return QStringLiteral("DEDovuz\\Settings"); }
};
