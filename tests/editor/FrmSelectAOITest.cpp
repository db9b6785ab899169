// The station's connect form over real UDP: the station's link on 127.0.0.2, a scripted machine on
// 127.0.0.1 answering the connect request; the replies and their messages, a reply from another
// address ignored, cancel, and the settings kept with the password protected.
#include "editor/FrmSelectAOI.h"

#include "editor/OlpLink.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Paths.h"
#include "machine/DoVision.h"
#include "platform/protect/DataProtection.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>

namespace {

int TestPort()
{
    return 40000 + static_cast<int>((QCoreApplication::applicationPid() + 7919) % 20000);
}

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// A machine that answers "Debug:1" with its script, sent from address.
class ScriptedMachine
{
public:
    ScriptedMachine(const QString &address, QStringList replies) : m_replies(std::move(replies))
    {
        m_socket.bind(QHostAddress(address), static_cast<quint16>(TestPort()));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = m_socket.receiveDatagram();
                const QString text = QString::fromLatin1(d.data());
                received << text;
                if (text == QLatin1String("Debug:1"))
                    for (const QString &r : m_replies)
                        m_socket.writeDatagram(r.toLatin1(), QHostAddress(QStringLiteral("127.0.0.2")),
                                               static_cast<quint16>(TestPort()));
            }
        });
    }
    QStringList received;

private:
    QUdpSocket m_socket;
    QStringList m_replies;
};

class ConnectForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedAppPath = gAppPath;
        gAppPath = dir.path();
        DataProtection::SetKeyFile(dir.path() + QStringLiteral("/machine.key"));
        link.Env.IsStation = [] { return true; };
        link.SetServerActive(true, TestPort());
        SetOfflineDebugServer(&link);
        TFrmSelectAOI::SetReplyTimeout(1500);
    }
    void TearDown() override
    {
        SetOfflineDebugServer(nullptr);
        TFrmSelectAOI::SetReplyTimeout(60000);
        gAppPath = savedAppPath;
        gDebugSessionActive = false;
    }
    QString IniText() const
    {
        QFile f(dir.path() + QStringLiteral("/SPCIni.Ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool Asked(ScriptedDialogs::What what, const QString &text) const
    {
        for (const auto &c : dialogs.Calls())
            if (c.what == what && c.text.contains(text))
                return true;
        return false;
    }

    TempFolder dir;
    QString savedAppPath;
    ScriptedDialogs dialogs;
    TOlpOper oper;
    TOlpLink link{oper, QHostAddress(QStringLiteral("127.0.0.2"))};
};

} // namespace

// Replies that end the attempt: each with its status text, "Connection failed", no session and no
// "Debug:3"; the settings written with the password protected and read back by the next form.
TEST_F(ConnectForm, FailingReplies)
{
    TempFolder offered;
    QFile notDat(offered.path() + QStringLiteral("/Demo.txt"));
    ASSERT_TRUE(notDat.open(QIODevice::WriteOnly));
    notDat.close();
    const struct
    {
        const char *name;
        QStringList replies;
        const char *status; // status panel at the end, empty: not checked
        const char *timed;  // a timed message asked, empty: none
    } cases[] = {
        {"path unusable", {"DEBUG,2,4", "DEBUG,2,1,"}, "S3333", ""},
        {"saving failed", {"DEBUG,2,4", "DEBUG,2,2", "DEBUG:2,3"}, "S3335", ""},
        {"folder missing", {"DEBUG,2,4", "DEBUG:2,0,/no/such/folder/Demo.dat"}, "", "S3333"},
        {"not a program",
         {"DEBUG,2,4", QStringLiteral("DEBUG:2,0,%1/Demo.txt").arg(offered.path()).toLatin1().constData()},
         "",
         ""},
        {"waiting only", {"DEBUG,2,4", "DEBUG,2,2"}, "S2564", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMachine machine(QStringLiteral("127.0.0.1"), c.replies);
        TFrmSelectAOI form;
        form.Edt_IP->setText(QStringLiteral("127.0.0.1"));
        form.Edt_Oper->setText(QStringLiteral("olp"));
        form.Edt_Psw->setText(QStringLiteral("s3cret-word"));
        const size_t before = dialogs.Calls().size();
        EXPECT_FALSE(form.BtnOkClick());
        // Replies arriving together leave only the last one to be read.
        if (*c.status) {
            EXPECT_EQ(form.SBPanel0->text(), Text(c.status));
        }
        bool failedShown = false, timedShown = false;
        for (size_t i = before; i < dialogs.Calls().size(); ++i) {
            const auto &call = dialogs.Calls()[i];
            failedShown |= call.what == ScriptedDialogs::What::Dialog && call.text == Text("S2566");
            timedShown |= call.what == ScriptedDialogs::What::TimedMessage && *c.timed &&
                          call.text.startsWith(Text(c.timed) + QStringLiteral("["));
        }
        EXPECT_TRUE(failedShown);
        EXPECT_EQ(timedShown, *c.timed != 0);
        EXPECT_FALSE(gDebugSessionActive.load());
        EXPECT_EQ(machine.received, QStringList{QStringLiteral("Debug:1")});
    }
    const QString ini = IniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("DebugAOIIP=127.0.0.1")));
    EXPECT_TRUE(ini.contains(QStringLiteral("LocalName=olp")));
    EXPECT_FALSE(ini.contains(QStringLiteral("s3cret-word")));
    EXPECT_TRUE(ini.contains(QStringLiteral("LocalPsw=ENC1:")));
    TFrmSelectAOI again;
    EXPECT_EQ(again.Edt_IP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(again.Edt_Psw->text(), QStringLiteral("s3cret-word"));
}

// A fresh station offers "Guest"; replies from another address than the machine typed are not
// taken, so the attempt times out; cancel ends the wait at once.
TEST_F(ConnectForm, DefaultsStrangerAndCancel)
{
    TFrmSelectAOI fresh;
    EXPECT_EQ(fresh.Edt_Oper->text(), QStringLiteral("Guest"));

    TFrmSelectAOI form;
    form.Edt_IP->setText(QStringLiteral("127.0.0.1"));
    ScriptedMachine quiet(QStringLiteral("127.0.0.1"), {});
    QTimer::singleShot(50, [&] {
        QUdpSocket s;
        s.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0);
        s.writeDatagram(QByteArray("DEBUG,2,1,"), QHostAddress(QStringLiteral("127.0.0.2")),
                        static_cast<quint16>(TestPort()));
    });
    EXPECT_FALSE(form.BtnOkClick());
    EXPECT_EQ(form.SBPanel0->text(), Text("S2560"));
    EXPECT_TRUE(oper.Reply.isEmpty());

    gDebugSessionActive = true;
    QTimer::singleShot(100, [&] { form.BitBtn2->click(); });
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(form.BtnOkClick());
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(gDebugSessionActive.load());
}
