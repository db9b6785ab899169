/*
 * Puts a minimal program document on disk and opens it, so that store tests can run without a real
 * program. WriteEmptyProgram stores one ProgM row and otherwise empty tables as streams of one
 * file; SideProgram loads that file and publishes the result in gSideDataManage. AddSide has to
 * run before AddMarkRow, which takes its side name from the current side. Since the global holds
 * one document, two SideProgram objects must not be alive at the same time.
 */
#pragma once
// An open program document of empty tables, written to a file of its own and opened as
// gSideDataManage; the tests add the sides, marks, components and blocks they need.

#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "tests/support/TempFolder.h"

#include <QString>

#include <memory>

namespace sidefixture {

// Gives the shield table a create step from the CDSShield layout, in the place of the CreateTable
// call used for the other tables.
class ShieldTable : public TdsShield
{
public:
    bool Create() { return CreateFromLayout(TheDM().CDSShield); }
};

// SaveToContainer takes no arguments, so the file and the stream name have to be set on the table
// first.
inline void Put(TMulFile &file, TDataSetRW &table, const char *streamName)
{
    table.SetContainer(&file);
    table.SetTableName(QString::fromLatin1(streamName));
    table.SaveToContainer();
}

inline QString WriteEmptyProgram(const TempFolder &dir)
{
    const QString path = dir.file(QStringLiteral("Data/S1.Dat"));
    // An empty file in Data brings the folder into being before TMulFile opens a path inside it.
    dir.write(QStringLiteral("Data/keep"), QByteArray());
    TMulFile file(path, true);
    TdsProgMain progM;
    progM.CreateTable();
    progM.Append();
    progM.SetDBver(kCurrentProgDBver);
    progM.SetTypeAndName(QStringLiteral("T1"), QStringLiteral("S1"));
    progM.Post();
    Put(file, progM, "ProgM");
    TdsProgSide sides;
    sides.CreateTable();
    Put(file, sides, "ProgSide");
    TdsMarkData marks;
    marks.CreateTable();
    Put(file, marks, "MarkData");
    TdsStandardM standardM;
    standardM.CreateTable();
    Put(file, standardM, "StandardM");
    TdsStandardD standardD;
    standardD.CreateTable();
    Put(file, standardD, "StandardD");
    TdsStandardImg standardImg;
    standardImg.CreateTable();
    Put(file, standardImg, "StandardImg");
    ShieldTable shield;
    shield.Create();
    Put(file, shield, "Shield");
    TdsSnPara snPara;
    snPara.CreateTable();
    Put(file, snPara, "SnPara");
    TdsNcCompM comps;
    comps.CreateTable();
    Put(file, comps, "NcCompM");
    TdsNcCompD windows;
    windows.CreateTable();
    Put(file, windows, "NcCompD");
    TdsJtData positions;
    positions.CreateTable();
    Put(file, positions, "MarkJT0");
    TdsBlock blocks;
    blocks.CreateTable();
    Put(file, blocks, "Block");
    return path;
}

// The document of one test, freed at its end.
struct SideProgram
{
    // dir is a member with its own initialisation, so the folder is ready before this body runs.
    SideProgram()
    {
        const QString path = WriteEmptyProgram(dir);
        gSideDataManage = new TSideDataManage(path);
    }
    // The document is deleted here, before the member dir is destroyed, so its folder outlives it.
    // Clearing the global keeps the next test from seeing a dangling pointer.
    ~SideProgram()
    {
        delete gSideDataManage;
        gSideDataManage = nullptr;
    }
    TSideDataManage &doc() const { return *gSideDataManage; }

    // Appends a side row and makes it the current side.
    void AddSide(const QString &name, double x0, double y0, double width, double height) const
    {
        // ApplyCurrentSide comes after Post because it works from the current row, which is then
        // the one just appended.
        TdsProgSide &sides = *doc().ProgSide;
        sides.Append();
        sides.SetSideName(name);
        sides.SetBoardRect(x0, y0, width, height, false);
        sides.Post();
        doc().ApplyCurrentSide();
    }
    // A mark entry with its MarkData row: area (x0, y0, width, height) on the current side.
    void AddMarkRow(int markId, double x0, double y0, double width, double height) const
    {
        TdsMarkData &marks = *doc().MarkData;
        marks.Append();
        marks.SetMarkID(markId);
        marks.SetSideName(doc().SideName);
        marks.SetRect(x0, y0, width, height);
        marks.SetMask(false);
        marks.SetMarkParams(1, 0, 0, 1, 10, 100, 0, 0, 0);
        marks.SetMarkParams(2, 0, 0, 1, 10, 100, 0, 0, 0);
        marks.Post();
        // AddMark has to come before the Marks access below, which uses markId as an index; the id
        // must therefore not be negative.
        doc().AddMark(markId);
        TMarkData &entry = doc().Marks[static_cast<size_t>(markId)];
        // zbx1 and zby1 take the size, not the far corner: an area at (10, 20) of 5 by 4 gives 10,
        // 20, 5, 4.
        entry.zbx0 = x0;
        entry.zby0 = y0;
        entry.zbx1 = width;
        entry.zby1 = height;
    }

    TempFolder dir;
};

} // namespace sidefixture
