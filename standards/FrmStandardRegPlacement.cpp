// The registration editor's tools that make or place several windows at once: generation through
// the IC pin analysis dialog, automatic locating, linking and alignment, the arrow keys and the
// silk presets. The rules live in StandardRegModel.

#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "editor/ProgramSetRules.h"
#include "foundation/Conversions.h"
#include "foundation/StandardHelpers.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgMain.h"
#include "standards/FrmStandardRegIc.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace {

// The parent owns the button, so nothing here deletes it. The object name has to stay as passed:
// BtnWhiteClick tells white from black by it.
QPushButton *ToolButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// Needs PanTools with its horizontal layout, and BtnGenSnPin and BtnGenBfhDot already created,
// since they are only connected here.
void TFrmStandardReg::CreatePlacementControls()
{
    auto *tools = static_cast<QHBoxLayout *>(PanTools->layout());
    // With 5 items in the layout the new ones go in from index 4 to 9 and the stretch ends up at
    // 10.
    const int at = tools->count() - 1; // before the stretch
    BtnGenIcPin = ToolButton(PanTools, "BtnGenIcPin", "IC脚分析定义");
    BtnAutoGoto = ToolButton(PanTools, "BtnAutoGoto", "自动定位");
    BtnAutoLink = ToolButton(PanTools, "BtnAutoLink", "自动链接");
    CkbAutoAlign = new QCheckBox(QStringLiteral("自动对齐"), PanTools);
    CkbAutoAlign->setObjectName(QStringLiteral("CkbAutoAlign"));
    BtnWhite = ToolButton(PanTools, "BtnWhite", "白色丝印");
    BtnBlack = ToolButton(PanTools, "BtnBlack", "黑色丝印");
    int i = at;
    for (QWidget *w : std::initializer_list<QWidget *>{BtnGenIcPin, BtnAutoGoto, BtnAutoLink, CkbAutoAlign,
                                                       BtnWhite, BtnBlack})
        tools->insertWidget(i++, w);
    // Takes the focus from the grid while the arrow keys move frames.
    EdTmp = new QLineEdit(PanTools);
    EdTmp->setObjectName(QStringLiteral("EdTmp"));
    EdTmp->setFixedSize(1, 1);
    tools->addWidget(EdTmp);

    connect(BtnGenIcPin, &QPushButton::clicked, this, [this] { BtnGenIcPinClick(BtnGenIcPin); });
    connect(BtnGenSnPin, &QPushButton::clicked, this, [this] { BtnGenIcPinClick(BtnGenSnPin); });
    connect(BtnGenBfhDot, &QPushButton::clicked, this, [this] { BtnGenIcPinClick(BtnGenBfhDot); });
    connect(BtnAutoGoto, &QPushButton::clicked, this, [this] { BtnAutoGotoClick(); });
    connect(BtnAutoLink, &QPushButton::clicked, this, [this] { BtnAutoLinkClick(); });
    connect(CkbAutoAlign, &QCheckBox::clicked, this, [this] { CkbAutoAlignClick(); });
    connect(BtnWhite, &QPushButton::clicked, this, [this] { BtnWhiteClick(BtnWhite); });
    connect(BtnBlack, &QPushButton::clicked, this, [this] { BtnWhiteClick(BtnBlack); });
}

// Collects windows in a modal dialog and hands them to the model under the kind of the button
// pressed. The prefix and the kind have to be set before exec, because AssignId and TrackDrag read
// them while the user draws.
void TFrmStandardReg::BtnGenIcPinClick(QPushButton *button)
{
    if (m_busy || !m_model.WorkD().HasRecords() || m_model.StandardPicture().IsEmpty())
        return;
    if (!SaveWindowParameters())
        return;
    using Generation = StandardRegModel::Generation;
    const Generation generation = button == BtnGenIcPin   ? Generation::IcPin
                                  : button == BtnGenSnPin ? Generation::SolderPin
                                                          : Generation::WaveDot;
    const int sum = m_model.EstimateGeneratedWindows(generation, gdsSnPara);

    TFrmStandardRegIc dialog(this);
    IcPinLayout &layout = dialog.Layout();
    dialog.Picture() = m_model.StandardPicture();
    const CompTables comps = ProgramCompTables();
    // Past the windows generated before as well, so that two generations never share an id.
    layout.NextWindowId = std::max(comps.MaxYJIDD ? comps.MaxYJIDD() : 0, m_model.LargestWindowId());
    layout.ComponentId = gdsProgMain ? gdsProgMain->YJID() : 0;
    // An estimate of 24 presets 23; an estimate of 0 presets 9.
    dialog.SpeM->setValue(sum > 0 ? sum - 1 : 9);
    dialog.BtnSingleP->show();
    dialog.BtnSingle->hide();
    dialog.BtnCircular->hide();
    QString kind, prefix, hint;
    if (generation == Generation::IcPin) {
        prefix = kind = hint = QStringLiteral("IC");
    } else if (generation == Generation::SolderPin) {
        prefix = QStringLiteral("SD");
        kind = hint = QStringLiteral("SOLDER");
    } else {
        dialog.BtnSingle->show();
        // In the wave case the crest check box decides: checked gives CREST, the prefix CR and the
        // circle tool, unchecked gives CAF and CA. The circle tool stays hidden for CAF because
        // TrackDrag marks each circle as CREST.
        const bool crest = CkbAsCrest->isChecked();
        dialog.BtnCircular->setVisible(crest);
        prefix = hint = crest ? QStringLiteral("CR") : QStringLiteral("CA");
        kind = crest ? QStringLiteral("CREST") : QStringLiteral("CAF");
    }
    layout.NamePrefix = prefix;
    layout.NewFrameKind = kind;
    dialog.setToolTip(hint);
    if (dialog.exec() != QDialog::Accepted)
        return;

    PanMResize();
    // These pointers lead into the dialog's own frames, so they have to be used before the local
    // dialog goes out of scope.
    std::vector<const TFrameModel *> frames;
    for (Tmyframe *frame : dialog.VisibleFrames())
        frames.push_back(frame);
    // The board kind comes from the side data when that exists, and from the settings otherwise.
    const int boardKind = gSideDataManage ? gSideDataManage->AppliModelID : m_settings.boardKind;
    for (TFrameModel *frame : m_model.ReplaceGeneratedWindows(kind, frames, dialog.Picture(), boardKind))
        frame->Visible = CkbViewFrame->isChecked();
    BindFrames();
    ShowCurrentWindow();
    PanM->update();
}

// AutoLocate is handed a callback that repaints and processes events, so clicks can arrive in the
// middle of the run. The disabled button is what marks a run: this handler and BtnAutoLinkClick
// both test it. The grid is locked as well, so that it takes no input meanwhile.
void TFrmStandardReg::BtnAutoGotoClick()
{
    if (m_busy || !BtnAutoGoto->isEnabled())
        return;
    BtnAutoGoto->setEnabled(false);
    GrdD->setEnabled(false);
    m_model.AutoLocate(
        [this] {
            PanM->update();
            QCoreApplication::processEvents();
        },
        CkbAutoAlign->isChecked());
    GrdD->setEnabled(true);
    BtnAutoGoto->setEnabled(true);
    PanM->update();
}

// Links first and then locates, so that BtnAutoGotoClick works on the windows as AutoLink left
// them.
void TFrmStandardReg::BtnAutoLinkClick()
{
    if (m_busy || !BtnAutoGoto->isEnabled() || m_model.Locating())
        return;
    BtnAutoLink->setEnabled(false);
    m_model.AutoLink();
    BtnAutoLink->setEnabled(true);
    ShowCurrentWindow();
    BtnAutoGotoClick();
}

void TFrmStandardReg::CkbAutoAlignClick()
{
    if (m_busy || !CkbAutoAlign->isChecked())
        return;
    m_model.AutoAlign();
    PanM->update();
}

void TFrmStandardReg::BtnWhiteClick(QPushButton *button)
{
    if (m_busy || !button)
        return;
    const SilkPreset preset =
        SilkPresetOf(button->objectName().compare(QLatin1String("BtnWhite"), Qt::CaseInsensitive) == 0);
    // Setting these controls can fire their handlers one by one; m_busy marks that, and a single
    // RefreshPreview follows once all the values are in place.
    m_busy = true;
    WidgetHelpers::SetChannelChecks(preset.NA, CkbR, CkbB, CkbG);
    RbAvgColor->setChecked(true);
    ScbBrightNess->setValue(RoundHalfEven(preset.XB));
    ScbContrast->setValue(Conversions::ContrastToScroll(preset.XA));
    // The text comes from the preset itself, not from the brightness scroll position, which was
    // rounded to a whole number.
    Edt_XB->setText(ProgramSetRules::FormatMm(preset.XB));
    Edt_XA->setText(ProgramSetRules::FormatMm(preset.XA));
    m_busy = false;
    RefreshPreview();
}

// Returns true only when the key was used up here: an arrow with Ctrl or Shift that the model
// accepted. An accepted Alt nudge repaints the panel but is reported as false, as is a key that is
// no arrow.
bool TFrmStandardReg::ArrowKeyDown(QKeyEvent *event)
{
    // The match below is exact, so Ctrl and Shift together select none of the three. Masking the
    // other flags first keeps, for example, the keypad modifier from spoiling the comparison.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier, shift = mods == Qt::ShiftModifier,
               alt = mods == Qt::AltModifier;
    if (!ctrl && !shift && !alt)
        return false;
    if (EdTmp->isEnabled())
        EdTmp->setFocus();
    using Arrow = StandardRegModel::Arrow;
    Arrow arrow = Arrow::None;
    switch (event->key()) {
    case Qt::Key_Left:
        arrow = Arrow::Left;
        break;
    case Qt::Key_Up:
        arrow = Arrow::Up;
        break;
    case Qt::Key_Right:
        arrow = Arrow::Right;
        break;
    case Qt::Key_Down:
        arrow = Arrow::Down;
        break;
    default:
        break;
    }
    if (m_busy || !m_model.NudgeSelectedFrames(arrow, ctrl, shift, alt))
        return false;
    if (!alt)
        RefreshPreview();
    PanM->update();
    return arrow != Arrow::None && !alt;
}
