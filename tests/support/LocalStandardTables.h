#pragma once
// A program's three standard tables in memory under the program's own table names, created empty.

#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"

#include <QString>

struct LocalStandardTables
{
    LocalStandardTables()
    {
        m.SetTableName(QStringLiteral("StandardM"));
        d.SetTableName(QStringLiteral("StandardD"));
        img.SetTableName(QStringLiteral("StandardImg"));
        const bool mCreated = m.CreateTable();
        const bool dCreated = d.CreateTable();
        const bool imgCreated = img.CreateTable();
        created = mCreated && dCreated && imgCreated;
    }

    TdsStandardM m;
    TdsStandardD d;
    TdsStandardImg img;
    // All three tables were created.
    bool created = false;
};
