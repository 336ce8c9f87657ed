// The tooltip manager of wizard pages and list windows.
#include "TestEnv.h"

#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The text the control's tooltip request shows (empty when it shows none).
QString Shown(QWidget* w) {
    const QString none = QStringLiteral("(keiner)");
    QToolTip::showText(w->mapToGlobal(QPoint(2, 2)), none, w);
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
    const QString t = QToolTip::text();
    return t == none ? QString() : t;
}

TEST(ToolTips, BalloonsShowTitleAndLinesPlainOnesStayPlainAndRemoveClearsBoth) {
    QWidget window;
    auto* hint = new QLabel(QStringLiteral("Hinweis"), &window);
    auto* child = new QLabel(QStringLiteral("x"), hint);  // a part of the control without a tooltip
    auto* plain = new QLabel(QStringLiteral("p"), &window);
    plain->move(0, 40);
    window.show();

    std::unique_ptr<clsToolTips> tips = Common().CreateToolTips(&window, 64, QStringLiteral("Adressen <alle>"), 4500, 1);
    tips->SetDelay(2, 12000);
    EXPECT_EQ(tips->Delay(2), 12000);
    tips->AddTool(hint, 128, QStringLiteral("Erste Zeile\r\nZweite & Zeile"));
    tips->AddTool(plain, 0, QStringLiteral("Nur so"));
    EXPECT_TRUE(tips->IsBalloon(hint));
    EXPECT_EQ(plain->toolTip(), QStringLiteral("Nur so"));
    EXPECT_TRUE(hint->toolTip().isEmpty());

    const QString balloon = QStringLiteral("<b>Adressen &lt;alle&gt;</b><br>Erste Zeile<br>Zweite &amp; Zeile");
    EXPECT_EQ(Shown(hint), balloon);
    EXPECT_EQ(Shown(child), balloon);  // reaches the control from its parts

    // A new text replaces the old; an empty one and RemoveTool take it away.
    tips->AddTool(hint, 128, QStringLiteral("Neu"));
    EXPECT_TRUE(Shown(hint).endsWith(QStringLiteral("<br>Neu")));
    tips->RemoveTool(hint);
    tips->RemoveTool(plain);
    EXPECT_TRUE(Shown(hint).isEmpty());
    EXPECT_TRUE(plain->toolTip().isEmpty());
    tips->AddTool(plain, 0, QStringLiteral("Wieder"));
    tips->AddTool(plain, 0, QString());
    EXPECT_TRUE(plain->toolTip().isEmpty());
    EXPECT_TRUE(tips->ToolText(plain).isEmpty());

    // The manager goes before its controls: they keep working without it.
    tips->AddTool(hint, 128, QStringLiteral("Balloon"));
    tips.reset();
    EXPECT_TRUE(Shown(hint).isEmpty());
}

TEST(ToolTips, BalloonHtmlWrapsOnlyLinesWiderThanTheMaximum) {
    const QFontMetrics fm(QApplication::font());
    const int max = Units::TwipsToPixelsX(4500);
    EXPECT_EQ(clsToolTips::BalloonHtml(QString(), QStringLiteral("kurz"), max, fm), QStringLiteral("kurz"));
    const QString longLine = QString(200, QLatin1Char('x'));
    EXPECT_TRUE(clsToolTips::BalloonHtml(QStringLiteral("T"), longLine, max, fm)
                    .startsWith(QStringLiteral("<table width=\"%1\">").arg(max)));
    EXPECT_FALSE(clsToolTips::BalloonHtml(QStringLiteral("T"), longLine, 0, fm).contains(QStringLiteral("<table")));
}

}  // namespace
