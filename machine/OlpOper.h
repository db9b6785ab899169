#pragma once
// The offline-debug link between the machine and an offline station: the datagrams of port 6301
// parsed and handled for either side, the machine's pending link request carried out by its timer,
// and the link's state (TOlpOper). What the handling does to the program, the run engine and the
// windows goes through OlpEnvironment, so the handling is a plain operation on sender and text.
//
// Only the recorded peer drives a session: on the machine a connect request or a share request is
// taken only from an allowed station (and during a session only from its peer), the session
// commands only from the peer; on the station the replies, field starts and texts only from the
// machine typed in the connect form. Everything else is dropped and logged by sender and command.
// User-interface thread only.

#include <QString>
#include <QStringList>

#include <functional>

// One datagram: keyword "DEBUG" or "OFD" (empty when neither), the command digit (-1 when it is not a
// number) and the argument (its case kept).
struct OlpCommand
{
    QString keyword;
    int digit = -1;
    QString argument;
};
OlpCommand ParseOlpText(const QString &text);

// The datagram as the receive log keeps it: the password part of an OFD 1 text masked.
QString MaskedOlpText(const QString &text);

// The addresses of [Olp] AllowedStations: a comma-separated list of IPv4 addresses or prefixes
// ending in "." ("192.168.1."); an empty list allows the machine's own subnets.
bool StationAllowed(const QString &allowedStations, const QStringList &ownAddresses, const QString &sender);

struct OlpEnvironment
{
    std::function<bool()> IsStation; // gOfflineStation: the station's side (else the machine's)
    std::function<bool(const QString &host, const QString &text)> Send; // to port 6301 of host
    std::function<bool()> TestRunning;
    std::function<bool()> OfflineDebugOn;               // run mode offline debug (gOfflineDebug)
    std::function<bool(const QString &sender)> Allowed; // machine: may this host connect
    QString debugProgSavePath;
    QString computerName;
    std::function<QString()> ProgName;
    std::function<bool(const QString &fileName)> SaveProgram;
    std::function<void(const QString &fileName)> OpenProgram;
    std::function<void(bool active)> SetSessionActive; // gDebugSessionActive and the bottom panel
    std::function<void(const QString &stamp, int count)> QueueLearnData;
    std::function<QString(const QString &share, const QString &user, const QString &password)>
        MapNetworkDrive;
    std::function<void()> PostStartTest;
    std::function<void(int n)> ShowField;  // TOlpOper.ShowField
    std::function<void(bool on)> SetTimer; // TmWaitTestFinish
};

class TOlpOper
{
public:
    QString PictureFolder;  // machine: the mapped drive's root; station: <program folder>/OlpJt/
    QString SharedFolder;   // station: the machine's debug folder as reached from here
    QString Peer;           // the other side's address
    int FieldNumber = 0;    // station: the last OFD 3
    QString Reply;          // the last DEBUG 2 (station also OFD 5) argument
    QString DebugFolder;    // machine: DebugProgSavePath / computer name
    int PendingRequest = 0; // machine: 0 none, 1 save the program for the station, 2 reload it
    bool SessionActive = false;

    // Hooks left empty by this system.
    bool CanStartTest() const { return true; }
    void OnMarkFailed() {}
    void OnFieldImagesSaved() {}
    void OnStationRunDone() {}

    // One datagram from sender, handled for the side of env.
    void Handle(OlpEnvironment &env, const QString &sender, const QString &text);
    // The machine's timer tick: nothing while a test runs, else the timer goes off and the pending
    // request is carried out (it stays pending).
    void TimerTick(OlpEnvironment &env);
    // The program file offered to the station.
    QString OfferedProgram(const OlpEnvironment &env) const;

private:
    void Drop(const QString &sender, const OlpCommand &command, const char *why) const;
    void MachineCommand(OlpEnvironment &env, const QString &sender, const OlpCommand &command);
    void StationCommand(OlpEnvironment &env, const QString &sender, const OlpCommand &command);
};

extern TOlpOper gOlpOper;
