#pragma once
// The local data the machine program loads before any window opens: the system configuration file
// SysConfigure.dat (six tables) with its backup ConfigureBak.tmp, the program list MyProgList.cds,
// the quick-load list FileLoad.cds and the switches of section "Set" of SPCIni.Ini. Also the global
// table objects that live for the whole run and the nine shared data sources. All files are in
// gAppPath and found whatever their letter case. User-interface thread only.
//
// Whole files (SysConfigure.dat, a new program file) are built under a temporary name and renamed
// over the old one only when complete, so a failed write leaves the previous file in place.

#include "foundation/LoginRules.h"

#include <QString>

#include <atomic>

class TDataSource;
class TdsActionInfo;
class TdsCompType;
class TdsJt;
class TdsLearn;
class TdsMachine;
class TdsNcCompD;
class TdsNcCompM;
class TdsNgYJ;
class TdsProgList;
class TdsProgType;
class TdsSysConfigure;
class TdsUserInfo;
class TMulFile;
class tDSFileLoad;

// Global table objects, created by LoadStartupData and freed by FreeTableObjects (null before and
// after). None of them is change-tracked.
extern TdsMachine *gdsMachine;           // stream Machine
extern TdsCompType *gdsCompType;         // stream CompType
extern TdsSysConfigure *gdsSysConfigure; // stream SysConfigure
extern TdsProgType *gdsProgType;         // stream ProgType
extern TdsActionInfo *gdsActionInfo;     // stream ActionInfo
extern TdsUserInfo *gdsUserInfo;         // stream UserInfo
extern TdsProgList *gdsProgList;         // MyProgList.cds
extern tDSFileLoad *gdsFileLoad;         // FileLoad.cds
extern TdsNcCompM *gdsNcCompM;           // working copy of the current side's components
extern TdsNcCompD *gdsNcCompD;
extern TdsJt *gdsJt; // in memory only, created empty with their layouts
extern TdsLearn *gdsLearn;
extern TdsNgYJ *gdsNgYJ; // index "YJID"

// The container of SysConfigure.dat while it is read or written; null otherwise.
extern TMulFile *gSysConfigureFile;

// The nine shared data sources. They are created here with no dataset; the code that binds a table
// to one of them sets it.
extern TDataSource *gDsrcProgSide;
extern TDataSource *gDsrcStandardM;
extern TDataSource *gDsrcStandardD;
extern TDataSource *gDsrcNcCompM;
extern TDataSource *gDsrcNcCompD;
extern TDataSource *gDsrcJtData;
extern TDataSource *gDsrcWorkNcCompM; // master of the working copy gdsNcCompD
extern TDataSource *gDsrcYJNG;        // the two result grids of a run
extern TDataSource *gDsrcFrameNG;

// Switches of section "Set" of SPCIni.Ini, read at start-up. Without that file they keep these
// start values (off, empty, 0); a file without a key gives the key's default, which is the same
// except BarCodeImgHeight (960).
extern std::atomic<bool> gJtImgFromNgTable;   // field pictures kept with the board result
extern std::atomic<bool> gErrInputCode;       // ask for the board code by hand when reading fails
extern QString gDebugProgSavePath;            // program folder of the offline-debug link
extern std::atomic<bool> gPubSaveStudyData;   // public-library standards keep their learning data
extern std::atomic<int> gRegMMvspIndex;       // registration resolution: 0 none, 10, 15, 20, 25 um/pixel
extern std::atomic<bool> gRightInto;          // boards enter from the right
extern std::atomic<bool> gAutoOutputSignals;  // key AutoOutputInfo: interface signals output automatically
extern std::atomic<bool> gDebugNotSaveToDB;   // NG data kept out of the database while debugging
extern std::atomic<bool> gNewLight;           // lights switched by the serial light controller
extern std::atomic<bool> gNewBoardEntry;      // board sensor on the light unit (key NewVesk)
extern std::atomic<bool> gBodyDefaultInspect; // body windows inspected by default
extern std::atomic<bool> gShortNeedStudy;     // "SHORT" windows learned like body windows
extern std::atomic<bool> gAutoLoadProg;       // program loaded by the scanned board code
extern std::atomic<bool> gOpenCameraScanCode; // board codes read with the external line camera
extern std::atomic<bool> gAutoLoadCodeAsProg; // the code scanned for loading is also the board code
extern std::atomic<bool> gZImmovable;         // the track is fixed
extern std::atomic<int> gBarCodeImgHeight;    // lines of the external camera's code picture

// Loads all of the above; false when SysConfigure.dat could not be read in three tries 500 ms apart
// (S2477 shown; the unreadable file is moved aside as "SysConfigure.dat.unreadable-<time>" and the
// backup takes its place, so the next start reads the backup). A missing SysConfigure.dat is made
// anew with defaults (S1586 shown). The messages shown before the configuration is read are in
// SettingsFileLanguage(); afterwards gLanguage is the machine's. Called once by the main block after
// the data module exists.
bool LoadStartupData();
// Writes the six configuration tables to SysConfigure.dat and refreshes ConfigureBak.tmp from it.
// On failure the previous file stays and S3012 is shown as a timed message.
void SaveSysConfigure();
// The same write without a message: false (detail in error, previous file kept) when it failed.
bool WriteSysConfigure(QString *error);
// The login's tables of this machine: the configuration tables above, Operator.cds of the program
// folder, saved with SaveSysConfigure (which reports its own failure and keeps the previous file).
LoginTables MachineLoginTables();
// The language of the settings file: LanguageID of section "Language" of SPCIni.ini, 2 (English)
// without the file or the key, or for a value that is no language.
int SettingsFileLanguage();
// Writes a new SysConfigure.dat with default rows; the language is SettingsFileLanguage().
void CreateDefaultSysConfigure();
// Fills gdsProgList from Data/*.Dat (when that folder exists) and saves MyProgList.cds. Files that
// cannot be read are skipped.
void RebuildProgramList();
// Creates an empty program file: the twelve program streams, ProgM with one row of DBver 29.
// False when the file could not be written (an existing file is then left as it was).
bool CreateProgramFile(const QString &fileName);
// Frees the global table objects and the shared data sources.
void FreeTableObjects();

// Reads the "Set" switches from the settings file, or resets them to their start values when
// fileName does not exist.
void ReadSetSwitches(const QString &fileName);
