#pragma once
// The board codes of the current board: one text per code window of the side, read from the board
// picture or typed in. User-interface thread only.

#include <QString>
#include <vector>

extern std::vector<QString> gCodeList;
