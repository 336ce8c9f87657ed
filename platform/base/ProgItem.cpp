#include "platform/base/ProgItem.h"
