// Members of the common object that the dispatch tools use.
#include "platform/widgets/clsCommon.h"

#include "platform/base/GermanNumber.h"
#include "platform/widgets/UrlOpener.h"

double clsCommon::TextToDouble(const QString& text) const {
    return GermanNumber::ReadLeading(text, GermanNumber::Form::Komma).Wert();
}

bool clsCommon::StartMail(QString* why) {
    return UrlOpener::ComposeMail(QString(), QString(), QString(), why);
}
