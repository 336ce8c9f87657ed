#include "letter/clsMail.h"

#include "platform/tlrtm/clsCommon.h"

void clsMail::GoSingleMail(const QString&, const QString&, const QString&, const QString&, bool) {
    Common().StartMail();
}
