/*
 * Converts lengths between twips and pixels with one factor for each axis, kept in two globals
 * shared by the whole program. A pixel value computed before the factors change keeps the old
 * scale.
 */
#include "platform/widgets/Units.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {
int g_tppx = 15;
int g_tppy = 15;

// Rounds to nearest, halves away from zero: at 15, 22 twips give 1 pixel and 23 give 2. b is never
// 0, as SetFactors takes no factor below 1.
int RoundDiv(int a, int b) { return static_cast<int>(std::lround(static_cast<double>(a) / b)); }
}  // namespace

namespace Units {
int TPPX() { return g_tppx; }
int TPPY() { return g_tppy; }

void SetFactors(int tppx, int tppy) {
    if (tppx >= 1) g_tppx = tppx;
    if (tppy >= 1) g_tppy = tppy;
}

void RefreshFromScreen() {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    const double dx = s->logicalDotsPerInchX(), dy = s->logicalDotsPerInchY();
    // The cast drops the fraction: 110 DPI gives 13, not 13.09.
    if (dx > 0 && dy > 0) SetFactors(static_cast<int>(1440.0 / dx), static_cast<int>(1440.0 / dy));
}

int TwipsToPixelsX(int twips) { return RoundDiv(twips, g_tppx); }
int TwipsToPixelsY(int twips) { return RoundDiv(twips, g_tppy); }
int PixelsToTwipsX(int pixels) { return pixels * g_tppx; }
int PixelsToTwipsY(int pixels) { return pixels * g_tppy; }
QRect TwipsToPixels(int left, int top, int width, int height) {
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

void Place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(TwipsToPixels(left, top, width, height)); }

}  // namespace Units
