#pragma once
// NG counts per component for the review and result views, in memory only: one row per component
// (key YJID) with its side, location, name, part number and number of NGs.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsNgYJ : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // Counts one NG of the component: a first NG adds its row with the texts given, a later one adds
    // 1 to its count. Creates the table when it is not active. Always true.
    bool CountNg(const QString &sideName, const QString &loc, const QString &compName, const QString &item,
                 int yjid);
};
