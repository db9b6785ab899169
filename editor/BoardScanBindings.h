#pragma once
// Gives the program document and the offline export the board scanner, the run engine its manual
// entry of the board codes, and the form facade its single-code entry, the side's code source and
// the stop of the serial scanner. The entry forms belong to the forms layer: the start-up hands in
// how each is shown. Called once by the start-up after the form facade exists; the release takes
// back what dies with the windows.

#include "machine/CodeWindowReader.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <functional>

class IScanView;

using SingleCodeForm =
    std::function<bool(const Bitmap24 &picture, int length, const QString &oldCode, QString &code)>;

void RegisterBoardScanBindings(InputBoardCodesForm boardCodes, SingleCodeForm singleCode);
// Where a side scan shows its growing picture and lens frame (the board overview); null: nowhere.
void SetMiniatureScanView(IScanView *view);
void ReleaseBoardScanBindings();
