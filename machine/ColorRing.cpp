/*
 * Loads the taught ring colours into a plain vector and finds the one nearest to a measured
 * colour. The search uses only its arguments, so it needs no access to the table once the values
 * are loaded.
 */
#include "machine/ColorRing.h"

#include "foundation/store/dsStandardImg.h"

#include <algorithm>
#include <cmath>

std::vector<tColorRingValue> LoadColorRingValues(TdsStandardImg &table)
{
    std::vector<tColorRingValue> values;
    if (!table.Active())
        return values;
    // The filter is not put back, and the loop leaves the table at its end.
    table.SetFilter(QString());
    for (table.First(); !table.Eof(); table.Next()) {
        QString imgName, isBody, kind, isPublic, needInspect;
        table.GetImgInfo(imgName, isBody, kind, isPublic, needInspect);
        if (kind.compare(QLatin1String("RING"), Qt::CaseInsensitive) != 0)
            continue;
        tColorRingValue v;
        double bgjz = 0, bgfc = 0, grjz = 0;
        int tyFz = 0;
        QString jx, dwkYn;
        // A row whose parameters cannot be read adds no value.
        if (!table.GetColorRingParams(bgjz, bgfc, grjz, tyFz, jx, dwkYn))
            continue;
        v.c1 = bgjz;
        v.c2 = bgfc;
        v.c3 = grjz;
        v.name = dwkYn;
        values.push_back(v);
    }
    return values;
}

void NearestColorRingValue(const std::vector<tColorRingValue> &values, double a, double b, double c,
                           double &difference, QString &name)
{
    difference = 200.0;
    name.clear();
    const tColorRingValue *best = nullptr;
    double bestDistance = 0;
    for (const tColorRingValue &v : values) {
        // The arguments run blue, green, red, so a is paired with c3 and c with c1.
        const double d = (c - v.c1) * (c - v.c1) + (b - v.c2) * (b - v.c2) + (a - v.c3) * (a - v.c3);
        if (!best || d < bestDistance) {
            best = &v;
            bestDistance = d;
        }
    }
    if (!best)
        return;
    // Differences of 3, 4 and 12 compare by the squared distance 169, but the reported difference
    // is 12.
    difference = std::max({std::abs(c - best->c1), std::abs(b - best->c2), std::abs(a - best->c3)});
    name = best->name;
}
