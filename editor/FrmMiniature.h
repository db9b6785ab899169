#pragma once
// The board overview, FrmMiniature: the current side's thumbnail with every component of the side
// drawn in the colour of its state, the district grid, the camera path and the camera field. It
// makes the side's thumbnail, exports the offline data, loads a side that becomes current into the
// run state and moves the table to a clicked point. Made once by the main window as the work window
// of page TsMiniature and held in gFrmMiniature; the drawing itself is editor/MiniatureDrawing.h.
// User-interface thread only.

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <vector>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class Bitmap24;
class TCanvasImage;
class TCanvasShape;
class TFrameCanvas;
class Tmyframe;

class TFrmMiniature : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmMiniature(QWidget *parent = nullptr);
    ~TFrmMiniature() override;

    // Page "Show".
    QTabWidget *PcMiniature;
    QWidget *TsView, *TsGrd, *TsMini;
    QCheckBox *ChkDispPic, *ChkNoJtNc, *ChkStandNc, *ChkOkNc, *CkbNg, *ChkDispFq, *ChkDispJtLj;
    QToolButton *SpBtnAllDisp, *SpBtnNoDisp, *SpBtnRefresh, *SpbtnSavePic;
    QLabel *LblNoJt, *LblNoBz, *LblOk, *LblFq, *LblJtlj, *LblCross, *LblNg;
    // Page "Program side".
    QTableView *DBGrd;
    QRadioButton *NoExchangeSide, *AutoExchangeSide, *ExchangeSideWhile;
    QCheckBox *CheckSideFlag, *CbReadLastCode;
    QWidget *PanAppModel;
    QToolButton *PCBABtn, *RedGlueBtn, *RingBtn, *SolderBtn, *BtnCrest;
    // Page "Miniature".
    QToolButton *SpBtnMarkSlt, *SpBtnSltCtrl, *SpBtnCreateOffPic, *BtnAddShield, *BitBtn1;
    QSpinBox *EdSltValues;
    QCheckBox *CDispShield, *CShieldCode, *CkbFreeMove;
    QComboBox *CBSide;
    // The thumbnail: ImgScale in the scroll box, the camera field jtshape and the selection
    // rectangle SltXzk over it.
    QScrollArea *SbxMiniature;
    TFrameCanvas *PanImage;
    TCanvasImage *ImgScale;
    TCanvasShape *jtshape;
    Tmyframe *SltXzk;
    QWidget *PanDock;
    QPushButton *BtnDock;

    // Redraws the thumbnail (after a test, after component changes, after a thumbnail was made).
    void DrawMiniature();
    void DrawDistricts();
    // Loads the ProgSide row the table stands on (no row: an empty side) into the run state.
    void LoadSideView();
    // Places the camera-field rectangle at side position (x, y), mode 2 mm.
    void ShowFieldOutline(double x, double y);
    void SpBtnMarkSltClick();
    void SpBtnSltCtrlClick();
    void EdSltValuesDblClick();
    void StoreColours();
    // The colour dialog for a legend label; on OK the label takes the colour and it is stored.
    void ChooseLabelColour(QLabel *label);
    void SpBtnCreateOffPicClick();
    void BitBtn1Click();
    void BtnDockClick();
    void SpbtnSavePicClick();
    // Shield areas of the current side as frames with a red cross (editor/FrmMiniatureFrames.cpp).
    QMenu *PopupMenu1;
    QAction *N1;
    void BtnAddShieldClick();
    void N1Click();
    void CDispShieldClick() { ShowShieldFrames(); }
    void ShowShieldFrames();
    void ClearShieldFrames();
    void RelayoutShieldFrames();
    void ShieldFrameMouseUp(Tmyframe &frame);
    // Panel blocks of the current side as frames, while the block window is open. The editing
    // flag keeps the highlight from following the overview's own writes to table Block.
    void AddBlockFrame(int index);
    void StoreBlockFrame(Tmyframe &frame);
    void BlockFrameMouseUp(Tmyframe &frame) { StoreBlockFrame(frame); }
    void ShowBlockFrames();
    void ClearBlockFrames();
    void RelayoutBlockFrames();
    void DeleteCurrentBlock();
    void HighlightCurrentBlock();
    // Turns the current block by step degrees; false (S3356) when it would leave 0..89.
    bool RotateCurrentBlock(int step);
    bool BlockEditing() const { return m_blockEditing; }
    // Index = SID for shields, BlockID for blocks (slot 0 unused); freed frames are null.
    const std::vector<Tmyframe *> &ShieldFrames() const { return m_shieldFrames; }
    const std::vector<Tmyframe *> &BlockFrames() const { return m_blockFrames; }

    // The shown picture: the thumbnail with the drawing on top.
    const QImage &ShownPicture() const { return m_shown; }
    // The move target of the last click, side mm.
    QPointF MoveTarget() const { return m_moveTarget; }
    // Letter of the current side (empty without one).
    QString SideLetter() const { return m_sideLetter; }
    // A board scan shows its overview picture and lens frame here while it runs.
    void ShowOverview(const Bitmap24 &picture);
    void ShowLensFrame(int x, int y, int width, int height);
    void ScrollPosition(int &x, int &y) const;
    // The card's position-changed callback of this window.
    std::function<void(double, double)> FieldOutlineCallback();

    // Shows the texts in a language (1..4).
    void ApplyLanguageTexts(int language);

    // The colour dialog: the start colour; an invalid colour when cancelled. Tests answer it.
    using ColourChooser = std::function<QColor(const QColor &initial)>;
    static void SetColourChooser(ColourChooser chooser);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildViewPage();
    void BuildSidePage();
    void BuildMiniPage();
    void FormCreate();
    void LoadColours();
    void ShowColoursOnLabels();
    void EdSltValuesChange();
    void SetScaleQuietly(int percent);
    void ShowPicture(const QImage &picture);
    void SetThumbnailControlsEnabled(bool on);
    void SetMainGroupsEnabled(bool on);
    void RefreshClick(QToolButton *button);
    void ImageMouseDown(QPoint at);
    void ImageMouseMove(QPoint at);
    void ImageDoubleClick();
    void SltXzkMouseDown(int x, int y);
    void SltXzkDblClick();
    void ShowSelectionFrame(bool visible);
    void ShowLensShape(bool visible);
    void SelectNgWindowAt(QPoint at);
    bool ThumbnailInputBlocked() const;
    bool HasSideRows() const;
    void ShowSideColumns();
    void InstallHooks();
    void RemoveHooks();
    void ConnectFrameControls();
    Tmyframe *NewShieldFrame(int index);
    Tmyframe *NewBlockFrame(int index);
    void PlaceBlockFrame(Tmyframe &frame);
    void WriteBlockRect(const Tmyframe &frame);
    void ScrollOffsets(int &h, int &v) const;

    std::vector<Tmyframe *> m_shieldFrames;
    std::vector<Tmyframe *> m_blockFrames;
    bool m_blockEditing = false;

    DataSetModel *m_sideModel = nullptr;
    QImage m_shown;
    QPointF m_moveTarget;
    QPoint m_dragAnchor;
    QPoint m_lastClick;
    int m_dockedScale = 100; // the scale of the docked window, restored when it docks again
    int m_sideIndex = -1;
    QString m_sideLetter;
    bool m_drawing = false;
    bool m_shownOnce = false;
    bool m_docked = true;
};

extern TFrmMiniature *gFrmMiniature;
