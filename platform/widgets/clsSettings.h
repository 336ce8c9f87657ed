#pragma once
// The runtime's per-user settings object: bar visibility, fonts, update mode, start and end
// times. Values live in the registry under "DEDovuz\Settings" and are read afresh each time.
#include <QString>

class clsSettings {
public:
    // Raw access for members that later parts of the program add. Setters answer false when the
    // value could not be stored (the registry has told the user of the folder); it still holds
    // for the rest of the run.
    QString Get(const QString& name, const QString& fallback = QString()) const;
    [[nodiscard]] bool Set(const QString& name, const QString& value);
    bool GetBool(const QString& name, bool fallback) const;
    [[nodiscard]] bool SetBool(const QString& name, bool value);
    long GetLong(const QString& name, long fallback) const;
    [[nodiscard]] bool SetLong(const QString& name, long value);


    // The start-up's stamps ("dd.mm.yyyy hh:mm:ss"): the last successful start, and the last
    // orderly end (cleared at every start; empty after a run that did not end in order).
    QString LastStart() const { return Get(QStringLiteral("LastStart")); }
    [[nodiscard]] bool SetLastStart(const QString& t) { return Set(QStringLiteral("LastStart"), t); }
    QString LastEnd() const { return Get(QStringLiteral("LastEnd")); }
    [[nodiscard]] bool SetLastEnd(const QString& t) { return Set(QStringLiteral("LastEnd"), t); }
    // The program version started last ("major.minor.revision"; empty before the first start).
    QString LastVersion() const { return Get(QStringLiteral("LastVersion")); }
    [[nodiscard]] bool SetLastVersion(const QString& v) { return Set(QStringLiteral("LastVersion"), v); }
    // Fade the main window in at start and out at an orderly end.
    bool FadeEffect() const { return GetBool(QStringLiteral("FadeEffect"), false); }
    [[nodiscard]] bool SetFadeEffect(bool on) { return SetBool(QStringLiteral("FadeEffect"), on); }
    // The update mode (0 not chosen yet, 1 never, 3 at every start, others daily) and the date
    // of the last update test ("dd.mm.yyyy").
    long UpdateMode() const { return GetLong(QStringLiteral("UpdateMode"), 0); }
    [[nodiscard]] bool SetUpdateMode(long m) { return SetLong(QStringLiteral("UpdateMode"), m); }
    QString LastUpdateCheck() const { return Get(QStringLiteral("LastUpdateCheck")); }
    [[nodiscard]] bool SetLastUpdateCheck(const QString& d) { return Set(QStringLiteral("LastUpdateCheck"), d); }

    // The program's font size in points, as the user chose it ("8", "10", "12"; empty = the
    // desktop's). Setting it applies it to every window of the running program at once.
    QString FontSize() const { return Get(QStringLiteral("FontSize")); }
    [[nodiscard]] bool SetFontSize(const QString& size);
    // Applies the stored font size to the program's windows (nothing stored: nothing changes).
    void ApplyFontSize() const;

    static QString Key() { return QStringLiteral("DEDovuz\\Settings"); }
};
