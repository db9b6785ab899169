#include "foundation/store/MulFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/storage/CompoundFile.h"
#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <csignal>
#include <gtest/gtest.h>

namespace {
QByteArray Pattern(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// A small table like the system's: a key, a text and a picture blob per row.
void FillTable(TClientDataSet &ds, int rows, quint32 seed, qsizetype blobSize = 16)
{
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(QStringLiteral("ImgID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("img"), ftBlob);
    ASSERT_TRUE(ds.CreateDataSet());
    for (int i = 0; i < rows; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("ImgID"))->SetAsInteger(int(seed) * 1000 + i);
        ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("R%1-%2").arg(seed).arg(i));
        ds.FieldByName(QStringLiteral("img"))->SetAsBytes(Pattern(blobSize, seed * 7919 + quint32(i)));
        ds.Post();
    }
}

// What a user would see of a table: its fields and every row.
QStringList Rows(TClientDataSet &ds)
{
    QStringList rows;
    if (!ds.Active())
        return {QStringLiteral("inactive")};
    QStringList names;
    for (int f = 0; f < ds.FieldCount(); ++f)
        names << ds.Fields(f)->FieldName();
    rows << names.join(QLatin1Char(','));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(ds.FieldByName(QStringLiteral("ImgID"))->AsInteger())
                    .arg(ds.FieldByName(QStringLiteral("Name"))->AsString())
                    .arg(QString::fromLatin1(
                        QCryptographicHash::hash(ds.FieldByName(QStringLiteral("img"))->AsBytes(),
                                                 QCryptographicHash::Md5)
                            .toHex()));
    }
    return rows;
}

QStringList TableRows(int rows, quint32 seed, qsizetype blobSize = 16)
{
    TClientDataSet ds;
    FillTable(ds, rows, seed, blobSize);
    return Rows(ds);
}

QStringList Load(const QString &path, const QString &stream)
{
    TMulFile file(path, false);
    TClientDataSet ds;
    if (!file.LoadDataSet(stream, ds))
        return {QStringLiteral("missing")};
    return Rows(ds);
}

void Save(const QString &path, bool forceCreate, const QString &stream, int rows, quint32 seed,
          qsizetype blobSize = 16)
{
    TMulFile file(path, forceCreate);
    TClientDataSet ds;
    FillTable(ds, rows, seed, blobSize);
    ASSERT_TRUE(file.SaveDataSet(stream, ds));
}
} // namespace

// Tables of every size come back with the same fields and rows, each from its own stream.
TEST(MulFile, TablesRoundTrip)
{
    const struct
    {
        const char *stream;
        int rows;
        qsizetype blobSize;
    } cases[] = {{"ProgM", 1, 4}, {"ProgSide", 0, 0}, {"StandardImg", 40, 3000}, {"BZImg1", 3, 2'000'000}};
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        TMulFile file(path, true);
        quint32 seed = 1;
        for (const auto &c : cases) {
            TClientDataSet ds;
            FillTable(ds, c.rows, seed++, c.blobSize);
            EXPECT_TRUE(file.SaveDataSet(QString::fromUtf8(c.stream), ds));
        }
    }
    quint32 seed = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stream);
        EXPECT_EQ(Load(path, QString::fromUtf8(c.stream)), TableRows(c.rows, seed++, c.blobSize));
    }
}

// Creating with the force-create flag over an existing file yields an empty container.
TEST(MulFile, ForceCreateEmptiesFile)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("SysConfigure.dat"));
    Save(path, true, QStringLiteral("Machine"), 1, 1);
    Save(path, false, QStringLiteral("UserInfo"), 3, 2);
    TMulFile file(path, true);
    EXPECT_FALSE(file.StreamExists(QStringLiteral("Machine")));
    EXPECT_FALSE(file.StreamExists(QStringLiteral("UserInfo")));
    EXPECT_TRUE(CompoundFile::Open(path) == nullptr); // still held by file
}

// Saving a table of an existing name into an opened file replaces that stream and keeps every other.
TEST(MulFile, ReplacingOneStreamKeepsOthers)
{
    const struct
    {
        int rowsBefore;
        int rowsAfter;
        qsizetype blob;
    } cases[] = {{2, 5, 10}, {1, 30, 500}, {30, 1, 500}, {5, 0, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowsBefore << " -> " << c.rowsAfter);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("P.Dat"));
        Save(path, true, QStringLiteral("ProgM"), 1, 1);
        Save(path, false, QStringLiteral("Shield"), c.rowsBefore, 2, c.blob);
        Save(path, false, QStringLiteral("Block"), 7, 3, 700);
        Save(path, false, QStringLiteral("shield"), c.rowsAfter, 4, c.blob);
        EXPECT_EQ(Load(path, QStringLiteral("Shield")), TableRows(c.rowsAfter, 4, c.blob));
        EXPECT_EQ(Load(path, QStringLiteral("ProgM")), TableRows(1, 1));
        EXPECT_EQ(Load(path, QStringLiteral("Block")), TableRows(7, 3, 700));
    }
}

// Loading a stream that does not exist returns false and leaves the dataset as it was, open or not.
TEST(MulFile, MissingStreamLeavesDataset)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("P.Dat"));
    Save(path, true, QStringLiteral("ProgM"), 1, 1);
    TMulFile file(path, false);
    const char *missing[] = {"SnPara", "BZImg1", "Not/Valid", ""};
    for (const char *name : missing) {
        SCOPED_TRACE(name);
        TClientDataSet filled;
        FillTable(filled, 4, 9);
        EXPECT_FALSE(file.LoadDataSet(QString::fromUtf8(name), filled));
        EXPECT_EQ(Rows(filled), TableRows(4, 9));
        TClientDataSet closed;
        EXPECT_FALSE(file.LoadDataSet(QString::fromUtf8(name), closed));
        EXPECT_FALSE(closed.Active());
        EXPECT_FALSE(file.StreamExists(QString::fromUtf8(name)));
    }
}

// An inactive dataset writes nothing: the result is false and the stream keeps its content.
TEST(MulFile, InactiveDatasetWritesNothing)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("P.Dat"));
    Save(path, true, QStringLiteral("ProgM"), 2, 1);
    {
        TMulFile file(path, false);
        TClientDataSet inactive;
        EXPECT_FALSE(file.SaveDataSet(QStringLiteral("ProgM"), inactive));
        EXPECT_FALSE(file.SaveDataSet(QStringLiteral("New"), inactive));
        TClientDataSet ds;
        FillTable(ds, 1, 5);
        EXPECT_FALSE(file.SaveDataSet(QStringLiteral("Bad:Name"), ds));
        EXPECT_FALSE(file.SaveDataSet(QStringLiteral("ThisNameIsLongerThanThirtyOneChars"), ds));
    }
    EXPECT_EQ(Load(path, QStringLiteral("ProgM")), TableRows(2, 1));
    EXPECT_EQ(Load(path, QStringLiteral("New")), QStringList{QStringLiteral("missing")});
}

// A read-only file is made writable (the owner's write bit) before it is opened or replaced.
TEST(MulFile, ReadOnlyFileIsMadeWritable)
{
    const bool forceCreate[] = {false, true};
    for (const bool force : forceCreate) {
        SCOPED_TRACE(force);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("P.Dat"));
        Save(path, true, QStringLiteral("ProgM"), 1, 1);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        {
            TMulFile file(path, force);
            TClientDataSet ds;
            FillTable(ds, 2, 2);
            EXPECT_TRUE(file.SaveDataSet(QStringLiteral("ProgSide"), ds));
        }
        EXPECT_EQ(QFile::permissions(path) &
                      (QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                  QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        EXPECT_EQ(Load(path, QStringLiteral("ProgSide")), TableRows(2, 2));
        EXPECT_EQ(Load(path, QStringLiteral("ProgM")),
                  force ? QStringList{QStringLiteral("missing")} : TableRows(1, 1));
    }
}

// While one container holds a file, a second one on it (opening or creating) raises on its first
// use and changes nothing; once the first is gone the file opens again.
TEST(MulFile, SecondOpenerFails)
{
    const bool forceCreate[] = {false, true};
    for (const bool force : forceCreate) {
        SCOPED_TRACE(force);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("SysConfigure.dat"));
        Save(path, true, QStringLiteral("Machine"), 3, 1);
        {
            TMulFile holder(path, false);
            EXPECT_TRUE(holder.StreamExists(QStringLiteral("Machine")));
            TMulFile second(path, force);
            TClientDataSet ds;
            FillTable(ds, 1, 2);
            EXPECT_THROW(second.StreamExists(QStringLiteral("Machine")), StorageError);
            EXPECT_THROW(second.LoadDataSet(QStringLiteral("Machine"), ds), StorageError);
            EXPECT_THROW(second.SaveDataSet(QStringLiteral("Machine"), ds), StorageError);
            EXPECT_EQ(Rows(ds), TableRows(1, 2));
        }
        EXPECT_EQ(Load(path, QStringLiteral("Machine")), TableRows(3, 1));
    }
}

// A file that cannot be created or opened does not fail the constructor; every use raises.
TEST(MulFile, UnopenableFileRaisesOnUse)
{
    const struct
    {
        const char *what;
        const char *file;
        QByteArray content;
    } cases[] = {
        {"not a compound file", "Text.Dat", QByteArray("ProgM=1\r\n")},
        {"empty file", "Empty.Dat", QByteArray()},
        {"damaged header", "Bad.Dat", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x01')},
        {"missing folder", "NoSuchFolder/P.Dat", QByteArray()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = dir.file(QString::fromUtf8(c.file));
        if (!QString::fromUtf8(c.file).contains(QLatin1Char('/')))
            dir.write(QString::fromUtf8(c.file), c.content);
        TMulFile file(path, false);
        TClientDataSet ds;
        FillTable(ds, 1, 1);
        EXPECT_THROW(file.StreamExists(QStringLiteral("ProgM")), StorageError);
        EXPECT_THROW(file.LoadDataSet(QStringLiteral("ProgM"), ds), StorageError);
        EXPECT_THROW(file.SaveDataSet(QStringLiteral("ProgM"), ds), StorageError);
        EXPECT_EQ(Rows(ds), TableRows(1, 1));
        if (!QString::fromUtf8(c.file).contains(QLatin1Char('/'))) {
            EXPECT_EQ(ReadAll(path), c.content);
        }
    }
}

// A stream whose packet the dataset refuses raises, and the dataset stays as it was.
TEST(MulFile, DamagedPacketRaises)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("P.Dat"));
    Save(path, true, QStringLiteral("ProgM"), 1, 1);
    {
        auto cf = CompoundFile::Open(path);
        ASSERT_TRUE(cf);
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("StandardD"), "not a packet"));
        ASSERT_TRUE(cf->Commit());
    }
    TMulFile file(path, false);
    TClientDataSet ds;
    FillTable(ds, 2, 3);
    EXPECT_THROW(file.LoadDataSet(QStringLiteral("StandardD"), ds), StorageError);
    EXPECT_EQ(Rows(ds), TableRows(2, 3));
    EXPECT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), ds));
    EXPECT_EQ(Rows(ds), TableRows(1, 1));
}

// A file cut inside the table stream that ends it raises StorageError on use and leaves the dataset
// as it was; cut only inside the padding after the stream, it loads the table exactly.
TEST(MulFile, CutFileRaisesOrLoadsExactly)
{
    TempFolder dir;
    const QString whole = dir.file(QStringLiteral("Whole.Dat"));
    Save(whole, true, QStringLiteral("StandardImg"), 3, 5, 3000);
    qsizetype padding = 0;
    {
        // A second commit puts the directory and the FAT before the table's sectors.
        auto cf = CompoundFile::Open(whole);
        ASSERT_TRUE(cf);
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("Empty"), QByteArray()) && cf->Commit());
        const qsizetype size = cf->ReadStream(QStringLiteral("StandardImg")).value().size();
        ASSERT_GE(size, 4096);
        padding = (512 - size % 512) % 512;
    }
    const QByteArray bytes = ReadAll(whole);
    for (const qsizetype cut : {padding, padding + 1, qsizetype(512)}) {
        SCOPED_TRACE(cut);
        const QString path = dir.write(QStringLiteral("Cut.Dat"), bytes.left(bytes.size() - cut));
        TMulFile file(path, false);
        TClientDataSet ds;
        FillTable(ds, 1, 1);
        if (cut <= padding) {
            EXPECT_TRUE(file.LoadDataSet(QStringLiteral("StandardImg"), ds));
            EXPECT_EQ(Rows(ds), TableRows(3, 5, 3000));
        } else {
            EXPECT_THROW(file.LoadDataSet(QStringLiteral("StandardImg"), ds), StorageError);
            EXPECT_EQ(Rows(ds), TableRows(1, 1));
        }
    }
}

// The stream name compares without regard to case: the reader's spelling finds the writer's stream.
TEST(MulFile, StreamNamesIgnoreCase)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Board.ODF"));
    Save(path, true, QStringLiteral("DSODFJtImage.CDS"), 3, 1);
    TMulFile file(path, false);
    EXPECT_TRUE(file.StreamExists(QStringLiteral("DsODFJtImage.CDS")));
    TClientDataSet ds;
    EXPECT_TRUE(file.LoadDataSet(QStringLiteral("dsodfjtimage.cds"), ds));
    EXPECT_EQ(Rows(ds), TableRows(3, 1));
}

// When the process stops after the first of two saves into one file, the file holds the first table
// complete and the second stream as it was before (or missing).
TEST(MulFileDeathTest, ProcessStopsBetweenSaves)
{
    // The child must write the parent's file, so it forks here instead of starting the test again.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct
    {
        bool secondExisted;
        qsizetype blob;
    } cases[] = {{true, 10}, {false, 10}, {true, 300000}, {false, 300000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondExisted << " " << c.blob);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("P.Dat"));
        Save(path, true, QStringLiteral("ProgM"), 1, 1, c.blob);
        if (c.secondExisted)
            Save(path, false, QStringLiteral("ProgSide"), 2, 2, c.blob);
        EXPECT_EXIT(
            {
                TMulFile file(path, false);
                TClientDataSet first;
                FillTable(first, 3, 3, c.blob);
                file.SaveDataSet(QStringLiteral("ProgM"), first);
                std::raise(SIGKILL);
            },
            testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(Load(path, QStringLiteral("ProgM")), TableRows(3, 3, c.blob));
        EXPECT_EQ(Load(path, QStringLiteral("ProgSide")),
                  c.secondExisted ? TableRows(2, 2, c.blob) : QStringList{QStringLiteral("missing")});
    }
}
