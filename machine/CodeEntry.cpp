/*
 * Sizes the board-code form from the board count and checks typed codes.
 */
#include "machine/CodeEntry.h"

#include <algorithm>

int VisibleCodeEdits(int boards)
{
    const int n = std::clamp(boards, 0, kMaxCodeEdits);
    // Five boards show six edits, giving a height of 3 x 31 + 80 = 173.
    return n + n % 2;
}

bool CodeEditEnabled(int number, int boards)
{
    return number >= 1 && number <= std::min(boards, kMaxCodeEdits);
}

int CodeEntryFormHeight(int boards)
{
    return VisibleCodeEdits(boards) / 2 * 31 + 80;
}

bool CodeLengthAccepted(const QString &code, int length)
{
    return length <= 0 || code.trimmed().size() == length;
}
