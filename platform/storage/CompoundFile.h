#pragma once
// A compound file (structured storage) in the public binary format, version 3 with 512-byte sectors,
// holding streams directly under its root storage; streams below 4096 bytes live in the mini stream.
// Stream names compare case-insensitively, in the order the format defines.
//
// A file is held read-write under an exclusive advisory lock for the life of the object, so a second
// opener fails meanwhile. Opening checks the whole structure (sector numbers, the FAT, mini FAT, DIFAT
// and directory chains, their declared sizes, the directory tree) before trusting any of it; a damaged
// file is refused with an error. A sector exists only when all its bytes are in the file, except a
// short last sector that lacks nothing but the padding after a stream's end; a file cut any further
// is refused, and a read that comes back short is an error, never zeros.
//
// Stream data goes to sectors the committed file does not use, and Commit() writes the allocation
// tables and the directory to such sectors too before it rewrites the header, so a process stopped at
// any point leaves the file as of the last commit. Changes not committed are dropped when the object
// is destroyed. After a failed write the object refuses further work; the file keeps its last
// committed state.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QFile;
class QBuffer;

class CompoundFile
{
public:
    // Creates a new, empty compound file (an existing file of that name is replaced once the lock is
    // held) or opens an existing one. Null with *error set on failure.
    static std::unique_ptr<CompoundFile> Create(const QString &fileName, QString *error = nullptr);
    static std::unique_ptr<CompoundFile> Open(const QString &fileName, QString *error = nullptr);
    // The same over bytes in memory (no file, no lock); Bytes() gives the current content.
    static std::unique_ptr<CompoundFile> FromBytes(const QByteArray &bytes, QString *error = nullptr);
    static std::unique_ptr<CompoundFile> CreateInMemory();

    ~CompoundFile();
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    // Streams directly under the root, in directory order.
    QStringList StreamNames() const;
    bool StreamExists(const QString &name) const;
    // The whole stream; nullopt when it is missing (LastError() then says so) or unreadable.
    std::optional<QByteArray> ReadStream(const QString &name);
    // Creates the stream or replaces its content.
    bool WriteStream(const QString &name, const QByteArray &data);
    bool DeleteStream(const QString &name);
    bool Commit();

    const QString &LastError() const { return m_error; }
    QByteArray Bytes() const;

    // The format's order of names: shorter names first, then code unit by code unit in upper case.
    static int CompareNames(const QString &a, const QString &b);
    // 1 to 31 characters, none of / \ : ! and no control character.
    static bool IsValidName(const QString &name);

private:
    struct Entry
    {
        QString name;
        uint8_t type = 0; // 0 unused, 1 storage, 2 stream, 5 root
        uint8_t color = 1;
        uint32_t left = 0xFFFFFFFFu;
        uint32_t right = 0xFFFFFFFFu;
        uint32_t child = 0xFFFFFFFFu;
        QByteArray extra; // class id, state bits and times, kept as found
        uint32_t start = 0xFFFFFFFEu;
        uint32_t size = 0;
    };

    CompoundFile();
    bool InitEmpty();
    bool Load();
    bool Fail(const QString &message);
    bool Usable();

    bool ReadAt(uint64_t offset, char *data, int64_t size);
    bool WriteAt(uint64_t offset, const char *data, int64_t size);
    uint64_t DeviceSize() const;
    bool Truncate(uint64_t size);

    bool ReadChain(const std::vector<uint32_t> &chain, int64_t size, QByteArray &out);
    bool WriteChain(const std::vector<uint32_t> &chain, const QByteArray &data);
    bool FollowChain(uint32_t start, size_t count, std::vector<uint32_t> &chain) const;
    std::vector<uint32_t> AllocateSectors(size_t count, uint32_t marker);
    uint32_t AllocateSector();
    void FreeChain(const std::vector<uint32_t> &chain);
    bool FreeStreamData(const Entry &entry);
    std::vector<uint32_t> AllocateMiniSectors(size_t count);
    void FreeMiniChain(uint32_t start, uint32_t size);
    int FindChild(const QString &name) const;
    void RebuildRootTree();
    bool WriteMetadataChain(std::vector<uint32_t> &chain, const QByteArray &data);

    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QBuffer> m_buffer;
    QIODevice *m_device = nullptr;
    QString m_error;
    bool m_broken = false;
    bool m_dirty = false;
    bool m_miniDirty = false;

    std::vector<uint32_t> m_fat;          // the allocation table as it will be committed
    std::vector<uint32_t> m_committedFat; // the table the file on disk holds
    std::vector<uint32_t> m_miniFat;      // one entry per 64-byte sector of m_miniStream
    QByteArray m_miniStream;
    std::vector<Entry> m_entries; // index 0 is the root
    std::vector<uint32_t> m_rootChildren;

    // Where the committed metadata lives; freed (for later reuse) by the next commit.
    std::vector<uint32_t> m_fatSectors;
    std::vector<uint32_t> m_difatSectors;
    std::vector<uint32_t> m_dirChain;
    std::vector<uint32_t> m_miniFatChain;
    std::vector<uint32_t> m_miniStreamChain;
    uint64_t m_committedLength = 0;
    size_t m_allocHint = 0;
};
