#include "platform/storage/CompoundFile.h"
#include "tests/support/TempFolder.h"

#include <QFileInfo>
#include <QRandomGenerator>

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

QString Name(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

// Streams of every size class come back byte for byte after the file is closed and opened again:
// empty, in the mini stream, at the cutoff, in regular sectors, and large enough to need DIFAT sectors.
TEST(CompoundFile, StreamsOfEverySizeRoundTrip)
{
    const struct
    {
        const char *name;
        qsizetype size;
    } cases[] = {{"Empty", 0},        {"One", 1},          {"Mini63", 63},    {"Mini64", 64},
                 {"Mini65", 65},      {"Mini4095", 4095},  {"Big4096", 4096}, {"Big4097", 4097},
                 {"Big100k", 100000}, {"Big9M", 9'000'000}};
    TempFolder dir;
    const QString path = dir.file(Name("sizes.dat"));
    {
        QString error;
        auto cf = CompoundFile::Create(path, &error);
        ASSERT_TRUE(cf) << error.toStdString();
        quint32 seed = 1;
        for (const auto &c : cases) {
            ASSERT_TRUE(cf->WriteStream(Name(c.name), Pattern(c.size, seed++)))
                << cf->LastError().toStdString();
            ASSERT_TRUE(cf->Commit()) << cf->LastError().toStdString();
        }
    }
    EXPECT_EQ(QFileInfo(path).size() % 512, 0);
    QString error;
    auto cf = CompoundFile::Open(path, &error);
    ASSERT_TRUE(cf) << error.toStdString();
    EXPECT_EQ(cf->StreamNames().size(), qsizetype(std::size(cases)));
    quint32 seed = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = cf->ReadStream(Name(c.name));
        ASSERT_TRUE(data.has_value()) << cf->LastError().toStdString();
        EXPECT_EQ(*data, Pattern(c.size, seed++));
    }
}

// Names compare without regard to case, shorter names first, as the format orders them.
TEST(CompoundFile, NamesCompareCaseInsensitively)
{
    const struct
    {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {{"ProgM", "PROGM", 0}, {"DSODFJtImage.CDS", "DsODFJtImage.CDS", 0},
                 {"Z", "AA", -1},       {"BZImg10", "BZImg9", 1},
                 {"abc", "ABD", -1},    {"\xc3\xa4x", "\xc3\x84X", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        const int r = CompoundFile::CompareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    auto cf = CompoundFile::CreateInMemory();
    ASSERT_TRUE(cf->WriteStream(Name("DSODFJtImage.CDS"), "tiles"));
    EXPECT_TRUE(cf->StreamExists(Name("dsodfjtimage.cds")));
    ASSERT_TRUE(cf->WriteStream(Name("DsODFJtImage.CDS"), "again"));
    EXPECT_EQ(cf->StreamNames(), QStringList{Name("DsODFJtImage.CDS")});
    EXPECT_EQ(cf->ReadStream(Name("DSODFJTIMAGE.CDS")).value(), QByteArray("again"));
}

// Replacing a stream, in either direction between the mini stream and regular sectors, keeps every
// other stream; deleting one leaves the rest.
TEST(CompoundFile, ReplaceAndDeleteKeepOtherStreams)
{
    const struct
    {
        qsizetype before;
        qsizetype after;
    } cases[] = {{10, 20}, {10, 50000}, {50000, 10}, {50000, 70000}, {70000, 0}, {0, 5000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        TempFolder dir;
        const QString path = dir.file(Name("r.dat"));
        {
            auto cf = CompoundFile::Create(path);
            ASSERT_TRUE(cf);
            ASSERT_TRUE(cf->WriteStream(Name("ProgM"), Pattern(300, 7)));
            ASSERT_TRUE(cf->WriteStream(Name("StandardImg"), Pattern(20000, 8)));
            ASSERT_TRUE(cf->WriteStream(Name("Shield"), Pattern(c.before, 9)));
            ASSERT_TRUE(cf->WriteStream(Name("Gone"), Pattern(c.before, 10)));
            ASSERT_TRUE(cf->Commit());
        }
        {
            auto cf = CompoundFile::Open(path);
            ASSERT_TRUE(cf);
            ASSERT_TRUE(cf->WriteStream(Name("shield"), Pattern(c.after, 11)));
            ASSERT_TRUE(cf->DeleteStream(Name("GONE")));
            EXPECT_FALSE(cf->DeleteStream(Name("Gone")));
            ASSERT_TRUE(cf->Commit());
        }
        auto cf = CompoundFile::Open(path);
        ASSERT_TRUE(cf);
        EXPECT_EQ(cf->StreamNames(), (QStringList{Name("ProgM"), Name("shield"), Name("StandardImg")}));
        EXPECT_EQ(cf->ReadStream(Name("ProgM")).value(), Pattern(300, 7));
        EXPECT_EQ(cf->ReadStream(Name("StandardImg")).value(), Pattern(20000, 8));
        EXPECT_EQ(cf->ReadStream(Name("Shield")).value(), Pattern(c.after, 11));
        EXPECT_FALSE(cf->ReadStream(Name("Gone")).has_value());
    }
}

// Changes reach the file only with a commit; a container dropped before its commit leaves the file
// as committed, even when the new data was already written to free sectors.
TEST(CompoundFile, UncommittedChangesAreDropped)
{
    TempFolder dir;
    const QString path = dir.file(Name("c.dat"));
    {
        auto cf = CompoundFile::Create(path);
        ASSERT_TRUE(cf->WriteStream(Name("A"), Pattern(9000, 1)));
        ASSERT_TRUE(cf->Commit());
    }
    const qint64 committedSize = QFileInfo(path).size();
    {
        auto cf = CompoundFile::Open(path);
        ASSERT_TRUE(cf->WriteStream(Name("A"), Pattern(20000, 2)));
        ASSERT_TRUE(cf->WriteStream(Name("B"), Pattern(100, 3)));
        ASSERT_TRUE(cf->WriteStream(Name("C"), Pattern(90000, 4)));
        ASSERT_TRUE(cf->DeleteStream(Name("A")));
    }
    EXPECT_EQ(QFileInfo(path).size(), committedSize);
    auto cf = CompoundFile::Open(path);
    ASSERT_TRUE(cf);
    EXPECT_EQ(cf->StreamNames(), QStringList{Name("A")});
    EXPECT_EQ(cf->ReadStream(Name("A")).value(), Pattern(9000, 1));
}

// What a stopped process leaves (data written, no commit yet) opens as the last committed state.
TEST(CompoundFile, StoppedBeforeCommitKeepsCommittedStreams)
{
    const qsizetype sizes[] = {100, 5000, 300000};
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        auto cf = CompoundFile::CreateInMemory();
        ASSERT_TRUE(cf->WriteStream(Name("First"), Pattern(size, 1)));
        ASSERT_TRUE(cf->WriteStream(Name("Second"), Pattern(size, 2)));
        ASSERT_TRUE(cf->Commit());
        ASSERT_TRUE(cf->WriteStream(Name("First"), Pattern(size, 3)));
        ASSERT_TRUE(cf->Commit());
        ASSERT_TRUE(cf->WriteStream(Name("Second"), Pattern(size * 2, 4)));
        ASSERT_TRUE(cf->WriteStream(Name("Third"), Pattern(size, 5)));
        auto stopped = CompoundFile::FromBytes(cf->Bytes());
        ASSERT_TRUE(stopped);
        EXPECT_EQ(stopped->StreamNames(), (QStringList{Name("First"), Name("Second")}));
        EXPECT_EQ(stopped->ReadStream(Name("First")).value(), Pattern(size, 3));
        EXPECT_EQ(stopped->ReadStream(Name("Second")).value(), Pattern(size, 2));
    }
}

// A second opener fails while one holds the file, and creating over a held file does not empty it.
TEST(CompoundFile, SecondOpenerFails)
{
    TempFolder dir;
    const QString path = dir.file(Name("lock.dat"));
    auto holder = CompoundFile::Create(path);
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->WriteStream(Name("Kept"), Pattern(5000, 1)));
    ASSERT_TRUE(holder->Commit());
    QString error;
    EXPECT_FALSE(CompoundFile::Open(path, &error));
    EXPECT_TRUE(error.contains(Name("in use"))) << error.toStdString();
    EXPECT_FALSE(CompoundFile::Create(path, &error));
    holder.reset();
    auto again = CompoundFile::Open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ReadStream(Name("Kept")).value(), Pattern(5000, 1));
}

// Creating over an existing file yields an empty container.
TEST(CompoundFile, CreateReplacesExistingFile)
{
    TempFolder dir;
    const QString path = dir.file(Name("x.dat"));
    {
        auto cf = CompoundFile::Create(path);
        ASSERT_TRUE(cf->WriteStream(Name("Old"), Pattern(50000, 1)));
        ASSERT_TRUE(cf->Commit());
    }
    ASSERT_TRUE(CompoundFile::Create(path));
    auto cf = CompoundFile::Open(path);
    ASSERT_TRUE(cf);
    EXPECT_TRUE(cf->StreamNames().isEmpty());
    EXPECT_LT(QFileInfo(path).size(), 4096);
}

// Names the format forbids are refused and change nothing.
TEST(CompoundFile, InvalidNamesRefused)
{
    const char *names[] = {"", "a/b", "a\\b", "a:b", "a!b", "\x01x", "0123456789012345678901234567890123"};
    auto cf = CompoundFile::CreateInMemory();
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(cf->WriteStream(QString::fromUtf8(name), "x"));
    }
    EXPECT_TRUE(cf->WriteStream(Name("0123456789012345678901234567890"), "x")); // 31 characters
    EXPECT_TRUE(cf->Commit());
    EXPECT_EQ(cf->StreamNames().size(), 1);
}

// Hundreds of streams (several directory sectors, a deep tree) are all found again; deleting every
// other one leaves exactly the rest.
TEST(CompoundFile, ManyStreams)
{
    auto cf = CompoundFile::CreateInMemory();
    for (int i = 1; i <= 400; ++i)
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("BZImg%1").arg(i), Pattern(i * 37 % 9000, quint32(i))));
    ASSERT_TRUE(cf->Commit());
    for (int i = 2; i <= 400; i += 2)
        ASSERT_TRUE(cf->DeleteStream(QStringLiteral("bzimg%1").arg(i)));
    ASSERT_TRUE(cf->Commit());
    auto back = CompoundFile::FromBytes(cf->Bytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->StreamNames().size(), 200);
    for (int i = 1; i <= 400; ++i) {
        const auto data = back->ReadStream(QStringLiteral("BZIMG%1").arg(i));
        if (i % 2 == 0)
            EXPECT_FALSE(data.has_value()) << i;
        else
            EXPECT_EQ(data.value_or(QByteArray("missing")), Pattern(i * 37 % 9000, quint32(i))) << i;
    }
}

// Replacing the same large stream again and again reuses the space it gave up: the file stays near
// twice the stream's size instead of growing with every save.
TEST(CompoundFile, ReplacedSpaceIsReused)
{
    TempFolder dir;
    const QString path = dir.file(Name("g.dat"));
    auto cf = CompoundFile::Create(path);
    ASSERT_TRUE(cf);
    for (quint32 round = 0; round < 20; ++round) {
        ASSERT_TRUE(cf->WriteStream(Name("Big"), Pattern(200000, round)));
        ASSERT_TRUE(cf->WriteStream(Name("Small"), Pattern(1000, round)));
        ASSERT_TRUE(cf->Commit());
    }
    EXPECT_LT(QFileInfo(path).size(), 2 * 200000 + 20000);
    cf.reset();
    auto back = CompoundFile::Open(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ReadStream(Name("Big")).value(), Pattern(200000, 19));
    EXPECT_EQ(back->ReadStream(Name("Small")).value(), Pattern(1000, 19));
}
