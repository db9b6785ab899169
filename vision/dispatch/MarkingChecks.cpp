// The marking checks of TWindowChecks: silk print (SILK), character verification (OCV), edge
// (EDGE) and character reading (OCR).

#include "vision/dispatch/WindowChecks.h"

#include "vision/BitmapPrimitives.h"
#include "vision/CharReading.h"
#include "vision/CharVerification.h"
#include "vision/TemplateSearch.h"
#include "vision/dispatch/StandardLocate.h"

#include <cmath>
#include <numbers>

namespace {

// Converts the angles of the edge and reading checks; CheckSilk and CheckOcv store the angle as
// their search delivers it.
double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The start values stand for "nothing found": CheckSilk turns similarity -1 into a score of 101.
// Positions are pixels of the searched picture, which may be the reduced one.
struct EdgeSearchResult
{
    double similarity = -1;
    double x = 0, y = 0;
    double angle = 0;
    bool rotated = false;
};

// The edge search of the silk print: train the model picture, search the image and, where the
// polarity settings ask for it, the image turned by 180 degrees.
EdgeSearchResult SearchSilk(DctCheckState &state, const Bitmap24 &model, const Bitmap24 &image, int channel,
                            double limit, bool jdyz, bool jx)
{
    // Without a usable model the window centre and similarity -1 go back. The same happens when
    // the model is wider or higher than the image and so cannot lie inside it.
    EdgeSearchResult r;
    r.x = image.Width() / 2.0;
    r.y = image.Height() / 2.0;
    if (model.IsEmpty() || model.Width() > image.Width() || model.Height() > image.Height())
        return r;
    CProImageObject &imageObject = *state.cproImage;
    CProSearchObject &search = *state.cproSearch;
    try {
        // Both objects are made on first use and stay in the check state, so later calls with the
        // same state reuse them.
        if (!imageObject)
            CreateCProImage(imageObject);
        if (!search)
            CreateCProEdgeSearch(search);
        // Old models must go first, because SelectModel(0) below has to pick the one trained here.
        search->RemoveAllModels();
        // One image object carries the model and then the searched picture, so training must be
        // finished before the next load replaces its content.
        LoadCProImage(3, channel, model, imageObject.get());
        search->TrainModel("Model0", *imageObject);
        if (search->NumModels() > 0) {
            search->SelectModel(0);
            LoadCProImage(3, channel, image, imageObject.get());
            if (search->Search(*imageObject))
                ReadBestEdgeMatch(*search, r.similarity, r.x, r.y, r.angle);
            // Without JX the turned search is a second chance for a match at or beyond the limit:
            // with limit 30, similarity 70 still triggers it, similarity 71 does not. With JX it
            // runs whenever jdyz is set, however good the upright match is, because the two
            // directions must be compared.
            if ((!jx && 100 - r.similarity >= limit) || (jx && jdyz)) {
                Bitmap24 turned = image;
                Rotate180(turned);
                LoadCProImage(3, channel, turned, imageObject.get());
                double similarity = -1, x = r.x, y = r.y, angle = 0;
                if (search->Search(*imageObject))
                    ReadBestEdgeMatch(*search, similarity, x, y, angle);
                if (similarity > r.similarity) {
                    r.similarity = similarity;
                    r.x = x;
                    r.y = y;
                    r.angle = angle + 180;
                    r.rotated = true;
                }
            }
        }
        search->RemoveAllModels();
    } catch (const std::exception &) {
        // A failed search leaves fresh objects for the next one and the start values here.
        ReleaseCProObject(imageObject);
        ReleaseCProObject(search);
        CreateCProImage(imageObject);
        CreateCProEdgeSearch(search);
        // A failure in the turned search also discards the upright match already read, so the
        // caller sees a score of 101.
        r = EdgeSearchResult();
        r.x = image.Width() / 2.0;
        r.y = image.Height() / 2.0;
    }
    return r;
}

// Takes the search on the window turned by 180° when it scored better: the position maps back
// into the unturned window and a polarity check counts the turned part as reversed.
void TakeTurnedMatchIfBetter(tStdImgData &rec, bool jdyz, const Bitmap24 &turned, double score, double row,
                             double column, double angle)
{
    // An equal score keeps the upright result.
    if (!(score < rec.CheckScore))
        return;
    // The half turn is recorded here; FoundAngle below holds just the small rotation found within
    // the turned picture.
    rec.Rotation = 180;
    rec.CheckScore = score;
    rec.FoundAngle = Degrees(angle);
    if (rec.JX && jdyz)
        rec.Polarity = false;
    // In a turned window 200 pixels wide, column 30 is column 170 of the unturned one.
    rec.FoundX = turned.Width() - column;
    rec.FoundY = turned.Height() - row;
}

} // namespace

// Scores the print by edge similarity on the brightness-matched window. AlignAndNormalise has to
// run first, since it supplies that picture; the position it finds is not used here, as the edge
// search covers the whole window.
bool TWindowChecks::CheckSilk(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    AlignResult a = AlignAndNormalise(call.window, rec, TInspectKind::Silk, call.prepared);
    const bool jdyz = rec.JX && rec.JDYZ;
    Bitmap24 model = rec.StdImage;
    Bitmap24 image = a.q;
    // The shorter side decides: a 51 x 200 standard is halved, a 50 x 200 one is not. Model and
    // image must shrink together, or their edges would no longer match in size.
    const bool reduced = std::min(model.Width(), model.Height()) > 50;
    if (reduced) {
        DownsampleBlocks(model, model, 2, 2);
        DownsampleBlocks(image, image, 2, 2);
    }
    const EdgeSearchResult found = SearchSilk(call.state, model, image, rec.NA, rec.Limit, jdyz, rec.JX);
    // Turns similarity into a deviation, where lower is better: 85 becomes 15.
    rec.CheckScore = 100 - found.similarity;
    // Brings positions from the halved picture back to window pixels: 40 becomes 80.
    const double scale = reduced ? 2.0 : 1.0;
    rec.FoundX = found.x * scale;
    rec.FoundY = found.y * scale;
    rec.FoundAngle = found.angle;
    if (found.rotated) {
        rec.Rotation = 180;
        if (rec.JX && jdyz)
            rec.Polarity = false;
    }
    call.result = std::move(a.q);
    return rec.CheckScore <= rec.Limit;
}

// Verifies the characters with the trained model in ModelHandle. No second pass is made here as in
// CheckEdge and CheckOcr; polarity and rotation come back from the called function and overwrite
// what the alignment left in the record.
bool TWindowChecks::CheckOcv(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    AlignResult a = AlignAndNormalise(call.window, rec, TInspectKind::Ocv, call.prepared);
    rec.OffX = a.offX;
    rec.OffY = a.offY;
    bool polarity = true;
    int rotation = 0;
    // These values stand if the verification finds nothing to report: deviation 100 at the window
    // centre. The leading :: below is needed because the plain name would find this member
    // function.
    double deviation = 100, x = a.q.Width() / 2.0, y = a.q.Height() / 2.0, angle = 0;
    ::CheckOcv(rec.JX, rec.JX && rec.JDYZ, rec.ModelHandle, static_cast<int>(rec.BGfc), a.q, rec.Limit,
               polarity, rotation, deviation, x, y, angle, m_verification);
    rec.Polarity = polarity;
    rec.Rotation = rotation;
    rec.CheckScore = deviation;
    rec.FoundX = x;
    rec.FoundY = y;
    rec.FoundAngle = angle;
    call.result = std::move(a.q);
    return rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckEdge(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    AlignResult a = AlignAndNormalise(call.window, rec, TInspectKind::Edge, call.prepared);
    const bool jdyz = rec.JX && rec.JDYZ;
    rec.OffX = a.offX;
    rec.OffY = a.offY;
    const int sw = rec.StdImage.Width(), sh = rec.StdImage.Height();
    Bitmap24 centre(sw, sh);
    // Keeps the middle of the window at standard size, independent of where the standard matched.
    // With a window 300 wide and a standard 200 wide the offset is -50, so window column 50
    // becomes column 0.
    CopyPicture24(a.p, centre, -(a.p.Width() - sw) / 2, -(a.p.Height() - sh) / 2);
    rec.EzImage = std::move(centre);
    const int size1 = static_cast<int>(rec.BGjz), size2 = static_cast<int>(rec.GRfc);
    const bool dark = rec.BGfc > 0;
    // The high start value fails any limit below 1000 when the search sets no difference.
    double difference = 1000.0, row = 0, column = 0, angle = 0;
    ::CheckEdge(rec.ModelHandle, rec.StdImage, a.q, size1, size2, rec.RectArea, dark, difference, row, column,
                angle, m_verification);
    rec.CheckScore = difference;
    rec.FoundX = column;
    rec.FoundY = row;
    rec.FoundAngle = Degrees(angle);
    // With jdyz both directions are always compared; without JX the turned window is tried just
    // when the upright one misses the limit. JX without jdyz stays upright.
    if (jdyz || (rec.CheckScore > rec.Limit && !rec.JX)) {
        Bitmap24 turned = a.q;
        Rotate180(turned);
        double difference2 = 1000.0, row2 = 0, column2 = 0, angle2 = 0;
        ::CheckEdge(rec.ModelHandle, rec.StdImage, turned, size1, size2, rec.RectArea, dark, difference2,
                    row2, column2, angle2, m_verification);
        TakeTurnedMatchIfBetter(rec, jdyz, turned, difference2, row2, column2, angle2);
    }
    // The upright picture is handed on even when the turned one won; Rotation tells which it was.
    call.result = std::move(a.q);
    return rec.CheckScore <= rec.Limit;
}

bool TWindowChecks::CheckOcr(CheckCall &call) const
{
    tStdImgData &rec = call.rec;
    AlignResult a = AlignAndNormalise(call.window, rec, TInspectKind::Ocr, call.prepared);
    const bool jdyz = rec.JX && rec.JDYZ;
    rec.OffX = a.offX;
    rec.OffY = a.offY;
    const int size1 = static_cast<int>(rec.BGjz), size2 = static_cast<int>(rec.GRfc);
    const bool dark = rec.BGfc > 0;
    // Reads one picture and reduces the answer to a score. Answer 0 means the text decides, all or
    // nothing: an exact match with OCRStr gives 0, one differing character 100. With another
    // answer the deviation is the score.
    auto read = [&](const Bitmap24 &test, double &score, double &row, double &column, double &angle) {
        QString text;
        double deviation = 100;
        const int answer =
            ::CheckOcr(rec.ModelAux, rec.ModelHandle, rec.CharCount, rec.Limit, rec.StdImage, test, size1,
                       size2, rec.RectArea, dark, text, deviation, row, column, angle, m_reading);
        score = answer == 0 ? (text == rec.OCRStr ? 0.0 : 100.0) : deviation;
    };
    double score = 100, row = 0, column = 0, angle = 0;
    read(a.q, score, row, column, angle);
    rec.CheckScore = score;
    rec.FoundX = column;
    rec.FoundY = row;
    rec.FoundAngle = Degrees(angle);
    // At limit 50, a wrong text scores 100 and leads to a turned reading when JX is off; if that
    // reads correctly, its 0 replaces the 100.
    if (jdyz || (rec.CheckScore > rec.Limit && !rec.JX)) {
        Bitmap24 turned = a.q;
        Rotate180(turned);
        double score2 = 100, row2 = 0, column2 = 0, angle2 = 0;
        read(turned, score2, row2, column2, angle2);
        TakeTurnedMatchIfBetter(rec, jdyz, turned, score2, row2, column2, angle2);
    }
    call.result = std::move(a.q);
    return rec.CheckScore <= rec.Limit;
}
