#pragma once
// The current side of the open program as the offline station's simulated card and camera read
// it: its name and board size in mm. The program document answers by default; tests set their own.

#include <QString>

#include <functional>

struct OfflineSide
{
    QString name;
    double widthMm = 0;
    double heightMm = 0;
};

using OfflineSideSource = std::function<bool(OfflineSide &side)>;

// False when no program is open or it has no side row.
bool CurrentOfflineSide(OfflineSide &side);
// Replaces where the side comes from; an empty source restores the program document.
void SetOfflineSideSource(OfflineSideSource source);
