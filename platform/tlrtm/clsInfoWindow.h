#pragma once
// A small non-modal progress note: a text, optionally a cancel button that raises Abbruch.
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
    // Shows the note non-modally; throws TLError 401 while a modal window is open.
    void Show();
    void Close();
    bool Visible() const;
    QWidget* Window() const;

Q_SIGNALS:
    void Abbruch();

private:
    QString m_text;
    bool m_allowCancel = false;
    QPointer<QWidget> m_window;
};
