#pragma once
// The solder-paste sample confirmation "确认锡膏样本": the window picture is measured with every
// sample of the program (in the dialog's own copy of the sample table, never in gdsSnPara), the
// sample that finds the most solder is preselected, and the sample the user confirms comes back
// with its solder area (mm2) and classified picture.

#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TdsSnPara;

class TFrmSnSelect : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSnSelect(QWidget *parent = nullptr);
    ~TFrmSnSelect() override;

    // The window picture; set before showing.
    void SetPicture(const Bitmap24 &picture);
    // The dialog's copy of the sample table.
    TdsSnPara &Samples() const { return *m_samples; }

    // What BtnSave confirmed: 0, 0 and an empty picture until then.
    int ChosenSnId = 0;
    double ChosenArea = 0;
    Bitmap24 ChosenPicture;

    QLabel *ImgM, *DBImage1;
    QTableWidget *GrdM;
    QPushButton *BtnSave, *BtnCancel;
    int VisibleRows() const { return m_visibleRows; }

    // Measures the picture with every sample in SnId order and preselects the best one.
    void MeasureAllSamples(const Bitmap24 &picture);
    void BtnSaveClick();
    void BtnCancelClick();
    // The grid shows round((height + 10) / 198) rows.
    void FormResize();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowSamples();
    void FollowGrid(int row);

    std::unique_ptr<TdsSnPara> m_samples;
    Bitmap24 m_picture;
    int m_visibleRows = 1;
    bool m_filling = false;
};
