/*
 * Serves the colour settings of a side: it cuts and previews pictures, converts between text boxes
 * and the ten background values, and stores copper values, background colours and solder samples
 * in their tables. A blank box and zero stand for each other in both directions of the text
 * conversion. The savers report failure by a false result with an error text and also turn
 * standard exceptions into that form. Readers and loaders hand over their result only once
 * everything has succeeded.
 */
#include "editor/SideColourRules.h"

#include "editor/ProgramSetRules.h"
#include "foundation/store/dsSnPara.h"
#include "vision/PictureCodecs.h"
#include "vision/SolderFunctions.h"
#include "vision/WindowCutting.h"

#include <QFile>

#include <algorithm>
#include <functional>

namespace SideColourRules {

Bitmap24 SampleMarkBox(const Bitmap24 &grab, int left, int top, int width1, int height1,
                       const TAoiSys &settings, double pixelsPerMm)
{
    Bitmap24 sample;
    // The cut is given by its centre, and dividing by 2.0 keeps the half pixel of odd sizes: left
    // 10 with width 25 gives 22.5.
    CutComponentWindow(grab, sample, -settings.LensAngle, width1, height1, left + width1 / 2.0,
                       top + height1 / 2.0, 0, 0, pixelsPerMm, settings.PixelsPerMmX, settings.PixelsPerMmY);
    return sample;
}

Bitmap24 PaintNearColour(const Bitmap24 &picture, double r, double g, double b, double tolerance)
{
    // Painting changes the picture in place, so it works on a copy and the caller's picture stays
    // as it was.
    Bitmap24 result = picture;
    PaintReferenceColour(result, r, g, b, tolerance);
    return result;
}

Bitmap24 PreviewSolderBackground(const Bitmap24 &picture, const CopperReference &copper,
                                 BackgroundColors &colors, int r3, int g3, int b3)
{
    // The three values are also written into the caller's colors, so they remain there after the
    // preview. They must be set before the context takes its copy, or the mask would use the old
    // ones.
    colors.BackR3 = r3;
    colors.BackG3 = g3;
    colors.BackB3 = b3;
    InspectionContext context;
    context.copperRef = copper;
    context.backColors = colors;
    Bitmap24 preview;
    gSolderFunc.MaskBackground(context, picture, preview);
    return preview;
}

void OpeningSolderBoardValues(BackColorValues &values)
{
    // The sum decides, not the single values: 5, 5 and 5 make 15 and are replaced, while 20, 0 and
    // 0 reach the limit and stay.
    if (values[6] + values[7] + values[8] < 20) {
        values[6] = 120;
        values[7] = 150;
        values[8] = 0;
    }
}

bool ReadColourBox(const QString &text, double &value)
{
    if (text.trimmed().isEmpty()) {
        value = 0;
        return true;
    }
    return ProgramSetRules::ParseNumber(text, value);
}

// Gives at most three decimals without trailing zeros or a leading zero: 0.5 becomes "0.500",
// "0.5" and then ".5", and -0.25 becomes "-.25". For 120 the loop stops at the point in "120.", so
// the zero of the whole number survives. A value that rounds to zero, such as 0.0004, gives an
// empty text, which ReadColourBox reads as 0.
QString FormatColour(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    if (text == QLatin1String("0") || text == QLatin1String("-0"))
        text.clear();
    return text;
}

bool ReadBackColourBoxes(const QStringList &boxes, double tolerance, BackColorValues &values, int &badBox)
{
    BackColorValues read{};
    for (int i = 0; i < 9; ++i) {
        // Too few boxes count as a bad box at the first missing index. The values go into a local
        // array, so the caller's values are unchanged on failure.
        if (i >= boxes.size() || !ReadColourBox(boxes[i], read[i])) {
            badBox = i;
            return false;
        }
    }
    read[9] = tolerance;
    values = read;
    badBox = -1;
    return true;
}

namespace {

bool SaveIntoSide(TdsProgSide &sides, const QString &sideName, QString &error,
                  const std::function<bool()> &write)
{
    try {
        QString current;
        // If the table already stands on the side, in either letter case, no search is made and
        // the row position stays.
        const bool onSide = sides.GetSideName(current) && current.compare(sideName, Qt::CaseInsensitive) == 0;
        if (!onSide && !sides.Locate(QStringLiteral("SideName"), sideName, loCaseInsensitive)) {
            error = QStringLiteral("Side %1 not found").arg(sideName);
            return false;
        }
        // The order matters: write sets fields and needs the row in edit state, and Post runs only
        // when write has succeeded.
        if (!sides.Edit() || !write() || !sides.Post()) {
            error = QStringLiteral("Side %1 not saved").arg(sideName);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

bool SaveCopperParams(TdsProgSide &sides, const QString &sideName, const CopperReference &copper,
                      QString &error)
{
    return SaveIntoSide(sides, sideName, error, [&] {
        return sides.SetCopperParams(copper.CuR, copper.CuG, copper.CuB, copper.CuFZ, copper.CuArea);
    });
}

bool SaveBackColors(TdsProgSide &sides, const QString &sideName, const BackColorValues &values,
                    QString &error)
{
    return SaveIntoSide(sides, sideName, error, [&] { return sides.SetBackColors(values); });
}

BackgroundColors ToBackgroundColors(const BackColorValues &v)
{
    return BackgroundColors{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

// Numbers freed by deletion below the largest are not used again: 1, 2 and 5 give 6. An empty
// table gives 1.
int NextSnId(TdsSnPara &samples)
{
    int largest = 0;
    AllRows all(samples);
    for (samples.First(); !samples.Eof(); samples.Next()) {
        int snId = 0;
        if (samples.GetSnID(snId))
            largest = std::max(largest, snId);
    }
    return largest + 1;
}

bool AddSolderSample(TdsSnPara &samples, const Bitmap24 &sample, int &snId, QString &error)
{
    try {
        SolderColorRange range;
        gSolderFunc.SampleColorRange(sample, 3, range);
        // The colour range and the number are worked out before Append, so an exception there
        // leaves no started row, and the walk over the table does not disturb one.
        const int next = NextSnId(samples);
        samples.Append();
        if (!samples.SetSnID(next) ||
            !samples.SetColorRange(range.RMin, range.RMax, range.GMin, range.GMax, range.BMin, range.BMax) ||
            !samples.SetImg(sample) || !samples.Post()) {
            samples.DataSet().Cancel();
            error = QStringLiteral("Sample %1 not saved").arg(next);
            return false;
        }
        snId = next;
        return true;
    } catch (const std::exception &e) {
        // An exception can come before or after Append, so the row is cancelled only when one is
        // being edited.
        if (samples.IsEditing())
            samples.DataSet().Cancel();
        error = QString::fromUtf8(e.what());
        return false;
    }
}

bool LoadPictureFile(const QString &fileName, Bitmap24 &picture)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    Bitmap24 read;
    // The name, not the content, picks the decoder: with ".jpg" in it, in any letter case, the
    // bytes go to the JPEG decoder, otherwise to the BMP one.
    const bool decoded = fileName.contains(QLatin1String(".JPG"), Qt::CaseInsensitive)
                             ? DecodeJpeg(bytes, read)
                             : DecodeBmp(bytes, read);
    if (!decoded || read.IsEmpty())
        return false;
    // Reached only with a decoded picture that is not empty, so a failed load keeps the caller's
    // previous picture.
    picture = std::move(read);
    return true;
}

} // namespace SideColourRules
