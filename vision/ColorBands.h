#pragma once
// Colour-band reading for resistors: finds the bands of a resistor picture as frame positions for
// the registration panel, measures the mean colour of a masked region with outlier rejection, maps
// a band code to its colour and paints taught bands into a picture. The form turns each found
// frame into a frame control on its panel; everything it decides lives here.

#include "vision/Bitmap24.h"

#include <QColor>
#include <QString>

#include <vector>

// Display colour of a band code and the font colour a control showing the code uses. For an
// empty code hasCode is false and background is the button-face colour (a control is left alone).
struct RingColor
{
    bool hasCode = false;
    QColor background;
    QColor font;
};
// Code = first character of text; an unknown code gives the button-face colour with a black font.
RingColor RingCodeColor(const QString &text);

// A band frame to place on the panel, in picture pixels.
struct RingFrame
{
    int left = 0, top = 0, width = 0, height = 0;
    int FYJIDD = 0; // band number from 1
    bool Fxenabled = false;
    QString name; // "Item" + band number in three digits
    QString FInspectKind = QStringLiteral("RING");
};
// Appends one frame for every band of picture wider than 10 pixels; band numbers count every
// band, so names can skip numbers. Nothing for an empty picture.
void AddRingFrames(const Bitmap24 &picture, std::vector<RingFrame> &frames);

struct MeanBgr
{
    double blue = 0, green = 0, red = 0;
};
// Mean colour of the pixels whose mask pixel's first byte is 0 (markIsBlack) or 255, in up to
// three rounds that unmark pixels beyond twice the deviation in any channel while 50 or more remain.
// The mask is changed (unmarked pixels take the other value); only the overlap of both is used.
MeanBgr MaskedMeanColor(bool markIsBlack, const Bitmap24 &picture, Bitmap24 &mask);

struct RingBand
{
    QChar code;
    int centre = 0; // x in pixels
    int width = 0;
};
// out = picture with the bands 0..high painted over the full height in their code's colour.
void PaintRingBands(const std::vector<RingBand> &bands, int high, const Bitmap24 &picture, Bitmap24 &out);
