#pragma once
// The program list MyProgList.cds: one row per inspection program with its customer type, dates,
// board-code key and a thumbnail of side A. Key ProgName (its users compare it without regard to
// case); ProgId counts up.

#include "foundation/core/DateTime.h"
#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

class TdsProgList : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    // The longer side of a thumbnail in pixels.
    static constexpr int kThumbnailSide = 180;

    bool CreateTable();

    bool GetProgID(int &progId) const;
    bool SetProgID(int progId);
    bool SetProgram(const QString &progName, const QString &progTypeId, const QString &createdBy,
                    TDateTime createdDate, TDateTime lastOpenDate);
    // The thumbnail; false with an empty picture when the row holds none.
    bool GetSlt(Bitmap24 &picture) const;
    // Stores a thumbnail of at most 180 pixels on its longer side: a smaller picture as it is at JPEG
    // quality 100, a larger one shrunk to fit at quality 70. False (nothing stored) when not editing
    // or for an empty picture.
    bool SetSlt(const Bitmap24 &picture);
    // The older small picture (a bitmap's own stream); an empty picture clears the field.
    bool GetMiniSlt(Bitmap24 &picture) const;
    bool SetMiniSlt(const Bitmap24 &picture);
    bool SetSltbl(double sltbl);
    bool SetAppFilePath(const QString &appFilePath);
    bool GetIsbmp(bool &isBmp) const;
    bool SetIsbmp(bool isBmp);
    bool SetMemo(const QString &memo);
    // Sorts the list by the fields (separated by ";"), each descending, through the index "Test1",
    // which is made anew each time.
    bool SetSortFields(const QString &fieldList);
};
