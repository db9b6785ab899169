#pragma once
// The learn record, tLearnElement: one window that needs the operator or goes to the learn table,
// as the vision thread fills it from the inspected window. One lives in the run engine's learn
// slot, one with every vision thread and more in the learning windows. Also the learn-queue entry
// of a board saved for later learning.

#include "vision/Bitmap24.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

struct tLearnElement
{
    // The standard data's first five values: offsets and angle of the standard picture, its limit
    // and its picture id.
    double Dpx = 0;
    double Dpy = 0;
    int TxJd = 0;
    double StdLimit = 0;
    int StdImgId = 0;

    QString MCompName;
    QString DImgName;
    QString CurInSpectKind;

    int DotJd = 0; // the window's angle on the board
    int StandardId = 0;
    int ImgId = 0; // the matched standard picture
    int bzGp = 0;
    int StdImgDataLength = 0; // standard images the window has (derive asks to replace from 5 on)
    int YJID = 0;
    int YJIDD = 0;
    int JTID = 0;

    Bitmap24 BzImage; // standard picture
    Bitmap24 DcImage; // tested window picture
    Bitmap24 YsDct;   // cut window picture with its margins
    Bitmap24 JtBmp;   // the field picture

    double CurJd = 0; // measured angle
    double CurDx = 0; // Dx0, Dy0
    double CurDy = 0;
    double CurCy = 0;   // real difference
    double CurWcfw = 0; // error range
    double YjMmvsp1 = 0;

    double pxM = 0, pyM = 0; // component centre in the field picture
    double pxD = 0, pyD = 0; // window centre in the field picture
    int YjWidth1 = 0, YjHeight1 = 0;

    // Solder and area values of the window's check.
    int bfhfz = 0, bfhGrayfz = 0, bfhGraydiff = 0, bfhSolderRange = 0, bfhPin = 0, BfhSolderHole = 0;
    int bfhBrightfz = 0, bfhHoleAdjust = 0;
    bool bfhAutoPickup = false, bfhFootFn = false, bfhFootFree = false;
    int SnId = 0;
    double SnAreaBz = 0, SnAreaWcfw = 0, SnAreaResult = 0, SnAreaCy = 0, CuAreaResult = 0;
    int fzOffset = 0, WidthOffset = 0, HeightOffset = 0;
};

// Creates the four pictures (24-bit, empty) and clears every value.
void InitLearnRecord(tLearnElement &record);
// Frees the four pictures.
void FreeLearnRecord(tLearnElement &record);
// Copies every value, string and picture; the pictures' rows move in one block each, and the
// target's pictures own their copy.
void CopyLearnRecord(const tLearnElement &from, tLearnElement &to);

// A board saved for later learning.
struct tLearnQueue
{
    QString fileName;
    uint32_t tick = 0;    // tick count when queued
    bool checked = false; // handed out to a learning window
    QDateTime testTime;
    int ngCount = 0; // learn rows in the file
};
