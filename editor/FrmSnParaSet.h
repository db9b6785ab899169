#pragma once
// The solder-paste parameter dialog FrmSnParaSet "锡膏分割参数设定": adds solder-paste samples of the
// program from the field view's mark box (colour ranges at 3 deviations, the next SNID), deletes the
// current one after asking, sets the side's silk-line value and opens the copper dialog. The sample
// table gdsSnPara is shown in GrdM, one read-only row per sample. Modeless, on top, freed when
// closed. User-interface thread only.

#include "editor/FrmAoiFovMarkBox.h"
#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"

class QPushButton;
class QSpinBox;
class QTableWidget;

class TFrmSnParaSet : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSnParaSet(QWidget *parent = nullptr);
    ~TFrmSnParaSet() override;

    QPushButton *BtnImgAdd, *BtnImgDel, *Button1, *BtnCuParaSetting, *BtnSave, *BtnCancel;
    QTableWidget *GrdM;
    QSpinBox *SpeWhite;

    // Rows of the grid in view, from its height.
    int VisibleRows() const { return m_visibleRows; }

    // Handlers. BtnImgAddClick samples the mark box; AddSample takes a given sample the same way.
    void BtnImgAddClick();
    bool AddSample(const Bitmap24 &sample);
    void BtnImgDelClick();
    // False when the silk-line value was not saved (the reason is shown).
    bool Button1Click();
    void BtnCuParaSettingClick();
    void BtnSaveClick();
    void BtnCancelClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    // The grid shows round((height + 10) / 133) rows; run on every resize.
    void FormResize();

private:
    // Fills the grid from gdsSnPara, the table's current row selected.
    void ShowSamples();
    // Moves gdsSnPara to the sample of the grid's current row.
    void FollowGrid(int row);

    TSamplingMarkBox m_markBox;
    int m_visibleRows = 1;
    bool m_filling = false;
};
