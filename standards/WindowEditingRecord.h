#pragma once
// The link window's window parameter record: the current window's StandardD and StandardImg values
// with the separate copies each inspection kind edits (red glue / solder, copper, chip, wave crest,
// code, OCV), read from the current rows and written back into them by kind. Also what the window
// shows of them (the limits, the code sizes, which kind sheet) and the saves' image work: the OCV
// model and the solder binary. No widgets; user-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>

class TdsSnPara;
class TdsStandardD;
class TdsStandardImg;

namespace WindowEditing {

struct WindowRecord
{
    // StandardD.
    int StandardID = 0, StandardIDD = 0, ImgID = 0, DLeft = 0, DTop = 0, Jd = 0;
    // StandardImg identity and flags.
    QString ImgName, IsBody, NeedInspect = QStringLiteral("Y"), IsPublic = QStringLiteral("N"), InspectKind,
                             NGType, JX = QStringLiteral("N"), JDYZ = QStringLiteral("N"),
                             DwkYn = QStringLiteral("N");
    int StudyQty = 0, IcInspectLength = 0, DwkL = 0, DwkT = 0, DwkW = 0, DwkH = 0, Width1 = 0, Height1 = 0,
        SNID = 0;
    double pjhd = 0;
    // Allowed offset.
    double Dx = 0, Dy = 0, jd = 0;
    // Colour pre-processing.
    int NA = 0, NB = 0, TBN = 1, XA = 100, XB = 0;
    double R1 = 0, R2 = 0, G1 = 0, G2 = 0, B1 = 0, B2 = 0;
    // Error.
    double DP = 0, DDP = 0, DPXS = 1;
    int SHORTFX = 0, SHORTFZ = 0, TyFz = 0;
    double BGjz = 0, BGfc = 0, GRjz = 0, GRfc = 0, RectArea = 0;
    int OverflowLen = 0;
    QString OCRStr;

    // The kinds' copies.
    struct RedGlue
    {
        int TyFz = 0, SHORTFX = 0, SHORTFZ = 0;
        double Dpxs = 1;
    } redGlue;
    struct Copper
    {
        int TyFz = 0, SHORTFX = 0, SHORTFZ = 0;
    } copper;
    struct Chip
    {
        int SHORTFZ = 0, TyFz = 0, BGjz = 0;
    } chip;
    struct Crest
    {
        int SHORTFZ = 0, TyFz = 0, BGjz = 0, BGfc = 0, GRjz = 0, GRfc = 0, RectArea = 0, OverflowLen = 0;
        bool autoPickup = false, fill = false, footFree = false;
    } crest;
    struct Code
    {
        int type = 0;       // OverflowLen
        double minimum = 0; // BGjz
        double maximum = 0; // BGfc
    } code;
    struct Ocv
    {
        int range = 0;  // BGjz
        int size = 0;   // GRfc
        int filter = 0; // BGfc
    } ocv;
};

// ShowCurrentWindow: the record of the current StandardD row and its StandardImg row. A window that
// is not "CREST" gets the wave-crest copy from the wave-solder defaults, pick-up on and fill off.
WindowRecord ReadWindowRecord(const TdsStandardD &windows, const TdsStandardImg &images);

// The kind sheet a kind shows.
enum class KindSheet { RedGlue, Hole, Crest, Short2, Copper, Chip, Other };
KindSheet SheetOfKind(const QString &kind);
bool IsSolderKind(const QString &kind); // SOLDER, SOLDER2, BGA
bool IsBodyOrShort(const QString &kind);

// The limits shown in Edt_DP1 and Edt_DDP1 by GetInspectLimit (kind, StudyQty, SHORTFZ, DPXS, DDP,
// DP): with DPXS not 0 DDP1 = limit and DP1 = limit / DPXS, else DP1 = the limit with factor 1 and
// DDP1 0.
struct Limits
{
    double dp1 = 0, ddp1 = 0;
};
Limits LimitsOf(const WindowRecord &record);

// What BtnViewRedGlue opens for a kind: RGLUE the red-glue view without a paste sample, SOLDER2 the
// red-glue view with the window's sample, the other solder kinds the solder-paste binary view.
enum class RedGlueView { RedGlueWithoutSample, RedGlueWithSample, SolderBinary };
RedGlueView RedGlueViewOf(const QString &kind);

// The OCV model of the shown (pre-processed) window image with the record's range, size and filter.
// The error text, empty when the model was made (handle and aux then set).
QString BuildOcvModel(const WindowRecord &record, const Bitmap24 &shown, int &handle, int &aux);

// The solder binary of the working image for the record's sample, with its area.
struct SolderBinary
{
    Bitmap24 picture;
    double area = 0;
};
SolderBinary SolderBinaryOf(const Bitmap24 &working, TdsSnPara *samples, int snId);

// Act_Save's writes (applying steps 3 to 8 on the current rows, which must exist): the general
// members, the kind's own writes, the offset, IC and mask members, the image when imageChanged (body
// kinds and SHORT spread to the learned four-wide format), then StandardD's ImgID, DLeft, Jd, DTop.
// solder is the binary for SOLDER, SOLDER2 and BGA; ocvHandle/ocvAux the model for OCV.
struct SaveImages
{
    bool imageChanged = false;
    Bitmap24 working;
    SolderBinary solder;
    int ocvHandle = -1, ocvAux = -1;
};
bool WriteWindowRecord(TdsStandardD &windows, TdsStandardImg &images, const WindowRecord &record,
                       const SaveImages &pictures);

// BtnWhite and BtnBlack: the silk presets of the colour pre-processing.
void PresetWhiteSilk(WindowRecord &record);
void PresetBlackSilk(WindowRecord &record);

// BChip's cut of the window out of the standard picture: 0.5 mm more above and below, as the chip
// view expects, none at the sides.
Bitmap24 ChipCut(const Bitmap24 &standardPicture, const WindowRecord &record, double pixelsPerMm);

} // namespace WindowEditing
