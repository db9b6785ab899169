/*
 * Handles the datagrams of the offline-debug link for the machine or the station, whichever side
 * the environment reports. Handle parses the text and passes it to that side's method, which
 * answers through Send and records the peer, folders and request in the object. Saving or
 * reloading a program is not done on receipt: the request is noted, the timer started, and
 * TimerTick does the work once no test runs. The environment's callbacks may be unset, so each is
 * tested before its call.
 */
#include "machine/OlpOper.h"

#include "foundation/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOlp, "aoi.machine.olp")

TOlpOper gOlpOper;

namespace {

constexpr int kStampDigits = 11; // "ddhhnnsszzz"

bool IsStamp(const QString &stamp)
{
    if (stamp.size() != kStampDigits)
        return false;
    // The comparison admits ASCII digits only, where QChar::isDigit would also take digits of
    // other scripts.
    for (const QChar c : stamp)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12a" and an empty text give 0.
int LeadingInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void SendTo(OlpEnvironment &env, const QString &host, const QString &text)
{
    // A send that fails is ignored.
    if (env.Send)
        env.Send(host, text);
}

bool Running(const OlpEnvironment &env)
{
    return env.TestRunning && env.TestRunning();
}

} // namespace

OlpCommand ParseOlpText(const QString &text)
{
    OlpCommand command;
    const QString upper = text.toUpper();
    if (upper.startsWith(QLatin1String("DEBUG")))
        command.keyword = QStringLiteral("DEBUG");
    else if (upper.startsWith(QLatin1String("OFD")))
        command.keyword = QStringLiteral("OFD");
    else
        return command;
    // The separators are skipped unchecked, so "DEBUG,2,0" and "DEBUG:2,0" parse alike: the digit
    // is at index 6 and the argument starts at 8. A bare "DEBUG" keeps digit -1 and gets an empty
    // argument.
    const int at = static_cast<int>(command.keyword.size()) + 1;
    if (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'))
        command.digit = text[at].unicode() - '0';
    command.argument = text.mid(at + 2);
    return command;
}

// Finds the password by the same two colons as the OFD 1 branch of MachineCommand, so both must
// change together. For "OFD,1,pics:op:x" the argument starts at 6 and its second colon is at 7, so
// the text is cut at 14 and "****" follows. With fewer than two colons there is no password part
// and the text is returned unchanged.
QString MaskedOlpText(const QString &text)
{
    const OlpCommand command = ParseOlpText(text);
    if (command.keyword != QLatin1String("OFD") || command.digit != 1)
        return text;
    const int share = static_cast<int>(command.argument.indexOf(QLatin1Char(':')));
    const int user = share < 0 ? -1 : static_cast<int>(command.argument.indexOf(QLatin1Char(':'), share + 1));
    if (user < 0)
        return text;
    const int passwordAt = static_cast<int>(text.size() - command.argument.size()) + user + 1;
    return text.left(passwordAt) + QStringLiteral("****");
}

bool StationAllowed(const QString &allowedStations, const QStringList &ownAddresses, const QString &sender)
{
    const QHostAddress address(sender);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // Only a list without entries selects the subnet rule. A list of blanks still has entries,
    // which match nobody.
    const QStringList entries = allowedStations.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (entries.isEmpty()) {
        // The machine's own subnets (a /24 around each of its addresses).
        for (const QString &own : ownAddresses) {
            const QHostAddress mine(own);
            // Comparing 24 bits means that the first three octets must be equal, whatever netmask
            // the adapter really has.
            if (mine.protocol() == QAbstractSocket::IPv4Protocol && address.isInSubnet(mine, 24))
                return true;
        }
        return false;
    }
    for (QString entry : entries) {
        entry = entry.trimmed();
        // Entries are compared as text. The closing dot of a prefix ends its octet, so a prefix
        // ending in "1." does not admit an octet of 10.
        if (entry.endsWith(QLatin1Char('.')) ? sender.startsWith(entry) : sender == entry)
            return true;
    }
    return false;
}

// Logs keyword and digit but leaves out the argument, which for OFD 1 can hold a password.
void TOlpOper::Drop(const QString &sender, const OlpCommand &command, const char *why) const
{
    qCWarning(lcOlp).noquote() << "dropped"
                               << command.keyword + QLatin1Char(' ') + QString::number(command.digit)
                               << "from" << sender << "-" << why;
}

void TOlpOper::Handle(OlpEnvironment &env, const QString &sender, const QString &text)
{
    const OlpCommand command = ParseOlpText(text);
    // Texts of neither keyword, or without a digit, are ignored without a log entry.
    if (command.keyword.isEmpty() || command.digit < 0)
        return;
    if (env.IsStation && env.IsStation())
        StationCommand(env, sender, command);
    else
        MachineCommand(env, sender, command);
}

void TOlpOper::MachineCommand(OlpEnvironment &env, const QString &sender, const OlpCommand &command)
{
    const bool debug = command.keyword == QLatin1String("DEBUG");
    // An empty Peer matches no sender, so DEBUG 3 and 5 are refused until a connect or share
    // request has been accepted.
    const bool fromPeer = !Peer.isEmpty() && sender == Peer;
    // A connect or share request: an allowed station, and during a session only its peer.
    const auto mayConnect = [&] {
        if (!env.Allowed || !env.Allowed(sender)) {
            Drop(sender, command, "not an allowed station");
            return false;
        }
        if (SessionActive && !fromPeer) {
            Drop(sender, command, "a session of another station is open");
            return false;
        }
        return true;
    };
    if (debug) {
        switch (command.digit) {
        case 1: {
            if (!mayConnect())
                return;
            // The peer is recorded before the folder checks, because the replies below go to it
            // even when the folder turns out unusable.
            Peer = sender;
            SendTo(env, Peer, QStringLiteral("DEBUG,2,4"));
            const QString root = QDir::fromNativeSeparators(env.debugProgSavePath);
            if (root.isEmpty() || !QFileInfo(root).isDir()) {
                SendTo(env, Peer, QStringLiteral("DEBUG,2,1,"));
                return;
            }
            DebugFolder = QDir(root).filePath(env.computerName);
            ProgramFiles::ForceFolder(DebugFolder);
            // The folder is looked up on disk after ForceFolder. On failure no request is noted
            // and the timer stays as it was.
            if (!QFileInfo(DebugFolder).isDir()) {
                SendTo(env, Peer, QStringLiteral("DEBUG,2,1,"));
                return;
            }
            // A running test only adds this notice. The request is still noted, and TimerTick
            // holds it back until the test ends.
            if (Running(env))
                SendTo(env, Peer, QStringLiteral("DEBUG,2,2"));
            PendingRequest = 1;
            if (env.SetTimer)
                env.SetTimer(true);
            return;
        }
        case 2:
            Reply = command.argument;
            return;
        case 3:
        case 5:
            if (!fromPeer) {
                Drop(sender, command, "not the station of the session");
                return;
            }
            if (command.digit == 3) {
                SessionActive = true;
                if (env.SetSessionActive)
                    env.SetSessionActive(true);
                return;
            }
            // Any other argument leaves the session open. "0" closes it and asks for a reload of
            // the program, "1" just closes it.
            if (!command.argument.startsWith(QLatin1Char('0')) &&
                !command.argument.startsWith(QLatin1Char('1')))
                return;
            SessionActive = false;
            if (env.SetSessionActive)
                env.SetSessionActive(false);
            if (command.argument.startsWith(QLatin1Char('0'))) {
                PendingRequest = 2;
                if (env.SetTimer)
                    env.SetTimer(true);
            }
            return;
        default:
            return; // meant for the station
        }
    }
    switch (command.digit) {
    case 1: {
        if (!mayConnect())
            return;
        const QString &arg = command.argument;
        // Splits "share:user:password". In "pics:op:x" the colons are at 4 and 7, giving "pics",
        // "op" and "x". Missing parts stay empty, and further colons belong to the password.
        const int shareEnd = static_cast<int>(arg.indexOf(QLatin1Char(':')));
        const int userEnd = shareEnd < 0 ? -1 : static_cast<int>(arg.indexOf(QLatin1Char(':'), shareEnd + 1));
        const QString share = shareEnd < 0 ? arg : arg.left(shareEnd);
        const QString user = shareEnd < 0 ? QString()
                                          : (userEnd < 0 ? arg.mid(shareEnd + 1)
                                                         : arg.mid(shareEnd + 1, userEnd - shareEnd - 1));
        const QString password = userEnd < 0 ? QString() : arg.mid(userEnd + 1);
        Peer = sender;
        SendTo(env, Peer, QStringLiteral("OFD,5,1"));
        if (!env.OfflineDebugOn || !env.OfflineDebugOn()) {
            SendTo(env, Peer, QStringLiteral("OFD,5,2"));
            return;
        }
        const QString root = env.MapNetworkDrive ? env.MapNetworkDrive(share, user, password) : QString();
        if (root.isEmpty()) {
            SendTo(env, Peer, QStringLiteral("OFD,5,3"));
            return;
        }
        // Set only after the mapping succeeded, so a failed request keeps the earlier folder.
        PictureFolder = root;
        if (Running(env))
            SendTo(env, Peer, QStringLiteral("OFD,5,4"));
        // No request is set here, so the tick acts on whatever PendingRequest still holds and does
        // nothing more when it is 0.
        if (env.SetTimer)
            env.SetTimer(true);
        return;
    }
    case 2:
        if (env.ShowField)
            env.ShowField(LeadingInt(command.argument));
        return;
    default:
        return; // OFD 4 has no effect; the rest is the station's
    }
}

void TOlpOper::StationCommand(OlpEnvironment &env, const QString &sender, const OlpCommand &command)
{
    const bool debug = command.keyword == QLatin1String("DEBUG");
    const bool handled =
        debug ? command.digit == 2 || command.digit == 4 : command.digit == 3 || command.digit == 5;
    if (!handled)
        return; // meant for the machine
    // The peer is checked after the digit, so commands meant for the machine are ignored without a
    // log entry.
    if (Peer.isEmpty() || sender != Peer) {
        // The machine parses this answer as DEBUG 5 with argument "1", which closes its session
        // without a reload if it comes from its peer.
        if (debug && command.digit == 4)
            SendTo(env, sender, QStringLiteral("Debug:5,1"));
        Drop(sender, command, "not the machine of the connect form");
        return;
    }
    if (debug && command.digit == 2) {
        Reply = command.argument;
        return;
    }
    if (debug) {
        // The argument is "count,stamp". Without a comma the stamp is empty and fails the check
        // below.
        const int comma = static_cast<int>(command.argument.indexOf(QLatin1Char(',')));
        const QString count = comma < 0 ? command.argument : command.argument.left(comma);
        const QString stamp = comma < 0 ? QString() : command.argument.mid(comma + 1);
        // The stamp names the learn files: exactly its eleven digits.
        if (!IsStamp(stamp)) {
            Drop(sender, command, "not a time stamp");
            return;
        }
        if (env.QueueLearnData)
            env.QueueLearnData(stamp, LeadingInt(count));
        return;
    }
    if (command.digit == 5) {
        Reply = command.argument;
        return;
    }
    // A field start during a test is ignored without an answer and leaves the field number and
    // folder of the running test alone.
    if (Running(env))
        return;
    FieldNumber = LeadingInt(command.argument);
    // No separator is added after PictureFolder, so it must end in one: with "OlpJt/" and field 3
    // the result is "OlpJt/Jt3/". Both values are set before the start is posted, so that the test
    // finds them.
    SharedFolder = PictureFolder + QStringLiteral("Jt") + QString::number(FieldNumber) + QLatin1Char('/');
    if (env.PostStartTest)
        env.PostStartTest();
}

// Save and reload both build the path here from the current program name, so they meet in the same
// file only while that name is unchanged.
QString TOlpOper::OfferedProgram(const OlpEnvironment &env) const
{
    const QString name = env.ProgName ? env.ProgName() : QString();
    return QDir(DebugFolder).filePath(name + QStringLiteral(".dat"));
}

void TOlpOper::TimerTick(OlpEnvironment &env)
{
    // The timer stays on, so the next tick tries again.
    if (Running(env))
        return;
    // Switched off before the work, so that each start of the timer carries out the request once.
    if (env.SetTimer)
        env.SetTimer(false);
    const QString file = OfferedProgram(env);
    if (PendingRequest == 1) {
        // The folder is emptied before the save; afterwards the new program file would be deleted
        // too.
        if (QFileInfo(DebugFolder).isDir())
            ProgramFiles::DeleteFolderFiles(DebugFolder);
        const bool saved = !DebugFolder.isEmpty() && env.SaveProgram && env.SaveProgram(file);
        SendTo(env, Peer,
               saved ? QStringLiteral("DEBUG:2,0,") + QDir::toNativeSeparators(file)
                     : QStringLiteral("DEBUG:2,3"));
    } else if (PendingRequest == 2) {
        // A missing file skips the reload, and no answer is sent in either case.
        if (!DebugFolder.isEmpty() && QFileInfo::exists(file) && env.OpenProgram)
            env.OpenProgram(file);
    }
}
