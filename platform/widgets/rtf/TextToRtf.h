#pragma once
// clsCommon.TextToRtf: an RTF document for a stored text. A text that is RTF already comes back
// unchanged; "" becomes a valid empty document; a plain text becomes one paragraph per line.
#include <QString>

QString TextToRtf(const QString& text, int flags = 0);
