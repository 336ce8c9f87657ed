#pragma once
// Lengths on screen are twips. The program-wide pixel factors TPPX and TPPY (whole twips per
// screen pixel, 1440 / logical DPI: 15 at 96 DPI) convert them; this is the one place that does.
#include "platform/base/Twips.h"

class QRect;
class QWidget;

namespace Units {
int TPPX();
int TPPY();
// Sets the factors (start-up, display and DPI changes); values below 1 are ignored.
void SetFactors(int tppx, int tppy);
// Computes the factors from the primary screen's logical DPI.
void RefreshFromScreen();

int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
// A rectangle given in twips (left, top, width, height) in screen pixels.
QRect TwipsToPixels(int left, int top, int width, int height);
// Places w at twips (left, top, width, height) inside its parent.
void Place(QWidget* w, int left, int top, int width, int height);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
// Short forms for layout code, which converts in both directions on every line.
inline int Px(int twips) { return TwipsToPixelsX(twips); }
inline int PxY(int twips) { return TwipsToPixelsY(twips); }
inline int TwX(int pixels) { return PixelsToTwipsX(pixels); }
inline int TwY(int pixels) { return PixelsToTwipsY(pixels); }
}  // namespace Units
