#pragma once
// The splash window shown while the program starts: product picture, title, and a status line
// that the start-up steps write. It opens centred in the work area of the monitor on which the
// main window was last placed.
#include "core/StartupHooks.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class QLabel;
class QFrame;

class frmSplash : public QWidget, public ISplash {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // ISplash
    void SetTitle(const QString& title) override;
    void Show() override;
    // Writing the status line paints it at once (pending window messages are processed).
    void SetText(const QString& text) override;
    QString Text() const override;
    void Unload() override;
    void ChangeFont() override;
    QWidget* Window() override { return this; }

    // A monitor: its whole rectangle and its work area, in pixels.
    struct Monitor {
        QRect screen;
        QRect work;
    };
    // The window's top-left corner in twips: centred in the work area of the monitor that the
    // point (links, oben) touches, the stored main-window place in twips; an empty text takes
    // the window's own place instead. A point on no monitor gives the primary work area.
    static QPoint PlaceOnMonitor(const QString& links, const QString& oben, QPoint ownTwips, QSize sizeTwips,
                                 const std::vector<Monitor>& monitors, QRect primaryWork, int tppx, int tppy);

private:
    void Place();

    QLabel* m_bild;
    QFrame* m_linie;
    QLabel* m_titel;
    QLabel* m_os;
    QFrame* m_frText;
    QLabel* m_text;
};
