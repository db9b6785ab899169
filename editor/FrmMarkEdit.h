#pragma once
// The fiducial mark editor, TFrmMarkEdit ("编辑Mark"): makes the mark blocks of the current side,
// each a MarkData row with its region, two fiducial templates cut from the live picture with their
// pre-processing and search values, and a code window decoded on the spot. A block is located on
// the board when loaded, shown in the measured frame, and saved only when it is consistent.
//
// The editor borrows two frames while it lives: the field view's square box (through the form
// facade, read back through MarkEditLinks) and the overview's selection frame SltXzk, whose look
// and mouse handlers it restores when it goes. Opened modeless by the main window, one at a time;
// its decisions are editor/MarkEditing.h. User-interface thread only.

#include "editor/MarkEditing.h"
#include "foundation/BaseForm.h"
#include "foundation/store/MarkData.h"

#include <QRect>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class QWidget;
class Tmyframe;

// The values the advanced dialog of one fiducial gets and, on OK, gives back.
struct MarkAdvancedValues
{
    int channelCode = 0;
    int colorMode = 0;
    int contrast = 100;
    int brightness = 0;
    int low = 0;
    int high = 5;
    double tolerance = 20; // for the trial only, never returned
    Bitmap24 templ;
    Bitmap24 searchPicture;
};

// What the editor needs from windows it does not own; whatever is not given is left out.
struct MarkEditLinks
{
    // The field view's box in picture pixels; without it the child "MarkBox" of the field view
    // registered with the form facade (a frame control: its position and unturned size; another
    // object: its geometry), else the box the editor last placed.
    std::function<QRect()> MarkBoxRect;
    // The field view's move-to tool held down with the cross on (editing), or the select tool
    // held down with the cross off (closing); without it the field view's buttons "BtnMoveTo",
    // "BtnSelect" and "CkbViewCross" found through the form facade.
    std::function<void(bool editing)> HoldFieldViewTool;
    // The main window's real-time display action, and its cross action switched on.
    std::function<bool()> RealTimeDisplay;
    std::function<void(bool on)> SetRealTimeDisplay;
    std::function<void()> ShowCross;
    // The advanced dialog: true on OK with the values changed.
    std::function<bool(MarkAdvancedValues &values)> AdvancedDialog;
    // The editor closed (the main window enables its action again).
    std::function<void()> Closed;
};
void SetMarkEditLinks(MarkEditLinks links);

class TFrmMarkEdit : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmMarkEdit(QWidget *parent = nullptr);
    ~TFrmMarkEdit() override;

    // The open editor, if any.
    static TFrmMarkEdit *Instance();

    // Tabs and the fiducial pages (index 0 and 1 for Mark1 and Mark2).
    QTabWidget *PcM;
    QWidget *Mark1, *Mark2, *BarCode;
    struct FiducialControls
    {
        QLabel *picture;
        QCheckBox *red, *green, *blue;
        QRadioButton *colour, *average, *largest;
        QScrollBar *contrast, *light;
        QLineEdit *xa, *xb, *ssfw, *dmp;
        QPushButton *reset, *define, *goTo, *cancel, *advanced;
    };
    FiducialControls Fid[2];
    // Code page.
    QGroupBox *BarCodeGroup;
    QRadioButton *BarCodeTypes[4];
    QButtonGroup *BarCodeButtons;
    QComboBox *CodeJdComboBox;
    QLineEdit *Edt_CodeLength;
    QCheckBox *CbNewCode;
    QWidget *PNewBarcode;
    QRadioButton *RadioButtons[MarkEditing::kSymbologies];
    QLabel *ResultLabels[MarkEditing::kSymbologies];
    QScrollBar *SbSize_min, *SbSize_max;
    QLabel *LblMin, *LblMax;
    QCheckBox *CheckRedCode, *CheckGreenCode, *CheckBlueCode;
    QRadioButton *RadioAverageCode, *RadioLargestCode;
    QScrollBar *ScrollContrastCode, *ScrollLightCode;
    QLineEdit *Edt_CodeXa, *Edt_CodeXB;
    QPushButton *BtnBarcode, *CancelBtn;
    QLabel *PanBar;
    QWidget *BarCodePanel;
    QLabel *Codepicture;
    // Block and code window groups.
    QGroupBox *MarkBlock, *BarcodeBlock;
    QLineEdit *Edt_zbx0, *Edt_zby0, *Edt_PcbWidthMm, *Edt_PcbHeightMm;
    QPushButton *BtnSetOrigin, *BtnRetOrigin, *BtnSetSize;
    QLineEdit *Edt_Codex0, *Edt_Codey0, *Edt_CodeW, *Edt_CodeH;
    QPushButton *CodeBtnSetOrigin, *CodeBtnRetOrigin, *CodeBtnSetSize;
    // Tool bar.
    QToolButton *BtnSave, *SBPrior, *SBNext, *BtnNew, *SBDelete, *SBClose;
    QLabel *Lbl_RecordDisp;
    QCheckBox *CBMask, *BlockCheckBox;
    QLineEdit *Edt_Side;

    // The working copy and the private location record.
    const MarkEditing::MarkWork &Work() const { return m_work; }
    MarkEditing::MarkWork &Work() { return m_work; }
    const TMarkData &Record() const { return m_record; }
    bool Found() const { return m_record.Found; }
    QRect MarkBoxShown() const { return m_markBox; }

    // The operations behind the controls.
    void LoadCurrentMark();
    bool LocateMarks();
    void RefreshDisplay();
    void RedrawPictures();
    void SetPictureM(int n);
    void CancelMark(int n);
    void GoToMark(int n);
    void SetOrigin(bool code);
    void SetSize(bool code);
    void RetOrigin(bool code);
    void OverviewFrameMoved();
    void PcMChange();
    void BtnBarcodeClick();
    void CancelBtnClick();
    void CbNewCodeClick();
    bool ReadEdits();
    bool BtnSaveClick();
    void BtnNewClick();
    void SBDeleteClick();
    void SBPriorClick();
    void SBNextClick();
    void Advanced(int n);
    void SBCloseClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *BuildFiducialPage(int n);
    QWidget *BuildCodePage();
    QWidget *BuildBlockGroups();
    QWidget *BuildToolBar();
    void ConnectControls();
    void FormCreate();
    void TakeOverFrame();
    void GiveBackFrame();
    void ShowMarkBox(int left, int top, int width, int height);
    void HideMarkBox();
    void PlaceOverviewFrame();
    void ReadControlCodes();
    void EnableRecordButtons(bool on);
    void SetEditsQuietly();
    double StageX() const;
    double StageY() const;

    MarkEditing::MarkWork m_work;
    TMarkData m_record;
    QRect m_markBox;
    bool m_refreshing = false;
    bool m_closed = false;
    // The overview frame's own handlers and look, given back on close.
    struct FrameState;
    std::unique_ptr<FrameState> m_frameState;
};
