#include "platform/tlrtm/ProgItem.h"
