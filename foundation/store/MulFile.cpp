/*
 * Reads and writes whole tables as named streams of one compound file, committing after each write
 * or removal. The constructor only records an open failure, and Storage turns it into a
 * StorageError at first use.
 */
#include "foundation/store/MulFile.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/storage/CompoundFile.h"

#include <QFile>
#include <QFileInfo>

void ClearReadOnlyAttr(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile())
        return;
    const QFileDevice::Permissions permissions = QFile::permissions(fileName);
    if (!(permissions & QFileDevice::WriteOwner))
        QFile::setPermissions(fileName, permissions | QFileDevice::WriteOwner);
}

TMulFile::TMulFile(const QString &fileName, bool forceCreate) : m_fileName(fileName)
{
    // Has to come before the open, since a read-only file could not be opened for writing.
    ClearReadOnlyAttr(fileName);
    if (forceCreate || !QFileInfo::exists(fileName))
        m_file = CompoundFile::Create(fileName, &m_openError);
    else
        m_file = CompoundFile::Open(fileName, &m_openError);
}

TMulFile::~TMulFile() = default;

// Each stream operation goes through here, so a file that failed to open reports its original
// error instead of a null access.
CompoundFile &TMulFile::Storage() const
{
    if (!m_file)
        throw StorageError(m_openError);
    return *m_file;
}

bool TMulFile::SaveDataSet(const QString &streamName, const TClientDataSet &data)
{
    // An inactive dataset is refused before Storage is called, so this case gives false even when
    // the file could not be opened.
    if (!data.Active())
        return false;
    CompoundFile &storage = Storage();
    if (!CompoundFile::IsValidName(streamName))
        return false;
    if (!storage.WriteStream(streamName, data.SaveToBytes()) || !storage.Commit())
        throw StorageError(QStringLiteral("Cannot write table %1 to %2: %3")
                               .arg(streamName, m_fileName, storage.LastError()));
    return true;
}

bool TMulFile::LoadDataSet(const QString &streamName, TClientDataSet &data)
{
    CompoundFile &storage = Storage();
    if (!storage.StreamExists(streamName))
        return false;
    // The stream is known to exist here, so an empty result is a read failure and not a missing
    // table.
    const std::optional<QByteArray> packet = storage.ReadStream(streamName);
    if (!packet)
        throw StorageError(QStringLiteral("Cannot read table %1 from %2: %3")
                               .arg(streamName, m_fileName, storage.LastError()));
    QString error;
    if (!data.LoadFromBytes(*packet, &error))
        throw StorageError(
            QStringLiteral("Table %1 in %2 is damaged: %3").arg(streamName, m_fileName, error));
    return data.Active();
}

bool TMulFile::StreamExists(const QString &streamName) const
{
    return Storage().StreamExists(streamName);
}

bool TMulFile::DeleteStream(const QString &streamName)
{
    CompoundFile &storage = Storage();
    if (!storage.StreamExists(streamName))
        return false;
    if (!storage.DeleteStream(streamName) || !storage.Commit())
        throw StorageError(QStringLiteral("Cannot remove table %1 from %2: %3")
                               .arg(streamName, m_fileName, storage.LastError()));
    return true;
}
