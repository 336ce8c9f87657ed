#pragma once
// A small non-modal progress note: a text, optionally a cancel button that raises Abbruch. The
// owner closes it (Close, or by deleting it); the user's close box counts as the cancel button
// where there is one and is refused otherwise.
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class clsInfoWindow : public QObject {
    Q_OBJECT
public:
    explicit clsInfoWindow(QObject* parent = nullptr);
    ~clsInfoWindow() override;

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    bool AllowCancel() const { return m_allowCancel; }
    void SetAllowCancel(bool on);
    // The window title; empty = the program's title.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Shows the note non-modally; throws TLError 401 while a modal window is open. mode is
    // accepted for callers (0 = non-modal, the only kind).
    void Show();
    void Show(int mode) { Q_UNUSED(mode); Show(); }
    void Close();
    bool Visible() const;
    QWidget* Window() const;

Q_SIGNALS:
    void Abbruch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString WindowTitle() const;
    QString m_text;
    QString m_caption;
    bool m_allowCancel = false;
    QPointer<QWidget> m_window;
};
