#pragma once
// The side state the feature checks read: the copper reference colour, the background colours of
// the solder mask and the camera resolution. A run copies it once at its start and hands the copy
// to every check, so checks on the vision threads never see values the user-interface thread is
// changing, and the preview windows pass a context of their own.

// Copper reference of the current side (fields CuR, CuG, CuB, CuFZ, CuArea of the side record).
struct CopperReference
{
    double CuR = 0;
    double CuG = 0;
    double CuB = 0;
    double CuFZ = 0;
    double CuArea = 0;

    // A reference colour whose bytes add up to more than 0; without one no pixel can be judged by
    // its red share.
    bool IsSet() const;
};

// Background values of the current side; BackR3, BackG3 and BackB3 start at the values the solder
// mask uses before a side has been loaded.
struct BackgroundColors
{
    double BackR1 = 0;
    double BackG1 = 0;
    double BackB1 = 0;
    double BackR2 = 0;
    double BackG2 = 0;
    double BackB2 = 0;
    double BackR3 = 120;
    double BackG3 = 150;
    double BackB3 = 0;
    double BackYz = 0;
};

struct InspectionContext
{
    CopperReference copperRef;
    BackgroundColors backColors;
    double pixelsPerMm = 0; // camera resolution

    // count pixels as mm2: count / pixelsPerMm^2; 0 while no usable resolution is set.
    double PixelsToSquareMm(double count) const;
};
