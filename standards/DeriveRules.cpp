/*
 * Holds the calculations behind the derive dialog as free functions without state of their own.
 * ReadControls puts the typed values into a record, ProcessedPicture turns the raw picture into
 * the one that record describes, and CutFrame cuts the framed part out. The frame itself comes
 * from InitialFrame and is then changed by MoveOrSizeByKey.
 */
#include "standards/DeriveRules.h"

#include "foundation/ChannelCodes.h"
#include "foundation/ImageHelpers.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace DeriveRules {

namespace {

constexpr int kMinFrame = 5;

// Accepts any spelling of a whole number, so "3.0" gives 3 and "1e2" gives 100, while "2.5" and
// "nan" fail. The 1e9 limit keeps the cast within int.
bool WholeNumber(const QString &text, int &value)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::floor(number) || std::abs(number) > 1e9)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

Bitmap24 CutFrame(const Bitmap24 &raw, const QRect &frame)
{
    // An empty frame still gives a picture of 1 x 1.
    Bitmap24 cut(std::max(1, frame.width()), std::max(1, frame.height()));
    CopyPicture24(raw, cut, -frame.left(), -frame.top());
    return cut;
}

Bitmap24 ProcessedPicture(const Bitmap24 &raw, tStdImgData &record, const QRect &frame)
{
    Bitmap24 picture = raw;
    if (picture.IsEmpty())
        return picture;
    ApplyColorMode(picture, record.NA, record.NB);
    if (record.TBN > 1)
        IncreaseSaturation(picture, record.TBN);
    if (record.XA != 100 || record.XB != 0) {
        // The mean is taken after colour mode and saturation, so it belongs to the picture that
        // the contrast step works on.
        record.pjhd = MeanBrightness(CutFrame(picture, frame));
        ImageHelpers::ApplyContrastBrightness(record.XA, record.XB, picture, record.pjhd);
    }
    return picture;
}

ReadResult ReadControls(const Controls &c, tStdImgData &record)
{
    int xa = 0, xb = 0;
    if (!WholeNumber(c.xa, xa) || !WholeNumber(c.xb, xb))
        return ReadResult::Invalid;
    const int na = ChannelCodes::GetChannelCode(c.red, c.green, c.blue);
    // Compared before the stores below, which would otherwise make the values equal.
    const bool changed = na != record.NA || c.colourMode != record.NB || c.tbn != record.TBN ||
                         xa != record.XA || xb != record.XB;
    record.NA = na;
    record.NB = c.colourMode;
    record.TBN = c.tbn;
    record.XA = xa;
    record.XB = xb;
    return changed ? ReadResult::Changed : ReadResult::Unchanged;
}

QRect InitialFrame(QSize picture, int width, int height, QPoint scroll)
{
    const int w = std::max(kMinFrame, width), h = std::max(kMinFrame, height);
    // Halves round to even in the default rounding mode: picture 101, frame 50 and scroll 10 give
    // 25.5, then 26, then 16.
    const int left = static_cast<int>(std::nearbyint((picture.width() - w) * 0.5)) - scroll.x();
    const int top = static_cast<int>(std::nearbyint((picture.height() - h) * 0.5)) - scroll.y();
    return QRect(left, top, w, h);
}

QPoint DialogPlace(int callerLeft, int callerTop, int dialogWidth)
{
    return QPoint(std::max(0, callerLeft - dialogWidth), std::max(0, callerTop));
}

bool MoveOrSizeByKey(int key, bool ctrl, bool shift, QRect &frame)
{
    if (ctrl == shift)
        return false;
    if (ctrl) {
        const QPoint step = key == Qt::Key_Left    ? QPoint(-1, 0)
                            : key == Qt::Key_Right ? QPoint(1, 0)
                            : key == Qt::Key_Up    ? QPoint(0, -1)
                            : key == Qt::Key_Down  ? QPoint(0, 1)
                                                   : QPoint();
        if (step.isNull())
            return false;
        frame.translate(step);
        return true;
    }
    // The top-left corner stays put. At the minimum of 5 a shrinking key changes nothing but still
    // counts as handled.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        frame.setWidth(std::max(kMinFrame, frame.width() + (key == Qt::Key_Right ? 1 : -1)));
    else if (key == Qt::Key_Up || key == Qt::Key_Down)
        frame.setHeight(std::max(kMinFrame, frame.height() + (key == Qt::Key_Down ? 1 : -1)));
    else
        return false;
    return true;
}

} // namespace DeriveRules
