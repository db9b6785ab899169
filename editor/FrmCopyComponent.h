#pragma once
// The batch paste window "批量粘贴": the copied components pasted as a grid of rows x columns from the
// first point P1 (row 1, column 1) to the last point P2 (start of the last row and column), both
// taken from the stage. OK pastes and keeps the window open; Close closes and frees it. Non-modal,
// on top. Mode 0 works on the field view's copy buffers; mode 1 copies a panel block as a
// grid of blocks.

#include "foundation/BaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TdsNcCompD;
class TdsNcCompM;

class TFrmCopyComponent : public TBaseForm
{
    Q_OBJECT
public:
    // Mode 0 with the copy buffers it pastes from (kept by the opener).
    TFrmCopyComponent(int mode, TdsNcCompM *clipComps, TdsNcCompD *clipWindows, QWidget *parent = nullptr);

    QLineEdit *Edt0, *Edt2;
    QPushButton *BtnSet1, *BtnSet2;
    QLabel *LblP2, *LblRow, *LblCol;
    QSpinBox *SERow, *SECol;
    QPushButton *BtnOK, *BtnClose;

    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double RowPitch() const { return m_rowPitch; }
    double ColPitch() const { return m_colPitch; }
    int Mode() const { return m_mode; }

    // The Set buttons: the stage position (mode 2) as P1 or P2.
    void BtnSet1Click();
    void BtnSet2Click();
    void UpdatePitch();
    void BtnOKClick();
    // Pastes the grid; the number of components made.
    int PasteArray();
    // Mode 1: the block copied (its BlockID) and its copies into the cells of the grid; the number of
    // blocks made.
    int SourceBlock = 0;
    int CopyBlockArray();

protected:
    void FormShow() override;

private:
    void ShowCounts();
    int m_mode;
    TdsNcCompM *m_clipComps;
    TdsNcCompD *m_clipWindows;
    double m_rowPitch = 0, m_colPitch = 0;
};
