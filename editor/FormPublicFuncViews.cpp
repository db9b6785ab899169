// The facade's result views of the test-result window and its openers of the solder, wave-solder,
// chip and bridge previews.

#include "editor/FormPublicFunc.h"
#include "editor/ResultViews.h"

#include "foundation/CameraMotion.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/ViewDialogs.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsYJNG.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/Bitmap24.h"
#include "vision/SolderFunctions.h"

#include <QVariant>

#include <cmath>
#include <exception>

namespace {

// ShowResultImages blanks each picture listed here before it looks for a row; one left out would
// keep showing the previous row.
constexpr ResultPicture kResultPictures[] = {ResultPicture::Standard, ResultPicture::Test,
                                             ResultPicture::Component};
// Dynamic property that is 1 on a picture while it is dragged. A picture that never had it set
// reads as 0, so it counts as not dragged.
constexpr const char *kDragTag = "Tag";

// Gives null both for a null window and for one that does not implement the interface, so callers
// need only one check.
ITestResultView *ResultView(QObject *window)
{
    return dynamic_cast<ITestResultView *>(window);
}

} // namespace

// OKData is asked first and wins if both boxes are checked; with neither checked the choice stays
// All.
void TFormPublicFunc::FilterTestResults()
{
    if (!gThreadManage)
        return;
    ResultChoice choice = ResultChoice::All;
    if (IsChecked(FacadeForm::TestResult, "OKData"))
        choice = ResultChoice::OK;
    else if (IsChecked(FacadeForm::TestResult, "NGData"))
        choice = ResultChoice::NG;
    gThreadManage->FrameNG().SetFilter(ResultFilter(choice));
    if (choice == ResultChoice::NG)
        if (QObject *kinds = Child(FacadeForm::TestResult, "ComboBox1"))
            kinds->setProperty("currentIndex", 0);
}

// Does nothing unless both the window and the NG table exist. The leading :: in the call picks the
// free function of the same name; without it the name would resolve to this method.
void TFormPublicFunc::FillNgComponentOrder(const QString &sideName, int count)
{
    ITestResultView *view = ResultView(Form(FacadeForm::TestResult));
    if (!view || !gdsNgYJ)
        return;
    ::FillNgComponentOrder(*gdsNgYJ, view->NgOrderTable(), sideName, count);
}

void TFormPublicFunc::ShowResultImages(int /*mode*/)
{
    ITestResultView *view = ResultView(Form(FacadeForm::TestResult));
    if (!view)
        return;
    // Blanking comes before any lookup, so the early returns below leave empty boxes at the origin
    // instead of the pictures of the row shown before.
    for (ResultPicture which : kResultPictures) {
        view->SetPicture(which, Bitmap24());
        view->Box(which).SetScrollPosition(QPoint(0, 0));
    }
    if (!gThreadManage)
        return;
    const ResultPictures pictures = MakeResultPictures(gThreadManage->FrameNG(), gThreadManage->YJNG(),
                                                       view->BoxSize(ResultPicture::Component));
    if (!pictures.hasRow)
        return;
    view->SetPicture(ResultPicture::Standard, pictures.standard);
    view->SetPicture(ResultPicture::Test, pictures.test);
    // The component picture has its own flag: a row may lack it, and then the blank picture and
    // zero scroll set by the loop stay.
    if (pictures.hasComponent) {
        view->SetPicture(ResultPicture::Component, pictures.component);
        view->Box(ResultPicture::Component).SetScrollPosition(pictures.componentScroll);
    }
    view->RepaintPictures();
    // Comes after the pictures are handed over, because the move waits for the axes and then grabs
    // a camera view.
    if (IsChecked(FacadeForm::TestResult, "MoveToCheck"))
        MoveToComponent(pictures.yjid, pictures.xmm, pictures.ymm);
}

// A call that arrives while an earlier one is still running is dropped, not queued. Without motion
// control the move is left out, but the grab and the frame focus still take place.
void TFormPublicFunc::MoveToComponent(int componentId, double x, double y)
{
    if (m_moveBusy)
        return;
    m_moveBusy = 1;
    if (gMotion)
        gMotion->MoveToAndWait(2, x, y);
    CameraMotion::GrabToFovView(200, 1);
    if (IsChecked(FacadeForm::FieldView, "CkbViewFrame")) {
        TheStandardHelperHost().ShowCompFramesInView(false);
        FocusComponentFrames(componentId);
    }
    m_moveBusy = 0;
}

void TFormPublicFunc::SyncScrollBoxes(IScrollBox &source, IScrollBox &target)
{
    target.SetScrollPosition(source.ScrollPosition());
}

// Stores pointer plus scroll position, not the pointer alone; DragScroll relies on that sum. A
// press at x 100 with the box scrolled to 40 stores 140.
void TFormPublicFunc::BeginDragScroll(IScrollBox &box, QObject &picture, int x, int y)
{
    picture.setProperty(kDragTag, 1);
    const QPoint position = box.ScrollPosition();
    m_dragStartX = x + position.x();
    m_dragStartY = y + position.y();
}

void TFormPublicFunc::DragScroll(QObject &picture, int x, int y, IScrollBox &box)
{
    // Without a BeginDragScroll on this picture the stored start would belong to another drag.
    if (picture.property(kDragTag).toInt() != 1)
        return;
    QPoint position = box.ScrollPosition();
    // The stored start is the last pointer plus the current scroll, so this adds the pointer's
    // travel to the scroll. After a press at 100 with scroll 40, a move to 110 gives 110 + 80 -
    // 140 = 50, ten further.
    position.setX(x + 2 * position.x() - m_dragStartX);
    box.SetScrollPosition(position);
    // The box may clamp the position; the next step starts from where it is.
    m_dragStartX = x + box.ScrollPosition().x();
    // Read again so that the vertical step carries the horizontal position the box really took,
    // not the one asked for.
    position = box.ScrollPosition();
    position.setY(y + 2 * position.y() - m_dragStartY);
    box.SetScrollPosition(position);
    m_dragStartY = y + box.ScrollPosition().y();
}

void TFormPublicFunc::EndDragScroll(QObject &picture)
{
    picture.setProperty(kDragTag, 0);
}

// The outputs are cleared first, so a view that is not confirmed leaves an empty picture, zero
// area and id 0. For the same reason samplePicture must not be the object passed as picture.
void TFormPublicFunc::ConfirmSolderSample(const Bitmap24 &picture, Bitmap24 &samplePicture, double &area,
                                          int &snId)
{
    samplePicture = Bitmap24();
    area = 0;
    snId = 0;
    SolderSampleValues chosen;
    if (!ViewDialogs::ShowParamView(&IParamViewFactory::CreateSolderSampleView, SolderSampleSetup{picture},
                                    chosen))
        return;
    snId = chosen.snId;
    area = chosen.area;
    samplePicture = chosen.picture;
}

// An unknown snId is no failure: the first record supplies the range instead. The call moves the
// table's current record either way.
bool TFormPublicFunc::ReadSolderSampleParams(TdsSnPara &samples, int snId, SolderColorRange &range)
{
    if (!samples.HasRecords())
        return false;
    if (!samples.Locate(QStringLiteral("SnId"), snId))
        samples.First();
    return samples.GetColorRange(range.RMin, range.RMax, range.GMin, range.GMax, range.BMin, range.BMax);
}

void TFormPublicFunc::ComputeSolderBinary(const Bitmap24 &source, TdsSnPara *samples, int snId,
                                          Bitmap24 &binary, double &area, double &otherArea)
{
    binary = Bitmap24();
    area = 0;
    otherArea = 0;
    try {
        SolderColorRange range;
        // The order of the tests matters: samples is checked for null before it is dereferenced.
        // Each of these exits leaves the cleared outputs.
        if (!samples || source.IsEmpty() || !ReadSolderSampleParams(*samples, snId, range))
            return;
        InspectionContext context;
        context.pixelsPerMm = gPixelsPerMm.load();
        if (gSideDataManage) {
            context.copperRef = gSideDataManage->CopperRef;
            context.backColors = gSideDataManage->BackColors;
        }
        const Bitmap24 work = source;
        gSolderFunc.MeasureSolderArea(context, work, binary, range, area, otherArea);
    } catch (const std::exception &) {
        // A failed measurement shows nothing rather than stopping the editor.
        binary = Bitmap24();
        // Cleared a second time because the measurement may have written some outputs before it
        // threw.
        area = 0;
        otherArea = 0;
    }
}

// The view opens even if nothing could be measured, then with an empty picture and zero areas. It
// returns no values to the caller, so the result is ignored.
void TFormPublicFunc::ShowSolderBinary(const Bitmap24 &picture, int snId)
{
    SolderBinarySetup setup;
    ComputeSolderBinary(picture, gdsSnPara, snId, setup.picture, setup.area, setup.otherArea);
    SolderBinaryValues none;
    ViewDialogs::ShowParamView(&IParamViewFactory::CreateSolderBinaryView, setup, none);
}

bool TFormPublicFunc::EditWaveSolderParams(const Bitmap24 &picture, const Bitmap24 &pinPicture,
                                           bool &directionFree, bool &fill, bool &automatic, bool polarity,
                                           int &overflowLen, int &rectArea, int &grfc, int &grjz, int &bgfc,
                                           int &bgjz, int &tyFz, int &shortFz)
{
    WaveSolderSetup setup;
    setup.pictures[0] = picture;
    setup.pictures[1] = pinPicture;
    setup.polarity = polarity;
    // The list is matched by position, so its order must follow the members of the values type;
    // swapping two ints here would still compile.
    setup.values = {directionFree, fill, automatic, overflowLen, rectArea, grfc,
                    grjz,          bgfc, bgjz,      tyFz,        shortFz};
    WaveSolderValues v;
    // The caller's references are written only after the view is accepted, so a false return
    // leaves every parameter as it was. polarity goes in but never comes back.
    if (!ViewDialogs::ShowParamView(&IParamViewFactory::CreateWaveSolderView, setup, v))
        return false;
    directionFree = v.directionFree;
    fill = v.fill;
    automatic = v.automatic;
    overflowLen = v.OverflowLen;
    rectArea = v.RectArea;
    grfc = v.GRfc;
    grjz = v.GRjz;
    bgfc = v.BGfc;
    bgjz = v.BGjz;
    tyFz = v.TyFz;
    shortFz = v.ShortFz;
    return true;
}

bool TFormPublicFunc::EditChipSolderParams(const Bitmap24 &picture, const Bitmap24 &cutOut,
                                           double &areaTolerance, int &splitLine, int &grayDifference,
                                           int &grayThreshold, int &threshold)
{
    ChipSolderSetup setup;
    setup.pictures[0] = picture;
    setup.pictures[1] = cutOut;
    setup.values = {areaTolerance, splitLine, grayDifference, grayThreshold, threshold};
    ChipSolderValues v;
    // As with the wave-solder view, false means that none of the five parameters was touched.
    if (!ViewDialogs::ShowParamView(&IParamViewFactory::CreateChipSolderView, setup, v))
        return false;
    areaTolerance = v.areaTolerance;
    splitLine = v.splitLine;
    grayDifference = v.grayDifference;
    grayThreshold = v.grayThreshold;
    threshold = v.threshold;
    return true;
}

// Returns the bridge count from the view rounded to an int, with halves going to the even number
// in the default rounding mode: 2.5 gives 2, 3.5 gives 4. A view that is not accepted also returns
// 0, but leaves thresholdAdd unchanged.
int TFormPublicFunc::EditShort2Params(const Short2Setup &setup, int &thresholdAdd)
{
    Short2Setup given = setup;
    given.thresholdAdd = thresholdAdd;
    Short2Values v;
    if (!ViewDialogs::ShowParamView(&IParamViewFactory::CreateShort2View, given, v))
        return 0;
    thresholdAdd = v.ScbFgfzAdd;
    return static_cast<int>(std::nearbyint(v.bridgeCount));
}

int TFormPublicFunc::OpenShort2View(TdsNcCompD &windows, const Bitmap24 &picture, int standardId, int value,
                                    int &thresholdAdd, int windowId, int componentId)
{
    TBookmark position = windows.GetBookmark();
    const QString filter = windows.GetFilter();
    // Every way out puts the window table back where the caller had it.
    struct Restore
    {
        TdsNcCompD &windows;
        TBookmark &position;
        const QString &filter;
        ~Restore()
        {
            // The filter goes back before the bookmark, since the bookmarked row may be hidden
            // under the component filter set below.
            windows.SetFilter(filter);
            windows.GotoBookmark(position, true);
        }
    } restore{windows, position, filter};

    if (!gdsStandardD || !gdsStandardImg)
        return 0;
    // A leftover filter would hide rows from the Locate calls below.
    gdsStandardD->SetFilter(QString());
    gdsStandardImg->SetFilter(QString());
    gdsStandardD->SetIndexFieldNames(QStringLiteral("ImgId"));
    gdsStandardImg->SetIndexFieldNames(QStringLiteral("ImgID"));

    // From here the table holds just this component's windows; the loop below walks them, and
    // windowId has to be among them.
    windows.SetFilter(QStringLiteral("YJID=%1").arg(componentId));
    windows.SetIndexFieldNames(QStringLiteral("YJID;YJIDD"));
    if (!windows.Locate(QStringLiteral("YJIDD"), windowId))
        return 0;
    int standardIdd = 0;
    windows.GetStandardIDD(standardIdd);
    const QString standardKey = QStringLiteral("StandardId;StandardIdd");
    if (!gdsStandardD->Locate(standardKey, QVariantList{standardId, standardIdd}))
        return 0;
    // The placement of the chosen window's standard row is the origin; pin positions are given
    // relative to x0 and y0.
    int imgId = 0, x0 = 0, y0 = 0, angle = 0;
    gdsStandardD->GetImgPlacement(imgId, x0, y0, angle);

    Short2Setup setup;
    setup.picture = picture;
    setup.allowed = value;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int idd = 0;
        windows.GetStandardIDD(idd);
        if (!gdsStandardD->Locate(standardKey, QVariantList{standardId, idd}))
            continue;
        int x = 0, y = 0, a = 0;
        gdsStandardD->GetImgPlacement(imgId, x, y, a);
        if (!gdsStandardImg->Locate(QStringLiteral("ImgID"), imgId))
            continue;
        const QString kind =
            gdsStandardImg->GetFieldValue(QStringLiteral("InspectKind")).toString().trimmed();
        int w = 0, h = 0;
        gdsStandardImg->GetWidth1Height1(w, h);
        if (kind == QLatin1String("CAF") || kind == QLatin1String("CREST")) {
            // Adding 180 brings negative angles into range: -90 becomes 90 and is not upright,
            // while -180 becomes 0 and is.
            const bool upright = ((a % 180) + 180) % 180 == 0;
            const int width = upright ? w : h, height = upright ? h : w;
            // Passes the pin's centre and its size as turned. With w 30, h 10, angle 90, x 100 and
            // x0 60 the width is 10 and the centre 100 + 5 - 60 = 45. Dividing by 2.0 keeps half
            // pixels of odd sizes.
            setup.pins.emplace_back(x + width / 2.0 - x0, y + height / 2.0 - y0, width, height);
        } else if (kind == QLatin1String("BACKIMG")) {
            Bitmap24 background, extra;
            gdsStandardImg->GetCachedImagesById(imgId, background, extra);
            if (background.IsEmpty())
                gdsStandardImg->GetImgBlob(background);
            setup.backgrounds.push_back(background);
        }
    }
    // The first background in walk order is the starting result picture; without one it stays
    // empty.
    if (!setup.backgrounds.empty())
        setup.resultPicture = setup.backgrounds.front();
    // The view runs before Restore does, so the window table is still filtered to the component
    // while it is open.
    const int result = EditShort2Params(setup, thresholdAdd);
    // The background copies go with setup.
    return result;
}
