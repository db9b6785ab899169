// The facade's links to the outside: the NG picture folders, the board-code entry and the UDP texts
// to the partner station and the offline-debug link.

#include "editor/FormPublicFunc.h"

#include "foundation/Conversions.h"
#include "foundation/NetHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/store/SideDataManage.h"
#include "machine/BoardFiles.h"
#include "machine/PartnerLink.h"
#include "vision/Bitmap24.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUdpSocket>

Q_DECLARE_LOGGING_CATEGORY(lcFacade)

namespace {
// A folder level taken from a name: refused when it is empty, a dot name or could name another
// folder (separators, drive letters and the other characters file names may not hold).
bool IsSafeLevel(const QString &level)
{
    return !level.isEmpty() && level != QLatin1String(".") && level != QLatin1String("..") &&
           !Conversions::HasBadFileChars(level);
}

} // namespace

QString TFormPublicFunc::GetNgImageFolder(const QString &name)
{
    if (!UiDispatcher::IsUiThread()) {
        QString folder;
        UiDispatcher::Synchronize([&] { folder = GetNgImageFolder(name); });
        return folder;
    }
    if (gNgReviewMode.load() != 1 && (!IsSafeLevel(name) || !IsSafeLevel(gComputerName) ||
                                      (gNgSaveProgNameDir.load() && !IsSafeLevel(gProgName)))) {
        qCWarning(lcFacade) << "NG folder refused for" << name << gComputerName << gProgName;
        return QString();
    }
    const QString folder = ::GetNgImageFolder(name, gProgName);
    if (!QFileInfo(folder).isDir()) {
        qCWarning(lcFacade) << "NG folder could not be made:" << folder;
        return QString();
    }
    return folder;
}

bool TFormPublicFunc::AskBarcode(const Bitmap24 &picture, int requiredLength, const QString &oldCode,
                                 QString &code)
{
    QString typed = code;
    bool ok = false;
    if (m_links.InputCode)
        ok = m_links.InputCode(picture, requiredLength, oldCode, typed);
    else
        ok = TheDialogs().InputBox(QStringLiteral("输入条码"), typed);
    code = ok ? typed : oldCode;
    return ok;
}

QUdpSocket &TFormPublicFunc::UdpClient()
{
    if (!m_udp)
        m_udp = std::make_unique<QUdpSocket>();
    return *m_udp;
}

bool TFormPublicFunc::SendToPartner(const QString &text, const QString &host)
{
    if (!UiDispatcher::IsUiThread()) {
        bool sent = false;
        UiDispatcher::Synchronize([&] { sent = SendToPartner(text, host); });
        return sent;
    }
    NetHelpers::ClearUdpTexts();
    return ::SendToPartner(text, host);
}

namespace {
std::atomic<int> gOfflineLinkPort{kOfflineLinkPort};
} // namespace

int OfflineLinkPort()
{
    return gOfflineLinkPort.load();
}

void SetOfflineLinkPort(int port)
{
    gOfflineLinkPort = port;
}

bool TFormPublicFunc::SendOfflineLink(const QString &host, const QString &text)
{
    NetHelpers::ClearUdpTexts();
    if (host.isEmpty())
        return false;
    return NetHelpers::UdpSendText(&UdpClient(), host, OfflineLinkPort(), text);
}
