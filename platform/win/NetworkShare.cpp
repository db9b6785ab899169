/*
 * Mounts SMB shares by running the system tools mount, umount and mountpoint. Mount brings the
 * remote name into //host/share form, picks an unused folder under m_base, hands the credentials
 * over in a temporary file and records the new root in m_mounted. Unmount and the destructor act
 * on that list only, and a process-wide pointer selects the share in force.
 */
#include "platform/win/NetworkShare.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <atomic>
#include <unistd.h>

namespace {
bool RunQuiet(const QString &program, const QStringList &args)
{
    // A tool that does not start, crashes, returns a non-zero code or still runs after 30 s counts
    // as failure; QProcess kills a process still running when it is destroyed.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool IsMountPoint(const QString &folder)
{
    return RunQuiet(QStringLiteral("mountpoint"), {QStringLiteral("-q"), folder});
}
} // namespace

CifsNetworkShare::CifsNetworkShare(const QString &mountBase) : m_base(mountBase) {}

CifsNetworkShare::~CifsNetworkShare()
{
    // Unmount removes entries from m_mounted, so the loop runs over a copy.
    for (const QString &root : QStringList(m_mounted))
        Unmount(root);
}

QString CifsNetworkShare::NormalisedRemote(const QString &remote)
{
    QString path = remote.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.startsWith(QLatin1String("//")))
        return QString();
    // Empty parts vanish, so //host/share//sub becomes //host/share/sub; fewer than two parts or a
    // .. part is refused.
    const QStringList parts = path.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.contains(QLatin1String("..")))
        return QString();
    return QStringLiteral("//") + parts.join(QLatin1Char('/'));
}

QString CifsNetworkShare::FreeMountPoint() const
{
    for (int i = 1; i < 100; ++i) {
        const QString folder = m_base + QStringLiteral("/share%1").arg(i);
        QDir dir(folder);
        // A missing folder is made and taken at once; an existing one must be empty and no mount
        // point, because a mounted empty share also looks like an empty folder.
        if (!dir.exists())
            return QDir().mkpath(folder) ? folder : QString();
        if (dir.isEmpty() && !IsMountPoint(folder))
            return folder;
    }
    return QString();
}

QString CifsNetworkShare::Mount(const QString &remote, const QString &user, const QString &password)
{
    const QString source = NormalisedRemote(remote);
    const QString target = source.isEmpty() ? QString() : FreeMountPoint();
    if (target.isEmpty())
        return QString();
    QTemporaryFile credentials(QDir::tempPath() + QStringLiteral("/aoi-cred-XXXXXX"));
    credentials.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!credentials.open())
        return QString();
    credentials.write("username=" + user.toUtf8() + "\npassword=" + password.toUtf8() + "\n");
    // mount is another process that reads the file by name, so the text must have left the buffer
    // first.
    credentials.flush();
    const QString options = QStringLiteral("credentials=%1,uid=%2,gid=%3")
                                .arg(credentials.fileName())
                                .arg(::getuid())
                                .arg(::getgid());
    const bool mounted = RunQuiet(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("cifs"), source, target,
                                   QStringLiteral("-o"), options});
    credentials.remove();
    if (!mounted)
        return QString();
    // Unmount compares the whole text including this separator, so callers must pass back exactly
    // what Mount returned.
    const QString root = target + QLatin1Char('/');
    m_mounted.append(root);
    return root;
}

bool CifsNetworkShare::Unmount(const QString &root)
{
    if (!m_mounted.contains(root))
        return false;
    QString folder = root;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const bool done = RunQuiet(QStringLiteral("umount"), {folder});
    if (done)
        m_mounted.removeAll(root);
    return done;
}

namespace {
std::atomic<INetworkShare *> gShare{nullptr};
}

INetworkShare &TheNetworkShare()
{
    static CifsNetworkShare defaultShare(QDir::tempPath() + QStringLiteral("/aoi-shares"));
    INetworkShare *share = gShare.load();
    return share ? *share : defaultShare;
}

void SetNetworkShare(INetworkShare *share)
{
    gShare.store(share);
}
