#pragma once
// Step 4 of the CAD import wizard, "旋转变化": the CAD rows as small red marks on an overlay above
// a grey copy of the side picture, turned, mirrored and dragged into place; Finish makes them
// components of the current side, linked by part number.

#include "editor/CadPlacement.h"
#include "foundation/store/dsCad.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTableWidget;
class TFrmCADImport;

class TFrmCADImport4 : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmCADImport4(TFrmCADImport *wizard, QWidget *parent = nullptr);

    QPushButton *Button1, *Button2, *Button3, *Button7, *Button8, *BitBtn1, *Button4, *Button6, *SpeedButton1;
    QCheckBox *CB_AutoLink;
    // Placement point to body centre per part number (mm, the part's frame): part number, X, Y.
    // Filled by LoadStep from the part's stored body centre, keeping values typed before; the user
    // edits X and Y.
    QTableWidget *GrdBodyOffset;
    QProgressBar *ProgressBar1;
    QScrollArea *ScrollBox1;
    QWidget *PicturePanel;
    QLabel *Imgslt; // the grey side picture
    QLabel *Image1; // the overlay with the CAD marks

    TdsCad1 &Rows() { return m_rows; }
    int Turn() const { return m_turn; }
    double WorkWidth() const { return m_w; }
    double WorkHeight() const { return m_h; }
    const QImage &Overlay() const { return m_overlay; }

    // Copies the rows of step 3 and the overview's side picture; the turn is 0 again.
    void LoadStep();
    // The offsets of the grid that are not zero, by part number.
    CadPlacement::BodyOffsets BodyOffsets() const;
    // The marks drawn anew (each row at its place with its body offset, as Finish places it) and
    // the overlay put back on the picture's corner.
    void DrawPreview();
    // One of the five turn and mirror buttons (CadImport::CadTurn).
    void TurnRows(int kind);
    // Dragging the overlay: press, move (by the distance from the press point), release.
    void OverlayPressed(const QPoint &point);
    void OverlayMoved(const QPoint &point);
    void OverlayReleased();
    bool Dragging() const { return m_dragging; }
    // The red rectangle from the overlay's top-left corner, as large as the step window.
    void OverlayDoubleClicked();
    void BitBtn1Click();
    void Button4Click();
    void Button6Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillBodyOffsets();
    // The overlay's marks drawn anew where the overlay lies.
    void PaintMarks();

    TFrmCADImport *m_wizard;
    TdsCad1 m_rows;
    int m_turn = 0;
    double m_w = 0, m_h = 0;
    bool m_dragging = false;
    bool m_fillingOffsets = false;
    QPoint m_pressPoint;
    QImage m_overlay;
};
