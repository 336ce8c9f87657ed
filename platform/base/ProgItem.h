#pragma once
// A program item: one command of the program with its captions, tooltip, icon, configuration
// type and state (bits 1 visible, 2 enabled, 4 ticked; a new item has 3).
#include <QString>

#include <memory>

class ProgItem {
public:
    enum StateBits : long { Visible = 1, Enabled = 2, Ticked = 4 };

    long ProgID = 0;
    QString ProgCaption;
    QString ProgMenuCaption;
    QString ProgTooltip;
    long ConfigType = 0;
    long ProgIconID = 0;
    long ProgState = Visible | Enabled;
};

using ProgItemPtr = std::shared_ptr<ProgItem>;
