#pragma once
// The panel-block window "多连扳设置": the blocks of the current side in a grid, the bad-block
// percentage, the one-code flag and the turn step; the blocks themselves are frames over the board
// overview. Modeless; freed when closed. On closing every block of the side takes the percentage,
// the components are assigned to the blocks again and the run engine rebuilds its lists.

#include "foundation/BaseForm.h"

#include <memory>

class DataSetModel;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;
class TDataSource;

class TFrmBlock : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmBlock(QWidget *parent = nullptr);
    ~TFrmBlock() override;

    QWidget *PanTools;
    QTableView *DBGridEh1;
    QSpinBox *SpeM, *SpeAngle;
    QCheckBox *CbUseOneCode;
    QPushButton *BtnNew, *SBDelete, *SRotate, *BtdMarkAdd, *BtnClose;

    void BtnNewClick();
    void SBDeleteClick();
    void SRotateClick();
    void BtdMarkAddClick();
    void BtnCloseClick() { close(); }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormClose();
    void FormDestroy();
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model = nullptr;
    bool m_closed = false;
};

// The main window's "ActEditBlock": opens the window when no test runs, a program with sides is
// open and no block window is open. The window opened, or null.
TFrmBlock *OpenBlockWindow(QWidget *owner);
