#pragma once
// One standard image of a component window as the dispatcher loads it: the values of its
// StandardImg row, its two cached pictures and, after a check, where it was found and how it scored.
// Also the inspection kinds and which check each of them gets.

#include "vision/Bitmap24.h"

#include <QString>

// Kinds with a check of their own; every other kind text is a body check (presence, position and
// polarity by deviation from the learned picture).
enum class TInspectKind {
    Silk,
    Ocv,
    Edge,
    Ocr,
    Short,
    RedGlue,
    Hole,
    CuImpurity,
    Crest,
    Short2,
    Solder,
    Solder2,
    Bga,
    BadBlock,
    Chip,
    Body,
};

TInspectKind InspectKindOf(const QString &text);
// SILK, OCV, EDGE and OCR: checks whose failures are caught per standard and whose best standard is
// chosen by the check score.
bool IsMarkingKind(TInspectKind kind);

struct tStdImgData
{
    // Found offset (pixels, relative to the window centre) and rotation (0 or 180).
    double OffX = 0;
    double OffY = 0;
    int Rotation = 0;
    double Limit = 0; // allowed score

    int ImgId = 0;
    int StandardId = 0;
    int GP = 0;
    int StudyQty = 0;
    QString ImgName;
    QString NGType; // the verdict text after a check
    QString InspectKind;
    double Dp = 0;
    double DDP = 0;
    double DPXS = 1;
    int NA = 0;
    int NB = 0;
    int TBN = 0;
    int XA = 100;
    int XB = 0;
    double Gain = 1; // brightness gain and offset applied by the last check
    double Offset = 0;
    double R1 = 0, R2 = 0, G1 = 0, G2 = 0, B1 = 0, B2 = 0;
    double pjhd = 0;
    int SHORTFX = 0;
    int SHORTFZ = 0;
    double TyFz = 0;
    double Dx = 0;
    double Dy = 0;
    double JD = 0;
    int IcInspectLength = 0;
    bool JX = false;
    bool JDYZ = false;
    bool NeedInspect = false;
    bool DwkYn = false;
    int DwkL = 0, DwkT = 0, DwkW = 0, DwkH = 0;

    Bitmap24 StdImage; // the standard picture
    Bitmap24 EzImage;  // the deviation or reference picture

    double FoundX = 0; // found offset in mm
    double FoundY = 0;
    bool Polarity = true; // false: polarity NG
    double FoundAngle = 0;
    double LocateScore = 0;
    double CheckScore = 0;

    double PixelsPerMm = 0;
    int FrameWidth = 0; // body frame size given by the caller
    int FrameHeight = 0;
    int OverhangPercent = 0;

    // Matching and area parameters.
    double BGjz = 0;
    double BGfc = 0;
    double GRjz = 0;
    double GRfc = 0;
    double RectArea = 0;
    int OverflowLen = 0;
    QString OCRStr;
    int ModelHandle = -1; // OCV component model, EDGE shape model, OCR NCC model
    int ModelAux = -1;    // OCR classifier
    int CharCount = 0;
    int SNID = 0;
    bool SnidFlag = false; // area options: SNID > 0, SHORTFX > 0, DwkL > 0
    bool ShortFxFlag = false;
    bool DwkLFlag = false;

    // Measured by the solder checks.
    double SolderArea = 0;
    double AreaDifference = 0;
    double SolderOffset = 0;
};
