#pragma once
// What the machine settings window and its hardware dialogs decide, without a window: the default
// resolution shown, the checks of the typed values, the defaults of a camera resolution, the save
// of the tables, SysConfigure.dat and the "Set" keys of SPCIni.Ini, putting the saved settings in
// force, the limit search at the switches, light layer bits and colours, re-opening the camera at a
// new resolving power and the resolution recommended for an old program. User-interface thread only.

#include <QLoggingCategory>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSystemInfo)

namespace SystemInfoRules {

// Micrometres of the default-resolution radios RB0, RB10, Rb15, RB20, RB25.
inline constexpr std::array<int, 5> kResolutionChoices{0, 10, 15, 20, 25};

// The radios RB10, Rb15, RB20, RB25 that the camera allows (index 0 to 3), and the one shown for a
// stored value (micrometres, 0 for none).
struct ResolutionRadios
{
    std::array<bool, 4> enabled{};
    int shown = 0;
};
ResolutionRadios ShowResolution(int storedUm, double pixelsPerMm);

// The component offset ratio: shown checked with radio index ratio - 1 for 1..3, otherwise off.
struct OffsetRatioShown
{
    bool checked = false;
    int index = 0;
};
OffsetRatioShown ShowOffsetRatio(int tmp3);
int OffsetRatioOf(bool checked, int index);

// The values the window saves.
struct SystemSettings
{
    int settleTimeMs = 20;
    int lowSpeed = 60, hiSpeed = 400;
    double time1 = 0.05, time2 = 0.01; // s
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double pcbX = 0, pcbY = 0;
    double softX = 0, softY = 0;
    int machineId = 0;
    QString machineNo;
    QString productLine;
    bool ignoreSafety = false; // Machine.Tmp1 "Y"
    int offsetRatio = 0;       // Machine.Tmp3
    bool jtImgFromNgTable = false;
    bool errInputCode = false;
    QString debugProgSavePath;
    bool pubSaveStudyData = false;
    int regMMvspIndex = 0;
    bool newLight = false;
    bool shortNeedStudy = false;
    bool openCameraScanCode = false;
};

// The typed texts that must be numbers.
struct SettingsTexts
{
    QString pcbX, pcbY, xMin, xMax, yMin, yMax, softX, softY, time1, time2, machineId;
};
// Parses texts into settings; the message id of the first fault (S2358, S2368, S2369, S2359) or
// empty when all are right.
QString ValidateSettings(const SettingsTexts &texts, SystemSettings &settings);

// The settings in force as the window shows them.
SystemSettings CurrentSettings();

// Writes the settings: rows of SysConfigure and Machine, the "Set" keys of SPCIni.Ini in their
// order, then SysConfigure.dat. False (with the detail in error) when any step failed; the tables
// and both files then hold what they held before.
bool SaveSettings(const SystemSettings &settings, QString *error);
// After a successful save: the card's settle time and load position, every motion setting reloaded
// from the tables into the settings record and the card, and the switches.
void PutSettingsInForce(const SystemSettings &settings);

// The defaults of the resolving power and the card, put into the settings record.
void ApplyDefaults(const QString &cardName);

// The limit search on one axis of the stage (0 X, 1 Y) towards the minimum (-1) or the maximum
// (+1). stop runs the window's stop step. The soft limits of the axis are opened for the search and
// set back to the stored ones in every case. True with the found limit (1 mm inside the switch)
// when the axis stopped at its limit switch; the stage then stands 2 mm back from it.
inline constexpr uint32_t kLimitSearchTimeoutMs = 300000;
bool FindLimit(int axis, int direction, const std::function<void()> &stop, double &limit);
// Jogs the axis: nothing while a test runs or for a step other than -1, 0 (stop), 1.
void JogAxis(int axis, int step);

// Light layers: bits 8, 4, 2, 1 for layers 1 to 4.
std::array<bool, 4> LayersOf(int lightOpenLayers);
int LightOpenLayersOf(const std::array<bool, 4> &layers);
// Colour combos: items Red, Green, Blue, White.
inline constexpr std::array<int, 4> kLayerColours{255, 65280, 16711680, 16777215};
inline constexpr std::array<int, 4> kDesignColourItems{0, 0, 1, 2};
inline constexpr std::array<int, 4> kDesignBrightness{38, 65, 73, 64};
int ColourItemOf(int colour, int designItem);
// The colour of a combo item; no selection (-1) keeps the old colour.
int ColourOfItem(int item, int oldColour);

// Closes the camera, sets its shutter preset to the resolving-power index, opens it again and sets
// the resolution constants of the index.
void ReopenCamera(int resolvingPower);

// Resolution dialog: items "25 um", "20 um", "15 um", "10 um".
int RecommendedResolutionItem(double pixelsPerMm, int current);
double PixelsPerMmOfItem(int item);

} // namespace SystemInfoRules
