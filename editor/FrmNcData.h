#pragma once
// The component data window (TFrmNcData, "数据窗口", global gFrmNcData): the components of the open
// program side, the inspection windows of the current component and the camera positions as grids
// over the document's data sources, the position label and navigator, the find dialog, the study
// and pause flags of all components, deleting and purging components, the sort of the component grid
// and the camera-position popup. Docked into the main window's data page. Nothing is stored by the
// window itself. User-interface thread only.

#include <QDialog>
#include <QWidget>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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
    // The scroll handler of the component table: the position label; auto-move goes to the component.
    void ShowComponentData();

    // Handlers. The confirming ones ask first; find takes the text and mode of the dialog, or asks
    // with it when none is given.
    void BtnNcFindClick();
    bool FindComponent(const QString &text, bool exact);
    void SetAllFlag(bool study, bool on);
    void BtnNcdDelCompClick();
    void BtnPurgeClick();
    void CkbNcAutoMoveClick();
    void GrdMTitleClick(int column);
    void DeleteCameraPositionClick();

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

private:
    bool CanEdit(bool needComponents) const;
    void ShowColumns(QTableView *grid, const QStringList &fields);

    DataSetModel *m_compModel;
    DataSetModel *m_windowModel;
    DataSetModel *m_positionModel;
};

extern TFrmNcData *gFrmNcData;
