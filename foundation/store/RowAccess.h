#pragma once
// Row setters and readers shared by tables of one layout that have no class of their own: the
// machine-check rows of the event record and the picture rows of the public library.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

// On the row being edited of a table of the machine-check layout: the four values and CheckDate =
// now. False (nothing written) when the table is not editing.
bool SetMachineCheckRow(TDataSetRW &table, int checkTypeId, int checkId, const QString &checkName,
                        const QString &checkValue);

// The learned picture (field ImgD, a bitmap's own stream) of the current row; false with an empty
// picture when there is none.
bool ReadImgDBlob(const TDataSetRW &table, Bitmap24 &picture);
