// The board's files: the .NG compound file as an independent reader sees it, the CSV file of a
// board record, the names of both and the folder rule.
#include "machine/BoardFiles.h"
#include "foundation/NetHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "machine/DoVision.h"
#include "tests/machine/BoardResultTables.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace boardtables;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

TDateTime BoardTimeOfTest()
{
    return EncodeDateTime(2026, 5, 2, 14, 7, 9);
}

// A board of two blocks: block 1 with two NG components of two windows each, block 2 with one.
void FillBoard(BoardFixture &board, bool fieldPictures)
{
    BoardRecordInput in;
    in.boardTime = BoardTimeOfTest();
    in.side = QStringLiteral("A");
    in.progName = QStringLiteral("Board7");
    in.blocks = {{1, QStringLiteral("A"), 0, 0, 50, 40, 50, 10},
                 {2, QStringLiteral("A"), 50, 0, 100, 40, 50, 10}};
    CreateBoardRecordRows(in, board.mqng);
    board.AddRecord(11, 1, 1, QStringLiteral("Wrong part"), {QStringLiteral("BODY NG"), QStringLiteral("OK")},
                    QStringLiteral("R11"));
    board.AddRecord(12, 1, 1, QStringLiteral("Short"), {QStringLiteral("SHORT NG")}, QStringLiteral("C,12"));
    board.AddRecord(21, 2, 2, QStringLiteral("Missing"), {QStringLiteral("HOLE NG")}, QStringLiteral("U21"));
    if (fieldPictures) {
        board.AddFieldPicture(1);
        board.AddFieldPicture(2);
    }
}

struct OleStream
{
    QString name;
    qint64 size = 0;
};

// The streams of the file in directory order, read with olefile (refusing any defect); the MQNG
// stream's bytes go to mqngCopy.
bool ReadWithOlefile(const QString &file, const QString &mqngCopy, std::vector<OleStream> &streams,
                     QString &failure)
{
    const char *script = R"PY(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for sid, e in enumerate(ole.direntries):
    if e is not None and e.entry_type == olefile.STGTY_STREAM:
        print(e.name + '\t' + str(e.size))
open(sys.argv[2], 'wb').write(ole.openstream('MQNG').read())
)PY";
    QProcess process;
    process.start(kPython, {QStringLiteral("-c"), QString::fromUtf8(script), file, mqngCopy});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        failure = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            streams.push_back({QString::fromUtf8(parts[0]), parts[1].toLongLong()});
    }
    return true;
}

bool HasOlefile()
{
    QProcess process;
    process.start(kPython, {QStringLiteral("-c"), QStringLiteral("import olefile")});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QStringList Lines(const QString &file)
{
    QString text = QString::fromUtf8(ReadAll(file));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

// The .NG file holds MQNG, JtNG (only with field pictures), YJNG and FrameNG in this order, each
// the table's whole packet, as an independent reader of compound files sees it; the board
// records read back from the MQNG stream.
TEST(BoardFiles, NgFileReadByIndependentReader)
{
    if (!HasOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    const struct
    {
        bool fieldPictures;
        QStringList names;
    } cases[] = {
        {false, {"MQNG", "YJNG", "FrameNG"}},
        {true, {"MQNG", "JtNG", "YJNG", "FrameNG"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fieldPictures);
        TempFolder dir;
        BoardFixture board;
        FillBoard(board, c.fieldPictures);
        const QString file = dir.file(QStringLiteral("2_P1_02 140709000.NG"));
        QString error;
        ASSERT_TRUE(WriteNgFile(file, board.Tables(), &error)) << error.toStdString();

        std::vector<OleStream> streams;
        QString failure;
        ASSERT_TRUE(ReadWithOlefile(file, dir.file(QStringLiteral("mqng.bin")), streams, failure))
            << failure.toStdString();
        QStringList names;
        for (const OleStream &s : streams)
            names << s.name;
        EXPECT_EQ(names, c.names);
        for (const OleStream &s : streams) {
            SCOPED_TRACE(s.name.toStdString());
            TDataSetRW *table = s.name == QLatin1String("MQNG")   ? static_cast<TDataSetRW *>(&board.mqng)
                                : s.name == QLatin1String("JtNG") ? static_cast<TDataSetRW *>(&board.jtng)
                                : s.name == QLatin1String("YJNG") ? static_cast<TDataSetRW *>(&board.yjng)
                                                                  : static_cast<TDataSetRW *>(&board.frameNg);
            EXPECT_EQ(s.size, table->DataSet().SaveToBytes().size());
        }

        TClientDataSet records;
        QString parseError;
        ASSERT_TRUE(records.LoadFromBytes(ReadAll(dir.file(QStringLiteral("mqng.bin"))), &parseError))
            << parseError.toStdString();
        EXPECT_EQ(records.RecordCount(), 2);
        records.First();
        EXPECT_EQ(records.FieldByName(QStringLiteral("LineId"))->Value().toInt(), 1);
        EXPECT_EQ(records.FieldByName(QStringLiteral("PcbBarcode"))->Value().toString(),
                  QStringLiteral("20260502 140709"));
        // Only the file itself is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }
}

// The file is replaced whole: a board without field pictures written over one with them leaves no
// JtNG stream; a file that cannot be put in place leaves the old one as it was.
TEST(BoardFiles, NgFileReplacedWhole)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("b.NG"));
    BoardFixture first, second;
    FillBoard(first, true);
    FillBoard(second, false);
    QString error;
    ASSERT_TRUE(WriteNgFile(file, first.Tables(), &error));
    ASSERT_TRUE(WriteNgFile(file, second.Tables(), &error));
    {
        TMulFile container(file, false);
        EXPECT_FALSE(container.StreamExists(QStringLiteral("JtNG")));
        EXPECT_TRUE(container.StreamExists(QStringLiteral("FrameNG")));
    }
    const QByteArray before = ReadAll(file);
    EXPECT_FALSE(WriteNgFile(dir.file(QStringLiteral("missing/b.NG")), first.Tables(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("b.NG")});
}

// The CSV file of a record: the exact header, one line per window of each of its components
// (passed windows too), fields with a separator quoted, numbers as "#####0.##".
TEST(BoardFiles, CsvFileOfRecord)
{
    const QString header = QStringLiteral(
        "Product name,PCB ID,Date,Time,Part number,Location,Dot Location,Tolerance,Real Difference,"
        "Angle Difference,NG,X,Y,Dx,Dy,Angle,Angle Tolerance,Test NG,Offset Proportion");
    const struct
    {
        int mqjd;
        QStringList lines;
    } cases[] = {
        {1,
         {"Board7,SN 1,2026-05-02,14:07:09,11,R11,Item0Body,18.12,20.46,1.5,Wrong "
          "part,12.5,7.25,0.13,-0.5,90,3,"
          "BODY NG,25",
          "Board7,SN "
          "1,2026-05-02,14:07:09,11,R11,Item0Body,18.12,20.46,1.5,OK,12.5,7.25,0.13,-0.5,90,3,OK,25",
          "Board7,SN 1,2026-05-02,14:07:09,12,\"C,12\",Item0Body,18.12,20.46,1.5,Wrong "
          "part,12.5,7.25,0.13,-0.5,"
          "90,3,SHORT NG,25"}},
        {2,
         {"Board7,SN 1,2026-05-02,14:07:09,21,U21,Item0Body,18.12,20.46,1.5,Wrong "
          "part,12.5,7.25,0.13,-0.5,90,3,"
          "HOLE NG,25"}},
        {3, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mqjd);
        TempFolder dir;
        BoardFixture board;
        FillBoard(board, false);
        const QString file = dir.file(QStringLiteral("SN 1.CSV"));
        QString error;
        ASSERT_TRUE(WriteBoardCsv(file, QStringLiteral("Board7"), QStringLiteral("SN 1"),
                                  QStringLiteral("2026-05-02,14:07:09"), board.Tables(), c.mqjd, &error));
        EXPECT_EQ(Lines(file), QStringList{header} + c.lines);
    }
}

// A second board with the same code replaces the CSV file of the first.
TEST(BoardFiles, SameCodeReplacesCsv)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("SN7.CSV"));
    BoardFixture first, second;
    FillBoard(first, false);
    FillBoard(second, false);
    QString error;
    ASSERT_TRUE(WriteBoardCsv(file, QStringLiteral("P"), QStringLiteral("SN7"),
                              QStringLiteral("2026-05-02,14:07:09"), first.Tables(), 1, &error));
    ASSERT_TRUE(WriteBoardCsv(file, QStringLiteral("P"), QStringLiteral("SN7"),
                              QStringLiteral("2026-05-02,14:08:00"), second.Tables(), 2, &error));
    const QStringList lines = Lines(file);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QLatin1String("14:08:00,21,U21")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A board code names the CSV file only when it stays a plain name in the folder; otherwise the
// board time names it.
TEST(BoardFiles, CsvNameFromCode)
{
    const struct
    {
        const char *code;
        const char *name;
    } cases[] = {
        {"SN-1", "SN-1.CSV"},
        {"x y", "x y.CSV"},
        {"", "20260502 140709.CSV"},
        {"  ", "20260502 140709.CSV"},
        {"../x", "20260502 140709.CSV"},
        {"..", "20260502 140709.CSV"},
        {"a:b", "20260502 140709.CSV"},
        {"a\\b", "20260502 140709.CSV"},
        {"a\tb", "20260502 140709.CSV"},
        {".", "20260502 140709.CSV"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(BoardCsvName(QString::fromLatin1(c.code), BoardTimeOfTest()), QString::fromLatin1(c.name));
    }
}

TEST(BoardFiles, CsvFieldsAndNumbers)
{
    const struct
    {
        double value;
        const char *text;
    } numbers[] = {{0, "0"},
                   {1.5, "1.5"},
                   {2.456, "2.46"},
                   {3.1, "3.1"},
                   {-0.001, "0"},
                   {-2.5, "-2.5"},
                   {1234567.891, "1234567.89"},
                   {20, "20"}};
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.value);
        EXPECT_EQ(CsvNumber(n.value), QString::fromLatin1(n.text));
    }
    const struct
    {
        const char *text;
        const char *field;
    } fields[] = {
        {"R1", "R1"}, {"C,1", "\"C,1\""}, {"say \"x\"", "\"say \"\"x\"\"\""}, {"a\nb", "\"a\nb\""}, {"", ""}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(CsvField(QString::fromLatin1(f.text)), QString::fromLatin1(f.field));
    }
}

// The folder of a board's .NG file by review mode and the program-level switch; it is created.
TEST(BoardFiles, NgFolderRule)
{
    TempFolder dir;
    const QString savedApp = gAppPath;
    const QString savedComputer = gComputerName;
    gAppPath = dir.path();
    gComputerName = QStringLiteral("AOI-3");
    const struct
    {
        int reviewMode;
        bool progLevel;
        const char *ngPath; // relative to dir; empty: not set
        const char *folder; // relative to dir
    } cases[] = {
        {1, false, "NG", "ErrorData/"},
        {2, false, "NG", "NG/AOI-3/20260502/"},
        {2, true, "NG", "NG/AOI-3/Board7/20260502/"},
        {0, false, "NG/", "NG/AOI-3/20260502/"},
        {2, false, "", "SpcErrorData/AOI-3/20260502/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        gNgReviewMode = c.reviewMode;
        gNgSaveProgNameDir = c.progLevel;
        gNgFolderPath = *c.ngPath ? dir.file(QString::fromLatin1(c.ngPath)) : QString();
        const QString folder = GetNgImageFolder(QStringLiteral("20260502"), QStringLiteral("Board7"));
        EXPECT_EQ(folder, dir.path() + QLatin1Char('/') + QString::fromLatin1(c.folder));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_EQ(NgFileName(QStringLiteral("Board7"), BoardTimeOfTest()),
              QStringLiteral("6_Board7_02 140709000.NG"));
    gNgReviewMode = 2;
    gNgSaveProgNameDir = false;
    gNgFolderPath.clear();
    gAppPath = savedApp;
    gComputerName = savedComputer;
}

// The review settings the board's files follow, read from the settings file.
TEST(BoardFiles, SettingsFromIniFile)
{
    TempFolder dir;
    const QString ini =
        dir.write(QStringLiteral("SPCIni.Ini"), "[Set]\r\nSaveCsv=1\r\nSavePass=1\r\nCsvFormat=1\r\nCsvpath=/srv/csv\r\n"
                                                "NgSaveProgNameDir=1\r\n\r\n[SPCNGFilePath]\r\n"
                                                "Path=/srv/ng\r\n");
    ReadBoardFileSettings(ini);
    EXPECT_TRUE(gSaveCsv.load());
    EXPECT_TRUE(gSavePass.load());
    EXPECT_EQ(gCsvFormat.load(), 1);
    EXPECT_EQ(gCsvPath, QStringLiteral("/srv/csv"));
    EXPECT_TRUE(gNgSaveProgNameDir.load());
    EXPECT_EQ(gNgFolderPath, QStringLiteral("/srv/ng"));
    ReadBoardFileSettings(dir.file(QStringLiteral("missing.ini")));
    EXPECT_FALSE(gSaveCsv.load());
    EXPECT_FALSE(gSavePass.load());
    EXPECT_EQ(gCsvFormat.load(), 0);
    EXPECT_TRUE(gCsvPath.isEmpty());
    EXPECT_FALSE(gNgSaveProgNameDir.load());
    EXPECT_TRUE(gNgFolderPath.isEmpty());
}
