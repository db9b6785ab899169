#pragma once
// One mark block of the open program (an entry of the document's mark array, indexed by MarkID):
// its board area, its two fiducials and the board-to-machine transform fitted from them. Plain
// values, so the run engine's threads can copy an entry before they use it.

#include "vision/Bitmap24.h"
#include "vision/Zbzh.h"

#include <QString>

class TdsMarkData;

// One fiducial (also the side flag's work record of the document).
struct TMarkPoint
{
    Bitmap24 Img;  // the taught template
    double mx = 0; // taught position, board mm (coordinate mode 2)
    double my = 0;
    int MnaNew = 0; // colour mode and sub-mode
    int MnbNew = 0;
    int MxaNew = 0;        // contrast, percent
    int MxbNew = 0;        // brightness offset
    double MarkSSFWmm = 0; // search margin on each side of the template, mm
    double Dmp = 0;        // allowed difference, percent
    bool Mask = false;     // blob search instead of grey-level template search
    Bitmap24 WorkImg;      // cut search window; the matched region after a search
    double MatchX = 0;     // match position inside the search window, pixels
    double MatchY = 0;
    double FoundX = 0; // found position, machine mm
    double FoundY = 0;
    double Difference = 0; // of the last search, percent
    int PictureSlot = 0;   // 1 or 2 for a mark search, 0 for the side flag
    double mmvsp1 = 0;     // pixels per mm of the template
    int Low = 0;           // blob limits
    int High = 0;
};

struct TMarkData
{
    int MarkID = -1; // -1: unused entry
    // The block is the rectangle from (zbx0, zby0) to (zbx0 + zbx1, zby0 + zby1), board mm.
    double zbx0 = 0;
    double zby0 = 0;
    double zbx1 = 0;
    double zby1 = 0;
    TMarkPoint Mark1;
    TMarkPoint Mark2;
    QString SideName;
    bool Found = false; // the transform is valid for the board in the machine
    Tzbzh Transform;

    bool Used() const { return MarkID >= 0; }
    // Back to an unused entry: pictures and transform dropped.
    void Clear();
};

// Fills entry from the current MarkData row: area, both fiducials with their pictures and limits
// (the Mask of fiducial 1 holds for both), the side name, and the id last; the entry starts not
// found with a new transform. Limits and resolutions that older files lack are skipped; a missing
// field of any other kind leaves the entry unused and gives false.
bool LoadMarkEntry(const TdsMarkData &table, TMarkData &entry);

// True when the inner rectangle lies inside the outer one, borders included; each rectangle is given
// by two opposite corners in any order.
bool RectInsideRect(double outerX1, double outerY1, double outerX2, double outerY2, double innerX1,
                    double innerY1, double innerX2, double innerY2);
