#pragma once
// The machine program's main block: the single-instance check, the services and forms created in
// their fixed order, the local data, the motion card and the camera, the login, the hardware check,
// the axis set-up, the main window and the run engine, the message loop and the shut-down. Every
// stop before the main window exists goes through the exit path (the exit form), which frees the
// hardware made so far. Runs on the user-interface thread inside a QApplication.
//
// The steps that reach people, files or hardware can be given in place of their defaults, so the
// whole order can be run with scripted dialogs, a fake login and chosen cards and cameras.

#include "machine/devices/Camera.h"
#include "machine/devices/Motion.h"

#include <QString>

struct SimMachineSettings;

#include <functional>
#include <vector>

inline const char *const kZep970Title = "COrvane AOI";
inline const char *const kZepolpTitle = "COrvane OLP";

// How the main block ended.
enum class StartupEnd {
    SecondInstance,   // another instance runs; nothing was created
    NoStartupData,    // the local data could not be loaded
    PowerOff,         // power-OK input off (S1974)
    LoginEnded,       // login "Cancel" or "SPC"
    HardwareNotReady, // motion card missing or camera not open (S1942, S1943)
    MessageLoopEnded, // normal run: the main window closed
};

struct MainBlockSteps
{
    // Name of the single-instance server; the title unless a test gives its own.
    QString instanceName = QString::fromLatin1(kZep970Title);
    // Path of the executable; empty: the running one.
    QString executablePath;
    // Puts the widget dialogs and the server set-up window in force (step of the application's own
    // initialisation). Tests leave their scripted dialogs in force instead.
    std::function<void()> initialiseApplication;
    std::function<bool()> loadStartupData;
    std::function<std::vector<MotionCandidate>()> motionCards;
    std::function<std::vector<CameraCandidate>()> cameras;
    // Applies the system configuration; gives the resolving-power index for the camera.
    std::function<int()> applySysConfigure;
    std::function<void()> connectHqm;
    // Shows the login form modally; the result is in gUserType.
    std::function<void()> showLogin;
    // Runs the message loop until the main window closes.
    std::function<void()> runMessageLoop;
    // Ends the process at once after a shut-down in which a device did not answer (its thread
    // cannot be joined and the device cannot be freed); empty: _exit with the given code.
    std::function<void(int code)> endProcess;
    // Told the name of every step as it runs (the log gets them too).
    std::function<void(const QString &step)> onStep;

    // The offline station's start-up (apps/zepolp): its title and model, no light controller, the
    // offline-station mode with the field picture shown, a failed local data load ending at once,
    // its own card and camera made before the system configuration and no power check, its axis
    // set-up, one welcome text, and a later start raising its window. Off: the machine program.
    bool offlineStation = false;
    // Station only: makes and opens gCamera and makes gMotion (motionCards and cameras are unused).
    std::function<void()> createStationDevices;
    // Station only: run once the main window's own start-up is done (loads the open program's
    // offline data).
    std::function<void()> afterMainWindowShown;
    // Station only: takes back what createStationDevices registered, at the end.
    std::function<void()> releaseStation;
};

// The steps of a real start, with the settings file's simulated-machine switch applied.
MainBlockSteps DefaultMainBlockSteps();
StartupEnd RunMainBlock(MainBlockSteps steps);

// The program folder of an executable path: its folder with one trailing separator dropped (the
// root folder "/" stays as it is).
QString ProgramFolderOf(const QString &executablePath);

// The switch of the simulated machine: key "SimulatedMachine" of section "Set" of SPCIni.Ini in
// the program folder, on when the file or key is missing.
bool SimulatedMachineSetting();
// The defects of the simulated machine's generated board: key "SimulatedDefects" of section "Set"
// ("R2:Missing,C1:Shifted"), empty when missing.
QString SimulatedDefectsSetting();
// What the simulated camera adds, keys of section "Set": "SimulatedNoise" (sensor noise, standard
// deviation in grey levels, default 2), "SimulatedLightDrift" (lighting drift in percent either way,
// default 2) and "SimulatedSubPixel" (the stage settles off the pixel grid, default on), into
// settings.
void ReadSimulatedCameraSettings(SimMachineSettings &settings);
// The camera's noise that the deviation score never judges a learned byte below: key
// "CameraNoiseLevel" of section "Set" in grey levels (default 2), applied to the score's floor.
void ApplyCameraNoiseSetting();
