#pragma once
// The rules of the derive dialog without its widgets: the processed picture a standard record's
// colour pre-processing gives, reading the typed values, where the cut frame starts and how the
// keys move and size it, and the new standard picture cut from the unprocessed picture.

#include "vision/Bitmap24.h"
#include "vision/dispatch/StdImgData.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace DeriveRules {

// The tested picture processed as the record says: colour mode by NA and NB, saturation when TBN is
// above 1, and contrast and brightness about the framed area's mean when XA is not 100 or XB not 0
// (pjhd then becomes that mean).
Bitmap24 ProcessedPicture(const Bitmap24 &raw, tStdImgData &record, const QRect &frame);

// The values of the controls; texts for XA and XB.
struct Controls
{
    bool red = true, green = true, blue = true;
    int colourMode = 0; // 0 colour image, 1 average, 2 maximum
    int tbn = 0;
    QString xa, xb;
};
enum class ReadResult { Invalid, Unchanged, Changed };
// Invalid (nothing stored) when XA or XB is no whole number; otherwise the five values are stored.
ReadResult ReadControls(const Controls &controls, tStdImgData &record);

// The frame of a new dialog: at least 5 x 5, centred on the picture less the scroll position.
QRect InitialFrame(QSize picture, int width, int height, QPoint scroll);
// The dialog's place beside its caller.
QPoint DialogPlace(int callerLeft, int callerTop, int dialogWidth);
// Exactly Ctrl: the arrows move the frame by a pixel; exactly Shift: Left/Right narrower/wider,
// Up/Down one pixel lower/higher (never below 5). False when the key does nothing.
bool MoveOrSizeByKey(int key, bool ctrl, bool shift, QRect &frame);
// The new standard picture: the frame's size, the unprocessed picture drawn so that the frame's
// top-left corner lands at (0, 0).
Bitmap24 CutFrame(const Bitmap24 &raw, const QRect &frame);

} // namespace DeriveRules
