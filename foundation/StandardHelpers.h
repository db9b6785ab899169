#pragma once
// The standard and component helpers: new standard and component names, linking a standard's
// windows to components (placed and turned with each component), relinking every user of a
// standard, deriving a registered window from a learned picture, the study and pause flags, the
// master-detail binding of the standard tables, deleting all components of a side and purging
// standards no component uses. They work on the tables they are given; TPublicFunc hands them the
// open program's tables. What belongs to the windows above this layer (field-view frames, the NC
// data window, the overview, the run state) is reached through IStandardHelperHost, which the
// forms register at start-up. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class TDataSetRW;
class TdsJtData;
class TdsNameMaxID;
class TdsNcCompD;
class TdsNcCompM;
class TdsProgMain;
class TdsStandardD;
class TdsStandardImg;
class TdsStandardM;

// The windows and run state the helpers reach upwards. The base does nothing, runs no test and
// knows no field size (an empty size: no window counts as too large), for tests to override what
// they watch. The default host in force reaches the field view, its frames, the field size and the
// run state through the editor links (FieldViewLink.h); the NC data window, the standard link
// window and the overview are the editor's, which registers a host of its own at start-up.
class IStandardHelperHost
{
public:
    virtual ~IStandardHelperHost() = default;
    virtual bool TestRunning() const { return false; }
    // Field view: free its frames, rebuild them, the component ids of the selected body frames
    // (FocusMode above 0 and IsBody), and focus mode 2 for every frame of these components.
    virtual void FreeFrames() {}
    virtual void ShowCompFramesInView(bool /*askForMark*/) {}
    virtual std::vector<int> SelectedBodyCompIds() const { return {}; }
    virtual void FocusFramesOfComps(const std::vector<int> & /*compIds*/) {}
    virtual void DisableFovTools() {}
    virtual void EnableFovTools() {}
    // Largest frame in camera pixels (95 % of the camera picture).
    virtual QSize GetMaxFrameSize() const { return {}; }
    // NC data window: automatic row following and its grids; the standard link window's links.
    virtual void SetNcFollow(bool /*on*/) {}
    virtual void SetNcDataLinksActive(bool /*on*/) {}
    virtual void SetStandardLinksActive(bool /*on*/) {}
    // Overview.
    virtual void DrawMiniature() {}
};

// The host of a program without the editor's own: the field view and the run state through the
// editor links; the NC data window, the standard link window and the overview are left alone.
// Hosts of the programs derive from it, so the field-view steps keep working.
class FieldViewHelperHost : public IStandardHelperHost
{
public:
    bool TestRunning() const override;
    void FreeFrames() override;
    void ShowCompFramesInView(bool askForMark) override;
    std::vector<int> SelectedBodyCompIds() const override;
    void FocusFramesOfComps(const std::vector<int> &compIds) override;
    QSize GetMaxFrameSize() const override;
};

struct StandardTables
{
    TdsStandardM *StandardM = nullptr;
    TdsStandardD *StandardD = nullptr;
    TdsStandardImg *StandardImg = nullptr;
};

struct CompTables
{
    TdsNcCompM *NcCompM = nullptr;
    TdsNcCompD *NcCompD = nullptr;
    TdsJtData *MarkJT0 = nullptr;
    // The program's highest window number (YJIDD) as the program document keeps it for the other
    // writers of windows; empty when nobody keeps it.
    std::function<int()> MaxYJIDD;
    std::function<void(int)> SetMaxYJIDD;
};

// The open program's tables; null pointers while no program document exists.
StandardTables ProgramStandardTables();
CompTables ProgramCompTables();

// The host in force (the default one when none is set). The caller keeps ownership.
IStandardHelperHost &TheStandardHelperHost();
void SetStandardHelperHost(IStandardHelperHost *host);

namespace StandardHelpers {

// The chip size code of a part length x width in pixels: from n = round(length / px per mm / 0.254)
// + 100 by the code table; empty for a pixel size not above 0.
QString ChipSizeCode(int lengthPx, int widthPx, double pixelsPerMm);
// prefix (plus the chip size code for "R" and "C") and "-" with the next three-digit number of that
// base, which the "BZ" counter records. Pixels per mm not above 0 mean gPixelsPerMm.
QString NewStandardName(TdsNameMaxID &counters, const QString &prefix, int lengthPx, int widthPx,
                        double pixelsPerMm);
// prefix and the next four-digit number of the "COMP" counter of the prefix, which it records.
QString NewCompName(TdsNameMaxID &counters, const QString &prefix);

// The highest window number (YJIDD) of all windows, whatever filter or master link is on; 0 when none.
int HighestWindowId(TdsNcCompD &windows);

// Links the standard to every listed component that has a body window: its windows are replaced by
// the standard's registered (not derived) windows, placed about the component centre and turned
// with the body angle; the component takes the standard's type, item, size and resolution, its
// flags become "N", Jg tells whether a "CODE" window exceeds a camera field, and its centre becomes
// the centre of its new windows. The new windows are numbered after the highest window number,
// which is raised. Unknown ids are skipped; filters, order, links and handlers are restored.
void LinkStandardToComps(const StandardTables &standards, const CompTables &comps,
                         const std::vector<int> &compIds, int standardId, IStandardHelperHost &host);
// Every component using oldStandardId is linked to newStandardId, with the wait text S2507 and the
// field-view frames rebuilt.
void RelinkCompsOfStandard(const StandardTables &standards, const CompTables &comps, int oldStandardId,
                           int newStandardId, IStandardHelperHost &host);
// The components of the selected body frames are linked to the standard and their frames selected
// again; the NC data window does not follow meanwhile.
void LinkSelectedComps(const StandardTables &standards, const CompTables &comps, int standardId,
                       IStandardHelperHost &host);

// Derives a new registered window of the standard from the registered window of imgId: a new image
// row (newImgId) with the source's parameters and the new picture (for the learned kinds the window
// picture expanded and the learn picture taught once, else the window picture), mean brightness
// pjhd, and a window named like the source with "-1" appended unless it ends so, marked derived.
// False (nothing changed but a new group number) when the standard, the window or the image is missing.
bool AddLearnedStandardImage(const StandardTables &standards, int standardId, int imgId, int &newImgId,
                             const Bitmap24 &learnPicture, const Bitmap24 &windowPicture,
                             double meanBrightness);

// Sets "Study" or "Pause" of the component to value; other flag names and unknown ids change nothing.
// The table's filter, after-scroll handler and current row are restored. True when the flag was set.
bool SetCompFlag(TdsNcCompM &components, int compId, const QString &flagName, const QString &value);

// On: orders the three tables and links StandardD to StandardM by StandardID and StandardImg to
// StandardD by ImgID; off: releases both links and clears both filters.
void BindStandardTables(const StandardTables &standards, bool on);
bool StandardTablesBound();
// For the program document, which links the tables itself when it opens a program.
void MarkStandardTablesBound();

// Deletes every component with its windows and every camera position of the side (of the whole
// program for an empty side), after S1983 when confirm is set. False while a test runs, when the
// question is declined or without tables. The highest component number of header and the highest
// window number are recomputed from the remaining rows.
bool DeleteAllComps(const CompTables &comps, TdsProgMain *header, const QString &sideName, bool confirm,
                    IStandardHelperHost &host);

// Deletes every standard no component uses, with its windows and their images, rebuilds the name
// counters from what remains and shows S1678. compTypes may be null (no component prefixes).
void PurgeUnusedStandards(const StandardTables &standards, const CompTables &comps, TdsNameMaxID &counters,
                          TDataSetRW *compTypes, IStandardHelperHost &host);

} // namespace StandardHelpers
