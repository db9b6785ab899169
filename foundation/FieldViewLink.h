#pragma once
// What the frame, camera and motion helpers need from the editor's forms, declared here and
// implemented by the editor: the field view (its picture, frame panel and show-components box),
// the main window's actions and mark correction, and the overview's application-mode buttons.
// Without a registered implementation the helpers leave the forms alone and read every switch as
// off. User-interface thread only.

#include <QString>

class Bitmap24;
class TFramePanel;

class IFieldView
{
public:
    virtual ~IFieldView() = default;
    // Sizes the main image to the picture, draws it, draws the cross-hair when the main window's
    // show-cross action is checked, and refreshes.
    virtual void ShowPicture(const Bitmap24 &picture) = 0;
    virtual void DrawCrosshair() = 0;
    // The panel whose frames lie over the main image.
    virtual TFramePanel &FramePanel() = 0;
    // The view's own show-components box.
    virtual bool ShowCompsBoxChecked() = 0;
    virtual void SetShowCompsBox(bool checked) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Field picture size in pixels.
    virtual int PictureWidth() = 0;
    virtual int PictureHeight() = 0;
    // Before and after a long operation: hold the select tool down, end a drawing in progress and
    // switch the tool panel (PanTools) off or on.
    virtual void HoldSelectTool() {}
    virtual void EndDrawing() {}
    virtual void SetToolsEnabled(bool /*enabled*/) {}
    // The chip template of the view: end width and height ratios and the end gap (pixels).
    virtual double EndWidthRatio() { return 0.5; }
    virtual double EndHeightRatio() { return 1.12; }
    virtual double EndGap() { return -15; }
};

class IEditorLink
{
public:
    virtual ~IEditorLink() = default;
    // The main window's show-components action.
    virtual bool ShowComponentsChecked() = 0;
    virtual void SetShowComponents(bool checked) = 0;
    // The program is in edit mode; a test (run) is going on.
    virtual bool EditMode() = 0;
    virtual bool TestRunning() = 0;
    // The board has moved since the last mark correction.
    virtual bool BoardMoved() = 0;
    // The main window's mark correction of the current side.
    virtual void RunMarkCorrection() = 0;
    // Checks the overview's application-mode button of that name.
    virtual void CheckSideModeButton(const QString &buttonName) = 0;
};

IFieldView *TheFieldView();
void SetFieldView(IFieldView *view);
IEditorLink *TheEditorLink();
void SetEditorLink(IEditorLink *link);
