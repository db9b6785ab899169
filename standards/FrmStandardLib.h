#pragma once
// The program standard library browser, FrmStandardLib ("元件标准"): the open program's standards
// (a copy of StandardM made at each refresh) by component type with the picture of the current one,
// the search by name, the model for drawing, the link of the selected components, the replace of a
// standard by another and the removal of unused standards. Made once and docked in the main
// window's page TsStandardLib; it floats on top when undocked and docks back instead of closing.
// Its layout keeps the tool panel as wide as the window. What its buttons decide is in
// standards/StandardLib.h. User-interface thread.

#include "foundation/store/dsStandardM.h"
#include "platform/dataset/DataSource.h"

#include <QWidget>

#include <functional>

class DataSetModel;
class QDockWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class TFrmStandardLib : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmStandardLib(QWidget *parent = nullptr);
    ~TFrmStandardLib() override;

    // Handlers.
    void FormShow();
    void BtnRefreshClick();
    void ShowCurrentPicture();
    void GrdTypeCellClick();
    void GrdTypeTitleBtnClick();
    void GrdMTitleBtnClick(int column);
    void BtnFindClick();
    void EdNameExit();
    void BtnAsModelClick();
    void GrdMMouseDown();
    void BtnReplaceClick();
    void BtnClearClick();
    void BtnLinkClick();
    void BtnDockClick();
    // Closing docks the window again.
    void FormClose();

    // What the other windows read: the list's current StandardId (0 without rows) and its rows.
    int CurrentStandardId() const;
    int RecordCount() const;
    // The standard a replace box holds (its tag; 0 = none).
    int SourceId() const { return m_sourceId; }
    int TargetId() const { return m_targetId; }
    const Bitmap24 &Picture() const { return m_picture; }
    TdsStandardM &List() { return m_list; }
    // The floating window is a window of its own, else the window sits in its page.
    bool Floating() const;

    // Takes a standard as the field view's model for drawing (its SetModelStandard).
    using ModelHandler = std::function<void(int standardId)>;
    static void SetModelHandler(ModelHandler handler);

    TDataSource DsM;
    TDataSource DsType;
    QWidget *PanTool, *PanReplace;
    QPushButton *BtnRefresh, *BtnFind, *BtnAsModel, *BtnLink, *BtnClear, *BtnDock, *BtnReplace;
    QLineEdit *EdName, *EdSou, *EdDes;
    QRadioButton *RdbSou, *RdbDes;
    QTableView *GrdType, *GrdM;
    QLabel *ImgM;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildLayout();
    QDockWidget *Dock() const;
    void FollowDock();
    void SetBox(QLineEdit *box, int &tag, int standardId, const QString &name);
    void SetEditMode(bool editMode);

    TdsStandardM m_list;
    DataSetModel *m_listModel = nullptr;
    DataSetModel *m_typeModel = nullptr;
    Bitmap24 m_picture;
    int m_sourceId = 0;
    int m_targetId = 0;
    QDockWidget *m_followedDock = nullptr;
    bool m_formShown = false;
};

extern TFrmStandardLib *gFrmStandardLib;
