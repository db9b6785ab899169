#pragma once
// The colour-ring registration window without its widgets: the working standard tables (StandardM,
// StandardD and StandardImg, the details linked on StandardIDD in registration and on ImgID in
// library mode), the band parameters with their defaults, the colour extraction of a band, storing
// a band, registering a colour-ring standard into the open program, the value preview, the colour
// check against the colours taught elsewhere, the full colour test with its blinking panels, and in
// library mode deleting, saving changes and publishing a standard. User-interface thread only.

#include "foundation/StandardHelpers.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "vision/Bitmap24.h"
#include "vision/ColorBands.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class Clock;

// The band value codes in the order of the reference panels.
inline constexpr const char *kRingCodes = "0123456789AB";

// One band window's parameters as its StandardImg row keeps them; the defaults are a new band's.
struct RingBandParams
{
    QString name;
    QString inspectKind = QStringLiteral("RING");
    QString isBody = QStringLiteral("N");
    bool needInspect = true;
    double dx = 0.2; // allowed offset, mm
    double dy = 0.2;
    double dpxs = 25; // error range, percent
    int na = 4;       // channel set 0..6
    int nb = 2;       // grey mode: 0 colour, 1 average, 2 maximum
    int xa = 300;     // contrast, percent
    int xb = 0;       // brightness
    int threshold = 128;
    bool whiteBack = true;
    double red = 0; // taught mean colour
    double green = 0;
    double blue = 0;
    QString code = QStringLiteral("0");
    int width1 = 0;
    int height1 = 0;
};

// What the colour extraction shows: the grey and binary pictures and the mean colour of the band.
struct RingExtraction
{
    Bitmap24 grey;
    Bitmap24 binary;
    MeanBgr mean;
};

namespace RingRules {

// The contrast bar (-980..1000) and the contrast in percent: position p gives (p + 1000) / 10 when p
// is negative, else p + 100; back: c - 100 when c >= 100, else c x 10 - 1000.
int ContrastFromPosition(int position);
int PositionFromContrast(int contrast);
// The channel set of the three boxes (0 all or none, 1 blue, 2 green, 3 red, 4 green and blue,
// 5 red and blue, 6 red and green) and the boxes of a set.
int ChannelSet(bool red, bool green, bool blue);
void ChannelBoxes(int channelSet, bool &red, bool &green, bool &blue);

// Grey picture by the channel set and grey mode, contrast and brightness about its mean
// brightness, binary at the threshold (above is white), and the mean colour of the band over the
// binary's black pixels (white background) or white ones.
RingExtraction ExtractColour(const Bitmap24 &band, const RingBandParams &params);

// "S2358" when one of the texts does not read as a number, else empty.
QString CheckNumbers(const QStringList &texts);
// A number text as the controls show it ("#####0.##").
QString FormatNumber(double value);

// Preview order of bands by centre (left + half the width), a stable bubble sort: the indexes.
struct PreviewBand
{
    int left = 0;
    int width = 0;
    QChar code;
};
std::vector<size_t> PreviewOrder(const std::vector<PreviewBand> &bands);

// A colour taught for a code, and a band to check against them.
struct TaughtColour
{
    double red = 0, green = 0, blue = 0;
    QString code;
};
struct BandColour
{
    QString name;
    double red = 0, green = 0, blue = 0;
    QString code;
};
// The names of the bands whose nearest taught colour (least sum of squared differences, the first
// on a tie) carries another code. Nothing without taught colours.
QStringList ColourCheck(const std::vector<BandColour> &bands, const std::vector<TaughtColour> &taught);
// Every "RING" record of an image table in table order.
std::vector<TaughtColour> TaughtColours(TdsStandardImg &images);
// The codes of kRingCodes none of the taught colours carries, in panel order.
QString MissingCodes(const std::vector<TaughtColour> &taught);

} // namespace RingRules

// The reference panels of the missing codes blinking: 20 ticks of one second on the clock in force,
// each swapping the panels' text colour; Poll moves on by the whole seconds passed.
class RingBlinker
{
public:
    static constexpr int kTicks = 20;
    static constexpr int kTickMs = 1000;
    void Start(const QString &codes);
    // Ticks that passed since the last poll (at most the ones left); false once the blinking ended.
    bool Poll();
    bool Running() const { return m_left > 0; }
    int TicksLeft() const { return m_left; }
    // The panels swap their colours after an odd number of ticks.
    bool Swapped() const { return (kTicks - m_left) % 2 == 1; }
    const QString &Codes() const { return m_codes; }

private:
    QString m_codes;
    int m_left = 0;
    uint32_t m_last = 0;
};

// What the registration needs from the component and the machine.
struct RingComponent
{
    int yjid = 0;
    int standardId = 0; // the standard the component used before
    QString compTypeId;
    QString compName;
    QString loc;
    QString standardName; // the proposed standard name
    double mmvsp1 = 0;
    int bodyFx = 0; // the component frame's angle
    struct Window
    {
        QString loc;
        int width1 = 0; // at the component's mmvsp1
        int height1 = 0;
        int jd = 0;
    };
    std::vector<Window> windows;
};

struct RingRegOutcome
{
    int standardId = 0;
    QString refusal; // S2358, or the colour check answered no (S3010)
    QString error;
    bool askedReplace = false;
};

class RingModel
{
public:
    explicit RingModel(bool registerMode);
    ~RingModel();
    RingModel(const RingModel &) = delete;
    RingModel &operator=(const RingModel &) = delete;

    bool RegisterMode() const { return m_registerMode; }
    TdsStandardM &WorkM() { return m_m; }
    TdsStandardD &WorkD() { return m_d; }
    TdsStandardImg &WorkImg() { return m_img; }

    // Registration: the component's windows as body rows (step 1.3, "平均" chosen or not) and the
    // resistor picture; the one window gets the picture when it is alone.
    void PrepareRegistration(const RingComponent &comp, double pixelsPerMm, const Bitmap24 &resistorPicture,
                             bool averageChosen);
    // A band frame: its window and image row with the defaults, the band cut from the resistor
    // picture, the extraction run once and its mean stored. Its StandardIDD.
    int AddBand(const RingFrame &frame);
    // A band drawn with the mouse: refused (0) when its width plus height is below 20 pixels; the id
    // is one above the highest present and the name "Item" + the id in three digits.
    int AddDrawnBand(int left, int top, int width, int height, int angle);
    void DeleteBand(int windowId);
    // The band windows (StandardIDD) in table order, and every window.
    std::vector<int> BandIds();
    std::vector<int> WindowIds();
    const RingComponent &Component() const { return m_comp; }
    const Bitmap24 &ResistorPicture() const { return m_resistor; }
    void SetResistorPicture(const Bitmap24 &picture) { m_resistor = picture; }
    QString StandardName;
    QString Item;

    // The band's row; nothing when missing.
    std::optional<RingBandParams> LoadBand(int windowId);
    // Frame of the band in the resistor picture (DLeft, DTop, Width1, Height1).
    struct BandPlace
    {
        int left = 0, top = 0, width = 0, height = 0;
    };
    std::optional<BandPlace> PlaceOf(int windowId);
    Bitmap24 BandPicture(int windowId) const;
    void SetBandPicture(int windowId, const Bitmap24 &picture);
    // Step 5: the texts of Edt_Dx, Edt_dy, REdit, GEdit and BEdit must be numbers (refusal S2358,
    // nothing written); the row gets the parameters, the picture's size, jd 10, DP 1, DDP 0.
    bool StoreBand(int windowId, RingBandParams params, const QStringList &numberTexts, QString &refusal);

    // The preview bands ordered by centre and painted into the resistor picture; the picture alone
    // without bands.
    Bitmap24 Preview();
    // The bands that disagree with the colours taught in the image table (step 7b).
    QStringList CheckColours(TdsStandardImg &programImages);

    // Step 6 from 3 on: the standard into the program tables, the selected components linked, S2415
    // asked through askReplace when the component's former standard is still used. The working
    // tables stay. compName / item from the boxes.
    RingRegOutcome Register(const StandardTables &program, const CompTables &comps, IStandardHelperHost &host,
                            const QString &compName, const QString &item, double pixelsPerMm,
                            const std::function<bool()> &askReplace);

    // Library mode: the program's colour-ring standards copied in; their ids in StandardID order.
    void LoadLibrary(const StandardTables &program);
    std::vector<int> LibraryStandards();
    // The working rows of a standard made current (master and its windows); false when missing.
    bool SelectStandard(int standardId);
    int CurrentStandardId();
    // Step 9 (without the question): the standard out of both table sets, its side components at
    // StandardID 0 and their windows at ImgID 0.
    void DeleteStandard(int standardId, const StandardTables &program, const CompTables &comps,
                        const QString &sideName = QString());
    // "保存修改": name and part number into the working row and over the program's; the program's
    // windows of the standard replaced by the working ones.
    bool SaveChanges(int standardId, const QString &compName, const QString &item,
                     const StandardTables &program);
    // The side's components using a standard, by YJID.
    static std::vector<int> ComponentsOf(TdsNcCompM &comps, int standardId,
                                         const QString &sideName = QString());

private:
    int NextWindowId();
    // Goes to the window row of a band (StandardIDD in registration, ImgID of the current standard
    // in library mode); false when there is none. The caller sees every row.
    bool GoToWindow(int windowId);
    void AppendImageRow(int windowId, const RingBandParams &params);

    bool m_registerMode;
    TdsStandardM m_m;
    TdsStandardD m_d;
    TdsStandardImg m_img;
    RingComponent m_comp;
    Bitmap24 m_resistor;
    std::map<int, Bitmap24> m_pictures; // registration: by StandardIDD
    double m_pixelsPerMm = 50;
};
