/*
 * Lets the user pick the paste sample that best fits one picture. The constructor copies the
 * program's samples into a private table, and FormShow measures the stored picture with each of
 * them and writes area and classified picture back into that copy. ShowSamples then mirrors the
 * table in the grid, and FollowGrid keeps the table's current record on the selected row. That
 * current record is the shared state: BtnSaveClick reads the choice from it, not from the grid.
 * SetPicture has to come before showing, because the measuring starts in FormShow.
 */
#include "results/FrmSnSelect.h"

#include "editor/FormPublicFunc.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsSnPara.h"
#include "results/FrmPreviewView.h"
#include "results/PreviewChecks.h"
#include "vision/PictureCodecs.h"
#include "vision/SolderFunctions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Starting row height and basis of the picture column and icon size. FormResize divides by the
// same 198, so the two values belong together.
constexpr int kPanelHeight = 198;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Scaled contents in a fixed square stretch any picture to 160 by 160, whatever its proportions.
QLabel *NewPicture(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(160, 160);
    label->setFrameShape(QFrame::Box);
    label->setScaledContents(true);
    return label;
}

} // namespace

TFrmSnSelect::TFrmSnSelect(QWidget *parent) : TBaseForm(parent), m_samples(std::make_unique<TdsSnPara>())
{
    setObjectName(QStringLiteral("FrmSnSelect"));
    setWindowTitle(QStringLiteral("确认锡膏样本"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("锡膏原图"), this));
    ImgM = NewPicture(this, "ImgM");
    left->addWidget(ImgM);
    left->addWidget(new QLabel(QStringLiteral("锡膏二值图"), this));
    DBImage1 = NewPicture(this, "DBImage1");
    left->addWidget(DBImage1);
    left->addStretch();
    root->addLayout(left);

    auto *right = new QVBoxLayout;
    GrdM = new QTableWidget(0, 3, this);
    GrdM->setObjectName(QStringLiteral("GrdM"));
    GrdM->setHorizontalHeaderLabels({QStringLiteral("样本序号"), QStringLiteral("面积"), QString()});
    GrdM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdM->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdM->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selected panel in money green.
    GrdM->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #C0DCC0; color: black; }"));
    GrdM->verticalHeader()->setVisible(false);
    GrdM->verticalHeader()->setDefaultSectionSize(kPanelHeight);
    GrdM->setIconSize(QSize(kPanelHeight - 20, kPanelHeight - 20));
    GrdM->setColumnWidth(0, 70);
    GrdM->setColumnWidth(1, 80);
    GrdM->setColumnWidth(2, kPanelHeight);
    GrdM->setMinimumSize(370, kPanelHeight * 2);
    right->addWidget(GrdM, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSave = new QPushButton(QStringLiteral("确定"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    right->addLayout(buttons);
    root->addLayout(right, 1);

    connect(BtnSave, &QPushButton::clicked, this, &TFrmSnSelect::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmSnSelect::BtnCancelClick);
    // This also fires while ShowSamples rebuilds the rows, which is why FollowGrid checks
    // m_filling.
    connect(GrdM, &QTableWidget::currentCellChanged, this, [this](int row) { FollowGrid(row); });

    // FormCreate: the dialog's own copy of the program's samples; one that cannot be made is empty.
    try {
        if (gdsSnPara && gdsSnPara->Active())
            m_samples->CopyDataFrom(*gdsSnPara);
        else
            m_samples->CreateTable();
    } catch (const std::exception &) {
    }
}

// Defined here because the header only forward-declares TdsSnPara, and unique_ptr needs the
// complete type to delete it.
TFrmSnSelect::~TFrmSnSelect() = default;

void TFrmSnSelect::SetPicture(const Bitmap24 &picture)
{
    m_picture = picture;
    ShowPreviewPicture(ImgM, m_picture);
    ImgM->setFixedSize(160, 160);
}

void TFrmSnSelect::FormShow()
{
    TBaseForm::FormShow();
    MeasureAllSamples(m_picture);
}

// Does nothing when the copy of the table is not active. With an empty picture the measurement is
// skipped, and area 0 and an empty classified picture are stored for the samples.
void TFrmSnSelect::MeasureAllSamples(const Bitmap24 &picture)
{
    TdsSnPara &samples = *m_samples;
    if (!samples.Active())
        return;
    const InspectionContext context = CurrentSideContext();
    samples.SetIndexFieldNames(QStringLiteral("SNID"));
    double bestArea = 0;
    int bestId = 0;
    for (samples.First(); !samples.Eof(); samples.Next()) {
        SolderColorRange range;
        int snId = 0;
        samples.GetSnID(snId);
        samples.GetColorRange(range.RMin, range.RMax, range.GMin, range.GMax, range.BMin, range.BMax);
        Bitmap24 classified;
        double area = 0, otherArea = 0;
        const Bitmap24 work = picture;
        if (!work.IsEmpty())
            gSolderFunc.MeasureSolderArea(context, work, classified, range, area, otherArea);
        if (samples.Edit()) {
            samples.SetImg(classified);
            samples.SetArea(area);
            samples.Post();
        }
        // Strictly greater, so on a tie the lower SNID wins: areas 0.8, 1.2 and 1.2 for samples 1,
        // 2 and 3 leave bestId at 2. An area of 0 can never win, so bestId 0 means that no sample
        // found solder.
        if (area > bestArea) {
            bestArea = area;
            bestId = snId;
        }
    }
    // The sample with the most solder; when none found any, the last one stays current.
    if (bestId != 0)
        samples.Locate(QStringLiteral("SNID"), bestId);
    else
        samples.Last();
    ShowSamples();
}

// Remembers the current record number first, because the walk over the table moves the cursor.
// Once the rows are built, the remembered one is selected and FollowGrid moves the table back to
// it.
void TFrmSnSelect::ShowSamples()
{
    TdsSnPara &samples = *m_samples;
    // Inserting rows and setting the current cell raise currentCellChanged; without the flag
    // FollowGrid would move the table cursor in the middle of the walk.
    m_filling = true;
    GrdM->setRowCount(0);
    int currentRow = -1;
    const int current = samples.HasRecords() ? samples.RecNo() : -1;
    {
        AllRows all(samples);
        for (samples.First(); !samples.Eof(); samples.Next()) {
            int snId = 0;
            double area = 0;
            Bitmap24 picture;
            samples.GetSnID(snId);
            samples.GetArea(area);
            samples.GetImg(picture);
            const int row = GrdM->rowCount();
            GrdM->insertRow(row);
            auto *id = new QTableWidgetItem(QString::number(snId));
            // FollowGrid looks the record up by this stored number, so the displayed text is free
            // to change.
            id->setData(Qt::UserRole, snId);
            GrdM->setItem(row, 0, id);
            GrdM->setItem(row, 1, new QTableWidgetItem(QString::number(area)));
            auto *image = new QTableWidgetItem;
            if (!picture.IsEmpty())
                image->setData(Qt::DecorationRole, QPixmap::fromImage(ToQImage(picture)));
            GrdM->setItem(row, 2, image);
            if (samples.RecNo() == current)
                currentRow = row;
        }
    }
    if (currentRow >= 0)
        GrdM->setCurrentCell(currentRow, 0);
    m_filling = false;
    FollowGrid(GrdM->currentRow());
    FormResize();
}

// Moves the table to the record of the grid row and shows its classified picture. With no row, or
// a record that is not found, the picture box is given an empty picture.
void TFrmSnSelect::FollowGrid(int row)
{
    if (m_filling)
        return;
    Bitmap24 picture;
    if (row >= 0 && GrdM->item(row, 0) &&
        m_samples->Locate(QStringLiteral("SNID"), GrdM->item(row, 0)->data(Qt::UserRole)))
        m_samples->GetImg(picture);
    ShowPreviewPicture(DBImage1, picture);
    DBImage1->setFixedSize(160, 160);
}

// Copies the current record into the Chosen fields. An empty table leaves them as they were, yet
// the dialog is still accepted, so an opener has to look at ChosenSnId as well as the dialog
// result.
void TFrmSnSelect::BtnSaveClick()
{
    if (m_samples->HasRecords()) {
        m_samples->GetSnID(ChosenSnId);
        m_samples->GetImg(ChosenPicture);
        m_samples->GetArea(ChosenArea);
        gPublicFunc.ShowTimedMessage(QStringLiteral("OK!"));
    } else {
        gPublicFunc.ShowDialog(Msg("S2502"), kDialogYesNo, true);
    }
    accept();
}

void TFrmSnSelect::BtnCancelClick()
{
    reject();
}

void TFrmSnSelect::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

// Fits whole rows to the grid: a height of 400 gives 410 / 198 = 2.07, so 2 rows, and a viewport
// of 370 makes each 185 high. A height of 50 rounds to 0 rows, which is raised to 1 so that the
// division below stays valid.
void TFrmSnSelect::FormResize()
{
    m_visibleRows = std::max(1, static_cast<int>(std::lround((GrdM->height() + 10) / 198.0)));
    const int rowHeight = std::max(1, GrdM->viewport()->height() / m_visibleRows);
    for (int row = 0; row < GrdM->rowCount(); ++row)
        GrdM->setRowHeight(row, rowHeight);
}
