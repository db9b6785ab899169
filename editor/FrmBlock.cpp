/*
 * Shows the blocks of the current side in a grid and keeps them in step with the frames in the
 * miniature window. FormShow narrows the shared block table to the side and hooks its scroll
 * event, and the buttons mostly hand their work to gFrmMiniature. The rate and the one-code choice
 * stay in their controls until FormClose writes them to the tables and the side data. FormDestroy
 * then releases the grid's model, the frames and the filter, so closing comes before destruction.
 */
#include "editor/FrmBlock.h"

#include "editor/FrmCopyComponent.h"
#include "editor/FrmFileGrid.h"
#include "editor/FrmMiniature.h"
#include "editor/ProgramSetRules.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown when the side has no block row to read a rate from.
constexpr int kDefaultNgRate = 60;
// The hint background (clInfoBk) of the locked reference point.
const QColor kInfoBackground(255, 255, 225);

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The grid's columns, in the table's field names.
const char *const kShownFields[] = {"BlockID", "ZbX0", "ZbY0", "ZbX1", "ZbY1", "CompQty", "Angle", "SideStr"};

} // namespace

TFrmBlock::TFrmBlock(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmBlock"));
    setWindowTitle(QStringLiteral("多连扳设置"));
    // Closing deletes the window, so the destructor and with it FormDestroy follow a normal close
    // without further calls.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    PanTools = Named(new QWidget(this), "PanTools");
    auto *tools = new QHBoxLayout(PanTools);
    tools->setContentsMargins(0, 0, 0, 0);
    SpeM = Named(new QSpinBox(PanTools), "SpeM");
    SpeM->setRange(1, 120);
    SpeM->setValue(kDefaultNgRate);
    CbUseOneCode = Named(new QCheckBox(QStringLiteral("连板使用一个条码"), PanTools), "CbUseOneCode");
    SpeAngle = Named(new QSpinBox(PanTools), "SpeAngle");
    SpeAngle->setRange(0, 90);
    SpeAngle->setSingleStep(5);
    SpeAngle->setValue(10);
    BtnNew = Named(new QPushButton(QStringLiteral("增加"), PanTools), "BtnNew");
    SBDelete = Named(new QPushButton(QStringLiteral("删除"), PanTools), "SBDelete");
    SRotate = Named(new QPushButton(QStringLiteral("旋转"), PanTools), "SRotate");
    BtdMarkAdd = Named(new QPushButton(QStringLiteral("批量增加"), PanTools), "BtdMarkAdd");
    BtnClose = Named(new QPushButton(QStringLiteral("关闭"), PanTools), "BtnClose");
    tools->addWidget(new QLabel(QStringLiteral("超过百分比判定为坏块"), PanTools));
    tools->addWidget(SpeM);
    tools->addWidget(CbUseOneCode);
    tools->addWidget(SpeAngle);
    for (QPushButton *b : {BtnNew, SBDelete, SRotate, BtdMarkAdd, BtnClose})
        tools->addWidget(b);
    layout->addWidget(PanTools);
    DBGridEh1 = Named(new QTableView(this), "DBGridEh1");
    // The grid only displays and selects; rows are changed through the buttons and by FormClose.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGridEh1, 1);
    connect(BtnNew, &QPushButton::clicked, this, &TFrmBlock::BtnNewClick);
    connect(SBDelete, &QPushButton::clicked, this, &TFrmBlock::SBDeleteClick);
    connect(SRotate, &QPushButton::clicked, this, &TFrmBlock::SRotateClick);
    connect(BtdMarkAdd, &QPushButton::clicked, this, &TFrmBlock::BtdMarkAddClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmBlock::BtnCloseClick);
}

TFrmBlock::~TFrmBlock()
{
    FormDestroy();
}

void TFrmBlock::FormShow()
{
    TBaseForm::FormShow();
    if (!gdsBlock || !gSideDataManage)
        return;
    // For side A this gives SideName='A'. FormClose relies on the filter as well: its loop writes
    // to each row it meets, and without the filter those would include other sides.
    gdsBlock->SetFilter(QStringLiteral("SideName='%1'").arg(gSideDataManage->SideName));
    int ngRate = kDefaultNgRate, compQty = 0;
    // The rate of the current row stands for the whole side, as FormClose stores one rate in all
    // its rows.
    if (gdsBlock->HasRecords())
        gdsBlock->GetNgRateCompQty(ngRate, compQty);
    SpeM->setValue(ngRate);
    if (gFrmMiniature)
        gFrmMiniature->ShowBlockFrames();
    // The callback captures nothing of this window and tests gFrmMiniature at each call, because
    // the miniature window may be gone by then. It is hooked after the frames are shown, so there
    // is something to highlight.
    gdsBlock->SetAfterScroll([](TClientDataSet &) {
        if (gFrmMiniature)
            gFrmMiniature->HighlightCurrentBlock();
    });
    gdsBlock->EnableAfterScroll(true);
    // Source, model and column choice are made once; showing the window again keeps them.
    if (!m_source) {
        m_source = std::make_unique<TDataSource>(&gdsBlock->DataSet());
        m_model = new DataSetModel(m_source.get(), this);
        FollowTableRow(DBGridEh1, m_model);
        for (int i = 0; i < gdsBlock->FieldCount(); ++i) {
            QString name;
            gdsBlock->GetFieldName(i, name);
            // Names are compared without regard to case, so a field reported as BLOCKID still
            // counts as BlockID. Fields outside the list are hidden, not removed.
            const bool shown = std::any_of(std::begin(kShownFields), std::end(kShownFields),
                                           [&](const char *f) { return name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0; });
            DBGridEh1->setColumnHidden(i, !shown);
        }
    }
    CbUseOneCode->setChecked(gSideDataManage->InputRelateCode);
}

void TFrmBlock::closeEvent(QCloseEvent *event)
{
    FormClose();
    TBaseForm::closeEvent(event);
}

void TFrmBlock::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    // The panel fills the space between the layout's margins: a window 600 wide with margins of 9
    // gives 582.
    PanTools->setFixedWidth(width() - layout()->contentsMargins().left() - layout()->contentsMargins().right());
}

void TFrmBlock::FormClose()
{
    // A second close event must not write the rows and reset the machine thread again.
    if (m_closed)
        return;
    m_closed = true;
    if (!gdsBlock || !gSideDataManage)
        return;
    // Switched off before the loop, or each step through the rows would move the highlight in the
    // miniature window.
    gdsBlock->EnableAfterScroll(false);
    gdsBlock->SetAfterScroll({});
    for (gdsBlock->First(); !gdsBlock->Eof(); gdsBlock->Next()) {
        gdsBlock->Edit();
        // Every row of the side gets the same rate, and its component count is set to 0.
        gdsBlock->SetNgRateCompQty(SpeM->value(), 0);
        gdsBlock->Post();
    }
    const QString side = gSideDataManage->SideName;
    // Follows the posts, so that the blocks are assigned from rows that already hold the new rate.
    gSideDataManage->AssignBlocks(side);
    // The flag lives in the side data and in the side row, and both are written only when the
    // choice has changed.
    if (CbUseOneCode->isChecked() != gSideDataManage->InputRelateCode) {
        gSideDataManage->InputRelateCode = CbUseOneCode->isChecked();
        if (TdsProgSide *sides = gSideDataManage->ProgSide.get(); sides && sides->HasRecords()) {
            sides->Edit();
            sides->SetInputRelateCode(CbUseOneCode->isChecked());
            sides->Post();
        }
    }
    // Comes last, when the tables and the side data already hold the new settings.
    if (gThreadManage)
        gThreadManage->ResetAfterProgramChange();
}

void TFrmBlock::FormDestroy()
{
    // m_source is destroyed as a member before the base class deletes the model as a child, so the
    // model would otherwise be left with a pointer to a destroyed source.
    if (m_model)
        m_model->SetDataSource(nullptr);
    if (gFrmMiniature)
        gFrmMiniature->ClearBlockFrames();
    // The table is shared, so other users must find the rows of all sides again.
    if (gdsBlock)
        gdsBlock->SetFilter(QString());
}

void TFrmBlock::BtnNewClick()
{
    if (!gdsBlock || !gFrmMiniature)
        return;
    // Stays -1 when the side has no block yet; otherwise it is the id of the current row.
    int index = -1;
    if (gdsBlock->HasRecords())
        gdsBlock->GetBlockID(index);
    gFrmMiniature->AddBlockFrame(index);
}

void TFrmBlock::SBDeleteClick()
{
    if (gFrmMiniature)
        gFrmMiniature->DeleteCurrentBlock();
}

void TFrmBlock::SRotateClick()
{
    if (gFrmMiniature)
        gFrmMiniature->RotateCurrentBlock(SpeAngle->value());
}

// Opens the copy window in mode 1 with the current block as its source. The block's x0, y0 corner
// becomes the first reference point, and its box and button are locked so that it stays tied to
// that block.
void TFrmBlock::BtdMarkAddClick()
{
    if (!gdsBlock || !gdsBlock->HasRecords())
        return;
    int id = 0, angle = 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    gdsBlock->GetBlockID(id);
    gdsBlock->GetRectAngle(x0, x1, y0, y1, angle);
    auto *copy = new TFrmCopyComponent(1, nullptr, nullptr, this);
    copy->X1 = x0;
    copy->Y1 = y0;
    copy->Edt0->setText(ProgramSetRules::FormatMm(x0) + QLatin1Char(',') + ProgramSetRules::FormatMm(y0));
    copy->Edt0->setEnabled(false);
    QPalette info = copy->Edt0->palette();
    info.setColor(QPalette::Base, kInfoBackground);
    info.setColor(QPalette::Disabled, QPalette::Base, kInfoBackground);
    copy->Edt0->setPalette(info);
    copy->BtnSet1->setEnabled(false);
    copy->SourceBlock = id;
    // Called after X1, Y1 and the source block are set, so that the pitch is worked out from this
    // block's data.
    copy->UpdatePitch();
    copy->show();
}

// Returns null when the window may not open: during a test, without an open program or a side row,
// or while one is already visible.
TFrmBlock *OpenBlockWindow(QWidget *owner)
{
    if (gTestRunning.load() || !gProgramOpen.load() || !gSideDataManage || !gSideDataManage->ProgSide ||
        !gSideDataManage->ProgSide->HasRecords())
        return nullptr;
    // The window is found by the object name its constructor sets, so that name must not change on
    // its own. A hidden window does not count.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmBlock") && w->isVisible())
            return nullptr;
    auto *form = new TFrmBlock(owner);
    // Makes the form a top-level window although it has an owner; the search above looks only at
    // top-level windows.
    form->setWindowFlag(Qt::Window);
    form->show();
    return form;
}
