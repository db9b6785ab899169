#pragma once
// The IC pin analysis dialog ("IC分析检测"): pin, pad or joint windows drawn over a registration
// picture, copies of one window found by template search, and the copy, move, resize, turn and
// delete of windows; on OK the caller reads every visible frame of PanM. Stays on top. The work
// itself is IcPinLayout's; the dialog routes the mouse, the keys and the buttons to it and shows
// what it did.

#include "foundation/BaseForm.h"
#include "standards/IcPinLayout.h"

#include <memory>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TCanvasShape;
class TFrameCanvas;
class Tmyframe;

class TFrmStandardRegIc : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmStandardRegIc(QWidget *parent = nullptr);
    ~TFrmStandardRegIc() override;

    IcPinLayout &Layout() { return *m_layout; }
    // The state the caller sets before showing and reads after OK.
    Bitmap24 &Picture() { return m_layout->Picture; }

    void FormCreate();
    void FormResize();
    void ImgMMouseDown(MouseButton button, ShiftState shift, int x, int y);
    void ImgMMouseMove(int x, int y);
    void ImgMMouseUp(MouseButton button, int x, int y);
    void ImgMClick();
    void FraBodyMouseUp(TFrameModel &frame);
    void BtnSelectClick(int tool);
    void BtnGenClick();
    void BtnDelSelectedClick();
    void BtnRotateWholeClick();
    void BtnConfirmClick();
    void BtnCancelClick();

    // The visible frames of PanM, the windows the caller takes on OK.
    std::vector<Tmyframe *> VisibleFrames() const;

    QFrame *PanTool;
    QFrame *PanTools;
    QToolButton *BtnSelect;
    QToolButton *BtnSingleP;
    QToolButton *BtnSingle;
    QToolButton *BtnCircular;
    QLabel *Label1;
    QSpinBox *SpeM;
    QSpinBox *SpeAngle;
    QPushButton *BtnGen;
    QPushButton *BtnDelSelected;
    QPushButton *BtnRotateWhole;
    QPushButton *BtnConfirm;
    QPushButton *BtnCancel;
    QLabel *ImgD;
    QLabel *LblName;
    QScrollArea *ScbMain;
    TFrameCanvas *PanM;
    TCanvasShape *ShpM;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows what the layout changed: the rubber band, the window picture and name, the canvas.
    void ShowLayout();
    void BindFrame(TFrameModel &frame);

    std::unique_ptr<IcPinLayout> m_layout;
    QButtonGroup *m_tools;
};

// The dialog while it exists (null otherwise).
extern TFrmStandardRegIc *gFrmStandardRegIc;
