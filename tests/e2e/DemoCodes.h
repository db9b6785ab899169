#pragma once
// The code symbols on the demonstration boards.

#include "platform/devices/VirtualBoard.h"

#include <cstddef>

namespace e2e {

// Index of the board's first Data Matrix symbol; the number of its symbols when it has none.
inline size_t DataMatrixIndex(const VirtualBoard &board)
{
    size_t i = 0;
    while (i < board.codes.size() && board.codes[i].kind != BoardCodeKind::DataMatrix)
        ++i;
    return i;
}

} // namespace e2e
