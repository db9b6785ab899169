/*
 * Checks the store's lists, searches, additions, deletions and pictures against a real SQLite
 * database, and its resolution and search-pattern helpers without one. The fixture builds the
 * schema in a temporary folder before each database test, and the test parameter decides which
 * connection name the store and the helper queries share. Tests insert rows with plain SQL, call
 * the store, then read the result back from the returned packet or straight from the tables. Since
 * the helpers write through the same connection as the store, a failure there counts against the
 * driver under test as well.
 */
#include "standards/PublicLibraryStore.h"

#include "foundation/HqmConnection.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

using PublicLibraryStore::Store;

namespace {

// Rows are inserted and queried under this one board kind, so the tests tell standards apart by
// customer and item alone.
const QString kKind = QStringLiteral("PCBA");

// A central database with a few standards, reached through the embedded driver and through the
// SQLite ODBC driver on the same file; each test runs on both.
class PublicLibraryStoreTest : public ::testing::TestWithParam<bool>
{
protected:
    // The application path and the working directory move to the temporary folder before the first
    // Open, whose connection text names a database but no folder. The ODBC branch then expects
    // that database at SqlData/Hqm.sqlite below the same folder. A fatal failure here skips the
    // test body, but TearDown still runs.
    void SetUp() override
    {
        // Both values are process-wide, so they are kept for TearDown to put back; otherwise later
        // tests would run with paths into a deleted folder.
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        gAppPath = m_dir.path();
        QDir::setCurrent(m_dir.path());
        ASSERT_TRUE(SqlConnection::Open(TheDM().ConnHqm, QStringLiteral("SERVER=.;DATABASE=Hqm")));
        QSqlDatabase db = SqlConnection::Database(TheDM().ConnHqm);
        ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
        ASSERT_TRUE(HqmSchema::Upgrade(db));
        // ODBC is opened last because it needs the file and the tables that the embedded
        // connection has just made. The embedded connection stays open beside it.
        if (GetParam()) {
            QString why;
            ASSERT_TRUE(SqlConnection::Open(kOdbc,
                                            QStringLiteral("DRIVER={SQLite3};Database=") +
                                                m_dir.file(QStringLiteral("SqlData/Hqm.sqlite")),
                                            &why))
                << why.toStdString();
            // Set only once the ODBC connection is open. In the embedded run it stays empty, which
            // Db() takes to mean ConnHqm.
            m_connection = kOdbc;
        }
    }
    // Connections are closed and the working directory is moved away while m_dir still exists; its
    // destructor runs after this, and Windows does not remove a folder that holds an open file or
    // is the current directory. kOdbc is closed in the embedded run too, where it was never
    // opened.
    void TearDown() override
    {
        SqlConnection::Close(kOdbc);
        SqlConnection::Close(TheDM().ConnHqm);
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    // The connection the store works on.
    QSqlDatabase Db() const
    {
        return SqlConnection::Database(m_connection.isEmpty() ? TheDM().ConnHqm : m_connection);
    }
    // A new store for each call, so nothing a test sees can depend on state kept in a Store object
    // between calls.
    Store TheStore() const { return Store(m_connection); }
    // Values are bound to the question marks in order. The ASSERT leaves only this helper: a
    // failing statement marks the test as failed, but the test goes on with its next line.
    void Exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase db = Db();
        QString why;
        ASSERT_TRUE(SqlConnection::Run(db, statement, &why, values)) << why.toStdString();
    }
    // A null item counts the whole table, while an empty but non-null one would count the rows
    // whose Item is ''. The table name is joined into the text because SQL cannot bind a name as a
    // parameter.
    int Count(const QString &table, const QString &item = QString())
    {
        QSqlDatabase db = Db();
        return item.isNull() ? SqlConnection::Count(db, QStringLiteral("SELECT COUNT(*) FROM ") + table, {})
                             : SqlConnection::Count(db,
                                                    QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                                        QStringLiteral(" WHERE Item = ?"),
                                                    {item});
    }
    // A standard with its own part number, windows windows and one picture record.
    void AddStandard(const QString &customer, const QString &item, const QString &name, const QString &type,
                     int windows = 1, double mmvsp1 = 40)
    {
        Exec(QStringLiteral(
                 "INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, CompName, CompTypeId, mmvsp1) "
                 "VALUES (?, ?, ?, ?, ?, ?)"),
             {customer, kKind, item, name, type, mmvsp1});
        // The own part number is the row whose NewItem equals Item. It is what PartNumbers lists
        // for a fresh standard, and it adds one to each count of PubStandardItem.
        Exec(QStringLiteral(
                 "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) VALUES (?, ?, ?, ?)"),
             {customer, kKind, item, item});
        // Windows are numbered from 1, so windows = 3 gives D1, D2 and D3.
        for (int w = 1; w <= windows; ++w)
            Exec(
                QStringLiteral("INSERT INTO PubStandardD (CustomerNo, PcbKind, Item, StandardIdd, CompDName) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {customer, kKind, item, w, QStringLiteral("D%1").arg(w)});
        // One picture record, for window 1, however many windows there are.
        Exec(QStringLiteral("INSERT INTO PubStandardDImg (CustomerNo, PcbKind, Item, StandardIdd, ImgName) "
                            "VALUES (?, ?, ?, 1, 'W1')"),
             {customer, kKind, item});
    }
    // Values are sorted, so a comparison ignores the packet's row order but still sees duplicates;
    // expected lists must be written in sorted order. A packet that does not load gives a marker
    // text, which keeps it apart from a valid packet without rows.
    static QStringList Column(const QByteArray &packet, const QString &field)
    {
        TClientDataSet rows;
        QStringList values;
        if (!rows.LoadFromBytes(packet))
            return {QStringLiteral("<no packet>")};
        for (rows.First(); !rows.Eof(); rows.Next())
            values << rows.FieldByName(field)->AsString();
        values.sort();
        return values;
    }

    const QString kOdbc = QStringLiteral("OdbcStore");
    // A new fixture object is made for each test, so each starts with its own folder and an empty
    // database.
    TempFolder m_dir;
    QString m_connection;
    QString m_savedAppPath;
    QString m_savedCwd;
};

// An empty customer box is the customer "" of its own: its standards, not every customer's.
TEST_P(PublicLibraryStoreTest, EmptyCustomerListsItsOwnStandards)
{
    // E1 and X1 share name and type, so only the customer can separate them. The row holds an
    // empty string while the calls below pass a null QString; the store has to treat the two
    // alike, as SQL's NULL equals nothing.
    AddStandard(QStringLiteral(""), QStringLiteral("E1"), QStringLiteral("R0402"), QStringLiteral("ChipR"));
    AddStandard(QStringLiteral("C1"), QStringLiteral("X1"), QStringLiteral("R0402"), QStringLiteral("ChipR"));
    QByteArray packet;
    ASSERT_TRUE(TheStore().Standards(QString(), kKind, packet));
    EXPECT_EQ(Column(packet, QStringLiteral("Item")), QStringList{QStringLiteral("E1")});
    ASSERT_TRUE(TheStore().Windows(QString(), kKind, packet));
    EXPECT_EQ(Column(packet, QStringLiteral("Item")), QStringList{QStringLiteral("E1")});
    ASSERT_TRUE(TheStore().PartNumbers(QString(), kKind, packet));
    EXPECT_EQ(Column(packet, QStringLiteral("NewItem")), QStringList{QStringLiteral("E1")});
}

// Search texts match literally: "%", "_", "[", the backslash and the quote are characters, not
// patterns or SQL.
TEST_P(PublicLibraryStoreTest, SearchMatchesTextLiterally)
{
    // Holds both LIKE wildcards and a quote. Read as a pattern, it would also match 500XA' below:
    // % takes the second 0 and _ takes the X.
    const QString odd = QStringLiteral("50%_A'");
    AddStandard(QStringLiteral("C1"), odd, odd, QStringLiteral("ChipR"));
    // SQL Server's LIKE reads [5] as a set of characters, so unescaped it would match any text
    // with a 5; SQLite takes the brackets literally.
    AddStandard(QStringLiteral("C1"), QStringLiteral("[5]0"), QStringLiteral("bracket"),
                QStringLiteral("ChipR"));
    AddStandard(QStringLiteral("C1"), QStringLiteral("500XA'"), QStringLiteral("500XA'"),
                QStringLiteral("ChipR"));
    AddStandard(QStringLiteral("C1"), QStringLiteral("50%ZA"), QStringLiteral("50%ZA"),
                QStringLiteral("ChipR"));
    // Contains the odd text after a prefix, so an item search must find it in the middle. Its name
    // is "other", so the case with both boxes filled must drop it: the two texts narrow the list
    // together.
    AddStandard(QStringLiteral("C1"), QStringLiteral("Q\\50%_A'"), QStringLiteral("other"),
                QStringLiteral("ChipR"));
    const struct
    {
        QString item, name;
        QStringList expected;
    } cases[] = {
        {odd, QString(), {QStringLiteral("50%_A'"), QStringLiteral("Q\\50%_A'")}},
        {QString(), odd, {odd}},
        {odd, odd, {odd}},
        {QStringLiteral("\\50"), QString(), {QStringLiteral("Q\\50%_A'")}},
        {QStringLiteral("[5]"), QString(), {QStringLiteral("[5]0")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.item + QLatin1Char('|') + c.name).toStdString());
        QByteArray packet;
        ASSERT_TRUE(TheStore().Standards(QStringLiteral("C1"), kKind, packet, c.item, c.name));
        EXPECT_EQ(Column(packet, QStringLiteral("Item")), c.expected);
    }
    QByteArray windows;
    ASSERT_TRUE(TheStore().Windows(QStringLiteral("C1"), kKind, windows, odd));
    EXPECT_EQ(Column(windows, QStringLiteral("Item")),
              (QStringList{QStringLiteral("50%_A'"), QStringLiteral("Q\\50%_A'")}));
    // All five standards are still there after searches whose text carries a quote.
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 5);
}

// A search with both boxes empty gives the refresh's lists.
TEST_P(PublicLibraryStoreTest, EmptySearchEqualsRefresh)
{
    // Two windows here and one for A2 give D1, D1, D2 in the window list; A3 belongs to C2 and
    // must stay out.
    AddStandard(QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("N1"), QStringLiteral("ChipR"), 2);
    AddStandard(QStringLiteral("C1"), QStringLiteral("A2"), QStringLiteral("N2"), QStringLiteral("ChipC"));
    AddStandard(QStringLiteral("C2"), QStringLiteral("A3"), QStringLiteral("N3"), QStringLiteral("ChipC"));
    QByteArray refresh, search, refreshD, searchD;
    ASSERT_TRUE(TheStore().Standards(QStringLiteral("C1"), kKind, refresh));
    ASSERT_TRUE(TheStore().Standards(QStringLiteral("C1"), kKind, search, QString(), QString()));
    ASSERT_TRUE(TheStore().Windows(QStringLiteral("C1"), kKind, refreshD));
    ASSERT_TRUE(TheStore().Windows(QStringLiteral("C1"), kKind, searchD, QString()));
    // Compares the packets byte for byte, which covers the row order that Column would hide by
    // sorting.
    EXPECT_EQ(refresh, search);
    EXPECT_EQ(refreshD, searchD);
    EXPECT_EQ(Column(refresh, QStringLiteral("Item")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(Column(refreshD, QStringLiteral("CompDName")),
              (QStringList{QStringLiteral("D1"), QStringLiteral("D1"), QStringLiteral("D2")}));
}

// A part number that the customer and board kind have already, for any standard, is not added
// again; a new one is, under the current standard.
TEST_P(PublicLibraryStoreTest, AddPartNumberOnlyWhenNew)
{
    AddStandard(QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("N1"), QStringLiteral("ChipR"));
    AddStandard(QStringLiteral("C1"), QStringLiteral("A2"), QStringLiteral("N2"), QStringLiteral("ChipR"));
    AddStandard(QStringLiteral("C2"), QStringLiteral("B1"), QStringLiteral("N3"), QStringLiteral("ChipR"));
    // A2 is taken as the own part number of the other standard, so A1 cannot have it.
    EXPECT_EQ(
        TheStore().AddPartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A1"), QStringLiteral("A2")),
        Store::AddResult::Exists);
    // B1 exists only under customer C2, which does not block it for C1. From here on it is taken
    // in C1, so the same number under A2 is refused next.
    EXPECT_EQ(
        TheStore().AddPartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A1"), QStringLiteral("B1")),
        Store::AddResult::Added);
    EXPECT_EQ(
        TheStore().AddPartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A2"), QStringLiteral("B1")),
        Store::AddResult::Exists);
    // Three own rows and the one added B1; A1 holds its own row and B1.
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 4);
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem"), QStringLiteral("A1")), 2);
}

// The own part-number row of a standard stays; a further one goes.
TEST_P(PublicLibraryStoreTest, OwnPartNumberIsNeverRemoved)
{
    AddStandard(QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("N1"), QStringLiteral("ChipR"));
    ASSERT_EQ(
        TheStore().AddPartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A1"), QStringLiteral("A9")),
        Store::AddResult::Added);
    EXPECT_EQ(
        TheStore().RemovePartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A1"), QStringLiteral("A1")),
        Store::RemoveResult::OwnPartNumber);
    // Still the own row and A9: the refused call removed nothing.
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 2);
    EXPECT_EQ(
        TheStore().RemovePartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A1"), QStringLiteral("A9")),
        Store::RemoveResult::Removed);
    QByteArray packet;
    ASSERT_TRUE(TheStore().PartNumbers(QStringLiteral("C1"), kKind, packet));
    EXPECT_EQ(Column(packet, QStringLiteral("NewItem")), QStringList{QStringLiteral("A1")});
}

// A delete takes the standard's rows of all four tables and nothing of another standard; a failure
// in any statement leaves all of them.
TEST_P(PublicLibraryStoreTest, DeleteIsAllOrNothing)
{
    // Different window counts for A1 and A2 make rows taken from the wrong standard show up in the
    // counts.
    AddStandard(QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("N1"), QStringLiteral("ChipR"), 3);
    AddStandard(QStringLiteral("C1"), QStringLiteral("A2"), QStringLiteral("N2"), QStringLiteral("ChipR"), 2);
    ASSERT_EQ(
        TheStore().AddPartNumber(QStringLiteral("C1"), kKind, QStringLiteral("A1"), QStringLiteral("A7")),
        Store::AddResult::Added);
    const QStringList tables{QStringLiteral("PubStandardM"), QStringLiteral("PubStandardD"),
                             QStringLiteral("PubStandardDImg"), QStringLiteral("PubStandardItem")};

    // RAISE(ABORT) undoes only the statement that hit it and leaves an open transaction, with its
    // earlier changes, in place. The counts below therefore hold only if deletes already made in
    // other tables are rolled back. The trigger fires per row, so it needs the picture record from
    // AddStandard.
    Exec(QStringLiteral("CREATE TRIGGER RefuseDelete BEFORE DELETE ON PubStandardDImg BEGIN SELECT "
                        "RAISE(ABORT, 'refused'); END"));
    QString why;
    EXPECT_FALSE(TheStore().DeleteStandard(QStringLiteral("C1"), kKind, QStringLiteral("A1"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("refused"))) << why.toStdString();
    // In the order of tables: one standard, three windows, one picture record, and the own part
    // number plus A7.
    const int before[] = {1, 3, 1, 2};
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(Count(tables[i], QStringLiteral("A1")), before[i]) << tables[i].toStdString();
    // With the trigger gone the same delete must succeed, which also shows that the failed one
    // left the connection usable.
    Exec(QStringLiteral("DROP TRIGGER RefuseDelete"));

    EXPECT_TRUE(TheStore().DeleteStandard(QStringLiteral("C1"), kKind, QStringLiteral("A1")));
    const int others[] = {1, 2, 1, 1};
    for (int i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(Count(tables[i], QStringLiteral("A1")), 0) << tables[i].toStdString();
        EXPECT_EQ(Count(tables[i], QStringLiteral("A2")), others[i]) << tables[i].toStdString();
    }
}

// A first visit to an empty customer table creates the customer "NEW"; a table with customers is
// only read.
TEST_P(PublicLibraryStoreTest, NewCustomerOnlyInEmptyTable)
{
    QByteArray packet;
    bool seeded = false;
    ASSERT_TRUE(TheStore().Customers(packet, &seeded));
    EXPECT_TRUE(seeded);
    EXPECT_EQ(Column(packet, QStringLiteral("CustomerNo")), QStringList{QStringLiteral("NEW")});
    EXPECT_EQ(Column(packet, QStringLiteral("CreateDate")),
              QStringList{QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))});
    // One row with an empty name; Qt compares a null QString equal to an empty one.
    EXPECT_EQ(Column(packet, QStringLiteral("CustomerName")), QStringList{QString()});

    // The row made by the first call now fills the table, so the flag must go back to false and no
    // second row may appear.
    ASSERT_TRUE(TheStore().Customers(packet, &seeded));
    EXPECT_FALSE(seeded);
    EXPECT_EQ(Count(QStringLiteral("CustomerInfo")), 1);
}

// A customer query that fails is no empty table: nothing is deleted and "NEW" is not added. Here
// the customer rows sit behind a view whose reading fails while its writes reach the rows, as on a
// server whose query timed out.
TEST_P(PublicLibraryStoreTest, FailingCustomerQueryLeavesTable)
{
    Exec(QStringLiteral("ALTER TABLE CustomerInfo RENAME TO CustomerRows"));
    Exec(QStringLiteral("INSERT INTO CustomerRows (CustomerNo, CustomerName) VALUES ('C1', 'One')"));
    Exec(QStringLiteral("INSERT INTO CustomerRows (CustomerNo, CustomerName) VALUES ('C2', 'Two')"));
    // The subtraction gives the smallest 64-bit integer, whose absolute value does not fit;
    // SQLite's abs() raises an overflow error for it, so reading the view fails although the view
    // itself exists.
    Exec(QStringLiteral("CREATE VIEW CustomerInfo AS SELECT CustomerNo, CustomerName, CreateDate, Comment "
                        "FROM CustomerRows WHERE abs(-9223372036854775807 - 1) > 0"));
    Exec(QStringLiteral("CREATE TRIGGER PassDelete INSTEAD OF DELETE ON CustomerInfo BEGIN DELETE FROM "
                        "CustomerRows; END"));
    // SQLite refuses writes to a view that has no INSTEAD OF trigger. With this one an inserted
    // "NEW" would land in CustomerRows and show in the counts below.
    Exec(QStringLiteral("CREATE TRIGGER PassInsert INSTEAD OF INSERT ON CustomerInfo BEGIN INSERT INTO "
                        "CustomerRows (CustomerNo) VALUES (new.CustomerNo); END"));
    QByteArray packet;
    // Starts as true, so the check below proves that a failing call clears the flag.
    bool seeded = true;
    EXPECT_FALSE(TheStore().Customers(packet, &seeded));
    EXPECT_FALSE(seeded);
    EXPECT_EQ(Column(packet, QStringLiteral("CustomerNo")), QStringList{QStringLiteral("<no packet>")});
    QSqlDatabase db = Db();
    // Counts the renamed table directly, since reading through the view fails.
    EXPECT_EQ(SqlConnection::Count(db, QStringLiteral("SELECT COUNT(*) FROM CustomerRows"), {}), 2);
    EXPECT_EQ(SqlConnection::Count(
                  db, QStringLiteral("SELECT COUNT(*) FROM CustomerRows WHERE CustomerNo = 'NEW'"), {}),
              0);
}

// The picture of a standard, empty when its field is empty; the list's resolution in micrometres
// per pixel, halves to even and none for 0.
TEST_P(PublicLibraryStoreTest, PictureAndResolution)
{
    AddStandard(QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("N1"), QStringLiteral("ChipR"), 1,
                80);
    AddStandard(QStringLiteral("C1"), QStringLiteral("A2"), QStringLiteral("N2"), QStringLiteral("ChipR"), 1,
                0);
    // The length is given because the bytes are binary: two escaped ones and four letters make 6.
    // A2 gets no picture and keeps its field empty.
    Exec(QStringLiteral("UPDATE PubStandardM SET Img = ? WHERE Item = 'A1'"),
         {QByteArray("\xff\xd8jpeg", 6)});
    QByteArray jpeg;
    ASSERT_TRUE(TheStore().Picture(QStringLiteral("C1"), kKind, QStringLiteral("A1"), jpeg));
    EXPECT_EQ(jpeg, QByteArray("\xff\xd8jpeg", 6));
    // An empty field counts as success with no bytes. The same variable is passed again, so the
    // bytes of A1 must be cleared.
    ASSERT_TRUE(TheStore().Picture(QStringLiteral("C1"), kKind, QStringLiteral("A2"), jpeg));
    EXPECT_TRUE(jpeg.isEmpty());

    QByteArray packet;
    ASSERT_TRUE(TheStore().Standards(QStringLiteral("C1"), kKind, packet));
    TClientDataSet cdsM;
    ASSERT_TRUE(PublicLibraryStore::LoadStandardList(packet, cdsM));
    EXPECT_EQ(cdsM.IndexFieldNames(), QStringLiteral("CompTypeId;Item"));
    ASSERT_TRUE(cdsM.Locate(QStringLiteral("Item"), QStringLiteral("A1")));
    EXPECT_EQ(cdsM.FieldByName(QStringLiteral("HowUm"))->AsInteger(), 12); // 12.5
    ASSERT_TRUE(cdsM.Locate(QStringLiteral("Item"), QStringLiteral("A2")));
    EXPECT_TRUE(cdsM.FieldByName(QStringLiteral("HowUm"))->IsNull());
}

// The names become the suffix of each test, so a failure shows which driver it came from.
INSTANTIATE_TEST_SUITE_P(Drivers, PublicLibraryStoreTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Odbc") : std::string("Embedded");
                         });

// Resolution edge values: halves to even, nothing for 0 or null.
TEST(PublicLibraryResolution, HowUm)
{
    // The value is 1000 / mmvsp1: 80 gives 12.5 and so 12, 400 gives 2.5 and so 2, -80 gives -12.5
    // and so -12. Rounding halves away from zero would give 13, 3 and -13. 2000 gives 0.5 and so a
    // real 0, which differs from the invalid QVariant expected for 0 and null.
    const struct
    {
        QVariant mmvsp1;
        QVariant expected;
    } cases[] = {{80, 12},  {400, 2}, {2000, 0}, {3, 333}, {0, QVariant()}, {QVariant(), QVariant()},
                 {-80, -12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mmvsp1.toString().toStdString());
        EXPECT_EQ(PublicLibraryStore::HowUmOf(c.mmvsp1), c.expected);
    }
    // Each of %, _, [ and the backslash gets a backslash before it, the closing bracket stays as
    // it is, and the outer % signs make it a search anywhere in the text. SQLite's LIKE knows no
    // escape character unless an ESCAPE clause names it.
    EXPECT_EQ(PublicLibraryStore::ContainsPattern(QStringLiteral("a%b_c\\d[e]")),
              QStringLiteral("%a\\%b\\_c\\\\d\\[e]%"));
}

} // namespace
