#pragma once
// Opening, merging and closing inspection programs: the one open path of every program file with
// its program-list and thumbnail upkeep, the reduction of standards taught finer than the machine,
// merging the sides of a second program file into the open one, and closing. The windows and the
// run engine above this layer are reached through IProgramOpenHost, which the editor registers at
// start-up. User-interface thread only.

#include <QString>

// What the open, merge and close steps ask of the layers above. The base does nothing (no offline
// station, no scanner), for tests to override what they watch.
class IProgramOpenHost
{
public:
    virtual ~IProgramOpenHost() = default;
    // Main window: unchecks the show-components action; sets the caption ("" for no program).
    virtual void UncheckShowComps() {}
    virtual void SetMainCaption(const QString & /*caption*/) {}
    // The step-wise data upgrade of a file older than the current format version.
    virtual void UpgradeProgramData() {}
    // Offline station: its mode, closing and loading the offline data, and whether the simulated
    // camera has its offline data.
    virtual bool OfflineStation() const { return false; }
    virtual void CloseOfflineData() {}
    virtual void LoadOfflineData() {}
    virtual bool OfflineDataLoaded() const { return false; }
    // Binds the NC data window's row-change handlers to the open program's component tables.
    virtual void BindNcDataWindow() {}
    // The run engine: the program changed.
    virtual void ResetAfterProgramChange() {}
    // The serial scanner: its codes per board (0 when unset), and arming it for that many codes
    // (the scanner's setting, the length of the board-code list, resuming its receive thread).
    virtual int ScannerCodesPerBoard() const { return 0; }
    virtual void ArmScanner(int /*codesPerBoard*/) {}
    // Overview: clears its picture and its side picture.
    virtual void ClearOverview() {}
};

// The host in force (a base host when none is set). The caller keeps ownership.
IProgramOpenHost &TheProgramOpenHost();
void SetProgramOpenHost(IProgramOpenHost *host);

// Customer type of the open program (gProgName is the program document's).
extern QString gProgTypeId;

namespace ProgramOpen {

// Opens the program file (normally <app>/Data/<ProgName>.Dat, or <app>/LocalDB.Dat); success
// shows in gProgramOpen. A call while an open is under way returns at once. adjustConveyor has no
// effect (no machine has an adjustable conveyor); loadOfflineData loads the offline data on the
// offline station. A file whose program or side names could not be used as file names is refused
// (S2463) and its document freed.
void OpenProgram(const QString &fileName, int adjustConveyor, bool loadOfflineData);
// True while OpenProgram runs.
bool Opening();
// A program is open and its open has ended. gProgramOpen is set as soon as the tables are read, while
// the open still upgrades, rescales and resets the run engine; a test run needs the whole of it.
bool Ready();

// Standards and components recorded at a finer resolution than gPixelsPerMm are brought to it:
// positions, sizes and pictures scaled, learned statistics of the body kinds rebuilt and their
// learning reset; components are looked at only when some standard was finer. Values within a
// small tolerance of the machine's count as equal.
void ReduceStandardResolution();

// Merges every side of <app>/Data/<otherProgName>.dat into the open program, which is renamed to
// newProgName in memory (the caller saves and lists it). Nothing happens without an open program,
// for the open program's own name or a missing file.
void MergeProgram(const QString &otherProgName, const QString &newProgName);

// Frees the open program document and clears the views showing it.
void CloseProgram();

// True when a name read from a program file can be part of a file name: no separator, drive or
// wildcard character, no ".." and no control character.
bool IsSafeFileNamePart(const QString &name);

} // namespace ProgramOpen
