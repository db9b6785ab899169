/*
 * Writes boards, a side picture and an SPC database with the review fixtures and checks what comes
 * back, so that tests built on those fixtures can rely on their contents. The board tests run
 * twice, with and without field pictures, inside a temporary program folder from which
 * LoadReviewSettings derives the NG folder. Load copies the four tables of a written file into a
 * LoadedBoard, and Count queries them through a passing filter. The database test stands apart and
 * opens an SpcStore on its own scope.
 */
#include "tests/support/ReviewFixtures.h"
#include "foundation/store/MulFile.h"
#include "results/ReviewSettings.h"
#include "results/SpcStore.h"

#include <QFileInfo>

#include <gtest/gtest.h>

// The review fixtures read back by the system's own table objects, from the places the review reads.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

// The tables keep their rows after the file is closed. hasFieldPictures records whether the JtNG
// stream exists at all, which an empty jtng table alone could not tell.
struct LoadedBoard
{
    TdsMarkQuoteNG mqng;
    TdsJtImg jtng;
    TdsYJNG yjng;
    TdsFrameNG frameNg;
    bool hasFieldPictures = false;
};

void Load(const QString &fileName, LoadedBoard &board)
{
    // Lives only for this call, so each table is detached again right after loading; otherwise it
    // would keep a pointer to a destroyed container.
    TMulFile container(fileName, false);
    TDataSetRW *tables[] = {&board.mqng, &board.jtng, &board.yjng, &board.frameNg};
    // Paired with the tables by position, so both arrays must stay in the same order.
    const char *names[] = {"MQNG", "JtNG", "YJNG", "FrameNG"};
    for (int i = 0; i < 4; ++i) {
        tables[i]->SetTableName(QString::fromLatin1(names[i]));
        tables[i]->SetContainer(&container);
        tables[i]->LoadFromContainer();
        tables[i]->SetContainer(nullptr);
    }
    board.hasFieldPictures = container.StreamExists(QStringLiteral("JtNG"));
}

// Clears the filter before returning, so that later Locate calls see all rows again.
int Count(TDataSetRW &table, const QString &filter)
{
    table.SetFilter(filter);
    const int n = table.RecordCount();
    table.SetFilter(QString());
    return n;
}

// dir must be declared before folder, which is built from its path; on destruction the program
// folder is given back before the temporary folder goes.
class ReviewFixturesTest : public ::testing::TestWithParam<bool>
{
protected:
    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
};

INSTANTIATE_TEST_SUITE_P(FieldPictures, ReviewFixturesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithJtNG" : "WithoutJtNG"; });

// A three-block board with NG components in blocks 1 and 3, written under the review's NG folder.
TEST_P(ReviewFixturesTest, BoardFileReadsBack)
{
    // Two barcodes are given for three blocks, so the third falls back to a made one, SN3. The
    // first holds a quote and Chinese characters to show that such text survives the file. Block 2
    // gets no component and must come back with an NG quantity of 0.
    ReviewBoard board;
    board.blocks = 3;
    board.barcodes = {QStringLiteral("ab'C-条码"), QStringLiteral("B2")};
    board.fieldPictures = GetParam();
    board.components = {NgComponent{1, 1, QStringLiteral("Wrong part"), QString(), 10, 5, 0},
                        NgComponent{2, 3, QStringLiteral("Missing"), QStringLiteral("缺件"), 90, 12, 1, true},
                        NgComponent{3, 3, QStringLiteral("Offset"), QString(), 95, 14, 1}};
    // Must run while the folder scope is active, as the NG path depends on the program folder.
    const ReviewSettings settings = LoadReviewSettings();
    QString why;
    const QString fileName = board.Write(settings.NgDataPath, false, &why);
    ASSERT_FALSE(fileName.isEmpty()) << why.toStdString();
    EXPECT_EQ(fileName, settings.NgDataPath + QStringLiteral("AOI-1/20260502/6_BOARD1_02 093015000.NG"));

    LoadedBoard loaded;
    ASSERT_NO_THROW(Load(fileName, loaded));
    ASSERT_EQ(loaded.mqng.RecordCount(), 3);
    loaded.mqng.First();
    for (int block = 1; block <= 3; ++block, loaded.mqng.Next()) {
        TDateTime pcbId = 0;
        QString side, barcode;
        int lineId = 0;
        ASSERT_TRUE(loaded.mqng.GetBoard(pcbId, side, barcode, lineId));
        // Each block's id is the board time plus ten milliseconds per block, .010, .020 and .030,
        // which keeps the ids distinct within one board.
        EXPECT_EQ(PcbIdText(pcbId),
                  QStringLiteral("2026-05-02 09:30:15.%1").arg(block * 10, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(barcode, board.Barcode(block));
        EXPECT_EQ(lineId, block);
        int compQty = 0, frameQty = 0, ngCompQty = 0;
        loaded.mqng.GetQuantities(compQty, frameQty, ngCompQty);
        EXPECT_EQ(ngCompQty, block == 1 ? 1 : block == 3 ? 2 : 0);
        int machineId = 0;
        QString pcName, line;
        loaded.mqng.GetMachine(machineId, pcName, line);
        EXPECT_EQ(pcName, QStringLiteral("AOI-1"));
    }
    EXPECT_EQ(board.Barcode(3), QStringLiteral("SN3"));

    // Outline rows: the board and each block; NG components by block.
    EXPECT_EQ(Count(loaded.yjng, QStringLiteral("YJID=-2")), 4);
    // The lower bound of -1 leaves out the outline rows, which carry YJID -2.
    EXPECT_EQ(Count(loaded.yjng, QStringLiteral("(YJID>=-1) and (MQJD=3)")), 2);
    EXPECT_EQ(Count(loaded.yjng, QStringLiteral("FirstNGName<>'OK' and YJID>=-1")), 3);
    ASSERT_TRUE(loaded.yjng.Locate(QStringLiteral("YJID"), 2));
    QString ngResult;
    bool repaired = false;
    loaded.yjng.GetNGResult(ngResult);
    loaded.yjng.GetRepaired(repaired);
    EXPECT_EQ(ngResult, QStringLiteral("缺件"));
    EXPECT_TRUE(repaired);
    double x = 0, y = 0;
    loaded.yjng.GetPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 90);
    int jt = -1;
    loaded.yjng.GetJt(jt);
    EXPECT_EQ(jt, 1);

    // One body window per NG component.
    EXPECT_EQ(loaded.frameNg.RecordCount(), 3);
    ASSERT_TRUE(loaded.frameNg.Locate(QStringLiteral("YJID"), 2));
    EXPECT_EQ(loaded.frameNg.GetFieldValue(QStringLiteral("LOC")).toString(), QStringLiteral("Item0Body"));
    EXPECT_DOUBLE_EQ(loaded.frameNg.GetFieldValue(QStringLiteral("Dx0")).toDouble(), 0.125);

    // Field pictures only when asked: one per field named by the components.
    EXPECT_EQ(loaded.hasFieldPictures, GetParam());
    // The three components name the fields 0, 1 and 1, so two pictures are stored and not three.
    EXPECT_EQ(loaded.jtng.RecordCount(), GetParam() ? 2 : 0);
    if (GetParam()) {
        Bitmap24 picture;
        ASSERT_TRUE(loaded.jtng.Locate(QStringLiteral("JtID"), 1));
        ASSERT_TRUE(loaded.jtng.GetJtImg(picture));
        EXPECT_EQ(picture.Width(), 80);
    }
}

// With the program level the file lies one folder deeper; the side picture is where the review
// fetches it, a JPEG of the given size.
TEST_P(ReviewFixturesTest, ProgramFolderAndSidePicture)
{
    ReviewBoard board;
    board.fieldPictures = GetParam();
    const QString root = LoadReviewSettings().NgDataPath;
    const QString fileName = board.Write(root, true);
    EXPECT_EQ(fileName, root + QStringLiteral("AOI-1/BOARD1/20260502/6_BOARD1_02 093015000.NG"));
    LoadedBoard loaded;
    ASSERT_NO_THROW(Load(fileName, loaded));
    // A board left at its defaults has one block, hence one MQNG row and two outline rows, the
    // board's and the block's.
    EXPECT_EQ(loaded.mqng.RecordCount(), 1);
    EXPECT_EQ(Count(loaded.yjng, QStringLiteral("YJID=-2")), 2);

    // The side picture lies under the machine's folder without a date, and its path does not
    // change with the program level.
    const QString picture = reviewfixture::WriteSidePicture(root, board.aoiName, board.progName, 160, 120);
    EXPECT_EQ(picture, root + QStringLiteral("AOI-1/slt/BOARD1.jpg"));
    Bitmap24 side;
    ASSERT_TRUE(DecodeJpeg(ReadAll(picture), side));
    EXPECT_EQ(side.Width(), 160);
    EXPECT_EQ(side.Height(), 120);
}

// The SPC database fixture is the embedded one of the program folder, ready for the store.
TEST(ReviewSpcDatabase, EmbeddedInTheProgramFolder)
{
    // Declared before the store, which takes no arguments and so has to find the database already
    // set up; it also outlives the store.
    reviewfixture::SpcDatabaseScope db;
    ASSERT_TRUE(db.Connected());
    EXPECT_TRUE(QFileInfo::exists(db.Folder() + QStringLiteral("/SqlData/ZEPSPCV1.sqlite")));
    SpcStore store;
    EXPECT_EQ(store.Dialect(), SqlConnection::Dialect::SQLite);
    EXPECT_EQ(store.ngNames().size(), 10u);
    EXPECT_TRUE(store.boardsByBarcode(QStringLiteral("SN1")).empty());
    // An empty answer could also come from a failed query; the empty error text shows that the
    // database really holds no such board.
    EXPECT_TRUE(store.LastError().isEmpty());
}

} // namespace
