/*
 * Runs BoardResultSave on small boards built in memory and checks what each save leaves in the
 * database, in the folders and in the saver's own buffers. A test describes a ReviewBoard, Prepare
 * writes its .NG file and puts its first row in the review list, Saver ties a saver to the
 * settings and tables, and a save call hands back the defect counts. Settings are changed before
 * Saver is called, and rows that have to reach the .NG file are edited between Build and Prepare.
 * Dialogs are recorded, so a failure the user would be told of can be counted. Where python3 has
 * olefile, the rewritten files are also read by that library.
 */
#include "results/BoardSave.h"

#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "tests/results/SpcSqlFakes.h"
#include "tests/support/ReviewFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

// The save of a reviewed board on the embedded SPC database with fixture boards: its SPC rows, NG
// pictures, export buffers, .link file, rewritten .NG file and repeat-defect warnings.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;
using reviewfixture::SpcDatabaseScope;

// The review result of a component judged not to be a defect. An empty result counts the same way:
// in the first case of BoardAndComponentRows one component carries this text and the other none,
// and the board passes with 0 NG.
const QString kFalseCall = QStringLiteral("误判");
// Both messages are compared as whole strings with the recorded dialogs. If the wording in the
// save changes, these have to follow, or a check that expects 0 messages holds without proving
// anything.
const QString kDbFail = QStringLiteral("save to db fail!");
const QString kFileFail = QStringLiteral("Save File fail!");

// The streams of a compound file as python3-olefile reads them: name and SHA-256 of the bytes.
QMap<QString, QString> OlefileStreams(const QString &fileName, QString *failure)
{
    // With raise_defects at DEFECT_INCORRECT olefile raises on structural errors it would
    // otherwise pass over, so a file that is merely readable is not enough. The tab parts name and
    // digest; a hex digest has no tab in it.
    static const char *script = R"PY(
import hashlib, sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for path in ole.listdir(streams=True, storages=False):
    print('/'.join(path) + '\t' + hashlib.sha256(ole.openstream(path).read()).hexdigest())
)PY";
    QProcess process;
    // With -c the script itself takes argv[0], so the file name arrives as sys.argv[1].
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(script), fileName});
    QMap<QString, QString> streams;
    // A program that does not start, runs longer than a minute or raises ends here with an empty
    // map. Callers take an empty map as failure and print the text put in *failure, which must not
    // be null.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *failure = QString::fromUtf8(process.readAllStandardError());
        return streams;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // The output ends in a newline, so the split yields an empty last piece; it has one part
        // instead of two and is dropped.
        if (parts.size() == 2)
            streams.insert(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
    }
    return streams;
}

// Tells whether the independent reader can be used. A missing interpreter makes waitForFinished
// false, and the exit status is checked because the exit code means nothing after a crash.
bool HasOlefile()
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QStringLiteral("import olefile")});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// GoogleTest builds a new fixture for each TEST_F, so database, settings and tables start anew
// there. Cases looped over inside one test share them, which is why the loops delete rows, folders
// or files and set the settings again.
class BoardSaveTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. Both paths end in a slash because the
    // tests append names to them directly, and the list table must exist before Prepare empties
    // and fills it.
    void SetUp() override
    {
        ASSERT_TRUE(db.Connected());
        settings.NgImgPath = db.Folder() + QStringLiteral("/SpcImg/");
        ngRoot = db.Folder() + QStringLiteral("/SpcErrorData/");
        list.CreateTable();
    }

    // Builds the board (when not built), writes its .NG file and puts its first row in the review list.
    void Prepare(ReviewBoard &board)
    {
        // NgSaveProgNameDir decides whether the path has a program level, so it has to be set
        // before this call.
        ngFile = board.Write(ngRoot, settings.NgSaveProgNameDir);
        ASSERT_FALSE(ngFile.isEmpty());
        list.EmptyTable();
        board.mqng.First();
        list.Append();
        list.CopyRecordFrom(board.mqng);
        // The flag in the list tells the save whether the board was saved before; false makes the
        // next save a first one, which rewrites the .NG file. It is cleared after the copy so that
        // no flag from the board's row remains.
        list.SetFlag(false);
        list.Post();
    }
    std::unique_ptr<BoardResultSave> Saver(ReviewBoard &board, std::shared_ptr<ISpcSql> sql = nullptr)
    {
        // The saver gets the addresses of the board's tables and of the list, so the board has to
        // outlive it, and edits made to the tables between two saves are seen by the second.
        // Without an sql object the rows land in the fixture's database; a test passes its own to
        // make statements fail or to record them.
        auto saver = std::make_unique<BoardResultSave>(
            settings, ReviewBoardTables{&list, &board.mqng, &board.yjng, &board.frameNg, &board.jtng},
            std::move(sql));
        saver->Inputs.OperatorName = QStringLiteral("Ann");
        saver->Inputs.ShiftName = QStringLiteral("Day");
        saver->Inputs.ComputerName = QStringLiteral("SPC-PC");
        return saver;
    }
    // Saves the whole board with its own first barcode.
    bool Save(BoardResultSave &saver, ReviewBoard &board, int sid = 1, bool force = false,
              const QString &barcode = QString())
    {
        // The false and 0 after force mean that no single block is asked for, and the last false
        // leaves out the copy in the machine's share; tests that need either call SaveBoardResult
        // themselves. Both counts are overwritten by each save, so they have to be read before the
        // next one.
        return saver.SaveBoardResult(sid, ngRoot + board.aoiName,
                                     barcode.isEmpty() ? board.Barcode(1) : barcode, force, false, 0, ngCount,
                                     repairedCount, false);
    }
    // Gives a component another review result, as an operator would between two saves. Locate
    // makes its row the current one, which Edit and Post then work on.
    void Classify(ReviewBoard &board, int yjid, const QString &ngResult)
    {
        AllRows all(board.yjng);
        ASSERT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), yjid));
        board.yjng.Edit();
        board.yjng.SetNGResult(ngResult);
        board.yjng.Post();
    }

    // Returns the number that the statement counts, not the number of rows it yields, so it takes
    // SELECT COUNT(*) statements.
    int Rows(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase base = db.Database();
        return SqlConnection::Count(base, statement, values);
    }
    // The PCBInfoM rows: one record per row in PCBID order.
    std::vector<QSqlRecord> BoardRows()
    {
        QSqlQuery query(db.Database());
        query.exec(QStringLiteral("SELECT * FROM PCBInfoM ORDER BY PCBID"));
        // Records are copies that outlive the query. A statement that fails also gives an empty
        // vector, so callers check the size before they use front().
        std::vector<QSqlRecord> rows;
        while (query.next())
            rows.push_back(query.record());
        return rows;
    }
    int TimedMessages(const QString &text)
    {
        int n = 0;
        // The conditional covers the whole && expression: a call adds 1 when both kind and text
        // match, otherwise 0.
        for (const ScriptedDialogs::Call &call : db.Dialogs().Calls())
            n += call.what == ScriptedDialogs::What::TimedMessage && call.text == text ? 1 : 0;
        return n;
    }
    // The MQNG rows of a .NG file as written.
    std::unique_ptr<TdsMarkQuoteNG> ReadMqng(const QString &fileName)
    {
        auto mqng = std::make_unique<TdsMarkQuoteNG>();
        mqng->SetTableName(QStringLiteral("MQNG"));
        TMulFile container(fileName, false);
        mqng->SetContainer(&container);
        mqng->LoadFromContainer();
        // The container is a local that ends with this function while the table is returned, so
        // the table is detached from it first.
        mqng->SetContainer(nullptr);
        return mqng;
    }

    // Declared first, so it is built before the tables and destroyed after them.
    SpcDatabaseScope db;
    ReviewSettings settings;
    TdsMarkQuoteNG list;
    QString ngRoot, ngFile;
    // Start at -1, which no save returns as a count, so a count that was not written differs from
    // a true 0.
    int ngCount = -1, repairedCount = -1;
};

// Part of the edge cases of a save, each on a fresh database: what PCBInfoM, PCBInfoD and the export
// row hold.
TEST_F(BoardSaveTest, BoardAndComponentRows)
{
    // One board and what its save must give. The quantities from okNgSum on are confirmed defects,
    // false calls, blocks of the panel and blocks with a confirmed defect. componentRows is
    // expected both in PCBInfoD and in the export buffer CdsSaveD.
    struct Case
    {
        const char *name;
        int blocks;
        std::vector<NgComponent> components;
        std::function<void(ReviewSettings &)> set;
        QString bigPcbCode;
        int boardRows, componentRows;
        int okNgSum, wpNgSum, smallQty, smallNgQty;
        const char *result;
        int ngCount;
    };
    const NgComponent falseA{1, 1, QStringLiteral("Missing"), kFalseCall};
    const NgComponent falseB{2, 1, QStringLiteral("Offset"), QString()};
    // The final true marks the component as repaired; the other components of these cases are not,
    // so it alone makes repairedCount 1.
    const NgComponent realC{3, 1, QStringLiteral("Offset"), QStringLiteral("错件"), 20, 9, 0, true};
    // In "false calls kept" all 3 components get a row, 1 confirmed and 2 false, because
    // NotSaveFalseNg is set; without it the 2 false calls of the first case get none. In "panel as
    // one" 4 blocks share one board row: 3 confirmed defects lie in blocks 1, 1 and 3, so 2 blocks
    // are NG, and the false call in block 2 adds 1 to wpNgSum and no component row.
    const Case cases[] = {
        {"false calls only", 1, {falseA, falseB}, [](ReviewSettings &) {}, "P1", 1, 0, 0, 2, 1, 0, "Pass", 0},
        {"false calls kept",
         1,
         {falseA, falseB, realC},
         [](ReviewSettings &s) { s.NotSaveFalseNg = true; },
         "P1",
         1,
         3,
         1,
         2,
         1,
         1,
         "NG",
         1},
        {"panel as one",
         4,
         {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")},
          {2, 1, QStringLiteral("Missing"), QStringLiteral("错件")},
          {3, 2, QStringLiteral("Missing"), kFalseCall},
          {4, 3, QStringLiteral("Missing"), QStringLiteral("缺件")}},
         [](ReviewSettings &s) { s.MultiBlockSaveOne = true; },
         "P1",
         1,
         3,
         3,
         1,
         4,
         2,
         "NG",
         3},
        {"empty panel code", 1, {realC}, [](ReviewSettings &) {}, "", 1, 1, 1, 0, 1, 1, "NG", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use one database, and rows of the case before would spoil the counts.
        QSqlQuery(db.Database()).exec(QStringLiteral("DELETE FROM PCBInfoM"));
        QSqlQuery(db.Database()).exec(QStringLiteral("DELETE FROM PCBInfoD"));
        // The reset also drops the picture folder given in SetUp, so it is set again. The case's
        // own change comes last, on top of the common values.
        settings = ReviewSettings();
        settings.NgImgPath = db.Folder() + QStringLiteral("/SpcImg/");
        settings.SaveCsv = true;
        settings.CsvFormat = 1;
        c.set(settings);
        ReviewBoard board;
        board.blocks = c.blocks;
        board.components = c.components;
        // Built here and not left to Prepare, so that the rows exist and the panel code is in them
        // when the .NG file is written.
        board.Build();
        for (board.mqng.First(); !board.mqng.Eof(); board.mqng.Next()) {
            board.mqng.Edit();
            board.mqng.SetRelateCode(c.bigPcbCode, QString(), 0);
            board.mqng.Post();
        }
        Prepare(board);
        auto saver = Saver(board);
        saver->Inputs.BoardCompQty = 40;
        ASSERT_TRUE(Save(*saver, board));
        EXPECT_EQ(ngCount, c.ngCount);
        // 1 in the one-block cases with a confirmed defect, since those hold realC; the panel's 3
        // defects are not repaired and give 0.
        EXPECT_EQ(repairedCount, c.ngCount > 0 && c.blocks == 1 ? 1 : 0);
        const std::vector<QSqlRecord> rows = BoardRows();
        ASSERT_EQ(int(rows.size()), c.boardRows);
        const QSqlRecord &m = rows.front();
        EXPECT_EQ(m.value(QStringLiteral("OkNgSum")).toInt(), c.okNgSum);
        EXPECT_EQ(m.value(QStringLiteral("WpNgsum")).toInt(), c.wpNgSum);
        EXPECT_EQ(m.value(QStringLiteral("SmallPcbQty")).toInt(), c.smallQty);
        EXPECT_EQ(m.value(QStringLiteral("SmallPcbNGQty")).toInt(), c.smallNgQty);
        // ImgPath carries the panel code as it is, even when empty. The export row checked below
        // differs: there an empty code is replaced by the board time, 20260502093015.
        EXPECT_EQ(m.value(QStringLiteral("ImgPath")).toString(), c.bigPcbCode);
        EXPECT_EQ(m.value(QStringLiteral("UserID")).toString(), QStringLiteral("Ann"));
        EXPECT_EQ(m.value(QStringLiteral("ClassID")).toString(), QStringLiteral("Day"));
        EXPECT_EQ(m.value(QStringLiteral("AOIName")).toString(), board.aoiName);
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), c.componentRows);
        ASSERT_EQ(saver->CdsSaveM.RecordCount(), 1);
        EXPECT_EQ(saver->CdsSaveM.FieldByName(QStringLiteral("PcbResult"))->AsString(),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(saver->CdsSaveD.RecordCount(), c.componentRows);
        EXPECT_EQ(saver->CdsSaveM.FieldByName(QStringLiteral("BigPCBCode"))->AsString(),
                  c.bigPcbCode.isEmpty() ? QStringLiteral("20260502093015") : c.bigPcbCode);
        if (c.blocks > 1) {
            // The loop stopped at the first block: the other blocks keep their review fields.
            board.mqng.Last();
            // Starts as the opposite of what is expected, so the check also proves that GetFlag
            // wrote it.
            bool flag = true;
            board.mqng.GetFlag(flag);
            EXPECT_FALSE(flag);
        }
    }
}

// A repaired confirmed defect is marked in its component row; the dx and dy of its body window go
// with it.
TEST_F(BoardSaveTest, ComponentRowValues)
{
    ReviewBoard board;
    board.components = {
        {7, 1, QStringLiteral("Offset"), QStringLiteral("错件"), 12.34567, 3.5, 0, true, 0.25, -1.5}};
    Prepare(board);
    auto saver = Saver(board);
    ASSERT_TRUE(Save(*saver, board));
    QSqlQuery query(db.Database());
    ASSERT_TRUE(
        query.exec(QStringLiteral("SELECT YJID, NGname, RtName, Location, dx, dy, xmm, PcbBarcode FROM "
                                  "PCBInfoD")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 7);
    // NGname takes the review result and RtName the name the component came with, so the two must
    // not be swapped.
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("错件"));
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("Offset"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(query.value(4).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(query.value(5).toDouble(), -1.5);
    // Stored to four decimals: 12.34567 becomes 12.3457.
    EXPECT_DOUBLE_EQ(query.value(6).toDouble(), 12.3457);
    EXPECT_EQ(query.value(7).toString(), QStringLiteral("SN1"));
    EXPECT_EQ(repairedCount, 1);
    int okFrames = -1, repairQty = -1;
    bool flag = false;
    // The save also writes its counts and the flag back into the board's own row. First() is
    // needed because the save moves through the table and may leave another position.
    board.mqng.First();
    board.mqng.GetOkNgFrameQty(okFrames);
    board.mqng.GetRepairQty(repairQty);
    board.mqng.GetFlag(flag);
    EXPECT_EQ(okFrames, 1);
    EXPECT_EQ(repairQty, 1);
    EXPECT_TRUE(flag);
}

// A second save of a board replaces its rows; a failure inside a block's statements keeps the rows
// of the save before, is told once and reported to the caller.
TEST_F(BoardSaveTest, SecondSaveAndInjectedFailure)
{
    ReviewBoard board;
    board.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")},
                        {2, 1, QStringLiteral("Offset"), QStringLiteral("缺件")},
                        {3, 1, QStringLiteral("Offset"), kFalseCall}};
    Prepare(board);
    auto saver = Saver(board);
    ASSERT_TRUE(Save(*saver, board));
    ASSERT_TRUE(Save(*saver, board));
    // The same board time was saved twice; rows added instead of replaced would show here as 2
    // boards and 4 components. The false call has no component row, hence 2 and not 3.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 2);

    // Two deletes, then the first insert passes and the second fails.
    Classify(board, 3, QStringLiteral("偏移"));
    // The inner object works on the real database, so the statements before the failing one do
    // take effect there and have to be undone. The 4 names the statement that fails.
    auto inner = std::make_shared<DatabaseSpcSql>(TheDM().AC);
    auto failing = Saver(board, std::make_shared<spcfake::FailingSql>(inner, 4));
    EXPECT_FALSE(Save(*failing, board));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 2);
    // Component 3 has just been confirmed, so a save that went through would have stored 3. The 2
    // proves that the row of the earlier save is still there, not merely that one row exists.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE OkNgSum = 2")), 1);
    EXPECT_EQ(TimedMessages(kDbFail), 1);

    // The next save stores the board again.
    ASSERT_TRUE(Save(*saver, board));
    // The same saver now sees the changed result of component 3, so all three components are
    // confirmed and stored.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE OkNgSum = 3")), 1);
}

// With the database off, or a block marked not to be saved, no row is written; the rest of the save
// runs, and a block not saved gets no export row.
TEST_F(BoardSaveTest, DatabaseOffAndBlockNotSaved)
{
    for (const bool blockMarked : {false, true}) {
        SCOPED_TRACE(blockMarked ? "NotSaveToDB" : "SaveToDB off");
        // Each pass has one obstacle: with blockMarked false the database is off and the block
        // unmarked, with true the database is on and the block marked.
        settings.SaveToDB = blockMarked;
        settings.SaveCsv = true;
        settings.CsvFormat = 1;
        ReviewBoard board;
        board.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
        board.Build();
        board.mqng.First();
        board.mqng.Edit();
        board.mqng.SetNotSaveToDB(blockMarked);
        board.mqng.Post();
        Prepare(board);
        auto saver = Saver(board);
        ASSERT_TRUE(Save(*saver, board));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 0);
        // The export row depends on the block's mark and not on the database: 1 with the database
        // off, 0 for the marked block. The defect is counted in both passes.
        EXPECT_EQ(saver->CdsSaveM.RecordCount(), blockMarked ? 0 : 1);
        EXPECT_EQ(ngCount, 1);
        EXPECT_TRUE(ReadMqng(ngFile)->HasRecords());
        EXPECT_EQ(QDir(settings.NgImgPath + QStringLiteral("20260502")).entryList(QDir::Files).size(), 0)
            << "no BaseImg in the fixture";
    }
}

// NG pictures: cut from the field picture (scaled when the component was seen at a lower resolution
// than the board), or the component's own picture, or none for a blob of 10 bytes.
TEST_F(BoardSaveTest, NgPictures)
{
    // The picture is looked up by name and its size compared; a width of 0 means that no file may
    // exist.
    struct Case
    {
        const char *name;
        bool fromField;
        double componentMmvsp1;
        QByteArray baseImg; // empty: a 12 x 8 picture
        int width, height;  // 0: no picture
    };
    // Width and height are the sum of the component's part and an added margin. At 20 that is 30 +
    // 16 by 20 + 16, thus 46 x 36. At 10 the part doubles and the margin halves: 60 + 8 by 40 + 8,
    // thus 68 x 48. With fromField false the component's own 12 x 8 picture is used unchanged.
    const Case cases[] = {
        {"field picture", true, 20, {}, 30 + 16, 20 + 16},
        {"field picture, scaled", true, 10, {}, 60 + 8, 40 + 8},
        {"component picture", false, 20, {}, 12, 8},
        {"10-byte blob", false, 20, QByteArray(10, 'x'), 0, 0},
    };
    const QString pictures = db.Folder() + QStringLiteral("/SpcImg/20260502/");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases write the same file name, so a picture left by one would be taken for the
        // result of the next, above all in the last case, which expects none.
        QDir(pictures).removeRecursively();
        settings.JtImgFromNgTable = c.fromField;
        ReviewBoard board;
        board.fieldPictures = true;
        board.components = {{5, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
        board.Build();
        // Locate needs the rows that Build has just made, and the edits have to be posted before
        // Prepare writes the .NG file.
        ASSERT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), 5));
        board.yjng.Edit();
        board.yjng.SetMmvsp1(c.componentMmvsp1);
        if (c.baseImg.isEmpty())
            board.yjng.SetImages(Bitmap24(12, 8), QByteArray());
        else
            board.yjng.SetFieldValue(QStringLiteral("BaseImg"), c.baseImg);
        board.yjng.Post();
        Prepare(board);
        auto saver = Saver(board);
        ASSERT_TRUE(Save(*saver, board));
        // Block 1's key carries 10 ms.
        const QString picture = pictures + QStringLiteral("20260502-0930150105.jpg");
        if (c.width == 0) {
            EXPECT_FALSE(QFileInfo::exists(picture));
            continue;
        }
        Bitmap24 read;
        ASSERT_TRUE(DecodeJpeg(ReadAll(picture), read)) << picture.toStdString();
        EXPECT_EQ(read.Width(), c.width);
        EXPECT_EQ(read.Height(), c.height);
    }
}

// With the shared NG folder set, the picture also goes to "SpcImg/<yyyymm>/<machine>/" there; a machine
// name that would leave that folder gets no copy.
TEST_F(BoardSaveTest, SharedPictureCopy)
{
    const QString pub = db.Folder() + QStringLiteral("/Pub/");
    ASSERT_TRUE(QDir().mkpath(pub));
    settings.SavePubNg = true;
    settings.PubNgPath = pub;
    for (const QString &machine : {QStringLiteral("AOI-1"), QStringLiteral("../x")}) {
        SCOPED_TRACE(machine.toStdString());
        // Removes the copy made for the first machine, which the second pass would otherwise find.
        QDir(pub + QStringLiteral("SpcImg")).removeRecursively();
        ReviewBoard board;
        board.aoiName = QStringLiteral("AOI-1");
        board.components = {{5, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
        board.Build();
        ASSERT_TRUE(board.yjng.Locate(QStringLiteral("YJID"), 5));
        board.yjng.Edit();
        board.yjng.SetImages(Bitmap24(12, 8), QByteArray());
        board.yjng.Post();
        Prepare(board);
        // Changed after Prepare, so the .NG file lies under AOI-1 in both passes and only the row
        // in memory carries the other machine name.
        board.mqng.First();
        board.mqng.Edit();
        board.mqng.SetMachine(1, machine, QStringLiteral("L1"));
        board.mqng.Post();
        auto saver = Saver(board);
        saver->SaveBoardResult(1, ngRoot + QStringLiteral("AOI-1"), board.Barcode(1), false, false, 0,
                               ngCount, repairedCount, false);
        // The month folder comes from the board's date: 20260502 gives 202605.
        const bool copied =
            QFileInfo::exists(pub + QStringLiteral("SpcImg/202605/AOI-1/20260502-0930150105.jpg"));
        EXPECT_EQ(copied, machine == QLatin1String("AOI-1"));
        EXPECT_FALSE(QDir(db.Folder() + QStringLiteral("/x")).exists());
        // "SpcImg/202605/../x" would resolve to this folder, one level above the month.
        EXPECT_FALSE(QDir(pub + QStringLiteral("SpcImg/x")).exists());
    }
}

// When the .NG file is rewritten: on the first save, and after that only when forced or when the
// barcode changed, never with NotAutoSaveNg. The field pictures of the old file stay, and the file
// reads with an independent reader.
TEST_F(BoardSaveTest, NgFileRewriteRules)
{
    struct Case
    {
        const char *name;
        bool savedBefore, force, notAutoSave;
        QString barcode; // empty: unchanged
        bool rewritten;
    };
    // NotAutoSaveNg holds back the saves after the first: a first save writes the file even with
    // it set, while force and a new barcode together do not get past it once the board was saved.
    // Without it, either of the two is enough.
    const Case cases[] = {
        {"first save", false, false, false, QString(), true},
        {"first save, NotAutoSaveNg", false, false, true, QString(), true},
        {"saved before", true, false, false, QString(), false},
        {"forced", true, true, false, QString(), true},
        {"barcode changed", true, false, false, QStringLiteral("NEW1"), true},
        {"forced, NotAutoSaveNg", true, true, true, QStringLiteral("NEW1"), false},
    };
    const bool olefile = HasOlefile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.NotAutoSaveNg = c.notAutoSave;
        ReviewBoard board;
        board.fieldPictures = true;
        board.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
        Prepare(board);
        const QByteArray before = ReadAll(ngFile);
        list.Edit();
        // Prepare has cleared this flag, so the case's value is set after it and before the save
        // reads it.
        list.SetFlag(c.savedBefore);
        list.Post();
        auto saver = Saver(board);
        ASSERT_TRUE(Save(*saver, board, 1, c.force, c.barcode));
        const QByteArray after = ReadAll(ngFile);
        if (!c.rewritten) {
            // Equal bytes show that the file was left alone; a rewrite would have set the flag in
            // its MQNG stream.
            EXPECT_EQ(after, before);
            continue;
        }
        auto written = ReadMqng(ngFile);
        bool flag = false;
        TDateTime id = 0;
        QString side, code;
        int lineId = 0;
        written->GetFlag(flag);
        written->GetBoard(id, side, code, lineId);
        EXPECT_TRUE(flag);
        EXPECT_EQ(code, c.barcode.isEmpty() ? QStringLiteral("SN1") : c.barcode);
        {
            // The inner block closes the container before the other reader opens the same file.
            TMulFile container(ngFile, false);
            EXPECT_TRUE(container.StreamExists(QStringLiteral("JtNG")));
        }
        // Without olefile the checks above still run; just the comparison with the second reader
        // is left out.
        if (!olefile)
            continue;
        QFile old(ngFile + QStringLiteral(".before"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        QString why;
        const QMap<QString, QString> oldStreams = OlefileStreams(old.fileName(), &why);
        const QMap<QString, QString> newStreams = OlefileStreams(ngFile, &why);
        ASSERT_FALSE(newStreams.isEmpty()) << why.toStdString();
        // The rewrite has to keep the set of streams and the bytes of JtNG, while MQNG differs
        // because its flag was set. If the old file could not be read, its map is empty and this
        // comparison fails.
        EXPECT_EQ(newStreams.keys(), oldStreams.keys());
        EXPECT_EQ(newStreams.value(QStringLiteral("JtNG")), oldStreams.value(QStringLiteral("JtNG")));
        EXPECT_NE(newStreams.value(QStringLiteral("MQNG")), oldStreams.value(QStringLiteral("MQNG")));
        // Removed before the next case, since the check at the end accepts nothing but .NG files
        // in this folder.
        QFile::remove(old.fileName());
    }
    EXPECT_EQ(TimedMessages(kFileFail), 0);
    // The cases write to one folder, so a single look after the loop finds any helper file that a
    // rewrite left behind.
    QStringList leftovers;
    QDir files(QFileInfo(ngFile).absolutePath());
    for (const QString &name : files.entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".NG")))
            leftovers << name;
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(QLatin1Char(' ')).toStdString();
}

// The copy in the inspecting machine's share is replaced when it exists and not made when it does
// not; the program level of the .NG path follows NgSaveProgNameDir.
TEST_F(BoardSaveTest, ShareCopyAndProgramLevel)
{
    settings.NgSaveProgNameDir = true;
    const QString share = db.Folder() + QStringLiteral("/mnt/aoi1/");
    settings.ShareMap.insert(QStringLiteral("AOI-1"), share);
    for (const bool copyExists : {true, false}) {
        SCOPED_TRACE(copyExists ? "copy exists" : "no copy");
        QDir(share).removeRecursively();
        ReviewBoard board;
        board.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
        Prepare(board);
        ASSERT_TRUE(ngFile.contains(QStringLiteral("/AOI-1/BOARD1/20260502/")));
        // The part below the machine folder is kept: "<ngRoot>AOI-1/BOARD1/20260502/..." becomes
        // "<share>BOARD1/20260502/...".
        const QString copy = share + ngFile.mid(ngRoot.size() + QStringLiteral("AOI-1/").size());
        if (copyExists) {
            QDir().mkpath(QFileInfo(copy).absolutePath());
            // The file object ends with this block, which flushes and closes it before the save
            // replaces the contents.
            QFile stale(copy);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        auto saver = Saver(board);
        // The last argument asks for the share copy, which the Save helper leaves out.
        ASSERT_TRUE(saver->SaveBoardResult(1, ngRoot + board.aoiName, board.Barcode(1), false, false, 0,
                                           ngCount, repairedCount, true));
        EXPECT_EQ(QFileInfo::exists(copy), copyExists);
        if (copyExists) {
            EXPECT_EQ(ReadAll(copy), ReadAll(ngFile));
        }
    }
    // A name that climbs out of its folder gives an empty string, and a name without an entry in
    // ShareMap falls back to a folder under the program's own path, with the closing slash that
    // callers rely on.
    EXPECT_EQ(MachineShareFolder(settings, QStringLiteral("../x")), QString());
    EXPECT_EQ(MachineShareFolder(settings, QStringLiteral("AOI-2")),
              QDir(gAppPath).filePath(QStringLiteral("Share/AOI-2")) + QLatin1Char('/'));
}

// The .link file of a three-block panel lists every block; a barcode that would leave the export
// folder names the file by the board time instead.
TEST_F(BoardSaveTest, LinkFile)
{
    const QString exportFolder = db.Folder() + QStringLiteral("/Export/");
    settings.SaveCsv = true;
    // Format 0 is the one that writes the .link file here; the tests that read the export rows use
    // 1.
    settings.CsvFormat = 0;
    settings.Csvpath = exportFolder;
    for (const QString &first : {QStringLiteral("P-01"), QStringLiteral("../x")}) {
        SCOPED_TRACE(first.toStdString());
        ReviewBoard board;
        board.blocks = 3;
        board.barcodes = {first, QStringLiteral("P-02"), QStringLiteral("P-03")};
        board.components = {{1, 2, QStringLiteral("Missing"), QStringLiteral("错件")}};
        Prepare(board);
        // Both passes use the same board time, and a saver writes a time just once, so each pass
        // needs a new saver.
        auto saver = Saver(board);
        ASSERT_TRUE(Save(*saver, board));
        const QString name =
            first == QLatin1String("P-01") ? QStringLiteral("P-01") : QStringLiteral("20260502093015");
        // The barcode is replaced in the file name alone: the contents keep "../x" as it was read.
        // Lines end in CR LF, and the block numbers have three digits.
        EXPECT_EQ(ReadAll(exportFolder + name + QStringLiteral(".link")),
                  QByteArray("[Linkage]\r\nPanel ID Top =") + first.toUtf8() +
                      "\r\nPanel ID Bot =\r\nBlock ID 001=" + first.toUtf8() +
                      "\r\nBlock ID 002=P-02\r\nBlock ID 003=P-03\r\n");
        // The same board again: its time was written already.
        QFile::remove(exportFolder + name + QStringLiteral(".link"));
        ASSERT_TRUE(Save(*saver, board));
        EXPECT_FALSE(QFileInfo::exists(exportFolder + name + QStringLiteral(".link")));
    }
    // Where "../x" would have put the file, one level above the export folder.
    EXPECT_FALSE(QFileInfo::exists(db.Folder() + QStringLiteral("/x.link")));
}

// A program name that would leave the NG folder is not written, and the user is told.
TEST_F(BoardSaveTest, BadProgramNameWritesNoNgFile)
{
    ReviewBoard board;
    board.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
    Prepare(board);
    board.mqng.First();
    board.mqng.Edit();
    // Changed after Prepare, so the valid .NG file already exists and the save has to build its
    // path from the changed name.
    board.mqng.SetProgram(QStringLiteral("PCBA"), QStringLiteral("../../x"));
    board.mqng.Post();
    auto saver = Saver(board);
    EXPECT_FALSE(Save(*saver, board));
    EXPECT_EQ(TimedMessages(kFileFail), 1);
    // The rows are stored although the save returns false: a file that cannot be written does not
    // undo the database part.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1);
    QStringList written;
    QDirIterator files(db.Folder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        written << files.next();
    // The search covers the whole database folder, so a file written to a wrong place below it is
    // found too; the one from Prepare is all that may remain.
    EXPECT_EQ(written.filter(QStringLiteral(".NG")), QStringList{ngFile});
}

// SP_AddCb goes to the server once per program change, not once per board.
TEST_F(BoardSaveTest, ProgramChangeOncePerProgram)
{
    // Records the statements instead of running them on the embedded database. The dialect matters
    // because the stored procedure is sent to SQL Server.
    auto server = std::make_shared<spcfake::RecordingSql>(SqlConnection::Dialect::SqlServer);
    ReviewBoard first;
    first.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
    Prepare(first);
    auto saver = Saver(first, server);
    ASSERT_TRUE(Save(*saver, first));
    ASSERT_TRUE(Save(*saver, first));
    // The window then shows a board of another program in the same tables.
    ReviewBoard second;
    second.progName = QStringLiteral("BOARD2");
    second.components = first.components;
    Prepare(second);
    // The saver still works on the tables of the first board, so the second board's contents are
    // copied into those; a new saver would not remember the program sent before.
    first.mqng.CopyDataFrom(second.mqng);
    first.yjng.CopyDataFrom(second.yjng);
    first.frameNg.CopyDataFrom(second.frameNg);
    ASSERT_TRUE(Save(*saver, first));
    QStringList programs;
    // The program name is the first bound value. Three saves give two entries, as the second save
    // of BOARD1 adds none.
    for (const auto &statement : server->statements)
        if (statement.text.startsWith(QLatin1String("EXEC SP_AddCb")))
            programs << statement.values.value(0).toString();
    EXPECT_EQ(programs, (QStringList{QStringLiteral("BOARD1"), QStringLiteral("BOARD2")}));
}

// The same component confirmed NG on three boards in a row with a limit of 2: a run of 3 and a
// warning row of Flag 2; the alarm goes up with the third board only.
TEST_F(BoardSaveTest, RepeatDefectWarnings)
{
    settings.OpenWarning = true;
    // The limit has to be exceeded, not reached: runs of 1 and 2 raise nothing, the run of 3 does.
    settings.SingleOverTheMark = 2;
    ReviewBoard board;
    board.components = {{4, 1, QStringLiteral("Missing"), QStringLiteral("错件")},
                        {6, 1, QStringLiteral("Missing"), kFalseCall}};
    Prepare(board);
    auto saver = Saver(board);
    // The serials are 7, 8 and 9, so the expected first and last numbers cannot be confused with
    // quantities or a count from 1.
    const int n = 7;
    for (int sid = n; sid <= n + 2; ++sid) {
        // Marks the board as saved before, so these saves leave the .NG file alone.
        list.Edit();
        list.SetFlag(true);
        list.Post();
        ASSERT_TRUE(Save(*saver, board, sid));
        EXPECT_EQ(saver->Alarm, sid == n + 2) << sid;
    }
    // One row per save for component 4; component 6 is a false call and adds none.
    EXPECT_EQ(saver->CdsWarningD.RecordCount(), 3);
    // Each kind of total has its own row: Flag 2 holds a run of consecutive serials with its first
    // and last number, Flag 1 the total quantity. Both stand at 3 here because no serial was left
    // out.
    ASSERT_TRUE(saver->CdsWarningTotal.Locate(QStringLiteral("YJID;Flag"), QVariantList{4, 2}));
    EXPECT_EQ(saver->CdsWarningTotal.FieldByName(QStringLiteral("SeriallyQty"))->AsInteger(), 3);
    EXPECT_EQ(saver->CdsWarningTotal.FieldByName(QStringLiteral("FirstSID"))->AsInteger(), n);
    EXPECT_EQ(saver->CdsWarningTotal.FieldByName(QStringLiteral("LastSID"))->AsInteger(), n + 2);
    ASSERT_TRUE(saver->CdsWarningTotal.Locate(QStringLiteral("YJID;Flag"), QVariantList{4, 1}));
    EXPECT_EQ(saver->CdsWarningTotal.FieldByName(QStringLiteral("TotalQty"))->AsInteger(), 3);
    ASSERT_EQ(saver->CdsWarningDisp.RecordCount(), 1);
    saver->CdsWarningDisp.First();
    EXPECT_EQ(saver->CdsWarningDisp.FieldByName(QStringLiteral("Flag"))->AsInteger(), 2);
    EXPECT_EQ(saver->CdsWarningDisp.FieldByName(QStringLiteral("SeriallyQty"))->AsInteger(), 3);
    EXPECT_EQ(saver->CdsWarningDisp.FieldByName(QStringLiteral("FirstSID"))->AsInteger(), n);

    // A gap in the serials starts a new run.
    ASSERT_TRUE(Save(*saver, board, n + 5));
    // Serial 12 does not follow 9, so the run starts again at length 1 and the alarm of the save
    // before is cleared. The new run gets its own row, found by its FirstSID of 12.
    EXPECT_FALSE(saver->Alarm);
    EXPECT_TRUE(
        saver->CdsWarningTotal.Locate(QStringLiteral("YJID;Flag;FirstSID"), QVariantList{4, 2, n + 5}));
}

// Only the block asked for is saved with SingleBlock; its new barcode replaces the old one.
TEST_F(BoardSaveTest, SingleBlockWithNewBarcode)
{
    ReviewBoard board;
    board.blocks = 3;
    board.components = {{1, 2, QStringLiteral("Missing"), QStringLiteral("错件")},
                        {2, 3, QStringLiteral("Missing"), QStringLiteral("错件")}};
    board.Build();
    for (board.mqng.First(); !board.mqng.Eof(); board.mqng.Next()) {
        board.mqng.Edit();
        board.mqng.SetQuantities(10, 0, 1, 1);
        board.mqng.Post();
    }
    Prepare(board);
    auto saver = Saver(board);
    // The true and the 2 ask for block 2 alone, and the barcode given belongs to that block and
    // not to the first.
    ASSERT_TRUE(saver->SaveBoardResult(1, ngRoot + board.aoiName, QStringLiteral("NEW2"), false, true, 2,
                                       ngCount, repairedCount, false));
    // Blocks 2 and 3 have one confirmed defect each, so a count of 2 would mean that block 3 was
    // saved as well.
    EXPECT_EQ(ngCount, 1);
    const std::vector<QSqlRecord> rows = BoardRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().value(QStringLiteral("MarkQuoteLineID")).toInt(), 2);
    EXPECT_EQ(rows.front().value(QStringLiteral("PcbBarcode")).toString(), QStringLiteral("NEW2"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD WHERE PcbBarcode = 'NEW2'")), 1);
    auto written = ReadMqng(ngFile);
    // The file still holds the rows of the panel, so block 2 is looked up by its LineId before its
    // barcode is read.
    ASSERT_TRUE(written->Locate(QStringLiteral("LineId"), 2));
    TDateTime id = 0;
    QString side, code;
    int lineId = 0;
    written->GetBoard(id, side, code, lineId);
    EXPECT_EQ(code, QStringLiteral("NEW2"));
}

} // namespace
