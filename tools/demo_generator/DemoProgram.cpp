/*
 * Turns a drawn board into an inspection program, and can also write it as offline tiles or as a
 * PNG picture. Both program writers hand a fill function to WriteProgramWith, which opens an empty
 * program in a temporary folder, lets the function fill its tables, saves it and then replaces the
 * target file. The tables are reached through the open document and through globals, so filling
 * works only while that document exists. The frame comes first, then the camera fields, then the
 * components, because a component refers to block and field numbers found earlier.
 * WriteDemoProgram also teaches a standard for each group of like parts, while
 * WritePlacementProgram writes components without one. A table step that fails throws through
 * Need, and WriteProgramWith turns that into the error text.
 */
#include "tools/demo_generator/DemoProgram.h"

#include "tools/demo_generator/PlacementBoard.h"

#include "foundation/ImageHelpers.h"
#include "foundation/OfflineExport.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/storage/SafeFileReplace.h"
#include "vision/LearnedImage.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"

#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

const QString kBodyKind = QStringLiteral("BODY");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Every time stamp of the program, so that a new run writes the same tables.
TDateTime DemoStamp()
{
    return EncodeDate(2026, 1, 1);
}

// Mark editor defaults: search margin, tolerance and contrast of a template.
constexpr double kMarkSearchMm = 1.5;
constexpr double kMarkTolerance = 20;
constexpr int kMarkContrast = 100;
// Allowed offset (mm) and angle (degrees) of a body window.
constexpr double kAllowedOffsetMm = 0.3;
constexpr double kAllowedAngle = 10;

// The change flags of the open program as they were before the demonstration program was opened,
// written and closed again: that program is never the user's.
class KeepChangeFlags
{
public:
    KeepChangeFlags()
        : m_program(gProgramModified), m_local(gLocalSaveModified), m_standards(gStandardsModified)
    {
    }
    // Restoring in the destructor covers the early returns of WriteProgramWith as well as its
    // normal end.
    ~KeepChangeFlags()
    {
        gProgramModified = m_program;
        gLocalSaveModified = m_local;
        gStandardsModified = m_standards;
    }
    // A copy would write the saved flags back a second time, at the end of its own life, so
    // copying is ruled out.
    KeepChangeFlags(const KeepChangeFlags &) = delete;
    KeepChangeFlags &operator=(const KeepChangeFlags &) = delete;

private:
    bool m_program;
    bool m_local;
    bool m_standards;
};

// The text becomes part of a sentence in WriteProgramWith, "Cannot write the %1 of the program.",
// so it has to be a noun such as "mark template". Call this only from code that runs inside the
// fill function, where the exception is caught.
void Need(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

struct PartType
{
    const char *compTypeId;
    const char *prefix;
};

// The order of the tests decides: a polarized chip named C5 becomes ChipP and not ChipC. A chip
// that is not polarized and whose name doesn't start with C counts as a resistor.
PartType TypeOfPart(const BoardPart &part)
{
    if (part.kind == BoardPartKind::Ic)
        return {"SOP", "IC"};
    if (part.polarized)
        return {"ChipP", "P"};
    if (!part.name.empty() && part.name[0] == 'C')
        return {"ChipC", "C"};
    return {"ChipR", "R"};
}

// The window of a part in pixels: body, pads and leads as the board draws them, plus the margin.
void WindowSize(const BoardPart &part, double pixelsPerMm, double marginMm, int &width, int &height)
{
    // along is measured in the direction of the part's length and across at right angles to it,
    // both before the part is turned.
    double along = 0, across = 0;
    if (part.kind == BoardPartKind::Chip) {
        // Two pads of 0.45 length centred 0.45 length from the middle; 1.15 widths high.
        along = 1.35 * part.lengthMm;
        // Each pad ends 0.45 + 0.225 = 0.675 lengths from the middle, which gives the 1.35 above.
        // A chip of 2.0 x 1.25 mm measures 2.7 x 1.4375 mm with its pads.
        across = std::max(part.widthMm, 1.15 * part.widthMm);
    } else {
        // Lead pads 0.6 pitch wide, reaching leadLength + 0.3 beyond each long side of the body.
        const int n = std::max(1, part.leadsPerSide);
        // The outer leads are n - 1 pitches apart, and half a pad of 0.3 pitch sticks out at
        // either end: 7 leads at 1.27 mm span 6.6 x 1.27 = 8.382 mm. Counting at least one lead
        // keeps the span from going negative, and a longer body takes over through the maximum.
        along = std::max(part.lengthMm, ((n - 1) + 0.6) * part.pitchMm);
        across = part.widthMm + 2 * (part.leadLengthMm + 0.3);
    }
    // The margin counts on both sides. The 2.7 x 1.4375 mm chip with a margin of 0.5 mm at 50
    // pixels per mm gives 185 x 122 pixels.
    width = RoundHalfEven((along + 2 * marginMm) * pixelsPerMm);
    height = RoundHalfEven((across + 2 * marginMm) * pixelsPerMm);
}

// The sample with every byte moved by up to amplitude either way.
Bitmap24 Noisy(const Bitmap24 &picture, std::mt19937 &random, int amplitude)
{
    Bitmap24 out = picture;
    // Amplitude 3 gives 7 possible steps, from -3 to 3. With amplitude 0 the picture stays as it
    // is, but a number is still drawn for each byte. The C++ standard fixes the sequence of
    // std::mt19937, and the plain remainder keeps the noise the same on every platform, which a
    // standard distribution would not guarantee.
    const uint32_t span = static_cast<uint32_t>(2 * std::max(0, amplitude) + 1);
    for (int y = 0; y < out.Height(); ++y) {
        uint8_t *row = out.Row(y);
        for (int i = 0; i < 3 * out.Width(); ++i) {
            // The sum is formed as an int and clamped afterwards, so a byte of 2 moved by -3
            // becomes 0 and doesn't wrap round to 255.
            const int v = row[i] + static_cast<int>(random() % span) - amplitude;
            row[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
    return out;
}

// Two sources feed this result: picture, meanBrightness and stats come from the noise-free window
// of the first part, while count, dp and ddp are carried through the noisy samples.
struct LearnedStandard
{
    Bitmap24 picture; // the prepared window of its first part
    double meanBrightness = 0;
    double stats[6] = {};
    // Made from picture by ExpandBitmap4x and passed along with every sample. This form, not
    // picture, goes into the standard image row.
    Bitmap24 packed;
    int count = 0;
    double dp = 0;
    double ddp = 0;
};

// Expects at least one part, because the first window is taken without a check; DemoStandards
// creates no group without a part. The generator is shared by all standards, so the noise of one
// standard depends on how many numbers the ones before it drew.
LearnedStandard Learn(const DemoSetup &setup, const BoardPicture &boardPicture, const DemoStandard &standard,
                      std::mt19937 &random)
{
    std::vector<Bitmap24> windows;
    for (size_t index : standard.parts)
        windows.push_back(
            DemoPartWindow(setup, boardPicture, setup.board.parts[index], standard.width, standard.height));
    LearnedStandard out;
    out.picture = PrepareBodyWindow(windows.front(), out.meanBrightness, out.stats);
    ExpandBitmap4x(out.picture, out.packed);
    // These take the values of the noisy samples and are dropped, so that the ones in out remain
    // those of the first window.
    double score = 0, mean = 0, stats[6] = {};
    const int samples = std::max(2, setup.learnSamples);
    // The camera's noise is in the picture before it is prepared, as on the machine.
    for (int i = 0; i < samples; ++i) {
        // The samples go round the windows: 3 parts and 8 samples use the windows 0, 1, 2, 0, 1,
        // 2, 0, 1. If there are more parts than samples, the later parts add nothing to the
        // learned picture.
        const Bitmap24 &window = windows[static_cast<size_t>(i) % windows.size()];
        AddLearnSample(out.packed,
                       PrepareBodyWindow(Noisy(window, random, setup.noiseAmplitude), mean, stats), out.count,
                       out.dp, out.ddp, score);
    }
    return out;
}

Bitmap24 SidePicture(const DemoSetup &setup, const BoardPicture &boardPicture)
{
    const VirtualBoard &b = setup.board;
    const double ppm = boardPicture.pixelsPerMm;
    double left = 0, top = 0;
    // Board y grows upwards and picture rows grow downwards, so the upper left corner of the crop
    // is the board point (0, height). Adding 0.5 below turns the pixel centre coordinate into a
    // pixel edge.
    boardPicture.BoardToPixel(0, b.heightMm, left, top);
    cv::Rect area(RoundHalfEven(left + 0.5), RoundHalfEven(top + 0.5), RoundHalfEven(b.widthMm * ppm),
                  RoundHalfEven(b.heightMm * ppm));
    // Rounding can push the rectangle past the picture, and OpenCV throws when a region reaches
    // outside its image.
    area &= cv::Rect(0, 0, boardPicture.image.cols, boardPicture.image.rows);
    cv::Mat scaled;
    // cv::resize rejects a target without pixels, so a very small scale still yields one pixel in
    // each direction.
    const cv::Size size(std::max(1, RoundHalfEven(area.width * setup.sidePictureScale)),
                        std::max(1, RoundHalfEven(area.height * setup.sidePictureScale)));
    // INTER_AREA averages the pixels that fall together, which keeps thin board details from
    // turning into patterns when the picture is reduced.
    cv::resize(boardPicture.image(area), scaled, size, 0, 0, cv::INTER_AREA);
    return Bitmap24(scaled);
}

// The program header, the side with its picture, the mark block with the two mark templates and the
// panel blocks of the board; partBlock receives the block of every part (0: none).
void FillBoardFrame(TSideDataManage &doc, const DemoSetup &setup, const BoardPicture &boardPicture,
                    std::vector<int> &partBlock)
{
    const VirtualBoard &board = setup.board;
    const double ppm = setup.optics.pixelsPerMm;
    const QString side = QString::fromLatin1(kDemoSideName);
    const TDateTime stamp = DemoStamp();
    // Rows go in with their keys written here, not through the master-detail links.
    StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
    // The window rows are detached from their master as well; AppendBodyComponent writes their
    // component number itself.
    doc.NcCompD->SetMaster(nullptr, QString());

    // The header is opened for editing, not appended, because the empty program already has that
    // row.
    Need(gdsProgMain->Edit(), "program header");
    gdsProgMain->SetTypeAndName(QString(), QString::fromLatin1(kDemoProgramName));
    gdsProgMain->SetTrackWidthMm(board.heightMm);
    Need(gdsProgMain->Post(), "program header");

    TdsProgSide &sides = *doc.ProgSide;
    sides.Append();
    sides.SetFieldValue(QStringLiteral("SideID"), 1);
    sides.SetSideName(side);
    sides.SetBoardRect(setup.boardOffsetX, setup.boardOffsetY, board.widthMm, board.heightMm, false);
    sides.SetMarkParams(0, 0, kMarkSearchMm, kMarkTolerance, kMarkContrast, 0, 0, 0, false);
    sides.SetMmvsp1(ppm);
    sides.SetAppliModelID(0);
    sides.SetYJOfsetPercent(0);
    sides.SetInputRelateCode(false);
    sides.SetUseDateTime(stamp);
    Need(sides.SetSlt(SidePicture(setup, boardPicture)), "side picture");
    sides.SetSltbl(1.0);
    Need(sides.Post(), "side");

    TdsMarkData &marks = *doc.MarkData;
    marks.Append();
    marks.SetMarkID(0);
    marks.SetSideName(side);
    marks.SetRect(0, 0, board.widthMm, board.heightMm);
    marks.SetMask(false);
    // Marks are numbered from 1 in the table and from 0 in the board. Both must exist, which
    // CanWriteProgram checks before anything is filled.
    for (int n = 1; n <= 2; ++n) {
        const BoardMark &mark = board.marks[static_cast<size_t>(n - 1)];
        marks.SetMarkParams(n, mark.x, mark.y, kMarkSearchMm, kMarkTolerance, kMarkContrast, 0, 0, 0);
        Need(marks.SetMarkImg(n, DemoMarkTemplate(setup, boardPicture, mark)), "mark template");
    }
    marks.SetMarkMmvsp1(ppm, ppm);
    // No CPro reader (type -1); without a code window the rest as the mark editor starts a block.
    const DemoCodeWindow &code = setup.codeWindow;
    // A decoder kind of 0 stands for no code window, which is why AddCodeWindow stores the list
    // index plus 1.
    if (code.decoderKind > 0) {
        marks.SetCodeParams(-1, code.decoderKind, 0, 0, 1, 100, 0, 1.5, 15, code.x0, code.y0, code.width,
                            code.height);
        marks.SetCodeLength(code.length);
    } else {
        marks.SetCodeParams(-1, 0, 0, 0, 1, 100, 0, 1.5, 15, 0, 0, 0, 0);
    }
    Need(marks.Post(), "marks");

    // Panel blocks, and the block of every part: the first block holding its centre.
    partBlock.assign(board.parts.size(), 0);
    for (const DemoBlock &block : setup.blocks) {
        int count = 0;
        for (size_t i = 0; i < board.parts.size(); ++i) {
            const BoardPart &p = board.parts[i];
            // Block edges count as inside, and a part that has been claimed stays claimed, so a
            // part on an edge shared by two blocks goes to the one listed first and is counted
            // once. Block ids must not be 0, since 0 marks a part without a block.
            if (partBlock[i] == 0 && p.x >= block.x0 && p.x <= block.x1 && p.y >= block.y0 &&
                p.y <= block.y1) {
                partBlock[i] = block.id;
                ++count;
            }
        }
        TdsBlock &blocks = *gdsBlock;
        blocks.Append();
        blocks.SetBlockID(block.id);
        blocks.SetSideName(side);
        blocks.SetRectAngle(block.x0, block.x1, block.y0, block.y1, 0);
        blocks.SetWidth1Height1(block.x1 - block.x0, block.y1 - block.y0);
        blocks.SetNgRateCompQty(block.ngRate, count);
        Need(blocks.Post(), "block");
    }

}

// The camera positions of the fields.
void FillFields(TSideDataManage &doc, const std::vector<DemoField> &fields, double ppm)
{
    const QString side = QString::fromLatin1(kDemoSideName);
    TdsJtData &positions = *doc.MarkJT0;
    // Components refer to these rows by the jt number, so the fields and the partField used for
    // the components must come from the same planning call.
    for (const DemoField &field : fields) {
        positions.Append();
        positions.SetJt(field.jt);
        positions.SetXmmYmm(field.x, field.y);
        positions.SetSideName(side);
        positions.SetInnerID(-2);
        positions.SetManualSet(false);
        positions.SetCodeYJID(0);
        positions.SetMarkPosition(0, 0, kMarkSearchMm, false);
        positions.SetMarkLimits(kMarkTolerance, kMarkContrast, 0, 0, 0);
        positions.SetFieldValue(QStringLiteral("mmvsp1"), ppm);
        Need(positions.Post(), "camera position");
    }
}

// One component with its one body window.
struct BodyComponent
{
    // yjid is the part's place in its list plus 1, while windowId counts the windows as they are
    // written. The two drift apart as soon as parts are grouped or left out.
    int yjid = 0, windowId = 0;
    QString compTypeId, prefix, loc, cadName, jx = QStringLiteral("N");
    int width = 0, height = 0, angle = 0;
    double x = 0, y = 0;
    int jt = 0, block = -1; // block -1: the side has no blocks
    // WritePlacementProgram leaves these at their defaults, because its components have no taught
    // standard.
    int standardId = 0, standardIdd = 1, imgId = 0;
};

// Writes the component and then its single window. Both rows carry the same yjid, which ties them
// together, and the same size, angle and position, because the window covers the whole part.
void AppendBodyComponent(TSideDataManage &doc, const BodyComponent &c, double ppm)
{
    TdsNcCompM &components = *doc.NcCompM;
    components.Append();
    components.SetYJID(c.yjid);
    components.SetCompTypeID(c.compTypeId);
    components.SetSizeAngleName(c.width, c.height, c.angle, StandardHelpers::NewCompName(*gdsNameMaxID, c.prefix),
                                c.loc);
    components.SetJt0(c.jt);
    components.SetJt90(0);
    components.SetStudyPauseMask(kNo, kNo, kNo);
    components.SetItem(QString());
    components.SetXmmYmm(c.x, c.y);
    components.SetMarkID(0);
    components.SetCADBzName(c.cadName);
    components.SetSideName(QString::fromLatin1(kDemoSideName));
    components.SetJg(false);
    components.SetMmvsp1(ppm);
    components.SetPadSize(0, 0);
    components.SetCodeType(0);
    components.SetStandardID(c.standardId);
    // -1 leaves the block number unset, whereas 0 is written for a part that lies in none of the
    // side's blocks.
    if (c.block >= 0)
        components.SetBlockID(c.block);
    Need(components.Post(), "component");

    TdsNcCompD &windows = *doc.NcCompD;
    windows.Append();
    windows.SetYjidYjidd(c.yjid, c.windowId);
    windows.SetWindowInfo(c.jx, kBodyKind, kYes, kYes, c.loc, c.imgId);
    windows.SetSizeAngle(c.width, c.height, c.angle);
    windows.SetXmmYmm(c.x, c.y);
    windows.SetStandardIDD(c.standardIdd);
    windows.SetHint(QString());
    windows.SetFieldValue(QStringLiteral("Study"), kNo);
    windows.SetFieldValue(QStringLiteral("Pause"), kNo);
    Need(windows.Post(), "component window");
}

// Fills the empty program of the open document with the demonstration board.
void FillProgram(TSideDataManage &doc, const DemoSetup &setup, const BoardPicture &boardPicture)
{
    const VirtualBoard &board = setup.board;
    const double ppm = setup.optics.pixelsPerMm;
    const TDateTime stamp = DemoStamp();
    std::vector<int> partBlock;
    // Has to run before any standard or component is appended: it releases the master-detail links
    // and finds the block of each part.
    FillBoardFrame(doc, setup, boardPicture, partBlock);
    std::vector<int> partField;
    FillFields(doc, PlanDemoFields(setup, partField), ppm);

    // Seeded once for the whole program; seeding it again per standard would give each of them the
    // same run of noise.
    std::mt19937 random(setup.noiseSeed);
    const std::vector<DemoStandard> standards = DemoStandards(setup);
    // Runs on across all standards, so window numbers don't repeat within the program.
    int windowId = 0;
    for (size_t s = 0; s < standards.size(); ++s) {
        const DemoStandard &standard = standards[s];
        const LearnedStandard learned = Learn(setup, boardPicture, standard, random);
        const BoardPart &first = board.parts[standard.parts.front()];
        // The name is formed from the bare body size, without the pads and margin that
        // standard.width includes: a 2.0 mm body at 50 pixels per mm counts as 100.
        const int lengthPx = RoundHalfEven(first.lengthMm * ppm);
        const int widthPx = RoundHalfEven(first.widthMm * ppm);
        const QString name =
            StandardHelpers::NewStandardName(*gdsNameMaxID, standard.prefix, lengthPx, widthPx, ppm);

        TdsStandardM &masters = *gdsStandardM;
        // The highest number is kept in the table object itself and has to be raised before it is
        // used. For the image row below, the number is read from MaxImgID after AppendNewImage.
        masters.MaxStandardID += 1;
        const int standardId = masters.MaxStandardID;
        masters.AppendRow();
        masters.SetStandardID(standardId);
        masters.SetTypeNameItem(standard.compTypeId, name, QString());
        masters.SetWidthHeight(standard.width, standard.height);
        masters.SetPublic(kNo, 0);
        masters.SetCompGpPs(0, stamp);
        masters.SetCompCategory(0);
        masters.SetMmvsp1(ppm);
        Need(masters.SetImage(learned.picture), "standard picture");
        Need(masters.Post(), "standard");

        TdsStandardImg &images = *gdsStandardImg;
        images.AppendNewImage();
        const int imgId = images.MaxImgID;
        // Counts through the whole program and doesn't restart for each standard. The image, the
        // placement and the component windows must all carry the same value.
        const int standardIdd = static_cast<int>(s) + 1;
        const QString windowName = QStringLiteral("Item001");
        const QString jx = standard.polarized ? kYes : kNo;
        images.SetImgIdStandardId(imgId, standardId);
        images.SetStandardIdD(standardIdd);
        images.SetImgInfo(windowName, kYes, kBodyKind, kNo, kYes);
        images.SetWidth1Height1(standard.width, standard.height);
        images.SetStudyQtyNgType(learned.count, QString());
        images.SetDpDdpDpxs(learned.dp, learned.ddp, 1.0);
        // The six values keep the order PrepareBodyWindow gives them: mean and deviation for red,
        // then green, then blue.
        const double *c = learned.stats;
        images.SetColorParams(0, 0, 0, 100, 0, c[0], c[1], c[2], c[3], c[4], c[5]);
        images.SetDxDyJd(kAllowedOffsetMm, kAllowedOffsetMm, kAllowedAngle);
        images.SetIcInspectParams(0, jx, kNo);
        images.SetShortFxFzTyFz(0, 0, 0);
        images.SetDwkRect(kNo, 0, 0, 0, 0);
        images.SetPjhd(learned.meanBrightness);
        images.SetGP(0);
        images.SetPS(stamp);
        images.SetSNID(0);
        Need(images.SetCachedImage(learned.packed, kBodyKind), "learned picture");
        Need(images.Post(), "standard image");

        TdsStandardD &placements = *gdsStandardD;
        // The placement row joins the standard to its image through standardId, standardIdd and
        // imgId, which is why it is written once both numbers are known.
        placements.Append();
        placements.SetStandardIdIdd(standardId, standardIdd);
        placements.SetImgPlacement(imgId, 0, 0, 0);
        placements.SetNameAndLink(windowName, QStringLiteral("Register"));
        placements.SetGP(0);
        placements.SetDeriveFlag(false);
        placements.SetCreateTime(stamp);
        Need(placements.Post(), "standard window");

        for (size_t index : standard.parts) {
            const BoardPart &part = board.parts[index];
            BodyComponent c;
            // Numbered by the part's place on the board and not by the order of writing. If parts
            // 0 and 2 share a standard and part 1 has another, the rows get yjid 1, 3, 2 with
            // window ids 1, 2, 3.
            c.yjid = static_cast<int>(index) + 1;
            c.windowId = ++windowId;
            c.compTypeId = standard.compTypeId;
            c.prefix = standard.prefix;
            c.loc = QString::fromStdString(part.name);
            c.width = standard.width;
            c.height = standard.height;
            // The tables take whole degrees, and halves go to the even neighbour: 22.5 becomes 22.
            c.angle = RoundHalfEven(part.angleDeg);
            c.x = part.x;
            c.y = part.y;
            c.jt = partField[index];
            c.block = setup.blocks.empty() ? -1 : partBlock[index];
            c.standardId = standardId;
            c.standardIdd = standardIdd;
            c.imgId = imgId;
            c.jx = jx;
            AppendBodyComponent(doc, c, ppm);
        }
    }
}

} // namespace

DemoSetup DefaultDemoSetup()
{
    DemoSetup setup;
    setup.board = VirtualBoard::Demo();
    const SimWorld world;
    setup.optics = world.Optics();
    double machineX = 0, machineY = 0;
    world.BoardOffset(machineX, machineY);
    // The simulated world gives the board's place in machine coordinates, while the setup holds it
    // relative to the soft origin, so the origin is taken off in both directions.
    setup.boardOffsetX = machineX - kNewMachineSoftOriginX;
    setup.boardOffsetY = machineY - kNewMachineSoftOriginY;
    return setup;
}

namespace {

// Odd numbers become resistors and even ones capacitors, so 7 gives R7 at 0 degrees and 8 gives C8
// at 90. TypeOfPart reads the first letter of the name, so the name also decides the component
// type. The body size stays at the defaults of BoardPart.
BoardPart Chip(int number, double x, double y)
{
    BoardPart p;
    // Resistors lie along x, capacitors across.
    const bool resistor = number % 2 == 1;
    p.name = (resistor ? "R" : "C") + std::to_string(number);
    p.kind = BoardPartKind::Chip;
    p.x = x;
    p.y = y;
    p.angleDeg = resistor ? 0 : 90;
    return p;
}

// Replaces only the board; the optics and the board offset stay those of the default setup.
DemoSetup WithBoard(VirtualBoard board)
{
    DemoSetup setup = DefaultDemoSetup();
    setup.board = std::move(board);
    return setup;
}

} // namespace

// Four blocks of 30 x 22 mm stand 32 and 24 mm apart, which leaves gaps of 2 mm. The last one ends
// at (66, 50) on a board of 70 x 54 mm, so the two marks in the corners lie outside the blocks.
DemoSetup DemoPanelSetup(int ngRate)
{
    VirtualBoard b;
    b.widthMm = 70;
    b.heightMm = 54;
    b.marks = {{"F1", 2.0, 2.0, 1.0}, {"F2", 68.0, 52.0, 1.0}};
    std::vector<DemoBlock> blocks;
    int number = 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            DemoBlock block;
            // Starts at 1, because FillBoardFrame reads 0 as "in no block".
            block.id = static_cast<int>(blocks.size()) + 1;
            block.x0 = 4 + 32.0 * col;
            block.x1 = block.x0 + 30;
            block.y0 = 4 + 24.0 * row;
            block.y1 = block.y0 + 22;
            block.ngRate = ngRate;
            blocks.push_back(block);
            // Two lines of five chips per block: k = 7 lands in column 2 of the second line, at x0
            // + 15, y0 + 15. The number runs on across the blocks, so the names R1 to C40 are
            // unique.
            for (int k = 0; k < 10; ++k)
                b.parts.push_back(Chip(++number, block.x0 + 3 + 6.0 * (k % 5), block.y0 + 6 + 9.0 * (k / 5)));
        }
    DemoSetup setup = WithBoard(std::move(b));
    setup.blocks = std::move(blocks);
    return setup;
}

DemoSetup DemoLargeBoardSetup()
{
    // Cells a little smaller than the camera's field (95 % of 1628 x 1236 pixels at 50 per mm is
    // 30.9 x 23.5 mm), so the field plan lays one field over each cell.
    constexpr int kCols = 4, kRows = 3;
    constexpr double kCellW = 30, kCellH = 23;
    VirtualBoard b;
    // The board is 120 x 69 mm. With fields of 30.94 x 23.48 mm PlanFields rounds 3.88 up to 4
    // columns and 2.94 up to 3 rows, the same as the cells here. Cells larger than a field would
    // break this match.
    b.widthMm = kCols * kCellW;
    b.heightMm = kRows * kCellH;
    b.marks = {{"F1", 2.0, 2.0, 1.0}, {"F2", b.widthMm - 2.0, b.heightMm - 2.0, 1.0}};
    int number = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            // Rows of 5, 4 and 4 chips: 13 per cell, 156 on the board; the rows of 4 are staggered by
            // a whole number of camera pixels.
            const double x0 = col * kCellW, y0 = row * kCellH;
            // Half of the 5.5 mm step would be 2.75 mm, or 137.5 pixels at 50 per mm. The 2.76 mm
            // used for the shifted lines gives 138 whole pixels.
            for (int line = 0; line < 3; ++line) {
                const int count = line == 0 ? 5 : 4;
                for (int k = 0; k < count; ++k)
                    b.parts.push_back(
                        Chip(++number, x0 + 4 + 5.5 * k + (line == 0 ? 0 : 2.76), y0 + 5.5 + 6.0 * line));
            }
        }
    return WithBoard(std::move(b));
}

// Sets the code window of the setup from one of the board's codes. It returns false and leaves the
// setup unchanged when the index is out of range or the content gives no symbol.
bool AddCodeWindow(DemoSetup &setup, size_t codeIndex)
{
    if (codeIndex >= setup.board.codes.size())
        return false;
    const BoardCode &code = setup.board.codes[codeIndex];
    const std::vector<std::vector<bool>> modules = VirtualBoard::EncodeSymbol(code.kind, code.content);
    if (modules.empty() || modules.front().empty())
        return false;
    // The quiet zone counts on both sides. A symbol 14 modules wide at 0.2 mm with one quiet
    // module is 2.8 + 0.4 = 3.2 mm wide.
    const double quiet = 2.0 * code.quietModules * code.moduleMm;
    const double width = static_cast<double>(modules.front().size()) * code.moduleMm + quiet;
    // A Data Matrix is as high as its rows of modules, but the height of a bar code doesn't follow
    // from its modules and is taken from the code itself.
    const double height =
        (code.kind == BoardCodeKind::DataMatrix ? static_cast<double>(modules.size()) * code.moduleMm
                                                : code.heightMm) +
        quiet;
    // Adding 1 to the list index keeps 0 free for "no code window", so Code 128 is stored as 4 and
    // Data Matrix as 7.
    DemoCodeWindow &window = setup.codeWindow;
    // Index of the kind in the decoders' list: Code 128 is 3, Data Matrix ECC 200 is 6.
    window.decoderKind = (code.kind == BoardCodeKind::DataMatrix ? 6 : 3) + 1;
    window.x0 = code.x - width / 2;
    window.y0 = code.y - height / 2;
    window.width = width;
    window.height = height;
    window.length = static_cast<int>(code.content.size());
    return true;
}

bool WithDefects(VirtualBoard &board, const std::vector<std::pair<std::string, BoardDefect>> &defects)
{
    bool all = true;
    // SetDefect stands before the && so that it runs for each entry; the other way round, the
    // first defect that can't be set would stop the later ones from being applied.
    for (const auto &[name, defect] : defects)
        all = board.SetDefect(name, defect) && all;
    return all;
}

// Groups the parts that can share one taught picture. Standards appear in the order of their first
// part, and each holds at least that one. The angle plays no role, because part windows are cut
// turned by the part's own angle, so chips at 0 and 90 degrees may share a standard.
std::vector<DemoStandard> DemoStandards(const DemoSetup &setup)
{
    std::vector<DemoStandard> out;
    // Runs in step with out, so the two must grow together.
    std::vector<int> leads; // leads per side of each standard, part of its kind
    const double ppm = setup.optics.pixelsPerMm;
    for (size_t i = 0; i < setup.board.parts.size(); ++i) {
        const BoardPart &part = setup.board.parts[i];
        const PartType type = TypeOfPart(part);
        DemoStandard s;
        s.compTypeId = QString::fromLatin1(type.compTypeId);
        s.prefix = QString::fromLatin1(type.prefix);
        s.polarized = part.polarized;
        WindowSize(part, ppm, setup.windowMarginMm, s.width, s.height);
        const int partLeads = part.kind == BoardPartKind::Ic ? part.leadsPerSide : 0;
        // The index into leads comes from the address of the element, which works only because the
        // lambda takes it by reference. Two ICs with equal windows but 7 and 8 leads per side get
        // separate standards.
        auto same = std::find_if(out.begin(), out.end(), [&](const DemoStandard &o) {
            return o.compTypeId == s.compTypeId && o.width == s.width && o.height == s.height &&
                   o.polarized == s.polarized && leads[static_cast<size_t>(&o - out.data())] == partLeads;
        });
        if (same != out.end()) {
            same->parts.push_back(i);
            continue;
        }
        s.parts.push_back(i);
        out.push_back(s);
        leads.push_back(partLeads);
    }
    return out;
}

// 1628 x 1236 pixels become 1547 x 1174. The field stays centred in the picture, so about 2.5 % is
// left free along each edge.
void DemoFieldSize(const SimCameraOptics &optics, int &widthPx, int &heightPx)
{
    widthPx = RoundHalfEven(optics.width * 0.95);
    heightPx = RoundHalfEven(optics.height * 0.95);
}

// Gives the upright box in board millimetres around the turned window. A window of 200 x 100
// pixels at 50 per mm reaches 2 and 1 mm from its centre at 0 degrees, 1 and 2 mm at 90, and about
// 2.12 mm both ways at 45. The absolute values make this hold for angles in any quadrant.
void PartWindowExtent(const BoardPart &part, int widthPx, int heightPx, double pixelsPerMm, double &x0,
                      double &y0, double &x1, double &y1)
{
    const double a = part.angleDeg * std::numbers::pi / 180.0;
    const double hw = widthPx / 2.0 / pixelsPerMm, hh = heightPx / 2.0 / pixelsPerMm;
    const double ex = std::abs(hw * std::cos(a)) + std::abs(hh * std::sin(a));
    const double ey = std::abs(hw * std::sin(a)) + std::abs(hh * std::cos(a));
    x0 = part.x - ex;
    x1 = part.x + ex;
    y0 = part.y - ey;
    y1 = part.y + ey;
}

namespace {

// At 50 pixels per mm the step is 0.02 mm: 15.013 mm is 750.65 pixels, is rounded to 751 and comes
// back as 15.02 mm.
double OnPixelPitch(double mm, double pixelsPerMm)
{
    return RoundHalfEven(mm * pixelsPerMm) / pixelsPerMm;
}

} // namespace

std::vector<DemoField> PlanDemoFields(const DemoSetup &setup, std::vector<int> &partField)
{
    const VirtualBoard &board = setup.board;
    const double ppm = setup.optics.pixelsPerMm;
    // Each part belongs to exactly one standard, so the loop below gives every entry a size.
    std::vector<int> windowW(board.parts.size()), windowH(board.parts.size());
    for (const DemoStandard &s : DemoStandards(setup))
        for (size_t index : s.parts) {
            windowW[index] = s.width;
            windowH[index] = s.height;
        }
    std::vector<FieldBox> boxes(board.parts.size());
    for (size_t i = 0; i < board.parts.size(); ++i) {
        FieldBox &b = boxes[i];
        PartWindowExtent(board.parts[i], windowW[i], windowH[i], ppm, b.x0, b.y0, b.x1, b.y1);
        b.x = board.parts[i].x;
        b.y = board.parts[i].y;
    }
    return PlanFields(setup, boxes, partField);
}

// Lays a grid of fields over the board, gives each box to the first field that holds it whole, and
// keeps just the fields that are used. The result partField has one field number for each box, in
// the order of the boxes. The resolution and the picture size must be positive, since both field
// dimensions are used as divisors.
std::vector<DemoField> PlanFields(const DemoSetup &setup, const std::vector<FieldBox> &boxes,
                                  std::vector<int> &partField)
{
    const VirtualBoard &board = setup.board;
    const double ppm = setup.optics.pixelsPerMm;
    int fovW = 0, fovH = 0;
    DemoFieldSize(setup.optics, fovW, fovH);
    const double fw = fovW / ppm, fh = fovH / ppm;
    // Rounding up makes the fields overlap rather than leave strips uncovered: 70 mm with fields
    // of 30.94 mm gives 3 columns, 23.3 mm apart.
    const int cols = std::max(1, static_cast<int>(std::ceil(board.widthMm / fw)));
    const int rows = std::max(1, static_cast<int>(std::ceil(board.heightMm / fh)));
    std::vector<DemoField> candidates;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            // Every second row runs backwards, so with three columns the order is 0, 1, 2 and then
            // 2, 1, 0, and the camera moves on to a neighbouring field at the end of a row.
            const int c = r % 2 == 0 ? k : cols - 1 - k;
            // On the camera's pixel pitch: a part on that grid then lies at the same sub-pixel place
            // in its field as at the field centre its standard was learned in.
            candidates.push_back({0, OnPixelPitch((c + 0.5) * board.widthMm / cols, ppm),
                                  OnPixelPitch((r + 0.5) * board.heightMm / rows, ppm)});
        }

    std::vector<size_t> candidateOfPart(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const FieldBox &b = boxes[i];
        // The whole turned window has to fit, not just the part's centre; otherwise it would be
        // cut off at the field's edge.
        const auto holds = [&](const DemoField &f) {
            return b.x0 >= f.x - fw / 2 && b.x1 <= f.x + fw / 2 && b.y0 >= f.y - fh / 2 && b.y1 <= f.y + fh / 2;
        };
        auto found = std::find_if(candidates.begin(), candidates.end(), holds);
        if (found == candidates.end()) {
            // A box that straddles the grid fields gets a field of its own, centred on it, which
            // later boxes may share. A box larger than a field also ends here. push_back may move
            // the vector's storage, so found is taken anew from the end.
            candidates.push_back({0, b.x, b.y});
            found = candidates.end() - 1;
        }
        // Kept as an index and not as an iterator, because the vector may still grow.
        candidateOfPart[i] = static_cast<size_t>(found - candidates.begin());
    }

    std::vector<DemoField> fields;
    std::vector<int> jtOfCandidate(candidates.size(), 0);
    // Fields without a part are dropped and the rest numbered without gaps: if candidates 0, 2 and
    // 5 are used, they get the jt numbers 1, 2 and 3.
    for (size_t c = 0; c < candidates.size(); ++c)
        if (std::find(candidateOfPart.begin(), candidateOfPart.end(), c) != candidateOfPart.end()) {
            DemoField f = candidates[c];
            f.jt = static_cast<int>(fields.size()) + 1;
            jtOfCandidate[c] = f.jt;
            fields.push_back(f);
        }
    // No part keeps the 0, since a candidate that holds a part always received a number above.
    partField.assign(boxes.size(), 0);
    for (size_t i = 0; i < boxes.size(); ++i)
        partField[i] = jtOfCandidate[candidateOfPart[i]];
    return fields;
}

// x and y are board coordinates; the board offset turns them into the stage position the renderer
// expects.
Bitmap24 DemoFieldPicture(const DemoSetup &setup, const BoardPicture &boardPicture, double x, double y)
{
    return Bitmap24(RenderBoardField(boardPicture, setup.optics, setup.boardOffsetX, setup.boardOffsetY,
                                     setup.boardOffsetX + x, setup.boardOffsetY + y));
}

// For a field 1628 pixels wide the centre is 813.5, halfway between the two middle pixels. Leaving
// out the 0.5 would shift the cut by half a pixel in both directions.
Bitmap24 CutFieldCentre(const Bitmap24 &field, int widthPx, int heightPx, double angleDeg)
{
    Bitmap24 out;
    // The stage position lies at the field's centre pixel position (w/2 - 0.5, h/2 - 0.5).
    CutRotatedWindow(field, out, widthPx, field.Width() / 2.0 - 0.5, field.Height() / 2.0 - 0.5, angleDeg, 1,
                     1, heightPx);
    return out;
}

// Draws a complete camera field centred on the part and cuts the window out of it turned by the
// part's angle, so the learned window goes through the same camera drawing as a field picture.
Bitmap24 DemoPartWindow(const DemoSetup &setup, const BoardPicture &boardPicture, const BoardPart &part,
                        int widthPx, int heightPx)
{
    return CutFieldCentre(DemoFieldPicture(setup, boardPicture, part.x, part.y), widthPx, heightPx,
                          part.angleDeg);
}

Bitmap24 PrepareBodyWindow(const Bitmap24 &window, double &meanBrightness, double stats[6])
{
    Bitmap24 output;
    // The preprocessing is given a copy, so the caller's window stays as it was and Learn can use
    // it for several samples.
    Bitmap24 work = window;
    ImageHelpers::ChannelStats s;
    ImageHelpers::PreprocessWindowImage(0, 0, output, work, meanBrightness, s, kBodyKind, 0, 100, 0);
    // The order is fixed here and read by position in FillProgram, so the two have to change
    // together.
    const double values[6] = {s.meanR, s.deviationR, s.meanG, s.deviationG, s.meanB, s.deviationB};
    std::copy(values, values + 6, stats);
    return output;
}

// The template is square, two mark diameters wide plus the margin on both sides: a 1.0 mm mark
// with a margin of 0.5 mm at 50 pixels per mm gives 150 pixels.
Bitmap24 DemoMarkTemplate(const DemoSetup &setup, const BoardPicture &boardPicture, const BoardMark &mark)
{
    const int size = RoundHalfEven((2 * mark.diameterMm + 2 * setup.markMarginMm) * setup.optics.pixelsPerMm);
    return CutFieldCentre(DemoFieldPicture(setup, boardPicture, mark.x, mark.y), size, size, 0);
}

namespace {

// Checks what every program needs; false with a reason.
bool CanWriteProgram(const DemoSetup &setup, size_t partCount, QString &error, bool partsNeeded = true)
{
    // The document is opened through global tables, so a second program can't be built while one
    // is open.
    if (gSideDataManage || gdsProgMain || gProgramOpen) {
        error = QStringLiteral("Another program is open.");
        return false;
    }
    // Two marks are needed in any case. The placement writer passes false for partsNeeded, so an
    // empty component list is accepted there.
    if (setup.board.marks.size() < 2 || (partsNeeded && partCount == 0)) {
        error = QStringLiteral("The board needs two marks and at least one part.");
        return false;
    }
    // Written as a negated comparison so that a resolution that is not a number is refused too;
    // "<= 0" would let it through.
    if (!(setup.optics.pixelsPerMm > 0) || setup.optics.width < 1 || setup.optics.height < 1) {
        error = QStringLiteral("The camera has no picture size or resolution.");
        return false;
    }
    return true;
}

// An empty program filled by fill, saved and put in place of fileName.
bool WriteProgramWith(const std::function<void(TSideDataManage &)> &fill, const QString &fileName, QString &error)
{
    // The work happens in a folder that is removed on return. The target is first touched by the
    // last call, so a failure before that leaves an existing file as it was.
    QTemporaryDir work;
    if (!work.isValid()) {
        error = QStringLiteral("No temporary folder: %1").arg(work.errorString());
        return false;
    }
    const QString empty = work.filePath(QStringLiteral("Empty.Dat"));
    const QString built = work.filePath(QString::fromLatin1(kDemoProgramFile));
    if (!CreateProgramFile(empty)) {
        error = QStringLiteral("Cannot create an empty program in %1.").arg(work.path());
        return false;
    }
    {
        // Declared before doc, so it is destroyed after it: the flags are put back once the
        // document has closed, and closing can't change them again.
        const KeepChangeFlags keep;
        TSideDataManage doc(empty);
        // The constructor returns no result, so the global flag is what tells whether the program
        // opened.
        if (!gProgramOpen) {
            error = QStringLiteral("The empty program does not open.");
            return false;
        }
        try {
            fill(doc);
        } catch (const std::exception &e) {
            error = QStringLiteral("Cannot write the %1 of the program.").arg(QString::fromUtf8(e.what()));
            return false;
        }
        if (!doc.SaveToFile(built)) {
            error = QStringLiteral("Cannot save the program in %1.").arg(work.path());
            return false;
        }
    }
    // The block above has ended, so the document is closed before its saved file is read.
    QFile file(built);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the saved program: %1").arg(file.errorString());
        return false;
    }
    return ReplaceFileContents(fileName, file.readAll(), &error);
}

// Surface-mounted footprints without leads become ChipC or ChipR by the first letter of the
// reference. The others are sorted by the start of the footprint name, with THT for a name that
// matches none of them, and take the first letter of the reference as prefix: U3 gives U, an empty
// reference gives X.
QString PlacementTypeOf(const PlacedComponent &c, QString &prefix)
{
    const FootprintShape *s = FindFootprint(c.footprint.toStdString());
    const QString fp = c.footprint;
    if (s && !s->throughHole && s->leadsPerSide == 0) {
        prefix = c.ref.startsWith(QLatin1Char('C')) ? QStringLiteral("C") : QStringLiteral("R");
        return prefix == QLatin1String("C") ? QStringLiteral("ChipC") : QStringLiteral("ChipR");
    }
    prefix = c.ref.left(1).isEmpty() ? QStringLiteral("X") : c.ref.left(1);
    if (fp.startsWith(QLatin1String("SOT")))
        return QStringLiteral("SOT");
    if (fp.startsWith(QLatin1String("SOIC")))
        return QStringLiteral("SOP");
    if (fp.startsWith(QLatin1String("QFP")))
        return QStringLiteral("QFP");
    if (fp.startsWith(QLatin1String("DIP")))
        return QStringLiteral("DIP");
    return QStringLiteral("THT");
}

} // namespace

bool WriteDemoProgram(const DemoSetup &setup, const QString &fileName, QString &error)
{
    if (!CanWriteProgram(setup, setup.board.parts.size(), error))
        return false;
    // Drawn once at the camera's resolution; the side picture, the mark templates and the learned
    // windows are all taken from this picture.
    const BoardPicture boardPicture = setup.board.Render(setup.optics.pixelsPerMm);
    if (boardPicture.IsEmpty()) {
        error =
            QStringLiteral("The board cannot be drawn at %1 pixels per mm.").arg(setup.optics.pixelsPerMm);
        return false;
    }
    return WriteProgramWith([&](TSideDataManage &doc) { FillProgram(doc, setup, boardPicture); }, fileName, error);
}

void PlacementWindowSize(const QString &footprint, double pixelsPerMm, double marginMm, int &width, int &height)
{
    // Half sizes in millimetres. A footprint that isn't found keeps them and counts as 2 x 2 mm,
    // which with a margin of 0.5 mm at 50 pixels per mm gives 150 x 150 pixels.
    double halfL = 1, halfW = 1;
    if (const FootprintShape *s = FindFootprint(footprint.toStdString()))
        FootprintExtent(*s, halfL, halfW);
    width = RoundHalfEven((2 * halfL + 2 * marginMm) * pixelsPerMm);
    height = RoundHalfEven((2 * halfW + 2 * marginMm) * pixelsPerMm);
}

bool WritePlacementProgram(const DemoSetup &setup, const BoardPicture &boardPicture,
                           const std::vector<PlacedComponent> &components, const QString &fileName, QString &error)
{
    if (!CanWriteProgram(setup, components.size(), error, false))
        return false;
    if (boardPicture.IsEmpty()) {
        error = QStringLiteral("The board has no picture.");
        return false;
    }
    const auto fill = [&](TSideDataManage &doc) {
        const double ppm = setup.optics.pixelsPerMm;
        // Filled from the parts of the setup's own board and not from components, so it must not
        // be indexed with a component number. The components keep block -1.
        std::vector<int> partBlock;
        FillBoardFrame(doc, setup, boardPicture, partBlock);
        std::vector<FieldBox> boxes;
        std::vector<int> widths, heights;
        // Sizes and boxes are gathered for components on both sides of the board, so that index i
        // means the same component in all the lists and in partField.
        for (const PlacedComponent &c : components) {
            int w = 0, h = 0;
            PlacementWindowSize(c.footprint, ppm, setup.windowMarginMm, w, h);
            widths.push_back(w);
            heights.push_back(h);
            // Serves only to carry position and angle to PartWindowExtent; the window size is
            // passed separately.
            BoardPart shape;
            shape.x = c.x;
            shape.y = c.y;
            shape.angleDeg = c.angleDeg;
            FieldBox b;
            PartWindowExtent(shape, w, h, ppm, b.x0, b.y0, b.x1, b.y1);
            b.x = c.x;
            b.y = c.y;
            boxes.push_back(b);
        }
        std::vector<int> partField;
        FillFields(doc, PlanFields(setup, boxes, partField), ppm);
        int windowId = 0;
        for (size_t i = 0; i < components.size(); ++i) {
            const PlacedComponent &c = components[i];
            // Components that aren't on top get no row but still use up their yjid: if the second
            // of three is skipped, the others get yjid 1 and 3 with window ids 1 and 2.
            if (!c.top)
                continue;
            BodyComponent b;
            b.compTypeId = PlacementTypeOf(c, b.prefix);
            b.yjid = static_cast<int>(i) + 1;
            b.windowId = ++windowId;
            b.loc = c.ref;
            // The value 10k with the footprint R0805 becomes 10k_R0805.
            b.cadName = c.value + QLatin1Char('_') + c.footprint;
            b.width = widths[i];
            b.height = heights[i];
            b.angle = RoundHalfEven(c.angleDeg);
            b.x = c.x;
            b.y = c.y;
            b.jt = partField[i];
            AppendBodyComponent(doc, b, ppm);
        }
    };
    return WriteProgramWith(fill, fileName, error);
}

namespace {
// The board at the camera's resolution; false with a reason when it cannot be drawn.
bool RenderAtCamera(const DemoSetup &setup, BoardPicture &picture, QString &error)
{
    picture = setup.board.Render(setup.optics.pixelsPerMm);
    if (!picture.IsEmpty())
        return true;
    error = QStringLiteral("The board cannot be drawn at %1 pixels per mm.").arg(setup.optics.pixelsPerMm);
    return false;
}
} // namespace

// Cuts the board into tiles counted from its lower left corner, columns to the right and rows
// upwards, and stores them with a header that describes the grid. Each tile is widened by margin
// on all four sides, so neighbours overlap by twice the margin.
bool WriteDemoOfflineData(const DemoSetup &setup, const QString &fileName, QString &error, int margin)
{
    if (margin < 0) {
        error = QStringLiteral("The tile margin cannot be negative.");
        return false;
    }
    BoardPicture picture;
    if (!RenderAtCamera(setup, picture, error))
        return false;
    // The tiles are the camera's pictures of the board, with the camera's noise: a board drawn
    // without it is flat over most of its solder mask, and overlaps of flat tiles match equally well
    // at every offset, so stitched tiles would land where the ties put them.
    {
        // The seed differs by one from that of the learning noise, so the tiles don't repeat the
        // same run of numbers. The clone gives the picture its own pixels, because the bitmap
        // returned by Noisy is gone at the end of the statement.
        std::mt19937 random(setup.noiseSeed + 1);
        picture.image = Noisy(Bitmap24(picture.image), random, setup.noiseAmplitude).View().clone();
    }
    const VirtualBoard &board = setup.board;
    const double ppm = picture.pixelsPerMm;
    // Picture pixel of the board's lower-left corner (the corner of its pixel, not its centre).
    double left = 0, bottom = 0;
    picture.BoardToPixel(0, 0, left, bottom);
    const int x0 = RoundHalfEven(left + 0.5), y0 = RoundHalfEven(bottom + 0.5);
    const int boardWidth = RoundHalfEven(board.widthMm * ppm),
              boardHeight = RoundHalfEven(board.heightMm * ppm);
    // Rounds up, so a last strip that doesn't fill a tile still gets one: 3500 pixels with tiles
    // of 1000 would give 4 columns.
    const int columns = (boardWidth + kDemoTileWidth - 1) / kDemoTileWidth;
    const int rows = (boardHeight + kDemoTileHeight - 1) / kDemoTileHeight;

    TdsODF header;
    header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
    TdsODFJtImage tiles;
    tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
    if (!header.CreateTable() || !tiles.CreateTable()) {
        error = QStringLiteral("The offline data tables cannot be made.");
        return false;
    }
    const QString side = QString::fromLatin1(kDemoSideName);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            // The tile starts out white, and whatever lies beyond the drawn picture stays that
            // way.
            cv::Mat tile(kDemoTileHeight + 2 * margin, kDemoTileWidth + 2 * margin, CV_8UC3,
                         cv::Scalar(255, 255, 255));
            // y0 is the lower edge of the board and picture rows count downwards, so row r lies
            // between y0 - (r + 1) tile heights and y0 - r tile heights. Row 0 sits directly on
            // the lower edge.
            const cv::Rect wanted(x0 + c * kDemoTileWidth - margin, y0 - (r + 1) * kDemoTileHeight - margin,
                                  kDemoTileWidth + 2 * margin, kDemoTileHeight + 2 * margin);
            // Only the overlap with the picture can be copied. Subtracting the corner of wanted
            // moves it to tile coordinates: if wanted starts at x = -20, the copy starts at column
            // 20 of the tile.
            const cv::Rect inside = wanted & cv::Rect(0, 0, picture.image.cols, picture.image.rows);
            if (!inside.empty())
                picture.image(inside).copyTo(tile(inside - wanted.tl()));
            tiles.Append();
            tiles.SetTile(side, c, r, Bitmap24(tile));
            if (!tiles.Post()) {
                error = QStringLiteral("A tile cannot be stored.");
                return false;
            }
        }
    header.Append();
    header.SetModes(0, 0, 0);
    header.SetVideoViewSize(setup.optics.width, setup.optics.height, columns, rows, kDemoTileWidth,
                            kDemoTileHeight);
    header.SetProgSideInfo(QString(), QString::fromLatin1(kDemoProgramName), side, board.heightMm,
                           setup.boardOffsetX, setup.boardOffsetY, board.widthMm, board.heightMm);
    // Made from the noisy picture, so the overview shows the same board as the tiles.
    header.SetSlt(EncodeJpeg(SidePicture(setup, picture), 85));
    // Stored with the grid because the tile size in the header leaves out the margin, and the
    // overlap can't be worked out from it.
    header.SetExpandPixel(margin);
    // The file is written only if the header row could be stored.
    if (!header.Post() || !OfflineExport::WriteOdfFile(fileName, header, tiles)) {
        error = QStringLiteral("The offline data file cannot be written.");
        return false;
    }
    return true;
}

bool WriteDemoBoardPicture(const DemoSetup &setup, const QString &fileName, QString &error)
{
    BoardPicture picture;
    if (!RenderAtCamera(setup, picture, error))
        return false;
    std::vector<unsigned char> png;
    // PNG keeps each pixel exactly, and level 9 affects only file size and time. Unlike the tiles,
    // this picture gets no added noise.
    if (!cv::imencode(".png", picture.image, png, {cv::IMWRITE_PNG_COMPRESSION, 9})) {
        error = QStringLiteral("The board picture cannot be encoded.");
        return false;
    }
    return ReplaceFileContents(
        fileName, QByteArray(reinterpret_cast<const char *>(png.data()), static_cast<qsizetype>(png.size())),
        &error);
}
