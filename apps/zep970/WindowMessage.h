#pragma once
// A window message as the single-instance link carries it between two starts of the program: the
// message number and its two parameters as decimal text, blank separated, ended by a newline.

#include <QByteArray>

QByteArray EncodeWindowMessage(int message, int wParam, int lParam);
// The message number of such a text (surrounding blanks allowed); false for anything else.
bool DecodeWindowMessage(const QByteArray &text, int &message);
