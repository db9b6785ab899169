#include "standards/PublicLibraryExchange.h"

#include "foundation/HqmConnection.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/storage/CompoundFile.h"
#include "standards/FrmPubStandardQuery.h"
#include "standards/PubStandardQuery.h"
#include "standards/PublicLibraryStore.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using PublicLibraryStore::Store;
namespace Exchange = PublicLibraryExchange;

namespace {

const QString kSource = QStringLiteral("ExchangeSource");
const QString kCustomer = QStringLiteral("C9");
const QString kKind = QStringLiteral("PCBA");

// A picture of its own for each seed.
Bitmap24 Picture(int width, int height, int seed)
{
    std::mt19937 rng(static_cast<unsigned>(seed));
    return RandomPicture(rng, width, height);
}

QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// The rows of a query as texts, one line per row, columns joined by "|" (blobs as their size).
QStringList Rows(const QString &connection, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(SqlConnection::Database(connection));
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {QStringLiteral("<failed>")};
    QStringList rows;
    while (query.next()) {
        QStringList columns;
        for (int c = 0; c < query.record().count(); ++c) {
            const QVariant v = query.value(c);
            columns << (v.isNull() ? QStringLiteral("null")
                        : v.metaType().id() == QMetaType::QByteArray
                            ? QStringLiteral("%1 bytes").arg(v.toByteArray().size())
                            : v.toString());
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// The streams of a compound file as an independent reader (Debian's Python with olefile) sees
// them, sorted; empty with failure set when the reader cannot run or refuses the file.
QStringList OlefileStreamNames(const QString &path, QString *failure)
{
    QProcess process;
    process.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, olefile\n"
                        "ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
                        "for p in ole.listdir(streams=True, storages=False): print('/'.join(p))\n"),
         path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *failure = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    QStringList names =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

bool HasOlefile()
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QStringLiteral("import olefile")});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Two embedded central databases: the source one (connection ExchangeSource) that exports, and the
// target one on the central library connection that imports, as the manager window works on it.
class PublicLibraryExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        m_savedLanguage = gLanguage.load();
        gLanguage = 2;
        gAppPath = m_dir.path();
        QDir::setCurrent(m_dir.path());
        for (const auto &[connection, catalog] : {std::pair{kSource, QStringLiteral("HqmA")},
                                                  std::pair{TheDM().ConnHqm, QStringLiteral("HqmB")}}) {
            ASSERT_TRUE(SqlConnection::Open(connection, QStringLiteral("SERVER=.;DATABASE=") + catalog));
            QSqlDatabase db = SqlConnection::Database(connection);
            ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
            ASSERT_TRUE(HqmSchema::Upgrade(db));
        }
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void TearDown() override
    {
        delete m_form.data();
        m_dialogs.reset();
        SqlConnection::Close(kSource);
        SqlConnection::Close(TheDM().ConnHqm);
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
        gLanguage = m_savedLanguage;
    }
    static QString Target() { return TheDM().ConnHqm; }
    static void Exec(const QString &connection, const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase db = SqlConnection::Database(connection);
        QString why;
        ASSERT_TRUE(SqlConnection::Run(db, statement, &why, values)) << why.toStdString();
    }
    static int Count(const QString &connection, const QString &table)
    {
        QSqlDatabase db = SqlConnection::Database(connection);
        return SqlConnection::Count(db, QStringLiteral("SELECT COUNT(*) FROM ") + table, {});
    }
    // Standard item of customer and board kind with id: every column filled from n, two windows and
    // two image records of window 1 and 2; the picture and the record pictures when asked.
    static void AddStandard(const QString &connection, const QString &customer, const QString &item, int id,
                            const QString &type, bool picture = true, bool recordPicture = true)
    {
        const int n = id % 1000;
        Exec(connection,
             QStringLiteral(
                 "INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, mmvsp1, StandardId, CompTypeId, "
                 "BmpId, CompGP, CompPS, IsPublic, CompName, Width, Height, DwByBody, CompTypeName, "
                 "PublicStandardId, CompCategory, Cost, CreateTime, Img) VALUES (?, ?, ?, ?, ?, ?, 7, "
                 "?, '2020/01/02', 'N', ?, ?, ?, 'Y', ?, 5, ?, ?, '2020/01/02', ?)"),
             {customer, kKind, item, 40.5, id, type, n % 3, QStringLiteral("Name'%1").arg(n), 20 + n, 10 + n,
              QStringLiteral("T-") + type, n % 4, 0.25 * n,
              picture ? QVariant(EncodeJpeg(Picture(16, 12, n), 90))
                      : QVariant(QMetaType(QMetaType::QByteArray))});
        for (int w = 1; w <= 2; ++w) {
            Exec(connection,
                 QStringLiteral(
                     "INSERT INTO PubStandardD (CustomerNo, PcbKind, Item, StandardIdd, StandardId, "
                     "ImgId, CompDName, DLeft, DTop, Jd, StandardOrLink, GP, DeriveFlag, CreateTime) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 3, 4, '2021-03-04 05:06:07')"),
                 {customer, kKind, item, w, id, 100 * w + n, QStringLiteral("D%1").arg(w), n + w, n * 2 + w,
                  90 * w, QStringLiteral("S")});
            // Every column of the record: integer columns get whole numbers, real ones halves.
            const QStringList integers{QStringLiteral("IcInspectLength"),
                                       QStringLiteral("GP"),
                                       QStringLiteral("NA"),
                                       QStringLiteral("NB"),
                                       QStringLiteral("Width1"),
                                       QStringLiteral("Height1"),
                                       QStringLiteral("StudyQty"),
                                       QStringLiteral("RectArea"),
                                       QStringLiteral("SnId"),
                                       QStringLiteral("TBN"),
                                       QStringLiteral("ShortFx"),
                                       QStringLiteral("ShortFz"),
                                       QStringLiteral("DwkL"),
                                       QStringLiteral("DwkT"),
                                       QStringLiteral("DwkW"),
                                       QStringLiteral("DwkH")};
            const QStringList reals{QStringLiteral("Dx"),   QStringLiteral("Dy"),   QStringLiteral("Dp"),
                                    QStringLiteral("DDP"),  QStringLiteral("DPXS"), QStringLiteral("tyfz"),
                                    QStringLiteral("pjhd"), QStringLiteral("BGjz"), QStringLiteral("BGfc"),
                                    QStringLiteral("GRjz"), QStringLiteral("GRfc"), QStringLiteral("R1"),
                                    QStringLiteral("R2"),   QStringLiteral("G1"),   QStringLiteral("G2"),
                                    QStringLiteral("B1"),   QStringLiteral("B2"),   QStringLiteral("XA"),
                                    QStringLiteral("XB"),   QStringLiteral("JD")};
            QStringList columns{
                QStringLiteral("CustomerNo"),  QStringLiteral("PcbKind"),    QStringLiteral("Item"),
                QStringLiteral("StandardIdd"), QStringLiteral("StandardId"), QStringLiteral("ImgId"),
                QStringLiteral("ImgName"),     QStringLiteral("IsBody"),     QStringLiteral("InspectKind"),
                QStringLiteral("NeedInspect"), QStringLiteral("NGType"),     QStringLiteral("PS"),
                QStringLiteral("JX"),          QStringLiteral("JDYZ"),       QStringLiteral("DwkYn"),
                QStringLiteral("IsPublic"),    QStringLiteral("ImgD")};
            QVariantList values{customer,
                                kKind,
                                item,
                                w,
                                id,
                                10 * w + n,
                                QStringLiteral("W%1").arg(w),
                                QStringLiteral("Y"),
                                QStringLiteral("Chip"),
                                QStringLiteral("Y"),
                                QStringLiteral("NG%1").arg(w),
                                QStringLiteral("2022/05/06"),
                                QStringLiteral("A"),
                                QStringLiteral("B"),
                                QStringLiteral("N"),
                                QStringLiteral("Y"),
                                (w == 1 && recordPicture) ? QVariant(EncodeBmp(Picture(6, 4, n + w)))
                                                          : QVariant(QMetaType(QMetaType::QByteArray))};
            int v = 0;
            for (const QString &column : integers) {
                columns << column;
                values << n + w + ++v;
            }
            for (const QString &column : reals) {
                columns << column;
                values << n + w + ++v + 0.5;
            }
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            Exec(connection,
                 QStringLiteral("INSERT INTO PubStandardDImg (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
        }
    }

    // The lists of customer kCustomer as the manager loads them.
    static void LoadLists(const QString &connection, TClientDataSet &list, TClientDataSet &windows)
    {
        Store store(connection);
        QByteArray packet;
        ASSERT_TRUE(store.Standards(kCustomer, kKind, packet));
        ASSERT_TRUE(PublicLibraryStore::LoadStandardList(packet, list));
        ASSERT_TRUE(store.Windows(kCustomer, kKind, packet));
        ASSERT_TRUE(windows.LoadFromBytes(packet));
    }
    // Exports customer kCustomer of the source database to fileName.
    bool ExportSource(const QString &fileName, QString *error = nullptr)
    {
        TClientDataSet list, windows, records, scratch;
        LoadLists(kSource, list, windows);
        Store store(kSource);
        return Exchange::Export(fileName, list, windows, records, scratch, store, {}, error);
    }
    // Imports fileName into the target database.
    bool ImportTarget(const QString &fileName, Exchange::ImportReport &report, QString *error = nullptr)
    {
        Store store;
        return Exchange::Import(fileName, m_list, m_windows, m_records, m_scratch, store, {}, report, error);
    }
    QString File(const QString &name) const { return m_dir.file(name); }
    // Exports the source to the file of that name and imports that file into the target.
    void ExportAndImport(const QString &name, Exchange::ImportReport &report)
    {
        const QString file = File(name);
        ASSERT_TRUE(ExportSource(file));
        QString why;
        ASSERT_TRUE(ImportTarget(file, report, &why)) << why.toStdString();
    }

    TempFolder m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QPointer<TFrmPubStandardQuery> m_form;
    TClientDataSet m_list, m_windows, m_records, m_scratch;
    QString m_savedAppPath;
    QString m_savedCwd;
    int m_savedLanguage = 1;
};

// The picture blocks are named after their last standard's number; a count that is a multiple of
// 50 has no short last block. Each block holds exactly its standards in ascending StandardId, and
// an independent reader sees the same streams.
TEST_F(PublicLibraryExchangeTest, PictureBlocksByCount)
{
    const bool olefile = HasOlefile();
    const struct
    {
        int count;
        QStringList blocks;
    } cases[] = {
        {120, {QStringLiteral("ImgM50"), QStringLiteral("ImgM100"), QStringLiteral("ImgM120")}},
        {100, {QStringLiteral("ImgM50"), QStringLiteral("ImgM100")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        Exec(kSource, QStringLiteral("DELETE FROM PubStandardM"));
        // Ids given in descending order of insertion, so the block order is not the list's.
        for (int i = 0; i < c.count; ++i)
            AddStandard(kSource, kCustomer, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')),
                        5000 - 3 * i, i % 2 ? QStringLiteral("ChipR") : QStringLiteral("ChipC"), i % 7 != 0);
        EXPECT_EQ(Exchange::PictureBlockNames(c.count), c.blocks);
        const QString file = File(QStringLiteral("blocks%1.DBS").arg(c.count));
        QString why;
        ASSERT_TRUE(ExportSource(file, &why)) << why.toStdString();

        // Ascending ids: the first block has the 50 smallest.
        std::vector<int> ids;
        for (int i = 0; i < c.count; ++i)
            ids.push_back(5000 - 3 * i);
        std::sort(ids.begin(), ids.end());
        TMulFile container(file, false);
        for (int b = 0; b < c.blocks.size(); ++b) {
            TClientDataSet block;
            ASSERT_TRUE(container.LoadDataSet(c.blocks[b], block));
            std::vector<int> got;
            int pictures = 0;
            for (block.First(); !block.Eof(); block.Next()) {
                got.push_back(block.FieldByName(QStringLiteral("StandardId"))->AsInteger());
                pictures += block.FieldByName(QStringLiteral("Img"))->AsBytes().isEmpty() ? 0 : 1;
            }
            std::sort(got.begin(), got.end());
            const std::vector<int> want(ids.begin() + 50 * b, ids.begin() + std::min(50 * (b + 1), c.count));
            EXPECT_EQ(got, want);
            EXPECT_GT(pictures, 0);
        }
        EXPECT_FALSE(container.StreamExists(QStringLiteral("ImgM150")));
        if (olefile) {
            QStringList want = c.blocks;
            want << QStringLiteral("PubStandardD") << QStringLiteral("PubStandardDImg")
                 << QStringLiteral("PubStandardM");
            want.sort();
            QString failure;
            EXPECT_EQ(OlefileStreamNames(file, &failure), want) << failure.toStdString();
        }
    }
    if (!olefile)
        GTEST_SKIP() << "/usr/bin/python3 with olefile is not installed";
}

// ".DBS" is appended unless the file's own name holds "DBS" in any case; a folder of that name
// does not count.
TEST_F(PublicLibraryExchangeTest, DbsRule)
{
    const struct
    {
        const char *chosen;
        const char *name;
    } cases[] = {
        {"/x/lib", "/x/lib.DBS"},         {"/x/lib.dbs", "/x/lib.dbs"},     {"/x/myDbSlib", "/x/myDbSlib"},
        {"/x/lib.txt", "/x/lib.txt.DBS"}, {"/x/dbs/lib", "/x/dbs/lib.DBS"}, {"/x/LIB.DBS", "/x/LIB.DBS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Exchange::ExchangeFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.name))
            << c.chosen;
}

// An existing file of the name is replaced by the new file, not added to; an export that fails
// leaves it byte for byte.
TEST_F(PublicLibraryExchangeTest, ExistingFileReplaced)
{
    AddStandard(kSource, kCustomer, QStringLiteral("A1"), 11, QStringLiteral("ChipR"));
    const QString file = File(QStringLiteral("old.DBS"));
    {
        // An older exchange file with a block this export does not write.
        TMulFile old(file, true);
        TClientDataSet rows;
        rows.FieldDefs().Add(QStringLiteral("StandardId"), ftInteger);
        ASSERT_TRUE(rows.CreateDataSet());
        ASSERT_TRUE(old.SaveDataSet(QStringLiteral("ImgM50"), rows));
    }
    ASSERT_TRUE(ExportSource(file));
    {
        TMulFile replaced(file, false);
        EXPECT_TRUE(replaced.StreamExists(QStringLiteral("ImgM1")));
        EXPECT_FALSE(replaced.StreamExists(QStringLiteral("ImgM50")));
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();

    TClientDataSet list, windows, records, scratch;
    LoadLists(kSource, list, windows);
    windows.Close();
    Store store(kSource);
    QString why;
    EXPECT_FALSE(Exchange::Export(file, list, windows, records, scratch, store, {}, &why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

// An export from one database imported into an empty one gives the same rows (with the new ids,
// the day of import and the fixed values of an import) and the same pictures; a customer missing
// from the target is created with its number as name and "FromImport"; an image record without a
// picture comes without ImgD.
TEST_F(PublicLibraryExchangeTest, RoundTripIntoEmptyDatabase)
{
    AddStandard(kSource, kCustomer, QStringLiteral("B2"), 31, QStringLiteral("ChipC"));
    AddStandard(kSource, kCustomer, QStringLiteral("A1"), 42, QStringLiteral("ChipR"), true, false);
    AddStandard(kSource, kCustomer, QStringLiteral("C3"), 17, QStringLiteral("ChipR"), false);
    AddStandard(kSource, QStringLiteral("Other"), QStringLiteral("Z9"), 99, QStringLiteral("ChipR"));
    Exchange::ImportReport report;
    ASSERT_NO_FATAL_FAILURE(ExportAndImport(QStringLiteral("round.DBS"), report));
    EXPECT_EQ(report.imported, 3);
    EXPECT_TRUE(report.messages.isEmpty());

    EXPECT_EQ(Rows(Target(),
                   QStringLiteral("SELECT CustomerNo, CustomerName, CreateDate, Comment FROM CustomerInfo")),
              QStringList{kCustomer + QLatin1Char('|') + kCustomer + QLatin1Char('|') + Today() +
                          QStringLiteral("|FromImport")});
    // New ids from 1 in ascending order of the file's ids: C3 (17), B2 (31), A1 (42).
    const QString carried =
        QStringLiteral("CustomerNo, PcbKind, Item, mmvsp1, CompTypeId, CompGP, CompName, Width, "
                       "Height, CompTypeName, CompCategory, Cost");
    const QString where = QStringLiteral(" FROM PubStandardM WHERE CustomerNo = 'C9' ORDER BY Item");
    EXPECT_EQ(Rows(Target(), QStringLiteral("SELECT ") + carried + where),
              Rows(kSource, QStringLiteral("SELECT ") + carried + where));
    EXPECT_EQ(
        Rows(Target(), QStringLiteral("SELECT Item, StandardId, BmpId, CompPS, IsPublic, DwByBody, "
                                      "PublicStandardId, CreateTime FROM PubStandardM ORDER BY StandardId")),
        (QStringList{QStringLiteral("C3|1|0|%1|Y|N|100000|%1").arg(Today()),
                     QStringLiteral("B2|2|0|%1|Y|N|100000|%1").arg(Today()),
                     QStringLiteral("A1|3|0|%1|Y|N|100000|%1").arg(Today())}));
    const QString pictures =
        QStringLiteral("SELECT Item, Img FROM PubStandardM WHERE CustomerNo = 'C9' ORDER BY Item");
    QSqlQuery a(SqlConnection::Database(kSource)), b(SqlConnection::Database(Target()));
    ASSERT_TRUE(a.exec(pictures) && b.exec(pictures));
    while (a.next()) {
        ASSERT_TRUE(b.next());
        EXPECT_EQ(b.value(1).toByteArray(), a.value(1).toByteArray()) << a.value(0).toString().toStdString();
    }

    // Windows: the file's values, the new id, GP and DeriveFlag 0 and the day of CreateTime.
    const QString windowColumns =
        QStringLiteral("SELECT d.Item, d.StandardIdd, d.ImgId, d.CompDName, d.DLeft, d.DTop, d.Jd, "
                       "d.StandardOrLink FROM PubStandardD d WHERE d.CustomerNo = 'C9' ORDER BY d.Item, "
                       "d.StandardIdd");
    EXPECT_EQ(Rows(Target(), windowColumns), Rows(kSource, windowColumns));
    EXPECT_EQ(
        Rows(Target(), QStringLiteral("SELECT DISTINCT d.StandardId = m.StandardId, d.GP, d.DeriveFlag, "
                                      "d.CreateTime FROM PubStandardD d JOIN PubStandardM m ON m.Item = "
                                      "d.Item")),
        QStringList{QStringLiteral("1|0|0|2021/03/04")});

    // Image records: every column of the file's record but StandardId and GP.
    const QString recordColumns = QStringLiteral(
        "SELECT Item, StandardIdd, ImgId, ImgName, IsBody, InspectKind, IcInspectLength, NeedInspect, "
        "NGType, PS, NA, NB, Dx, Dy, Width1, Height1, StudyQty, Dp, DDP, DPXS, tyfz, pjhd, BGjz, "
        "BGfc, GRjz, GRfc, RectArea, SnId, R1, R2, G1, G2, B1, B2, XA, XB, TBN, JX, JDYZ, ShortFx, "
        "ShortFz, DwkYn, DwkL, DwkT, DwkW, DwkH, IsPublic, JD, ImgD FROM PubStandardDImg WHERE "
        "CustomerNo = 'C9' ORDER BY Item, StandardIdd");
    EXPECT_EQ(Rows(Target(), recordColumns), Rows(kSource, recordColumns));
    EXPECT_EQ(
        Rows(Target(), QStringLiteral("SELECT Item, ImgD IS NULL FROM PubStandardDImg WHERE StandardIdd = 1 "
                                      "ORDER BY Item")),
        (QStringList{QStringLiteral("A1|1"), QStringLiteral("B2|0"), QStringLiteral("C3|0")}));
    QSqlQuery learned(SqlConnection::Database(Target()));
    ASSERT_TRUE(learned.exec(
        QStringLiteral("SELECT ImgD FROM PubStandardDImg WHERE Item = 'B2' AND StandardIdd = 1")));
    ASSERT_TRUE(learned.next());
    Bitmap24 window;
    ASSERT_TRUE(DecodeBmp(learned.value(0).toByteArray(), window));
    EXPECT_EQ(EncodeBmp(window), EncodeBmp(Picture(6, 4, 31 + 1)));

    // The lists hold the file's content, an imported standard with its picture.
    EXPECT_EQ(m_list.RecordCount(), 3);
    EXPECT_EQ(m_list.IndexFieldNames(), QStringLiteral("CompTypeId;Item"));
    ASSERT_TRUE(m_list.Locate(QStringLiteral("Item"), QStringLiteral("B2")));
    EXPECT_FALSE(m_list.FieldByName(QStringLiteral("Img"))->AsBytes().isEmpty());
    EXPECT_EQ(m_windows.RecordCount(), 6);
    EXPECT_EQ(m_records.RecordCount(), 6);
    EXPECT_FALSE(m_scratch.Active());
}

// Two image records of one window (same StandardIdd) share the picture store's key: after the
// import both hold the picture stored last, none is left without one.
TEST_F(PublicLibraryExchangeTest, RecordsOfOneWindowShareThePicture)
{
    AddStandard(kSource, kCustomer, QStringLiteral("B2"), 31, QStringLiteral("ChipC"));
    Exec(kSource, QStringLiteral("UPDATE PubStandardDImg SET StandardIdd = 1, ImgD = ? WHERE StandardIdd = 2"),
         {EncodeBmp(Picture(6, 4, 77))});
    Exchange::ImportReport report;
    ASSERT_NO_FATAL_FAILURE(ExportAndImport(QStringLiteral("shared.DBS"), report));
    ASSERT_EQ(report.imported, 1);

    QSqlQuery query(SqlConnection::Database(Target()));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT ImgId, ImgD FROM PubStandardDImg ORDER BY ImgId")));
    QList<QByteArray> stored;
    while (query.next()) {
        SCOPED_TRACE(query.value(0).toInt());
        Bitmap24 window;
        ASSERT_TRUE(DecodeBmp(query.value(1).toByteArray(), window));
        stored << EncodeBmp(window);
    }
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], stored[1]);
    EXPECT_TRUE(stored[0] == EncodeBmp(Picture(6, 4, 31 + 1)) || stored[0] == EncodeBmp(Picture(6, 4, 77)));
}

// New ids continue above the target's largest id; a part number the target has already is
// skipped with S2189 and the part number while the others import.
TEST_F(PublicLibraryExchangeTest, ExistingPartNumberSkippedOthersNumberedOnTop)
{
    for (const auto &[item, id] : {std::pair{"A1", 5}, std::pair{"A2", 6}, std::pair{"A3", 7}})
        AddStandard(kSource, kCustomer, QString::fromLatin1(item), id, QStringLiteral("ChipR"));
    AddStandard(Target(), kCustomer, QStringLiteral("a2"), 400, QStringLiteral("SOP"));
    AddStandard(Target(), QStringLiteral("Other"), QStringLiteral("Q"), 500, QStringLiteral("SOP"));
    Exec(Target(),
         QStringLiteral("INSERT INTO CustomerInfo (CustomerNo, CustomerName) VALUES ('C9', 'Nine')"));
    const QString file = File(QStringLiteral("skip.DBS"));
    ASSERT_TRUE(ExportSource(file));
    Exchange::ImportReport report;
    ASSERT_TRUE(ImportTarget(file, report));
    EXPECT_EQ(report.imported, 2);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.messages, QStringList{QStringLiteral("The item already in public lib.A2")});
    EXPECT_EQ(Rows(Target(),
                   QStringLiteral("SELECT Item, StandardId, CompTypeId FROM PubStandardM WHERE CustomerNo "
                                  "= 'C9' ORDER BY StandardId")),
              (QStringList{QStringLiteral("a2|400|SOP"), QStringLiteral("A1|501|ChipR"),
                           QStringLiteral("A3|502|ChipR")}));
    EXPECT_EQ(Rows(Target(),
                   QStringLiteral("SELECT Item, StandardId, StandardIdd, ImgId FROM PubStandardDImg WHERE "
                                  "Item <> 'Q' ORDER BY StandardId, StandardIdd")),
              (QStringList{QStringLiteral("a2|400|1|410"), QStringLiteral("a2|400|2|420"),
                           QStringLiteral("A1|501|1|15"), QStringLiteral("A1|501|2|25"),
                           QStringLiteral("A3|502|1|17"), QStringLiteral("A3|502|2|27")}));
    EXPECT_EQ(Rows(Target(), QStringLiteral("SELECT CustomerName FROM CustomerInfo")),
              QStringList{QStringLiteral("Nine")});
}

// A statement that fails in the second standard's image records leaves none of its rows; the
// standards before and after it import, and the message panel names it. On the embedded driver and
// on the ODBC driver over the same target file.
TEST_F(PublicLibraryExchangeTest, FailedStandardRolledBackOthersImport)
{
    for (const auto &[item, id] : {std::pair{"A1", 1}, std::pair{"A2", 2}, std::pair{"A3", 3}})
        AddStandard(kSource, kCustomer, QString::fromLatin1(item), id, QStringLiteral("ChipR"));
    Exec(Target(),
         QStringLiteral("CREATE TRIGGER FailA2 BEFORE INSERT ON PubStandardDImg WHEN NEW.Item = 'A2' AND "
                        "NEW.StandardIdd = 2 BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    const QString file = File(QStringLiteral("fail.DBS"));
    ASSERT_TRUE(ExportSource(file));
    const QString odbc = QStringLiteral("ExchangeOdbc");
    QString why;
    ASSERT_TRUE(SqlConnection::Open(odbc,
                                    QStringLiteral("DRIVER={SQLite3};Database=") +
                                        m_dir.file(QStringLiteral("SqlData/HqmB.sqlite")),
                                    &why))
        << why.toStdString();
    for (const QString &connection : {QString(), odbc}) {
        SCOPED_TRACE(connection.toStdString());
        for (const char *table : {"CustomerInfo", "PubStandardM", "PubStandardD", "PubStandardDImg"})
            Exec(Target(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        Store store(connection);
        Exchange::ImportReport report;
        ASSERT_TRUE(Exchange::Import(file, m_list, m_windows, m_records, m_scratch, store, {}, report, &why))
            << why.toStdString();
        EXPECT_EQ(report.imported, 2);
        EXPECT_EQ(report.failed, 1);
        EXPECT_EQ(report.messages,
                  QStringList{PubStandardQuery::Text(QStringLiteral("ImportFailed")) + QStringLiteral("A2")});
        for (const char *table : {"PubStandardM", "PubStandardD", "PubStandardDImg"}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(Rows(Target(), QStringLiteral("SELECT DISTINCT Item FROM %1 ORDER BY Item")
                                         .arg(QString::fromLatin1(table))),
                      (QStringList{QStringLiteral("A1"), QStringLiteral("A3")}));
        }
        // The id the failed standard had taken is free again.
        EXPECT_EQ(
            Rows(Target(), QStringLiteral("SELECT Item, StandardId FROM PubStandardM ORDER BY StandardId")),
            (QStringList{QStringLiteral("A1|1"), QStringLiteral("A3|2")}));
    }
    SqlConnection::Close(odbc);
}

// A damaged or foreign file ends with the reason, nothing written to the target and the lists as
// they were.
TEST_F(PublicLibraryExchangeTest, DamagedFileWritesNothing)
{
    for (int i = 0; i < 60; ++i)
        AddStandard(kSource, kCustomer, QStringLiteral("P%1").arg(i), 100 + i, QStringLiteral("ChipR"),
                    i < 3);
    const QString good = File(QStringLiteral("good.DBS"));
    ASSERT_TRUE(ExportSource(good));
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    const struct
    {
        const char *name;
        std::function<void(CompoundFile &)> damage;
    } cases[] = {
        {"missing window table", [](CompoundFile &f) { f.DeleteStream(QStringLiteral("PubStandardD")); }},
        {"missing block", [](CompoundFile &f) { f.DeleteStream(QStringLiteral("ImgM50")); }},
        {"foreign packet",
         [](CompoundFile &f) { f.WriteStream(QStringLiteral("PubStandardDImg"), "not a packet"); }},
        {"block of a larger file",
         [](CompoundFile &f) {
             f.WriteStream(QStringLiteral("ImgM60"), *f.ReadStream(QStringLiteral("ImgM50")));
         }},
        {"table without its columns",
         [](CompoundFile &f) {
             f.WriteStream(QStringLiteral("PubStandardM"), *f.ReadStream(QStringLiteral("ImgM60")));
         }},
        {"not a compound file", {}},
    };
    m_list.FieldDefs().Add(QStringLiteral("Item"), ftWideString, 20);
    ASSERT_TRUE(m_list.CreateDataSet());
    m_list.Append();
    m_list.FieldByName(QStringLiteral("Item"))->SetAsString(QStringLiteral("kept"));
    m_list.Post();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = File(QStringLiteral("bad.DBS"));
        QFile::remove(file);
        if (c.damage) {
            ASSERT_TRUE(QFile::copy(good, file));
            QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
            std::unique_ptr<CompoundFile> f = CompoundFile::Open(file);
            ASSERT_TRUE(f);
            c.damage(*f);
            ASSERT_TRUE(f->Commit());
        } else {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes.left(700));
        }
        Exchange::ImportReport report;
        QString why;
        EXPECT_FALSE(ImportTarget(file, report, &why));
        EXPECT_FALSE(why.isEmpty());
        for (const char *table : {"CustomerInfo", "PubStandardM", "PubStandardD", "PubStandardDImg"})
            EXPECT_EQ(Count(Target(), QString::fromLatin1(table)), 0) << table;
        EXPECT_EQ(m_list.RecordCount(), 1);
        EXPECT_FALSE(m_scratch.Active());
    }
}

// The window imports the file's whole list while a type is chosen in the tree, every standard
// with its picture, and shows the message panel centred over itself when a standard was skipped.
TEST_F(PublicLibraryExchangeTest, WindowImportsWholeFileWhateverTheTree)
{
    for (int i = 0; i < 55; ++i)
        AddStandard(kSource, kCustomer, QStringLiteral("P%1").arg(i), 200 - i,
                    i % 5 ? QStringLiteral("ChipR") : QStringLiteral("ChipC"));
    AddStandard(Target(), kCustomer, QStringLiteral("P7"), 900, QStringLiteral("ChipC"));
    const QString file = File(QStringLiteral("window.DBS"));
    ASSERT_TRUE(ExportSource(file));

    m_form = new TFrmPubStandardQuery();
    m_form->resize(1000, 680);
    m_form->EdCustomerNo->setText(kCustomer);
    m_form->BtnRefreshClick();
    QTreeWidgetItem *type = nullptr;
    for (QTreeWidgetItemIterator it(m_form->TvM); *it && !type; ++it)
        if (m_form->TvM->indexOfTopLevelItem(*it) != 0)
            type = *it;
    ASSERT_NE(type, nullptr);
    m_form->TvM->setCurrentItem(type);
    ASSERT_NE(m_form->TvM->toolTip(), QStringLiteral("0000"));

    m_dialogs->Answer(true, file.left(file.size() - 4)); // the extension comes by the rule
    m_dialogs->Answer(true);                             // "OK!"
    m_form->BtnImportClick();
    ASSERT_EQ(m_dialogs->Calls().size(), 2u);
    EXPECT_EQ(m_dialogs->Calls()[1].text, QStringLiteral("OK!"));
    EXPECT_EQ(m_dialogs->Calls()[1].kind, kDialogHint);
    EXPECT_EQ(Count(Target(), QStringLiteral("PubStandardM")), 55);
    EXPECT_EQ(Rows(Target(), QStringLiteral("SELECT COUNT(*) FROM PubStandardM WHERE Img IS NULL")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(Count(Target(), QStringLiteral("PubStandardDImg")), 110);
    EXPECT_EQ(m_form->Memo1->toPlainText(), QStringLiteral("The item already in public lib.P7"));
    EXPECT_FALSE(m_form->PanTop->isHidden());
    EXPECT_EQ(m_form->PanTop->pos(),
              PubStandardQuery::CentredPosition(m_form->size(), m_form->PanTop->size()));
    EXPECT_EQ(m_form->CdsM.IndexFieldNames(), QStringLiteral("CompTypeId;Item"));
    EXPECT_FALSE(m_form->CdsT.Active());

    // Cancelled and missing files end without a question.
    m_dialogs->Answer(false);
    m_form->BtnImportClick();
    m_dialogs->Answer(true, File(QStringLiteral("none")));
    m_form->BtnImportClick();
    EXPECT_EQ(m_dialogs->Calls().size(), 4u);
    EXPECT_EQ(m_dialogs->Unanswered(), 0);
}

// The window's export writes the loaded standards, also those the type tree hides, and says "OK!".
TEST_F(PublicLibraryExchangeTest, WindowExportsEveryLoadedStandard)
{
    AddStandard(Target(), kCustomer, QStringLiteral("A1"), 1, QStringLiteral("ChipR"));
    AddStandard(Target(), kCustomer, QStringLiteral("A2"), 2, QStringLiteral("ChipC"));
    m_form = new TFrmPubStandardQuery();
    m_form->EdCustomerNo->setText(kCustomer);
    m_form->BtnRefreshClick();
    const auto found = m_form->TvM->findItems(gPublicHqm.GetMsgText(QStringLiteral("S3045")),
                                              Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    m_form->TvM->setCurrentItem(found.front());
    ASSERT_EQ(m_form->CdsM.RecordCount(), 1);
    const QString file = File(QStringLiteral("fromwindow.dbs"));
    m_dialogs->Answer(true, file);
    m_dialogs->Answer(true);
    m_form->BtnExportClick();
    ASSERT_EQ(m_dialogs->Calls().size(), 2u);
    EXPECT_EQ(m_dialogs->Calls()[1].text, QStringLiteral("OK!"));
    TMulFile written(file, false);
    TClientDataSet standards;
    ASSERT_TRUE(written.LoadDataSet(QStringLiteral("PubStandardM"), standards));
    EXPECT_EQ(standards.RecordCount(), 2);
    EXPECT_FALSE(standards.FindField(QStringLiteral("HowUm")));
    EXPECT_TRUE(written.StreamExists(QStringLiteral("ImgM2")));
    EXPECT_EQ(m_form->PbM->value(), 2);
}

} // namespace
