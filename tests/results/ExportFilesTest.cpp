/*
 * Drives BoardResultSave with fixture boards and reads back what it leaves on disk. A test picks
 * the format and encoding in the shared settings, fills a ReviewBoard through Build or by hand,
 * and calls Save, which puts the board's first row into the list table and runs a new saver with
 * fixed inputs. FilesIn and Lines then turn the export folder into values that can be compared.
 * Saves within one test share that folder, so a test empties it where leftovers would disturb the
 * next check, and leaves it alone where appending is the point.
 */
#include "results/ExportFiles.h"

#include "results/BoardSave.h"
#include "tests/support/ReviewFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>

#include <gtest/gtest.h>

// The export files a save writes for each CsvFormat value, from fixture boards: byte for byte against
// golden files (GBK and UTF-8), and the formats' edge cases. AOI_UPDATE_GOLDEN=1 writes the golden
// files anew instead of comparing.

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

// Lies in the source tree, so golden files written in update mode land beside the tests and not in
// the build folder.
const QString kGolden = QStringLiteral(AOI_SOURCE_DIR "/tests/results/golden/export/");

QSqlRecord NgNameRow(int sid, const QString &name, const QString &nameEn)
{
    QSqlRecord record;
    // Paired with names by index, so the order of both arrays must match.
    const QVariantList values = {sid, name, nameEn};
    const char *names[] = {"NgID", "NGName", "NGNameEn"};
    for (int i = 0; i < 3; ++i) {
        // The field takes its type from the value, so NgID stays an integer column and both names
        // are text.
        QSqlField field(QString::fromLatin1(names[i]), values.at(i).metaType());
        field.setValue(values.at(i));
        record.append(field);
    }
    return record;
}

// The files of a folder and its subfolders by their relative names.
QMap<QString, QByteArray> FilesIn(const QString &folder)
{
    // A QMap sorts by key, so the result does not depend on the order in which the disk lists the
    // files, and keys() can be compared as a list.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        files.insert(QDir(folder).relativeFilePath(name), ReadAll(name));
    }
    return files;
}

// gtest builds a new fixture object for each test, so settings changed in one test do not reach
// another.
class ExportFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its
        // database.
        ASSERT_TRUE(db.Connected());
        settings.NgImgPath = db.Folder() + QStringLiteral("/SpcImg/");
        settings.SaveCsv = true;
        // Keeps the tests to the export files; XmlResult turns it on to check the rows as well.
        settings.SaveToDB = false;
        // The trailing slash matters: the tests append bare file names to this string.
        exportFolder = db.Folder() + QStringLiteral("/Export/");
        settings.Csvpath = exportFolder;
        list.CreateTable();
    }

    // A board of blocks: in each odd block one confirmed defect and one false call, in even blocks
    // only a false call.
    void Build(ReviewBoard &board, int blocks)
    {
        board.blocks = blocks;
        int id = 1;
        for (int b = 1; b <= blocks; ++b) {
            // Three blocks give ids 1 and 2 in block 1, id 3 in block 2, ids 4 and 5 in block 3.
            // The confirmed defects are therefore 1 and 4, which ResultDatabase relies on.
            if (b % 2 == 1)
                board.components.push_back(NgComponent{id++, b, QStringLiteral("Missing"),
                                                       QStringLiteral("错件"), (b - 1) * 40.0 + 10.125, 5.5});
            board.components.push_back(NgComponent{id++, b, QStringLiteral("Offset"), QStringLiteral("误判"),
                                                   (b - 1) * 40.0 + 25, 20});
        }
        board.Build();
        // Runs after board.Build() and relies on the MQNG rows being there.
        for (board.mqng.First(); !board.mqng.Eof(); board.mqng.Next()) {
            board.mqng.Edit();
            // NgRowsOf reads the current row, so this call must stay inside the loop. It counts
            // false calls too: block 1 gives 2, block 2 gives 1.
            board.mqng.SetQuantities(10, 0, NgRowsOf(board), 0);
            // PANEL-7 is the panel code that later shows up in file names and in BigPCBCode.
            // Boards built without this helper do not get it.
            board.mqng.SetRelateCode(QStringLiteral("PANEL-7"), QStringLiteral("REL"), 1);
            board.mqng.Post();
        }
    }
    // The NG components of the block on the current MQNG row.
    static int NgRowsOf(ReviewBoard &board)
    {
        int lineId = 0;
        TDateTime id = 0;
        QString side, code;
        // Fills all four arguments from the current row; the line id is the one used, as the block
        // number.
        board.mqng.GetBoard(id, side, code, lineId);
        int n = 0;
        for (const NgComponent &c : board.components)
            n += c.block == lineId ? 1 : 0;
        return n;
    }
    // Saves the whole board with the fixed inputs of these tests.
    bool Save(ReviewBoard &board, int sid = 1, std::shared_ptr<ISpcSql> sql = nullptr)
    {
        // Without this a second Save in the same test would add to the row of the first.
        list.EmptyTable();
        // The copy below takes the current row, so the list gets the first block even when the
        // panel has three.
        board.mqng.First();
        list.Append();
        list.CopyRecordFrom(board.mqng);
        list.SetFlag(true);
        list.Post();
        BoardResultSave saver(settings,
                              ReviewBoardTables{&list, &board.mqng, &board.yjng, &board.frameNg, &board.jtng},
                              std::move(sql));
        saver.Inputs.OperatorName = QStringLiteral("Ann");
        saver.Inputs.ShiftName = QStringLiteral("Day");
        saver.Inputs.ComputerName = QStringLiteral("SPC-PC");
        saver.Inputs.WorkOrder = QStringLiteral("WO-7");
        // Must hold the class names that Build gives its components, as the saver gets its NG
        // names from here.
        saver.Inputs.NgNames = {NgNameRow(1, QStringLiteral("错件"), QStringLiteral("Wrong part")),
                                NgNameRow(15, QStringLiteral("误判"), QStringLiteral("False call"))};
        saver.Inputs.Language = language;
        saver.Inputs.BoardPictureRatio = 0.75;
        // Differs from the board time on purpose of the checks: names such as 20260502093015 show
        // 09:30:15, not 10:00:00, so they follow the board and not the clock.
        saver.Inputs.Now = QDateTime(QDate(2026, 5, 2), QTime(10, 0, 0));
        int ngCount = 0, repaired = 0;
        return saver.SaveBoardResult(sid, db.Folder() + QStringLiteral("/ng/") + board.aoiName,
                                     board.Barcode(1), false, false, 0, ngCount, repaired, false);
    }
    QStringList Lines(const QString &fileName)
    {
        // Splits at every CR LF, even one inside a quoted CSV value, so the count can exceed the
        // number of records. Non-ASCII text comes out right when the export was written in UTF-8.
        QStringList lines = QString::fromUtf8(ReadAll(fileName)).split(QStringLiteral("\r\n"));
        // The CR LF that ends the last line leaves one empty string after it. Just that one is
        // dropped, so a blank line at the end of a file still counts; an empty file gives an empty
        // list.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Members are destroyed in reverse order, so the database scope outlives the list table.
    reviewfixture::SpcDatabaseScope db;
    ReviewSettings settings;
    TdsMarkQuoteNG list;
    QString exportFolder;
    int language = 1;
};

// Every format's files for a board of one block and of three blocks, in GBK and in UTF-8, byte for
// byte as the golden files (CR LF line ends).
TEST_F(ExportFilesTest, GoldenFiles)
{
    // Any value but 1, and an unset variable, which reads as 0, means compare.
    const bool update = qEnvironmentVariableIntValue("AOI_UPDATE_GOLDEN") == 1;
    for (const char *encoding : {"GBK", "UTF-8"})
        for (const int blocks : {1, 3})
            for (const int format : {0, 2, 3, 4, 5, 6, 7, 9, 10}) {
                const QString name = QStringLiteral("%1/%2-block/value-%3/")
                                         .arg(QLatin1String(encoding))
                                         .arg(blocks)
                                         .arg(format);
                SCOPED_TRACE(name.toStdString());
                // Otherwise the files of the previous format would be listed as output of this
                // one.
                QDir(exportFolder).removeRecursively();
                settings.ExportEncoding = QString::fromLatin1(encoding);
                settings.CsvFormat = format;
                ReviewBoard board;
                Build(board, blocks);
                ASSERT_TRUE(Save(board));
                const QMap<QString, QByteArray> written = FilesIn(exportFolder);
                // An empty result would match a missing golden folder, and in update mode would
                // wipe the golden files with nothing to replace them.
                ASSERT_FALSE(written.isEmpty());
                if (update) {
                    // Removes golden files that the format no longer writes, which would otherwise
                    // fail the key comparison later.
                    QDir(kGolden + name).removeRecursively();
                    QDir().mkpath(kGolden + name);
                    for (auto it = written.cbegin(); it != written.cend(); ++it) {
                        QFile file(kGolden + name + it.key());
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                        file.write(it.value());
                    }
                    continue;
                }
                const QMap<QString, QByteArray> golden = FilesIn(kGolden + name);
                // The loop below walks the written files alone, so a golden file that was not
                // written is caught here.
                EXPECT_EQ(written.keys(), golden.keys());
                for (auto it = written.cbegin(); it != written.cend(); ++it) {
                    EXPECT_EQ(it.value(), golden.value(it.key())) << it.key().toStdString();
                    // With the CR LF pairs taken out, any LF left stood alone. This works on raw
                    // bytes because neither GBK nor UTF-8 uses the LF byte inside a multi-byte
                    // character. The copy is needed since replace changes its object.
                    EXPECT_FALSE(QByteArray(it.value()).replace("\r\n", "").contains('\n'))
                        << "a line ends without CR";
                }
            }
}

// Values 1 and 11 write no file; value 4 appends one board line per save; value 5 saved twice in
// the same second appends without a second header.
TEST_F(ExportFilesTest, FormatsThatWriteNoneOrAppend)
{
    // -1 stands for a value outside the known formats, which must also save without error and
    // write nothing.
    for (const int format : {1, 11, -1}) {
        SCOPED_TRACE(format);
        QDir(exportFolder).removeRecursively();
        settings.CsvFormat = format;
        ReviewBoard board;
        Build(board, 1);
        ASSERT_TRUE(Save(board));
        EXPECT_TRUE(FilesIn(exportFolder).isEmpty());
    }

    QDir(exportFolder).removeRecursively();
    settings.CsvFormat = 4;
    for (int n = 0; n < 3; ++n) {
        ReviewBoard board;
        // The boards are one minute apart, 09:30 to 09:32, yet all go to the same two files.
        board.boardTime = EncodeDateTime(2026, 5, 2, 9, 30 + n, 0);
        Build(board, 1);
        ASSERT_TRUE(Save(board));
    }
    // Three saves and three lines, so there is no header. The second file also gains one line per
    // save, although each board has two components.
    EXPECT_EQ(Lines(exportFolder + QStringLiteral("PcbM.Txt")).size(), 3);
    EXPECT_EQ(Lines(exportFolder + QStringLiteral("PcbNgD.Txt")).size(), 3);

    QDir(exportFolder).removeRecursively();
    settings.CsvFormat = 5;
    ReviewBoard board;
    Build(board, 1);
    ASSERT_TRUE(Save(board));
    ASSERT_TRUE(Save(board));
    const QMap<QString, QByteArray> files = FilesIn(exportFolder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.firstKey(), QStringLiteral("AOI-1_NOLOT_PANEL-7_BOARD1_1_20260502093015.CSV"));
    const QStringList lines = Lines(exportFolder + files.firstKey());
    // Two identical saves would give an even count if everything were repeated; the odd five fits
    // a part written once, which the Version check below pins down.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("Version,")));
    EXPECT_EQ(lines.filter(QStringLiteral("Version,")).size(), 1);
    EXPECT_EQ(lines.at(1).split(QLatin1Char(',')).size(), 34);
}

// Value 6 for a block without written NG rows: one line with eleven commas between the board part
// and the block part.
TEST_F(ExportFilesTest, CsvFormat4WithoutNgRows)
{
    settings.CsvFormat = 6;
    ReviewBoard board;
    board.components = {{1, 1, QStringLiteral("Offset"), QStringLiteral("误判")}};
    // The fixture's own Build is bypassed, so the board has no quantities and no panel code set by
    // it.
    board.Build();
    ASSERT_TRUE(Save(board));
    const QStringList lines = Lines(exportFolder + QStringLiteral("SN1.CSV"));
    ASSERT_EQ(lines.size(), 2);
    // The eleven commas make ten empty columns, which keep the block columns at the positions they
    // have when NG data is present. The lone false call leaves the result at Pass.
    EXPECT_EQ(lines.at(1),
              QStringLiteral("BOARD1,T,Pass,1,SN1,1,1,0,Ann,Day,L1,10,20,1,False,WO-7,20260502093015,,0"
                             ",,,,,,,,,,,1,SN1,2026-05-02 09:30:15,"));
}

// Value 10: one block has no Image element; three blocks have one each, and every block of the
// panel reaches the database. The name puts the day before the month.
TEST_F(ExportFilesTest, XmlResult)
{
    settings.CsvFormat = 10;
    settings.SaveToDB = true;
    {
        ReviewBoard board;
        // Day and month differ, so a swap shows: 5 March gives 20240503 in the file name, while
        // startDate reads 03/05/2024, month first.
        board.boardTime = EncodeDateTime(2024, 3, 5, 8, 9, 10);
        Build(board, 1);
        ASSERT_TRUE(Save(board));
        const QByteArray xml = ReadAll(exportFolder + QStringLiteral("20240503_080910_PANEL-7.xml"));
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_FALSE(xml.contains("<Image"));
        EXPECT_TRUE(xml.startsWith("<Panel barcode=\"SN1\" result=\"Failed\" startDate=\"03/05/2024\""));
        EXPECT_FALSE(xml.contains("<?xml"));
        // The single line break means the whole document is one line.
        EXPECT_EQ(xml.count("\r\n"), 1);
    }
    QDir(exportFolder).removeRecursively();
    // The first board has already stored its row, which would make the count below 4 instead of 3.
    QSqlQuery(db.Database()).exec(QStringLiteral("DELETE FROM PCBInfoM"));
    ReviewBoard panel;
    Build(panel, 3);
    ASSERT_TRUE(Save(panel));
    const QByteArray xml = ReadAll(exportFolder + QStringLiteral("20260205_093015_PANEL-7.xml"));
    // The blank after the name limits the count to start tags with attributes.
    EXPECT_EQ(xml.count("<Image "), 3);
    // Block 2 is even and has just a false call, so it passes inside a panel that has defects.
    EXPECT_TRUE(xml.contains("<Image barcode=\"SN2\" id=\"2\" result=\"passed\">"));
    QSqlDatabase base = db.Database();
    EXPECT_EQ(SqlConnection::Count(base, QStringLiteral("SELECT COUNT(*) FROM PCBInfoM"), {}), 3);
    // Together with the total of 3 this shows that the rows carry their own block number and are
    // not copies of the first block, the one Save puts in the list.
    EXPECT_EQ(SqlConnection::Count(
                  base, QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE MarkQuoteLineID = 3"), {}),
              1);
}

// Characters that would break a format are escaped (XML), quoted (CSV) or made blanks (line
// formats); a barcode that would leave the export folder names the file by the board time.
TEST_F(ExportFilesTest, EscapingQuotingAndBadNames)
{
    ReviewBoard board;
    board.barcodes = {QStringLiteral("A,\"B\"&<C>")};
    board.components = {{1, 1, QStringLiteral("Missing"), QStringLiteral("错件")}};
    board.Build();
    // Edit works on the current row, so the cursor must be on component 1 first.
    board.yjng.Locate(QStringLiteral("YJID"), 1);
    board.yjng.Edit();
    board.yjng.SetComponent(1, 101, 90, QStringLiteral("R1&\"<x>"), QStringLiteral("C,1"),
                            QStringLiteral("It\r\nem"));
    board.yjng.Post();
    // Lines decodes UTF-8, and the Chinese label checked further down would not survive GBK.
    settings.ExportEncoding = QStringLiteral("UTF-8");

    settings.CsvFormat = 10;
    ASSERT_TRUE(Save(board));
    // Nothing follows the last underscore because this board was given no panel code.
    const QByteArray xml = ReadAll(exportFolder + QStringLiteral("20260205_093015_.xml"));
    EXPECT_TRUE(xml.contains("<Panel barcode=\"A,&quot;B&quot;&amp;&lt;C&gt;\""));
    // The CR LF pair inside the item becomes one blank, not two.
    EXPECT_TRUE(xml.contains("designator=\"R1&amp;&quot;&lt;x&gt;\" partNumber=\"It em\""));

    // The barcode cannot name a file: the board time does.
    settings.CsvFormat = 0;
    ASSERT_TRUE(Save(board));
    const QString csv = exportFolder + QStringLiteral("20260502093015.CSV");
    const QStringList lines = Lines(csv);
    // A lower bound, because the line break inside the quoted item also splits a record here. The
    // item itself is checked on the raw bytes below.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(",\"A,\"\"B\"\"&<C>\",")));
    // Twenty columns need 19 commas; the extra one belongs to the barcode.
    EXPECT_EQ(lines.at(1).count(QLatin1Char(',')), 19 + 1) << "the quoted comma is no column";
    const QByteArray raw = ReadAll(csv);
    EXPECT_TRUE(raw.contains("\"It\r\nem\",\"C,1\"")) << raw.toStdString();

    // In a line format a line break inside a value is a blank.
    settings.CsvFormat = 2;
    ASSERT_TRUE(Save(board));
    const QStringList txt = Lines(exportFolder + QStringLiteral("20260502093015_093015T.Txt"));
    // On a string list, contains compares whole lines, so the label and value must make up the
    // complete line.
    EXPECT_TRUE(txt.contains(QStringLiteral("料号=It em"))) << txt.join(QLatin1Char('|')).toStdString();

    // A barcode that climbs out of the folder.
    QDir(exportFolder).removeRecursively();
    ReviewBoard bad;
    bad.barcodes = {QStringLiteral("../x")};
    bad.components = board.components;
    bad.Build();
    for (const int format : {0, 3, 9}) {
        settings.CsvFormat = format;
        ASSERT_TRUE(Save(bad));
    }
    // Listed in key order, as a QMap returns them: the dot sorts before the underscore, and CSV
    // before Txt.
    EXPECT_EQ(FilesIn(exportFolder).keys(),
              (QStringList{QStringLiteral("20260502093015.CSV"), QStringLiteral("20260502093015.Txt"),
                           QStringLiteral("20260502093015_20260502093015 for AOI_fail.txt")}));
    // From the export folder, ../x points to its parent, which FilesIn does not look at, so that
    // place is checked directly.
    EXPECT_FALSE(QFileInfo::exists(db.Folder() + QStringLiteral("/x.CSV")));
    EXPECT_FALSE(QFileInfo::exists(db.Folder() + QStringLiteral("/x.Txt")));
}

// The NG type number by the language's name column; an unknown or empty class gives nothing.
TEST_F(ExportFilesTest, NgTypeNumbers)
{
    const std::vector<QSqlRecord> names = {
        NgNameRow(3, QStringLiteral("错件"), QStringLiteral("Wrong part")),
        NgNameRow(15, QStringLiteral("误判"), QStringLiteral("False call"))};
    // Language 1 looks the class up in NGName and 2 in NGNameEn, so a name from the other column
    // finds nothing. Blanks around the name are ignored, as the first case shows.
    const struct
    {
        int language;
        QString name;
        QString number;
    } cases[] = {
        {1, QStringLiteral(" 错件 "), QStringLiteral("3")},
        {1, QStringLiteral("Wrong part"), QString()},
        {2, QStringLiteral("Wrong part"), QStringLiteral("3")},
        {2, QStringLiteral("False call"), QStringLiteral("15")},
        {2, QStringLiteral("错件"), QString()},
        {2, QString(), QString()},
        {1, QStringLiteral("Unknown"), QString()},
    };
    for (const auto &c : cases) {
        ExportSources sources;
        // Set as a pointer, so names has to outlive sources.
        sources.ngNames = &names;
        sources.language = c.language;
        EXPECT_EQ(ExportWriters(sources, ExportBlock()).NgTypeNumber(c.name), c.number)
            << c.language << " " << c.name.toStdString();
    }
    EXPECT_EQ(EncodeExportText(QStringLiteral("错件"), QStringLiteral("GBK")),
              QByteArray("\xb4\xed\xbc\xfe"));
    // The emoji is two UTF-16 units in a QString but one character that GBK lacks, so it must
    // become one question mark, not two.
    EXPECT_EQ(EncodeExportText(QStringLiteral("a\U0001F600b"), QStringLiteral("GBK")), QByteArray("a?b"));
}

// Value 8 writes the board and its NG components into the two tables of an SQLite file, appending.
TEST_F(ExportFilesTest, ResultDatabase)
{
    settings.CsvFormat = 8;
    settings.MdbFileName = db.Folder() + QStringLiteral("/line/result.db");
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(db.Folder() + QStringLiteral("/line"));
    ReviewBoard board;
    Build(board, 3);
    ASSERT_TRUE(Save(board));
    {
        // A named connection leaves the default connection of the program untouched.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("readback"));
        file.setDatabaseName(settings.MdbFileName);
        ASSERT_TRUE(file.open());
        QSqlQuery query(file);
        ASSERT_TRUE(query.exec(
            QStringLiteral("SELECT MarkQuoteLineID, PcbResult, OkNgSum, PcbBarcode, BigPCBCode FROM "
                           "InspectionResult ORDER BY MarkQuoteLineID")));
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(query.value(0).toInt())
                        .arg(query.value(1).toString())
                        .arg(query.value(2).toInt())
                        .arg(query.value(3).toString(), query.value(4).toString());
        EXPECT_EQ(rows,
                  (QStringList{QStringLiteral("1 NG 1 SN1 PANEL-7"), QStringLiteral("2 Pass 0 SN2 PANEL-7"),
                               QStringLiteral("3 NG 1 SN3 PANEL-7")}));
        // Only the confirmed defects are expected, ids 1 and 4; the false calls 2, 3 and 5 must
        // not appear.
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT YJID, Loc, NGname, xmm FROM InspectionDetail ORDER BY YJID")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
        EXPECT_EQ(query.value(1).toString(), QStringLiteral("R1"));
        EXPECT_EQ(query.value(2).toString(), QStringLiteral("错件"));
        // Block 1 has no offset: (1 - 1) * 40 + 10.125.
        EXPECT_DOUBLE_EQ(query.value(3).toDouble(), 10.125);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 4);
        EXPECT_FALSE(query.next());
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("readback"));
}

} // namespace
