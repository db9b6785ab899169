#pragma once
// Reaching a partner's shared folder, behind a small interface so tests put a recorder in its
// place. The Linux implementation mounts the SMB share (mount.cifs from cifs-utils, which needs
// the right to mount) at a mount point of its own under a folder it owns, with the credentials in
// a file only its owner can read that is removed right after; they never appear on a command line
// or in a log. It only ever unmounts what it mounted itself.

#include <QString>
#include <QStringList>

class INetworkShare
{
public:
    virtual ~INetworkShare() = default;
    // Mounts remote ("\\host\share" or "//host/share"); the root of the mounted folder ending in
    // a separator, or an empty text on failure.
    virtual QString Mount(const QString &remote, const QString &user, const QString &password) = 0;
    // Unmounts a root returned by Mount; other folders are left alone.
    virtual bool Unmount(const QString &root) = 0;
};

class CifsNetworkShare : public INetworkShare
{
public:
    // mountBase: the folder under which mount points share1, share2, ... are made.
    explicit CifsNetworkShare(const QString &mountBase);
    ~CifsNetworkShare() override;
    QString Mount(const QString &remote, const QString &user, const QString &password) override;
    bool Unmount(const QString &root) override;

    // "//host/share" of a Windows or Unix form; empty when remote names no host and share.
    static QString NormalisedRemote(const QString &remote);

private:
    QString FreeMountPoint() const;

    QString m_base;
    QStringList m_mounted;
};

INetworkShare &TheNetworkShare();
// Replaces the share in force (the caller keeps ownership; nullptr restores the default, which
// mounts under the system temp folder).
void SetNetworkShare(INetworkShare *share);
