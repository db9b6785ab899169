#pragma once
// The automatic adjustments of the light tests as loops on the clock, with the devices behind
// callbacks: measuring, applying a light-pattern code or a group step, and the stop button. Waits
// process window messages so that the stop button works.

#include "machine/LightTestRules.h"

#include <array>
#include <functional>

namespace LightTest {

struct SourceAdjustIo
{
    std::function<MeanColor()> measure;
    std::function<void(int code)> applyPattern;  // a light-pattern code (200..207)
    std::function<void(int pattern)> setLightOn; // the light-on pattern
    std::function<bool()> stopRequested;
};

constexpr int kSourceRoundMs = 500;
constexpr int kSourceGapMs = 50;

enum class AdjustEnd { ByItself, Stopped };

// Three-channel adjustment: the light group by LightGroup (0 on blue within 50 +- 3 under light-on
// pattern 8, then 15; 1 on green within +- 1.5, then 7; other settings skip it), then the coarse
// stage for at most 120 s and the fine stage for at most 240 s.
AdjustEnd RunSourceAdjust(const SourceAdjustIo &io, int lightGroup,
                          const std::array<double, 3> &targets = {128, 128, 128}, double groupTarget = 50);

// One tick of the serial controller's automatic adjustment: each group that is on and not done is
// measured and stepped, or marked done. True when no group was stepped (the done marks are then
// cleared).
bool SerialAutoTick(const std::array<bool, 4> &on, const std::array<int, 4> &standards,
                    std::array<bool, 4> &done, const std::function<double(int group)> &measure,
                    const std::function<void(int group, bool up)> &step);

// Waits on the clock while processing window messages.
void PumpedWait(int ms);

// The administrator check and the question of entering adjust mode: S2298 as a self-closing
// message for anyone else, then S2170 followed by "?". True when adjust mode is to be entered.
bool ConfirmAdjustMode(const QString &userType);
// The application mode of the program's current side (0 without a program).
int ProgramApplicationMode();
// Now as a stored date.
TDateTime AdjustNow();

// The stored date of the last adjustment (MissingAdjustDate when none is stored).
TDateTime StoredAdjustDate();
// Stores now as the date of the last adjustment in table Machine and saves the configuration.
void StoreAdjustDate(TDateTime now);

} // namespace LightTest
