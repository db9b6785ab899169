/*
 * Asks another machine over the offline link for a debug session and opens the program named in
 * its reply. BtnOkClick sends the request and polls the link's Reply field, and SplitConnectReply
 * breaks each reply into a code and an argument. The wait pumps messages on the same thread, so
 * BitBtn2Click can run inside it and end it through m_cancelled. Address, name and password come
 * from the settings file in the constructor and go back to it after each attempt.
 */
#include "editor/FrmSelectAOI.h"

#include "editor/FormPublicFunc.h"
#include "editor/OlpLink.h"
#include "foundation/PublicFunc.h"
#include "foundation/RunMode.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "machine/DoVision.h"
#include "machine/OlpOper.h"
#include "platform/ini/IniFile.h"
#include "platform/protect/DataProtection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

namespace {

// In milliseconds and shared by all instances of the window.
int gReplyTimeoutMs = 60000;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

QString SettingsFile()
{
    return AppFile(QStringLiteral("SPCIni.Ini"));
}

} // namespace

// The first character is the code, the second is dropped as a separator, and the rest is the
// argument: "0:D:/p/a.dat" gives 0 and "D:/p/a.dat". A lone "3" gives 3 with an empty argument.
ConnectReply SplitConnectReply(const QString &reply)
{
    ConnectReply r;
    // isDigit also accepts digits of other scripts. The comparison with '9' keeps those out, so
    // the subtraction below yields 0 to 9.
    if (reply.isEmpty() || !reply[0].isDigit() || reply[0] > QLatin1Char('9'))
        return r;
    r.code = reply[0].unicode() - '0';
    r.argument = reply.mid(2);
    return r;
}

// Checks the name only, not whether the file exists. "a.DAT" passes, while ".dat" fails because
// nothing stands before the suffix.
bool IsOfferedProgramName(const QString &path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    return info.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0 &&
           !info.completeBaseName().isEmpty();
}

void TFrmSelectAOI::SetReplyTimeout(int ms)
{
    gReplyTimeoutMs = ms;
}

TFrmSelectAOI::TFrmSelectAOI(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmSelectAOI"));
    setWindowTitle(QStringLiteral("选择AOI"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edt_IP = edit("Edt_IP");
    Edt_Oper = edit("Edt_Oper");
    Edt_Psw = edit("Edt_Psw");
    Edt_Psw->setEchoMode(QLineEdit::Password);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    SBPanel0 = new QLabel(SB);
    SBPanel0->setObjectName(QStringLiteral("SBPanel0"));
    SB->addWidget(SBPanel0, 1);

    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("AOI IP"), this), 0, 0);
    grid->addWidget(Edt_IP, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), this), 1, 0);
    grid->addWidget(Edt_Oper, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码"), this), 2, 0);
    grid->addWidget(Edt_Psw, 2, 1);
    root->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    root->addWidget(SB);

    const TIniFile ini(SettingsFile());
    Edt_IP->setText(ini.ReadString(QStringLiteral("Olp"), QStringLiteral("DebugAOIIP"), QString()));
    Edt_Oper->setText(
        ini.ReadString(QStringLiteral("Olp"), QStringLiteral("LocalName"), QStringLiteral("Guest")));
    QString password;
    // If the stored password cannot be unsealed, the box stays empty and the user types it again.
    if (DataProtection::Unprotect(
            ini.ReadString(QStringLiteral("Olp"), QStringLiteral("LocalPsw"), QString()), password))
        Edt_Psw->setText(password);

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmSelectAOI::BitBtn2Click);
}

TFrmSelectAOI::~TFrmSelectAOI() = default;

void TFrmSelectAOI::WriteSettings()
{
    TIniFile ini(SettingsFile());
    ini.WriteString(QStringLiteral("Olp"), QStringLiteral("DebugAOIIP"), Edt_IP->text());
    ini.WriteString(QStringLiteral("Olp"), QStringLiteral("LocalName"), Edt_Oper->text());
    bool ok = false;
    const QString sealed = DataProtection::Protect(Edt_Psw->text(), &ok);
    // Never the password in the clear: without the key nothing is written.
    if (ok || Edt_Psw->text().isEmpty())
        ini.WriteString(QStringLiteral("Olp"), QStringLiteral("LocalPsw"), sealed);
}

// Blocks its caller until the attempt succeeds, fails, is cancelled or times out, while the window
// keeps reacting. Returns true only after the program has been opened.
bool TFrmSelectAOI::BtnOkClick()
{
    TOlpOper &oper = LinkOper();
    const QString host = Edt_IP->text().trimmed();
    oper.Peer = host;
    oper.PictureFolder = QDir(gAppPath).filePath(QStringLiteral("OlpJt")) + QLatin1Char('/');
    // Must come before the request is sent, otherwise an answer left from an earlier attempt would
    // be taken for this one.
    oper.Reply.clear();
    SBPanel0->setText(Msg("S2560"));
    m_cancelled = false;
    m_waiting = true;
    // Messages are handled during the wait, so a second click would start another wait inside this
    // one.
    BtnOk->setEnabled(false);
    SendOfflineText(host, QStringLiteral("Debug:1"));
    bool succeeded = false;
    bool failed = false;
    QElapsedTimer t0;
    t0.start();
    while (t0.elapsed() < gReplyTimeoutMs && !m_cancelled && !succeeded && !failed) {
        if (oper.Reply.isEmpty()) {
            QThread::msleep(1);
            // Lets the Cancel click through. Without it m_cancelled could not change before the
            // timeout.
            UiPump::ProcessPendingMessages();
            continue;
        }
        const ConnectReply reply = SplitConnectReply(oper.Reply);
        // Emptied as soon as it is read, so the next pass waits for a new reply and does not
        // handle this one again.
        oper.Reply.clear();
        switch (reply.code) {
        case 0: {
            const QString path = QDir::fromNativeSeparators(reply.argument);
            const QString folder = QFileInfo(path).absolutePath();
            if (!QFileInfo(folder).isDir()) {
                gPublicFunc.ShowTimedMessage(Msg("S3333") + QStringLiteral("[") +
                                             QDir::toNativeSeparators(folder) + QStringLiteral("]"));
                // The break leaves only the switch. It is the flag that ends the loop.
                failed = true;
                break;
            }
            if (!IsOfferedProgramName(path) || !QFileInfo(path).isFile()) {
                failed = true;
                break;
            }
            gPublicFunc.OpenProgram(path, 0, false);
            // Sent only after the folder and file checks and the call that opens the program.
            SendOfflineText(host, QStringLiteral("Debug:3"));
            oper.SharedFolder = folder;
            gDebugSessionActive = true;
            if (gFormPublicFunc)
                gFormPublicFunc->SetOfflineDebugUi(false);
            if (gStudyMode.load() == 1 && gPauseMode.load() == 1)
                gPauseMode = 0;
            succeeded = true;
            break;
        }
        case 1:
            SBPanel0->setText(Msg("S3333"));
            failed = true;
            break;
        // Codes 2 and 4 only report progress: the wait goes on, and the timeout still counts from
        // the start.
        case 2:
            SBPanel0->setText(Msg("S2564"));
            break;
        case 3:
            SBPanel0->setText(Msg("S3335"));
            failed = true;
            break;
        case 4:
            SBPanel0->setText(Msg("S2561"));
            break;
        default:
            break; // not a code: cleared and ignored
        }
    }
    m_waiting = false;
    BtnOk->setEnabled(true);
    // Stored whatever the outcome, so a failed attempt also keeps the typed address and name for
    // next time.
    WriteSettings();
    if (succeeded) {
        gPublicFunc.ShowDialog(Msg("S2565"), kDialogHint);
        accept();
        return true;
    }
    // Also reached after a cancel or a timeout. The window stays open for another try.
    gPublicFunc.ShowDialog(Msg("S2566"), kDialogHint);
    return false;
}

void TFrmSelectAOI::BitBtn2Click()
{
    m_cancelled = true;
    gDebugSessionActive = false;
    // During a wait the click only ends the loop in BtnOkClick, which is still running on this
    // window. Closing takes a second click, once the wait is over.
    if (!m_waiting)
        reject();
}
