// A damaged or hostile file is refused with an error, never a crash or a hang, and the file is left
// untouched; a full disk fails the write and keeps what was committed before.
#include "platform/storage/CompoundFile.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// The content depends on size and seed alone, so checks can call it again for the expected bytes.
QByteArray Pattern(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Reads four bytes, lowest first, as the format stores its numbers: 01 02 00 00 gives 513. The
// cast to quint8 matters because a negative char would otherwise fill the upper bits with ones.
quint32 Get32(const QByteArray &b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The counterpart of Get32. It overwrites four bytes in place and does not extend the array, so at
// + 3 must lie inside it.
void Set32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The header takes up the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048.
// Widening before the addition keeps the highest sector numbers from wrapping to 0.
qsizetype SectorAt(quint32 sector)
{
    return (qsizetype(sector) + 1) * 512;
}

// Offsets into a sample file, found the way a reader finds them.
struct Sample
{
    QByteArray bytes;
    qsizetype fat = 0; // first FAT sector
    qsizetype dir = 0; // first directory sector
    // first mini FAT sector
    qsizetype miniFat = 0;
    // Returns the byte offset of the entry whose name starts with the given text, or -1. One
    // directory sector holds four entries of 128 bytes, just enough for the root and the three
    // sample streams.
    qsizetype entryOf(const char *name) const
    {
        for (int i = 0; i < 4; ++i) {
            const qsizetype e = dir + i * 128;
            if (QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + e))
                    .startsWith(QLatin1String(name)))
                return e;
        }
        return -1;
    }
    // Each FAT entry takes four bytes, so one FAT sector covers sectors 0 to 127; the small sample
    // stays within that.
    qsizetype fatEntry(quint32 sector) const { return fat + 4 * qsizetype(sector); }
    // For Large this is a regular sector number, but for Small and Other, being under 4096 bytes,
    // it counts mini sectors and belongs with miniFat, not with fatEntry.
    quint32 startOf(const char *name) const { return Get32(bytes, entryOf(name) + 116); }
};

// Small takes five mini sectors of 64 bytes and Other four, while Large takes ten regular sectors.
// That gives the cases a chain of each kind, and two mini streams that can be made to overlap.
Sample MakeSample()
{
    auto cf = CompoundFile::CreateInMemory();
    cf->WriteStream(QStringLiteral("Small"), Pattern(300, 1));
    cf->WriteStream(QStringLiteral("Large"), Pattern(5000, 2));
    cf->WriteStream(QStringLiteral("Other"), Pattern(200, 3));
    cf->Commit();
    Sample s;
    s.bytes = cf->Bytes();
    // The header holds the first FAT sector's number at offset 76, the directory's start at 48 and
    // the mini FAT's at 60.
    s.fat = SectorAt(Get32(s.bytes, 76));
    s.dir = SectorAt(Get32(s.bytes, 48));
    s.miniFat = SectorAt(Get32(s.bytes, 60));
    return s;
}
} // namespace

// The refusals below prove something only if the undamaged sample opens and its entries are found.
TEST(CompoundFileDamage, SampleIsSound)
{
    const Sample s = MakeSample();
    ASSERT_GE(s.entryOf("Small"), 0);
    ASSERT_GE(s.entryOf("Large"), 0);
    QString error;
    auto cf = CompoundFile::FromBytes(s.bytes, &error);
    ASSERT_TRUE(cf) << error.toStdString();
    EXPECT_EQ(cf->ReadStream(QStringLiteral("Large")).value(), Pattern(5000, 2));
}

// Each kind of damage is refused on open with a message, and the file on disk stays as it was.
TEST(CompoundFileDamage, DamagedFilesAreRefused)
{
    const struct
    {
        const char *what;
        // Works on a fresh sample and may use its offsets, which were taken before the damage.
        // Ending Large's chain at its first sector, for example, leaves 512 bytes for a stream
        // that claims 5000.
        std::function<void(Sample &)> damage;
    } cases[] = {
        {"signature", [](Sample &s) { s.bytes[3] = 'x'; }},
        {"version 4", [](Sample &s) { s.bytes[26] = 4; }},
        {"sector shift", [](Sample &s) { s.bytes[30] = 12; }},
        {"mini cutoff", [](Sample &s) { Set32(s.bytes, 56, 100); }},
        {"too short", [](Sample &s) { s.bytes.truncate(300); }},
        {"cut in half", [](Sample &s) { s.bytes.truncate(s.bytes.size() / 2); }},
        {"FAT sector reserved value", [](Sample &s) { Set32(s.bytes, 76, 0xFFFFFFFD); }},
        {"FAT sector out of range", [](Sample &s) { Set32(s.bytes, 76, 5000); }},
        {"FAT count larger than file", [](Sample &s) { Set32(s.bytes, 44, 1000); }},
        {"DIFAT count without chain", [](Sample &s) { Set32(s.bytes, 72, 2); }},
        {"directory start free", [](Sample &s) { Set32(s.bytes, 48, 0xFFFFFFFF); }},
        {"directory chain loop",
         [](Sample &s) { Set32(s.bytes, s.fatEntry(Get32(s.bytes, 48)), Get32(s.bytes, 48)); }},
        {"stream chain reserved link",
         [](Sample &s) { Set32(s.bytes, s.fatEntry(s.startOf("Large")), 0xFFFFFFFD); }},
        {"stream chain free link",
         [](Sample &s) { Set32(s.bytes, s.fatEntry(s.startOf("Large")), 0xFFFFFFFF); }},
        {"stream chain loop",
         [](Sample &s) { Set32(s.bytes, s.fatEntry(s.startOf("Large")), s.startOf("Large")); }},
        {"stream chain shorter than size",
         [](Sample &s) { Set32(s.bytes, s.fatEntry(s.startOf("Large")), 0xFFFFFFFE); }},
        {"stream size beyond chain", [](Sample &s) { Set32(s.bytes, s.entryOf("Large") + 120, 50000); }},
        {"stream shares the directory sector",
         [](Sample &s) { Set32(s.bytes, s.entryOf("Large") + 116, Get32(s.bytes, 48)); }},
        {"mini start out of range", [](Sample &s) { Set32(s.bytes, s.entryOf("Small") + 116, 9999); }},
        {"mini chain loop",
         [](Sample &s) { Set32(s.bytes, s.miniFat + 4 * s.startOf("Small"), s.startOf("Small")); }},
        {"mini streams overlap",
         [](Sample &s) { Set32(s.bytes, s.entryOf("Other") + 116, s.startOf("Small")); }},
        {"mini FAT count", [](Sample &s) { Set32(s.bytes, 64, 50); }},
        {"root child out of range", [](Sample &s) { Set32(s.bytes, s.dir + 76, 77); }},
        {"sibling loop",
         [](Sample &s) {
             // Offset 76 of the root entry holds the number of the entry at the top of the tree.
             const quint32 child = Get32(s.bytes, s.dir + 76);
             // Offset 68 is the left sibling. An entry that names itself there would keep a
             // careless tree walk going round for good.
             Set32(s.bytes, s.dir + child * 128 + 68, child);
         }},
        {"root type", [](Sample &s) { s.bytes[s.dir + 66] = 2; }},
        {"entry type", [](Sample &s) { s.bytes[s.entryOf("Small") + 66] = 7; }},
        {"name length", [](Sample &s) { s.bytes[s.entryOf("Small") + 64] = char(200); }},
        {"two entries with one name",
         [](Sample &s) {
             const qsizetype e = s.entryOf("Other");
             // Differs from Small in case alone, which the format counts as the same name.
             const char16_t name[] = u"sMALL";
             memcpy(s.bytes.data() + e, name, sizeof name);
             // The length field counts bytes including the closing zero: five characters and the
             // zero, two bytes each, make 12, the same as sizeof name.
             s.bytes[e + 64] = 12;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case so that damage does not add up.
        Sample s = MakeSample();
        c.damage(s);
        TempFolder dir;
        const QString path = dir.write(QStringLiteral("bad.dat"), s.bytes);
        QString error;
        EXPECT_FALSE(CompoundFile::Open(path, &error));
        EXPECT_FALSE(error.isEmpty());
        // A refused open must not have repaired or truncated anything on disk.
        EXPECT_EQ(ReadAll(path), s.bytes);
        EXPECT_FALSE(CompoundFile::FromBytes(s.bytes));
    }
}

// Other writers' habits that do no harm are accepted: garbage in the upper half of a size, bytes
// after the last sector, a short last sector.
TEST(CompoundFileDamage, HarmlessVariationsAreRead)
{
    const struct
    {
        const char *what;
        std::function<void(Sample &)> change;
    } cases[] = {
        {"size upper half", [](Sample &s) { Set32(s.bytes, s.entryOf("Large") + 124, 0x12345678); }},
        {"trailing bytes", [](Sample &s) { s.bytes.append(1000, 'z'); }},
        {"directory sector count set", [](Sample &s) { Set32(s.bytes, 40, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sample s = MakeSample();
        // The upper half of a size lies at offset 124, so 5000 in the lower half must still count.
        // The 1000 trailing bytes make one whole sector and 488 bytes of another.
        c.change(s);
        QString error;
        auto cf = CompoundFile::FromBytes(s.bytes, &error);
        ASSERT_TRUE(cf) << error.toStdString();
        // Large is read through the FAT and Small through the mini FAT, so both paths are covered.
        EXPECT_EQ(cf->ReadStream(QStringLiteral("Large")).value(), Pattern(5000, 2));
        EXPECT_EQ(cf->ReadStream(QStringLiteral("Small")).value(), Pattern(300, 1));
    }
}

// Random damage anywhere in the structure never crashes; whatever is accepted can be read and
// written, and what we write from it opens again with the new stream intact.
TEST(CompoundFileDamage, RandomDamageNeverCrashes)
{
    const Sample s = MakeSample();
    // The fixed seed makes a failing round come out the same on the next run.
    QRandomGenerator random(12345);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = s.bytes;
        const int flips = 1 + int(random.bounded(6));
        for (int i = 0; i < flips; ++i) {
            // About half of the changes are aimed at the 512-byte header, which positions spread
            // evenly over the file would seldom hit.
            const qsizetype at = random.bounded(2) ? qsizetype(random.bounded(512))
                                                   : qsizetype(random.bounded(quint32(bytes.size())));
            bytes[at] = char(random.bounded(256));
        }
        auto cf = CompoundFile::FromBytes(bytes);
        if (!cf)
            continue;
        ++accepted;
        // The results are ignored on purpose: a read may fail on damaged data, but it has to
        // return.
        for (const QString &name : cf->StreamNames())
            cf->ReadStream(name);
        // Refusing to write into a damaged container is allowed. Once a commit reports success,
        // though, the result must open again.
        if (!cf->WriteStream(QStringLiteral("Added"), Pattern(6000, 9)) || !cf->Commit())
            continue;
        QString error;
        auto again = CompoundFile::FromBytes(cf->Bytes(), &error);
        ASSERT_TRUE(again) << "round " << round << ": " << error.toStdString();
        EXPECT_EQ(again->ReadStream(QStringLiteral("Added")).value_or(QByteArray()), Pattern(6000, 9))
            << round;
    }
    // If each round were refused, the reading and writing above would not have run at all.
    EXPECT_GT(accepted, 0);
}

namespace {
// Limits the size of files this process may write, as a full disk does; writes beyond it fail.
class FileSizeLimit
{
public:
    // The limit applies to the whole process, not to one file, so an object of this class should
    // live no longer than the writes under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process; with it ignored, a write beyond the limit returns
        // an error the container can handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old values keeps the hard limit, and the soft limit may be raised
        // again up to that without special rights.
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal handler comes back, so no write meets the default
        // action in between.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

// However far a write gets before the disk is full, the file afterwards opens with the streams it
// had, byte for byte, or (when everything fitted) with the new one as well.
TEST(CompoundFileDamage, FullDiskKeepsCommittedStreams)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("full.dat"));
    {
        auto cf = CompoundFile::Create(path);
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("First"), Pattern(30000, 1)));
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("Mini"), Pattern(700, 2)));
        ASSERT_TRUE(cf->Commit());
    }
    const QByteArray before = ReadAll(path);
    int failed = 0;
    // The first limit equals the committed size, so the file can't grow at all. Steps of three
    // sectors then give 53 limits, the last 79872 bytes higher, which moves the point of failure
    // through the data and the structures written after it.
    for (qint64 limit = before.size(); limit < before.size() + 80000; limit += 1536) {
        SCOPED_TRACE(limit);
        // Each round starts again from the committed bytes, whatever the round before left behind.
        QFile::remove(path);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(before);
        out.close();
        bool ok = false;
        {
            auto cf = CompoundFile::Open(path);
            ASSERT_TRUE(cf);
            // Declared after cf, so opening is not limited and the limit ends before the container
            // is closed. The braces are needed: with parentheses the line would declare a
            // function.
            FileSizeLimit full{rlim_t(limit)};
            // A new stream and a replaced one go into a single commit, so the checks below can
            // tell whether both arrived or neither did.
            ok = cf->WriteStream(QStringLiteral("Second"), Pattern(60000, 3)) &&
                 cf->WriteStream(QStringLiteral("Mini"), Pattern(900, 4)) && cf->Commit();
            if (!ok) {
                EXPECT_FALSE(cf->LastError().isEmpty());
                // After a failure a further write must not end in a successful commit on the same
                // container.
                EXPECT_FALSE(cf->WriteStream(QStringLiteral("Later"), "x") && cf->Commit());
            }
        }
        failed += ok ? 0 : 1;
        QString error;
        auto back = CompoundFile::Open(path, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(back->ReadStream(QStringLiteral("First")).value(), Pattern(30000, 1));
        if (ok) {
            EXPECT_EQ(back->ReadStream(QStringLiteral("Second")).value(), Pattern(60000, 3));
            EXPECT_EQ(back->ReadStream(QStringLiteral("Mini")).value(), Pattern(900, 4));
        } else {
            EXPECT_FALSE(back->StreamExists(QStringLiteral("Second")));
            // The old 700 bytes must still be there, although 900 new ones may already have been
            // written elsewhere in the file.
            EXPECT_EQ(back->ReadStream(QStringLiteral("Mini")).value(), Pattern(700, 2));
        }
    }
    // Without a single failed round the limit had no effect and the test would have shown nothing.
    EXPECT_GT(failed, 0);
}
