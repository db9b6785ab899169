#pragma once
// The defect view of the NG review window: the current NG component as inspected (ComImage in
// DcBox), its standard (BzImage in BzBox) and the camera field around it (JtImage in JtScrollBox),
// all with the NG windows drawn, with the texts of the component and the mark on the NG-type
// button of its classification. A component larger than DcBox is visited by view stops. Pictures
// can be panned by dragging; with Alt held a press opens a magnifier. The geometry is in
// results/DefectViewGeometry. User-interface thread only.

#include "results/DefectViewGeometry.h"
#include "vision/Bitmap24.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QSpinBox;
class TFrmNgCheck;

class TDefectView : public QWidget
{
    Q_OBJECT
public:
    // The view of form; its controls are children of this widget, Frame and FrameOK those of the
    // NG-type buttons' panel.
    TDefectView(TFrmNgCheck &form, QWidget *parent);

    // Shows the current component of the component table; with an empty table and showPassPanel
    // the board's pass or NG panel.
    void ShowDefect(bool showPassPanel);
    // Draws ComImage and BzImage of the current component.
    void DrawComponentView(bool showWindowImages, bool applyWindowColour);
    // Fills JtImage: from field picture field (field picture mode) or the thumbnail around the board
    // position (x, y) in mm (thumbnail mode), with the component's rectangle at angle.
    void ShowFieldPicture(int field, double windowPxPerMm, double x, double y, int angle, int width, int height);
    // Scrolls DcBox so that (x, y) of ComImage lies in its middle.
    void ScrollComponentTo(double x, double y);
    int RightAlignOffset() const;
    // The view stops of the current component into the form's ViewStops (index 0).
    void ComputeViewStops();
    // ComImage fitted into DcBox.
    void DcPanelClick();
    void ComImageDblClick();
    void BzImageDblClick();
    // Frames on or off, redrawn with the remembered switches.
    void Act_NotFrameExecute();
    void Timer2Timer();
    // Marks the NG-type button of the current component's classification (its FirstNGName when
    // unclassified, which makes Frame blink); FrameOK for no component, no name or the false call.
    void MarkCurrentNgType();
    void StopBlinking() { m_blinkAllowed = false; }
    // The text colour of column 4 of the window grid.
    void SetColumnFourColour(const QColor &colour);

    // The controls.
    QScrollArea *DcBox, *BzBox, *JtScrollBox;
    QLabel *ComImage, *BzImage, *JtImage;
    QWidget *BzCanvas;
    QLabel *Lbl_Item, *Lbl_NgResult;
    QSpinBox *BlSpinEdit;
    QWidget *PPass;
    QLabel *Label29;
    QFrame *Frame, *FrameOK;
    QCheckBox *CbBigSlt;
    QAction *Act_NotFrame;

    // What is shown: the component and standard pictures (after zoom and colour step) and the
    // field picture with its rectangle.
    QImage ComPicture, BzPicture, JtPicture;
    // The last field picture decoded, the form's LastFieldShown; FieldDecodes counts the decodes.
    Bitmap24 FieldPicture;
    int FieldDecodes = 0;
    QImage MagnifierBackup;
    // State of the shown defect: unclassified (no NGResult), text colour of the window grid's
    // column 4, and whether the colour flag was set by the last drawing.
    bool Unclassified = false;
    QColor ColumnFourColour;
    bool ColourFlag = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The field picture of field jt, decoded only when it is not the one shown last; null when the
    // field has no row.
    const Bitmap24 *FieldOf(int jt);
    QList<defectview::ViewWindow> CurrentWindows() const;
    double ComponentPxPerMm() const;
    void SetComponentPicture(const QImage &picture);
    void SetStandardPicture(const QImage &picture);
    void PlaceStandardPicture();
    void MarkNgTypeButton(const QString &name);
    void CopyScroll(QScrollArea *from, QScrollArea *to);

    TFrmNgCheck &m_form;
    QWidget *m_buttonPanel = nullptr;
    bool m_blinkAllowed = false;
    // Drag panning and magnifier.
    QScrollArea *m_dragBox = nullptr;
    QPoint m_dragStart, m_scrollStart;
    QLabel *m_magnified = nullptr;
    bool m_syncing = false;
};
