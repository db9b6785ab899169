#pragma once
// The field view, FrmAoiFov: the picture of the field under the camera at camera resolution with a
// frame over every window of the components near the field. Windows are selected, moved, resized
// and turned with mouse and keys and written back into the program; the stage is jogged and
// stepped, the picture moved to a clicked point, camera positions added and the cross-hair drawn.
// Made once by the main window as the work window of its left panel and held in gFrmAoiFov; it
// cannot be closed. Every handler does nothing while a test runs. What the handlers decide is in
// editor/FieldViewRules.h and the writing back in editor/FieldViewStore.h. User-interface thread.

#include "editor/FieldViewRules.h"
#include "editor/FieldViewStore.h"
#include "editor/OfflineDebugServer.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QButtonGroup;
class TCanvasShape;
class TFrameCanvas;
class TdsNcCompD;
class TdsNcCompM;
class Tmyframe;

class TFrmAoiFov : public QWidget, public IFieldView, public IEditorLink
{
    Q_OBJECT
public:
    explicit TFrmAoiFov(QWidget *parent = nullptr);
    ~TFrmAoiFov() override;

    // Layout.
    QWidget *PanClient, *PanClientClient, *PanUp, *PanLeft, *PanRight, *PanDown;
    QScrollArea *ScbViewMain;
    TFrameCanvas *PanViewMain;
    QScrollArea *PanTools;
    // The drawing tools in PanTools, one down at a time; BtnSelect first.
    QButtonGroup *ToolGroup;
    QToolButton *BtnSelect, *BtnCompLib;
    QLineEdit *EdTmp;
    TCanvasShape *ShpM;
    Tmyframe *FraBody, *Fra00, *Fra01, *Fra02, *Fra03, *Fra04, *Fra05, *Fra06, *Fra07, *Fra08, *FraBFH;
    Tmyframe *MarkBox;
    QMenu *MnuPopPan;
    // Jog pads (images with a hint "xx:yy" in small panels) and their panels.
    QLabel *Image2, *Image5, *Image3, *Image4, *BtnRight1, *Image8, *Image1, *Image6;
    QFrame *BtnLeftUp, *BtnUp, *BtnRightUp, *BtnLeft, *BtnRight, *BtnLeftDown, *BtnDown, *BtnrRightDown;
    QPushButton *BtnUpStep, *BtnLeftStep, *BtnRightStep, *BtnDownStep;
    QCheckBox *CkbViewFrame, *CkbViewPic, *CkbViewCross, *CkbLoop;
    QPushButton *BtnZoom, *BtnViewTools, *BtnViewMainTools, *BtnAutoDrawFrame, *BtnAsModel, *FovGoto, *FovTest;
    QPushButton *CAD1;

    // The popup action list (tag 99); the commands themselves belong to the editing actions.
    QActionGroup *ActPop;
    QAction *ActLink, *ActBreak, *ActDel, *ActAutoGoto, *ActStudy, *ActCancelStudy, *ActPause, *ActCancelPause,
        *ActModifyAngle, *ActModifyCompName, *ActCopy, *ActPaste, *ActRegStandard, *ActRotateGroup,
        *ActSendToBack, *ActBringToFront, *ActAssembly, *ActDisassembly, *ActAutoDrawFrame, *ActAsModel,
        *ActAddJt, *ActBatchPaste;

    // Handlers.
    void FormShow();
    void PanLeftResize();
    void PanUpResize();
    void PanDownResize();
    void BtnZoomClick();
    void BtnViewToolsClick();
    void BtnViewMainToolsClick();
    void CkbViewFrameClick();
    void CkbLoopClick();
    void CAD1Click();
    void ImgMainMouseDown(MouseButton button, ShiftState shift, int x, int y);
    void ImgMainMouseMove(ShiftState shift, int x, int y);
    void ImgMainMouseUp(MouseButton button, ShiftState shift, int x, int y);
    void ImgMainClick();
    void FraBodyMouseUp();
    void MarkBoxMouseUp();
    // A key of the view (also the main window's key handler's); true when the view used it.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void BtnLeftMouseDown(QLabel *pad);
    void BtnLeftMouseUp(QLabel *pad);
    void BtnLeftStepClick(QPushButton *button);
    void ActAddJtExecute();

    // The editing commands of the popup menus (FrmAoiFovActions.cpp).
    QMenu *MnuPop = nullptr;
    void ActLinkExecute();
    void ActRegStandardExecute();
    // Registers the component of the first selected frame as a new standard (the proposed name, or
    // its CADBzName when empty); the new standard id, 0 when none was made.
    int RegisterStandard(const QString &name = QString());
    // The standard becomes the model of the automatic drawing.
    void SetModelStandard(int standardId);
    int ModelStandardId() const { return m_modelStandardId; }
    double ModelPixelsPerMm() const { return m_modelPixelsPerMm; }
    const QString &ModelCompTypeId() const { return m_modelCompTypeId; }
    // Automatic locate and drawing (FrmAoiFovAuto.cpp): linked bodies moved onto their place in a
    // fresh picture, the selected ones (menu, Alt+G) or all of the view (FovGoto); the model taken
    // from the selected body; a component drawn where the model matches best.
    void ActAutoGotoExecute();
    void MniAutoGotoClick();
    void FovGotoClick();
    void ActAsModelExecute();
    void ActAutoDrawFrameExecute();
    // FraBody placed on the best match of the model (at modelPixelsPerMm) in the view picture.
    void FindModelInView(TFramePanel &panel, const Bitmap24 &viewPicture, double modelPixelsPerMm,
                         const Bitmap24 &model);
    // A new component at the working rectangle with the frame as its window; the new component id.
    int AddComponentFromFrame(TFrameModel &frame);
    void ActBreakExecute();
    void ActDelExecute();
    void ActStudyExecute();
    void ActCancelStudyExecute();
    void ActPauseExecute();
    void ActCancelPauseExecute();
    void ActModifyCompNameExecute();
    void ActAssemblyExecute();
    void ActDisassemblyExecute();
    void ActSendToBackExecute();
    void ActBringToFrontExecute();
    void nSetCodeClick();
    void N10Click();
    // Turning (FrmAoiFovTurning.cpp): with the angle window, by a given angle, or all selected
    // frames about their joint centre by 360 minus the main window's angle box.
    void ActModifyAngleExecute();
    void RotateSelection(int angle);
    void ActRotateGroupExecute();
    // Copy and paste (FrmAoiFovPaste.cpp): the selected components into the copy buffer, pasted at
    // the last mouse point or as a grid in the batch paste window; the pad size of a chip.
    void ActCopyExecute();
    void ActPasteExecute();
    void ActBatchPasteExecute();
    void NSetPadClick();
    // The board point (mm) the copy buffer is pasted from.
    QPointF PasteReference() const { return {m_pasteX, m_pasteY}; }
    // The selected frames (focus mode above 0) from the last of the panel to the first; the first
    // body among them; the frame the frames' popup menu was opened on.
    std::vector<TFrameModel *> SelectedFrames() const;
    TFrameModel *SelectedBody() const;
    Tmyframe *PopupFrame() const;

    // Methods of the other forms.
    void DrawCrosshair() override;
    void StoreFocusedFrame(TFrameModel &frame);
    Q_INVOKABLE void StoreFocusedComponents(bool withAngle);
    // The frames the drag of the selected drawing tool makes: laid out and shown while the mouse
    // moves, a new component with one window per frame at the release (final).
    void BuildComponentFrames(bool final);
    // A tool button pressed: its tag and keyword go to PanTools.
    void BtnSelectClick(QToolButton *button);
    void BtnCompLibClick();
    // The button of a tag, null for none.
    QToolButton *ToolButton(int tag) const;

    // IFieldView.
    void ShowPicture(const Bitmap24 &picture) override;
    TFramePanel &FramePanel() override;
    bool ShowCompsBoxChecked() override;
    void SetShowCompsBox(bool checked) override;
    void SetBusyCursor(bool busy) override;
    int PictureWidth() override;
    int PictureHeight() override;
    void SetToolsEnabled(bool enabled) override;
    // IEditorLink: the main window's actions and run state as the frame helpers read them.
    bool ShowComponentsChecked() override;
    void SetShowComponents(bool checked) override;
    bool EditMode() override;
    bool TestRunning() override;
    bool BoardMoved() override;
    void RunMarkCorrection() override;
    void CheckSideModeButton(const QString &buttonName) override;

    // The field under the camera now: picture size and stage position (mode 2).
    FieldViewStore::FieldGeometry CurrentField() const;
    // The picture with what was drawn into it.
    const QImage &Picture() const;
    // Fields read by the editing actions.
    bool ViewIdle() const { return m_viewIdle != 0; }
    void SetViewIdle(bool idle) { m_viewIdle = idle ? 1 : 0; }
    bool KeyBusy() const { return m_keyBusy != 0; }
    bool KeysEnabled() const { return m_keysEnabled != 0; }
    void SetKeysEnabled(bool on) { m_keysEnabled = on ? 1 : 0; }
    bool DragArmed() const { return m_dragArmed != 0; }
    QPoint MouseDownPoint() const { return {m_downX, m_downY}; }
    QPoint MousePoint() const { return {m_curX, m_curY}; }
    TdsNcCompM &ClipComps() { return *m_clipComps; }
    TdsNcCompD &ClipWindows() { return *m_clipWindows; }
    int PendingLinkRequest() const { return m_linkRequest; }
    void SetPendingLinkRequest(int request) { m_linkRequest = request; }
    int PadDialogCount = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void BuildLayout();
    void BuildActions();
    void BuildTools();
    void BuildPopupMenus();
    // Nothing runs during a test; most commands need an open program, some a current mark block.
    bool MayEdit(bool needsMark) const;
    void SetCompFlagOfPopup(const char *flag, const char *value);
    // The selected frames that turn: all but linked frames that are no body. Empty while editing is
    // not allowed; S1371 when none is selected.
    std::vector<TFrameModel *> TurnItems() const;
    // Each item turned by the angle, a linked one with its component about the turning point of the
    // first linked component handled.
    void TurnItemsBy(const std::vector<TFrameModel *> &items, int angle);
    // The select tool's release: frames meeting the working rectangle selected, linked ones whole.
    void SelectFramesInRect();
    QAction *NewPopAction(const char *name, int tag, const QString &caption);
    QLabel *NewPad(QWidget *parent, QFrame *&panel, const char *panelName, const char *name, const char *hint);
    QPushButton *NewStep(QWidget *parent, const char *name, const char *hint);
    // After a jog or step: the frames back, or the board marked as moved.
    void FramesAfterMove(bool restoreViewComp, bool viewCompWas);
    void RunKeyCommand(FieldViewRules::KeyCommand command, FieldViewRules::Arrow arrow);
    void ArrowFrames(FieldViewRules::KeyCommand command, FieldViewRules::Arrow arrow);
    void ShiftTurn(int x, int y);
    void MoveToClick(int x, int y);
    QAction *MainAction(const char *name) const;
    bool MainChecked(const char *name) const;
    void SetMainStatus(int panel, const QString &text);
    void MoveSplitterLeft();

    // Working rectangle (view pixels).
    int m_workLeft = 0, m_workTop = 0, m_workWidth = 0, m_workHeight = 0;
    // Model of the automatic draw.
    QImage m_modelPicture;
    int m_modelStandardId = 0;
    QString m_modelCompTypeId;
    double m_modelPixelsPerMm = 0;
    bool m_locating = false; // a locate runs; a second one does nothing
    std::unique_ptr<TdsNcCompM> m_clipComps;
    std::unique_ptr<TdsNcCompD> m_clipWindows;
    uint8_t m_viewIdle = 0;
    uint8_t m_keyBusy = 0;
    uint8_t m_keysEnabled = 0;
    int m_downX = 0, m_downY = 0, m_curX = 0, m_curY = 0;
    int m_linkRequest = 0;
    double m_pasteX = 0, m_pasteY = 0;
    uint8_t m_dragArmed = 0;
    int m_rightPanelRemembered = 0;
    bool m_serverOn = false; // the link's server was switched on by the first showing
};

extern TFrmAoiFov *gFrmAoiFov;
// The automatic goto locates every component (1) or the selected frames only (0).
extern std::atomic<int> gLocateAll;
