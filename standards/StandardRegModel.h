#pragma once
// The registration editor without its widgets: the working standard (StandardD and StandardImg
// copies, nothing of it in the program before registering) built from one component's windows with
// the defaults of each inspection kind, the default links between windows, the resolution choices,
// the frame copies and the standard picture cut from a fresh field picture, and the parameters of the
// current window kept in one record. User-interface thread only.

#include "foundation/FrameModel.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "platform/dataset/DataSource.h"
#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TdsCompType;
class TdsNcCompD;
class TdsNcCompM;
class TdsSnPara;

// One window of the component (an NcCompD row).
struct RegWindow
{
    int yjidd = 0;
    QString loc;
    QString inspectKind;
    QString jx = QStringLiteral("N");
    QString needInspect = QStringLiteral("Y");
    QString isBody = QStringLiteral("N");
    QString hint;
    int width1 = 0; // pixels at the component's mmvsp1
    int height1 = 0;
    int jd = 0;
};

// The component the standard is built from (NcCompM row, its windows and its type).
struct RegComponent
{
    int yjid = 0;
    int standardId = 0; // the standard it used so far
    QString compTypeId;
    QString compTypeName;
    QString preChar;
    QString compName;
    QString loc;
    double mmvsp1 = 0;
    int bodyFx = 0; // angle of the selected body frame
    std::vector<RegWindow> windows;
};

// Reads the component of yjid with its windows (first to last) and its type's PreChar and
// CompTypeName (types may be null). False when the component is missing. Filters, links and the
// current rows are restored.
bool ReadRegComponent(TdsNcCompM &comps, TdsNcCompD &windows, TdsCompType *types, int yjid,
                      RegComponent &out);

// A component larger than one camera field has no standard of one window: it is masked (Mask "Y"),
// so that the inspection passes it by instead of calling it NG on every board, and the component
// list shows it as not inspected. Study and pause flags are kept, and so is the current row. False
// when the component is missing or the row cannot be written.
bool MaskComponentTooBig(TdsNcCompM &comps, int yjid);

// S1703 naming the component by its location ("Component is too big, invalid register[J1]").
QString TooBigRefusal(const RegComponent &comp);

// What the building depends on besides the component.
struct RegSettings
{
    int boardKind = 0; // AppliModelID of the side
    bool bodyDefaultInspect = false;
    int chipRCount = 0; // the program's "CHIPR" count (0 by default)
    double pixelsPerMm = 50;
    // Next standard name of a type prefix for a body of length x width pixels at a resolution.
    std::function<QString(const QString &, int, int, double)> newStandardName;
};

// The current window's parameters, loaded from and saved into its StandardImg row.
struct WindowParameters
{
    QString ImgName, IsBody, NeedInspect, IsPublic, InspectKind, NGType;
    int StudyQty = 0;
    int NA = 0, NB = 0, TBN = 1, XA = 100, XB = 0;
    double R1 = 0, R2 = 0, G1 = 0, G2 = 0, B1 = 0, B2 = 0;
    double Dx = 0, Dy = 0, jd = 0;
    double DP = 0, DDP = 0, DPXS = 1;
    int IcInspectLength = 70;
    QString JX, JDYZ;
    QString DwkYn = QStringLiteral("N");
    int DwkL = 0, DwkT = 0, DwkW = 0, DwkH = 0;
    int Width1 = 0, Height1 = 0;
    int SNID = 0;
    Bitmap24 picture;
    // The general threshold fields; their meaning depends on the kind.
    int SHORTFX = 0, SHORTFZ = 0;
    double TyFz = 0;
    double BGjz = 0, BGfc = 0, GRjz = 0, GRfc = 0, RectArea = 0;
    int OverflowLen = 0;
    QString OCRStr;
    // Per-kind copies shown on the kinds' sheets.
    struct Crest
    {
        int shortFz = 60, tyFz = 90, bgjz = 160, bgfc = 80;
        double grjz = 5, grfc = 8, rectArea = 255;
        int overflowLen = 55;
        bool autoPickup = true, fill = false, footFree = false;
    } crest;
    struct Match // OCV, EDGE, OCR
    {
        int bgjz = 0, grfc = 0, rectArea = 0, bgfc = 0;
        double grjz = 0;
        QString ocrStr;
    } match;
};

// Pixels per mm of a resolution button by its micrometres (its Tag): 3 333.33, 5 200, 10 100,
// 15 66.67, 25 40, anything else 50.
double ResolutionPixelsPerMm(int micrometres);
// Registration pixels per mm of the machine's resolution index (0 / 1 / 2 / 3: 50 / 66.67 / 100 / 40).
double RegistrationPixelsPerMmOfIndex(int index);
// The inspection kinds offered for a board kind and camera name.
QStringList InspectKindChoices(int boardKind, const QString &cameraName);

// The six resolution buttons Rb3, Rb5, Rb10, Rb15, Rb20, Rb25 by their micrometres.
inline constexpr std::array<int, 6> kResolutionMicrometres{3, 5, 10, 15, 20, 25};
QString ResolutionButtonName(int micrometres);
struct ResolutionButton
{
    int micrometres = 20;
    bool enabled = true;
    bool red = false; // finer than the camera
};
struct ResolutionChoice
{
    std::array<ResolutionButton, 6> buttons;
    int checked = 0;      // micrometres of the checked button; 0 none
    int configuredUm = 0; // RegMMvspIndex raised to the camera's micrometres
    ResolutionButton &Button(int micrometres);
    const ResolutionButton &Button(int micrometres) const;
};
// FormCreate: the configured micrometres raised to round(1000 / camera px per mm) when smaller; the
// red captions (Rb10 below 100, Rb15 below 66, Rb20 below 50 px/mm, Rb5 and Rb3 always).
ResolutionChoice InitialResolutionChoice(int configuredUm, double cameraPixelsPerMm);
// FormShow: preselection from the configured micrometres (Rb25 when enabled and above 23, Rb20 above
// 18, Rb15 above 13, Rb10 above 8), then Rb3 to Rb15 disabled each when the longer side of the
// standard picture at its resolution exceeds 2000 px.
void ApplyPictureSizeRules(ResolutionChoice &choice, int longerSidePx, double cameraPixelsPerMm);
// After a bar-code capture: Rb10, Rb15 and Rb20 disabled, Rb25 enabled and checked.
void ApplyBarcodeChoice(ResolutionChoice &choice);

// The outcome of capturing the standard picture.
enum class CaptureResult { Captured, Barcode, TooBig, NoFrames };

// The machine behind the capture: a fresh field picture, and for a bar-code capture the picture of
// a board region at 40 px/mm. Tests and the simulated machine provide it.
class IRegCaptureSource
{
public:
    virtual ~IRegCaptureSource() = default;
    // Field picture of the current stage position, grabbed after the last trigger settled.
    virtual Bitmap24 GrabFieldPicture() = 0;
    // Region about a field-picture point, of width x height pixels at pixelsPerMm; the stage is back
    // at the field position afterwards and the field picture grabbed again.
    virtual Bitmap24 GrabRegion(double pictureX, double pictureY, int width, int height,
                                double pixelsPerMm) = 0;
    // Camera picture size and the angle of the cut (the side's rotation less the camera angle).
    virtual int CameraWidth() const = 0;
    virtual int CameraHeight() const = 0;
    virtual double PictureAngle() const { return 0; }
    virtual double PicturePixelsPerMmX() const = 0;
    virtual double PicturePixelsPerMmY() const = 0;
};

class StandardRegModel
{
public:
    StandardRegModel();
    ~StandardRegModel();
    StandardRegModel(const StandardRegModel &) = delete;
    StandardRegModel &operator=(const StandardRegModel &) = delete;

    TdsStandardD &WorkD() { return m_d; }
    TdsStandardImg &WorkImg() { return m_img; }
    TDataSource &DataSourceD() { return m_sourceD; }
    // Frame copies of the standard's windows (PanM), positions in the standard picture.
    TFramePanel &FramesM() { return *m_framesM; }
    // The form's picture panel holds the copies instead of the model's own.
    void UseFramesPanel(TFramePanel &panel) { m_framesM = &panel; }

    // The building (steps 3 to 6): working rows for every window with the defaults of its kind,
    // the standard's name, type name and Item, the NeedInspect rule of the body, the default links.
    void BuildStandardFromComponent(const RegComponent &comp, const RegSettings &settings,
                                    const QString &presetItem = QString());
    const RegComponent &Component() const { return m_comp; }
    QString StandardName;
    QString CompTypeName;
    QString Item;
    QString IsPublic = QStringLiteral("N");

    // The link column's choices: "Register" and "Link to:<CompDName>" for every window.
    QStringList LinkChoices() const { return m_linkChoices; }
    void ApplyDefaultLinks(const QString &compTypeId);
    void RebuildLinkChoices();
    // The link text of the window of that name; empty when missing.
    QString LinkOf(const QString &compDName);

    // Detaches and re-attaches the scroll handlers of the working StandardD (before scroll saves the
    // current window, after scroll shows it).
    void SetScrollHandlers(std::function<bool()> beforeScroll, std::function<void()> afterScroll);
    void AttachScrollHandlers(bool on);

    // The current window's record.
    WindowParameters LoadWindowParameters() const;
    // Checks the three number texts (S2358 "Please imput the correct number" when one is not a
    // number: nothing written, false) and posts the record into the current image row.
    bool SaveWindowParameters(WindowParameters params, const QString &dxText, const QString &dyText,
                              const QString &jdText, QString &refusal);

    // The capture of the standard picture from the field view's selected frames.
    CaptureResult CaptureComponentPicture(TFramePanel &viewPanel, IRegCaptureSource &source);
    const Bitmap24 &StandardPicture() const { return m_picture; }
    const Bitmap24 &CapturedPicture() const { return m_captured; }
    bool RegEnabled = true;
    bool LinkEnabled = true;
    double RegPixelsPerMm = 50; // registration pixels per mm
    bool BarcodeCapture = false;

    // The standard picture cut to the bounding box of the window frames, and the box's origin. False
    // with S2413 ("The frame is too small, cannot register.") when a window other than BACKIMG
    // covers less than 300 square pixels, or (no id) without frames or picture.
    bool CropStandardPicture(Bitmap24 &cropped, QPoint &origin, QString &refusal) const;

    // Rb15Click: resamples the captured picture to newPixelsPerMm and scales frames, window
    // positions, sizes, masks and pictures by new / old. False when nothing changed.
    bool ChangeResolution(double newPixelsPerMm);

    // The window picture of a window (by StandardIDD); empty when none was cut.
    Bitmap24 WindowPicture(int standardIdd) const;
    void SetWindowPicture(int standardIdd, const Bitmap24 &picture);
    // StandardIDD of the current working window; 0 without rows.
    int CurrentWindowId() const;
    // Frame copy of a window on PanM; null when none.
    TFrameModel *FrameOf(int standardIdd) const;

    // Window editing. Each keeps the current window; where it leaves the working table elsewhere
    // for a moment the scroll handlers are off, and the show handler runs once at the end.
    // BaseFrameMouseUp: every selected frame (FocusMode above 0) with a working window takes
    // DLeft/DTop from the frame; a window with an image row gets its picture cut again by the frame
    // and Width1/Height1 from it. True when the current window was one of them.
    bool FramesMouseUp();
    // DwkMouseUp: the mask rectangle of the current window, relative to its picture.
    void StoreMask(int left, int top, int width, int height);
    // N2Click: empty when the current window was deleted with its image row, its picture and its
    // frame; else the message id that refuses it (S2283 the body, S2285 while a window links to it),
    // or empty with deleted false when the save handler refused.
    QString DeleteCurrentWindow(bool &deleted);
    // BtnModiToRegClick: StandardOrLink "Register", then the frame mouse-up gives its own picture.
    void MakeCurrentRegistered();
    // A click on a grid title: the current window saved, the working StandardD ordered by that
    // field, the same window shown again. False for a field the table does not have.
    bool SortWindowsBy(const QString &fieldName);
    // The short view's values written into the current image row at once.
    bool WriteShortValues(int shortFx, int shortFz, double tyFz);
    // The chip view's area tolerance (DPXS) written into the current image row at once.
    bool WriteChipTolerance(double dpxs);
    // BChip's enlarged cut-out: the current window cut again from the standard picture at its
    // DLeft/DTop/Jd with 0.5 mm more above and below.
    Bitmap24 ChipCutOut() const;

    // Window generation and automatic placement. Each runs inside the bracket: the current window
    // saved, the position kept, both scroll handlers detached and, on every path, attached again
    // with the position restored.
    // The pin or pad estimate of BtnGenIcPin (SHORT windows: CountLeads + 1 each) and BtnGenSnPin
    // (BGA windows: the paste deposits of the window classified with the sample of the current
    // window's SNID, or the first one); 0 for the wave-solder button.
    enum class Generation { IcPin, SolderPin, WaveDot };
    int EstimateGeneratedWindows(Generation generation, TdsSnPara *samples);
    // The largest StandardIDD of the working windows (0 without any).
    int LargestWindowId();
    // On OK of the IC pin analysis dialog: the old windows of kind (and BACKIMG for CREST) go with
    // their frames and image rows; every dialog frame becomes a frame on PanM (at the front), a
    // working StandardD row and an image row with the generated defaults, its picture cut out of
    // picture. Returns the new frames.
    std::vector<TFrameModel *> ReplaceGeneratedWindows(const QString &kind,
                                                       const std::vector<const TFrameModel *> &dialogFrames,
                                                       const Bitmap24 &picture, int boardKind);
    // BtnAutoGotoClick: every window searched again in the standard picture around its frame with
    // its own (or its link target's) picture; frames and DLeft/DTop moved. pump runs after each
    // window. Then the alignment when autoAlign is set.
    void AutoLocate(const std::function<void()> &pump, bool autoAlign);
    bool Locating() const { return m_locating; }
    // BtnAutoLinkClick's linking: the current "Item" window becomes the model of every other
    // numbered Item window with a frame. False when nothing was linked (name rule, or locating).
    bool AutoLink();
    // CkbAutoAlignClick: the pad pair of the type gets the common top, halves to even.
    void AutoAlign();
    // FormKeyDown with exactly one of Ctrl, Shift, Alt: the selected frames nudged or resized by
    // one pixel and stored as by the frame mouse-up. False when nothing was done.
    enum class Arrow { None, Left, Up, Right, Down };
    bool NudgeSelectedFrames(Arrow arrow, bool ctrl, bool shift, bool alt);

private:
    // The window's frame, image row, StandardD row and picture go (scroll handlers already off).
    void RemoveWindow(int standardIdd);
    void AppendWindow(const RegWindow &w, const RegSettings &settings, int bodyFx);
    void RecutWindow(TFrameModel &frame);
    void StoreFramePictures();

    TdsStandardD m_d;
    TdsStandardImg m_img;
    TDataSource m_sourceD;
    TFramePanel m_ownFrames;
    TFramePanel *m_framesM = &m_ownFrames;
    RegComponent m_comp;
    QStringList m_linkChoices;
    std::function<bool()> m_beforeScroll;
    std::function<void()> m_afterScroll;
    Bitmap24 m_captured; // at gPixelsPerMm
    Bitmap24 m_picture;  // at RegPixelsPerMm
    double m_capturePixelsPerMm = 50;
    QString m_lastNgType;
    std::map<int, Bitmap24> m_windowPictures; // by StandardIDD
    bool m_locating = false;
};

// The window picture after the colour pre-processing of its record (NA, NB, TBN, XA, XB), as the
// editor shows it; an empty picture stays empty.
Bitmap24 PreviewWindowPicture(const WindowParameters &params);

// Dx and Dy on a change of kind: into "BADBLOCK" raised to at least 1.0; out of "BADBLOCK" a value
// of 1.0 or more goes back to 0.3.
void KindChangeOffsets(const QString &oldKind, const QString &newKind, double &dx, double &dy);

// The IC lead-length guide over ImgD: the value of the box (empty 0, capped at 100), the left label
// at 0 with width round((100 - value) x picture width / 100), the right label with the rest of the
// width, 10 px right of the left one.
struct IcLeadGuide
{
    int value = 0;
    int leftWidth = 0;
    int rightLeft = 0;
    int rightWidth = 0;
};
IcLeadGuide IcLeadGuideOf(const QString &text, int pictureWidth);

// The silk presets of BtnWhite and BtnBlack: channel code, colour mode, contrast and brightness.
struct SilkPreset
{
    int NA = 0, NB = 0;
    double XA = 100, XB = 0;
};
SilkPreset SilkPresetOf(bool white);
