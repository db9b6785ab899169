/*
 * Builds the in-memory tables that board result tests feed to the consolidation and reads them
 * back afterwards. Component and window records are tied together by the YJID given to both, so a
 * test can add windows with their component or separately. Tables() passes the fixture's own
 * tables on, so whatever the consolidation changes is seen directly by the readers at the end.
 * Those readers move the table's current record as they work.
 */
#pragma once
// Result tables of one board built in code: the run's component list, component records with their
// window records, markers and field pictures, and small readers of what consolidation left.

#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardRecords.h"

#include <QStringList>

#include <functional>

namespace boardtables {

struct BoardFixture
{
    TdsMarkQuoteNG mqng;
    TdsJtImg jtng;
    TdsYJNG yjng;
    TdsFrameNG frameNg;
    TdsNcCompM components;
    // Runs on across all components of the fixture, so no two windows added through AddWindow
    // share a number.
    int nextWindow = 1;

    BoardFixture()
    {
        mqng.SetTableName(QStringLiteral("MQNG"));
        jtng.SetTableName(QStringLiteral("JtNG"));
        yjng.SetTableName(QStringLiteral("YJNG"));
        frameNg.SetTableName(QStringLiteral("FrameNG"));
        mqng.CreateTable();
        jtng.CreateTable();
        yjng.CreateTable();
        frameNg.CreateTable();
        components.CreateTable();
    }
    // The pointers lead into this fixture, which must outlive their use.
    BoardTables Tables() { return {&mqng, &jtng, &yjng, &frameNg}; }

    // A component of the run's component list.
    void AddListComponent(int yjid, int blockId, int markId)
    {
        components.Append();
        components.SetYJID(yjid);
        components.SetMarkID(markId);
        components.SetFieldValue(QStringLiteral("BlockID"), blockId);
        components.SetSizeAngleName(10, 10, 0, QStringLiteral("R%1").arg(yjid),
                                    QStringLiteral("L%1").arg(yjid));
        components.SetItem(QStringLiteral("Item%1").arg(yjid));
        components.Post();
    }

    // A component record with one window record per result text.
    void AddRecord(int yjid, int blockId, int mqjd, const QString &firstNgName,
                   const QStringList &windowTypes, const QString &loc = QString(), int standardId = 0)
    {
        yjng.Append();
        // An empty loc falls back to a name made from the number: yjid 11 gives L11, R11 and
        // Item11.
        yjng.SetComponent(yjid, standardId, 0, loc.isEmpty() ? QStringLiteral("L%1").arg(yjid) : loc,
                          QStringLiteral("R%1").arg(yjid), QStringLiteral("Item%1").arg(yjid));
        yjng.SetBlockID(blockId);
        yjng.SetMQJD(mqjd);
        yjng.SetFirstNGName(firstNgName);
        yjng.Post();
        // An empty list leaves the component without windows.
        for (const QString &type : windowTypes)
            AddWindow(yjid, type);
    }

    // No component record is looked up, so windows can be filed under a number that has none, as
    // for a bad-block marker whose windows go under its standard id.
    void AddWindow(int yjid, const QString &ngType, const QString &loc = QStringLiteral("Item0Body"))
    {
        frameNg.Append();
        frameNg.SetIds(yjid, nextWindow++);
        frameNg.SetWindow(loc, QStringLiteral("BZ"), 20, 10, 90, 12.5, 7.25);
        frameNg.SetDeviation(0.5, 0.25, 3, 18.123);
        frameNg.SetDeviation0(0.125, -0.5, 1.5, 20.456, ngType);
        // Any type that IsOkText does not accept gets the same result text, while the type itself
        // is stored as given above.
        frameNg.SetNGResult(IsOkText(ngType) ? QStringLiteral("OK") : QStringLiteral("Wrong part"));
        frameNg.SetOffsetPercent(25);
        frameNg.Post();
    }

    void AddFieldPicture(int jtId)
    {
        jtng.Append();
        jtng.SetJtID(jtId);
        jtng.SetPosition(1, 2);
        jtng.SetJtImg(Bitmap24(8, 6));
        jtng.Post();
    }
};

// The match function takes no row: it must read the table's current record and leave the position
// alone. Afterwards the table stands at its end, so locate a record before reading fields.
inline int CountRows(TDataSetRW &table, const std::function<bool()> &match)
{
    int n = 0;
    table.First();
    while (!table.Eof()) {
        n += match() ? 1 : 0;
        table.Next();
    }
    return n;
}

inline int Int(TDataSetRW &table, const char *field)
{
    // A value that is not a number reads as 0.
    return table.GetFieldValue(QString::fromLatin1(field)).toInt();
}

inline QString Str(TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toString();
}

// The record of this LineId: CompQty, FrameQty, NgCompQty, NgFrameQty.
struct RecordCounts
{
    // -1 means no record was found, which keeps that case apart from a true count of 0.
    int compQty = -1, frameQty = -1, ngCompQty = -1, ngFrameQty = -1;
};
inline RecordCounts CountsOf(TdsMarkQuoteNG &mqng, int lineId)
{
    RecordCounts c;
    // LineId holds a block number or a mark number, depending on how the records were made. A hit
    // leaves the table on that record.
    if (!mqng.Locate(QStringLiteral("LineId"), lineId))
        return c;
    c.compQty = Int(mqng, "CompQty");
    c.frameQty = Int(mqng, "FrameQty");
    c.ngCompQty = Int(mqng, "NgCompQty");
    c.ngFrameQty = Int(mqng, "NgFrameQty");
    return c;
}

} // namespace boardtables
