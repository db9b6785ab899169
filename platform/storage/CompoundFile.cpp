/*
 * Reads and writes version 3 compound files, a sector-based container that holds named streams in
 * one file, and gives access by name to the streams directly under the root. A factory method sets
 * up the device; then Load checks an existing container and fills the tables, or InitEmpty starts
 * a new one. Stream calls work against those tables: large streams go to the device at once, small
 * ones stay in memory until Commit. Commit writes the tables to sectors the committed state does
 * not use and the header last. After a failed write, m_broken refuses further work.
 */
#include "platform/storage/CompoundFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <sys/file.h>

namespace {
constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
// Streams below this size live in 64-byte mini sectors inside the mini stream; one of exactly 4096
// bytes has regular sectors. Load, ReadStream, WriteStream and FreeStreamData must agree on this
// boundary.
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kEntriesPerSector = kSectorSize / 4;
// The header's own list of FAT sectors starts at byte 76, and 109 entries of 4 bytes fill it
// exactly to byte 512. FAT sectors beyond these are listed in DIFAT sectors.
constexpr uint32_t kHeaderDifatCount = 109;
// The highest number an ordinary sector can have; the markers below lie above it, so a range check
// also rejects them as links.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFAu;
constexpr uint32_t kDifatSector = 0xFFFFFFFCu;
constexpr uint32_t kFatSector = 0xFFFFFFFDu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;
constexpr uint8_t kTypeUnused = 0;
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;
constexpr int kEntrySize = 128;
// These 36 bytes of a directory entry are not interpreted: Load keeps them and Commit writes them
// back, so they survive for entries that are not rewritten.
constexpr int kEntryExtraOffset = 80;
constexpr int kEntryExtraSize = 36;
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

uint16_t U16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

uint32_t U32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

void Put16(char *p, uint16_t v)
{
    qToLittleEndian<quint16>(v, p);
}

void Put32(char *p, uint32_t v)
{
    qToLittleEndian<quint32>(v, p);
}

// The header takes the first 512 bytes, so sector 0 starts at byte 512 and sector 1 at 1024.
uint64_t SectorOffset(uint32_t sector)
{
    return (uint64_t(sector) + 1) * kSectorSize;
}

// Rounds up: 4100 bytes need 9 sectors of 512, while 0 bytes need none.
size_t SectorsFor(uint64_t bytes, uint32_t unit)
{
    return size_t((bytes + unit - 1) / unit);
}

// Bytes of a stream of that size in the last sector of its chain.
uint32_t LastSectorBytes(uint32_t size)
{
    // 4100 bytes leave 4 in the ninth sector; 4096 fill the eighth, giving 512 and not 0.
    return size == 0 ? 0 : size - uint32_t(SectorsFor(size, kSectorSize) - 1) * kSectorSize;
}

void SetError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}
} // namespace

CompoundFile::CompoundFile() = default;

// Changes that were not committed are dropped, as this does not call Commit. Only a container in a
// file needs cutting back; a buffer goes away with the object.
CompoundFile::~CompoundFile()
{
    // Sectors appended for changes that were never committed are not part of the file.
    if (m_file && (m_dirty || m_broken) && DeviceSize() > m_committedLength)
        Truncate(m_committedLength);
}

std::unique_ptr<CompoundFile> CompoundFile::Create(const QString &fileName, QString *error)
{
    std::unique_ptr<CompoundFile> cf(new CompoundFile);
    cf->m_file = std::make_unique<QFile>(fileName);
    // Opened without truncating, because the content may go only once the lock below is held.
    // Unbuffered mode hands writes to the system in the order Commit makes them.
    if (!cf->m_file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        SetError(error, QStringLiteral("Cannot create %1: %2").arg(fileName, cf->m_file->errorString()));
        return nullptr;
    }
    // The lock comes first: a file held by another opener must not be emptied.
    if (::flock(cf->m_file->handle(), LOCK_EX | LOCK_NB) != 0) {
        SetError(error, QStringLiteral("Cannot create %1: the file is in use.").arg(fileName));
        return nullptr;
    }
    cf->m_device = cf->m_file.get();
    if (!cf->m_file->resize(0) || !cf->InitEmpty()) {
        SetError(error, QStringLiteral("Cannot create %1: %2").arg(fileName, cf->m_error));
        return nullptr;
    }
    return cf;
}

std::unique_ptr<CompoundFile> CompoundFile::Open(const QString &fileName, QString *error)
{
    std::unique_ptr<CompoundFile> cf(new CompoundFile);
    cf->m_file = std::make_unique<QFile>(fileName);
    if (!cf->m_file->open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        SetError(error, QStringLiteral("Cannot open %1: %2").arg(fileName, cf->m_file->errorString()));
        return nullptr;
    }
    // LOCK_NB turns a lock held elsewhere into an immediate error instead of a wait. The lock
    // lasts while m_file is open, which keeps out other openers that use flock for the life of the
    // object.
    if (::flock(cf->m_file->handle(), LOCK_EX | LOCK_NB) != 0) {
        SetError(error, QStringLiteral("Cannot open %1: the file is in use.").arg(fileName));
        return nullptr;
    }
    cf->m_device = cf->m_file.get();
    if (!cf->Load()) {
        SetError(error, QStringLiteral("Cannot open %1: %2").arg(fileName, cf->m_error));
        cf->m_file.reset(); // nothing was changed; keep the destructor away from the file
        return nullptr;
    }
    return cf;
}

std::unique_ptr<CompoundFile> CompoundFile::FromBytes(const QByteArray &bytes, QString *error)
{
    std::unique_ptr<CompoundFile> cf(new CompoundFile);
    cf->m_buffer = std::make_unique<QBuffer>();
    cf->m_buffer->setData(bytes);
    cf->m_buffer->open(QIODevice::ReadWrite);
    cf->m_device = cf->m_buffer.get();
    if (!cf->Load()) {
        SetError(error, cf->m_error);
        return nullptr;
    }
    return cf;
}

std::unique_ptr<CompoundFile> CompoundFile::CreateInMemory()
{
    std::unique_ptr<CompoundFile> cf(new CompoundFile);
    cf->m_buffer = std::make_unique<QBuffer>();
    cf->m_buffer->open(QIODevice::ReadWrite);
    cf->m_device = cf->m_buffer.get();
    cf->InitEmpty();
    return cf;
}

// Gives the device's bytes as they stand. Until Commit has written the header these still describe
// the previous state, so commit first to get the latest changes.
QByteArray CompoundFile::Bytes() const
{
    if (m_buffer)
        return m_buffer->data();
    QByteArray all(qsizetype(DeviceSize()), '\0');
    if (m_device && m_device->seek(0))
        m_device->read(all.data(), all.size());
    return all;
}

bool CompoundFile::Fail(const QString &message)
{
    m_error = message;
    return false;
}

// Gate for the stream operations and Commit. The broken state has no way back within the object:
// after a failed write the tables in memory may not match the device, so the container has to be
// opened again.
bool CompoundFile::Usable()
{
    if (!m_device)
        return Fail(QStringLiteral("The compound file is not open."));
    if (m_broken)
        return Fail(QStringLiteral("An earlier write to the compound file failed: %1").arg(m_error));
    return true;
}

uint64_t CompoundFile::DeviceSize() const
{
    return m_device ? uint64_t(m_device->size()) : 0;
}

// A read that does not get every byte it asks for is an error: the file ends before the data its
// structure declares.
bool CompoundFile::ReadAt(uint64_t offset, char *data, int64_t size)
{
    if (!m_device->seek(qint64(offset)))
        return Fail(QStringLiteral("Cannot read the file: %1").arg(m_device->errorString()));
    // A device may deliver fewer bytes than asked for, so the loop goes on until the range is
    // filled or nothing more comes. A failed read changes nothing on the device and does not set
    // m_broken.
    int64_t done = 0;
    while (done < size) {
        const qint64 got = m_device->read(data + done, size - done);
        if (got < 0)
            return Fail(QStringLiteral("Cannot read the file: %1").arg(m_device->errorString()));
        if (got == 0)
            return Fail(
                QStringLiteral("The file ends %1 bytes before the data it declares.").arg(size - done));
        done += got;
    }
    return true;
}

bool CompoundFile::WriteAt(uint64_t offset, const char *data, int64_t size)
{
    // Allocation can leave a gap past the buffer's end: Commit of a new container writes sector 0
    // at byte 512 before the header exists. The gap is filled with zeros first.
    if (m_buffer && offset > uint64_t(m_buffer->size()))
        m_buffer->buffer().resize(qsizetype(offset), '\0');
    if (!m_device->seek(qint64(offset)) || m_device->write(data, size) != size) {
        m_broken = true;
        return Fail(QStringLiteral("Cannot write the file: %1").arg(m_device->errorString()));
    }
    return true;
}

bool CompoundFile::Truncate(uint64_t size)
{
    if (m_file)
        return m_file->resize(qint64(size));
    if (m_buffer) {
        // Moves the position to the start, so it does not lie beyond the end of the shortened
        // buffer.
        m_buffer->seek(0);
        m_buffer->buffer().resize(qsizetype(size));
    }
    return true;
}

// The order the format prescribes for directory trees: the shorter name first, then the
// upper-cased characters, so "Zz" sorts before "abc". Lookup, duplicate check and tree building
// share it; another order would make other readers miss entries when they search the tree. Names
// that differ only in case are equal.
int CompoundFile::CompareNames(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t ua = a.at(i).toUpper().unicode();
        const char16_t ub = b.at(i).toUpper().unicode();
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return 0;
}

bool CompoundFile::IsValidName(const QString &name)
{
    // A directory entry has 64 bytes for the name with its terminating zero: 31 characters of 2
    // bytes plus 2.
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// A new container is a lone root entry run through the normal Commit. The directory goes to sector
// 0 and the FAT to sector 1, so the result is 512 + 2 * 512 = 1536 bytes long.
bool CompoundFile::InitEmpty()
{
    Entry root;
    root.name = QStringLiteral("Root Entry");
    root.type = kTypeRoot;
    root.color = kBlack;
    root.extra = QByteArray(kEntryExtraSize, '\0');
    m_entries = {root};
    m_dirty = true;
    return Commit();
}

// Reads the header, the DIFAT, the FAT, the directory, the mini FAT and the mini stream, and walks every
// chain a reachable entry owns. Each sector may belong to one chain only, which also ends every loop.
bool CompoundFile::Load()
{
    const uint64_t fileSize = DeviceSize();
    if (fileSize < kSectorSize)
        return Fail(QStringLiteral("The file is too short to be a compound file."));
    QByteArray header(kSectorSize, '\0');
    if (!ReadAt(0, header.data(), header.size()))
        return false;
    const char *h = header.constData();
    if (memcmp(h, kSignature, sizeof kSignature) != 0)
        return Fail(QStringLiteral("The file is not a compound file."));
    if (U16(h + 26) != 3)
        return Fail(QStringLiteral("Compound file version %1 is not supported.").arg(U16(h + 26)));
    // The shifts must match the constants used throughout: 2^9 = 512 for sectors and 2^6 = 64 for
    // mini sectors.
    if (U16(h + 28) != 0xFFFE || U16(h + 30) != 9 || U16(h + 32) != 6 || U32(h + 56) != kMiniCutoff)
        return Fail(QStringLiteral("The compound file header is damaged."));
    const uint32_t fatCount = U32(h + 44);
    const uint32_t dirStart = U32(h + 48);
    const uint32_t miniFatStart = U32(h + 60);
    const uint32_t miniFatCount = U32(h + 64);
    const uint32_t difatStart = U32(h + 68);
    const uint32_t difatCount = U32(h + 72);

    // A sector exists when all its bytes are in the file. A short last sector is accepted only where
    // the bytes it lacks are padding after the end of a stream: as the last sector of a stream's
    // chain or of the mini stream's, whose data ends within the bytes present (other writers leave
    // such files, and independent readers take them). The FAT, DIFAT, directory and mini FAT never
    // use it.
    const uint64_t body = fileSize - kSectorSize;
    // A file of 1600 bytes has a body of 1088: two whole sectors and 64 bytes of a third. Then
    // fileSectors is 2, shortBytes 64, shortSector 2 and allSectors 3. Without a short sector,
    // shortSector is a value no sector number can equal.
    const uint64_t fileSectors = std::min<uint64_t>(body / kSectorSize, uint64_t(kMaxRegularSector) + 1);
    const uint32_t shortBytes = fileSectors <= kMaxRegularSector ? uint32_t(body % kSectorSize) : 0;
    const uint64_t shortSector = shortBytes > 0 ? fileSectors : UINT64_MAX;
    const uint64_t allSectors = fileSectors + (shortBytes > 0 ? 1 : 0);
    // Checked before the counts size any memory, so a damaged header cannot ask for tables larger
    // than the file could hold.
    if (fatCount > fileSectors || difatCount > fileSectors)
        return Fail(QStringLiteral("The compound file declares more FAT sectors than it holds."));
    std::vector<uint8_t> owner(size_t(allSectors), 0);
    // Takes a whole sector for the FAT or DIFAT, once. Using fileSectors as the limit keeps the
    // short last sector out.
    auto claim = [&](uint32_t sector) {
        if (sector >= fileSectors || owner[sector])
            return false;
        owner[sector] = 1;
        return true;
    };

    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (uint32_t i = 0; i < std::min(fatCount, kHeaderDifatCount); ++i) {
        if (!claim(U32(h + 76 + 4 * i)))
            return Fail(QStringLiteral("A FAT sector number is out of range or used twice."));
        fatSectors.push_back(U32(h + 76 + 4 * i));
    }
    std::vector<uint32_t> difatSectors;
    QByteArray sector(kSectorSize, '\0');
    uint32_t next = difatStart;
    // A DIFAT sector holds 127 FAT sector numbers and, in its last 4 bytes, the number of the next
    // DIFAT sector. The header's count ends the loop, so the link in the last one is not followed.
    for (uint32_t k = 0; k < difatCount; ++k) {
        if (!claim(next))
            return Fail(QStringLiteral("The DIFAT chain is damaged."));
        difatSectors.push_back(next);
        if (!ReadAt(SectorOffset(next), sector.data(), sector.size()))
            return false;
        for (uint32_t j = 0; j < kEntriesPerSector - 1 && fatSectors.size() < fatCount; ++j) {
            const uint32_t s = U32(sector.constData() + 4 * j);
            if (!claim(s))
                return Fail(QStringLiteral("A FAT sector number is out of range or used twice."));
            fatSectors.push_back(s);
        }
        next = U32(sector.constData() + kSectorSize - 4);
    }
    if (fatSectors.size() < fatCount)
        return Fail(QStringLiteral("The DIFAT lists fewer FAT sectors than the header declares."));

    // Entry i * 128 + j describes that sector number, so the order of fatSectors decides which
    // part of the table each sector supplies.
    m_fat.assign(size_t(fatCount) * kEntriesPerSector, kFreeSector);
    for (size_t i = 0; i < fatSectors.size(); ++i) {
        if (!ReadAt(SectorOffset(fatSectors[i]), sector.data(), sector.size()))
            return false;
        for (uint32_t j = 0; j < kEntriesPerSector; ++j)
            m_fat[i * kEntriesPerSector + j] = U32(sector.constData() + 4 * j);
    }
    // A link must be covered by the FAT and lie within the file; the smaller bound keeps both
    // m_fat[s] and owner[s] in range.
    const uint64_t usable = std::min<uint64_t>(m_fat.size(), allSectors);
    // expected == SIZE_MAX: a chain without a declared length (the directory). lastBytes: how many
    // bytes of the chain's content lie in its last sector (a whole sector for the tables).
    auto walk = [&](uint32_t start, size_t expected, std::vector<uint32_t> &chain, uint32_t lastBytes) {
        for (uint32_t s = start; s != kEndOfChain; s = m_fat[s]) {
            if (s >= usable || owner[s] || chain.size() >= expected)
                return false;
            // Using the figures above, with 64 bytes present in sector 2, a 4100-byte stream may
            // end there because it needs only 4 of them. A table passes 512 as lastBytes and is
            // refused, as is a chain that goes on after the short sector.
            if (s == shortSector && (m_fat[s] != kEndOfChain || lastBytes > shortBytes))
                return false;
            owner[s] = 1;
            chain.push_back(s);
        }
        // A chain shorter than the declared size is damaged too; longer ones were stopped in the
        // loop. The directory has no declared length, so its caller checks for an empty chain
        // itself.
        return expected == SIZE_MAX || chain.size() == expected;
    };

    if (!walk(dirStart, SIZE_MAX, m_dirChain, kSectorSize) || m_dirChain.empty())
        return Fail(QStringLiteral("The directory chain is damaged."));
    QByteArray dir;
    if (!ReadChain(m_dirChain, int64_t(m_dirChain.size()) * kSectorSize, dir))
        return false;
    const uint32_t entryCount = uint32_t(m_dirChain.size() * (kSectorSize / kEntrySize));
    m_entries.assign(entryCount, Entry());
    for (uint32_t i = 0; i < entryCount; ++i) {
        const char *e = dir.constData() + size_t(i) * kEntrySize;
        Entry &entry = m_entries[i];
        entry.type = uint8_t(e[66]);
        entry.color = uint8_t(e[67]) == kRed ? kRed : kBlack;
        entry.left = U32(e + 68);
        entry.right = U32(e + 72);
        entry.child = U32(e + 76);
        entry.extra = QByteArray(e + kEntryExtraOffset, kEntryExtraSize);
        entry.start = U32(e + 116);
        entry.size = U32(e + 120); // version 3: the upper half of the size is not used
        const uint16_t nameBytes = U16(e + 64);
        // The length counts bytes including the final zero: "AB" has 6, giving 6 / 2 - 1 = 2
        // characters. A malformed name stays empty, which matters only if the entry proves
        // reachable below.
        if (nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0 && U16(e + nameBytes - 2) == 0) {
            for (int c = 0; c < nameBytes / 2 - 1; ++c)
                entry.name.append(QChar(U16(e + 2 * c)));
        }
    }
    if (m_entries[0].type != kTypeRoot)
        return Fail(QStringLiteral("The compound file has no root entry."));

    // Every entry reachable from the root, without recursion: a long sibling chain must not
    // exhaust the stack.
    std::vector<uint8_t> reached(entryCount, 0);
    reached[0] = 1;
    std::vector<uint32_t> streams;
    struct Pending
    {
        uint32_t id;
        bool underRoot;
    };
    std::vector<Pending> pending;
    if (m_entries[0].child != kNoStream)
        pending.push_back({m_entries[0].child, true});
    // Siblings inherit underRoot while a storage's children get false, so m_rootChildren ends up
    // with just the top level. Streams at deeper levels are still collected, because their chains
    // have to be checked and claimed like the others.
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        if (p.id >= entryCount)
            return Fail(QStringLiteral("A directory link is out of range."));
        if (reached[p.id])
            return Fail(QStringLiteral("The directory tree has a loop."));
        reached[p.id] = 1;
        const Entry &entry = m_entries[p.id];
        if (entry.type != kTypeStorage && entry.type != kTypeStream)
            return Fail(QStringLiteral("A directory entry has a wrong type."));
        if (entry.name.isEmpty() || entry.name.contains(QChar(0)))
            return Fail(QStringLiteral("A directory entry has a damaged name."));
        if (p.underRoot)
            m_rootChildren.push_back(p.id);
        if (entry.type == kTypeStream)
            streams.push_back(p.id);
        if (entry.left != kNoStream)
            pending.push_back({entry.left, p.underRoot});
        if (entry.right != kNoStream)
            pending.push_back({entry.right, p.underRoot});
        if (entry.type == kTypeStorage && entry.child != kNoStream)
            pending.push_back({entry.child, false});
    }
    // FindChild returns the first match, so two equal names would leave one entry out of reach.
    // After sorting, equal names are neighbours and one pass finds them. Sorting a copy leaves
    // m_rootChildren in the order of the walk.
    std::vector<uint32_t> sorted = m_rootChildren;
    std::sort(sorted.begin(), sorted.end(),
              [&](uint32_t a, uint32_t b) { return CompareNames(m_entries[a].name, m_entries[b].name) < 0; });
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (CompareNames(m_entries[sorted[i - 1]].name, m_entries[sorted[i]].name) == 0)
            return Fail(QStringLiteral("Two streams are named %1.").arg(m_entries[sorted[i]].name));
    }
    for (uint32_t i = 1; i < entryCount; ++i) {
        // The reset gives the entry the unused type that WriteStream looks for when it needs a
        // slot.
        if (!reached[i])
            m_entries[i] = Entry(); // not part of the tree: a free entry from here on
    }

    Entry &root = m_entries[0];
    // The root entry's start and size describe the mini stream, the store for the small streams'
    // data.
    if (root.size > 0 &&
        !walk(root.start, SectorsFor(root.size, kSectorSize), m_miniStreamChain, LastSectorBytes(root.size)))
        return Fail(QStringLiteral("The mini stream chain is damaged."));
    if (!ReadChain(m_miniStreamChain, root.size, m_miniStream))
        return false;
    if (miniFatCount > 0 && !walk(miniFatStart, miniFatCount, m_miniFatChain, kSectorSize))
        return Fail(QStringLiteral("The mini FAT chain is damaged."));
    QByteArray miniFatBytes;
    if (!ReadChain(m_miniFatChain, int64_t(m_miniFatChain.size()) * kSectorSize, miniFatBytes))
        return false;
    const size_t miniCapacity = SectorsFor(root.size, kMiniSectorSize);
    // Mini sectors the mini FAT does not cover stay marked free and may not appear in a chain. For
    // a mini stream of 200 bytes the capacity is 4, even if the mini FAT sector has 128 entries.
    const size_t miniUsable = std::min<size_t>(miniCapacity, size_t(miniFatBytes.size() / 4));
    m_miniFat.assign(miniCapacity, kFreeSector);
    for (size_t i = 0; i < miniUsable; ++i)
        m_miniFat[i] = U32(miniFatBytes.constData() + 4 * i);
    // Padded to whole mini sectors. From here on m_miniStream has 64 bytes for each entry of
    // m_miniFat, which the copies in ReadStream and WriteStream rely on.
    m_miniStream.resize(qsizetype(miniCapacity * kMiniSectorSize), '\0');

    std::vector<uint8_t> miniOwner(miniCapacity, 0);
    for (const uint32_t id : streams) {
        const Entry &entry = m_entries[id];
        if (entry.size == 0)
            continue; // writers differ in the start sector of an empty stream
        if (entry.size >= kMiniCutoff) {
            std::vector<uint32_t> chain;
            if (!walk(entry.start, SectorsFor(entry.size, kSectorSize), chain, LastSectorBytes(entry.size)))
                return Fail(QStringLiteral("The sector chain of stream %1 is damaged.").arg(entry.name));
            continue;
        }
        const size_t expected = SectorsFor(entry.size, kMiniSectorSize);
        size_t count = 0;
        // The same test as walk, for mini sectors: in range, unused so far and not longer than the
        // size allows. miniOwner is shared by the streams, so two of them cannot claim one mini
        // sector.
        for (uint32_t s = entry.start; s != kEndOfChain; s = m_miniFat[s]) {
            if (s >= miniUsable || miniOwner[s] || count >= expected)
                return Fail(QStringLiteral("The mini sector chain of stream %1 is damaged.").arg(entry.name));
            miniOwner[s] = 1;
            ++count;
        }
        if (count != expected)
            return Fail(QStringLiteral("The mini sector chain of stream %1 is damaged.").arg(entry.name));
    }

    // The tables' own sectors carry their markers whatever the file said, so they are never handed out.
    auto mark = [&](const std::vector<uint32_t> &list, uint32_t marker) {
        for (const uint32_t s : list) {
            // A FAT or DIFAT sector may lie beyond what the FAT itself covers; the table grows to
            // give it an entry.
            if (s >= m_fat.size())
                m_fat.resize(size_t(s) + 1, kFreeSector);
            m_fat[s] = marker;
        }
    };
    mark(fatSectors, kFatSector);
    mark(difatSectors, kDifatSector);
    m_fatSectors = fatSectors;
    m_difatSectors = difatSectors;
    // The copy records which sectors the file on disk uses. AllocateSector consults it so that
    // changes do not overwrite them before the next Commit.
    m_committedFat = m_fat;
    m_committedLength = fileSize;
    return true;
}

// Reads the first size bytes of the chain, joining neighbouring sectors into one read: the chain
// 5, 6, 7, 9 takes two. It stops at size and not at the sector's end, which lets a stream end in a
// short last sector.
bool CompoundFile::ReadChain(const std::vector<uint32_t> &chain, int64_t size, QByteArray &out)
{
    if (size < 0 || uint64_t(size) > uint64_t(chain.size()) * kSectorSize || size > 0x7FFFFFF0)
        return Fail(QStringLiteral("A stream is larger than its chain."));
    out = QByteArray(qsizetype(size), '\0');
    int64_t done = 0;
    for (size_t i = 0; i < chain.size() && done < size;) {
        size_t run = 1;
        while (i + run < chain.size() && chain[i + run] == chain[i] + run)
            ++run;
        const int64_t bytes = std::min<int64_t>(int64_t(run) * kSectorSize, size - done);
        if (!ReadAt(SectorOffset(chain[i]), out.data() + done, bytes))
            return false;
        done += bytes;
        i += run;
    }
    return true;
}

bool CompoundFile::WriteChain(const std::vector<uint32_t> &chain, const QByteArray &data)
{
    const QByteArray zeros(kSectorSize, '\0');
    int64_t done = 0;
    for (size_t i = 0; i < chain.size();) {
        size_t run = 1;
        while (i + run < chain.size() && chain[i + run] == chain[i] + run)
            ++run;
        const int64_t bytes = int64_t(run) * kSectorSize;
        // Once the data is used up this is 0, and the rest of the run is filled with zeros.
        const int64_t fromData = std::clamp<int64_t>(data.size() - done, 0, bytes);
        const uint64_t offset = SectorOffset(chain[i]);
        if (fromData > 0 && !WriteAt(offset, data.constData() + done, fromData))
            return false;
        // Whole sectors only, so the file always ends on a sector boundary.
        for (int64_t pad = fromData; pad < bytes;) {
            const int64_t n = std::min<int64_t>(kSectorSize - pad % kSectorSize, bytes - pad);
            if (!WriteAt(offset + uint64_t(pad), zeros.constData(), n))
                return false;
            pad += n;
        }
        done += bytes;
        i += run;
    }
    return true;
}

// Lists the chain's sectors and succeeds only if there are exactly count of them. The limit also
// ends a loop, and the range check comes before m_fat[s] is read for the next step.
bool CompoundFile::FollowChain(uint32_t start, size_t count, std::vector<uint32_t> &chain) const
{
    chain.clear();
    chain.reserve(count);
    for (uint32_t s = start; s != kEndOfChain; s = m_fat[s]) {
        if (s >= m_fat.size() || chain.size() >= count)
            return false;
        chain.push_back(s);
    }
    return chain.size() == count;
}

// A sector free in the table being built and in the committed one: writing it cannot harm the file
// as it stands on disk.
uint32_t CompoundFile::AllocateSector()
{
    // No sector below m_allocHint can be handed out, which spares a search from the start.
    // FreeChain and Commit lower the hint when that changes; other code that frees sectors has to
    // keep this true.
    for (size_t i = m_allocHint; i <= kMaxRegularSector; ++i) {
        const bool freeNow = i >= m_fat.size() || m_fat[i] == kFreeSector;
        const bool freeCommitted = i >= m_committedFat.size() || m_committedFat[i] == kFreeSector;
        if (freeNow && freeCommitted) {
            if (i >= m_fat.size())
                m_fat.resize(i + 1, kFreeSector);
            // Marked as taken at once, so the next call does not return the same sector.
            // AllocateSectors or Commit puts the final link or marker in afterwards.
            m_fat[i] = kEndOfChain;
            m_allocHint = i + 1;
            return uint32_t(i);
        }
    }
    // Stands for "no sector left", as it lies outside the range of ordinary sector numbers.
    return kFreeSector;
}

std::vector<uint32_t> CompoundFile::AllocateSectors(size_t count, uint32_t marker)
{
    std::vector<uint32_t> chain;
    chain.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t s = AllocateSector();
        if (s == kFreeSector) {
            // Gives back what was taken so far, so a failed request leaves no sectors marked as
            // used. The empty result means failure; callers therefore do not ask for 0 sectors.
            FreeChain(chain);
            return {};
        }
        chain.push_back(s);
    }
    for (size_t i = 0; i < chain.size(); ++i)
        m_fat[chain[i]] =
            marker != kEndOfChain ? marker : (i + 1 < chain.size() ? chain[i + 1] : kEndOfChain);
    return chain;
}

void CompoundFile::FreeChain(const std::vector<uint32_t> &chain)
{
    for (const uint32_t s : chain) {
        m_fat[s] = kFreeSector;
        // A sector the committed file still uses stays off limits until the next Commit, so
        // lowering the hint to it would gain nothing.
        if (s >= m_committedFat.size() || m_committedFat[s] == kFreeSector)
            m_allocHint = std::min<size_t>(m_allocHint, s);
    }
}

// Unlike AllocateSector this has no committed table to respect: mini sectors change in memory
// only, and Commit writes the whole mini stream to new regular sectors. With entries 0 and 1 used
// and 2 free, a request for two takes 2 and appends 3.
std::vector<uint32_t> CompoundFile::AllocateMiniSectors(size_t count)
{
    std::vector<uint32_t> chain;
    chain.reserve(count);
    for (size_t i = 0; i < m_miniFat.size() && chain.size() < count; ++i) {
        if (m_miniFat[i] == kFreeSector)
            chain.push_back(uint32_t(i));
    }
    while (chain.size() < count) {
        chain.push_back(uint32_t(m_miniFat.size()));
        m_miniFat.push_back(kFreeSector);
    }
    // Keeps 64 bytes of mini stream for each mini FAT entry. The resize can move the data, so
    // pointers into it must be taken afterwards.
    m_miniStream.resize(qsizetype(m_miniFat.size() * kMiniSectorSize), '\0');
    for (size_t i = 0; i < chain.size(); ++i)
        m_miniFat[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
    return chain;
}

void CompoundFile::FreeMiniChain(uint32_t start, uint32_t size)
{
    size_t left = SectorsFor(size, kMiniSectorSize);
    for (uint32_t s = start; s != kEndOfChain && s < m_miniFat.size() && left > 0; --left) {
        // The link is read before the entry is overwritten with the free marker, or the rest of
        // the chain would be lost.
        const uint32_t following = m_miniFat[s];
        m_miniFat[s] = kFreeSector;
        s = following;
    }
}

bool CompoundFile::FreeStreamData(const Entry &entry)
{
    if (entry.size == 0)
        return true;
    if (entry.size < kMiniCutoff) {
        FreeMiniChain(entry.start, entry.size);
        m_miniDirty = true;
        return true;
    }
    std::vector<uint32_t> chain;
    // The whole chain is followed before the first sector is freed, so a damaged one changes
    // nothing in the FAT.
    if (!FollowChain(entry.start, SectorsFor(entry.size, kSectorSize), chain))
        return Fail(QStringLiteral("The sector chain of stream %1 is damaged.").arg(entry.name));
    FreeChain(chain);
    return true;
}

// Finds storages as well as streams, because they share one set of names. Callers that need a
// stream check the type themselves.
int CompoundFile::FindChild(const QString &name) const
{
    for (const uint32_t id : m_rootChildren) {
        if (CompareNames(m_entries[id].name, name) == 0)
            return int(id);
    }
    return -1;
}

QStringList CompoundFile::StreamNames() const
{
    std::vector<uint32_t> ids;
    for (const uint32_t id : m_rootChildren) {
        if (m_entries[id].type == kTypeStream)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end(),
              [&](uint32_t a, uint32_t b) { return CompareNames(m_entries[a].name, m_entries[b].name) < 0; });
    QStringList names;
    for (const uint32_t id : ids)
        names.append(m_entries[id].name);
    return names;
}

bool CompoundFile::StreamExists(const QString &name) const
{
    const int id = FindChild(name);
    return id >= 0 && m_entries[size_t(id)].type == kTypeStream;
}

// Also sees changes that are not committed yet. An existing stream of no bytes gives an empty
// array; nullopt is kept for errors and missing streams.
std::optional<QByteArray> CompoundFile::ReadStream(const QString &name)
{
    if (!Usable())
        return std::nullopt;
    const int id = FindChild(name);
    if (id < 0 || m_entries[size_t(id)].type != kTypeStream) {
        Fail(QStringLiteral("There is no stream %1.").arg(name));
        return std::nullopt;
    }
    const Entry &entry = m_entries[size_t(id)];
    QByteArray data;
    if (entry.size == 0)
        return data;
    if (entry.size < kMiniCutoff) {
        data.resize(entry.size);
        qsizetype done = 0;
        for (uint32_t s = entry.start; done < data.size(); s = m_miniFat[s]) {
            if (s >= m_miniFat.size()) {
                Fail(QStringLiteral("The mini sector chain of stream %1 is damaged.").arg(name));
                return std::nullopt;
            }
            // A stream of 150 bytes is copied as 64, 64 and 22, so the padding of its last mini
            // sector is left out.
            const qsizetype n = std::min<qsizetype>(kMiniSectorSize, data.size() - done);
            memcpy(data.data() + done, m_miniStream.constData() + qsizetype(s) * kMiniSectorSize, size_t(n));
            done += n;
        }
        return data;
    }
    std::vector<uint32_t> chain;
    if (!FollowChain(entry.start, SectorsFor(entry.size, kSectorSize), chain)) {
        Fail(QStringLiteral("The sector chain of stream %1 is damaged.").arg(name));
        return std::nullopt;
    }
    if (!ReadChain(chain, entry.size, data))
        return std::nullopt;
    return data;
}

// Creates or replaces a stream, matching names without regard to case; the entry takes the new
// spelling. On disk the change takes effect with the next Commit.
bool CompoundFile::WriteStream(const QString &name, const QByteArray &data)
{
    if (!Usable())
        return false;
    if (!IsValidName(name))
        return Fail(QStringLiteral("%1 is not a valid stream name.").arg(name));
    // The same limit ReadChain sets, so a stream that can be written can also be read back.
    if (uint64_t(data.size()) > 0x7FFFFFF0u)
        return Fail(QStringLiteral("Stream %1 is too large.").arg(name));
    const int existing = FindChild(name);
    if (existing >= 0 && m_entries[size_t(existing)].type != kTypeStream)
        return Fail(QStringLiteral("%1 names a storage, not a stream.").arg(name));

    // The new content is in place before the old one is released, so a failure leaves the old stream.
    uint32_t start = kEndOfChain;
    if (data.size() >= qsizetype(kMiniCutoff)) {
        // The content goes straight to the device, into sectors the committed file leaves free. A
        // chain of this size has at least 8 sectors, so an empty one can only mean that none were
        // left.
        const std::vector<uint32_t> chain =
            AllocateSectors(SectorsFor(uint64_t(data.size()), kSectorSize), kEndOfChain);
        if (chain.empty())
            return Fail(QStringLiteral("The compound file is full."));
        if (!WriteChain(chain, data)) {
            FreeChain(chain);
            return false;
        }
        start = chain.front();
    } else if (!data.isEmpty()) {
        const std::vector<uint32_t> chain =
            AllocateMiniSectors(SectorsFor(uint64_t(data.size()), kMiniSectorSize));
        for (size_t i = 0; i < chain.size(); ++i) {
            const qsizetype from = qsizetype(i) * kMiniSectorSize;
            const qsizetype n = std::min<qsizetype>(kMiniSectorSize, data.size() - from);
            char *target = m_miniStream.data() + qsizetype(chain[i]) * kMiniSectorSize;
            memcpy(target, data.constData() + from, size_t(n));
            // Zeros the rest of the last mini sector, which may still hold bytes of a stream
            // deleted earlier.
            memset(target + n, 0, size_t(kMiniSectorSize - n));
        }
        start = chain.front();
        m_miniDirty = true;
    }

    uint32_t id;
    if (existing >= 0) {
        id = uint32_t(existing);
        if (!FreeStreamData(m_entries[id]))
            return false;
    } else {
        // Entry 0 is the root, so 0 can serve as "no free slot found". Reusing a slot keeps the
        // directory from growing with each delete and create.
        id = 0;
        for (uint32_t i = 1; i < m_entries.size() && id == 0; ++i) {
            if (m_entries[i].type == kTypeUnused)
                id = i;
        }
        if (id == 0) {
            id = uint32_t(m_entries.size());
            m_entries.emplace_back();
        }
        m_rootChildren.push_back(id);
    }
    // Taken only now, as emplace_back may have moved the entries. Left and right links need no
    // care here: Commit rebuilds them for the root's children.
    Entry &entry = m_entries[id];
    entry = Entry();
    entry.name = name;
    entry.type = kTypeStream;
    entry.extra = QByteArray(kEntryExtraSize, '\0');
    entry.start = start;
    entry.size = uint32_t(data.size());
    m_dirty = true;
    return true;
}

bool CompoundFile::DeleteStream(const QString &name)
{
    if (!Usable())
        return false;
    const int id = FindChild(name);
    if (id < 0 || m_entries[size_t(id)].type != kTypeStream)
        return Fail(QStringLiteral("There is no stream %1.").arg(name));
    if (!FreeStreamData(m_entries[size_t(id)]))
        return false;
    // Only this slot is cleared; the other entries keep their numbers, on which the child links
    // and m_rootChildren depend.
    m_entries[size_t(id)] = Entry();
    m_rootChildren.erase(std::find(m_rootChildren.begin(), m_rootChildren.end(), uint32_t(id)));
    m_dirty = true;
    return true;
}

// The root's children as a balanced binary tree in name order; when the last level is not full its
// nodes are red, which keeps the black height equal on every path.
void CompoundFile::RebuildRootTree()
{
    std::vector<uint32_t> ids = m_rootChildren;
    std::sort(ids.begin(), ids.end(),
              [&](uint32_t a, uint32_t b) { return CompareNames(m_entries[a].name, m_entries[b].name) < 0; });
    std::vector<int> depth(ids.size(), 0);
    int maxDepth = 0;
    // Takes the middle name as node and builds each half below it. Splitting evenly fills every
    // level but the last. Four names give a root, two nodes below it and one on level 3.
    auto build = [&](auto &&self, int lo, int hi, int level) -> uint32_t {
        if (lo > hi)
            return kNoStream;
        const int mid = lo + (hi - lo) / 2;
        depth[size_t(mid)] = level;
        maxDepth = std::max(maxDepth, level);
        Entry &node = m_entries[ids[size_t(mid)]];
        node.left = self(self, lo, mid - 1, level + 1);
        node.right = self(self, mid + 1, hi, level + 1);
        return ids[size_t(mid)];
    };
    m_entries[0].child = build(build, 0, int(ids.size()) - 1, 1);
    // Three names fill two levels, 2^2 - 1 = 3, and stay black; with four, only the node on level
    // 3 turns red. No names leave maxDepth at 0, which counts as full.
    const bool full = ids.size() == (size_t(1) << maxDepth) - 1;
    for (size_t i = 0; i < ids.size(); ++i)
        m_entries[ids[i]].color = (!full && depth[i] == maxDepth) ? kRed : kBlack;
}

// Replaces a table's chain with newly allocated sectors. Freeing the old chain first does not
// endanger it: its sectors are still used in m_committedFat, so AllocateSector passes over them
// and the committed table stays intact on disk. Empty data leaves an empty chain.
bool CompoundFile::WriteMetadataChain(std::vector<uint32_t> &chain, const QByteArray &data)
{
    FreeChain(chain);
    chain.clear();
    if (data.isEmpty())
        return true;
    chain = AllocateSectors(SectorsFor(uint64_t(data.size()), kSectorSize), kEndOfChain);
    if (chain.empty()) {
        // The old chain is already released in memory, so the tables no longer match a complete
        // container and further work has to stop.
        m_broken = true;
        return Fail(QStringLiteral("The compound file is full."));
    }
    return WriteChain(chain, data);
}

// Makes the changes since the last Commit permanent. The order follows from what refers to what:
// mini stream and mini FAT first, as the root entry holds their start and size, then the
// directory, then the FAT that records where these went, then the DIFAT, and the header last.
bool CompoundFile::Commit()
{
    if (!Usable())
        return false;
    if (!m_dirty)
        return true;
    Entry &root = m_entries[0];
    if (m_miniDirty) {
        // Free mini sectors at the end are dropped, so the mini stream shrinks after deletions.
        // Those in the middle stay, because moving the others would change the start sectors of
        // streams.
        while (!m_miniFat.empty() && m_miniFat.back() == kFreeSector)
            m_miniFat.pop_back();
        m_miniStream.resize(qsizetype(m_miniFat.size() * kMiniSectorSize));
        if (!WriteMetadataChain(m_miniStreamChain, m_miniStream))
            return false;
        root.start = m_miniStreamChain.empty() ? kEndOfChain : m_miniStreamChain.front();
        root.size = uint32_t(m_miniStream.size());
        // Bytes of 0xFF read as kFreeSector, so entries past the last mini sector count as free.
        // The FAT below is filled in the same way.
        QByteArray miniFatBytes(qsizetype(SectorsFor(m_miniFat.size(), kEntriesPerSector) * kSectorSize),
                                '\xFF');
        for (size_t i = 0; i < m_miniFat.size(); ++i)
            Put32(miniFatBytes.data() + 4 * i, m_miniFat[i]);
        if (!WriteMetadataChain(m_miniFatChain, miniFatBytes))
            return false;
    }

    RebuildRootTree();
    // Counts up to the last entry in use, and at least the root. The directory therefore has a
    // sector in any case, which the call to m_dirChain.front() for the header needs.
    size_t used = 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].type != kTypeUnused)
            used = i + 1;
    }
    const size_t perSector = kSectorSize / kEntrySize;
    QByteArray dir(qsizetype(SectorsFor(used, perSector) * kSectorSize), '\0');
    for (size_t i = 0; i < size_t(dir.size()) / kEntrySize; ++i) {
        char *e = dir.data() + i * kEntrySize;
        // Unused slots are written too, since the directory is made of whole sectors: 5 entries
        // take 2 sectors with 8 slots. Their links must say "none", as 0 would point to the root.
        Put32(e + 68, kNoStream);
        Put32(e + 72, kNoStream);
        Put32(e + 76, kNoStream);
        if (i >= m_entries.size() || m_entries[i].type == kTypeUnused)
            continue;
        const Entry &entry = m_entries[i];
        const qsizetype chars = std::min<qsizetype>(entry.name.size(), 31);
        for (qsizetype c = 0; c < chars; ++c)
            Put16(e + 2 * c, entry.name.at(c).unicode());
        Put16(e + 64, uint16_t((chars + 1) * 2));
        e[66] = char(entry.type);
        e[67] = char(entry.color);
        Put32(e + 68, entry.left);
        Put32(e + 72, entry.right);
        Put32(e + 76, entry.child);
        if (entry.extra.size() == kEntryExtraSize)
            memcpy(e + kEntryExtraOffset, entry.extra.constData(), kEntryExtraSize);
        Put32(e + 116, entry.start);
        Put32(e + 120, entry.size);
    }
    if (!WriteMetadataChain(m_dirChain, dir))
        return false;

    // The FAT and DIFAT move to free sectors as well; their count depends on the sectors they cover,
    // themselves included, so grow them until they suffice.
    for (const uint32_t s : m_fatSectors)
        m_fat[s] = kFreeSector;
    for (const uint32_t s : m_difatSectors)
        m_fat[s] = kFreeSector;
    // Free entries at the end need no FAT sectors, so a shrunken container also gets a shorter
    // FAT.
    while (!m_fat.empty() && m_fat.back() == kFreeSector)
        m_fat.pop_back();
    std::vector<uint32_t> fatSectors;
    std::vector<uint32_t> difatSectors;
    for (;;) {
        // Worked out again after each sector, because that sector can lengthen the table. With 128
        // used entries one FAT sector suffices, but placing it at 128 makes 129 entries and calls
        // for a second; that one makes 130, and two are enough. The 110th FAT sector brings the
        // first DIFAT sector.
        const size_t needFat = SectorsFor(m_fat.size(), kEntriesPerSector);
        const size_t needDifat =
            needFat > kHeaderDifatCount ? SectorsFor(needFat - kHeaderDifatCount, kEntriesPerSector - 1) : 0;
        std::vector<uint32_t> *list = fatSectors.size() < needFat       ? &fatSectors
                                      : difatSectors.size() < needDifat ? &difatSectors
                                                                        : nullptr;
        if (!list)
            break;
        const uint32_t s = AllocateSector();
        if (s == kFreeSector) {
            m_broken = true;
            return Fail(QStringLiteral("The compound file is full."));
        }
        // The marker goes into m_fat before the table is turned into bytes, so the FAT on disk
        // describes its own sectors as well.
        m_fat[s] = list == &fatSectors ? kFatSector : kDifatSector;
        list->push_back(s);
    }
    QByteArray fatBytes(qsizetype(fatSectors.size() * kSectorSize), '\xFF');
    for (size_t i = 0; i < m_fat.size(); ++i)
        Put32(fatBytes.data() + 4 * i, m_fat[i]);
    // Any order is valid, since the position in this list decides which entries a sector holds.
    // Sorting lets WriteChain join neighbours; it must come before the list is written and before
    // the DIFAT and header copy it.
    std::sort(fatSectors.begin(), fatSectors.end());
    if (!WriteChain(fatSectors, fatBytes))
        return false;
    QByteArray difatBytes(qsizetype(difatSectors.size() * kSectorSize), '\xFF');
    for (size_t k = 0; k < difatSectors.size(); ++k) {
        char *d = difatBytes.data() + k * kSectorSize;
        for (size_t j = 0; j < kEntriesPerSector - 1; ++j) {
            // Position in the FAT sector list: the first DIFAT sector continues at 109 and the
            // second at 109 + 127 = 236.
            const size_t f = kHeaderDifatCount + k * (kEntriesPerSector - 1) + j;
            if (f < fatSectors.size())
                Put32(d + 4 * j, fatSectors[f]);
        }
        Put32(d + kSectorSize - 4, k + 1 < difatSectors.size() ? difatSectors[k + 1] : kEndOfChain);
    }
    if (!WriteChain(difatSectors, difatBytes))
        return false;

    QByteArray header(kSectorSize, '\0');
    char *h = header.data();
    memcpy(h, kSignature, sizeof kSignature);
    Put16(h + 24, 0x003E);
    Put16(h + 26, 3);
    Put16(h + 28, 0xFFFE);
    Put16(h + 30, 9);
    Put16(h + 32, 6);
    Put32(h + 44, uint32_t(fatSectors.size()));
    Put32(h + 48, m_dirChain.front());
    Put32(h + 56, kMiniCutoff);
    Put32(h + 60, m_miniFatChain.empty() ? kEndOfChain : m_miniFatChain.front());
    Put32(h + 64, uint32_t(m_miniFatChain.size()));
    Put32(h + 68, difatSectors.empty() ? kEndOfChain : difatSectors.front());
    Put32(h + 72, uint32_t(difatSectors.size()));
    for (uint32_t i = 0; i < kHeaderDifatCount; ++i)
        Put32(h + 76 + 4 * i, i < fatSectors.size() ? fatSectors[i] : kFreeSector);
    // The header is the commit point: until it is written the file describes its previous state.
    if (!WriteAt(0, header.constData(), header.size()))
        return false;

    // From here on the new state is the one to protect. Sectors only the previous state used
    // become available, which is why the hint returns to 0.
    m_committedFat = m_fat;
    m_fatSectors = fatSectors;
    m_difatSectors = difatSectors;
    m_dirty = false;
    m_miniDirty = false;
    m_allocHint = 0;
    m_committedLength = DeviceSize();
    // Sectors freed at the end of the file are given back.
    size_t last = 0;
    for (size_t i = 0; i < m_fat.size(); ++i) {
        if (m_fat[i] != kFreeSector)
            last = i;
    }
    // The end of the last sector in use: if that is sector 1, the file needs 1536 bytes. A failed
    // cut does no harm, as the surplus sectors are marked free or lie past the FAT;
    // m_committedLength then keeps the real length.
    const uint64_t length = SectorOffset(uint32_t(last) + 1);
    if (m_committedLength > length && Truncate(length))
        m_committedLength = length;
    return true;
}
