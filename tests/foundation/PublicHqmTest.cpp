/*
 * Runs the central-library helper TPublicHqm against real databases in a temporary folder, with
 * the statement and picture tests repeated on the embedded engine and through ODBC. Connect opens
 * the shared connection TheDM().ConnHqm and puts the schema in place, so a test calls it before
 * sending statements. Rows come back from GetRecodsetBase as a byte packet, which LoadPacket turns
 * into a TClientDataSet for field checks; failures are read back as lines of HQMSqlError.log. Text
 * splitting, board kinds, default types, the type tree and the text table are checked without a
 * connection.
 */
#include "foundation/PublicHqm.h"

#include "foundation/HqmConnection.h"
#include "foundation/HqmSqlLog.h"
#include "foundation/HqmTextTable.h"
#include "foundation/PublicFunc.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// unixODBC's SQLite driver takes its database path as written, without braces.
QString OdbcSqliteString(const QString &file)
{
    return QStringLiteral("DRIVER={SQLite3};Database=") + file;
}

// The engine Connect opens. Tests that loop over both values hold the two engines to the same
// results.
enum class Path { Embedded, Odbc };

// The application path, the working folder and the library connection belong to the process and
// outlive a test, so the fixture redirects them for one test and puts them back afterwards.
class PublicHqmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        gAppPath = dir.path();
        // The error log goes to the working folder, so this redirect is what lets Log() find it
        // under dir and gives each test a log of its own.
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        // The connection is closed while its folder still exists: dir is a member and is destroyed
        // only after TearDown has returned.
        SqlConnection::Close(TheDM().ConnHqm);
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    // The central library connection on the embedded database or through QODBC, schema in place.
    QSqlDatabase Connect(Path path)
    {
        // Closing first lets the loops over Path reuse one connection name for a different
        // database.
        SqlConnection::Close(TheDM().ConnHqm);
        const QString text = path == Path::Embedded ? QStringLiteral("SERVER=.;DATABASE=LIB")
                                                    : OdbcSqliteString(dir.file(QStringLiteral("odbc.db")));
        // EXPECT is used because ASSERT works only in functions that return nothing. A failed open
        // is recorded, but the steps below still run.
        EXPECT_TRUE(SqlConnection::Open(TheDM().ConnHqm, text));
        QSqlDatabase db = SqlConnection::Database(TheDM().ConnHqm);
        // UpdatePicFirstMatchingRowOnly connects four times per engine while odbc.db stays in the
        // folder, so both schema steps must also succeed on tables that already exist.
        EXPECT_TRUE(HqmSchema::CreateBaseTables(db));
        EXPECT_TRUE(HqmSchema::Upgrade(db));
        return db;
    }
    // GetRecodsetBaseFillsPacketOrLogs deletes the log and then expects no bytes here, so it
    // counts on a missing file reading as empty.
    QByteArray Log() const { return ReadAll(dir.file(QStringLiteral("HQMSqlError.log"))); }
    QStringList LogLines() const
    {
        // Each entry ends in a newline, so the split leaves an empty last piece: "a\nb\n" gives
        // "a", "b" and "". Dropping the empty pieces makes size() the number of entries written.
        QStringList lines = QString::fromUtf8(Log()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }

    // Declared first and therefore destroyed last, after the dialogs and the helper.
    TempFolder dir;
    // No test hands this object on; while it exists it receives the dialogs, so one raised by a
    // helper is recorded instead of waiting for a user.
    ScriptedDialogs dialogs;
    TPublicHqm hqm;

private:
    QString m_savedAppPath;
    QString m_savedCwd;
};

// Adds the reader's own reason to the failure and returns the outcome, so that callers can wrap it
// in ASSERT_TRUE and stop before they read fields of data that did not load.
bool LoadPacket(const QByteArray &packet, TClientDataSet &data)
{
    QString why;
    const bool ok = data.LoadFromBytes(packet, &why);
    EXPECT_TRUE(ok) << why.toStdString();
    return ok;
}

// Used in SCOPED_TRACE, so that a failure inside a loop tells which engine it came from.
const char *PathName(Path path)
{
    return path == Path::Embedded ? "embedded" : "odbc";
}

} // namespace

// The log line is the time stamp, " :  " and the text, on one line of its own.
TEST(HqmSqlLog, LineByteForByte)
{
    // The 870 milliseconds must be cut off, not rounded: 14:07:09.870 is logged as 14:07:09.
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9, 870));
    EXPECT_EQ(HqmSqlErrorLine(time, QStringLiteral("Function GetRecodsetBase error:SELECT * FROM x")),
              QByteArray("2024-03-05 14:07:09 :  Function GetRecodsetBase error:SELECT * FROM x\n"));
    // A CR LF pair counts as one break and gives one blank, just as a lone LF or a lone CR does.
    // Without this an entry could spread over several lines and LogLines would count it more than
    // once.
    EXPECT_EQ(HqmSqlErrorLine(time, QStringLiteral("a\r\nb\nc\rd")),
              QByteArray("2024-03-05 14:07:09 :  a b c d\n"));
    // Text outside ASCII is logged as UTF-8, which is also how LogLines decodes it.
    EXPECT_EQ(HqmSqlErrorLine(time, QStringLiteral("客户")),
              QByteArray("2024-03-05 14:07:09 :  ") + QStringLiteral("客户").toUtf8() + '\n');
}

// Lines are appended to HQMSqlError.log in the working folder, created when missing.
TEST_F(PublicHqmTest, LogAppendsInWorkingFolder)
{
    // There is no Connect in this test: writing the log needs no database.
    ASSERT_TRUE(WriteHqmSqlError(QStringLiteral("first")));
    ASSERT_TRUE(WriteHqmSqlError(QStringLiteral("second")));
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    // The real clock is used here, so only the shape of the time stamp can be checked;
    // LineByteForByte covers the exact bytes with a fixed time.
    const QRegularExpression format(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} :  (first|second)$"));
    EXPECT_TRUE(format.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" :  first")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" :  second")));
}

// A query's rows come back as a data packet with fitting field types; a failing query leaves the
// data empty and writes one log line with the statement.
TEST_F(PublicHqmTest, GetRecodsetBaseFillsPacketOrLogs)
{
    for (Path path : {Path::Embedded, Path::Odbc}) {
        SCOPED_TRACE(PathName(path));
        // The round before ended with a logged failure. If its line stayed, both the empty-log
        // check and the one-line check of the next round would fail.
        QFile::remove(dir.file(QStringLiteral("HQMSqlError.log")));
        Connect(path);
        // The values are bound to the ? marks, which lets raw picture bytes through unchanged. The
        // length 7 counts the bytes ff and d8, the blank and the four letters of "jpeg".
        ASSERT_TRUE(
            hqm.ExecuteBase(QStringLiteral("INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, StandardId, "
                                           "Cost, Img) VALUES (?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("C1"), QStringLiteral("PCBA"), QStringLiteral("R0402"), 7, 1.25,
                             QByteArray("\xff\xd8 jpeg", 7)}));
        QByteArray packet;
        ASSERT_TRUE(hqm.GetRecodsetBase(
            QStringLiteral("SELECT CustomerNo, StandardId, Cost, Img FROM PubStandardM WHERE CustomerNo = ?"),
            packet, {QStringLiteral("C1")}));
        TClientDataSet data;
        ASSERT_TRUE(LoadPacket(packet, data));
        ASSERT_EQ(data.RecordCount(), 1);
        EXPECT_EQ(data.FieldByName(QStringLiteral("CustomerNo"))->AsString(), QStringLiteral("C1"));
        // The packet has to carry the column's type and not only its text, so an integer column
        // must arrive as ftInteger through both engines.
        EXPECT_EQ(data.FieldByName(QStringLiteral("StandardId"))->DataType(), ftInteger);
        EXPECT_EQ(data.FieldByName(QStringLiteral("StandardId"))->AsInteger(), 7);
        EXPECT_DOUBLE_EQ(data.FieldByName(QStringLiteral("Cost"))->AsFloat(), 1.25);
        EXPECT_EQ(data.FieldByName(QStringLiteral("Img"))->AsBytes(), QByteArray("\xff\xd8 jpeg", 7));
        EXPECT_TRUE(Log().isEmpty());

        // The packet starts with old bytes, so finding it empty afterwards proves that the failing
        // call cleared it. A caller therefore cannot mistake earlier rows for the result.
        packet = "stale";
        EXPECT_FALSE(hqm.GetRecodsetBase(QStringLiteral("SELECT * FROM NoSuchTable"), packet));
        EXPECT_TRUE(packet.isEmpty());
        const QStringList lines = LogLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} :  Function "
                                              "GetRecodsetBase error:SELECT \\* FROM NoSuchTable$"))))
            << lines[0].toStdString();
    }
}

// A failing statement is logged with its text and never raised to the caller.
TEST_F(PublicHqmTest, ExecuteBaseLogsFailure)
{
    Connect(Path::Embedded);
    EXPECT_FALSE(hqm.ExecuteBase(QStringLiteral("DELETE FROM NoSuchTable WHERE a = ?"), {1}));
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    // The statement is logged as it was passed in: the ? stays and the bound value 1 does not
    // appear.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(
        " :  ExecuteBase SQL Statement Error(no transaction):DELETE FROM NoSuchTable WHERE a = ?")));
    // Without a connection the same happens.
    SqlConnection::Close(TheDM().ConnHqm);
    QByteArray packet;
    EXPECT_FALSE(hqm.GetRecodsetBase(QStringLiteral("SELECT 1"), packet));
    // The log was not removed in between, so the count is one line for the DELETE and one for the
    // SELECT.
    EXPECT_EQ(LogLines().size(), 2);
}

// An outside value holding quotes and SQL is stored as data and changes nothing else.
TEST_F(PublicHqmTest, OutsideValueWithQuoteIsData)
{
    // Pasted into the statement, the quote after the O would end the literal and the rest would be
    // read as SQL. Bound to a ? mark, the whole value is nothing but characters.
    const QString evil = QStringLiteral("O'Brien'); DROP TABLE CustomerInfo; --");
    for (Path path : {Path::Embedded, Path::Odbc}) {
        SCOPED_TRACE(PathName(path));
        QSqlDatabase db = Connect(path);
        // The first 20 characters, "O'Brien'); DROP TABL", still hold both quotes, so the customer
        // number is tested with them as well as the name.
        ASSERT_TRUE(
            hqm.ExecuteBase(QStringLiteral("INSERT INTO CustomerInfo (CustomerNo, CustomerName, CreateDate, "
                                           "Comment) VALUES (?, ?, ?, ?)"),
                            {evil.left(20), evil, QStringLiteral("2024/03/05"), QStringLiteral("FromAOI")}));
        QByteArray packet;
        ASSERT_TRUE(hqm.GetRecodsetBase(
            QStringLiteral("SELECT CustomerName FROM CustomerInfo WHERE CustomerName = ?"), packet, {evil}));
        TClientDataSet data;
        ASSERT_TRUE(LoadPacket(packet, data));
        ASSERT_EQ(data.RecordCount(), 1);
        EXPECT_EQ(data.FieldByName(QStringLiteral("CustomerName"))->AsString(), evil);
        EXPECT_TRUE(db.tables().contains(QStringLiteral("CustomerInfo")));
        // A key value with a quote picks its own row only.
        EXPECT_TRUE(hqm.UpdatePic(QStringLiteral("CustomerInfo"), QStringLiteral("CustomerName"),
                                  QByteArray("x"), QStringLiteral("Comment"), QStringLiteral("' OR '1'='1")));
        // The key matched no row, yet UpdatePic returned true: finding nothing is not a failure.
        // Had the key been pasted in, its OR would have been true for the stored row and Comment
        // would now read "x" instead of "FromAOI".
        ASSERT_TRUE(hqm.GetRecodsetBase(QStringLiteral("SELECT Comment FROM CustomerInfo"), packet));
        ASSERT_TRUE(LoadPacket(packet, data));
        EXPECT_EQ(data.FieldByName(QStringLiteral("Comment"))->AsString(), QStringLiteral("FromAOI"));
    }
}

// UpdatePic stores the picture in the first row matching one key or three keys, nothing else.
TEST_F(PublicHqmTest, UpdatePicFirstMatchingRowOnly)
{
    // Fields and values are lists separated by ";" and paired by position. Rows 2 and 3 have the
    // same keys, so an expected 2 shows that only the first match is written. The third case shows
    // that blanks around a value are dropped, as " C2 " finds row 4.
    const struct
    {
        const char *name;
        const char *keyFields;
        const char *keyValues;
        int expectedRow; // the Seq of the row that gets the picture, 0 none
    } cases[] = {
        {"one key", "Item", "R0402", 2},
        {"three keys", "CustomerNo;PcbKind;Item", "C1;PCBA;R0402", 2},
        {"three keys, values with blanks", "CustomerNo;PcbKind;Item", " C2 ; PCBA ;R0402 ", 4},
        {"three keys, no match", "CustomerNo;PcbKind;Item", "C9;PCBA;R0402", 0},
    };
    for (Path path : {Path::Embedded, Path::Odbc}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(PathName(path)) + " " + c.name);
            QSqlDatabase db = Connect(path);
            // Each case needs a table without pictures: the first case fills row 2, which the
            // third expects to be empty.
            ASSERT_TRUE(hqm.ExecuteBase(QStringLiteral("DROP TABLE IF EXISTS PicRows")));
            ASSERT_TRUE(hqm.ExecuteBase(QStringLiteral(
                "CREATE TABLE PicRows (Seq int, CustomerNo varchar(20), PcbKind varchar(12), Item "
                "varchar(50), Img blob)")));
            ASSERT_TRUE(
                hqm.ExecuteBase(QStringLiteral("INSERT INTO PicRows VALUES (1, 'C1', 'PCBA', 'C0603', NULL), "
                                               "(2, 'C1', 'PCBA', 'R0402', NULL), (3, 'C1', 'PCBA', 'R0402', "
                                               "NULL), (4, 'C2', 'PCBA', 'R0402', NULL)")));
            const QByteArray jpeg("\xff\xd8\xff\xe0 picture", 12);
            // This must be true for the last case as well, where no row matches.
            EXPECT_TRUE(hqm.UpdatePic(QStringLiteral("PicRows"), QString::fromLatin1(c.keyFields), jpeg,
                                      QStringLiteral("Img"), QString::fromLatin1(c.keyValues)));
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("SELECT Seq, Img FROM PicRows ORDER BY Seq")));
            while (query.next()) {
                const int seq = query.value(0).toInt();
                SCOPED_TRACE(seq);
                // All four rows are looked at, so a picture written to a wrong row fails too. Null
                // and empty both count as no picture, whichever the engine returns.
                if (seq == c.expectedRow)
                    EXPECT_EQ(query.value(1).toByteArray(), jpeg);
                else
                    EXPECT_TRUE(query.value(1).isNull() || query.value(1).toByteArray().isEmpty());
            }
        }
    }
}

// Names that are not plain SQL names and keys without their values are refused and logged.
TEST_F(PublicHqmTest, UpdatePicRefusesBadArguments)
{
    Connect(Path::Embedded);
    // Each case breaks one argument: a table name with a second statement, a key field holding an
    // expression, a field name with a bracket, and three key fields with only two values. SQL
    // cannot bind names to ? marks as it does values, so the names themselves have to be checked.
    const struct
    {
        const char *table;
        const char *keyFields;
        const char *field;
        const char *keyValues;
    } cases[] = {
        {"PubStandardM; DROP TABLE CustomerInfo", "Item", "Img", "x"},
        {"PubStandardM", "Item = Item OR 1", "Img", "x"},
        {"PubStandardM", "Item", "Img]", "x"},
        {"PubStandardM", "CustomerNo;PcbKind;Item", "Img", "C1;PCBA"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_FALSE(hqm.UpdatePic(QString::fromLatin1(c.table), QString::fromLatin1(c.keyFields),
                                   QByteArray("p"), QString::fromLatin1(c.field),
                                   QString::fromLatin1(c.keyValues)));
        const QStringList lines = LogLines();
        // The log is kept over the loop, so the count must rise by exactly one for each refused
        // call, from 1 to 4.
        ASSERT_EQ(lines.size(), ++n);
        EXPECT_TRUE(lines.last().contains(QStringLiteral(" :  UpdatePic Error(no transaction):")));
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" TableName:") + QString::fromLatin1(c.table) +
                                          QStringLiteral(":Post error!")));
    }
    QByteArray packet;
    // This query can succeed only while CustomerInfo exists, so it proves that the DROP in the
    // first case was not carried out.
    ASSERT_TRUE(hqm.GetRecodsetBase(QStringLiteral("SELECT COUNT(*) FROM CustomerInfo"), packet));
}

// A bitmap picture is stored as a BMP that reads back to the same pixels.
TEST_F(PublicHqmTest, UpdatePicBitmapStoresBmp)
{
    Connect(Path::Embedded);
    ASSERT_TRUE(
        hqm.ExecuteBase(QStringLiteral("INSERT INTO PubStandardDImg (CustomerNo, PcbKind, Item, StandardIdd) "
                                       "VALUES ('C1', 'PCBA', 'R0402', 3)")));
    // Five pixels of three bytes make 15 bytes a row, which is no multiple of four, so the row
    // padding of the BMP format is covered. The second byte changes with y, so rows stored upside
    // down would not compare equal.
    Bitmap24 picture(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t *pixel = picture.Pixel(x, y);
            pixel[0] = static_cast<uint8_t>(x * 40);
            pixel[1] = static_cast<uint8_t>(y * 80);
            pixel[2] = 7;
        }
    // Four keys are used here, and the 3 arrives as text although the row was inserted with a
    // number. If the row were not found, ImgD would stay empty and the decoding below would fail.
    ASSERT_TRUE(hqm.UpdatePicBitmap(QStringLiteral("PubStandardDImg"),
                                    QStringLiteral("CustomerNo;PcbKind;Item;StandardIdd"), picture,
                                    QStringLiteral("ImgD"), QStringLiteral("C1;PCBA;R0402;3")));
    QByteArray packet;
    ASSERT_TRUE(hqm.GetRecodsetBase(QStringLiteral("SELECT ImgD FROM PubStandardDImg"), packet));
    TClientDataSet data;
    ASSERT_TRUE(LoadPacket(packet, data));
    Bitmap24 back;
    ASSERT_TRUE(DecodeBmp(data.FieldByName(QStringLiteral("ImgD"))->AsBytes(), back));
    EXPECT_EQ(back, picture);
}

// SplitText: equal delimiters split, different ones take what lies between each pair.
TEST(PublicHqm, SplitText)
{
    const TPublicHqm hqm;
    // A delimiter at the end adds no empty piece, but two in a row keep the empty piece between
    // them. With "[" and "]" the "x" between the pairs is dropped, and so is "c", whose bracket is
    // not closed.
    const struct
    {
        const char *text, *start, *end;
        QStringList expected;
    } cases[] = {
        {"CustomerNo;PcbKind;Item", ";", ";", {"CustomerNo", "PcbKind", "Item"}},
        {"a;b;", ";", ";", {"a", "b"}},
        {"single", ";", ";", {"single"}},
        {"a;;b", ";", ";", {"a", "", "b"}},
        {"[a][b]x[c", "[", "]", {"a", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hqm.SplitText(QString::fromLatin1(c.text), QString::fromLatin1(c.start),
                                QString::fromLatin1(c.end)),
                  c.expected);
    }
}

// The board kind's text; anything unknown is "PCBA".
TEST(PublicHqm, PcbKindName)
{
    const TPublicHqm hqm;
    // Kind 0 and the fallback share a name, so the text alone does not tell an unknown kind from
    // kind 0. The value 5 is the first one past the named kinds.
    const struct
    {
        int kind;
        const char *name;
    } cases[] = {{0, "PCBA"},      {1, "RedGlue"}, {2, "Ring"}, {3, "Solder"},
                 {4, "WaveCrest"}, {5, "PCBA"},    {7, "PCBA"}, {-1, "PCBA"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(hqm.PcbKindName(c.kind), QString::fromLatin1(c.name));
    }
}

// The fifteen default types in the component-type layout, named in the active language, in SortId
// order, all under the root "0000".
TEST(PublicHqm, CreateDefaultCompTypes)
{
    const TPublicHqm hqm;
    TClientDataSet types;
    // The dataset is already open with a column of its own, so the call has to replace the layout.
    // A leftover "Other" would fail the comparison with CDSCompType below.
    types.FieldDefs().Add(QStringLiteral("Other"), ftInteger);
    ASSERT_TRUE(types.CreateDataSet());
    ASSERT_TRUE(hqm.CreateDefaultCompTypes(types));
    EXPECT_EQ(types.FieldDefs(), TheDM().CDSCompType.FieldDefs());
    ASSERT_EQ(types.RecordCount(), 15);
    const char *const ids[] = {"FreeFrame", "FreeFrameS", "ChipC", "ChipR", "ChipP", "U3",      "U13",   "U4",
                               "U5",        "U6",         "U8",    "SOP",   "QFP",   "IcCross", "IcSide"};
    // Paired with ids by position. The prefixes are not unique: RN stands for four types and IC
    // for four others.
    const char *const pre[] = {"F",  "S",  "C",  "R",  "P",  "Q",  "QN", "RN",
                               "RN", "RN", "RN", "IC", "IC", "IC", "IC"};
    types.First();
    for (int i = 0; i < 15; ++i, types.Next()) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(types.FieldByName(QStringLiteral("CompTypeId"))->AsString(), QString::fromLatin1(ids[i]));
        EXPECT_EQ(types.FieldByName(QStringLiteral("PreChar"))->AsString(), QString::fromLatin1(pre[i]));
        EXPECT_EQ(types.FieldByName(QStringLiteral("SortId"))->AsInteger(), i + 1);
        EXPECT_EQ(types.FieldByName(QStringLiteral("ParentTypeId"))->AsString(), QStringLiteral("0000"));
        // The message ids run along with the rows, from S3042 for the first type to S3056 for the
        // fifteenth.
        EXPECT_EQ(types.FieldByName(QStringLiteral("CompTypeName"))->AsString(),
                  TheMessageTable().Text(QStringLiteral("S%1").arg(3042 + i)));
    }
}

// The type tree is built level by level under its root; leaves get image 2, parents image 1; a
// loop in the parent ids ends; the dataset ends unfiltered on its first row.
TEST(PublicHqm, FillTypeTree)
{
    const TPublicHqm hqm;
    TClientDataSet types;
    ASSERT_TRUE(hqm.CreateDefaultCompTypes(types));
    TypeTree tree;
    // The cursor starts on the last row, so a fill that read on from the current row would miss
    // the fourteen before it.
    types.Last();
    hqm.FillTypeTree(tree, types, false, QStringLiteral("TYPE"), QStringLiteral("0000"),
                     QStringLiteral("CompTypeName"), QStringLiteral("CompTypeId"),
                     QStringLiteral("ParentTypeId"));
    // The root and the fifteen types. The root stands for no row, which is why its bookmark is
    // empty.
    ASSERT_EQ(tree.nodes.size(), 16u);
    EXPECT_EQ(tree.nodes[0].text, QStringLiteral("TYPE"));
    EXPECT_TRUE(tree.nodes[0].bookmark.IsEmpty());
    EXPECT_TRUE(tree.nodes[0].expanded);
    for (size_t n = 1; n < tree.nodes.size(); ++n) {
        EXPECT_EQ(tree.nodes[n].parent, 0);
        EXPECT_EQ(tree.nodes[n].imageIndex, 2);
        EXPECT_FALSE(tree.nodes[n].expanded);
        // A bookmark taken during the fill must still lead from the node to its own row once the
        // filter is gone.
        ASSERT_TRUE(types.GotoBookmark(tree.nodes[n].bookmark));
        EXPECT_EQ(types.FieldByName(QStringLiteral("CompTypeName"))->AsString(), tree.nodes[n].text);
    }
    EXPECT_FALSE(types.Filtered());

    // Nested types, ids shown, and two types that name each other as parent.
    TClientDataSet nested;
    nested.FieldDefs().Add(QStringLiteral("Id"), ftString, 10);
    nested.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    nested.FieldDefs().Add(QStringLiteral("Parent"), ftString, 10);
    ASSERT_TRUE(nested.CreateDataSet());
    // A and D hang under the root, B under A and C under B. X and Y cannot be reached from "0000",
    // so they must be left out and must not keep the fill running.
    const char *const rows[][3] = {{"A", "Alpha", "0000"}, {"B", "Beta", "A"}, {"C", "Gamma", "B"},
                                   {"D", "Delta", "0000"}, {"X", "Ex", "Y"},   {"Y", "Why", "X"}};
    for (const auto &row : rows) {
        nested.Append();
        nested.FieldByName(QStringLiteral("Id"))->SetAsString(QString::fromLatin1(row[0]));
        nested.FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(row[1]));
        nested.FieldByName(QStringLiteral("Parent"))->SetAsString(QString::fromLatin1(row[2]));
        nested.Post();
    }
    TypeTree second;
    hqm.FillTypeTree(second, nested, true, QStringLiteral("TYPE"), QStringLiteral("0000"),
                     QStringLiteral("Name"), QStringLiteral("Id"), QStringLiteral("Parent"));
    // Nodes lie level by level: root 0, A 1, D 2, B 3, C 4. A parent is an index into this list,
    // so C has parent 3, which is B.
    ASSERT_EQ(second.nodes.size(), 5u);
    EXPECT_EQ(second.nodes[1].text, QStringLiteral("A Alpha"));
    EXPECT_EQ(second.nodes[2].text, QStringLiteral("D Delta"));
    EXPECT_EQ(second.nodes[3].text, QStringLiteral("B Beta"));
    EXPECT_EQ(second.nodes[3].parent, 1);
    EXPECT_EQ(second.nodes[4].text, QStringLiteral("C Gamma"));
    EXPECT_EQ(second.nodes[4].parent, 3);
    // A has a child and gets image 1; D and C have none and get 2.
    EXPECT_EQ(second.nodes[1].imageIndex, 1);
    EXPECT_EQ(second.nodes[2].imageIndex, 2);
    EXPECT_EQ(second.nodes[4].imageIndex, 2);
    EXPECT_EQ(nested.RecNo(), 1);
}

// The central-library texts: 46 ids of their own, some reading otherwise than the main table,
// following the interface language.
TEST(PublicHqm, GetHqmText)
{
    const MessageTable &table = TheHqmTextTable();
    EXPECT_EQ(table.RowCount(), 46);
    for (const QString &id : table.Ids()) {
        SCOPED_TRACE(id.toStdString());
        for (int language = 1; language <= 4; ++language)
            EXPECT_FALSE(table.Cell(id, language).isEmpty());
    }
    // Hooks run when the language changes, so this one has to be registered before the SetLanguage
    // calls below.
    RegisterHqmLanguageHook();
    const int saved = gLanguage.load();
    gPublicFunc.SetLanguage(2);
    const TPublicHqm hqm;
    EXPECT_EQ(hqm.GetHqmText(QStringLiteral("S3007")), QStringLiteral("Set public library database"));
    // The same id reads differently in the two tables, so a mix-up of GetHqmText and GetMsgText
    // shows.
    EXPECT_EQ(hqm.GetMsgText(QStringLiteral("S3007")),
              QStringLiteral("Public standard library configuration"));
    EXPECT_EQ(hqm.GetHqmText(QStringLiteral("S2189")), QStringLiteral("The item already in public lib."));
    EXPECT_EQ(hqm.GetHqmText(QStringLiteral("S2385")), QStringLiteral("The Standard will be Deleted?"));
    EXPECT_TRUE(hqm.GetHqmText(QStringLiteral("S9999")).isEmpty());
    gPublicFunc.SetLanguage(1);
    EXPECT_EQ(hqm.GetHqmText(QStringLiteral("S2058")), QStringLiteral("公共库"));
    // The language belongs to the process and is put back for later tests. A saved 0 is restored
    // as 1, which is also what SetLanguage makes of 0.
    gPublicFunc.SetLanguage(saved == 0 ? 1 : saved);
}
