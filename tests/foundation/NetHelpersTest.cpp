#include "foundation/NetHelpers.h"
#include "foundation/core/AppServer.h"
#include "platform/win/NetworkShare.h"
#include "platform/win/SystemTime.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {
struct RecordingTimeSetter : ISystemTimeSetter
{
    QDateTime set;
    bool SetLocalTime(const QDateTime &localTime) override
    {
        set = localTime;
        return true;
    }
};

struct RecordingAppServer : IAppServer
{
    bool connected = false;
    QStringList calls;
    bool IsConnected() const override { return connected; }
    bool Connect(const QString &host) override
    {
        calls << QStringLiteral("connect ") + host;
        connected = true;
        return true;
    }
    bool InsertPath(const QString &date, const QString &fileName) override
    {
        calls << date + QLatin1Char(' ') + fileName;
        return true;
    }
};
} // namespace

// A text with bytes above 127 crosses a real socket on 127.0.0.1 byte for byte.
TEST(NetHelpersTest, UdpRoundTripKeepsBytes)
{
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    const QString text = QStringLiteral("BarCode,") + QChar(0xB5) + QChar(0xE9) + QChar(0xFF) + QStringLiteral("X");
    NetHelpers::ClearUdpTexts();
    ASSERT_TRUE(NetHelpers::UdpSendText(nullptr, QStringLiteral("127.0.0.1"), receiver.localPort(), text));
    ASSERT_TRUE(receiver.waitForReadyRead(3000));
    const QNetworkDatagram datagram = receiver.receiveDatagram();
    EXPECT_EQ(datagram.data(), QByteArray("BarCode,\xB5\xE9\xFFX"));
    EXPECT_EQ(NetHelpers::UdpReadText(datagram.data()), text);
    EXPECT_EQ(NetHelpers::LastSentText(), text);
    EXPECT_EQ(NetHelpers::UdpReadText(QByteArray()), QString());
}

// A host that does not resolve fails the send and keeps the previous last-sent text.
TEST(NetHelpersTest, UnresolvableHost)
{
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(NetHelpers::UdpSendText(nullptr, QStringLiteral("127.0.0.1"), receiver.localPort(), QStringLiteral("first")));
    EXPECT_FALSE(NetHelpers::UdpSendText(nullptr, QStringLiteral("no-such-host.invalid"), 6300, QStringLiteral("second")));
    EXPECT_EQ(NetHelpers::LastSentText(), QStringLiteral("first"));
    EXPECT_EQ(NetHelpers::GetHostAddress(QStringLiteral("no-such-host.invalid"), true), QString());
}

// The broadcast address is the /24 one whatever the real netmask.
TEST(NetHelpersTest, HostAndBroadcastAddress)
{
    EXPECT_EQ(NetHelpers::GetHostAddress(QStringLiteral("10.1.2.3"), false), QStringLiteral("10.1.2.255"));
    EXPECT_EQ(NetHelpers::GetHostAddress(QStringLiteral("10.1.2.3"), true), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(NetHelpers::GetHostAddress(QStringLiteral("localhost"), true), QStringLiteral("127.0.0.1"));
    const QString own = NetHelpers::GetHostAddress(NetHelpers::GetComputerName(), false);
    EXPECT_TRUE(own.endsWith(QStringLiteral(".255"))) << own.toStdString();
}

// The clock text is read at its fixed positions; a text in another form sets nothing.
TEST(NetHelpersTest, SetLocalTimeText)
{
    RecordingTimeSetter setter;
    SetSystemTimeSetter(&setter);
    EXPECT_TRUE(NetHelpers::SetLocalTimeText(QStringLiteral("2024-02-29 23:59:58")));
    EXPECT_EQ(setter.set, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 0)));
    setter.set = QDateTime();
    const char *bad[] = {"2023-02-29 23:59:58", "2024/02/29", "2024-02-29 2x:59:58", ""};
    for (const char *text : bad)
        EXPECT_FALSE(NetHelpers::SetLocalTimeText(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(setter.set.isValid());
    SetSystemTimeSetter(nullptr);
}

// The result file is registered with the date of the test; the connection is made once.
TEST(NetHelpersTest, CallInsertPath)
{
    RecordingAppServer server;
    SetAppServer(&server);
    gComputerName = QStringLiteral("AOI-01");
    NetHelpers::CallInsertPath(EncodeDate(2024, 3, 7), QStringLiteral("2_P1_07 090504012.NG"));
    NetHelpers::CallInsertPath(EncodeDate(2024, 3, 8), QStringLiteral("b.NG"));
    EXPECT_EQ(server.calls, (QStringList{QStringLiteral("connect AOI-01"), QStringLiteral("20240307 2_P1_07 090504012.NG"),
                                         QStringLiteral("20240308 b.NG")}));
    SetAppServer(nullptr);
}

// Share names are taken only in their plain forms; a path that climbs out is refused.
TEST(NetHelpersTest, ShareNames)
{
    const struct { const char *in; const char *out; } cases[] = {
        {"\\\\PC1\\olp", "//PC1/olp"}, {"//PC1/olp/", "//PC1/olp"}, {"\\\\PC1", ""}, {"C:\\olp", ""},
        {"//PC1/olp/../etc", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(CifsNetworkShare::NormalisedRemote(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}
