#pragma once
// Taking over a standard of the public library in the registration editor: the library standard's
// windows and image records replace the working ones built from the component, both pictures are
// brought to one resolution, the turn (0, 90, 180, 270) and place at which the public picture lies
// in the component's picture are searched, and the windows are laid there. The working windows are
// replaced only once the library standard was read; a standard that is not there leaves them as
// they were. No widgets; user-interface thread only.

#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <cstdint>
#include <functional>

class StandardRegModel;
class TClientDataSet;
class TdsCompType;

namespace PublicStandardTakeover {

// The standard picked in the public library window: its list row, its picture and its windows.
struct Choice
{
    QString item;
    QString compName;
    QString compTypeId;
    double mmvsp1 = 0; // the library standard's pixels per mm (e)
    Bitmap24 picture;
    QString pcbKind; // board-kind text
    QString customerNo;
    TClientDataSet *windows = nullptr; // PubStandardD rows (those of the standard among them)
};

// What the take-over needs besides the editor.
struct Context
{
    double cameraPixelsPerMm = 50; // the component picture's resolution (gPixelsPerMm)
    TdsCompType *types = nullptr;  // CompTypeName and PreChar of the library standard's type
    // Next standard name of a type prefix for a body of length x width pixels at a resolution.
    std::function<QString(const QString &, int, int, double)> newStandardName;
    QString connectionName; // the central library unless told another
};

enum class Result {
    Taken,
    TooSmall, // S3341: the public picture does not fit the component picture either way
    NotFound, // S3011: the library holds no windows or image records of the item
};

struct Outcome
{
    Result result = Result::NotFound;
    QString compTypeId;
    QString compTypeName;
    QString compName; // Edt_CompName: the body window's new standard name, else the library name
    int checkedMicrometres = 0; // resolution button to check (25, 20 or 15); 0 none
    int angle = 0;              // the winning turn
    int offsetX = 0;            // shift of the turned public picture's centre into the standard picture
    int offsetY = 0;
    uint32_t score = 10000;
};

// Step 1: the public picture (wp x hp at e px/mm) is smaller than the component picture (wc x hc at
// ppm px/mm) in both directions, as it is or turned by 90 degrees.
bool PictureFits(int wp, int hp, int wc, int hc, double e, double ppm);

// The best turn of the public picture in the standard picture: 0, 90, 180, 270 (counter-clockwise
// as displayed) where it fits, each searched by normalised correlation over two levels; the lowest
// score below 10000 wins, the first on ties. x, y: top-left corner of the turned picture.
struct Turn
{
    bool found = false;
    int angle = 0;
    int x = 0;
    int y = 0;
    uint32_t score = 10000;
    int turnedWidth = 0;
    int turnedHeight = 0;
};
Turn FindBestTurn(const Bitmap24 &standardPicture, const Bitmap24 &publicPicture);

// The library standard read into the temporary tables "PubLicStandardM", "PubLicStandardD" and
// "PubLicStandardImg".
struct LoadedStandard
{
    LoadedStandard();
    TdsStandardM m;
    TdsStandardD d;
    TdsStandardImg img;
    int libraryId = 0;
};

// Reads the image records of the item from VWPubStandardDImg (customer, board kind and item as
// bound values) and the chosen windows into the temporary tables. False when the item has no image
// record or no window in the library (or the query failed).
bool ReadPublicStandard(const Choice &choice, LoadedStandard &out, const QString &connectionName = QString());

// The whole take-over into the editor's working standard (steps 1 to 7): messages S3341, S3011 and
// S1498 as timed messages. The scroll handlers of the working windows are left as they were found
// on every path; the frames on the editor's panel are those of the taken standard.
Outcome TakeOver(StandardRegModel &model, const Choice &choice, const Context &context);

} // namespace PublicStandardTakeover
