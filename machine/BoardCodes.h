#pragma once
// The board codes of the current board: one text per code window of the side, read from the board
// picture or typed in. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>
#include <vector>

extern std::vector<QString> gCodeList;

// Decodes the code in picture (a CODE window located in the field picture), trying the bar code
// kinds and then the data code kinds, and on success stores the text in gCodeList[index] (the list
// grows as needed). False, with the list unchanged, when nothing is read or index is negative.
bool StoreCodeWindow(const Bitmap24 &picture, int index, QString &code);
