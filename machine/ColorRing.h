#pragma once
// The reference colours of a colour-ring side: one value per colour-ring standard picture of the
// program, loaded on the user-interface thread at the start of a run and read by the vision
// threads, which take the value nearest to a measured band colour.

#include <QString>

#include <vector>

class TdsStandardImg;

struct tColorRingValue
{
    double c1 = 0; // taught mean red, green and blue of the band
    double c2 = 0;
    double c3 = 0;
    QString name; // the band value code, "0" .. "9", "A", "B"
};

// One value per row of kind "RING" (any case) of table, in table order. The table's filter is
// taken off.
std::vector<tColorRingValue> LoadColorRingValues(TdsStandardImg &table);

// The value nearest to the colour (a, b, c) = (blue, green, red): smallest squared distance of
// (c, b, a) to (c1, c2, c3), the first on ties. difference: the largest of the three absolute
// component differences to it. Without values: difference 200 and an empty name.
void NearestColorRingValue(const std::vector<tColorRingValue> &values, double a, double b, double c,
                           double &difference, QString &name);
