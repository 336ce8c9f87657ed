#include "platform/widgets/WordWrapButton.h"
#include "platform/base/QtEdge.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WordWrapButton::paintEvent(QPaintEvent*) {
    QtEdge::Call("WordWrapButton", "paintEvent", [&] {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        opt.icon = QIcon();
        p.drawControl(QStyle::CE_PushButton, opt);

        // The caption may use the whole face inside the button's border, not only the style's
        // content margins, which leave too little room on a small button.
        const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this) + 1;
        QRect r = rect().adjusted(border, border, -border, -border);
        if (opt.state & (QStyle::State_Sunken | QStyle::State_On))
            r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
        int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this)) flags |= Qt::TextHideMnemonic;
        style()->drawItemText(&p, r, flags, opt.palette, isEnabled(), caption, QPalette::ButtonText);
    });
}
