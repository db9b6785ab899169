#pragma once
// The CAD part-number link window "CAD数据链接标准": the CAD part numbers of the current side
// (unlinked first, linked ones in red) and the components of the selected one; it drives the camera
// to them one after another and links all of them at once to a standard that is picked, registered
// from the selected frame or taken from the central public library, cancels a link and turns a part
// number's components by 90 degrees. Modeless and on top; frees itself when closed.

#include "foundation/BaseForm.h"
#include "foundation/store/dsCad.h"
#include "foundation/store/dsNcCompM.h"

#include <memory>

class DataSetModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSource;

class TFrmCadLinkBz : public TBaseForm
{
    Q_OBJECT
public:
    // startCompId: the component of the frame focused in the field view, 0 for none.
    explicit TFrmCadLinkBz(int startCompId, QWidget *parent = nullptr);
    ~TFrmCadLinkBz() override;

    // The main window's CAD link action: after the mark correction and with no such window open,
    // S2312 when the side has no CAD components, else the window for the focused frame's component.
    static void ActFileCADLinkExecute(QWidget *parent);

    QTableView *GrdM;      // the part numbers
    QTableView *DBGridEh1; // the components of the selected part number
    QLabel *PDisp;         // linked / total
    QLineEdit *CBSide;
    QPushButton *BtnLink, *BtnRegstand, *BtnCancelLink, *BtnRotate, *BtnToNc, *BitBtn2, *BitBtn1, *BtnClose;
    QCheckBox *CB_Add, *Cb_AutoToItem;

    TdsNcCompM &Components() { return m_comps; }
    TdsCad1 &PartNumbers() { return m_list; }
    int LinkedCount() const { return m_linked; }
    int TotalCount() const { return m_total; }
    bool StepFlag() const { return m_step; }
    // The current part number, empty without one.
    QString CurrentPartNumber() const;
    // Makes a part number current (as a click on its row).
    bool SelectPartNumber(const QString &partNumber);
    // Makes a component of the current part number current (as a click on its row).
    bool SelectComponent(int compId);

    void BtnLinkClick();
    void LinkCadName(int standardId);
    void BtnToNcClick();
    void BtnRegstandClick();
    void BtnCancelLinkClick();
    void BtnRotateClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void ClearStepFlag();

protected:
    void FormShow() override;

private:
    bool HasRows() const;
    // The part number of the selected frame made current; S1371 without a selected frame.
    bool LocateSelectedPartNumber();
    bool ConfirmRelink();
    void SetLinkState(bool linked);
    void ShowCounts();
    void RefreshGrids();
    void RebuildFrames();

    int m_startCompId;
    TdsNcCompM m_comps;
    TdsCad1 m_list;
    std::unique_ptr<TDataSource> m_listSource, m_compSource;
    DataSetModel *m_listModel = nullptr, *m_compModel = nullptr;
    int m_linked = 0;
    int m_total = 0;
    bool m_step = false;
    bool m_shown = false;
};
