#pragma once
// The calendar buttons of one window: one clsKalenderButton per date field, kept by the field.
#include <QString>

#include <map>
#include <memory>

class ICalendarData;
class QWidget;
class clsKalenderButton;

class clsKalenderHelper {
public:
    clsKalenderHelper();
    ~clsKalenderHelper();

    // Adds a button for one field (an entry field, a text box or a label; others are ignored).
    void Add(QWidget* frm, QWidget* ctrl, ICalendarData* kalenderDaten);
    void Remove(QWidget* ctrl);
    // Adds buttons to every date field of frm that is enabled, not locked, has fewer than two
    // decimals and whose Tag is not 2.
    void AddAll(QWidget* frm, ICalendarData* kalenderDaten);
    // Places every button again.
    void Resize();

    long Count() const { return static_cast<long>(m_buttons.size()); }
    clsKalenderButton* ButtonOf(QWidget* ctrl) const;
    // The collection key of a field: "H" and its handle in hexadecimal, or "H" and its name.
    static QString Key(QWidget* ctrl);

private:
    std::map<QString, std::unique_ptr<clsKalenderButton>> m_buttons;
};
