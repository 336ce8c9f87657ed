#pragma once
// The runtime's input checker. Owners put rules on controls (Hinzufuegen), have a control
// checked again after each change (Pruefen) and the marks re-placed after a layout (Anordnen).
// An invalid control gets a red mark right of it whose tooltip holds the message and the
// description. What each kind accepts is one table (Check):
//
//   code kind  accepts (an empty text is accepted unless the number has bit 16 or the kind
//              requires a value)
//    1   N     a number in German form ("-1.234,5"); number And 15 > 0: at most that many decimals
//    2   L     at least (number And 15, else 1) characters
//    3   P     a postal code: 5 digits (number And 15 > 0: that many digits)
//    4   D     a date the runtime's dates read (dd.mm.yyyy, ddmmyyyy, d.m.yy ...)
//    5   BLZ   a bank code: 8 digits, the first not 0, blanks ignored
//    6   BIC   4 letters, 2 letters (country), 2 letters or digits, optionally 3 more
//    7   I     an IBAN: country, check digits, account; blanks ignored; modulo 97 gives 1;
//              German IBANs have 22 characters
//    8   K     an account number: 1 to 10 digits
//    9   KI    an account number or an IBAN
//   10   M     an e-mail address: name@domain.tld, no blanks
//   13   E     any text, but not an empty one
//   14   ME    an e-mail address, not empty
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "platform/widgets/clsValidatorRule.h"

class QWidget;

// An owner's own check after the kind's: false refuses the text with message.
class IValidatorCallback {
public:
    virtual ~IValidatorCallback() = default;
    virtual bool Pruefen(const clsValidatorRule& rule, const QString& text, QString& message) = 0;
};

class clsValidator : public QObject {
    Q_OBJECT
public:
    explicit clsValidator(QObject* parent = nullptr);
    ~clsValidator() override;

    // The code of a rule kind ("N" -> 1 ... "ME" -> 14), compared without regard to case;
    // 0 for an unknown kind.
    static int KindCode(const QString& kind);
    // The table: true when text is accepted by code with number; else message is the kind's
    // German message.
    static bool Check(int code, long number, const QString& text, QString& message);
    // The text a rule checks: the entry field's text, a line edit's, combo's or text box's.
    static QString TextOf(const QWidget* control);

    // Puts a rule on control (replacing an earlier one on it) and checks it once. form is the
    // window that carries the control (the mark goes into the control's own container).
    clsValidatorRule* Hinzufuegen(QWidget* form, QWidget* control, int code, long number,
                                  const QString& errorMsg = QString(), const QString& description = QString(),
                                  const QString& options = QString(), IValidatorCallback* callback = nullptr);
    // Checks control's rule again; true when it is valid or has no rule.
    bool Pruefen(QWidget* control);
    // Checks every rule; true when all are valid.
    bool PruefenAlle();
    // Places the marks again beside their controls.
    void Anordnen();

    clsValidatorRule* Rule(const QWidget* control) const;
    int Count() const { return int(m_rules.size()); }

private:
    void Place(clsValidatorRule& rule);
    bool Run(clsValidatorRule& rule);
    std::vector<std::unique_ptr<clsValidatorRule>> m_rules;
};
