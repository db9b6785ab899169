#pragma once
// The wave-solder joint check (kind CREST): a round fillet around a hole, with or without a lead.
// The joint picture is aligned to the ellipse of the standard image, classified into four colours
// (blue solder, green bright solder or lead, red hole, black background), and scored from 10.0:
// +1 holes, +2 a too bright centre, +4 a missing or misplaced pin, +8 too little solder; a score
// above 10.0 fails. TWSSolder holds the defaults of a new CREST window and keeps no state between
// calls; gWSSolder is its one instance. Pictures passed in are never changed.

#include "vision/Bitmap24.h"

#include <opencv2/core.hpp>

#include <vector>

using tScanLine = std::vector<cv::Point>;
using tScanLineArr = std::vector<tScanLine>;

// The thresholds of one CREST window.
struct WaveSolderParams
{
    int bfhfz = 60;          // segmentation threshold
    int bfhGrayfz = 90;      // grey threshold
    int bfhGraydiff = 160;   // grey difference
    int bfhSolderRange = 80; // minimum solder coverage, per cent
    int bfhPin = 5;          // pin share
    int BfhSolderHole = 8;   // maximum hole share, per mille
    int bfhBrightfz = 255;   // brightness threshold
    int bfhHoleAdjust = 55;  // solder-hole compensation
};

class TWSSolder
{
public:
    // The defaults a window takes when it becomes a CREST window (with bfhAutoPickup on and
    // bfhFootFn off).
    int bfhfz = 60;
    int bfhGrayfz = 90;
    int bfhGraydiff = 160;
    int bfhSolderRange = 80;
    int bfhPin = 5;
    int BfhSolderHole = 8;
    int bfhBrightfz = 255;
    int bfhHoleAdjust = 55;
    static constexpr bool kDefaultAutoPickup = true;
    static constexpr bool kDefaultFootFn = false;

    // The score of joint against standard; 10.0 with nothing written when either is empty. aligned
    // receives the part of joint that matches the standard's ellipse, result the four-colour
    // picture; position1 and position2 are set to 0. owner, bfhAutoPickup and bfhFootFn are accepted
    // and not used. Errors of the vision layer in the hole confirmation reach the caller.
    double InspectJoint(const Bitmap24 &joint, const Bitmap24 &standard, Bitmap24 &aligned, Bitmap24 &result,
                        int bfhfz, int bfhGrayfz, int bfhGraydiff, int bfhBrightfz, int bfhHoleAdjust,
                        int bfhSolderRange, int bfhPin, int BfhSolderHole, bool leadMode, bool bfhAutoPickup,
                        bool bfhFootFn, bool bfhFootFree, int owner, int &position1, int &position2) const;

    // Finds the pin of picture and cuts a window around it (black outside its inscribed ellipse);
    // left and top give the window's position in picture. Callers pass fraction 0.75. Nothing for
    // an empty picture.
    void LocatePin(const Bitmap24 &picture, Bitmap24 &pinWindow, int bfhfz, int bfhGraydiff, int bfhBrightfz,
                   double fraction, int &left, int &top) const;
};

inline const TWSSolder gWSSolder{};

// The steps, for the previews and the tests.
void BinarizeJoint(Bitmap24 &picture, int bfhfz, int bfhGraydiff, int bfhBrightfz);
// A width x height picture, white inside the inscribed ellipse and black outside.
Bitmap24 JointEllipseMask(int width, int height);
// Best position of the white template pixels over a binarised picture (smallest sum of
// 255 - blue), coarse on halved pictures and refined at full size; (0, 0) when none is better than
// half the worst sum.
cv::Point MatchBinary(const Bitmap24 &mask, const Bitmap24 &binarised);
void ClassifyFourColour(Bitmap24 &picture, const Bitmap24 &mask, const WaveSolderParams &params);
void ClearRingHoles(Bitmap24 &fourColour, const Bitmap24 &mask);

struct JointStatistics
{
    int coverage = 0;  // per cent of the mask that is blue or green
    int holeShare = 0; // per mille of the mask: black inside the inner ellipse
    int pinShare = 0;
    int leftShare = 0;
};
// All figures 0 when the mask has no white pixel.
JointStatistics ClassStatistics(const Bitmap24 &fourColour, const Bitmap24 &mask, bool leadMode);
double CentreBrightness(const Bitmap24 &picture);
// The 60 scan lines of the lead-gap test around the picture centre.
tScanLineArr BuildScanLines(int width, int height);
bool HasLeadGap(const Bitmap24 &fourColour, const Bitmap24 &mask);

// The score of one joint, unturned, in lead mode or not.
double ScoreJoint(const Bitmap24 &joint, const Bitmap24 &standard, bool leadMode,
                  const WaveSolderParams &params, Bitmap24 &aligned, Bitmap24 &result);

struct LeadDirection
{
    double angle = 90; // degrees counter-clockwise from the right, 0..360
    int share = 0;     // blue pixels in the third of the window on that side, scaled as the pin share
};
LeadDirection EstimateLeadDirection(const Bitmap24 &fourColour, const Bitmap24 &mask);
