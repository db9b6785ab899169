/*
 * Sends short texts to the partner by UDP, choosing the target from the argument, then
 * gPartnerHost, then the broadcast address.
 */
#include "machine/PartnerLink.h"

#include "foundation/NetHelpers.h"

#include <QLoggingCategory>

#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcBoardResult)

QString gPartnerHost;

namespace {
std::atomic<int> gPort{kPartnerPort};
} // namespace

int PartnerPort()
{
    return gPort.load();
}

void SetPartnerPort(int port)
{
    // Zero or a negative port restores the default.
    gPort = port > 0 ? port : kPartnerPort;
}

bool SendToPartner(const QString &text, const QString &host)
{
    QString target = host;
    if (target.isEmpty())
        target = gPartnerHost.isEmpty() ? gBroadcastAddress : gPartnerHost;
    // With no address at all, nothing is sent.
    if (target.isEmpty())
        return false;
    return NetHelpers::UdpSendText(nullptr, target, PartnerPort(), text);
}

bool SendNgDataNotice(const PartnerSend &send)
{
    const QString notice = QStringLiteral("NGDATA");
    const PartnerSend sendOnce =
        send ? send : PartnerSend([](const QString &text) { return SendToPartner(text); });
    // The second call runs only when the first returned false.
    if (sendOnce(notice) || sendOnce(notice))
        return true;
    qCWarning(lcBoardResult) << "The NGDATA notice could not be sent to the partner";
    return false;
}
