#pragma once
// One input rule of the runtime's input checker: a control, the kind's code, the number (kind
// parameter in the lower bits, 16 = the field must not be empty), the texts and the state of the
// last check. The checker's mark beside the control stands ExtraWidth twips further right when
// a button sits beside the control.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class IValidatorCallback;

class clsValidatorRule {
public:
    QWidget* Control() const { return m_control; }
    int Code() const { return m_code; }
    long Number() const { return m_number; }
    QString ErrorMsg() const { return m_errorMsg; }
    QString Description() const { return m_description; }
    QString Options() const { return m_options; }
    int ExtraWidth() const { return m_extraWidth; }
    void SetExtraWidth(int twips);
    // Result of the last check and its message (empty when valid).
    bool Gueltig() const { return m_valid; }
    QString Meldung() const { return m_message; }
    // The mark shown beside an invalid control.
    QLabel* Mark() const { return m_mark; }

private:
    friend class clsValidator;
    QPointer<QWidget> m_control;
    int m_code = 0;
    long m_number = 0;
    QString m_errorMsg, m_description, m_options, m_message;
    int m_extraWidth = 0;
    bool m_valid = true;
    IValidatorCallback* m_callback = nullptr;
    QPointer<QLabel> m_mark;
    class clsValidator* m_owner = nullptr;
};
