/*
 * Shows learn records as a grid of tested and standard pictures, lets the user tick the ones to
 * learn and writes those into the standard images. Rows come from the run engine's records or from
 * its queue of learn files; FillGrid runs either source, and both add rows through AppendGridRow.
 * LearnData holds the rows and Cells their widgets, with the cell index equal to the zero-based
 * row. Confirming saves the former standards in CdsBakStd for undo and then closes the window,
 * whereupon FormCloseQuery fetches the next batch and keeps the window open if rows arrive.
 */
#include "standards/FrmBatchStudy.h"

#include "editor/MiniatureState.h"
#include "foundation/ImageHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/DoVision.h"
#include "machine/ThreadManage.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "standards/FrmModeFm.h"
#include "standards/FrmPictureBoxes.h"
#include "standards/LearnQueue.h"
#include "standards/LearnStudy.h"
#include "vision/dispatch/DctTest.h"
#include "vision/dispatch/StandardLocate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kLearnOwner = 9;

// The keys are the object names set in the constructor and BuildLayout, so a widget renamed there
// needs its key renamed here.
const CaptionTable &Texts()
{
    static const CaptionTable texts = {
        {"FrmBatchStudy", {"批量学习", "Batch Study", "批量學習", "一括学習"}},
        {"BtnConfirm", {"确定(&Y)", "&Yes", "確定(&Y)", "確定(&Y)"}},
        {"BtnCanceStudy", {"撤销学习", "Undo study", "撤銷學習", "学習を取り消す"}},
        {"BtnSelectAll", {"全选", "All", "全選", "全選択"}},
        {"BtnSelectNone", {"不选", "None", "不選", "選択なし"}},
        {"BtnMode", {"&&", "&&", "&&", "&&"}},
        {"BtnClose", {"关闭", "Close", "關閉", "閉じる"}},
        {"LblRv", {"行", "Rows", "行", "行"}},
        {"LblCv", {"列", "Columns", "列", "列"}},
        {"PanMsg", {"颜色", "Colour", "顏色", "色"}},
        {"BtnRotat", {"转180", "Turn 180", "轉180", "180回転"}},
        {"BtnHide", {"X", "X", "X", "X"}},
        {"LblPopNg", {"待测图", "Tested picture", "待測圖", "検査画像"}},
        {"LblPopBz", {"标准图", "Standard picture", "標準圖", "標準画像"}},
    };
    return texts;
}

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// One chooser shared by all windows of this class. It is returned by reference so that
// SetColourChooser can replace it.
TFrmBatchStudy::ColourChooser &Chooser()
{
    static TFrmBatchStudy::ColourChooser chooser = [](const QColor &initial) {
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    };
    return chooser;
}

// The parent owns the new widget, and the object name is what the caption table refers to.
template <typename T> T *Named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// LearnData in the field order and types of the batch grid.
void DefineLearnData(TClientDataSet &data)
{
    TFieldDefs &defs = data.FieldDefs();
    // The definitions are made again each time a closed LearnData is reopened, so the old ones are
    // cleared to avoid duplicate fields.
    defs.Clear();
    defs.Add(QStringLiteral("CurCy"), ftFloat);
    defs.Add(QStringLiteral("CurWcfw"), ftFloat);
    defs.Add(QStringLiteral("YJIDD"), ftInteger);
    defs.Add(QStringLiteral("DotJd"), ftInteger);
    defs.Add(QStringLiteral("YJID"), ftInteger);
    defs.Add(QStringLiteral("BzImage"), ftBlob);
    defs.Add(QStringLiteral("YsDct"), ftBlob);
    defs.Add(QStringLiteral("DcImage"), ftBlob);
    defs.Add(QStringLiteral("StandardId"), ftInteger);
    defs.Add(QStringLiteral("ImgId"), ftInteger);
    defs.Add(QStringLiteral("bzGp"), ftInteger);
    defs.Add(QStringLiteral("Rotate180"), ftBoolean);
    defs.Add(QStringLiteral("Learn"), ftBoolean);
    defs.Add(QStringLiteral("InSpectKind"), ftString, 20);
    defs.Add(QStringLiteral("Mmvsp1"), ftFloat);
}

// Holds one row per standard image, with the values BtnCanceStudyClick needs to put that image
// back.
void DefineBackup(TClientDataSet &data)
{
    TFieldDefs &defs = data.FieldDefs();
    defs.Clear();
    defs.Add(QStringLiteral("ImgId"), ftInteger);
    defs.Add(QStringLiteral("NGType"), ftWideString, 30);
    defs.Add(QStringLiteral("StudyQty"), ftInteger);
    defs.Add(QStringLiteral("Dp"), ftFloat);
    defs.Add(QStringLiteral("DDP"), ftFloat);
    defs.Add(QStringLiteral("DPXS"), ftFloat);
    defs.Add(QStringLiteral("img"), ftBlob);
}

// The field is dereferenced at once, so name must be one that DefineLearnData or DefineBackup has
// defined.
TField &F(TClientDataSet &data, const char *name)
{
    return *data.FieldByName(QString::fromLatin1(name));
}

// Returns a bitmap of its own; a change to it reaches the row through SetPicture, between Edit and
// Post.
Bitmap24 Picture(TClientDataSet &data, const char *name)
{
    Bitmap24 picture;
    table_access::Read(F(data, name), Bmp(picture));
    return picture;
}

void SetPicture(TClientDataSet &data, const char *name, const Bitmap24 &picture)
{
    table_access::WriteBmp(F(data, name), picture);
}

void PaintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget does not fill itself with the palette's window colour, and the
    // new colour would not show.
    widget->setAutoFillBackground(true);
}

} // namespace

TFrmBatchStudy::TFrmBatchStudy(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmBatchStudy"));
    siLang1 = new TsiLang(this);
    LearnData = new TClientDataSet();
    CdsBakStd = std::make_unique<TClientDataSet>();
    m_dct = std::make_unique<TDctTest>(kLearnOwner);
    m_dsLearn = std::make_unique<TdsLearn>();
    InitLearnRecord(m_record);
    // The widgets must exist before the language calls and FormResize, which work on them.
    BuildLayout();
    ApplyLanguage();
    ApplyTexts(gLanguage.load());
    // Called directly because a hidden window gets its resize event only when it is shown, while
    // FillGrid needs LearnDataRowLimit before that.
    FormResize();
}

TFrmBatchStudy::~TFrmBatchStudy()
{
    FreeLearnRecord(m_record);
    delete LearnData;
    // Cleared only when it points to this window, so that a pointer to another one survives.
    if (gFrmBatchStudy == this)
        gFrmBatchStudy = nullptr;
}

// An empty chooser brings the Qt colour dialog back.
void TFrmBatchStudy::SetColourChooser(ColourChooser chooser)
{
    Chooser() = chooser ? std::move(chooser) : [](const QColor &initial) {
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    };
}

void TFrmBatchStudy::BuildLayout()
{
    // The window is still hidden, so Qt holds the resize event back. FormResize could not run yet,
    // as it uses widgets created further down.
    resize(900, 640);
    auto *root = new QVBoxLayout(this);
    PanTool = Named<QWidget>(this, "PanTool");
    auto *tools = new QHBoxLayout(PanTool);
    tools->setContentsMargins(0, 0, 0, 0);
    BtnConfirm = Named<QPushButton>(PanTool, "BtnConfirm");
    BtnCanceStudy = Named<QPushButton>(PanTool, "BtnCanceStudy");
    BtnSelectAll = Named<QPushButton>(PanTool, "BtnSelectAll");
    BtnSelectNone = Named<QPushButton>(PanTool, "BtnSelectNone");
    BtnMode = Named<QPushButton>(PanTool, "BtnMode");
    BtnClose = Named<QPushButton>(PanTool, "BtnClose");
    Rv = Named<QSpinBox>(PanTool, "Rv");
    Cv = Named<QSpinBox>(PanTool, "Cv");
    Rv->setRange(1, 20);
    Cv->setRange(1, 20);
    // Set before the valueChanged connections at the end, since FormResize would otherwise run
    // while PanPop and its scroll areas are missing.
    Rv->setValue(2);
    Cv->setValue(4);
    PanMsg = Named<QLabel>(PanTool, "PanMsg");
    PanMsg->setToolTip(QStringLiteral("更改颜色"));
    PanMsg->setFrameShape(QFrame::Panel);
    PanMsg->setMinimumWidth(60);
    // A label has no clicked signal, so eventFilter turns a mouse release on it into PanMsgClick.
    PanMsg->installEventFilter(this);
    LblDisp = Named<QLabel>(PanTool, "LblDisp");
    for (QWidget *w :
         std::initializer_list<QWidget *>{BtnConfirm, BtnCanceStudy, BtnSelectAll, BtnSelectNone})
        tools->addWidget(w);
    tools->addWidget(Named<QLabel>(PanTool, "LblRv"));
    tools->addWidget(Rv);
    tools->addWidget(Named<QLabel>(PanTool, "LblCv"));
    tools->addWidget(Cv);
    tools->addWidget(PanMsg);
    tools->addWidget(LblDisp, 1);
    tools->addWidget(BtnMode);
    tools->addWidget(BtnClose);
    root->addWidget(PanTool);

    GrdBox = Named<QScrollArea>(this, "GrdBox");
    GrdM = Named<QWidget>(GrdBox, "GrdM");
    // The layout belongs to GrdM, and RefreshGrid finds it again through GrdM->layout().
    new QGridLayout(GrdM);
    GrdBox->setWidget(GrdM);
    GrdBox->setWidgetResizable(true);
    root->addWidget(GrdBox, 1);

    PanPop = Named<QFrame>(this, "PanPop");
    PanPop->setFrameShape(QFrame::Box);
    PanPop->setAutoFillBackground(true);
    auto *pop = new QVBoxLayout(PanPop);
    auto *popTop = new QHBoxLayout();
    BtnRotat = Named<QPushButton>(PanPop, "BtnRotat");
    BtnHide = Named<QPushButton>(PanPop, "BtnHide");
    popTop->addWidget(BtnRotat);
    popTop->addStretch();
    popTop->addWidget(BtnHide);
    pop->addLayout(popTop);
    // Builds one half of the popup, a caption line above a scroll area with a picture, and hands
    // the three widgets back through the reference parameters.
    const auto popBox = [this, pop](const char *caption, const char *boxName, const char *imageName,
                                    const char *valueName, QScrollArea *&box, QLabel *&image,
                                    QLabel *&value) {
        auto *line = new QHBoxLayout();
        line->addWidget(Named<QLabel>(PanPop, caption));
        value = Named<QLabel>(PanPop, valueName);
        line->addWidget(value, 1);
        pop->addLayout(line);
        box = Named<QScrollArea>(PanPop, boxName);
        image = Named<QLabel>(box, imageName);
        box->setWidget(image);
        // Wheel events of a scroll area arrive at its viewport, so the filter goes there and
        // eventFilter compares with viewport().
        box->viewport()->installEventFilter(this);
        pop->addWidget(box, 1);
    };
    popBox("LblPopNg", "ScbNg", "ImgNg", "LblNgCy", ScbNg, ImgNg, LblNgCy);
    popBox("LblPopBz", "ScbBz", "ImgBz", "LblBzWcfw", ScbBz, ImgBz, LblBzWcfw);
    // The two scroll bars drive each other. This ends by itself because a scroll bar emits
    // valueChanged only when its value really changes.
    connect(ScbNg->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { ScbBz->verticalScrollBar()->setValue(v); });
    connect(ScbBz->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { ScbNg->verticalScrollBar()->setValue(v); });
    PanPop->hide();

    connect(BtnConfirm, &QPushButton::clicked, this, [this] { BtnConfirmClick(); });
    connect(BtnCanceStudy, &QPushButton::clicked, this, [this] { BtnCanceStudyClick(); });
    connect(BtnSelectAll, &QPushButton::clicked, this, [this] { BtnSelectAllClick(); });
    connect(BtnSelectNone, &QPushButton::clicked, this, [this] { BtnSelectNoneClick(); });
    connect(BtnMode, &QPushButton::clicked, this, [this] { BtnModeClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(BtnRotat, &QPushButton::clicked, this, [this] { BtnRotatClick(); });
    connect(BtnHide, &QPushButton::clicked, this, [this] { BtnHideClick(); });
    connect(Rv, &QSpinBox::valueChanged, this, [this] { FormResize(); });
    connect(Cv, &QSpinBox::valueChanged, this, [this] { FormResize(); });
    // There is nothing to undo until a confirmation has filled CdsBakStd.
    BtnCanceStudy->setEnabled(false);
}

void TFrmBatchStudy::ApplyTexts(int language)
{
    WidgetHelpers::ApplyCaptions(this, Texts(), language);
}

// Recomputes what depends on the window size or on Rv and Cv: the tool bar width, the row limit
// for FillGrid, the popup's picture heights and the whole grid.
void TFrmBatchStudy::FormResize()
{
    PanTool->setFixedWidth(std::max(0, width() - 20));
    const LearnStudy::BatchGridLayout layout = LearnStudy::BatchLayoutOf(width(), Rv->value(), Cv->value());
    LearnDataRowLimit = layout.rowLimit;
    const int popHeight = PanPop->height();
    // Each picture area gets half the popup less 82 pixels, but at least 20. A popup 600 high
    // gives 300 - 72 - 10 = 218; one 100 high would give -32 and gets 20.
    const int boxHeight = std::max(20, popHeight / 2 - 3 * 24 - 10);
    ScbNg->setFixedHeight(boxHeight);
    ScbBz->setFixedHeight(boxHeight);
    RefreshGrid();
}

void TFrmBatchStudy::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

// Leaves LearnData open and empty in both cases. An open dataset keeps its fields and loses just
// its rows.
void TFrmBatchStudy::OpenLearnData()
{
    if (LearnData->Active()) {
        LearnData->EmptyDataSet();
        return;
    }
    DefineLearnData(*LearnData);
    LearnData->CreateDataSet();
    // Without the change log, edits and deletions take effect directly and no earlier row versions
    // pile up.
    LearnData->SetLogChanges(false);
}

// Turns the zero-based row into the dataset's one-based record number, so row 0 is record 1. It
// refuses -1, the value m_popRow has while no popup row is chosen.
bool TFrmBatchStudy::GotoRow(int row)
{
    if (!LearnData->Active() || row < 0 || row >= LearnData->RecordCount())
        return false;
    LearnData->SetRecNo(row + 1);
    return true;
}

// Rebuilds the cells from LearnData and leaves its cursor on the first row. Callers that need a
// certain row must go to it again afterwards.
void TFrmBatchStudy::RefreshGrid()
{
    auto *grid = qobject_cast<QGridLayout *>(GrdM->layout());
    // Deleting the frame also deletes its child widgets and takes it out of the grid layout.
    for (Cell &cell : Cells)
        delete cell.PanBack;
    Cells.clear();
    // The grid stays empty when the dataset is closed, which is how BtnConfirmClick clears it.
    if (!LearnData->Active() || !LearnData->FindField(QStringLiteral("Learn")))
        return;
    const LearnStudy::BatchGridLayout layout = LearnStudy::BatchLayoutOf(width(), Rv->value(), Cv->value());
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int rows = LearnData->RecordCount();
    for (int i = 0; i < rows; ++i) {
        GotoRow(i);
        Cell cell{};
        cell.PanBack = Named<QFrame>(GrdM, "PanBack");
        cell.PanBack->setFrameShape(QFrame::Panel);
        // With a halfWidth of 110 the frame is 196 wide and each picture 92, so two pictures fit
        // side by side. The lower limits keep cells usable in a very small window.
        cell.PanBack->setFixedSize(std::max(2 * layout.halfWidth - 24, 60),
                                   std::max((GrdBox->viewport()->height() - 10) / layout.rows - 8, 80));
        auto *g = new QGridLayout(cell.PanBack);
        cell.ImgNg0 = Named<QLabel>(cell.PanBack, "ImgNg0");
        cell.ImgNg0->setToolTip(QStringLiteral("双击修改角度"));
        cell.ImgBz0 = Named<QLabel>(cell.PanBack, "ImgBz0");
        for (QLabel *picture : {cell.ImgNg0, cell.ImgBz0}) {
            picture->setFixedSize(std::max(layout.halfWidth - 18, 20),
                                  std::max(cell.PanBack->height() - 50, 20));
            picture->setAlignment(Qt::AlignCenter);
            picture->setScaledContents(false);
            picture->installEventFilter(this);
        }
        cell.MyDBE3 = Named<QLabel>(cell.PanBack, "MyDBE3");
        cell.MyDBE4 = Named<QLabel>(cell.PanBack, "MyDBE4");
        cell.DBCheckBox1 = Named<QCheckBox>(cell.PanBack, "DBCheckBox1");
        cell.Label3 = Named<QLabel>(cell.PanBack, "Label3");
        cell.Label3->setText(QStringLiteral("R"));
        cell.Label3->installEventFilter(this);
        cell.DBCheckBox1->setText(QStringLiteral("合格"));
        cell.MyDBE3->setText(QString::number(F(*LearnData, "CurCy").AsFloat(), 'f', 2) + QLatin1Char('%'));
        cell.MyDBE4->setText(QString::number(F(*LearnData, "CurWcfw").AsFloat(), 'f', 2) + QLatin1Char('%'));
        cell.DBCheckBox1->setChecked(F(*LearnData, "Learn").AsBoolean());
        const Bitmap24 tested = Picture(*LearnData, "DcImage");
        const Bitmap24 standard = Picture(*LearnData, "BzImage");
        if (!tested.IsEmpty())
            cell.ImgNg0->setPixmap(
                QPixmap::fromImage(ToQImage(tested))
                    .scaled(cell.ImgNg0->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        if (!standard.IsEmpty())
            cell.ImgBz0->setPixmap(
                QPixmap::fromImage(ToQImage(standard))
                    .scaled(cell.ImgBz0->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        g->addWidget(cell.MyDBE3, 0, 0);
        g->addWidget(cell.DBCheckBox1, 0, 1);
        g->addWidget(cell.MyDBE4, 0, 2);
        g->addWidget(cell.Label3, 0, 3);
        g->addWidget(cell.ImgNg0, 1, 0, 1, 2);
        g->addWidget(cell.ImgBz0, 1, 2, 1, 2);
        // The index i stays right because cells are rebuilt when rows change. The clicked signal
        // comes from the user and not from setChecked, so SetLearnOfAll does not end up here.
        connect(cell.DBCheckBox1, &QCheckBox::clicked, this, [this, i] { DBCheckBox1Click(i); });
        grid->addWidget(cell.PanBack, i / layout.columns, i % layout.columns);
        cell.PanBack->show();
        Cells.push_back(cell);
        // Has to follow push_back, because GrdMPaintPanel refuses a row that has no entry in Cells
        // yet.
        GrdMPaintPanel(i);
    }
    LearnData->First();
}

// Moves the LearnData cursor to row and takes the colour from the stored Learn value, not from the
// check box. The row must therefore be posted before this is called.
void TFrmBatchStudy::GrdMPaintPanel(int row)
{
    if (row < 0 || row >= static_cast<int>(Cells.size()) || !GotoRow(row))
        return;
    const bool learn = F(*LearnData, "Learn").AsBoolean();
    const QColor colour = learn ? FromWindowsColour(gBatchColor) : QColor(Qt::gray);
    const Cell &cell = Cells[static_cast<size_t>(row)];
    for (QWidget *w : std::initializer_list<QWidget *>{cell.PanBack, cell.ImgNg0, cell.ImgBz0})
        PaintBackground(w, colour);
}

void TFrmBatchStudy::DBCheckBox1Click(int row)
{
    if (!GotoRow(row))
        return;
    LearnData->Edit();
    // The check box has already switched when clicked arrives, so its new state is what gets
    // stored.
    F(*LearnData, "Learn").SetAsBoolean(Cells[static_cast<size_t>(row)].DBCheckBox1->isChecked());
    LearnData->Post();
    GrdMPaintPanel(row);
}

void TFrmBatchStudy::SetLearnOfAll(bool on)
{
    if (!LearnData->Active())
        return;
    // The data is changed before the cells, as the painting below reads Learn back from LearnData.
    for (LearnData->First(); !LearnData->Eof(); LearnData->Next()) {
        LearnData->Edit();
        F(*LearnData, "Learn").SetAsBoolean(on);
        LearnData->Post();
    }
    for (size_t i = 0; i < Cells.size(); ++i) {
        Cells[i].DBCheckBox1->setChecked(on);
        GrdMPaintPanel(static_cast<int>(i));
    }
    LearnData->First();
}

void TFrmBatchStudy::BtnSelectAllClick()
{
    SetLearnOfAll(true);
}

void TFrmBatchStudy::BtnSelectNoneClick()
{
    SetLearnOfAll(false);
}

// Adds the engine's waiting records to the grid until none is left or the row limit is reached.
// The result steers FillGrid: above 0 shows the grid, 0 closes the window and a negative value
// leaves it as it is.
int TFrmBatchStudy::TakeRecords()
{
    // The body runs on a false result, with m_record filled; true ends the loop.
    while (gThreadManage && !gThreadManage->TakeLearnRecord(m_record)) {
        if (!gBatchStudy.load() || !LearnData->Active() || !ImageHelpers::IsBodyKind(m_record.CurInSpectKind))
            return -1; // dropped
        AppendGridRow();
        if (LearnData->RecordCount() >= LearnDataRowLimit)
            break;
        // Keeps the window responsive between records. A learn message handled in here returns at
        // once, because FillGrid has disabled BtnConfirm.
        UiPump::ProcessPendingMessages();
    }
    return LearnData->RecordCount();
}

// Copies m_record into a new LearnData row. The pictures are turned or replaced in m_record itself
// first and emptied at the end, so the record can be filled again.
void TFrmBatchStudy::AppendGridRow()
{
    {
        const QString kind = m_record.CurInSpectKind.toUpper();
        const bool rotated = m_record.TxJd == 180;
        // An angle of 180 turns both tested pictures. The Rotate180 field keeps that fact for
        // LearnBatchRow.
        if (rotated) {
            Rotate180(m_record.YsDct);
            Rotate180(m_record.DcImage);
        }
        Bitmap24 standard = m_record.BzImage;
        if (kind == QLatin1String("SHORT")) {
            // For SHORT the record's own standard picture is not used. It comes from the loaded
            // standard image, and stays empty when that cannot be loaded.
            standard = Bitmap24();
            if (gdsStandardImg &&
                m_dct->LoadStandardImages(*gdsStandardImg, m_record.ImgId, m_record.YjMmvsp1)) {
                tStdImgData rec;
                m_dct->GetStdImgData(m_record.ImgId, rec);
                Bitmap24 prepared = m_record.YsDct;
                PrepareStandardAndLocate(true, prepared, rec,
                                         gdsStandardImg->GetPreparedTemplate(rec.ImgId).get());
                // The prepared picture becomes DcImage, which is shown and learned. YsDct keeps
                // the unprepared window, which BtnConfirmClick inspects.
                m_record.DcImage = prepared;
                standard = rec.StdImage;
            }
        }
        LearnData->Append();
        F(*LearnData, "YJID").SetAsInteger(m_record.YJID);
        F(*LearnData, "YJIDD").SetAsInteger(m_record.YJIDD);
        F(*LearnData, "DotJd").SetAsInteger(m_record.DotJd);
        F(*LearnData, "CurCy").SetAsFloat(m_record.CurCy);
        F(*LearnData, "CurWcfw").SetAsFloat(m_record.CurWcfw);
        F(*LearnData, "StandardId").SetAsInteger(m_record.StandardId);
        F(*LearnData, "ImgId").SetAsInteger(m_record.ImgId);
        F(*LearnData, "bzGp").SetAsInteger(m_record.bzGp);
        F(*LearnData, "Rotate180").SetAsBoolean(rotated);
        // New rows start ticked, so confirming without a click learns the whole batch.
        F(*LearnData, "Learn").SetAsBoolean(true);
        F(*LearnData, "InSpectKind").SetAsString(m_record.CurInSpectKind);
        SetPicture(*LearnData, "BzImage", standard);
        SetPicture(*LearnData, "YsDct", m_record.YsDct);
        SetPicture(*LearnData, "DcImage", m_record.DcImage);
        F(*LearnData, "Mmvsp1").SetAsFloat(m_record.YjMmvsp1);
        LearnData->Post();
        // The row has its pictures now; emptying the record releases them and keeps them from
        // reaching the next row.
        m_record.YsDct = Bitmap24();
        m_record.DcImage = Bitmap24();
        m_record.BzImage = Bitmap24();
        m_record.JtBmp = Bitmap24();
    }
}

void TFrmBatchStudy::WMLearnRecord()
{
    FillGrid(&TFrmBatchStudy::TakeRecords);
}

// Adds rows from the queued learn files. m_dsLearn keeps its position between calls, so a file
// with more rows than fit in one batch continues where the last call stopped.
int TFrmBatchStudy::TakeQueueRows()
{
    LearnStudy::ReleaseStandardLinks();
    TdsLearn &learn = *m_dsLearn;
    const bool debug = gDebugSessionActive.load();
    while (gThreadManage && gBatchStudy.load() && LearnData->Active()) {
        tThreadManage &engine = *gThreadManage;
        // The current file still has rows after this one. Otherwise the table is emptied and the
        // next queue entry is loaded.
        if (learn.Active() && learn.RecordCount() > 0 && learn.RecNo() < learn.RecordCount()) {
            learn.Next();
        } else {
            learn.EmptyTable();
            QString entry;
            uint32_t tick = 0;
            bool checkedBefore = false;
            // The batch ends when the queue has no further entry or gives one that was checked
            // before.
            if (!engine.NextLearnQueueEntry(-1, entry, tick, checkedBefore) || checkedBefore)
                break;
            const int position = engine.LearnQueueCursor();
            if (position > 1)
                TheDialogs().ShowDialog(FormatMessage(Msg("S2571"), {position}), kDialogHint, true);
            QString learnFile, jtFile;
            // The learn table is empty here, so the next pass goes straight to the following queue
            // entry.
            if (!LearnQueue::ResolveLearnFiles(entry, debug, learnFile, jtFile))
                continue;
            LearnQueue::WaitUntilSettled(tick);
            if (LearnQueue::LoadLearnFile(learn, learnFile) != LearnQueue::LoadResult::Loaded) {
                learn.EmptyTable();
                continue; // a missing file is skipped
            }
            learn.First();
            if (learn.RecordCount() == 0)
                continue;
        }
        LearnQueue::ReadLearnRow(learn, m_record, false);
        LblDisp->setText(LearnQueue::QueueDisplay(Msg("S2568"), engine.LearnQueueCursor(),
                                                  engine.LearnQueueCount(), 0, 0));
        // Taken before the messages are processed. The last row of a file ends the call even if
        // the grid has room, so one call adds rows of one file at most.
        const bool lastRow = learn.RecNo() >= learn.RecordCount();
        // Rows of other kinds are read past without a cell; they still count for reaching the end
        // of the file.
        if (ImageHelpers::IsBodyKind(m_record.CurInSpectKind))
            AppendGridRow();
        if (LearnData->RecordCount() >= LearnDataRowLimit || lastRow)
            break;
        UiPump::ProcessPendingMessages();
    }
    return LearnData->RecordCount();
}

// Runs one of the two sources and then shows, refreshes or closes the window by the number of
// rows.
void TFrmBatchStudy::FillGrid(int (TFrmBatchStudy::*take)())
{
    // The disabled button doubles as the busy mark: it stops a second fill started from the
    // messages processed while taking rows, and FormCloseQuery looks at it too.
    if (!BtnConfirm->isEnabled())
        return;
    if (!LearnData->Active())
        OpenLearnData();
    if (LearnData->RecordCount() >= LearnDataRowLimit)
        return;
    BtnConfirm->setEnabled(false);
    // Undo is blocked during the fill and then gets its former state back, so an earlier
    // confirmation can still be undone with the next batch on screen.
    const bool undoWas = BtnCanceStudy->isEnabled();
    BtnCanceStudy->setEnabled(false);
    const int rows = (this->*take)();
    BtnConfirm->setEnabled(true);
    BtnCanceStudy->setEnabled(undoWas);
    if (rows < 0)
        return;
    if (rows == 0) {
        // Inside FormCloseQuery a close is already under way, and that method decides by the row
        // count itself.
        if (!m_inCloseQuery)
            close();
    } else if (isVisible()) {
        RefreshGrid();
    } else {
        RefreshGrid();
        show();
    }
}

void TFrmBatchStudy::WMLearnQueue()
{
    FillGrid(&TFrmBatchStudy::TakeQueueRows);
}

// Learns the ticked rows in grid order, then closes the dataset and the window. Rows whose
// standard cannot be remembered or loaded are skipped and the others go on.
void TFrmBatchStudy::BtnConfirmClick()
{
    if (!BtnConfirm->isEnabled() || !LearnData->Active() || !gdsStandardImg)
        return;
    BtnConfirm->setEnabled(false);
    BtnCanceStudy->setEnabled(false);
    // The backup covers the latest confirmation alone; the values of the one before are dropped
    // here.
    if (CdsBakStd->Active())
        CdsBakStd->EmptyDataSet();
    else {
        DefineBackup(*CdsBakStd);
        CdsBakStd->CreateDataSet();
        CdsBakStd->SetLogChanges(false);
    }
    TdsStandardImg &table = *gdsStandardImg;
    // Applies to the first attempt on a row; the second attempt further down passes false.
    const bool limited = gStudyMode.load() == 2;
    for (LearnData->First(); !LearnData->Eof(); LearnData->Next()) {
        if (!F(*LearnData, "Learn").AsBoolean())
            continue;
        const int yjid = F(*LearnData, "YJID").AsInteger();
        const int yjidd = F(*LearnData, "YJIDD").AsInteger();
        const int imgId = F(*LearnData, "ImgId").AsInteger();
        int angle = F(*LearnData, "DotJd").AsInteger();
        const bool rotated = F(*LearnData, "Rotate180").AsBoolean();
        const Bitmap24 tested = Picture(*LearnData, "DcImage");
        const Bitmap24 window = Picture(*LearnData, "YsDct");
        // A row without a scale of its own uses the global pixels per millimetre.
        double mmvsp1 = F(*LearnData, "Mmvsp1").AsFloat();
        if (mmvsp1 <= 0)
            mmvsp1 = gPixelsPerMm.load();

        // An image is saved once, before its first row is learned. Rows for images 7, 7 and 9 make
        // two backup rows; saving 7 again would store its half-learned state and undo would return
        // to that.
        if (!CdsBakStd->Locate(QStringLiteral("ImgId"), imgId)) {
            LearnStudy::tLearnUndo undo;
            if (LearnStudy::RememberStandardImage(table, imgId, undo)) {
                CdsBakStd->Append();
                F(*CdsBakStd, "ImgId").SetAsInteger(imgId);
                F(*CdsBakStd, "Dp").SetAsFloat(undo.dp);
                F(*CdsBakStd, "DDP").SetAsFloat(undo.ddp);
                F(*CdsBakStd, "DPXS").SetAsFloat(undo.dpxs);
                SetPicture(*CdsBakStd, "img", undo.packed);
                F(*CdsBakStd, "StudyQty").SetAsInteger(undo.studyQty);
                F(*CdsBakStd, "NGType").SetAsString(undo.ngType);
                CdsBakStd->Post();
            } else {
                continue; // the standard image is gone (S2393 said so)
            }
        }
        // A true result finishes the row. Otherwise the window is inspected against the standard
        // as it now is, and LearnsAnyway decides from the outcome whether it is learned without
        // the limit.
        if (LearnStudy::LearnBatchRow(table, rotated, limited, tested, imgId, yjidd, yjid))
            continue;
        LearnStudy::ReleaseStandardLinks();
        if (!m_dct->LoadStandardImages(table, imgId, mmvsp1))
            continue;
        bool pass = false;
        tStdImgData rec;
        int tried = 0;
        Bitmap24 processed;
        // Inspects the YsDct window, while the learning calls take the DcImage picture.
        m_dct->InspectWindow(angle, window, false, QString(), pass, rec, tried, processed);
        if (LearnStudy::LearnsAnyway(pass, rec.JX, rec.Polarity))
            LearnStudy::LearnBatchRow(table, rotated, false, tested, imgId, yjidd, yjid);
    }
    if (CdsBakStd->RecordCount() > 0)
        BtnCanceStudy->setEnabled(true);
    // Closed before RefreshGrid, which then removes the cells and builds none.
    LearnData->Close();
    RefreshGrid();
    // Must come before close(), since FormCloseQuery refuses while the button is disabled and the
    // next batch would not be fetched.
    BtnConfirm->setEnabled(true);
    close();
}

// Writes the saved values back, one row per image, after the user has agreed. Images learned in
// earlier confirmations are no longer in the backup and keep their state.
void TFrmBatchStudy::BtnCanceStudyClick()
{
    if (!CdsBakStd->Active() || !gdsStandardImg)
        return;
    if (!TheDialogs().ShowDialog(Msg("S3005"), kDialogYesNo, true))
        return;
    for (CdsBakStd->First(); !CdsBakStd->Eof(); CdsBakStd->Next()) {
        LearnStudy::tLearnUndo undo;
        // The undo record is put together by hand from the backup row, so it has to be marked
        // valid here.
        undo.valid = true;
        undo.imgId = F(*CdsBakStd, "ImgId").AsInteger();
        undo.dp = F(*CdsBakStd, "Dp").AsFloat();
        undo.ddp = F(*CdsBakStd, "DDP").AsFloat();
        undo.dpxs = F(*CdsBakStd, "DPXS").AsFloat();
        undo.packed = Picture(*CdsBakStd, "img");
        undo.studyQty = F(*CdsBakStd, "StudyQty").AsInteger();
        undo.ngType = F(*CdsBakStd, "NGType").AsString();
        LearnStudy::RestoreStandardImage(*gdsStandardImg, undo);
    }
    // The backup rows stay in CdsBakStd, but the button is off until the next confirmation.
    BtnCanceStudy->setEnabled(false);
}

void TFrmBatchStudy::BtnModeClick()
{
    ShowRunModeDialog(this);
    // The dialog may have switched batch study off. FormCloseQuery then lets the window go without
    // fetching more rows.
    if (!gBatchStudy.load())
        close();
}

void TFrmBatchStudy::PanMsgClick()
{
    const QColor chosen = Chooser()(FromWindowsColour(gBatchColor));
    // Qt returns an invalid colour when the user cancels the dialog.
    if (!chosen.isValid())
        return;
    gBatchColor = ToWindowsColour(chosen);
    // The colour is saved when a configuration row exists and can be edited; without one it still
    // applies to the running program.
    if (gdsSysConfigure && gdsSysConfigure->HasRecords() && gdsSysConfigure->Edit()) {
        gdsSysConfigure->SetBatchColor(gBatchColor);
        gdsSysConfigure->Post();
        SaveSysConfigure();
    }
    PaintBackground(PanMsg, FromWindowsColour(gBatchColor));
    for (size_t i = 0; i < Cells.size(); ++i)
        GrdMPaintPanel(static_cast<int>(i));
}

// Opens the popup for a row, centred below the tool bar. In a window of 900 x 640 with a tool bar
// 40 high it becomes 450 x 560 and is placed at (225, 42).
void TFrmBatchStudy::ImgNg0DblClick(int row)
{
    if (!GotoRow(row))
        return;
    const int toolHeight = PanTool->height();
    PanPop->setFixedHeight(std::max(100, height() - toolHeight - 40));
    PanPop->setFixedWidth(std::max(200, width() / 2));
    PanPop->move((width() - PanPop->width()) / 2, toolHeight + 2);
    m_popRow = row;
    ShowPopRow();
    PanPop->show();
    PanPop->raise();
    // Fits the two picture areas to the popup's new height. It also rebuilds the grid, so the cell
    // that was double-clicked no longer exists afterwards.
    FormResize();
}

void TFrmBatchStudy::ShowPopRow()
{
    if (!GotoRow(m_popRow))
        return;
    ShowPictureInLabel(ImgNg, Picture(*LearnData, "DcImage"));
    const Bitmap24 standard = Picture(*LearnData, "BzImage");
    if (!standard.IsEmpty())
        ShowPictureInLabel(ImgBz, standard);
    LblNgCy->setText(QStringLiteral("实测误差：") +
                     QString::number(F(*LearnData, "CurCy").AsFloat(), 'f', 2) + QLatin1Char('%'));
    LblBzWcfw->setText(QStringLiteral("允许误差：") +
                       QString::number(F(*LearnData, "CurWcfw").AsFloat(), 'f', 2) + QLatin1Char('%'));
}

// Turns the tested picture of row m_popRow by 180 degrees. Both stored pictures and the flag
// change together, so a second click restores the former state.
void TFrmBatchStudy::BtnRotatClick()
{
    if (!GotoRow(m_popRow))
        return;
    Bitmap24 tested = Picture(*LearnData, "DcImage");
    Bitmap24 window = Picture(*LearnData, "YsDct");
    Rotate180(tested);
    Rotate180(window);
    LearnData->Edit();
    SetPicture(*LearnData, "DcImage", tested);
    SetPicture(*LearnData, "YsDct", window);
    F(*LearnData, "Rotate180").SetAsBoolean(!F(*LearnData, "Rotate180").AsBoolean());
    LearnData->Post();
    // Label3Click comes here with the popup possibly hidden, so its picture is refreshed only
    // while it is visible.
    if (PanPop->isVisible())
        ShowPictureInLabel(ImgNg, tested);
    // Replaces the picture of this one cell instead of rebuilding the grid.
    if (m_popRow < static_cast<int>(Cells.size()))
        Cells[static_cast<size_t>(m_popRow)].ImgNg0->setPixmap(
            QPixmap::fromImage(ToQImage(tested))
                .scaled(Cells[static_cast<size_t>(m_popRow)].ImgNg0->size(), Qt::KeepAspectRatio,
                        Qt::SmoothTransformation));
}

void TFrmBatchStudy::Label3Click(int row)
{
    // BtnRotatClick works on m_popRow, so the clicked row is put there first.
    m_popRow = row;
    BtnRotatClick();
}

void TFrmBatchStudy::BtnHideClick()
{
    PanPop->hide();
    // With -1, GotoRow refuses the row and a later rotation does nothing.
    m_popRow = -1;
}

void TFrmBatchStudy::FormShow()
{
    TBaseForm::FormShow();
    ApplyTexts(gLanguage.load());
    PaintBackground(PanMsg, FromWindowsColour(gBatchColor));
    for (size_t i = 0; i < Cells.size(); ++i)
        GrdMPaintPanel(static_cast<int>(i));
    // The text in LblDisp comes from TakeQueueRows. Outside the modes that use the queue, an old
    // text would be misleading.
    if (!(gStudyMode.load() == 5 || gDebugSessionActive.load()))
        LblDisp->clear();
    // Queued, so that the window closes after the show event has been dealt with and not in the
    // middle of it.
    if (!LearnData->Active() || LearnData->RecordCount() == 0)
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}

// Sends Escape through closeEvent and thus through FormCloseQuery; the dialog's own reject would
// skip both.
void TFrmBatchStudy::reject()
{
    close();
}

// Decides whether the window may close, and loads the next batch on the way. While batch study is
// on, the window stays as long as a source delivers rows.
bool TFrmBatchStudy::FormCloseQuery()
{
    if (!gBatchStudy.load()) {
        LearnData->Close();
        if (gStudyMode.load() != 5 && gThreadManage)
            gThreadManage->ClearLearnQueue();
        m_dsLearn->EmptyTable();
        return true;
    }
    // A fill or a confirmation is still running, and emptying LearnData now would take the rows
    // away from under it.
    if (!BtnConfirm->isEnabled())
        return false;
    // Drops the rows still on screen, so closing without confirming leaves them unlearned.
    OpenLearnData();
    // Keeps FillGrid from calling close() again when it finds no rows.
    m_inCloseQuery = true;
    if (gStudyMode.load() == 5 || gDebugSessionActive.load())
        WMLearnQueue();
    else
        WMLearnRecord();
    m_inCloseQuery = false;
    if (LearnData->RecordCount() > 0) {
        RefreshGrid();
        return false;
    }
    RefreshGrid();
    return true;
}

void TFrmBatchStudy::closeEvent(QCloseEvent *event)
{
    // A hidden window closes without the query, so no batch is loaded for it.
    if (isVisible() && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    BtnHideClick();
    event->accept();
    // Also gives the dialog its Rejected result and ends a modal loop, if one is running.
    if (isVisible())
        done(QDialog::Rejected);
}

void TFrmBatchStudy::changeEvent(QEvent *event)
{
    TBaseForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // The window was activated with nothing to show. The close is queued so that it runs after
        // the activation change.
        if (!LearnData->Active() || LearnData->RecordCount() == 0)
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    LearnStudy::RebindStandardTablesOutsideRun();
}

bool TFrmBatchStudy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonRelease) {
        for (size_t i = 0; i < Cells.size(); ++i) {
            const Cell &cell = Cells[i];
            if (event->type() == QEvent::MouseButtonDblClick &&
                (watched == cell.ImgNg0 || watched == cell.ImgBz0)) {
                ImgNg0DblClick(static_cast<int>(i));
                // Has to be true: the double click rebuilds the grid and deletes the label that
                // received the event, and Qt must not pass the event on to it.
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease && watched == cell.Label3) {
                Label3Click(static_cast<int>(i));
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonRelease && watched == PanMsg) {
            PanMsgClick();
            return true;
        }
    }
    if (event->type() == QEvent::Wheel && (watched == ScbNg->viewport() || watched == ScbBz->viewport())) {
        // One wheel notch is 120 units, so 240 gives 2 and a movement below 120 gives 0 and does
        // not scroll.
        const int notches = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
        for (QScrollArea *box : {ScbNg, ScbBz}) {
            QScrollBar *bar = box->verticalScrollBar();
            // Turning the wheel down gives a negative count, and the minus sign makes the value
            // grow. Both pictures move by their own single step.
            bar->setValue(bar->value() - notches * bar->singleStep());
        }
        // Keeps the scroll area from handling the same event and scrolling a second time.
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}
