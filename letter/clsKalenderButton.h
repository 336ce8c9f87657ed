#pragma once
// The drop-down button at the right edge of one date field, with its calendar pop-up: the
// button, F9 or Alt+Down in the field open a calendar in a frame on the form; a date chosen there
// goes into the field, leaving the calendar puts the focus back on the field, and the pop-up
// closes when the calendar loses the focus. Lengths are twips in the form's scale.
#include <QObject>
#include <QPointer>
#include <QString>

class ICalendarData;
class QFrame;
class QPushButton;
class QWidget;
#include "platform/widgets/controls/tlCalendar.h"

class clsKalenderButton : public QObject {
    Q_OBJECT
public:
    ~clsKalenderButton() override;

    // Creates the button for field ctrl (an entry field TLText, a text box or a label) on frm;
    // true when the button exists.
    bool Init(QWidget* frm, QWidget* ctrl, ICalendarData* kalenderDaten);
    // Places the button again and sets its visibility; an open pop-up is placed again too.
    void Refresh();
    // Removes the button and forgets everything (an open pop-up stays).
    void Dispose();
    // Opens the calendar pop-up.
    void Open();

    QPushButton* Button() const { return m_button; }
    QFrame* Popup() const { return m_frame; }
    tlCalendar* Kalender() const { return m_kalender; }
    bool IsOpen() const { return m_open; }
    // "Btn" + the field's name (+ its index in a control array).
    static QString ButtonName(const QWidget* ctrl);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PlacePopup();
    void DateClick();
    void ClosePopup();
    bool FieldWritable() const;

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_field;
    QPointer<QPushButton> m_button;
    QPointer<QFrame> m_frame;
    QPointer<tlCalendar> m_kalender;
    ICalendarData* m_daten = nullptr;
    bool m_watched = false;
    bool m_open = false;
};
