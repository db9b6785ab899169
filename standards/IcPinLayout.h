#pragma once
// What the IC pin analysis dialog does with its frames, apart from its widgets: drawing pin, pad
// and joint windows with the mouse, finding further copies of one window by template search in
// four orientations, selecting, aiming, turning, copying, pasting, nudging, resizing and deleting
// windows, and the picture of the current window. Works on the frame panel of the dialog's picture
// (a plain panel in tests); the hidden drawing frames FraBody, FraBFH and Fra00 to Fra02 are made
// on it as fixed frames. Picture pixels; angles in degrees, counter-clockwise with y up.
// User-interface thread only.

#include "foundation/FrameModel.h"
#include "vision/Bitmap24.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class IcPinLayout
{
public:
    // Tool numbers of the tool strip.
    static constexpr int kToolSelect = 0;
    static constexpr int kToolBackground = 900;
    static constexpr int kToolPolarity = 901;
    static constexpr int kToolCircle = 905;
    // Size of the picture box ImgD, into which the current window's picture is fitted.
    static constexpr int kPreviewWidth = 265;
    static constexpr int kPreviewHeight = 55;

    explicit IcPinLayout(TFramePanel &panel);

    TFramePanel &Panel() const { return m_panel; }

    // Window names: prefix and the last four digits of id + 10000 (IC0007 for id 7).
    static QString WindowName(const QString &prefix, int id);
    // The rectangle of a drag and the direction of a window drawn by it: at least as wide as tall
    // gives 0 (ending right of or at the start) or 180; taller gives 90 (ending above or at the
    // start) or 270 with width1 the long side.
    struct DrawnWindow
    {
        QRect rect;
        int width1 = 0;
        int height1 = 0;
        int angle = 0;
    };
    static DrawnWindow WindowOfDrag(QPoint start, QPoint end);
    // The direction from the centre to a point, counter-clockwise from the right with y up, rounded
    // to a whole degree and brought into 0..359; false for the centre itself.
    static bool AimAngle(QPoint centre, QPoint point, int &angle);

    // Mouse on the picture, left button. A press with Shift aims the selected frames at the point.
    void MouseDown(QPoint point, bool shift);
    void MouseMove(QPoint point);
    // Ignored while a test runs. Commits the drag; a single focused frame becomes selected alone.
    void MouseUp(QPoint point);
    // Every frame loses its focus.
    void Click();
    // Preview (shows the drawing frame or the rubber band) or commit (adds the window or selects).
    void TrackDrag(bool commit);

    // A new frame from a template: the next window id, the template's place, size, angle, polarity,
    // kind, flags, outline and shape, the component id, focus mode 2.
    TFrameModel &CopyFrame(const TFrameModel &frameTemplate);
    // Adds count windows linked to the frame selected alone, each at the best remaining match of
    // its picture in four orientations; frames on the panel are never matched. False (nothing done)
    // without a frame selected alone.
    bool AddRepeatedWindows(int count);
    // The bounding rectangle of every visible frame filled black in bitmap.
    void BlackOutFrames(Bitmap24 &bitmap) const;
    // Frees the selected frames but those another frame links to: each of them stays and gets
    // an error dialog with its name, ":" and S1709.
    void DeleteSelected();
    void DeselectAll();
    void SetSelectedAngles(int angle);
    // Turns the selected frames about their centre by 360 - speAngle. Ignored while a test runs.
    void RotateSelected(int speAngle);
    // Delete, Ctrl+C, Ctrl+V, Ctrl and Shift with the arrows (Qt key codes); then the picture of
    // the focused frames. True when the key was one of them.
    bool KeyDown(int key, bool shift, bool ctrl);
    // A frame was released: it becomes the current frame and its picture is shown.
    void FrameMouseUp(TFrameModel &frame);
    // The current frame's picture cut out of Picture and fitted into the preview.
    void ShowWindowPicture(TFrameModel &frame);

    // Frames the dialog has made or may make (not the drawing frames), in panel order.
    std::vector<TFrameModel *> WindowFrames() const;
    // The frame selected alone, searched from the last; null for none.
    TFrameModel *SelectedAlone() const;

    Bitmap24 Picture;
    Bitmap24 WindowPicture;
    Bitmap24 PreviewPicture;
    TFrameModel *CurrentFrame = nullptr;
    int NextWindowId = 0;
    int ComponentId = 0;
    QString NamePrefix = QStringLiteral("IC");
    QString NewFrameKind = QStringLiteral("IC");
    std::vector<int> CopiedIds;
    QPoint DragStart;
    QPoint DragEnd;
    bool Dragging = false;
    QRect DragRect;
    int Tool = kToolPolarity;
    // The rubber band ShpM of the select tool.
    bool BandVisible = false;
    QRect BandRect;
    // The name shown by LblName.
    QString CurrentName;

    TFrameModel *FraBody;
    TFrameModel *FraBFH;
    TFrameModel *Fra00;
    TFrameModel *Fra01;
    TFrameModel *Fra02;

    // Told of every frame the layout makes, with the frame it was made from, to bind its events.
    std::function<void(TFrameModel &frame, const TFrameModel &source)> OnFrameMade;
    // Every tenth round of the search: process pending messages and bring the dialog to the front.
    std::function<void()> OnSearchPause;
    // Disables (false) and enables again (true) the dialog around the search.
    std::function<void(bool)> OnSearchBusy;
    // Whether a test runs (the run state when empty).
    std::function<bool()> TestRunning;

private:
    bool IsTestRunning() const;
    // Gives frame the id NextWindowId + step, or the next id after it whose name is free, its
    // name and hint.
    void AssignId(TFrameModel &frame, int step);
    bool NameTaken(const QString &name, const TFrameModel *except) const;
    void Made(TFrameModel &frame, const TFrameModel &source);
    std::vector<TFrameModel *> FocusedFrames() const;
    void RefreshFocusedPictures();

    TFramePanel &m_panel;
};
