// The runtime's fonts by number.
#include "platform/widgets/clsCommon.h"

#include <QApplication>
#include <QFont>

// The number plays no part: each one gives the application's default font.
QFont clsCommon::RtmFont(int) const { return QApplication::font(); }

long clsCommon::RtmFontTextHeight(const QString& text, int n) const { return TextHeight(text, RtmFont(n)); }
