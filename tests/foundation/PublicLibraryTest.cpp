/*
 * Moves standards from a local program into the central library and back again, on a real database
 * in a temporary folder. Program builds local standards in code and Upload sends one of them to
 * the library; LibraryRows then reads the library's rows, and ImportPublicStandardItem writes the
 * wanted item into a second Program. An upload gets its local tables as arguments, but the import
 * works on those behind the gdsStandard pointers, so UseAsProgram has to come first. Answers to
 * questions are queued before the call that asks them, and the library is judged by row counts or
 * by a full text dump.
 */
#include "foundation/PublicLibrary.h"

#include "foundation/HqmConnection.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/support/LocalStandardTables.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"
#include "vision/LearnedImage.h"
#include "vision/PictureCodecs.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

// The SQL texts in the tests repeat 'C100' and 'PCBA' as literals, so a change here has to be made
// there too.
const QString kCustomer = QStringLiteral("C100");
const QString kKind = QStringLiteral("PCBA");
// Both stations of the concurrent test open this text to reach one database. The ODBC test opens
// the same database by its file, SqlData/Hqm.sqlite, so the name Hqm is tied to that path.
const QString kCentralDb = QStringLiteral("SERVER=.;DATABASE=Hqm");

// The pattern depends on the seed and the position, so pictures of different records differ and a
// mix-up shows. The cast keeps the low eight bits: seed 1 and x 59 give 7 + 649 = 656, stored as
// 144.
Bitmap24 Picture(int width, int height, int seed)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(seed * 7 + x * 11);
            p[1] = static_cast<uint8_t>(seed * 13 + y * 19);
            p[2] = static_cast<uint8_t>(seed * 29 + x * y);
        }
    return picture;
}

// One program's standard tables holding standards built in code: each has a body record (a
// registered and a linked window) and a silk record (one registered window).
struct Program : LocalStandardTables
{
    // Returns the local id of the new standard. The tests count on its fixed make-up: one master
    // row, two image records and three windows.
    int AddStandard(const QString &item, const QString &isPublic = QStringLiteral("N"))
    {
        const int id = ++m.MaxStandardID;
        m.AppendRow();
        m.SetStandardID(id);
        m.SetTypeNameItem(QStringLiteral("R"), QStringLiteral("R0402-00%1").arg(id), item);
        m.SetImage(Picture(60, 40, id));
        m.SetWidthHeight(60, 40);
        // The 7 is a marker: a successful upload must replace it with 0, and a failed one must
        // leave it alone.
        m.SetPublic(isPublic, 7);
        m.SetCompCategory(2);
        m.SetMmvsp1(50.0);
        m.SetCost(1.5);
        m.Post();
        const struct
        {
            const char *kind;
            const char *isBody;
            int width1, height1;
            int windows;
        } records[] = {{"BODY", "Y", 20, 10, 2}, {"SILK", "N", 12, 8, 1}};
        for (const auto &r : records) {
            img.AppendNewImage();
            // Read after the append, so that it is the id of the new record, and kept because the
            // window rows below refer to it.
            const int imgId = img.MaxImgID;
            img.SetImgIdStandardId(imgId, id);
            img.SetImgInfo(QStringLiteral("W%1").arg(imgId), QString::fromLatin1(r.isBody),
                           QString::fromLatin1(r.kind), QStringLiteral("N"), QStringLiteral("Y"));
            img.SetWidth1Height1(r.width1, r.height1);
            img.SetStudyQtyNgType(3, QStringLiteral("Missing"));
            img.SetDpDdpDpxs(2.5, 1.5, 1.0);
            img.SetRectArea(12.5);
            img.SetPS(45000.0);
            Bitmap24 cached = Picture(r.width1, r.height1, imgId);
            // Learned kinds keep their picture in the layout ExpandBitmap4x makes, so a body of
            // width 20 is cached with width 80. Other kinds keep the plain picture.
            if (IsLearnedKind(QString::fromLatin1(r.kind))) {
                Bitmap24 packed;
                ExpandBitmap4x(cached, packed);
                cached = packed;
            }
            img.SetCachedImage(cached, QString::fromLatin1(r.kind));
            img.Post();
            for (int w = 0; w < r.windows; ++w) {
                d.Append();
                // The window number runs on over all the standards of one Program and is not
                // restarted for each record, so no two windows share one.
                d.SetStandardIdIdd(id, ++m_lastIdd);
                d.SetImgPlacement(imgId, 5 + w * 20, 6, 0);
                // A second window names the one just before it: the first two windows become D1,
                // registered, and D2 with "Link to:D1".
                d.SetNameAndLink(QStringLiteral("D%1").arg(m_lastIdd),
                                 w == 0 ? QStringLiteral("Register")
                                        : QStringLiteral("Link to:D%1").arg(m_lastIdd - 1));
                d.SetCreateTime(45001.0);
                d.Post();
            }
        }
        return id;
    }
    // Goes back to the row that was current before, so a check does not move the cursor under the
    // test. The standard must exist, as the value is taken from the row that is current after
    // Locate.
    QString FieldOf(int standardId, const QString &field)
    {
        const TBookmark mark = m.GetBookmark();
        m.Locate(QStringLiteral("StandardId"), standardId);
        const QString value = m.GetFieldValue(field).toString();
        TBookmark back = mark;
        m.GotoBookmark(back, true);
        return value;
    }
    // standardId goes in as the local id and comes back as the library's id after a success; after
    // a failure it is unchanged. To upload the same standard again a test has to pass the local id
    // afresh. Without a connection name the rows go to the fixture's library connection.
    bool Upload(int &standardId, bool withLearned = true, const QString &item = QString(),
                const QString &connection = QString())
    {
        return PublicLibrary::UploadStandardsToHqm(m, d, withLearned, item, standardId, kCustomer, kKind, img,
                                                   connection);
    }

private:
    int m_lastIdd = 0;
};

// Opens an empty library for each test and guards the process-wide pointers and flags that the
// tests redirect.
class PublicLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Everything is saved before the first ASSERT. A failing ASSERT leaves SetUp at once but
        // TearDown still runs, and it would otherwise put back null pointers and empty paths.
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        m_savedM = gdsStandardM;
        m_savedD = gdsStandardD;
        m_savedImg = gdsStandardImg;
        m_savedStudy = gPubSaveStudyData;
        m_savedTypes = gdsCompType;
        m_savedCounters = gdsNameMaxID;
        gAppPath = dir.path();
        QDir::setCurrent(dir.path());
        // With study data off the import asks no question about it;
        // DownloadWithStudyDataTakesCurrentRows turns it on for itself.
        gPubSaveStudyData = false;
        ASSERT_TRUE(SqlConnection::Open(TheDM().ConnHqm, kCentralDb));
        QSqlDatabase db = Db();
        ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
        ASSERT_TRUE(HqmSchema::Upgrade(db));
    }
    void TearDown() override
    {
        SqlConnection::Close(TheDM().ConnHqm);
        // The pointers may still aim at tables that were local to the test body and are gone by
        // now, so they must not stay in place for the next test.
        gdsStandardM = m_savedM;
        gdsStandardD = m_savedD;
        gdsStandardImg = m_savedImg;
        gPubSaveStudyData = m_savedStudy;
        gdsCompType = m_savedTypes;
        gdsNameMaxID = m_savedCounters;
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    // Qt allows a connection to be used only in the thread that opened it, so this and the helpers
    // built on it belong to the main thread.
    static QSqlDatabase Db() { return SqlConnection::Database(TheDM().ConnHqm); }
    // A failing statement ends only this helper. The failure is recorded with its text, and the
    // test itself goes on.
    static void Exec(const QString &statement)
    {
        QSqlQuery query(Db());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    // Gives -1 when the query fails. No test expects that number, so a misspelt table cannot pass
    // for an empty one.
    static int Count(const QString &table, const QString &where = QString())
    {
        QSqlQuery query(Db());
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)) ||
            !query.next())
            return -1;
        return query.value(0).toInt();
    }
    // The first column of the first row. A failing query or an empty result gives an invalid
    // value, which reads as 0 or as an empty text.
    static QVariant Value(const QString &statement)
    {
        QSqlQuery query(Db());
        if (!query.exec(statement) || !query.next())
            return QVariant();
        return query.value(0);
    }
    // Every row of the library tables as text, to compare the library before and after.
    static QStringList Dump()
    {
        QStringList rows;
        for (const char *table :
             {"CustomerInfo", "PubStandardM", "PubStandardD", "PubStandardDImg", "PubStandardItem"}) {
            QSqlQuery query(Db());
            // The fixed order makes two dumps comparable line by line, whatever order the engine
            // would choose by itself.
            query.exec(
                QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4, 5").arg(QString::fromLatin1(table)));
            while (query.next()) {
                QStringList values{QString::fromLatin1(table)};
                // Each value is added as text and as the hex of its bytes. Picture data does not
                // survive as text, so without the hex a changed picture could go unnoticed.
                for (int c = 0; c < query.record().count(); ++c)
                    values << query.value(c).toString() +
                                  QString::fromLatin1(query.value(c).toByteArray().toHex());
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // Counts the calls that match in both kind and text, so another message shown along the way
    // does not satisfy a check.
    int Asked(ScriptedDialogs::What what, const QString &text) const
    {
        int n = 0;
        for (const auto &call : dialogs.Calls())
            n += call.what == what && call.text == text;
        return n;
    }
    // Plain notices shown through the same dialog call count as well, not only yes-or-no
    // questions.
    int Questions() const
    {
        int n = 0;
        for (const auto &call : dialogs.Calls())
            n += call.what == ScriptedDialogs::What::Dialog;
        return n;
    }
    // The import has no parameters for the local tables and finds them through these pointers, so
    // the Program must live until the import is done.
    void UseAsProgram(Program &program)
    {
        gdsStandardM = &program.m;
        gdsStandardD = &program.d;
        gdsStandardImg = &program.img;
    }
    // The library window's rows of this customer and kind.
    static void LibraryRows(TClientDataSet &pubM, TClientDataSet &pubD)
    {
        // Reads a snapshot with the rows of every item, so it has to be called after the uploads;
        // picking the wanted item is left to the import.
        QByteArray packet;
        ASSERT_TRUE(gPublicHqm.GetRecodsetBase(
            QStringLiteral("SELECT * FROM PubStandardM WHERE CustomerNo = ? AND PcbKind = ?"), packet,
            {kCustomer, kKind}));
        ASSERT_TRUE(pubM.LoadFromBytes(packet));
        ASSERT_TRUE(gPublicHqm.GetRecodsetBase(
            QStringLiteral("SELECT * FROM PubStandardD WHERE CustomerNo = ? AND PcbKind = ?"), packet,
            {kCustomer, kKind}));
        ASSERT_TRUE(pubD.LoadFromBytes(packet));
    }

    TempFolder dir;
    ScriptedDialogs dialogs;

private:
    QString m_savedAppPath;
    QString m_savedCwd;
    TdsStandardM *m_savedM = nullptr;
    TdsStandardD *m_savedD = nullptr;
    TdsStandardImg *m_savedImg = nullptr;
    bool m_savedStudy = false;
    TdsCompType *m_savedTypes = nullptr;
    TdsNameMaxID *m_savedCounters = nullptr;
};

} // namespace

// A first upload writes the customer, one master row, one alias of the item to itself, one picture
// row per image record (distinct keys, learned pictures along) and one window row per window; the
// local standard becomes public and the library id comes back.
TEST_F(PublicLibraryTest, FirstUploadRowCounts)
{
    Program program;
    const int id = program.AddStandard(QStringLiteral("ITEM-1"));
    // A copy, because Upload overwrites its argument, while the local id is still needed to read
    // the local row below.
    int standardId = id;
    ASSERT_TRUE(program.Upload(standardId));
    // The first number of an empty library. It is the library's own count and not the local id, as
    // the test with two stations shows.
    EXPECT_EQ(standardId, 1);
    EXPECT_EQ(
        Count(QStringLiteral("CustomerInfo"), QStringLiteral("CustomerNo = 'C100' AND Comment = 'FromAOI'")),
        1);
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 1);
    EXPECT_EQ(
        Count(QStringLiteral("PubStandardItem"), QStringLiteral("Item = 'ITEM-1' AND NewItem = 'ITEM-1'")),
        1);
    EXPECT_EQ(Count(QStringLiteral("PubStandardDImg"), QStringLiteral("StandardId = 1")), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(DISTINCT StandardIdd) FROM PubStandardDImg")).toInt(), 2);
    EXPECT_EQ(Count(QStringLiteral("PubStandardDImg"), QStringLiteral("ImgD IS NOT NULL")), 2);
    EXPECT_EQ(Count(QStringLiteral("PubStandardD"), QStringLiteral("StandardId = 1")), 3);
    // AddStandard sets the area to 12.5, and the library must give 12.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT RectArea FROM PubStandardDImg WHERE InspectKind = 'BODY'")).toInt(), 12);
    // Joining the three columns lets one comparison check them all: "Y", "100000" and "N".
    EXPECT_EQ(
        Value(QStringLiteral("SELECT IsPublic || PublicStandardId || DwByBody FROM PubStandardM")).toString(),
        QStringLiteral("Y100000N"));
    Bitmap24 stored;
    // JPEG loses detail, so only the size is compared here and not the pixels.
    EXPECT_TRUE(DecodeJpeg(Value(QStringLiteral("SELECT Img FROM PubStandardM")).toByteArray(), stored));
    EXPECT_EQ(stored.Width(), 60);
    EXPECT_EQ(program.FieldOf(id, QStringLiteral("IsPublic")), QStringLiteral("Y"));
    EXPECT_EQ(program.FieldOf(id, QStringLiteral("PublicStandardId")), QStringLiteral("0"));
    // The upload must leave the caller's window table unfiltered, with all three rows visible
    // again.
    EXPECT_TRUE(program.d.DataSet().Filter().isEmpty());
    EXPECT_EQ(program.d.RecordCount(), 3);
}

// Uploading the same item again: Yes replaces the standard (old windows and picture rows gone, no
// second alias); No leaves the library exactly as it was.
TEST_F(PublicLibraryTest, ReuploadAskedBeforeReplacing)
{
    const struct
    {
        const char *name;
        bool yes;
    } cases[] = {{"Yes", true}, {"No", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds share one library. Without this the first upload of the second round would
        // already find the item and ask. CustomerInfo is kept, so that round also covers a
        // customer who is already known.
        Exec(QStringLiteral("DELETE FROM PubStandardM"));
        Exec(QStringLiteral("DELETE FROM PubStandardD"));
        Exec(QStringLiteral("DELETE FROM PubStandardDImg"));
        Exec(QStringLiteral("DELETE FROM PubStandardItem"));
        Program program;
        const int id = program.AddStandard(QStringLiteral("ITEM-1"));
        int first = id;
        ASSERT_TRUE(program.Upload(first));
        const QStringList before = Dump();
        const int asked = Questions();
        // Queued only now because the first upload must not ask anything; a question there would
        // have gone unanswered.
        dialogs.Answer(c.yes);
        // The variable used before now holds the library's id, so the local id is passed again in
        // a new one.
        int again = id;
        EXPECT_EQ(program.Upload(again), c.yes);
        const QString question =
            FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S3349")), {QStringLiteral("ITEM-1")});
        EXPECT_EQ(Questions(), asked + 1);
        EXPECT_EQ(dialogs.Calls().back().text, question);
        EXPECT_EQ(dialogs.Calls().back().kind, kDialogYesNo);
        EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 1);
        EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 1);
        // The counts are the same for both answers. If Yes added to the old rows instead of
        // replacing them, there would be 4 pictures and 6 windows.
        EXPECT_EQ(Count(QStringLiteral("PubStandardDImg")), 2);
        EXPECT_EQ(Count(QStringLiteral("PubStandardD")), 3);
        // Only No promises identical contents, pictures included; Yes writes the rows anew.
        if (!c.yes) {
            EXPECT_EQ(Dump(), before);
        }
        EXPECT_EQ(dialogs.Unanswered(), 0);
    }
}

// An alias whose library standard is gone is removed without a question and the item is uploaded
// under its own name; an alias to an existing standard sends the upload to that item.
TEST_F(PublicLibraryTest, AliasesStaleAndLive)
{
    Program program;
    const int id = program.AddStandard(QStringLiteral("ITEM-1"));
    // The local ITEM-1 is an alias of the library item GONE, which has no master row.
    Exec(QStringLiteral("INSERT INTO PubStandardItem VALUES ('C100', 'PCBA', 'GONE', 'ITEM-1')"));
    int standardId = id;
    ASSERT_TRUE(program.Upload(standardId));
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem"), QStringLiteral("Item = 'GONE'")), 0);
    EXPECT_EQ(
        Count(QStringLiteral("PubStandardItem"), QStringLiteral("Item = 'ITEM-1' AND NewItem = 'ITEM-1'")),
        1);
    EXPECT_EQ(Count(QStringLiteral("PubStandardM"), QStringLiteral("Item = 'ITEM-1'")), 1);

    const int other = program.AddStandard(QStringLiteral("ITEM-2"));
    // This alias points to ITEM-1, which the upload above has put into the library.
    Exec(QStringLiteral("INSERT INTO PubStandardItem VALUES ('C100', 'PCBA', 'ITEM-1', 'ITEM-2')"));
    // Following the alias leads to an existing standard, so the question about replacing comes up
    // and needs a Yes.
    dialogs.Answer(true);
    standardId = other;
    ASSERT_TRUE(program.Upload(standardId));
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 1);
    // The row keeps the name ITEM-1 but now holds the data of ITEM-2, as its component name shows.
    EXPECT_EQ(Value(QStringLiteral("SELECT CompName FROM PubStandardM WHERE Item = 'ITEM-1'")).toString(),
              QStringLiteral("R0402-00%1").arg(other));
    // ITEM-1 to itself and ITEM-2 to ITEM-1. The upload must not add an alias of ITEM-2 to itself.
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 2);
    EXPECT_EQ(
        Count(QStringLiteral("PubStandardItem"), QStringLiteral("NewItem = 'ITEM-2' AND Item = 'ITEM-2'")),
        0);
}

// A statement failing in the middle of an upload (here the second window row) rolls everything
// back: the library holds what it held, the local standard stays private, and the user is told.
TEST_F(PublicLibraryTest, FailureInTheMiddleChangesNothing)
{
    Program program;
    // An earlier standard gives the library something to lose, so a rollback that removed too much
    // would show in the dump.
    const int kept = program.AddStandard(QStringLiteral("ITEM-0"));
    int keptId = kept;
    ASSERT_TRUE(program.Upload(keptId));
    const int id = program.AddStandard(QStringLiteral("ITEM-1"));
    // The trigger counts the windows of ITEM-1 already stored: 0 lets the first one in, 1 stops
    // the second. The upload therefore fails after it has really written something.
    Exec(QStringLiteral(
        "CREATE TRIGGER FailSecondWindow BEFORE INSERT ON PubStandardD WHEN NEW.Item = 'ITEM-1' AND "
        "(SELECT COUNT(*) FROM PubStandardD WHERE Item = 'ITEM-1') = 1 BEGIN SELECT RAISE(ABORT, "
        "'disk full'); END"));
    const QStringList before = Dump();
    int standardId = id;
    EXPECT_FALSE(program.Upload(standardId));
    // Unchanged after the failure, which is why the same variable can be passed again further
    // down.
    EXPECT_EQ(standardId, id);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(program.FieldOf(id, QStringLiteral("IsPublic")), QStringLiteral("N"));
    EXPECT_EQ(program.FieldOf(id, QStringLiteral("PublicStandardId")), QStringLiteral("7"));
    EXPECT_EQ(Asked(ScriptedDialogs::What::Dialog, gPublicFunc.GetMsgText(QStringLiteral("S3012"))), 1);
    // The filter has to be cleared on the failing path too, or the image table would stay cut down
    // to one standard.
    EXPECT_TRUE(program.img.DataSet().Filter().isEmpty());

    Exec(QStringLiteral("DROP TRIGGER FailSecondWindow"));
    ASSERT_TRUE(program.Upload(standardId));
    // The next free number, so the attempt that was rolled back has used none up.
    EXPECT_EQ(standardId, 2);
}

// Two stations uploading at once, each on its own connection to the same database, get different
// library ids for every standard.
TEST_F(PublicLibraryTest, ConcurrentUploadsGetDistinctIds)
{
    constexpr int kPerStation = 6;
    // Each thread writes only its own element, and the main thread reads them after both joins, so
    // no lock is needed.
    std::vector<int> ids[2];
    bool ok[2] = {true, true};
    auto station = [&](int n) {
        // Each station opens a connection of its own inside its thread, since Qt does not let
        // threads share one.
        const QString connection = QStringLiteral("Station%1").arg(n);
        if (!SqlConnection::Open(connection, kCentralDb)) {
            ok[n] = false;
            return;
        }
        {
            // The inner block ends the Program before the connection it used is closed.
            Program program;
            for (int i = 0; i < kPerStation; ++i) {
                // Item names hold the station number, so the stations do not meet on an item and
                // no question about replacing arises. The local ids are counted separately in each
                // Program, so distinct ids can come only from the library.
                const int local = program.AddStandard(QStringLiteral("S%1-%2").arg(n).arg(i));
                int standardId = local;
                // The upload stands left of &&, so it is still carried out after an earlier one
                // has failed.
                ok[n] = program.Upload(standardId, true, QString(), connection) && ok[n];
                ids[n].push_back(standardId);
            }
        }
        SqlConnection::Close(connection);
    };
    std::thread a(station, 0);
    std::thread b(station, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
    std::set<int> all(ids[0].begin(), ids[0].end());
    all.insert(ids[1].begin(), ids[1].end());
    // The set drops duplicates, so it reaches 12 only if all the ids differ.
    EXPECT_EQ(all.size(), static_cast<size_t>(2 * kPerStation));
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 2 * kPerStation);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(DISTINCT StandardId) FROM PubStandardDImg")).toInt(),
              2 * kPerStation);
}

// An item the program already has, in any letter case, is refused with S3057 and nothing changes.
TEST_F(PublicLibraryTest, DownloadRefusesExistingItemInAnyCase)
{
    Program source;
    // Three spellings are in play: "item-1" in the library, "ITEM-1" in the program and "Item-1"
    // in the request.
    int standardId = source.AddStandard(QStringLiteral("item-1"));
    ASSERT_TRUE(source.Upload(standardId));
    Program target;
    target.AddStandard(QStringLiteral("ITEM-1"));
    UseAsProgram(target);
    TClientDataSet pubM, pubD;
    LibraryRows(pubM, pubD);
    EXPECT_FALSE(
        PublicLibrary::ImportPublicStandardItem(pubM, pubD, QStringLiteral("Item-1"), kKind, kCustomer));
    EXPECT_EQ(Asked(ScriptedDialogs::What::Dialog, gPublicFunc.GetMsgText(QStringLiteral("S3057"))), 1);
    // One standard with three windows and two image records, exactly what AddStandard made.
    EXPECT_EQ(target.m.RecordCount(), 1);
    EXPECT_EQ(target.d.RecordCount(), 3);
    EXPECT_EQ(target.img.RecordCount(), 2);
}

// A download without study data asks nothing and makes the learned pictures from the standard
// picture (body windows in the learned layout); a linked window takes its record's new image id.
TEST_F(PublicLibraryTest, DownloadBuildsPicturesFromStandardPicture)
{
    Program source;
    int standardId = source.AddStandard(QStringLiteral("ITEM-1"));
    ASSERT_TRUE(source.Upload(standardId));
    Program target;
    // This standard takes the first local numbers, so the imported one must get standard id 2 and
    // image ids 3 and 4. Numbers copied over from the source would collide and show.
    target.AddStandard(QStringLiteral("OTHER"));
    UseAsProgram(target);
    TClientDataSet pubM, pubD;
    LibraryRows(pubM, pubD);
    // The request is in lower case and still finds ITEM-1; the spelling stored below is the
    // library's.
    ASSERT_TRUE(
        PublicLibrary::ImportPublicStandardItem(pubM, pubD, QStringLiteral("item-1"), kKind, kCustomer));
    EXPECT_EQ(Asked(ScriptedDialogs::What::TimedMessage, gPublicFunc.GetMsgText(QStringLiteral("S1498"))), 1);
    EXPECT_EQ(dialogs.Unanswered(), 0);
    ASSERT_EQ(target.m.RecordCount(), 2);
    ASSERT_TRUE(target.m.Locate(QStringLiteral("StandardId"), 2));
    EXPECT_EQ(target.m.GetFieldValue(QStringLiteral("Item")).toString(), QStringLiteral("ITEM-1"));
    EXPECT_EQ(target.m.GetFieldValue(QStringLiteral("IsPublic")).toString(), QStringLiteral("Y"));
    // The imported standard keeps the library's id as its link back, while its own id is the new
    // local 2.
    EXPECT_EQ(target.m.GetFieldValue(QStringLiteral("PublicStandardId")).toInt(), standardId);
    Bitmap24 standardPicture;
    EXPECT_TRUE(target.m.GetImage(standardPicture));
    EXPECT_EQ(standardPicture.Width(), 60);

    ASSERT_TRUE(target.img.SetFilter(QStringLiteral("StandardId=2")));
    ASSERT_EQ(target.img.RecordCount(), 2);
    for (target.img.First(); !target.img.Eof(); target.img.Next()) {
        const QString kind = target.img.GetFieldValue(QStringLiteral("InspectKind")).toString();
        SCOPED_TRACE(kind.toStdString());
        Bitmap24 cached;
        if (kind == QLatin1String("BODY")) {
            target.img.GetCachedPackedImage(cached);
            // The body picture is in the learned layout, four times the window's width. Nothing
            // learned was taken over, so StudyQty starts at 0 although the source had 3.
            EXPECT_EQ(cached.Width(), 4 * 20);
            EXPECT_EQ(target.img.GetFieldValue(QStringLiteral("StudyQty")).toInt(), 0);
            // The colour statistics of the pre-processed cut replace the record's.
            EXPECT_GT(target.img.GetFieldValue(QStringLiteral("R1")).toDouble(), 0.0);
        } else {
            // The silk record is not of a learned kind, so its picture keeps the plain window
            // width.
            target.img.GetCachedImage(cached);
            EXPECT_EQ(cached.Width(), 12);
        }
    }
    target.img.SetFilter(QString());
    ASSERT_TRUE(target.d.SetFilter(QStringLiteral("StandardId=2")));
    std::set<int> imgIds;
    int windows = 0;
    for (target.d.First(); !target.d.Eof(); target.d.Next(), ++windows)
        imgIds.insert(target.d.GetFieldValue(QStringLiteral("ImgId")).toInt());
    EXPECT_EQ(windows, 3);
    // Three windows share two image ids, because the linked body window takes the same new id as
    // the registered one.
    EXPECT_EQ(imgIds, (std::set<int>{3, 4}));
    target.d.SetFilter(QString());
}

// With study data asked for and Yes answered, the learned pictures come from the library's rows of
// the current library standard, also after it was replaced.
TEST_F(PublicLibraryTest, DownloadWithStudyDataTakesCurrentRows)
{
    Program source;
    const int local = source.AddStandard(QStringLiteral("ITEM-1"));
    int standardId = local;
    ASSERT_TRUE(source.Upload(standardId));
    dialogs.Answer(true);
    // The first upload has put the library's id here, so the local id is set again.
    standardId = local;
    ASSERT_TRUE(source.Upload(standardId));
    EXPECT_EQ(Count(QStringLiteral("PubStandardDImg")), 2);

    // Set after the uploads, so that it is the import below that asks; the Yes queued for it
    // answers S3357.
    gPubSaveStudyData = true;
    Program target;
    UseAsProgram(target);
    TClientDataSet pubM, pubD;
    LibraryRows(pubM, pubD);
    dialogs.Answer(true);
    ASSERT_TRUE(
        PublicLibrary::ImportPublicStandardItem(pubM, pubD, QStringLiteral("ITEM-1"), kKind, kCustomer));
    EXPECT_EQ(Asked(ScriptedDialogs::What::Dialog, gPublicFunc.GetMsgText(QStringLiteral("S3357"))), 1);
    ASSERT_TRUE(target.img.Locate(QStringLiteral("InspectKind"), QStringLiteral("BODY")));
    Bitmap24 packed, expected;
    target.img.GetCachedPackedImage(packed);
    // The body is the first image record of the source, so its picture was made with seed 1. The
    // expected one takes the same steps as AddStandard.
    ExpandBitmap4x(Picture(20, 10, 1), expected);
    ASSERT_EQ(packed.Width(), expected.Width());
    // Compared byte for byte, so the learned picture must have passed through the library without
    // loss.
    EXPECT_EQ(EncodeBmp(packed), EncodeBmp(expected));
    // The count comes along with the learned picture; a picture rebuilt from the standard picture
    // would have 0.
    EXPECT_EQ(target.img.GetFieldValue(QStringLiteral("StudyQty")).toInt(), 3);
}

// A standard that is not in the tables uploads nothing.
TEST_F(PublicLibraryTest, MissingStandardUploadsNothing)
{
    Program program;
    int standardId = 5;
    EXPECT_FALSE(program.Upload(standardId));
    program.AddStandard(QStringLiteral("ITEM-1"));
    // The program now has a standard, but still not number 5. The upload must not fall back on
    // whatever row is current.
    EXPECT_FALSE(program.Upload(standardId));
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 0);
    // The customer must not be created either, so the standard has to be found before anything is
    // kept.
    EXPECT_EQ(Count(QStringLiteral("CustomerInfo")), 0);
}

// A body standard downloaded into the program is named after its type's prefix and the body
// window's size, with the next number of that base.
TEST_F(PublicLibraryTest, DownloadNamesStandardAfterType)
{
    Program source;
    int standardId = source.AddStandard(QStringLiteral("ITEM-1"));
    ASSERT_TRUE(source.m.Edit());
    // Renamed so that the expected name cannot simply have been carried over from the source.
    source.m.SetFieldValue(QStringLiteral("CompName"), QStringLiteral("SOURCE"));
    source.m.Post();
    ASSERT_TRUE(source.Upload(standardId));

    TdsCompType types;
    ASSERT_TRUE(types.CreateTable());
    types.Append();
    // AddStandard gives its standards the type R. The prefix Q differs from that id, so the name
    // checked below can only come from the prefix.
    types.SetRow(QStringLiteral("R"), QStringLiteral("Resistor"), QString(), QStringLiteral("Q"), 1);
    types.Post();
    Program target;
    TdsNcCompM comps;
    ASSERT_TRUE(comps.CreateTable());
    TdsNameMaxID counters;
    // The counters are built while the target is still empty, so the first number handed out is
    // 001.
    counters.Build(target.m, types, comps);
    gdsCompType = &types;
    gdsNameMaxID = &counters;
    UseAsProgram(target);
    TClientDataSet pubM, pubD;
    LibraryRows(pubM, pubD);
    ASSERT_TRUE(
        PublicLibrary::ImportPublicStandardItem(pubM, pubD, QStringLiteral("ITEM-1"), kKind, kCustomer));
    ASSERT_EQ(target.m.RecordCount(), 1);
    target.m.First();
    EXPECT_EQ(target.m.GetFieldValue(QStringLiteral("CompName")).toString(), QStringLiteral("Q-001"));
}

// Through an ODBC connection the upload is one transaction as well: a failure rolls it back.
TEST_F(PublicLibraryTest, OdbcUploadRollsBack)
{
    const QString odbc = QStringLiteral("OdbcLibrary");
    // The fixture's own connection stays open on the same file, so Exec and Count see from outside
    // what the ODBC upload has left behind.
    ASSERT_TRUE(SqlConnection::Open(odbc, QStringLiteral("DRIVER={SQLite3};Database=") +
                                              dir.file(QStringLiteral("SqlData/Hqm.sqlite"))));
    Program program;
    const int id = program.AddStandard(QStringLiteral("ITEM-1"));
    // Refuses the first picture row already, so the upload cannot complete.
    Exec(
        QStringLiteral("CREATE TRIGGER FailImages BEFORE INSERT ON PubStandardDImg BEGIN SELECT RAISE(ABORT, "
                       "'refused'); END"));
    int standardId = id;
    EXPECT_FALSE(program.Upload(standardId, true, QString(), odbc));
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 0);
    EXPECT_EQ(Count(QStringLiteral("CustomerInfo")), 0);
    EXPECT_EQ(program.FieldOf(id, QStringLiteral("IsPublic")), QStringLiteral("N"));
    Exec(QStringLiteral("DROP TRIGGER FailImages"));
    // The failed upload left standardId at the local id, so it can be used again as it is.
    ASSERT_TRUE(program.Upload(standardId, true, QString(), odbc));
    EXPECT_EQ(Count(QStringLiteral("PubStandardDImg")), 2);
    EXPECT_EQ(Count(QStringLiteral("PubStandardD")), 3);
    // TearDown closes only the fixture's connection, so this one has to be closed here.
    SqlConnection::Close(odbc);
}

// A library row with an absurd window size is downloaded without a picture for that window instead
// of ending the program.
TEST_F(PublicLibraryTest, DownloadSurvivesAbsurdWindowSize)
{
    // The huge value still fits an int, but width times height times three bytes is 12 billion
    // billion, more than even a signed 64-bit number holds. A size check has to come before that
    // product.
    const struct
    {
        const char *name;
        const char *width1;
    } cases[] = {{"huge", "2000000000"}, {"negative", "-5"}, {"zero", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the master row and the alias gone the item counts as new, so the upload in each
        // round asks nothing.
        Exec(QStringLiteral("DELETE FROM PubStandardM"));
        Exec(QStringLiteral("DELETE FROM PubStandardItem"));
        Program source;
        int standardId = source.AddStandard(QStringLiteral("ITEM-1"));
        ASSERT_TRUE(source.Upload(standardId));
        // Both places marked %1 get the same number. Only the silk record is spoilt; the body
        // record stays as it was, for comparison.
        Exec(QStringLiteral("UPDATE PubStandardDImg SET Width1 = %1, Height1 = %1 WHERE InspectKind = 'SILK'")
                 .arg(QString::fromLatin1(c.width1)));
        Program target;
        UseAsProgram(target);
        TClientDataSet pubM, pubD;
        LibraryRows(pubM, pubD);
        ASSERT_TRUE(
            PublicLibrary::ImportPublicStandardItem(pubM, pubD, QStringLiteral("ITEM-1"), kKind, kCustomer));
        ASSERT_TRUE(target.img.Locate(QStringLiteral("InspectKind"), QStringLiteral("SILK")));
        Bitmap24 cached;
        target.img.GetCachedImage(cached);
        // The record itself is imported and only its picture is left out.
        EXPECT_TRUE(cached.IsEmpty());
        ASSERT_TRUE(target.img.Locate(QStringLiteral("InspectKind"), QStringLiteral("BODY")));
        target.img.GetCachedPackedImage(cached);
        // One bad row must not cost the others their pictures: the body still gets its learned
        // layout, 4 times 20 wide.
        EXPECT_EQ(cached.Width(), 80);
    }
}
