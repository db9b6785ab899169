#pragma once
// The decisions of the manual code entry forms: how many edits the board-code form shows, which of
// them take a code, its height, and whether a typed single code has the required length.

#include <QString>

// Edits the board-code form has.
inline constexpr int kMaxCodeEdits = 20;

// The boards of a panel rounded up to an even count of edits (0..20).
int VisibleCodeEdits(int boards);
// Edit number (1..20) takes a code: it is one of the boards.
bool CodeEditEnabled(int number, int boards);
// Height of the board-code form in pixels: (visible edits div 2) x 31 + 80.
int CodeEntryFormHeight(int boards);
// A single code is accepted without a required length (0 or less), else when its trimmed text has
// exactly that many characters.
bool CodeLengthAccepted(const QString &code, int length);
