/*
 * Takes a picture from under the mark box, averages its colour into m_reference and paints a
 * preview of the pixels near that colour. The sample stays in m_sample, so each move of a bar runs
 * BtnRunClick on it again without a new picture. Until a sample is taken, m_reference holds what
 * the constructor read from the program side. Saving combines that colour with the bar values,
 * writes them to the side chosen in CBSide and then refreshes the shared CopperRef in
 * gSideDataManage.
 */
#include "editor/FrmCuParaSet.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFovMarkBox.h"
#include "editor/SideColourRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "vision/SolderFunctions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

TFrmCuParaSet::TFrmCuParaSet(QWidget *parent) : TBaseForm(parent)
{
    SetUpSamplingDialog(this, "FrmCuParaSet", QStringLiteral("铜箔参数设定"));
    auto button = [this](const char *name, const QString &caption) {
        return NewSamplingButton(this, name, caption);
    };
    auto edit = [this](const char *name) { return NewValueBox(this, name, true); };
    auto bar = [this](const char *name) { return NewValueBar(this, name, 0, 255, 5); };
    auto picture = [this](const char *name) { return NewSamplePicture(this, name); };

    auto *root = new QVBoxLayout(this);
    auto *sideRow = new QHBoxLayout;
    sideRow->addWidget(new QLabel(QStringLiteral("当前面"), this));
    // This box picks only the row that a save writes to. Changing it loads nothing, so the colour
    // and bar values on screen stay as they are.
    CBSide = new QComboBox(this);
    CBSide->setObjectName(QStringLiteral("CBSide"));
    CBSide->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    sideRow->addWidget(CBSide);
    BtnImgDef = button("BtnImgDef", QStringLiteral("定义铜箔"));
    sideRow->addWidget(BtnImgDef);
    sideRow->addStretch();
    root->addLayout(sideRow);

    auto *pictures = new QHBoxLayout;
    ImgSou = picture("ImgSou");
    ImgCu = picture("ImgCu");
    pictures->addWidget(ImgSou);
    pictures->addWidget(ImgCu);
    root->addLayout(pictures);

    auto *grid = new QGridLayout;
    ScbCuFgyz = bar("ScbCuFgyz");
    EdCuFgyz = edit("EdCuFgyz");
    grid->addWidget(new QLabel(QStringLiteral("分割阈值："), this), 0, 0);
    grid->addWidget(ScbCuFgyz, 0, 1);
    grid->addWidget(EdCuFgyz, 0, 2);
    ScbAreaFz = bar("ScbAreaFz");
    EdAreaFz = edit("EdAreaFz");
    auto *areaLabel = new QLabel(QStringLiteral("面积阈值(测锡膏)："), this);
    grid->addWidget(areaLabel, 1, 0);
    grid->addWidget(ScbAreaFz, 1, 1);
    grid->addWidget(EdAreaFz, 1, 2);
    // The area row is hidden but still in use: its bar takes the stored value on opening, and
    // saving writes it back.
    areaLabel->setVisible(false);
    ScbAreaFz->setVisible(false);
    EdAreaFz->setVisible(false);
    root->addLayout(grid);

    auto *colour = new QHBoxLayout;
    EdR = edit("EdR");
    EdG = edit("EdG");
    EdB = edit("EdB");
    for (auto [caption, box] : {std::pair{"R", EdR}, std::pair{"G", EdG}, std::pair{"B", EdB}}) {
        colour->addWidget(new QLabel(QString::fromLatin1(caption), this));
        colour->addWidget(box);
    }
    root->addLayout(colour);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSaveCuPara = button("BtnSaveCuPara", QStringLiteral("保存"));
    BtnCancel2 = button("BtnCancel2", QStringLiteral("退出"));
    buttons->addWidget(BtnSaveCuPara);
    buttons->addWidget(BtnCancel2);
    root->addLayout(buttons);

    connect(BtnImgDef, &QPushButton::clicked, this, &TFrmCuParaSet::BtnImgDefClick);
    connect(ScbCuFgyz, &QScrollBar::valueChanged, this, &TFrmCuParaSet::ScbCuFgyzChange);
    connect(ScbAreaFz, &QScrollBar::valueChanged, this, &TFrmCuParaSet::ScbAreaFzChange);
    connect(BtnSaveCuPara, &QPushButton::clicked, this, [this] { BtnSaveCuParaClick(); });
    connect(BtnCancel2, &QPushButton::clicked, this, &TFrmCuParaSet::BtnCancel1Click);

    // FormCreate: the current side's values; a side that cannot be read opens with the defaults.
    EdCuFgyz->setText(QString::number(ScbCuFgyz->value()));
    EdAreaFz->setText(QString::number(ScbAreaFz->value()));
    if (gSideDataManage) {
        // A side name that is not in the list leaves the first entry, A, selected.
        CBSide->setCurrentText(gSideDataManage->SideName);
        if (TdsProgSide *sides = gSideDataManage->ProgSide.get()) {
            try {
                double r = 0, g = 0, b = 0, fz = 0, area = 0;
                if (sides->GetCopperParams(r, g, b, fz, area)) {
                    // The reference keeps the stored values unrounded, while the bars hold whole
                    // numbers: a tolerance of 12.6 shows as 13, and 13 is what a save would write.
                    // The signals are already connected, so setValue runs the change handlers;
                    // with no sample yet they update the text and leave the colour alone.
                    m_reference = CopperReference{r, g, b, fz, area};
                    ScbCuFgyz->setValue(static_cast<int>(std::lround(fz)));
                    ScbAreaFz->setValue(static_cast<int>(std::lround(area)));
                }
            } catch (const std::exception &) {
            }
        }
    }
    ShowReference();
}

TFrmCuParaSet::~TFrmCuParaSet()
{
    // Placed in the destructor so that it runs however the dialog ends, including when its parent
    // destroys it.
    gPublicFunc.EnableFovTools();
}

void TFrmCuParaSet::ShowReference()
{
    EdR->setText(SideColourRules::FormatColour(m_reference.CuR));
    EdG->setText(SideColourRules::FormatColour(m_reference.CuG));
    EdB->setText(SideColourRules::FormatColour(m_reference.CuB));
}

void TFrmCuParaSet::FormShow()
{
    TBaseForm::FormShow();
    // Paired with End in closeEvent, so the mark box is in use only while the dialog is open.
    m_markBox.Begin();
}

void TFrmCuParaSet::closeEvent(QCloseEvent *event)
{
    m_markBox.End();
    TBaseForm::closeEvent(event);
}

void TFrmCuParaSet::BtnImgDefClick()
{
    const Bitmap24 sample = SampleLiveMarkBox();
    // An empty picture is ignored, and the previous sample, preview and reference colour remain.
    if (!sample.IsEmpty())
        SetSample(sample);
}

void TFrmCuParaSet::SetSample(const Bitmap24 &sample)
{
    m_sample = sample;
    ShowSamplePicture(ImgSou, m_sample);
    BtnRunClick();
}

// Recomputes the reference colour and the preview from the held sample. It is called for a new
// sample and for each bar change, and without a sample it returns early so that the colour loaded
// from the side is not overwritten.
void TFrmCuParaSet::BtnRunClick()
{
    if (m_sample.IsEmpty())
        return;
    double r = 0, g = 0, b = 0;
    gSolderFunc.MeanColor(m_sample, r, g, b);
    // Only the three colour parts change here. The tolerance and area in m_reference keep their
    // last loaded or saved values, and the bars hold the current ones.
    m_reference.CuR = r;
    m_reference.CuG = g;
    m_reference.CuB = b;
    m_preview = SideColourRules::PaintNearColour(m_sample, r, g, b, ScbCuFgyz->value());
    ShowSamplePicture(ImgCu, m_preview);
    ShowReference();
}

void TFrmCuParaSet::ScbCuFgyzChange()
{
    EdCuFgyz->setText(QString::number(ScbCuFgyz->value()));
    BtnRunClick();
}

void TFrmCuParaSet::ScbAreaFzChange()
{
    EdAreaFz->setText(QString::number(ScbAreaFz->value()));
    // The area value does not enter the preview, so this repaints the same picture.
    BtnRunClick();
}

bool TFrmCuParaSet::BtnSaveCuParaClick()
{
    QString error;
    TdsProgSide *sides = gSideDataManage ? gSideDataManage->ProgSide.get() : nullptr;
    // Works on a copy so that a failed save leaves m_reference untouched. The tolerance and area
    // come from the bars, which may have moved since the values were loaded.
    CopperReference saved = m_reference;
    saved.CuFZ = ScbCuFgyz->value();
    saved.CuArea = ScbAreaFz->value();
    if (!sides) {
        error = QStringLiteral("No program side");
    } else if (SideColourRules::SaveCopperParams(*sides, CBSide->currentText(), saved, error)) {
        m_reference = saved;
        CopperReference &ref = gSideDataManage->CopperRef;
        // The shared reference is read back from the store instead of being copied from the saved
        // values, because the side chosen in the box need not be the current one.
        sides->GetCopperParams(ref.CuR, ref.CuG, ref.CuB, ref.CuFZ, ref.CuArea);
        return true;
    }
    // Reached both without a program side and after a refused save; in the second case the text is
    // the one SaveCopperParams put into error.
    gPublicFunc.ShowDialog(error, kDialogError, true);
    return false;
}

void TFrmCuParaSet::BtnCancel1Click()
{
    // Goes through closeEvent, so the mark box is ended just as when the window is closed from its
    // title bar. A colour that was sampled but not saved is lost with the dialog.
    close();
}
