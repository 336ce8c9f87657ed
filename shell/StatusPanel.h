#pragma once
// One panel of the main window's status bar: its text and, in front of it, an optional picture,
// both shown at once. The picture is drawn at the height of a text line.
#include <QLabel>
#include <QPixmap>

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // The picture in front of the text; a null pixmap removes it. The text stays as it is.
    void SetPicture(const QPixmap& picture);
    QPixmap Picture() const { return m_source; }
    // Where the picture is drawn (empty without one).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fit();

    QPixmap m_source;
    QPixmap m_shown;  // m_source at the height of a text line
};
