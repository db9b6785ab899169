#pragma once
// The machine settings in force, gAoiSys: what the start-up and the machine settings put into the
// motion card and the camera, read from the tables Machine and SysConfigure. The nominal resolution
// itself is gPixelsPerMm (foundation/store/dsNcCompM.h). User-interface thread writes; the light
// group switch is atomic because the run engine reads it.

#include <QString>

#include <array>
#include <atomic>

struct TAoiSys
{
    int MachineId = 0;
    QString MachineNo;
    int SettleTimeMs = 40;                         // after a move
    double StartSpeed = 20;                        // mm/s
    double MaxSpeed = 200;                         // mm/s
    double AccTime = 0.1;                          // s
    double DecTime = 0.05;                         // extra deceleration, s
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0; // soft limits, mm
    double LoadX = 0, LoadY = 0;                   // board load position, mm
    QString LightCurtainSwitch;                    // "Y" switches the light-curtain check off
    int OffsetPercentIndex = 0;                    // 0 none, 1 25 %, 2 50 %, 3 75 %
    QString ProductLine;
    double SoftX0 = 0, SoftY0 = 0; // software origin, mm
    double TrackWidth = 0;
    int ConveyorOrg = 1;
    int ResolvingPower = 0; // 0..3
    int LightGroup = 0;     // 0..2
    int LightOpenLayers = 0;
    std::array<int, 4> ColorLayers{};
    std::array<int, 4> LdLayers{};
    double PixelSizeUm = 20;
    double PixelsPerMmTolerance = 1.5;
    // Calibrated resolution of the lens, px/mm, and its angle in degrees.
    double PixelsPerMmX = 50;
    double PixelsPerMmY = 50;
    double LensAngle = 0;
};

extern TAoiSys gAoiSys;
// The light group is 1: ring lights.
extern std::atomic<bool> gRingLightGroup;
