#pragma once
// One table per stream under the root storage of a compound file; a stream holds the table's whole
// binary data packet. Created for a single load or save; the file stays open (and locked against a
// second opener) only that long. A file that could not be created or opened does not fail the
// constructor: the next SaveDataSet, LoadDataSet or StreamExists raises StorageError, as do read
// and write failures. Whole-file saves build the new file under a temporary name
// (platform/storage/SafeFileReplace.h) and write it through this class.

#include <QString>

#include <memory>
#include <stdexcept>

class CompoundFile;
class TClientDataSet;

class StorageError : public std::runtime_error
{
public:
    explicit StorageError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class TMulFile
{
public:
    // Clears a read-only file's flag, then creates a new, empty file (when forceCreate is set or the
    // file does not exist; an existing file is replaced) or opens the existing one.
    TMulFile(const QString &fileName, bool forceCreate);
    ~TMulFile();
    TMulFile(const TMulFile &) = delete;
    TMulFile &operator=(const TMulFile &) = delete;

    // False for an inactive dataset (the stream keeps its content) or a name no stream can have.
    // Otherwise writes the packet as the stream of that name, replacing an old one, and commits.
    bool SaveDataSet(const QString &streamName, const TClientDataSet &data);
    // False when the stream is missing (the dataset stays as it was); otherwise loads the packet and
    // returns whether the dataset is active.
    bool LoadDataSet(const QString &streamName, TClientDataSet &data);
    bool StreamExists(const QString &streamName) const;
    // Removes the stream and commits; false when there is no such stream.
    bool DeleteStream(const QString &streamName);

    const QString &FileName() const { return m_fileName; }

private:
    CompoundFile &Storage() const;

    QString m_fileName;
    QString m_openError;
    std::unique_ptr<CompoundFile> m_file; // empty when the file could not be created or opened
};

// Makes a read-only file writable for its owner (the owner's write bit); other files are left alone.
void ClearReadOnlyAttr(const QString &fileName);
