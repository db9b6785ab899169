/*
 * Edits the solder samples of the open program through the shared table gdsSnPara and mirrors them
 * in a grid. Each change of the table is followed by ShowSamples, which rebuilds the grid; in the
 * other direction FollowGrid moves the table to the row the user picks, so that a deletion hits
 * the selected sample. m_filling keeps the two directions from triggering each other. The
 * silk-line value takes a separate path into the program's side record and the shared
 * gSideDataManage. Sampling with the mark box begins on show and ends on close.
 */
#include "editor/FrmSnParaSet.h"

#include "editor/FrmCuParaSet.h"
#include "editor/SideColourRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSnPara.h"
#include "vision/PictureCodecs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPanelHeight = 130;
constexpr int kPictureColumn = 7;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

QString Bound(double value)
{
    return QString::number(value);
}

} // namespace

TFrmSnParaSet::TFrmSnParaSet(QWidget *parent) : TBaseForm(parent)
{
    SetUpSamplingDialog(this, "FrmSnParaSet", QStringLiteral("锡膏分割参数设定"));
    auto button = [this](const char *name, const QString &caption) {
        return NewSamplingButton(this, name, caption);
    };

    auto *root = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    BtnImgAdd = button("BtnImgAdd", QStringLiteral("添加锡膏样本"));
    BtnImgDel = button("BtnImgDel", QStringLiteral("删除锡膏样本"));
    BtnCuParaSetting = button("BtnCuParaSetting", QStringLiteral("设定铜箔参数"));
    tools->addWidget(BtnImgAdd);
    tools->addWidget(BtnImgDel);
    tools->addWidget(BtnCuParaSetting);
    tools->addStretch();
    root->addLayout(tools);

    GrdM = new QTableWidget(0, 8, this);
    GrdM->setObjectName(QStringLiteral("GrdM"));
    GrdM->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("红色 [从]"),
                                     QStringLiteral("[至]"), QStringLiteral("绿色 [从]"),
                                     QStringLiteral("[至]"), QStringLiteral("蓝色 [从]"),
                                     QStringLiteral("[至]"), QString()});
    GrdM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdM->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdM->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdM->verticalHeader()->setVisible(false);
    GrdM->verticalHeader()->setDefaultSectionSize(kPanelHeight);
    GrdM->setIconSize(QSize(kPanelHeight - 10, kPanelHeight - 10));
    for (int column = 0; column < kPictureColumn; ++column)
        GrdM->setColumnWidth(column, 80);
    GrdM->setColumnWidth(kPictureColumn, kPanelHeight);
    // Seven columns of 80, the picture column of 130 and 24 spare make a minimum width of 714; two
    // rows of 130 and 30 spare make a height of 290.
    GrdM->setMinimumSize(80 * kPictureColumn + kPanelHeight + 24, kPanelHeight * 2 + 30);
    root->addWidget(GrdM, 1);

    auto *white = new QHBoxLayout;
    white->addWidget(new QLabel(QStringLiteral("白线参数"), this));
    SpeWhite = new QSpinBox(this);
    SpeWhite->setObjectName(QStringLiteral("SpeWhite"));
    // The spin box clamps what it is given: a stored value of 30 would appear as 50 and one of 250
    // as 200. Button1Click saves the value shown, not the one that was loaded.
    SpeWhite->setRange(50, 200);
    SpeWhite->setValue(200);
    white->addWidget(SpeWhite);
    Button1 = button("Button1", QStringLiteral("确定"));
    white->addWidget(Button1);
    white->addStretch();
    BtnSave = button("BtnSave", QStringLiteral("保存"));
    BtnCancel = button("BtnCancel", QStringLiteral("退出"));
    white->addWidget(BtnSave);
    white->addWidget(BtnCancel);
    root->addLayout(white);

    connect(BtnImgAdd, &QPushButton::clicked, this, &TFrmSnParaSet::BtnImgAddClick);
    connect(BtnImgDel, &QPushButton::clicked, this, &TFrmSnParaSet::BtnImgDelClick);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BtnCuParaSetting, &QPushButton::clicked, this, &TFrmSnParaSet::BtnCuParaSettingClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmSnParaSet::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmSnParaSet::BtnCancelClick);
    // Connected to the current cell, not to clicks, so moving by keyboard also moves the table.
    connect(GrdM, &QTableWidget::currentCellChanged, this, [this](int row) { FollowGrid(row); });

    // FormCreate: the current side's silk-line value (kept by the spin box's range).
    if (gSideDataManage && gSideDataManage->WhitePara > 0)
        SpeWhite->setValue(gSideDataManage->WhitePara);
}

TFrmSnParaSet::~TFrmSnParaSet()
{
    gPublicFunc.EnableFovTools();
}

void TFrmSnParaSet::FormShow()
{
    TBaseForm::FormShow();
    ShowSamples();
    // Paired with End() in closeEvent.
    m_markBox.Begin();
}

void TFrmSnParaSet::closeEvent(QCloseEvent *event)
{
    m_markBox.End();
    TBaseForm::closeEvent(event);
}

void TFrmSnParaSet::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

void TFrmSnParaSet::FormResize()
{
    // A grid 290 high gives 300 / 133 = 2.26, so 2 rows; at least 1 is kept, which also rules out
    // a division by zero below.
    m_visibleRows = std::max(1, static_cast<int>(std::lround((GrdM->height() + 10) / 133.0)));
    // The viewport height is shared out evenly: 266 for 2 rows gives 133 each. The lower bound of
    // 1 covers a viewport that has no height yet.
    const int rowHeight = std::max(1, GrdM->viewport()->height() / m_visibleRows);
    // The default size serves rows inserted later; rows already in the grid are set one by one as
    // well.
    GrdM->verticalHeader()->setDefaultSectionSize(rowHeight);
    for (int row = 0; row < GrdM->rowCount(); ++row)
        GrdM->setRowHeight(row, rowHeight);
}

void TFrmSnParaSet::ShowSamples()
{
    // Clearing the grid and selecting a cell both emit currentCellChanged. While the flag is set
    // FollowGrid ignores this, so the table is not moved in the middle of the loop that walks it.
    m_filling = true;
    GrdM->setRowCount(0);
    int currentRow = -1;
    if (gdsSnPara && gdsSnPara->Active()) {
        // Taken before the loop changes the record position; -1 stands for an empty table and
        // matches no row, as long as record numbers are not negative.
        const int current = gdsSnPara->HasRecords() ? gdsSnPara->RecNo() : -1;
        {
            // Lives for this inner block only, so it is gone before the grid's row is selected.
            AllRows all(*gdsSnPara);
            for (gdsSnPara->First(); !gdsSnPara->Eof(); gdsSnPara->Next()) {
                int snId = 0;
                double bounds[6] = {};
                Bitmap24 picture;
                gdsSnPara->GetSnID(snId);
                gdsSnPara->GetColorRange(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
                gdsSnPara->GetImg(picture);
                const int row = GrdM->rowCount();
                GrdM->insertRow(row);
                auto *id = new QTableWidgetItem(QString::number(snId));
                // Kept as a number beside the displayed text, because FollowGrid uses it as the
                // key for Locate.
                id->setData(Qt::UserRole, snId);
                GrdM->setItem(row, 0, id);
                for (int i = 0; i < 6; ++i)
                    GrdM->setItem(row, i + 1, new QTableWidgetItem(Bound(bounds[i])));
                auto *image = new QTableWidgetItem;
                if (!picture.IsEmpty())
                    image->setData(Qt::DecorationRole, QPixmap::fromImage(ToQImage(picture)));
                GrdM->setItem(row, kPictureColumn, image);
                if (gdsSnPara->RecNo() == current)
                    currentRow = row;
            }
        }
    }
    if (currentRow >= 0)
        GrdM->setCurrentCell(currentRow, 0);
    m_filling = false;
    // Run last, when the number of rows is final, so that the new rows get the computed height.
    FormResize();
}

void TFrmSnParaSet::FollowGrid(int row)
{
    // A cleared grid reports row -1, and a freshly inserted row may not have its first item yet;
    // neither names a sample.
    if (m_filling || !gdsSnPara || row < 0 || !GrdM->item(row, 0))
        return;
    gdsSnPara->Locate(QStringLiteral("SNID"), GrdM->item(row, 0)->data(Qt::UserRole));
}

void TFrmSnParaSet::BtnImgAddClick()
{
    const Bitmap24 sample = SampleLiveMarkBox();
    // An empty sample ends the click silently, with no message and no change to the table.
    if (!sample.IsEmpty())
        AddSample(sample);
}

bool TFrmSnParaSet::AddSample(const Bitmap24 &sample)
{
    // Shown when the table is absent or not active, as the condition then stops before
    // AddSolderSample; otherwise that call receives error to fill in.
    QString error = QStringLiteral("No program");
    int snId = 0;
    if (gdsSnPara && gdsSnPara->Active() &&
        SideColourRules::AddSolderSample(*gdsSnPara, sample, snId, error)) {
        ShowSamples();
        return true;
    }
    gPublicFunc.ShowDialog(error, kDialogError, true);
    return false;
}

void TFrmSnParaSet::BtnImgDelClick()
{
    // Checked before the question, so the user is not asked to confirm when there is nothing to
    // delete.
    if (!gdsSnPara || !gdsSnPara->HasRecords())
        return;
    if (!gPublicFunc.ShowDialog(Msg("S3021"), kDialogYesNo, false))
        return;
    gdsSnPara->Delete();
    ShowSamples();
}

bool TFrmSnParaSet::Button1Click()
{
    const int white = SpeWhite->value();
    TdsProgSide *sides = gSideDataManage ? gSideDataManage->ProgSide.get() : nullptr;
    try {
        // The order matters: the record must be in edit mode before the value is set, and Post
        // comes last. The first step that fails skips the others.
        if (sides && sides->HasRecords() && sides->Edit() && sides->SetWhitePara(white) && sides->Post()) {
            // Updated after a successful Post only, so the shared value does not run ahead of the
            // stored record.
            gSideDataManage->WhitePara = white;
            return true;
        }
        // A step that returned false may leave the record in edit mode; the half-made change is
        // dropped before the hint appears.
        if (sides && sides->IsEditing())
            sides->DataSet().Cancel();
        gPublicFunc.ShowDialog(Msg("S2501"), kDialogHint, true);
    } catch (const std::exception &e) {
        gPublicFunc.ShowDialog(QString::fromUtf8(e.what()), kDialogError, true);
    }
    return false;
}

// The new window gets this form's parent as its own. With this form as parent, Qt would destroy it
// together with this one.
void TFrmSnParaSet::BtnCuParaSettingClick()
{
    (new TFrmCuParaSet(parentWidget()))->show();
}

void TFrmSnParaSet::BtnSaveClick()
{
    // Posts a pending edit only. Without one the button does nothing, and the window stays open in
    // both cases.
    if (gdsSnPara && gdsSnPara->IsEditing())
        gdsSnPara->Post();
}

void TFrmSnParaSet::BtnCancelClick()
{
    close();
}
