#pragma once
// The demonstration program: the virtual board written as a real program file of one side "A",
// with its two fiducial marks and their templates, every component with one body window, one
// standard per component kind learned from pictures of the simulated camera, and camera positions
// covering every component. Also the board picture the simulated camera looks at.
//
// Everything is made from the board description and the simulated machine (camera optics and the
// board's place on the table), and is the same on every run: the learning noise comes from a
// seeded generator and the time stamps are fixed. The program document must not be open elsewhere
// while a program is written (there is one document per process).

#include "platform/devices/SimWorld.h"
#include "platform/devices/VirtualBoard.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <cstdint>
#include <vector>

// Names the system's run uses for the demonstration data.
inline constexpr const char *kDemoProgramName = "Demo";
inline constexpr const char *kDemoProgramFile = "Demo.Dat";
inline constexpr const char *kDemoBoardPictureFile = "DemoBoard.png";
inline constexpr const char *kDemoSideName = "A";
inline constexpr const char *kDemoOfflineDataFile = "Demo.ODF";
// The same offline data with tiles that carry a margin, for the station's stitched path.
inline constexpr const char *kDemoStitchedOfflineDataFile = "DemoMargin8.ODF";
inline constexpr int kDemoStitchedMargin = 8;
// The tiles of the demonstration offline data, pixels of the camera's resolution.
inline constexpr int kDemoTileWidth = 500;
inline constexpr int kDemoTileHeight = 400;

// One board of a multi-board panel: its rectangle in board mm and the share of its components
// (percent) that may be NG before the whole block counts as a bad block.
struct DemoBlock
{
    int id = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int ngRate = 100;
};

// The board-code window of the side's mark entry: a rectangle in board mm read with one of the
// image decoders (kind 1..9: the code type of CodeReading's list + 1).
struct DemoCodeWindow
{
    int decoderKind = 0; // 0: the side has no code window
    double x0 = 0, y0 = 0, width = 0, height = 0;
    int length = 0; // required code length, 0 = any
};

// The soft origin (machine mm) in the settings of a new machine (the default SysConfigure.dat).
inline constexpr double kNewMachineSoftOriginX = -28.0;
inline constexpr double kNewMachineSoftOriginY = -460.0;

struct DemoSetup
{
    VirtualBoard board;
    std::vector<DemoBlock> blocks; // empty: the side is one board
    DemoCodeWindow codeWindow;
    SimCameraOptics optics; // the camera: picture size and pixels per mm
    // The side's board offset: the board's (0, 0) from the machine's soft origin (coordinate mode 2
    // is soft origin + board offset), so the board lies where the simulated machine has it.
    double boardOffsetX = 0;
    double boardOffsetY = 0;
    int learnSamples = 6;          // pictures each standard learns from
    int noiseAmplitude = 2;        // each sample byte moves by up to this much either way
    uint32_t noiseSeed = 970;      // seed of the learning noise
    double windowMarginMm = 0.2;   // around the pads and leads of a body window
    double markMarginMm = 0.3;     // around the clear ring of a mark template
    double sidePictureScale = 0.2; // side picture (overview) against the camera's resolution
};

// The demonstration board with the simulated machine's camera and board position in their power-up
// state, on a new machine's soft origin.
DemoSetup DefaultDemoSetup();

// A panel of four blocks in two rows of two, each with ten chip components and the given NgRate,
// two marks in the panel's corners. Block ids 1..4 go row by row from the bottom-left; the
// components of block b are named R/C<10 (b - 1) + 1> .. <10 b>.
DemoSetup DemoPanelSetup(int ngRate);
// A board of about 150 chip components on a grid of 4 x 3 camera fields, two marks in its corners.
DemoSetup DemoLargeBoardSetup();
// The setup with a board-code window over the board's code symbol codeIndex (its quiet zone
// included), read by the image decoder of its kind. False when there is no such symbol.
bool AddCodeWindow(DemoSetup &setup, size_t codeIndex);
// Gives the named parts of the board their defects (a board for the camera to look at; the program
// stays the one learned from the good board). False when a name is not on the board.
bool WithDefects(VirtualBoard &board, const std::vector<std::pair<std::string, BoardDefect>> &defects);

// One standard: the components of one kind share it.
struct DemoStandard
{
    QString compTypeId; // "ChipR", "ChipC", "ChipP" or "SOP"
    QString prefix;     // name prefix of the type
    int width = 0;      // window in pixels, along the body length
    int height = 0;     // across
    bool polarized = false;
    std::vector<size_t> parts; // indices into the board's parts
};

// The standards of the board, in the order of their first component.
std::vector<DemoStandard> DemoStandards(const DemoSetup &setup);

// One camera position: field centre in board mm, numbered 1, 2, ... in visiting order.
struct DemoField
{
    int jt = 0;
    double x = 0;
    double y = 0;
};

// Largest window the camera takes in one picture: 95 % of its picture, in pixels.
void DemoFieldSize(const SimCameraOptics &optics, int &widthPx, int &heightPx);
// A grid of fields over the board, visited row by row from the bottom-left in a serpentine, keeping
// only the fields that hold a component; partField receives for each part the field (jt) whose
// window holds the part's whole window. A part no grid field holds gets a field of its own.
std::vector<DemoField> PlanDemoFields(const DemoSetup &setup, std::vector<int> &partField);
// What one field must hold of a part: its window's box in board mm and its centre (a part no
// grid field holds gets a field centred there).
struct FieldBox
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double x = 0, y = 0;
};
// The same plan for any parts, given their boxes, over the board of setup.
std::vector<DemoField> PlanFields(const DemoSetup &setup, const std::vector<FieldBox> &boxes,
                                  std::vector<int> &partField);
// The part's window (width x height pixels, turned by the part's angle) in board mm: its lower-left
// and upper-right corners.
void PartWindowExtent(const BoardPart &part, int widthPx, int heightPx, double pixelsPerMm, double &x0,
                      double &y0, double &x1, double &y1);

// The camera picture with the stage over board point (x, y) mm.
Bitmap24 DemoFieldPicture(const DemoSetup &setup, const BoardPicture &boardPicture, double x, double y);
// The width x height window at the field centre, turned back by angleDeg (the standard's frame).
Bitmap24 CutFieldCentre(const Bitmap24 &field, int widthPx, int heightPx, double angleDeg);
// The part's window seen by the camera over the part, in its standard's frame.
Bitmap24 DemoPartWindow(const DemoSetup &setup, const BoardPicture &boardPicture, const BoardPart &part,
                        int widthPx, int heightPx);
// A window picture prepared as a body window's standard pictures are (colour mode 0, 3 x 3
// smoothing); meanBrightness and the channel statistics (R, G, B mean and deviation) of the result.
Bitmap24 PrepareBodyWindow(const Bitmap24 &window, double &meanBrightness, double stats[6]);
// The template of a fiducial mark: its clear ring and the margin, square.
Bitmap24 DemoMarkTemplate(const DemoSetup &setup, const BoardPicture &boardPicture, const BoardMark &mark);

// Writes the program into fileName (replaced whole; a failure leaves an existing file as it was).
// False with a reason when the board has no marks or parts, a program is open, or a step fails.
bool WriteDemoProgram(const DemoSetup &setup, const QString &fileName, QString &error);
// One component as the design data gives it: reference, value, footprint class, body centre
// (board mm), angle and side.
struct PlacedComponent
{
    QString ref, value, footprint;
    double x = 0, y = 0, angleDeg = 0;
    bool top = true;
};
// The window of a footprint class in pixels: body, leads and pads plus the margin on every side
// (2 x 2 mm plus the margin for an unknown class).
void PlacementWindowSize(const QString &footprint, double pixelsPerMm, double marginMm, int &width, int &height);
// A program of the board of setup (size, marks, camera, place on the table) made from its design
// data, as the import makes it: every top-side component with its part number (value "_" footprint,
// in CADBzName), one body window over its footprint (PlacementWindowSize with the setup's window
// margin), no standard; camera positions covering the windows. boardPicture gives the side picture
// and the mark templates. Without components it is the empty program of the board, ready for an
// import. Replaces fileName whole; false with a reason.
bool WritePlacementProgram(const DemoSetup &setup, const BoardPicture &boardPicture,
                           const std::vector<PlacedComponent> &components, const QString &fileName, QString &error);
// Writes the offline data of the program (what the machine's offline data export makes of the
// board): one header row for side A with the camera size, the tile grid, the side's rectangle and
// its side picture, and the board at the camera's resolution cut into kDemoTileWidth x
// kDemoTileHeight tiles (column 0 at the board's left edge, row 0 at its bottom; what lies beyond
// the board picture is white). With a margin each tile carries that many pixels of its neighbours'
// picture on every side and the header's ExpandPixel says so. The file is replaced whole.
bool WriteDemoOfflineData(const DemoSetup &setup, const QString &fileName, QString &error, int margin = 0);
// Writes the board picture at the camera's resolution as PNG (replaced whole), as VirtualBoard::Render
// draws it: its bottom-left corner is board point (-marginMm, -marginMm) of the board.
bool WriteDemoBoardPicture(const DemoSetup &setup, const QString &fileName, QString &error);
