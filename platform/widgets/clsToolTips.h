#pragma once
// A window's tooltip manager: plain tooltips and balloon tooltips (flag 128) with a title, an
// icon and a delay after which a balloon closes by itself. Created by Common().CreateToolTips.
#include <QString>
#include <QPointer>
#include <QList>

class QFontMetrics;
class QWidget;

class clsToolTips {
public:
    // style 64 = balloons; icon 0 none, 1 information, 2 warning, 3 error (kept; balloons show
    // no icon); maxWidth in twips (0 = no limit): a longer line wraps within it.
    clsToolTips(QWidget* window, int style, const QString& title, int maxWidth, int icon);
    ~clsToolTips();
    clsToolTips(const clsToolTips&) = delete;
    clsToolTips& operator=(const clsToolTips&) = delete;

    // which: 1 initial delay, 2 auto-pop delay, 3 reshow delay; milliseconds.
    void SetDelay(int which, int milliseconds);
    // A tooltip for control, replacing the one it had here; flags 128 = show as a balloon
    // (with the title above the text), else the control's plain tooltip. CR LF / CR break
    // lines; an empty text removes the tooltip.
    void AddTool(QWidget* control, int flags, const QString& text);
    // Removes the tooltip of control (a plain one set through AddTool is cleared as well).
    void RemoveTool(QWidget* control);

    QString Title() const { return m_title; }
    int Delay(int which) const;
    // The text registered for control (empty when none) and whether it is a balloon.
    QString ToolText(QWidget* control) const;
    bool IsBalloon(QWidget* control) const;
    int MaxWidth() const { return m_maxWidth; }
    int Icon() const { return m_icon; }
    // text as a widget's tooltip that shows it as written: unchanged unless Qt would take it for
    // markup, then escaped (lines kept). Every tooltip filled from data goes through it.
    static QString PlainTip(const QString& text);
    // The balloon's rich text: the title in bold (none when empty) above the text, wrapped
    // at maxWidthPx when a line is wider (pure; fm measures the text).
    static QString BalloonHtml(const QString& title, const QString& text, int maxWidthPx, const QFontMetrics& fm);

private:
    struct Tool {
        QPointer<QWidget> control;
        QString text;
        bool balloon = false;
    };
    const Tool* Find(QWidget* control) const;
    class Filter;
    QPointer<QWidget> m_window;
    QString m_title;
    int m_style = 0;
    int m_maxWidth = 0;
    int m_icon = 0;
    int m_delays[4] = {0, 500, 5000, 100};
    QList<Tool> m_tools;
    Filter* m_filter = nullptr;
};
