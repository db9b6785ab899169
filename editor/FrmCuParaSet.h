#pragma once
// The copper parameter dialog FrmCuParaSet "铜箔参数设定": samples the copper colour of a side under
// the field view's mark box, previews the pixels within the tolerance in red and saves the reference
// colour, tolerance and area threshold into the chosen side row, then reloads the current side's
// copper reference. Modeless, on top, freed when closed. User-interface thread only.

#include "editor/FrmAoiFovMarkBox.h"
#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class TFrmCuParaSet : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmCuParaSet(QWidget *parent = nullptr);
    ~TFrmCuParaSet() override;

    QComboBox *CBSide;
    QPushButton *BtnImgDef, *BtnSaveCuPara, *BtnCancel2;
    QScrollBar *ScbCuFgyz, *ScbAreaFz;
    QLineEdit *EdCuFgyz, *EdAreaFz, *EdR, *EdG, *EdB;
    QLabel *ImgSou, *ImgCu;

    // The sampled picture and the reference colour the form holds.
    const Bitmap24 &Sample() const { return m_sample; }
    const CopperReference &Reference() const { return m_reference; }
    // Takes a sample as "定义铜箔" does and runs the preview.
    void SetSample(const Bitmap24 &sample);
    const Bitmap24 &Preview() const { return m_preview; }

    // Handlers.
    void BtnImgDefClick();
    void BtnRunClick();
    void ScbCuFgyzChange();
    void ScbAreaFzChange();
    // False when the row was not saved; the dialog then stays open with the reason shown.
    bool BtnSaveCuParaClick();
    void BtnCancel1Click();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowReference();

    Bitmap24 m_sample;
    Bitmap24 m_preview;
    CopperReference m_reference;
    TSamplingMarkBox m_markBox;
};
