/*
 * Tries to start the mail program and, if that fails, shows the reason it returned; neither signal
 * is emitted here.
 */
#include "letter/clsMail.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

void clsMail::GoSingleMail(const QString&, const QString&, const QString&, const QString&, bool) {
    QString why;
    if (Common().StartMail(&why)) return;
    Common().MsgBox(QStringLiteral("Das E-Mail-Programm konnte nicht geöffnet werden.\r") + why, MB::Exclamation,
                    QStringLiteral("E-Mail"));
}
