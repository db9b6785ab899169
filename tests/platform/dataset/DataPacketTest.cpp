// The binary data packet: round trips of every type, refusal of damaged and foreign packets, files,
// streams and copies of the whole packet.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValues.h"
#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/TempFolder.h"

#include <QBuffer>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {
// Checks the binary packet format by writing datasets out, reading them back and tampering with
// the bytes in between. Some helpers build a dataset with nine field types and fill it with
// extreme, null and empty values; another builds a packet small enough for its byte offsets to be
// worked out by hand. The damage test patches that small packet, and renews the checksum where a
// check behind the checksum is the one to be reached. The other tests send rows through files,
// streams and direct copies, then compare stored values, row counts or whole packets.
void MakeAllTypes(TClientDataSet &data)
{
    auto &d = data.FieldDefs();
    d.Clear();
    d.Add("I", ftInteger);
    d.Add("F", ftFloat);
    d.Add("S", ftString, 20);
    d.Add("W", ftWideString, 30);
    d.Add("B", ftBoolean);
    d.Add("D", ftDateTime);
    d.Add("N", ftBCD);
    d.Add("X", ftBlob);
    d.Add("M", ftMemo);
    ASSERT_TRUE(data.CreateDataSet());
}

// Fills the array from a linear congruential generator with a fixed seed, so the same size gives
// the same bytes on each call. The multiplication wraps modulo 2^32, which is well defined for
// unsigned numbers.
QByteArray Picture(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat quickly; the lowest
        // one merely alternates.
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Builds three rows in a fixed order: extreme values, all nulls, then empty or opposite values.
// The tests rely on that order and on the cursor being left on the first row.
void FillAllTypes(TClientDataSet &data)
{
    MakeAllTypes(data);
    data.Append();
    data.FieldByName("I")->SetAsInteger(std::numeric_limits<int>::min());
    data.FieldByName("F")->SetAsFloat(-0.1);
    data.FieldByName("S")->SetAsString("R0603");
    data.FieldByName("W")->SetAsString(QString::fromUtf8("电阻 抵抗 ÄÖ"));
    data.FieldByName("B")->SetAsBoolean(true);
    data.FieldByName("D")->SetAsString("2026-12-31 23:59:59");
    // The integer counts ten-thousandths: -1234567890123456 reads back as -123456789012.3456.
    data.FieldByName("N")->SetAsBCD(-1234567890123456LL);
    data.FieldByName("X")->SetAsBytes(Picture(10 * 1024 * 1024));
    // 70000 characters do not fit a 16-bit length, and each takes three bytes in UTF-8, so 210000
    // bytes if stored that way.
    data.FieldByName("M")->SetAsString(QString(70000, QChar(0x4E2D)));
    data.Post();
    data.Append(); // every field null
    data.Post();
    data.Append();
    data.FieldByName("I")->SetAsInteger(std::numeric_limits<int>::max());
    data.FieldByName("F")->SetAsFloat(std::numeric_limits<double>::infinity());
    // Setting an empty text makes the field empty but not null, unlike the row before, where no
    // field is set at all.
    data.FieldByName("S")->SetAsString("");
    data.FieldByName("W")->SetAsString("");
    data.FieldByName("B")->SetAsBoolean(false);
    data.FieldByName("D")->SetAsDateTime(-700000.5);
    data.FieldByName("N")->SetAsBCD(1);
    data.FieldByName("X")->SetAsBytes(QByteArray());
    data.FieldByName("M")->SetAsString("");
    data.Post();
    data.First();
}

// The stored values of every row, field by field, with null told apart from empty.
std::vector<std::vector<FieldValue>> Rows(TClientDataSet &data)
{
    std::vector<std::vector<FieldValue>> rows;
    // Walks the view, so rows hidden by a filter are left out, and the caller's cursor ends on the
    // first row.
    for (data.First(); !data.Eof(); data.Next()) {
        std::vector<FieldValue> row;
        for (int i = 0; i < data.FieldCount(); ++i)
            row.push_back(data.Fields(i)->StoredValue());
        rows.push_back(row);
    }
    data.First();
    return rows;
}

// The result is 85 bytes: 28 of header, 30 of field definitions, 18 for the first row, 5 for the
// second and 4 of checksum. The offsets patched in the damage test depend on these names and
// values, so a change here moves them.
QByteArray SmallPacket()
{
    TClientDataSet data;
    data.FieldDefs().Add("Id", ftInteger);
    data.FieldDefs().Add("Name", ftString, 10);
    data.FieldDefs().Add("Pic", ftBlob);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(data.CreateDataSet());
    AddRow(data, {1, "A", QByteArray("jpeg")});
    // Null fields take no bytes of their own, so this row is only its null map and the Id.
    AddRow(data, {2, QVariant(), QVariant()});
    return data.SaveToBytes();
}

// Recomputes the checksum over all but the last four bytes and stores it there, low byte first. It
// has to come after the last edit of a packet, since a later change makes it stale, and the packet
// must hold at least four bytes.
void SetCrc(QByteArray &packet)
{
    const uint32_t crc = DataPacket::Crc32(packet.constData(), static_cast<size_t>(packet.size()) - 4);
    for (int i = 0; i < 4; ++i)
        packet[packet.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

// Overwrites four bytes low byte first, so 0x7FFFFFFF becomes FF FF FF 7F. The checksum is left as
// it was; call SetCrc afterwards.
void SetU32(QByteArray &packet, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        packet[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
} // namespace

// Every type, null included, comes back exactly: BCD to the last digit, texts in any script, a 10 MB blob.
TEST(DataPacket, RoundTripEveryType)
{
    TClientDataSet data;
    FillAllTypes(data);
    const QByteArray packet = data.SaveToBytes();
    ASSERT_FALSE(packet.isEmpty());
    TClientDataSet back;
    QString error;
    ASSERT_TRUE(back.LoadFromBytes(packet, &error)) << error.toStdString();
    EXPECT_EQ(back.FieldDefs(), data.FieldDefs());
    EXPECT_EQ(back.RecordCount(), 3);
    EXPECT_EQ(Rows(back), Rows(data));
    back.First();
    EXPECT_EQ(back.FieldByName("N")->AsString(), "-123456789012.3456");
    EXPECT_EQ(back.FieldByName("X")->AsBytes().size(), 10 * 1024 * 1024);
    EXPECT_EQ(back.FieldByName("D")->AsString(), "2026-12-31 23:59:59");
    back.Next();
    for (int i = 0; i < back.FieldCount(); ++i)
        EXPECT_TRUE(back.Fields(i)->IsNull()) << i;
    back.Next();
    EXPECT_FALSE(back.FieldByName("S")->IsNull());
    EXPECT_FALSE(back.FieldByName("X")->IsNull());
    EXPECT_TRUE(std::isinf(back.FieldByName("F")->AsFloat()));
    // Saving the loaded copy gives identical bytes, although its cursor now stands on the third
    // row: the encoding depends on the data and not on the position.
    EXPECT_EQ(back.SaveToBytes(), packet);
    // Loaded rows do not count as changes, yet the change log is on for the edits that follow.
    EXPECT_EQ(back.ChangeCount(), 0);
    EXPECT_TRUE(back.LogChanges());
}

// The packet holds every row whatever the filter, range or pending edit shows, and a NaN stays a NaN.
TEST(DataPacket, HoldsAllRows)
{
    TClientDataSet data;
    MakeAllTypes(data);
    AddRow(data, {1, std::nan("")});
    AddRow(data, {2, 1.0});
    ASSERT_TRUE(data.SetFilter("I=2"));
    ASSERT_TRUE(data.SetFiltered(true));
    // The edit is left unposted while the packet is written, and is dropped only by the Cancel
    // below.
    data.Edit();
    data.FieldByName("F")->SetAsFloat(5);
    TClientDataSet back;
    ASSERT_TRUE(back.LoadFromBytes(data.SaveToBytes()));
    EXPECT_EQ(back.RecordCount(), 2);
    EXPECT_TRUE(std::isnan(back.FieldByName("F")->AsFloat()));
    // Sorting needs a fixed place for NaN, which compares false with every number; here it comes
    // after 1.0, giving "2,1".
    ASSERT_TRUE(back.SetIndexFieldNames("F"));
    EXPECT_EQ(Column(back, "I").join(","), "2,1");
    data.Cancel();
    TClientDataSet closed;
    EXPECT_TRUE(closed.SaveToBytes().isEmpty());
}

// A truncated, bit-flipped, foreign or inconsistent packet is refused with a reason and the dataset
// keeps its rows, layout and current row.
TEST(DataPacket, DamagedPacketRefused)
{
    const QByteArray good = SmallPacket();
    std::vector<std::pair<std::string, QByteArray>> cases;
    // The cuts fall on and just before boundaries: 0 is an empty packet, 27 is one byte short of
    // the header, 28 is a header with nothing behind it, and the last lacks one byte of the
    // checksum.
    for (int cut : {0, 1, 7, 8, 19, 20, 27, 28, 40, static_cast<int>(good.size()) / 2,
                    static_cast<int>(good.size()) - 1})
        cases.push_back({"cut at " + std::to_string(cut), good.left(cut)});
    // The lowest and highest bit are flipped at each position, and the checksum is not renewed.
    // The position five from the end is the last byte the checksum covers; the final one lies in
    // the checksum itself.
    for (int pos : {0, 8, 12, 20, 24, 30, static_cast<int>(good.size()) / 2,
                    static_cast<int>(good.size()) - 5, static_cast<int>(good.size()) - 1})
        for (int bit : {0, 7}) {
            QByteArray flipped = good;
            flipped[pos] = static_cast<char>(flipped[pos] ^ (1 << bit));
            cases.push_back({"bit " + std::to_string(bit) + " at " + std::to_string(pos), flipped});
        }
    cases.push_back({"trailing byte", good + QByteArray(1, '\0')});
    // The length is passed explicitly because the zero bytes would otherwise end the text early.
    cases.push_back({"zip file", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + QByteArray(100, 'z')});
    cases.push_back({"text", QByteArray("Id,Name\n1,A\n")});
    {
        // From here on each damaged copy gets a matching checksum. Without it the packet would
        // already be refused for its checksum, and the check named in the case would stay
        // untested.
        QByteArray v2 = good;
        SetU32(v2, 8, 2);
        SetCrc(v2);
        cases.push_back({"version 2", v2});
    }
    {
        QByteArray rows = good;
        // The packet claims 2147483647 rows but has bytes for two.
        SetU32(rows, 24, 0x7FFFFFFF);
        SetCrc(rows);
        cases.push_back({"row count too high", rows});
    }
    {
        QByteArray fields = good;
        SetU32(fields, 20, 0);
        SetCrc(fields);
        cases.push_back({"no fields", fields});
    }
    {
        QByteArray type = good;
        // Skips the header, the two-byte name length and the two letters of the name, which gives
        // offset 32.
        type[28 + 2 + 2] = 99; // type of the first field ("Id")
        SetCrc(type);
        cases.push_back({"unknown type", type});
    }
    // Layout of the small packet: header 28 bytes, fields "Id" (at 28), "Name" (37), "Pic" (48);
    // the first row's null map at 58, its name text "A" at 67.
    const struct
    {
        // Each edit replaces one byte. 0xFF cannot occur in UTF-8, and 0xC3 opens a two-byte
        // sequence that the following "d" does not continue.
        const char *name;
        int offset;
        char value;
    } edits[] = {{"broken UTF-8 in a text", 67, '\xFF'},
                 {"spare null-map bits set", 58, '\x80'},
                 {"size on an integer field", 33, '\x01'},
                 {"broken UTF-8 in a field name", 30, '\xC3'},
                 {"Boolean neither 0 nor 1", 28 + 2 + 2, static_cast<char>(ftBoolean)}};
    for (const auto &e : edits) {
        QByteArray edited = good;
        edited[e.offset] = e.value;
        SetCrc(edited);
        cases.push_back({e.name, edited});
    }
    {
        QByteArray bigBlob = good;
        // The picture's length: it sits before "jpeg", the second row (null map and Id) and the checksum.
        const int lengthAt = static_cast<int>(bigBlob.size()) - 4 - 5 - 4 - 4;
        ASSERT_EQ(bigBlob.mid(lengthAt + 4, 4), QByteArray("jpeg"));
        // Read as a signed 32-bit number this length is -16, and added to a 32-bit position of 72
        // it wraps to 56. A bounds test that adds before comparing would let it through.
        SetU32(bigBlob, lengthAt, 0xFFFFFFF0u);
        SetCrc(bigBlob);
        cases.push_back({"length past the end", bigBlob});
    }

    TClientDataSet data;
    FillAllTypes(data);
    data.Next();
    ASSERT_TRUE(data.SetIndexFieldNames("I"));
    const QByteArray before = data.SaveToBytes();
    // Taken after the index is set, because sorting can change the position of the current row.
    const int recNo = data.RecNo();
    for (const auto &[name, packet] : cases) {
        SCOPED_TRACE(name);
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check for this one.
        QString error;
        EXPECT_FALSE(data.LoadFromBytes(packet, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(data.Active());
        EXPECT_EQ(data.RecNo(), recNo);
        EXPECT_EQ(data.IndexFieldNames(), "I");
    }
    // One comparison after all cases is enough, as a change made by any of them would still show
    // here.
    EXPECT_EQ(data.SaveToBytes(), before);
    QString error;
    // The undamaged packet loads into the same dataset, so the refusals above come from the
    // damage.
    ASSERT_TRUE(data.LoadFromBytes(good, &error)) << error.toStdString();
    EXPECT_EQ(data.RecordCount(), 2);
}

// Files are written whole through a temporary file; a failed save or load reports why and changes nothing.
TEST(DataPacket, Files)
{
    TempFolder dir;
    TClientDataSet data;
    FillAllTypes(data);
    const QString name = dir.file("MyProgList.cds");
    QString error;
    ASSERT_TRUE(data.SaveToFile(name, &error)) << error.toStdString();
    TClientDataSet back;
    ASSERT_TRUE(back.LoadFromFile(name, &error)) << error.toStdString();
    EXPECT_EQ(Rows(back), Rows(data));

    const QByteArray onDisk = ReadAll(name);
    TClientDataSet closed;
    EXPECT_FALSE(closed.SaveToFile(name, &error));
    EXPECT_EQ(ReadAll(name), onDisk);
    EXPECT_FALSE(data.SaveToFile(dir.file("missing/folder/x.cds"), &error));
    // The error text is reused between calls, but each file name looked for is new, so an old
    // message would not match.
    EXPECT_TRUE(error.contains("x.cds"));

    EXPECT_FALSE(back.LoadFromFile(dir.file("none.cds"), &error));
    EXPECT_TRUE(error.contains("none.cds"));
    const QString damaged = dir.write("damaged.cds", onDisk.left(onDisk.size() - 3));
    EXPECT_FALSE(back.LoadFromFile(damaged, &error));
    EXPECT_TRUE(error.contains("damaged.cds"));
    EXPECT_EQ(back.RecordCount(), 3);
}

// Packets in a stream are read one at a time, each to its own end.
TEST(DataPacket, Streams)
{
    TClientDataSet first, second;
    FillAllTypes(first);
    second.FieldDefs().Add("Id", ftInteger);
    ASSERT_TRUE(second.CreateDataSet());
    AddRow(second, {7});
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QString error;
    ASSERT_TRUE(first.SaveToStream(buffer, &error));
    ASSERT_TRUE(second.SaveToStream(buffer, &error));
    // Writing left the position at the end of the buffer; reading has to start from the first
    // packet.
    buffer.seek(0);
    TClientDataSet a, b;
    ASSERT_TRUE(a.LoadFromStream(buffer, &error)) << error.toStdString();
    ASSERT_TRUE(b.LoadFromStream(buffer, &error)) << error.toStdString();
    EXPECT_EQ(a.RecordCount(), 3);
    EXPECT_EQ(b.FieldByName("Id")->AsInteger(), 7);
    // Both packets are used up, so nothing is left to read; the failed load leaves the row with Id
    // 7 in place.
    EXPECT_FALSE(b.LoadFromStream(buffer, &error));
    EXPECT_EQ(b.FieldByName("Id")->AsInteger(), 7);

    QBuffer cut;
    // The data must be set before the buffer is opened. A thousand bytes hold the header but only
    // a small part of the 10 MB picture.
    cut.setData(first.SaveToBytes().left(1000));
    cut.open(QIODevice::ReadOnly);
    EXPECT_FALSE(b.LoadFromStream(cut, &error));
    EXPECT_EQ(b.RecordCount(), 1);
}

// A copy takes the layout and every row, ignoring the source's filter and range; the two then change apart.
TEST(DataPacket, CopyDataFrom)
{
    TClientDataSet source;
    MakeAllTypes(source);
    for (int i = 0; i < 10000; ++i)
        AddRow(source, {i, i * 0.5, QString("P%1").arg(i)});
    ASSERT_TRUE(source.SetFilter("I<10"));
    ASSERT_TRUE(source.SetFiltered(true));
    TClientDataSet copy;
    // The copy has its own filter before it has any fields. It survives the copying and then shows
    // the ten rows 9990 to 9999, none of which the source's filter lets through.
    ASSERT_TRUE(copy.SetFilter("I>=9990"));
    ASSERT_TRUE(copy.SetFiltered(true));
    copy.CopyDataFrom(source);
    EXPECT_EQ(copy.RecordCount(), 10);
    EXPECT_EQ(copy.Filter(), "I>=9990");
    ASSERT_TRUE(copy.SetFiltered(false));
    EXPECT_EQ(copy.RecordCount(), 10000);
    EXPECT_EQ(source.RecordCount(), 10);
    EXPECT_EQ(source.Filter(), "I<10");

    copy.First();
    copy.Edit();
    copy.FieldByName("S")->SetAsString("changed");
    copy.Post();
    copy.Delete();
    EXPECT_EQ(source.FieldByName("S")->AsString(), "P0");
    ASSERT_TRUE(source.SetFiltered(false));
    EXPECT_EQ(source.RecordCount(), 10000);

    TClientDataSet closed;
    // Copying from a closed dataset closes the target. Copying a dataset onto itself, here while
    // closed, must simply return.
    copy.CopyDataFrom(closed);
    EXPECT_FALSE(copy.Active());
    copy.CopyDataFrom(copy);
}

// A private copy handed to another thread reads its rows while the owner keeps editing the original.
TEST(DataPacket, CopyOwnedByWorkerThread)
{
    TClientDataSet source;
    MakeAllTypes(source);
    for (int i = 0; i < 2000; ++i)
        AddRow(source, {i, QVariant(), QString("P%1").arg(i), QVariant(), QVariant(), QVariant(), QVariant(),
                        QByteArray(64, static_cast<char>(i))});
    auto copy = std::make_unique<TClientDataSet>();
    copy->CopyDataFrom(source);
    long long sum = 0;
    int blobBytes = 0;
    // The worker is the only one to use the copy and the two totals until join, which also makes
    // the totals visible to this thread.
    std::thread worker([&copy, &sum, &blobBytes] {
        for (int round = 0; round < 20; ++round)
            for (copy->First(); !copy->Eof(); copy->Next()) {
                sum += copy->FieldByName("I")->AsInteger();
                blobBytes += static_cast<int>(copy->FieldByName("X")->AsBytes().size());
            }
    });
    for (source.First(); !source.Eof(); source.Next()) {
        source.Edit();
        // Had the worker seen any of these edits, a -1 would change the sum and an 8-byte blob
        // would lower the byte count.
        source.FieldByName("I")->SetAsInteger(-1);
        source.FieldByName("X")->SetAsBytes(QByteArray(8, 'x'));
        source.Post();
    }
    worker.join();
    // Each round adds 0 to 1999, which is 1999000; twenty rounds give 39980000.
    EXPECT_EQ(sum, 20LL * 1999 * 2000 / 2);
    EXPECT_EQ(blobBytes, 20 * 2000 * 64);
}
