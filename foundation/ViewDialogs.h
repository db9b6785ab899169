#pragma once
// The four modal parameter views that let the programmer tune a check on one window: short check,
// hole, red glue and copper impurity. The forms belong to the standards and learning windows; they
// are made through IParamViewFactory, which that layer puts in place at start-up and tests replace
// with a scripted one. Each call makes its form, shows it modally, frees it and writes the tuned
// values back only when the form closed with OK. Without a factory nothing is shown and every
// value stays as it was.

#include "vision/Bitmap24.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

// A modal parameter form and what it hands back.
template <typename Values> class IParamView
{
public:
    virtual ~IParamView() = default;
    // True when the form closed with OK.
    virtual bool ShowModal() = 0;
    // The values of the form's controls after it closed.
    virtual Values Result() const = 0;
};

// Short check view (BZT24image, dct24image, Label7; with the run flag myytimage and mydctimage).
struct ShortViewSetup
{
    Bitmap24 standardPicture;   // BZT24image
    Bitmap24 windowPicture;     // dct24image
    int values[3] = {0, 0, 0};  // projection threshold, difference threshold, direction
    int moreValues[2] = {0, 0}; // colour mode, channel code
    QString caption;            // Label7
    bool run = false;
    // With the run flag: the stripe mask and the result picture of one short check.
    Bitmap24 checkedStandard; // myytimage
    Bitmap24 checkedWindow;   // mydctimage
    int checkResult = 0;
};
struct ShortViewValues
{
    int values[3] = {0, 0, 0}; // SbTy, SbFg and the direction
};

// Hole view: ScbFgfz and ScbAreaFz.
struct HoleViewSetup
{
    Bitmap24 picture;
    int thresholds[2] = {0, 0};
};
struct HoleViewValues
{
    int ScbFgfz = 0;
    int ScbAreaFz = 0;
};

// Red glue view: ScbFgfzAdd, ScbPositionAdd, ScbMaskSizeAdd and ScbAreaFzXs (area factor x 100).
struct RedGlueViewSetup
{
    bool redGlueMode = false;
    Bitmap24 pictures[2];
    int thresholds[3] = {0, 0, 0};
    int values[2] = {0, 0};
    double areaFactor = 0;
};
struct RedGlueViewValues
{
    int ScbFgfzAdd = 0;
    int ScbPositionAdd = 0;
    int ScbMaskSizeAdd = 0;
    int ScbAreaFzXs = 0;
};

// Copper impurity view: the window picture, the reference copper picture and the area, element
// and threshold increments (ScbCuAreaYzAdd, ScbCuCfyzAdd, ScbCuFgyzAdd).
struct CuImpurityViewSetup
{
    Bitmap24 pictures[2];
    int thresholds[3] = {0, 0, 0};
};
struct CuImpurityViewValues
{
    int ScbCuFgyzAdd = 0;
    int ScbCuCfyzAdd = 0;
    int ScbCuAreaYzAdd = 0;
};

// Solder paste sample confirmation (TFrmSnSelect): the window picture in ImgM; on OK the chosen
// sample's id, area (mm2) and classified picture.
struct SolderSampleSetup
{
    Bitmap24 picture;
};
struct SolderSampleValues
{
    int snId = 0;
    double area = 0;
    Bitmap24 picture;
};

// Solder paste binary view (TFrmSolderRegView): the classified picture in ImgBztEzh, the solder
// area in EdSnAreaBz and the other area in the hidden EdSnCircleBz. Nothing comes back.
struct SolderBinarySetup
{
    Bitmap24 picture;
    double area = 0;
    double otherArea = 0;
};
struct SolderBinaryValues
{
};

// Wave-solder view (TFrmWaveSolderView): the flags and the eight parameters, named after the
// fields of the standard image record that store them.
struct WaveSolderValues
{
    bool directionFree = false; // CkbFootFree
    bool fill = false;          // CbbfhFootFn
    bool automatic = false;     // CBbfhAutoPickup
    int OverflowLen = 0, RectArea = 0, GRfc = 0, GRjz = 0, BGfc = 0, BGjz = 0, TyFz = 0, ShortFz = 0;
    bool operator==(const WaveSolderValues &) const = default;
};
struct WaveSolderSetup
{
    Bitmap24 pictures[2]; // the window picture and the pin picture
    bool polarity = false;
    WaveSolderValues values;
};

// Chip joint view (TFrmChipView): the window picture and the window cut out with 0.5 mm more above
// and below.
struct ChipSolderValues
{
    double areaTolerance = 0; // DPXS
    int splitLine = 0;        // IcInspectLength
    int grayDifference = 0;   // BGjz
    int grayThreshold = 0;    // TyFz
    int threshold = 0;        // ShortFz
    bool operator==(const ChipSolderValues &) const = default;
};
struct ChipSolderSetup
{
    Bitmap24 pictures[2];
    ChipSolderValues values;
};

// Bridge view (TFrmShort2View): the component picture, the first background picture, the pin
// rectangles (centre relative to the reference window, extent), the allowed bridge count, the
// threshold increment and the background sample pictures.
struct Short2Setup
{
    Bitmap24 picture;
    Bitmap24 resultPicture;
    std::vector<QRectF> pins; // x, y: centre; width, height: extent
    int allowed = 0;
    int thresholdAdd = 0;
    std::vector<Bitmap24> backgrounds;
};
struct Short2Values
{
    int ScbFgfzAdd = 0;
    double bridgeCount = 0; // of the last check
};

class IParamViewFactory
{
public:
    virtual ~IParamViewFactory() = default;
    virtual std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &setup) = 0;
    virtual std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &setup) = 0;
    virtual std::unique_ptr<IParamView<RedGlueViewValues>>
    CreateRedGlueView(const RedGlueViewSetup &setup) = 0;
    virtual std::unique_ptr<IParamView<CuImpurityViewValues>>
    CreateCuImpurityView(const CuImpurityViewSetup &setup) = 0;
    // The solder, wave-solder, chip and bridge forms; a factory without them shows nothing.
    virtual std::unique_ptr<IParamView<SolderSampleValues>> CreateSolderSampleView(const SolderSampleSetup &)
    {
        return nullptr;
    }
    virtual std::unique_ptr<IParamView<SolderBinaryValues>> CreateSolderBinaryView(const SolderBinarySetup &)
    {
        return nullptr;
    }
    virtual std::unique_ptr<IParamView<WaveSolderValues>> CreateWaveSolderView(const WaveSolderSetup &)
    {
        return nullptr;
    }
    virtual std::unique_ptr<IParamView<ChipSolderValues>> CreateChipSolderView(const ChipSolderSetup &)
    {
        return nullptr;
    }
    virtual std::unique_ptr<IParamView<Short2Values>> CreateShort2View(const Short2Setup &)
    {
        return nullptr;
    }
};

// The factory in force (nullptr: none, nothing is shown). The caller keeps ownership.
IParamViewFactory *TheParamViewFactory();
void SetParamViewFactory(IParamViewFactory *factory);

namespace ViewDialogs {

// Makes a form through the factory in force, shows it modally and frees it; true with the form's
// values when it closed with OK. Without the factory or the form: false, values untouched.
template <typename Values, typename Setup>
bool ShowParamView(std::unique_ptr<IParamView<Values>> (IParamViewFactory::*create)(const Setup &),
                   const Setup &setup, Values &values)
{
    IParamViewFactory *factory = TheParamViewFactory();
    std::unique_ptr<IParamView<Values>> form = factory ? (factory->*create)(setup) : nullptr;
    if (!form || !form->ShowModal())
        return false;
    values = form->Result();
    return true;
}

// Short check view (TFrmShort): value1 the projection threshold, value2 the difference threshold,
// value3 the direction (1, 2), more1 the colour mode and more2 the channel code. Label7 = S1706
// followed by name. With run (the automatic flag) the short check runs once on copies of the
// pictures against an all-black picture of the standard's size with difference threshold 50 and
// the projection threshold computed, and the form starts from that projection threshold. On OK the
// three values are written back.
bool ShowShortView(const Bitmap24 &standardPicture, const Bitmap24 &windowPicture, int &value1, int &value2,
                   int &value3, bool run, const QString &name, int more1, int more2);
// On OK: the thresholds become the positions of ScbFgfz and ScbAreaFz.
bool ShowHoleView(const Bitmap24 &picture, int &threshold1, int &threshold2);
// Red-glue mode when kind is "RGLUE". On OK: the thresholds become ScbFgfzAdd, ScbPositionAdd and
// ScbMaskSizeAdd, the area factor ScbAreaFzXs / 100.
bool ShowRedGlueView(const QString &kind, int value1, int value2, double &areaFactor, int &threshold1,
                     int &threshold2, int &threshold3, const Bitmap24 &picture1, const Bitmap24 &picture2);
// The window picture and the reference copper picture; on OK the area, element and threshold
// increments become ScbCuAreaYzAdd, ScbCuCfyzAdd and ScbCuFgyzAdd.
bool ShowCuImpurityView(const Bitmap24 &picture1, const Bitmap24 &picture2, int &areaAdd, int &elementAdd,
                        int &thresholdAdd);

} // namespace ViewDialogs
