#pragma once
// The suite's controls as Qt widgets.
#include "platform/controls/ICalendarData.h"
#include "platform/controls/TLText.h"
#include "platform/controls/tlCalendar.h"
#include "platform/controls/tlPrinter.h"
#include "platform/controls/tlTabelle.h"
#include "platform/controls/DatenGrid.h"
#include "platform/controls/tlRTF.h"
#include "platform/controls/tlAdresse.h"
