#pragma once
// The component data window (TFrmNcData, "数据窗口", global gFrmNcData): the components of the open
// program side, the inspection windows of the current component and the camera positions as grids
// over the document's data sources, the position label and navigator, the standard picture of the
// current component and the standard image and tolerances of the current window, the find dialog,
// the stage moves to the current component and to a camera position, the study and pause flags of
// all components, deleting and purging components, the whole offset of a CAD batch, the sort of the
// component grid and the camera-position popup. Docked into the main window's data page. Nothing is
// stored by the window itself. User-interface thread only.

#include <QDialog>
#include <QWidget>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

// The find dialog (TFrmNcFind, "查找元件"): its find button closes it with OK only for a text that is
// not blank.
class TFrmNcFind : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNcFind(QWidget *parent = nullptr);
    void BtnFindClick();
    bool Exact() const;

    QLineEdit *EdNcBz;
    QComboBox *CbMatch; // "精确匹配" (default) or "模糊匹配"
    QPushButton *BtnFind;
};

class TFrmNcData : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmNcData(QWidget *parent = nullptr);
    ~TFrmNcData() override;

    // Binds the grids to the document's data sources (again after a program opens).
    void BindGrids();
    // The scroll handler of the component table: the position label, the standard picture, and with
    // auto-move on the stage move to the component.
    void ShowComponentData();
    // The scroll handler of the window table: the window's standard image and its tolerance boxes.
    void ShowWindowData();
    void ApplyLanguageTexts(int language);

    // Handlers. The confirming ones ask first; find takes the text and mode of the dialog, or asks
    // with it when none is given.
    void BtnNcFindClick();
    bool FindComponent(const QString &text, bool exact);
    void SetAllFlag(bool study, bool on);
    void BtnNcdDelCompClick();
    void BtnPurgeClick();
    // Moves the stage to the current component (its window's position for Jt0 0) and focuses its
    // frames in the field view.
    void BtnNcGotoCurrentClick();
    // Shifts the reference component's CAD batch so that the component lies under the camera.
    void BtnNcWholeMoveClick();
    void CkbNcAutoMoveClick();
    void GrdMTitleClick(int column);
    void DeleteCameraPositionClick();
    // "到镜头位置": the stage to the current camera position.
    void MoveToCameraPositionClick();

    QWidget *PanDock;
    QToolButton *BtnDock;
    QTableView *GrdM;
    QTableView *GrdD;
    QTableView *GrdFovFlag;
    QToolButton *NvgFirst, *NvgPrior, *NvgNext, *NvgLast, *NvgPost;
    QLabel *LblPosition;
    QPushButton *BtnNcFind, *BtnNcGotoCurrent, *BtnNcAllStudy, *BtnNcCancelStudy, *BtnNcAllPause,
        *BtnNcCancelPause, *BtnNcdDelComp, *BtnPurge, *BtnNcWholeMove;
    QCheckBox *CkbNcAutoMove;
    QMenu *PopFovFlag;
    QAction *NDelPosition, *NToPosition;
    // Picture pages "元件全图" (TsPanorama) and "标准图库" (TsStdLib).
    QTabWidget *PcPicture;
    QWidget *TsPanorama, *TsStdLib;
    QLabel *ImgM, *LblStandardName, *ImgD;
    QLineEdit *Edt_Dx, *Edt_Dy, *Edt_StudyQty, *Edt_DP1, *Edt_DDP1, *Edt_DPXS;
    QCheckBox *CB_JDYZ;

private:
    bool CanEdit(bool needComponents) const;
    // The main window shows its data page (or this window floats); true without a main window.
    bool DataPageShown() const;
    void ClearWindowBoxes();
    // The field view's frames rebuilt, the component table kept on its row.
    void RebuildFrames();
    void FetchAndFrame(int focusComponent);
    void ShowColumns(QTableView *grid, const QStringList &fields);
    void ShowAllColumns();

    DataSetModel *m_compModel;
    DataSetModel *m_windowModel;
    DataSetModel *m_positionModel;
    bool m_rebuilding = false;
};

extern TFrmNcData *gFrmNcData;
