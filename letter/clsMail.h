#pragma once
// The mail counterpart of clsFax: opens a new, empty mail in the user's mail program, and says
// so when there is none.
#include <QObject>
#include <QString>

class clsMail : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The arguments are accepted for the callers and not used.
    void GoSingleMail(const QString& Empfaenger, const QString& Anrede, const QString& EMail, const QString& Betreff,
                      bool MitVermerk);

Q_SIGNALS:
    void VermerkInArbeitsKette(const QString& Vermerk);
    void eMailAdresseEingegeben(const QString& EMail);
};
