#pragma once
// The board background dialog FrmBackParaSet "设定基板底色参数": samples the board background colour
// (set 1) and the silk colour (set 2) of a side under the field view's mark box, or a solder-board
// picture (set 3, also from a file) whose three solder-board values are previewed through the side's
// background record while the bars move; saves the ten values into the side row. Closing reloads
// the background record from the side row. Modeless, on top, freed when closed. User-interface
// thread only.

#include "editor/FrmAoiFovMarkBox.h"
#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

class TFrmBackParaSet : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmBackParaSet(QWidget *parent = nullptr);
    ~TFrmBackParaSet() override;

    QTabWidget *PageControl1;
    QWidget *Ts1, *Ts2, *Ts3;
    QLineEdit *EdR1, *EdG1, *EdB1, *EdR2, *EdG2, *EdB2, *EdR3, *EdG3, *EdB3, *EdCuFgyz;
    QLabel *Img1, *Img2, *Img3;
    QPushButton *BtnImgDef1, *BtnImgDef2, *BtnImgDef3, *BtnClear1, *BtnClear2, *BtnClear3, *Button1;
    QScrollBar *ScbR3, *ScbG3, *ScbB3, *ScbCuFgyz;
    QComboBox *CBSide;
    QPushButton *BtnSaveCuPara, *BtnCancel2;

    // The picture of a set (1..3) and the solder-board preview.
    const Bitmap24 &Picture(int set) const { return m_pictures[static_cast<size_t>(set - 1)]; }
    const Bitmap24 &Preview() const { return m_preview; }

    // Handlers; set is 1..3 (the sender of the original). DefineSet takes a given sample as the
    // define button of the set does with the mark box.
    void BtnImgDef1Click(int set);
    void DefineSet(int set, const Bitmap24 &sample);
    void BtnClear1Click(int set);
    void ScbR3Change(QScrollBar *moved);
    void ScbCuFgyzChange();
    // "From File": false when no picture was taken (cancelled, or a file that cannot be read).
    bool Button1Click();
    // False when nothing was saved: a box that is no number (S2358) or a row not saved; the dialog
    // then stays open.
    bool BtnSaveCuParaClick();
    void BtnCancel1Click();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void PreviewSolderBackground();
    QLineEdit *ColourBox(int index) const;

    std::array<Bitmap24, 3> m_pictures;
    Bitmap24 m_preview;
    TSamplingMarkBox m_markBox;
    bool m_suppressPreview = false;
};
