// The window editing of the registration editor: frames and mask, deleting, order, sorting, kind
// change, colour controls with the live preview, the per-kind controls and the viewer buttons. The
// rules live in StandardRegModel; this file wires the controls to them.

#include "standards/FrmStandardReg.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/ProgramSetRules.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "vision/CharReading.h"
#include "vision/CharVerification.h"
#include "vision/CopperCheck.h"
#include "vision/PictureCodecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Msg(const QString &id)
{
    return TheMessageTable().Text(id);
}

// The caption literals are Chinese, so their bytes are read as UTF-8. The object name is plain
// ASCII, for which Latin-1 is enough. The parent owns the button, so nobody deletes it by hand.
QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

int IntOf(const QLineEdit *edit)
{
    return RoundHalfEven(edit->text().trimmed().toDouble());
}

// The selected frames in their order before any of them moves.
std::vector<TFrameModel *> SelectedFrames(TFramePanel &panel)
{
    // Pointers are collected instead of indices: restacking in the caller's loop shifts the
    // positions in the panel, and a loop over live indices could skip a frame or visit one twice.
    std::vector<TFrameModel *> selected;
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.At(i).FocusMode() > 0)
            selected.push_back(&panel.At(i));
    return selected;
}

// The sheet must already carry a QGridLayout, since the cast is not checked. rowCount() names the
// row after the last one, so the control lands below what is there and spans both columns.
void AddToGrid(QWidget *sheet, QWidget *control)
{
    auto *grid = static_cast<QGridLayout *>(sheet->layout());
    grid->addWidget(control, grid->rowCount(), 0, 1, 2);
}

} // namespace

// Adds the editing controls to a window whose base controls (PanD, PanDetail, GrdD, the kind
// sheets) and layouts must exist already. Initial values are set before the signals are connected,
// so that building the window runs no handler on a half-built state.
void TFrmStandardReg::CreateEditingControls()
{
    PanTools = new QWidget(this);
    PanTools->setObjectName(QStringLiteral("PanTools"));
    auto *tools = new QHBoxLayout(PanTools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(BtnModiToReg = Button(PanTools, "BtnModiToReg", "修改注册类型"));
    tools->addWidget(BtnSendToBack = Button(PanTools, "BtnSendToBack", "置后"));
    tools->addWidget(BtnBringToFront = Button(PanTools, "BtnBringToFront", "置前"));
    CkbViewFrame = new QCheckBox(QStringLiteral("显示检测框"), PanTools);
    CkbViewFrame->setObjectName(QStringLiteral("CkbViewFrame"));
    CkbViewFrame->setChecked(true);
    tools->addWidget(CkbViewFrame);
    CkbAsCrest = new QCheckBox(QStringLiteral("波峰焊视图"), PanTools);
    CkbAsCrest->setObjectName(QStringLiteral("CkbAsCrest"));
    CkbAsCrest->setChecked(true);
    tools->addWidget(CkbAsCrest);
    tools->addStretch(1);
    // The toolbar goes in at index 0, above what the window layout already holds. That layout has
    // to be a QVBoxLayout for the unchecked cast.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, PanTools);

    // The mask frame and the lead-length guide over the window picture, the preview beside it.
    Dwk = Tmyframe::Create(*PanD);
    // The mask frame starts hidden and appears only through C_DwkYn. Its position reaches the
    // model when the mouse is released, not while it is being dragged.
    Dwk->SetName(QStringLiteral("Dwk"));
    Dwk->Fixed = true;
    Dwk->Visible = false;
    Dwk->ShowHint = false;
    Dwk->WriteFrameColor(0x00FFFF);
    Dwk->WriteFocusMode(1);
    Dwk->OnMouseUp = [this](QObject &, MouseButton, ShiftState, int, int) { DwkMouseUp(); };
    // The two bars and the preview label below are placed by hand on PanD, outside any layout.
    // ShowIcLeadGuide and ViewOcvClick set their geometry and show them.
    LblIcLeft = new QLabel(PanD);
    LblIcLeft->setObjectName(QStringLiteral("LblIcLeft"));
    LblIcLeft->setStyleSheet(QStringLiteral("background: blue"));
    LblIcRight = new QLabel(PanD);
    LblIcRight->setObjectName(QStringLiteral("LblIcRight"));
    LblIcRight->setStyleSheet(QStringLiteral("background: red"));
    LblIcLeft->hide();
    LblIcRight->hide();
    HWindowXCtrl1 = new QLabel(PanD);
    HWindowXCtrl1->setObjectName(QStringLiteral("HWindowXCtrl1"));
    HWindowXCtrl1->hide();

    BtnReset = Button(PanDetail, "BtnReset", "复位");
    auto *detail = static_cast<QGridLayout *>(PanDetail->layout());
    detail->addWidget(BtnReset, detail->rowCount(), 1);

    BtnShortView = Button(GpbShort, "BtnShortView", "观察");
    AddToGrid(GpbShort, BtnShortView);
    BtnViewRedGlue = Button(TSRedGlue, "BtnViewRedGlue", "观察");
    AddToGrid(TSRedGlue, BtnViewRedGlue);
    BtnSolderView = Button(PSolder, "BtnSolderView", "观察");
    PSolder->layout()->addWidget(BtnSolderView);
    BtnViewHole = Button(TsHole, "BtnViewHole", "观察");
    AddToGrid(TsHole, BtnViewHole);
    BtnCuView = Button(TSCuImpurity, "BtnCuView", "观察");
    AddToGrid(TSCuImpurity, BtnCuView);
    BChip = Button(TsChip, "BChip", "观察");
    AddToGrid(TsChip, BChip);

    GrdDMenu = new QMenu(GrdD);
    QAction *n2 = GrdDMenu->addAction(QStringLiteral("删除"));
    n2->setObjectName(QStringLiteral("N2"));
    // Without this policy the grid would not emit customContextMenuRequested and the delete menu
    // would not open.
    GrdD->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid the point arrives in viewport coordinates, so it is
    // mapped through the viewport. Mapping through GrdD itself would shift the menu by the size of
    // the headers.
    connect(GrdD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { GrdDMenu->popup(GrdD->viewport()->mapToGlobal(at)); });
    connect(n2, &QAction::triggered, this, [this] { N2Click(); });
    connect(GrdD->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GrdDTitleClick(column); });

    connect(BtnModiToReg, &QPushButton::clicked, this, [this] { BtnModiToRegClick(); });
    connect(BtnSendToBack, &QPushButton::clicked, this, [this] { BtnSendToBackClick(); });
    connect(BtnBringToFront, &QPushButton::clicked, this, [this] { BtnBringToFrontClick(); });
    connect(CkbViewFrame, &QCheckBox::toggled, this, [this](bool on) { CkbViewFrameClick(on); });
    connect(CkbAsCrest, &QCheckBox::toggled, this, [this](bool on) { CkbViewFrameClick(on); });
    connect(BtnReset, &QPushButton::clicked, this, [this] { BtnResetClick(); });
    // Uses clicked, not toggled, so only the user's click gets here; setChecked from code does
    // not. The colour boxes below work the same way.
    connect(C_DwkYn, &QCheckBox::clicked, this, [this] { C_DwkYnClick(); });
    for (QCheckBox *box : {CkbR, CkbG, CkbB})
        connect(box, &QCheckBox::clicked, this, [this] { ColorControlsChange(); });
    for (QRadioButton *rb : {RbMultiColor, RbAvgColor, RbMaxColor})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Changing from one radio button to another fires toggled twice, off for the old and
            // on for the new. Acting on the second alone gives one refresh per change.
            if (on)
                ColorControlsChange();
        });
    // Unlike clicked, valueChanged also fires when code sets the value. The handlers therefore
    // test m_busy, which must be set while several controls are being filled.
    connect(ScbBrightNess, &QScrollBar::valueChanged, this, [this] { ColorControlsChange(); });
    connect(ScbContrast, &QScrollBar::valueChanged, this, [this] { ColorControlsChange(); });
    connect(SE_TBN, &QSpinBox::valueChanged, this, [this] { ColorControlsChange(); });
    connect(CB_InspectKind, &QComboBox::currentTextChanged, this, [this] { CB_InspectKindChange(); });
    connect(SE_IcInspectLength, &QSpinBox::valueChanged, this, [this] { SE_IcInspectLengthChange(); });
    connect(SBChip, &QScrollBar::valueChanged, this, [this] { SBChipChange(); });
    connect(SpeAllowShortQty, &QSpinBox::valueChanged, this, [this] {
        if (!m_busy)
            RefreshPreview();
    });
    // The ranges come before the connects: clamping a value that lies outside the new range emits
    // valueChanged and would start a preview too early.
    OcvFw->setRange(10, 50);
    OcvSize->setRange(5, 200);
    connect(OcvFw, &QScrollBar::valueChanged, this, [this] { ViewOcvClick(QStringLiteral("OCV")); });
    connect(OcvSize, &QScrollBar::valueChanged, this, [this] { ViewOcvClick(QStringLiteral("OCV")); });
    connect(gassbox, &QComboBox::currentIndexChanged, this, [this] { ViewOcvClick(QStringLiteral("OCV")); });
    // Pairs each bar with the edit that mirrors it. The edit is read-only, so the bar stays the
    // only source of the value.
    for (auto [bar, edit] : {std::pair{Closing1, EdtClose1}, {Closing2, EdtClose2}, {Fz, EdtFz}}) {
        edit->setReadOnly(true);
        connect(bar, &QScrollBar::valueChanged, this, [this, edit = edit](int v) {
            // The text follows the bar even while m_busy is set, so it also fits after a record is
            // loaded. Only the preview on the next line is held back, inside ViewOcvClick.
            edit->setText(QString::number(v));
            ViewOcvClick(QStringLiteral("OCR"));
        });
    }
    connect(BlackWhite, &QComboBox::currentIndexChanged, this,
            [this] { ViewOcvClick(QStringLiteral("OCR")); });
    // This bar counts in tenths, so position 15 is shown as 1.5 in the format of FormatMm. The bar
    // for the maximum below counts in whole units and is shown as it is.
    connect(SbSize_min, &QScrollBar::valueChanged, this,
            [this](int v) { LblMin->setText(ProgramSetRules::FormatMm(v / 10.0)); });
    connect(SbSize_max, &QScrollBar::valueChanged, this,
            [this](int v) { LblMax->setText(QString::number(v)); });

    connect(BtnShortView, &QPushButton::clicked, this, [this] { BtnShortViewClick(); });
    connect(BtnViewRedGlue, &QPushButton::clicked, this, [this] { BtnViewRedGlueClick(); });
    connect(BtnSolderView, &QPushButton::clicked, this, [this] { BtnSolderViewClick(); });
    connect(BtnViewHole, &QPushButton::clicked, this, [this] { BtnViewHoleClick(); });
    connect(BtnCuView, &QPushButton::clicked, this, [this] { BtnCuViewClick(); });
    connect(BChip, &QPushButton::clicked, this, [this] { BChipClick(); });
}

// Only the frames in the panel at the time of the call get the handler, so frames that are added
// later need another call. Frames that are no Tmyframe are passed over.
void TFrmStandardReg::BindFrames()
{
    for (int i = 0; i < m_model.FramesM().Count(); ++i)
        if (auto *frame = dynamic_cast<Tmyframe *>(&m_model.FramesM().At(i)))
            frame->OnMouseUp = [this](QObject &, MouseButton, ShiftState, int, int) { BaseFrameMouseUp(); };
}

void TFrmStandardReg::BaseFrameMouseUp()
{
    if (m_busy)
        return;
    // The answer of the model decides whether the window picture has to be computed again. The
    // repaint below happens in both cases, because the frame may have moved on screen.
    if (m_model.FramesMouseUp())
        RefreshPreview();
    PanM->update();
}

void TFrmStandardReg::C_DwkYnClick()
{
    Dwk->Visible = C_DwkYn->isChecked();
    PanD->update();
}

void TFrmStandardReg::DwkMouseUp()
{
    // Dwk is placed in the coordinates of PanD, while the mask is stored relative to the picture.
    // With ImgD at 10 and Dwk at 35 the stored left is 25.
    m_model.StoreMask(Dwk->Left - ImgD->Left, Dwk->Top - ImgD->Top, Dwk->width1(), Dwk->height1());
}

// Rebuilds m_shown from the controls and redraws what depends on it. The viewer buttons work on
// m_shown, so a changed control has to pass through here before a viewer opens. Without a record
// nothing is touched and the last picture stays.
void TFrmStandardReg::RefreshPreview()
{
    if (!m_model.WorkD().HasRecords())
        return;
    const WindowParameters p = ReadControls();
    m_shown = PreviewWindowPicture(p);
    ImgD->SetPicture(ToQImage(m_shown));
    // The size must be set before ShowIcLeadGuide runs, which derives the bars from the width and
    // height of ImgD.
    ImgD->Width = m_shown.Width();
    ImgD->Height = m_shown.Height();
    ShowIcLeadGuide();
    // EDGE shares the segmentation preview of OCR, so it is passed on under that name.
    if (p.InspectKind == QLatin1String("OCV"))
        ViewOcvClick(QStringLiteral("OCV"));
    else if (p.InspectKind == QLatin1String("OCR") || p.InspectKind == QLatin1String("EDGE"))
        ViewOcvClick(QStringLiteral("OCR"));
    // The 12 pixels below the picture leave room for the guide bars, which start 2 pixels under it
    // and are 6 high.
    int width = ImgD->Left + ImgD->Width + 2, height = ImgD->Top + ImgD->Height + 12;
    // isVisibleTo asks whether the label would show once PanD does. isVisible would answer no
    // while the window itself is still closed, and the panel would come out too narrow.
    if (HWindowXCtrl1->isVisibleTo(PanD))
        width = std::max(width, HWindowXCtrl1->x() + HWindowXCtrl1->width() + 2);
    PanD->resize(width, height);
    PanD->update();
}

// Draws the character preview beside the window picture. The kind comes from the caller, not from
// CB_InspectKind, and whatever is not "OCV" takes the segmentation branch. It works on the m_shown
// that is already there and does not recompute it.
void TFrmStandardReg::ViewOcvClick(const QString &kind)
{
    if (m_busy)
        return;
    if (m_shown.IsEmpty()) {
        HWindowXCtrl1->hide();
        return;
    }
    // The preview has the size of the picture and stands 5 pixels to its right: for a picture 100
    // wide it starts at 105.
    HWindowXCtrl1->setGeometry(m_shown.Width() + 5, 0, m_shown.Width(), m_shown.Height());
    Bitmap24 view;
    if (kind == QLatin1String("OCV")) {
        QString message;
        ShowOcvComponents(m_shown, OcvFw->value(), OcvFw->value(), OcvSize->value(), gassbox->currentIndex(),
                          view, message);
        // A message does not end the preview; the view made so far is still shown below.
        if (!message.isEmpty())
            TheDialogs().ShowTimedMessage(message);
    } else {
        try {
            ShowOcrSegmentation(m_shown, Closing1->value(), Closing2->value(), Fz->value(),
                                BlackWhite->currentIndex() == 1, view);
        } catch (const std::exception &) {
            // A segmentation the vision layer cannot make shows an empty preview.
            view = Bitmap24();
        }
    }
    // The label is cleared for an empty view, or the result of the previous settings would stay on
    // screen.
    if (view.IsEmpty())
        HWindowXCtrl1->clear();
    else
        HWindowXCtrl1->setPixmap(QPixmap::fromImage(ToQImage(view)));
    HWindowXCtrl1->show();
    // Here the panel only grows, and only in width. RefreshPreview is the place where it can
    // shrink again.
    if (PanD->width() < HWindowXCtrl1->x() + HWindowXCtrl1->width() + 2)
        PanD->resize(HWindowXCtrl1->x() + HWindowXCtrl1->width() + 2, PanD->height());
}

void TFrmStandardReg::ColorControlsChange()
{
    if (!m_busy)
        RefreshPreview();
}

void TFrmStandardReg::BtnResetClick()
{
    // Setting the two bars fires valueChanged, which would compute the preview with half of the
    // values reset. With m_busy set those calls return, and one refresh follows at the end.
    m_busy = true;
    ScbBrightNess->setValue(0);
    ScbContrast->setValue(0);
    Edt_XA->setText(QStringLiteral("100"));
    Edt_XB->setText(QStringLiteral("0"));
    m_busy = false;
    RefreshPreview();
}

void TFrmStandardReg::CkbViewFrameClick(bool checked)
{
    for (int i = 0; i < m_model.FramesM().Count(); ++i)
        m_model.FramesM().At(i).Visible = checked;
    PanM->update();
}

void TFrmStandardReg::N2Click()
{
    if (m_busy || !m_model.WorkD().HasRecords())
        return;
    bool deleted = false;
    // A refusal comes back as a message id, which Msg turns into text; an empty string means that
    // there is nothing to report.
    const QString refusal = m_model.DeleteCurrentWindow(deleted);
    if (!refusal.isEmpty())
        TheDialogs().ShowTimedMessage(Msg(refusal));
    PanM->update();
}

void TFrmStandardReg::BtnModiToRegClick()
{
    if (m_busy || !m_model.WorkD().HasRecords())
        return;
    m_model.MakeCurrentRegistered();
    ShowCurrentWindow();
}

void TFrmStandardReg::BtnSendToBackClick()
{
    TFramePanel &panel = m_model.FramesM();
    // The frames go back one after another, so the last one handled ends up lowest.
    for (TFrameModel *frame : SelectedFrames(panel))
        panel.SendToBack(*frame);
    // The picture has to go to the back last. Otherwise the frames just sent there would lie
    // behind it and be covered.
    PanM->SendToBack(&PanM->Picture());
    PanM->update();
}

void TFrmStandardReg::BtnBringToFrontClick()
{
    TFramePanel &panel = m_model.FramesM();
    // The last frame handled ends up on top. The picture needs no step of its own here, since no
    // frame is moved below it.
    for (TFrameModel *frame : SelectedFrames(panel))
        panel.BringToFront(*frame);
    PanM->update();
}

void TFrmStandardReg::GrdDTitleClick(int column)
{
    QString field;
    // A column for which no field name is found leaves the order as it is.
    if (m_busy || !m_model.WorkD().GetFieldName(column, field))
        return;
    m_model.SortWindowsBy(field);
}

// Converts the parameters on screen to another kind. The values are read under the old kind,
// because the controls still hold its meaning, then the offsets are adapted and all controls are
// filled for the new kind.
void TFrmStandardReg::CB_InspectKindChange()
{
    if (m_busy || !m_model.WorkD().HasRecords())
        return;
    const QString kind = CB_InspectKind->currentText();
    const QString oldKind = m_shownKind;
    if (kind == oldKind)
        return;
    WindowParameters p = ReadControlsOf(oldKind);
    p.InspectKind = kind;
    const QString dxText = Edt_Dx->text(), dyText = Edt_dy->text();
    bool okX = false, okY = false;
    p.Dx = dxText.trimmed().toDouble(&okX);
    p.Dy = dyText.trimmed().toDouble(&okY);
    KindChangeOffsets(oldKind, kind, p.Dx, p.Dy);
    // Filling the controls fires their change signals, among them the one that leads here. m_busy
    // stops these calls until the values are complete.
    m_busy = true;
    ShowWindowParameters(p);
    // A text that is no number stays for the save to refuse.
    if (!okX)
        Edt_Dx->setText(dxText);
    if (!okY)
        Edt_dy->setText(dyText);
    m_busy = false;
    RefreshPreview();
}

// Marks the lead lengths with two bars under the window picture. Only CHIP and IC have them, and a
// picture without width hides them, as there is nothing to measure against.
void TFrmStandardReg::ShowIcLeadGuide()
{
    const QString kind = CB_InspectKind->currentText();
    const bool chip = kind == QLatin1String("CHIP");
    const bool shown = (chip || kind == QLatin1String("IC")) && ImgD->Width > 0;
    LblIcLeft->setVisible(shown);
    LblIcRight->setVisible(shown);
    if (!shown)
        return;
    // CHIP takes its length from the scroll bar, IC from the spin box. cleanText leaves out a
    // prefix or suffix, so the number alone is passed.
    const IcLeadGuide guide =
        IcLeadGuideOf(chip ? QString::number(SBChip->value()) : SE_IcInspectLength->cleanText(), ImgD->Width);
    const int top = ImgD->Top + ImgD->Height + 2;
    LblIcLeft->setGeometry(0, top, guide.leftWidth, 6);
    LblIcRight->setGeometry(guide.rightLeft, top, guide.rightWidth, 6);
}

void TFrmStandardReg::SE_IcInspectLengthChange()
{
    // The length moves only the bars. The window picture is not computed again for it.
    if (!m_busy)
        ShowIcLeadGuide();
}

void TFrmStandardReg::SBChipChange()
{
    // The label is written even while m_busy is set, so that it matches the bar after a record is
    // loaded.
    lblchiplength->setText(QString::number(SBChip->value()));
    if (!m_busy)
        ShowIcLeadGuide();
}

// Lowers SE_TBN to 1 for the viewers that call this, for example from 3. The change fires
// valueChanged, which runs RefreshPreview at once, so m_shown is already rebuilt when the caller
// goes on. A value of 1 or less changes nothing and fires nothing.
void TFrmStandardReg::LimitTbnToOne()
{
    if (SE_TBN->value() > 1)
        SE_TBN->setValue(1);
}

void TFrmStandardReg::BtnShortViewClick()
{
    if (m_busy || CB_InspectKind->currentText() != QLatin1String("SHORT"))
        return;
    const WindowParameters p = ReadControls();
    // These are working copies that the view may change. On a false return they are dropped, and
    // both the controls and the model keep their values.
    int tyFz = RoundHalfEven(p.TyFz), shortFz = p.SHORTFZ, shortFx = p.SHORTFX;
    if (!gPublicFunc.ShowShortView(m_shown, p.picture, tyFz, shortFz, shortFx, false, Edt_CompName->text(),
                                   p.NB, p.NA))
        return;
    m_busy = true;
    SE_ShortFZ->setValue(shortFz);
    // The values 1 and 2 belong to the entries 0 and 1. Clamping keeps the index valid for other
    // values: 0 gives entry 0 and 3 gives entry 1.
    RG_shortFx->setCurrentIndex(std::clamp(shortFx - 1, 0, 1));
    m_busy = false;
    // The model receives the values as the view returned them, before clamping. tyFz is written
    // nowhere else in this method.
    m_model.WriteShortValues(shortFx, shortFz, tyFz);
}

void TFrmStandardReg::BtnViewRedGlueClick()
{
    if (m_busy)
        return;
    const QString kind = CB_InspectKind->currentText();
    // Kinds other than these two have no parameters to edit in this view, so they get the plain
    // solder picture.
    if (kind != QLatin1String("RGLUE") && kind != QLatin1String("SOLDER2")) {
        BtnSolderViewClick();
        return;
    }
    const WindowParameters p = ReadControls();
    double dpxs = p.DPXS;
    int tyFz = RoundHalfEven(p.TyFz), shortFx = p.SHORTFX, shortFz = p.SHORTFZ;
    const int sample = kind == QLatin1String("RGLUE") ? 0 : p.SNID;
    if (!gPublicFunc.ShowRedGlueView(kind, sample, RoundHalfEven(p.BGjz), dpxs, tyFz, shortFx, shortFz,
                                     m_shown, p.picture))
        return;
    // The results go into the edits only, and the model is not written here. Mind the mapping:
    // shortFx belongs to Edt_Width and shortFz to Edt_Height.
    Edt_fz->setText(QString::number(tyFz));
    Edt_Width->setText(QString::number(shortFx));
    Edt_Height->setText(QString::number(shortFz));
    Edt_dpxs->setText(ProgramSetRules::FormatMm(dpxs));
}

// Only shows a picture; no value comes back. Without gFormPublicFunc the click does nothing.
void TFrmStandardReg::BtnSolderViewClick()
{
    if (m_busy || !gFormPublicFunc)
        return;
    const WindowParameters p = ReadControls();
    gFormPublicFunc->ShowSolderBinary(m_shown, p.SNID);
}

void TFrmStandardReg::BtnViewHoleClick()
{
    if (m_busy)
        return;
    // Must come before the view opens, since it may replace the m_shown that is passed to it.
    LimitTbnToOne();
    int shortFz = IntOf(Edt_HoleFZ), tyFz = IntOf(Edt_HoleArea);
    if (!gPublicFunc.ShowHoleView(m_shown, shortFz, tyFz))
        return;
    Edt_HoleFZ->setText(QString::number(shortFz));
    Edt_HoleArea->setText(QString::number(tyFz));
}

void TFrmStandardReg::BtnCuViewClick()
{
    if (m_busy)
        return;
    LimitTbnToOne();
    // The three edits map to tyFz, shortFx and shortFz in this order, and the same mapping is used
    // to write them back. SegmentCopper and the view take them in different orders, so check the
    // position when changing a call.
    int tyFz = IntOf(EdCuFgyzAdd), shortFx = IntOf(EdCuCfyzAdd), shortFz = IntOf(EdCuAreaYzAdd);
    InspectionContext context;
    context.pixelsPerMm = gPixelsPerMm.load();
    // Without the side data the segmentation runs with the values that a new InspectionContext
    // has.
    if (gSideDataManage) {
        context.copperRef = gSideDataManage->CopperRef;
        context.backColors = gSideDataManage->BackColors;
    }
    // SegmentCopper gets a picture of its own, so that the view can be given both the unsegmented
    // m_shown and the result.
    Bitmap24 copper = m_shown;
    gCuFunc.SegmentCopper(context, copper, tyFz, shortFx);
    if (!gPublicFunc.ShowCuImpurityView(m_shown, copper, shortFz, shortFx, tyFz))
        return;
    EdCuAreaYzAdd->setText(QString::number(shortFz));
    EdCuCfyzAdd->setText(QString::number(shortFx));
    EdCuFgyzAdd->setText(QString::number(tyFz));
}

void TFrmStandardReg::BChipClick()
{
    if (m_busy || !gFormPublicFunc)
        return;
    const WindowParameters p = ReadControls();
    const Bitmap24 cutOut = m_model.ChipCutOut();
    double dpxs = p.DPXS;
    int split = SBChip->value(), grayDifference = IntOf(Edt_ChipGraydiff),
        grayThreshold = IntOf(Edt_ChipGrayfz), threshold = IntOf(Edt_Chipfz);
    if (!gFormPublicFunc->EditChipSolderParams(p.picture, cutOut, dpxs, split, grayDifference, grayThreshold,
                                               threshold))
        return;
    // The tolerance goes straight to the model, while the other four results go back into the
    // controls.
    m_model.WriteChipTolerance(dpxs);
    Edt_Chipfz->setText(QString::number(threshold));
    Edt_ChipGrayfz->setText(QString::number(grayThreshold));
    Edt_ChipGraydiff->setText(QString::number(grayDifference));
    // A changed value runs SBChipChange, which also moves the guide bars. An unchanged one fires
    // nothing, so the label is set separately.
    SBChip->setValue(split);
    lblchiplength->setText(QString::number(split));
}

// The scroll range is what the viewport cannot show: a panel 1000 wide in a viewport of 600
// scrolls from 0 to 400. A panel smaller than the viewport would give a negative end, so it is
// held at 0.
void TFrmStandardReg::PanMResize()
{
    const QSize view = ScbM->viewport()->size();
    ScbM->horizontalScrollBar()->setRange(0, std::max(0, PanM->width() - view.width()));
    ScbM->verticalScrollBar()->setRange(0, std::max(0, PanM->height() - view.height()));
}
