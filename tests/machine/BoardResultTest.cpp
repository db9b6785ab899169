// Board records and their consolidation: record keys, the bad-block rule, the clean-up of learned
// components and the board's NG counts.
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNgYJ.h"
#include "machine/NgNames.h"
#include "tests/machine/BoardResultTables.h"

#include <gtest/gtest.h>

using namespace boardtables;

namespace {

// A function, not a constant: the date epoch of another unit may not be set up before this one.
TDateTime BoardTimeOfTest()
{
    return EncodeDateTime(2026, 3, 14, 9, 26, 53);
}

QTime TimeOf(TDateTime t)
{
    return DateTimeToQt(t).time();
}

// Four blocks of ten components each on side "A"; block b holds components b*100+1 .. b*100+10.
std::vector<BoardBlock> FourBlocks(int ngRate)
{
    std::vector<BoardBlock> blocks;
    for (int id = 1; id <= 4; ++id)
        blocks.push_back({id, QStringLiteral("A"), (id - 1) * 50.0, 0, id * 50.0, 40, ngRate, 10});
    return blocks;
}

BoardRecordInput RecordInputFor(const std::vector<BoardBlock> &blocks)
{
    BoardRecordInput in;
    in.boardTime = BoardTimeOfTest();
    in.side = QStringLiteral("A");
    in.progType = QStringLiteral("CUST");
    in.progName = QStringLiteral("Board7");
    in.machineId = 3;
    in.pcName = QStringLiteral("AOI-3");
    in.productLine = QStringLiteral("L1");
    in.sideWidthMm = 200;
    in.pixelsPerMm = 50;
    in.appliModelId = 2;
    in.blocks = blocks;
    return in;
}

} // namespace

// Block and mark numbers key the records 10 ms apart from the board time, so the records of
// blocks 1 and 2 are told apart; numbers from 100 on would repeat a lower key and are refused.
TEST(BoardRecords, KeysAndNumbers)
{
    const struct
    {
        int number;
        int ms;
        bool accepted;
    } cases[] = {{0, 0, true},    {1, 10, true},   {2, 20, true},     {12, 120, true},
                 {99, 990, true}, {100, 0, false}, {112, 120, false}, {-1, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        if (c.accepted) {
            const QTime t = TimeOf(BoardRecordKey(BoardTimeOfTest(), c.number));
            EXPECT_EQ(t.second(), 53);
            EXPECT_EQ(t.msec(), c.ms);
        }
        BoardRecordInput in = RecordInputFor({{c.number, QString(), 0, 0, 1, 1, 50, 1}});
        EXPECT_EQ(CheckRecordNumbers(in).isEmpty(), c.accepted);
        // With one code for the panel the mark numbers key the records instead.
        in.oneCodeForPanel = true;
        in.marks = {{c.number, 0, 0, 1, 1}};
        EXPECT_EQ(CheckRecordNumbers(in).isEmpty(), c.accepted);
    }
    BoardRecordInput refused = RecordInputFor({{1, {}, 0, 0, 1, 1, 50, 1}, {100, {}, 0, 0, 1, 1, 50, 1}});
    EXPECT_TRUE(CheckRecordNumbers(refused).contains(QLatin1String("100")));
    const int language = TheMessageTable().ActiveLanguage();
    TheMessageTable().SetActiveLanguage(2);
    refused.side = QStringLiteral("TOP");
    EXPECT_EQ(CheckRecordNumbers(refused), QStringLiteral("Side TOP: block 100 cannot key a board record; use numbers 0 to 99."));
    TheMessageTable().SetActiveLanguage(4);
    EXPECT_TRUE(CheckRecordNumbers(refused).startsWith(QStringLiteral("基板面TOP：ブロック番号100")));
    TheMessageTable().SetActiveLanguage(language);
}

// One record per block with the machine, program and area fields; the entered code becomes the
// panel code, and the board code too when the side has one block; one code for the panel gives
// one record per mark entry.
TEST(BoardRecords, RecordsPerBlockOrMark)
{
    const QString timeCode = QStringLiteral("20260314 092653");
    const struct
    {
        const char *name;
        int blocks;
        bool oneCode;
        const char *entered;
        std::vector<int> lineIds;
        const char *code;
        const char *bigCode;
    } cases[] = {
        {"two blocks", 2, false, "", {1, 2}, "", ""},
        {"two blocks, code entered", 2, false, "P-77", {1, 2}, "", "P-77"},
        {"one block, code entered", 1, false, "P-77", {1}, "P-77", "P-77"},
        {"one code for the panel", 2, true, "P-77", {4, 6}, "", ""},
        {"no blocks", 0, false, "", {4, 6}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BoardBlock> blocks = FourBlocks(50);
        blocks.resize(c.blocks);
        BoardRecordInput in = RecordInputFor(blocks);
        in.oneCodeForPanel = c.oneCode;
        in.enteredCode = QString::fromLatin1(c.entered);
        in.marks = {{4, 1, 2, 11, 22}, {6, 3, 4, 13, 24}};
        BoardFixture board;
        EXPECT_EQ(CreateBoardRecordRows(in, board.mqng), static_cast<int>(c.lineIds.size()));
        ASSERT_EQ(board.mqng.RecordCount(), static_cast<int>(c.lineIds.size()));
        board.mqng.First();
        for (int lineId : c.lineIds) {
            TDateTime pcbId = 0;
            QString side, code, big, relate, type, prog;
            int line = 0, relateType = -1, machine = 0;
            QString pc, productLine;
            board.mqng.GetBoard(pcbId, side, code, line);
            board.mqng.GetRelateCode(big, relate, relateType);
            board.mqng.GetMachine(machine, pc, productLine);
            board.mqng.GetProgram(type, prog);
            EXPECT_EQ(line, lineId);
            EXPECT_EQ(TimeOf(pcbId).msec(), lineId * 10);
            EXPECT_EQ(side, QStringLiteral("A"));
            EXPECT_EQ(code, *c.code ? QString::fromLatin1(c.code) : timeCode);
            EXPECT_EQ(big, QString::fromLatin1(c.bigCode));
            EXPECT_EQ(relateType, 0);
            EXPECT_EQ(machine, 3);
            EXPECT_EQ(pc, QStringLiteral("AOI-3"));
            EXPECT_EQ(productLine, QStringLiteral("L1"));
            EXPECT_EQ(prog, QStringLiteral("Board7"));
            EXPECT_EQ(type, QStringLiteral("CUST"));
            EXPECT_EQ(Int(board.mqng, "AppliModelID"), 2);
            EXPECT_DOUBLE_EQ(board.mqng.GetFieldValue(QStringLiteral("mmvsp1")).toDouble(), 50);
            EXPECT_DOUBLE_EQ(board.mqng.GetFieldValue(QStringLiteral("SideMMWidth")).toDouble(), 200);
            if (c.oneCode || c.blocks == 0) {
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                board.mqng.GetArea(x0, y0, x1, y1);
                EXPECT_DOUBLE_EQ(x1, lineId == 4 ? 11 : 13);
                EXPECT_DOUBLE_EQ(y1, lineId == 4 ? 22 : 24);
            }
            board.mqng.Next();
        }
    }
}

// The bad-block rule with NG limit round(NgRate x CompQty / 100): a bad block loses its component
// and window records and its record keeps the NG count that made it bad; without review nothing is
// removed and only the board's NG counts are taken.
TEST(BoardConsolidation, BadBlockRule)
{
    const struct
    {
        const char *name;
        int reviewMode;
        int ngRate;
        std::array<int, 4> ng; // NG components per block
        int badMarkBlock;      // 0: none
        std::array<int, 4> frameQty, ngComp, rowsLeft;
        int totalComponents, totalWindows, windowRowsLeft, statsRows;
    } cases[] = {
        {"NgRate 50, a block with 6 NG",
         2,
         50,
         {5, 6, 0, 1},
         0,
         {0, 6, 0, 0},
         {5, 0, 0, 1},
         {5, 0, 0, 1},
         6,
         6,
         12,
         0},
        {"NgRate 100, every component NG",
         2,
         100,
         {10, 0, 0, 0},
         0,
         {0, 0, 0, 0},
         {10, 0, 0, 0},
         {10, 0, 0, 0},
         10,
         10,
         20,
         0},
        {"NgRate 100 with the bad-block mark",
         2,
         100,
         {0, 2, 0, 0},
         2,
         {0, 2, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         0,
         0,
         0,
         0},
        {"review off", 0, 50, {5, 6, 0, 1}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {5, 6, 0, 1}, 12, 12, 24, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture board;
        const std::vector<BoardBlock> blocks = FourBlocks(c.ngRate);
        CreateBoardRecordRows(RecordInputFor(blocks), board.mqng);
        for (int b = 1; b <= 4; ++b)
            for (int k = 1; k <= 10; ++k) {
                const int yjid = b * 100 + k;
                board.AddListComponent(yjid, b, 1);
                // Each NG component has its NG window and a window that passed.
                if (k <= c.ng[b - 1])
                    board.AddRecord(yjid, b, 1, QStringLiteral("Wrong part"),
                                    {QStringLiteral("BODY NG"), QStringLiteral("OK")});
            }
        if (c.badMarkBlock) {
            // The bad-block mark component: a marker with its own windows.
            const int own = c.badMarkBlock * 100 + 50;
            board.AddRecord(-2, c.badMarkBlock, 1, QStringLiteral("Wrong part"), {},
                            QStringLiteral("BADBLOCK"), own);
            board.AddWindow(own, QStringLiteral("BADBLOCK NG"));
        }
        TdsNgYJ stats;
        stats.CreateTable();
        ConsolidationInput in;
        in.ngReviewMode = c.reviewMode;
        in.studyMode = 0;
        in.pauseMode = 0;
        in.side = QStringLiteral("A");
        in.blocks = blocks;
        in.pixelsPerMm = 50;
        const BoardNgCounts counts = ConsolidateBoard(in, board.Tables(), board.components, &stats);

        EXPECT_EQ(counts.components, c.totalComponents);
        EXPECT_EQ(counts.windows, c.totalWindows);
        EXPECT_EQ(stats.RecordCount(), c.statsRows);
        EXPECT_EQ(board.frameNg.RecordCount(), c.windowRowsLeft);
        for (int b = 1; b <= 4; ++b) {
            SCOPED_TRACE(b);
            const RecordCounts r = CountsOf(board.mqng, b);
            EXPECT_EQ(r.compQty, c.reviewMode ? 10 : 0);
            EXPECT_EQ(r.frameQty, c.frameQty[b - 1]);
            EXPECT_EQ(r.ngCompQty, c.ngComp[b - 1]);
            // The passed windows of an NG component are no NG windows.
            EXPECT_EQ(r.ngFrameQty, c.ngComp[b - 1]);
            EXPECT_EQ(
                CountRows(board.yjng,
                          [&] { return Int(board.yjng, "YJID") > 0 && Int(board.yjng, "BlockID") == b; }),
                c.rowsLeft[b - 1]);
        }
        EXPECT_FALSE(board.yjng.DataSet().Filtered());
        EXPECT_FALSE(board.frameNg.DataSet().Filtered());
    }
}

// With one code for the whole panel a bad block gets a marker record with the block's centre and
// size; the records stay per mark and keep their mark numbers.
TEST(BoardConsolidation, BadBlockMarkerWithOneCode)
{
    BoardFixture board;
    std::vector<BoardBlock> blocks = FourBlocks(50);
    BoardRecordInput rin = RecordInputFor(blocks);
    rin.oneCodeForPanel = true;
    rin.marks = {{1, 0, 0, 200, 40}};
    CreateBoardRecordRows(rin, board.mqng);
    for (int k = 1; k <= 10; ++k) {
        board.AddListComponent(300 + k, 3, 1);
        if (k <= 6)
            board.AddRecord(300 + k, 3, 1, QStringLiteral("Missing"), {QStringLiteral("HOLE NG")});
    }
    board.AddListComponent(101, 1, 1);
    board.AddRecord(101, 1, 1, QStringLiteral("Short"),
                    {QStringLiteral("SHORT NG"), QStringLiteral("SHORT2 NG")});

    ConsolidationInput in;
    in.ngReviewMode = 2;
    in.studyMode = 0;
    in.oneCodeForPanel = true;
    in.side = QStringLiteral("A");
    in.blocks = blocks;
    in.pixelsPerMm = 20;
    const BoardNgCounts counts = ConsolidateBoard(in, board.Tables(), board.components, nullptr);

    EXPECT_EQ(counts.components, 1);
    EXPECT_EQ(counts.windows, 2);
    const RecordCounts r = CountsOf(board.mqng, 1);
    EXPECT_EQ(r.compQty, 11);
    EXPECT_EQ(r.frameQty, 0);
    EXPECT_EQ(r.ngCompQty, 1);
    EXPECT_EQ(r.ngFrameQty, 2);
    ASSERT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), -2));
    EXPECT_EQ(Int(board.yjng, "BlockID"), 3);
    EXPECT_EQ(Int(board.yjng, "MQJD"), 1);
    EXPECT_EQ(Int(board.yjng, "StandardId"), 0);
    EXPECT_EQ(Int(board.yjng, "Width"), 1000);
    EXPECT_EQ(Int(board.yjng, "Height"), 800);
    EXPECT_DOUBLE_EQ(board.yjng.GetFieldValue(QStringLiteral("YJXmm")).toDouble(), 125);
    EXPECT_DOUBLE_EQ(board.yjng.GetFieldValue(QStringLiteral("YJYmm")).toDouble(), 20);
    EXPECT_EQ(
        CountRows(board.yjng, [&] { return Int(board.yjng, "BlockID") == 3 && Int(board.yjng, "YJID") > 0; }),
        0);
}

// A component whose windows all became OK by learning is removed, or kept as "OK" when passes are
// saved; the unattended run (study 1, pause 1) leaves it. Window results compare without regard to
// letter case, so an "Ok" window is no NG window.
TEST(BoardConsolidation, ComponentsMadeOkByLearning)
{
    const struct
    {
        const char *name;
        bool savePass;
        int studyMode, pauseMode;
        bool learnedKept;
        const char *learnedFirstName;
    } cases[] = {
        {"removed", false, 0, 0, false, ""},
        {"kept as OK with SavePass", true, 0, 0, true, "OK"},
        {"unattended run", false, 1, 1, true, "Wrong part"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture board;
        BoardRecordInput rin = RecordInputFor({});
        rin.marks = {{1, 0, 0, 100, 100}};
        CreateBoardRecordRows(rin, board.mqng);
        for (int yjid : {1, 2, 3})
            board.AddListComponent(yjid, -1, 1);
        board.AddRecord(1, -1, 1, QStringLiteral("Wrong part"), {QStringLiteral("OK"), QStringLiteral("OK")});
        board.AddRecord(2, -1, 1, QStringLiteral("Wrong part"),
                        {QStringLiteral("BODY NG"), QStringLiteral("Ok")});
        // A code failure record stays whatever its windows.
        board.AddRecord(-1, -1, 1, QStringLiteral("Other"), {});

        ConsolidationInput in;
        in.ngReviewMode = 2;
        in.savePass = c.savePass;
        in.studyMode = c.studyMode;
        in.pauseMode = c.pauseMode;
        in.side = QStringLiteral("A");
        const BoardNgCounts counts = ConsolidateBoard(in, board.Tables(), board.components, nullptr);

        EXPECT_EQ(counts.components, 1);
        EXPECT_EQ(counts.windows, 1);
        const RecordCounts r = CountsOf(board.mqng, 1);
        EXPECT_EQ(r.compQty, 3);
        EXPECT_EQ(r.ngCompQty, 1);
        EXPECT_EQ(r.ngFrameQty, 1);
        EXPECT_EQ(board.yjng.Locate(QStringLiteral("YJID"), 1), c.learnedKept);
        if (c.learnedKept) {
            EXPECT_EQ(Str(board.yjng, "FirstNgName"), QString::fromLatin1(c.learnedFirstName));
        }
        EXPECT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), 2));
        EXPECT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), -1));
    }
}

// A component whose only NG name is "Other" gets "Other" as its first NG name and counts as an NG
// component of its record.
TEST(BoardConsolidation, OtherOnly)
{
    TheMessageTable().SetActiveLanguage(2);
    const TNgNames names;
    const QString windowName = names.WindowNgName(QStringLiteral("COLOR NG"), 1, 2, QStringLiteral("Pad1"));
    const QString first = names.FirstNgName({windowName});
    TheMessageTable().SetActiveLanguage(1);
    EXPECT_EQ(first, QStringLiteral("Other"));

    BoardFixture board;
    BoardRecordInput rin = RecordInputFor({});
    rin.marks = {{1, 0, 0, 100, 100}};
    CreateBoardRecordRows(rin, board.mqng);
    board.AddListComponent(7, -1, 1);
    board.AddRecord(7, -1, 1, first, {QStringLiteral("COLOR NG")});
    ConsolidationInput in;
    in.ngReviewMode = 2;
    in.studyMode = 0;
    const BoardNgCounts counts = ConsolidateBoard(in, board.Tables(), board.components, nullptr);
    EXPECT_EQ(counts.components, 1);
    ASSERT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), 7));
    EXPECT_EQ(Str(board.yjng, "FirstNgName"), QStringLiteral("Other"));
    EXPECT_EQ(CountsOf(board.mqng, 1).ngCompQty, 1);
}

// Per-block records take the block number as the components' MQJD, and a code stored for a block
// during the run stays its record's board code.
TEST(BoardConsolidation, BlockNumbersAndCodes)
{
    BoardFixture board;
    const std::vector<BoardBlock> blocks = FourBlocks(50);
    CreateBoardRecordRows(RecordInputFor(blocks), board.mqng);
    board.AddListComponent(201, 2, 5);
    board.AddRecord(201, 2, 5, QStringLiteral("Offset"), {QStringLiteral("OFFSET NG")});
    BoardCodeItems items;
    BoardCodeTarget target{board.mqng, board.yjng, items, false};
    StoreBoardCode(target, true, QStringLiteral("SN-2"), Bitmap24(), 0, 2, 0, 0, 0);
    ConsolidationInput in;
    in.ngReviewMode = 2;
    in.studyMode = 0;
    in.side = QStringLiteral("A");
    in.blocks = blocks;
    in.codeItems = &items;
    ConsolidateBoard(in, board.Tables(), board.components, nullptr);
    ASSERT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), 201));
    EXPECT_EQ(Int(board.yjng, "MQJD"), 2);
    ASSERT_TRUE(board.mqng.Locate(QStringLiteral("LineId"), 2));
    EXPECT_EQ(Str(board.mqng, "PcbBarcode"), QStringLiteral("SN-2"));
    ASSERT_TRUE(board.mqng.Locate(QStringLiteral("LineId"), 1));
    EXPECT_EQ(Str(board.mqng, "PcbBarcode"), QStringLiteral("20260314 092653"));
}
