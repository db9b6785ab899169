/*
 * Hosts three result tables and three pictures and passes most work on to helpers. The run's
 * results come in through BindRunResults and are not owned here, while the summary and the NG
 * order are the window's own tables, shown through data sources and models. Filtering, picture
 * loading and scrolling go through gFormPublicFunc, which may be null, so handlers test it before
 * use. The picture boxes reach it as IScrollBox adapters. RegisterTestResultHooks lets the test
 * run add results and rebind tables through gFrmTestResult, which the destructor clears.
 */
#include "results/FrmTestResult.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "foundation/LoginRules.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "platform/ini/IniFile.h"
#include "platform/storage/SafeFileReplace.h"
#include "results/GrrWorkbook.h"
#include "results/ResultSummary.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The hooks below test this pointer at each call, so it has to be null whenever no window exists.
TFrmTestResult *gFrmTestResult = nullptr;

// A picture box as the facade scrolls it.
class TFrmTestResult::ScrollBox : public IScrollBox
{
public:
    // Holds a plain pointer and owns nothing, so an adapter may live on the stack for one call or
    // in m_boxes as long as the window.
    explicit ScrollBox(QScrollArea *area) : m_area(area) {}
    QPoint ScrollPosition() const override
    {
        return QPoint(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value());
    }
    void SetScrollPosition(QPoint position) override
    {
        // Each setValue that really changes a bar raises valueChanged, which leads into SyncBoxes
        // for the test and standard boxes.
        m_area->horizontalScrollBar()->setValue(position.x());
        m_area->verticalScrollBar()->setValue(position.y());
    }

private:
    QScrollArea *m_area;
};

namespace {

// Entry 0 stands for all kinds. The other texts go unchanged into the NgType filter of
// ComboBox1Change, so they must match the values stored in the results exactly.
const char *const kNgKinds[] = {"ALL NG", "SILK NG",     "OTHER NG", "SHORT NG", "BODY NG",
                                "IC NG",  "Polarity NG", "Angle NG", "Offset NG"};
// Columns of the summary grid that ShowGrrColumns shows in GRR mode and hides otherwise.
const char *const kGrrFields[] = {"NGResult", "MQJD", "BzName", "JtPx"};

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Inside a dialog this keeps Enter from pressing the button by accident.
    button->setAutoDefault(false);
    return button;
}

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox *NewCombo(QWidget *parent, const char *name, const QStringList &items, int current)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    return combo;
}

// Builds a grid in which selecting a row also moves the model's current record.
QTableView *NewGrid(QWidget *parent, const char *name, DataSetModel *model)
{
    auto *grid = Named(new QTableView(parent), name);
    // Must come before the connection below: setModel gives the view a new selection model, and a
    // connection to the earlier one would be lost.
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex &current) {
                         // The comparison stops a selection that merely follows the model from
                         // setting the same row again; an invalid index, as when the grid empties,
                         // is ignored.
                         if (current.isValid() && current.row() != model->CurrentRow())
                             model->SetCurrentRow(current.row());
                     });
    return grid;
}

// The label has no parent at first; setWidget hands it to the scroll area, which then owns and
// deletes it. The image parameter returns the label to the caller.
QScrollArea *NewBox(QWidget *parent, const char *name, const char *imageName, QLabel *&image)
{
    auto *box = Named(new QScrollArea(parent), name);
    image = Named(new QLabel, imageName);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setWidget(image);
    return box;
}

// ResultPicture values index both m_pictures and m_boxes, so the enumeration and the two arrays
// have to stay in step.
int Index(ResultPicture which)
{
    return static_cast<int>(which);
}

// Callers use the heading text as a field name for sorting, hiding and export, so a translated or
// prettier heading would break all three.
QString FieldOfColumn(const QTableView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

} // namespace

TFrmTestResult::TFrmTestResult(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmTestResult"));
    setWindowTitle(QStringLiteral("Test Result"));
    resize(1000, 700);
    // The tables are created first because FormCreate, at the end of the constructor, connects
    // them to the data sources.
    m_summary.CreateTable();
    m_ngOrder.CreateTable();

    auto *layout = new QVBoxLayout(this);
    PanTop = Named(new QFrame(this), "PanTop");
    auto *pictures = new QHBoxLayout(PanTop);
    DcBox = NewBox(PanTop, "DcBox", "DcImage", DcImage);
    BzBox = NewBox(PanTop, "BzBox", "BzImage", BzImage);
    ScrollBox1 = NewBox(PanTop, "ScrollBox1", "YJImage", YJImage);
    DcBox->setToolTip(QStringLiteral("Test image"));
    BzBox->setToolTip(QStringLiteral("Standard image"));
    ScrollBox1->setToolTip(QStringLiteral("Component image"));
    // The test box takes half of the panel.
    pictures->addWidget(DcBox, 2);
    pictures->addWidget(BzBox, 1);
    pictures->addWidget(ScrollBox1, 1);
    layout->addWidget(PanTop, 1);
    // These adapters are what Box returns, so a reference from Box stays valid as long as the
    // window does.
    m_boxes[Index(ResultPicture::Standard)] = std::make_unique<ScrollBox>(BzBox);
    m_boxes[Index(ResultPicture::Test)] = std::make_unique<ScrollBox>(DcBox);
    m_boxes[Index(ResultPicture::Component)] = std::make_unique<ScrollBox>(ScrollBox1);

    PcResult = Named(new QTabWidget(this), "PcResult");
    layout->addWidget(PcResult, 1);

    TsCurrentResult = Named(new QWidget, "TsCurrentResult");
    auto *current = new QVBoxLayout(TsCurrentResult);
    auto *currentTools = new QHBoxLayout;
    BtnAddToList = NewButton(TsCurrentResult, "BtnAddToList", "Add To Summary");
    AllData = Named(new QRadioButton(QStringLiteral("All Data"), TsCurrentResult), "AllData");
    NGData = Named(new QRadioButton(QStringLiteral("NG Data"), TsCurrentResult), "NGData");
    OKData = Named(new QRadioButton(QStringLiteral("OK Data"), TsCurrentResult), "OKData");
    AllData->setChecked(true);
    MoveToCheck = Named(new QCheckBox(QStringLiteral("Auto Move"), TsCurrentResult), "MoveToCheck");
    QStringList kinds;
    for (const char *kind : kNgKinds)
        kinds << QString::fromLatin1(kind);
    ComboBox1 = NewCombo(TsCurrentResult, "ComboBox1", kinds, 0);
    for (QWidget *w :
         std::initializer_list<QWidget *>{BtnAddToList, AllData, NGData, OKData, MoveToCheck, ComboBox1})
        currentTools->addWidget(w);
    currentTools->addStretch();
    current->addLayout(currentTools);
    // The model gets the address of the data source, not of a table, so BindRunResults can
    // exchange the table later without a new model.
    m_resultModel = new DataSetModel(&DsResult, this);
    GrdResult = NewGrid(TsCurrentResult, "GrdResult", m_resultModel);
    current->addWidget(GrdResult, 1);
    PcResult->addTab(TsCurrentResult, QStringLiteral("Current Test Result"));

    TsCustResult = Named(new QWidget, "TsCustResult");
    auto *summary = new QVBoxLayout(TsCustResult);
    auto *summaryTools = new QHBoxLayout;
    BtnClearList = NewButton(TsCustResult, "BtnClearList", "Clear");
    BtnSaveToExcel = NewButton(TsCustResult, "BtnSaveToExcel", "Export To Excel");
    PanGrrS = Named(new QFrame(TsCustResult), "PanGrrS");
    auto *grrS = new QHBoxLayout(PanGrrS);
    grrS->setContentsMargins(0, 0, 0, 0);
    CkbSequential = Named(new QCheckBox(QStringLiteral("Sequential Export"), PanGrrS), "CkbSequential");
    m_ckbGrr = Named(new QCheckBox(QStringLiteral("GRR"), PanGrrS), "CkbGrr");
    CkbGrrAuto = Named(new QCheckBox(QStringLiteral("Auto GRR"), PanGrrS), "CkbGrrAuto");
    for (QWidget *w : std::initializer_list<QWidget *>{CkbSequential, m_ckbGrr, CkbGrrAuto})
        grrS->addWidget(w);
    summaryTools->addWidget(BtnClearList);
    summaryTools->addWidget(BtnSaveToExcel);
    summaryTools->addWidget(PanGrrS);
    summaryTools->addStretch();
    summary->addLayout(summaryTools);
    m_summaryModel = new DataSetModel(&DsD, this);
    DBGSum = NewGrid(TsCustResult, "DBGSum", m_summaryModel);
    summary->addWidget(DBGSum, 1);
    PanGrr = Named(new QFrame(TsCustResult), "PanGrr");
    auto *grr = new QHBoxLayout(PanGrr);
    CboOperator = NewCombo(PanGrr, "CboOperator", {"A", "B", "C"}, 0);
    CboTrialNo = NewCombo(PanGrr, "CboTrialNo", {"1", "2", "3"}, 0);
    QStringList parts;
    // Gives 01 to 10, two digits padded with zero. BtnAddToListClick turns the text back into a
    // number, so 01 becomes 1.
    for (int part = 1; part <= 10; ++part)
        parts << QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
    CboPart = NewCombo(PanGrr, "CboPart", parts, 0);
    // Index 2 preselects Dx.
    CboGrrType = NewCombo(PanGrr, "CboGrrType", {"X", "Y", "Dx", "Dy", "Brightness"}, 2);
    BtnToGrr = NewButton(PanGrr, "BtnToGrr", "Export To GRR");
    for (QWidget *w :
         std::initializer_list<QWidget *>{CboOperator, CboTrialNo, CboPart, CboGrrType, BtnToGrr})
        grr->addWidget(w);
    grr->addStretch();
    // At the bottom of its sheet.
    summary->addWidget(PanGrr);
    // CkbGrrClick shows the panel when GRR mode is switched on.
    PanGrr->hide();
    PcResult->addTab(TsCustResult, QStringLiteral("Summary Result"));

    TabSheet1 = Named(new QWidget, "TabSheet1");
    auto *order = new QVBoxLayout(TabSheet1);
    auto *orderTools = new QHBoxLayout;
    orderTools->addWidget(new QLabel(QStringLiteral("Show Numbers"), TabSheet1));
    SeNgCount = Named(new QSpinBox(TabSheet1), "SeNgCount");
    SeNgCount->setRange(1, 100000);
    SeNgCount->setValue(10);
    BitBtn1 = NewButton(TabSheet1, "BitBtn1", "Refresh");
    BitBtn2 = NewButton(TabSheet1, "BitBtn2", "Clear");
    orderTools->addWidget(SeNgCount);
    orderTools->addWidget(BitBtn1);
    orderTools->addWidget(BitBtn2);
    orderTools->addStretch();
    order->addLayout(orderTools);
    m_ngModel = new DataSetModel(&DataSourceNgYJ, this);
    DBGridEh1 = NewGrid(TabSheet1, "DBGridEh1", m_ngModel);
    order->addWidget(DBGridEh1, 1);
    PcResult->addTab(TabSheet1, QStringLiteral("NG component order(debugging)"));

    // The clicked signal comes from the user alone; setChecked in code does not raise it, so
    // CkbGrrClick calls NGDataClick itself.
    for (QRadioButton *radio : {AllData, NGData, OKData})
        connect(radio, &QRadioButton::clicked, this, [this] { NGDataClick(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(MoveToCheck, &QCheckBox::clicked, this, [this] { MoveToCheckClick(); });
    // A double click on a result row does the same as clicking the check box: it asks for the
    // pictures of the results.
    connect(GrdResult, &QTableView::doubleClicked, this, [this] { MoveToCheckClick(); });
    for (QTableView *grid : {GrdResult, DBGSum})
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, grid](int column) { GrdResultTitleBtnClick(FieldOfColumn(grid, column)); });
    connect(BtnAddToList, &QPushButton::clicked, this, [this] { BtnAddToListClick(); });
    connect(BtnClearList, &QPushButton::clicked, this, [this] { BtnClearListClick(); });
    connect(BtnSaveToExcel, &QPushButton::clicked, this, [this] { BtnSaveToExcelClick(); });
    connect(m_ckbGrr, &QCheckBox::clicked, this, [this] { CkbGrrClick(); });
    connect(BtnToGrr, &QPushButton::clicked, this, [this] { BtnToGrrClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Connected after the pages were added, because adding the first page already raises
    // currentChanged.
    connect(PcResult, &QTabWidget::currentChanged, this, [this] { PcResultChange(); });
    // The test and standard boxes scroll together.
    for (auto [source, target] : {std::pair{DcBox, BzBox}, std::pair{BzBox, DcBox}}) {
        // Both directions are connected, so moving either box moves the other; m_syncing in
        // SyncBoxes breaks the circle.
        for (QScrollBar *bar : {source->horizontalScrollBar(), source->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this,
                    [this, source, target] { SyncBoxes(source, target); });
    }
    // QLabel has no click signals, so eventFilter picks the mouse events up instead.
    for (QLabel *picture : {DcImage, YJImage, BzImage})
        picture->installEventFilter(this);
    // Last, since it uses the widgets, models and tables made above.
    FormCreate();
}

// FormDestroy has to run here: the data sources are members and are destroyed before the child
// widgets, whose models still point to them.
TFrmTestResult::~TFrmTestResult()
{
    FormDestroy();
    if (gFrmTestResult == this)
        gFrmTestResult = nullptr;
}

// Sets the starting state and attaches the tables. The GRR switches are visible to the
// Administrator user type only.
void TFrmTestResult::FormCreate()
{
    PanGrrS->setVisible(gUserType == QLatin1String("Administrator"));
    ComboBox1->setCurrentIndex(0);
    CboOperator->setCurrentIndex(0);
    PcResult->setCurrentIndex(0);
    // Without a thread manager the results grid stays unbound until BindRunResults is called, for
    // example by the hook.
    if (gThreadManage)
        BindRunResults(&gThreadManage->FrameNG());
    DsD.SetDataSet(&m_summary.DataSet());
    DataSourceNgYJ.SetDataSet(&m_ngOrder.DataSet());
    // Comes after the summary is bound, because the columns are found by the headings the model
    // reports.
    ShowGrrColumns(false);
}

// Detaches from the outside in: first the grids let go of the models, then the data sources let go
// of the tables, so no view reacts to a table going away.
void TFrmTestResult::FormDestroy()
{
    for (QTableView *grid : {GrdResult, DBGSum, DBGridEh1})
        grid->setModel(nullptr);
    DsResult.SetDataSet(nullptr);
    DsD.SetDataSet(nullptr);
    DataSourceNgYJ.SetDataSet(nullptr);
}

void TFrmTestResult::showEvent(QShowEvent *event)
{
    FormShow();
    QWidget::showEvent(event);
}

// Each showing starts with the standard and test pictures blank; the component picture is kept.
void TFrmTestResult::FormShow()
{
    for (ResultPicture which : {ResultPicture::Standard, ResultPicture::Test})
        SetPicture(which, Bitmap24());
}

void TFrmTestResult::closeEvent(QCloseEvent *event)
{
    // The window stays until the program ends.
    event->ignore();
}

// Passing null unbinds the grid and makes the handlers that need m_run return early. The pointer
// is not owned, so whoever deletes the results has to bind null or another table first.
void TFrmTestResult::BindRunResults(TdsFrameNG *results)
{
    m_run = results;
    DsResult.SetDataSet(results ? &results->DataSet() : nullptr);
}

void TFrmTestResult::NGDataClick()
{
    if (gFormPublicFunc)
        gFormPublicFunc->FilterTestResults();
}

// Works only while NG Data is selected. Index 0 filters on everything that is not OK; choosing
// SHORT NG, for example, gives NgType='SHORT NG'.
void TFrmTestResult::ComboBox1Change()
{
    if (!NGData->isChecked() || !m_run || !m_run->Active())
        return;
    m_run->SetFilter(ComboBox1->currentIndex() == 0
                         ? QStringLiteral("NgType<>'OK'")
                         : QStringLiteral("NgType='%1'").arg(ComboBox1->currentText()));
}

void TFrmTestResult::MoveToCheckClick()
{
    if (gFormPublicFunc)
        gFormPublicFunc->ShowResultImages(0);
}

// In GRR mode the heading clicked does not matter: the rows keep the order a study needs.
// Otherwise the table is sorted by the field of the heading.
void TFrmTestResult::GrdResultTitleBtnClick(const QString &field)
{
    if (!m_run || !m_run->Active() || m_run->RecordCount() == 0)
        return;
    m_run->SetIndexFieldNames(m_ckbGrr->isChecked() ? ResultSummary::kGrrOrder : field);
}

// Runs from the button and also from the AddResultToSummary hook. The operator, trial and part are
// read from the boxes even when GRR is off, with grrMode telling AddToSummary which case applies.
// The OK message appears only when something was really added.
void TFrmTestResult::BtnAddToListClick()
{
    if (!m_run)
        return;
    ResultSummary::Choice choice;
    choice.grrMode = m_ckbGrr->isChecked();
    choice.autoGrr = CkbGrrAuto->isChecked();
    choice.operatorName = CboOperator->currentText();
    choice.trialNo = CboTrialNo->currentText().toInt();
    choice.part = CboPart->currentText().toInt();
    if (ResultSummary::AddToSummary(*m_run, m_summary, choice, gAutoTest.load()).outcome ==
        ResultSummary::Outcome::Added)
        TheDialogs().ShowTimedMessage(QStringLiteral("OK!"));
}

void TFrmTestResult::BtnClearListClick()
{
    m_summary.EmptyTable();
}

void TFrmTestResult::BtnSaveToExcelClick()
{
    const QString chosen =
        TheDialogs().ChooseSaveFile(BtnSaveToExcel->text(), gAppPath, QStringLiteral("*.xls"));
    // An empty name means that the user cancelled.
    if (chosen.isEmpty())
        return;
    std::vector<GrrWorkbook::GridColumn> columns;
    // Only the columns visible at this moment are written, so the GRR fields are exported in GRR
    // mode and left out otherwise. The field name serves as key and as heading.
    for (int column = 0; column < m_summaryModel->columnCount(); ++column)
        if (!DBGSum->isColumnHidden(column)) {
            const QString field = FieldOfColumn(DBGSum, column);
            columns.push_back({field, field});
        }
    QString why;
    if (!GrrWorkbook::WriteGridWorkbook(GrrWorkbook::ExcelFileName(chosen), m_summary.DataSet(), columns,
                                        &why))
        TheDialogs().ShowDialog(why, kDialogError, true);
}

// Compares names without regard to case and leaves columns outside kGrrFields as they are.
void TFrmTestResult::ShowGrrColumns(bool visible)
{
    for (int column = 0; column < m_summaryModel->columnCount(); ++column) {
        const QString field = FieldOfColumn(DBGSum, column);
        for (const char *grr : kGrrFields)
            if (field.compare(QLatin1String(grr), Qt::CaseInsensitive) == 0)
                DBGSum->setColumnHidden(column, !visible);
    }
}

// Switching on prepares the window for a study: extra columns and panel, unfiltered data, review
// off and the fixed order. Switching off only hides the columns and the panel; the sort order and
// the main window's check actions stay as they were set.
void TFrmTestResult::CkbGrrClick()
{
    const bool on = m_ckbGrr->isChecked();
    ShowGrrColumns(on);
    PanGrr->setVisible(on);
    if (!on)
        return;
    // Setting the button in code raises no clicked signal, so the filter is refreshed by hand on
    // the next line.
    AllData->setChecked(true);
    NGDataClick();
    // No NG review of the boards of a study.
    if (auto *main =
            gFormPublicFunc ? qobject_cast<TFrmMain *>(gFormPublicFunc->Form(FacadeForm::Main)) : nullptr) {
        // Both actions are cleared before ActCheckExecute runs, so that it sees the two new states
        // together.
        main->ActLocalCheck->setChecked(false);
        main->ActSPCCheck->setChecked(false);
        main->ActCheckExecute();
    }
    if (m_run && m_run->Active() && m_run->RecordCount() > 0)
        m_run->SetIndexFieldNames(ResultSummary::kGrrOrder);
}

// The callback lets the export disable and enable the whole window while it works.
void TFrmTestResult::BtnToGrrClick()
{
    GrrWorkbook::ExportToGrr(m_summary, CboGrrType->currentText(), CkbSequential->isChecked(),
                             m_previousGrrValue, [this](bool on) { setEnabled(on); });
}

// Writes the picture last given to SetPicture as a bitmap. The target comes from the TestResult
// section of SPCIni.Ini, or is the fallback name in the program folder when the key is absent.
// With no picture nothing is written; a failed write is reported with its reason.
void TFrmTestResult::SaveDump(ResultPicture which, const char *key, const char *fallback)
{
    const TIniFile settings(ResolveCaseInsensitive(gAppPath, QStringLiteral("SPCIni.Ini")));
    const QString file = settings.ReadString(QStringLiteral("TestResult"), QString::fromLatin1(key),
                                             QDir(gAppPath).filePath(QString::fromLatin1(fallback)));
    const Bitmap24 &picture = m_pictures[Index(which)];
    QString why;
    if (!picture.IsEmpty() && !ReplaceFileContents(file, EncodeBmp(picture), &why))
        TheDialogs().ShowDialog(why, kDialogError, true);
}

void TFrmTestResult::BzImageClick()
{
    SaveDump(ResultPicture::Standard, "StandardPictureFile", "bzt.bmp");
}

void TFrmTestResult::DcImageDblClick()
{
    SaveDump(ResultPicture::Test, "TestPictureFile", "Dct.bmp");
}

// Does nothing unless a program is open and its side table exists. The side name and the number in
// SeNgCount decide what is filled in.
void TFrmTestResult::BitBtn1Click()
{
    if (!gProgramOpen.load() || !gFormPublicFunc || !gSideDataManage || !gSideDataManage->ProgSide)
        return;
    QString side;
    gSideDataManage->ProgSide->GetSideName(side);
    gFormPublicFunc->FillNgComponentOrder(side, SeNgCount->value());
}

// Opening the NG order page refreshes it, so its list is not left over from an earlier visit.
void TFrmTestResult::PcResultChange()
{
    if (PcResult->currentWidget() == TabSheet1)
        BitBtn1Click();
}

// Clears the shared NG table as well as the window's own list; emptying just the list would let
// the next refresh bring back the old entries from gdsNgYJ.
void TFrmTestResult::BitBtn2Click()
{
    if (gdsNgYJ && gdsNgYJ->Active())
        gdsNgYJ->EmptyTable();
    m_ngOrder.EmptyTable();
}

// Keeps a copy for SaveDump and PictureOf and shows it at one screen pixel per picture pixel. The
// label takes the picture's size, so a 640 by 480 picture gives a 640 by 480 label and the scroll
// area derives its bars from that. An empty picture shrinks the label to nothing.
void TFrmTestResult::SetPicture(ResultPicture which, const Bitmap24 &picture)
{
    m_pictures[Index(which)] = picture;
    QLabel *label = which == ResultPicture::Standard ? BzImage
                    : which == ResultPicture::Test   ? DcImage
                                                     : YJImage;
    if (picture.IsEmpty()) {
        label->clear();
        label->resize(0, 0);
    } else {
        label->setPixmap(QPixmap::fromImage(ToQImage(picture)));
        label->resize(picture.Width(), picture.Height());
    }
    // Starts a new picture at its top left corner, whatever part of the previous one was in view.
    label->move(0, 0);
}

IScrollBox &TFrmTestResult::Box(ResultPicture which)
{
    return *m_boxes[Index(which)];
}

QSize TFrmTestResult::BoxSize(ResultPicture which) const
{
    const QScrollArea *box = which == ResultPicture::Standard ? BzBox
                             : which == ResultPicture::Test   ? DcBox
                                                              : ScrollBox1;
    return box->size();
}

const Bitmap24 &TFrmTestResult::PictureOf(ResultPicture which) const
{
    return m_pictures[Index(which)];
}

void TFrmTestResult::RepaintPictures()
{
    for (QLabel *label : {BzImage, DcImage, YJImage})
        label->update();
}

// Moving DcBox sets the flag and moves BzBox; the bars of BzBox then call this again with the
// boxes exchanged, and that inner call returns at the flag.
void TFrmTestResult::SyncBoxes(QScrollArea *source, QScrollArea *target)
{
    // The copy moves the other box, whose own handler must not copy back meanwhile.
    if (m_syncing || !gFormPublicFunc)
        return;
    m_syncing = true;
    ScrollBox from(source), to(target);
    gFormPublicFunc->SyncScrollBoxes(from, to);
    m_syncing = false;
}

// A release on the standard picture saves it and a double click on the test picture saves that
// one. Dragging the test or component picture scrolls the standard box, with the test box brought
// along.
bool TFrmTestResult::eventFilter(QObject *watched, QEvent *event)
{
    const bool dragPicture = watched == DcImage || watched == YJImage;
    if (watched == BzImage && event->type() == QEvent::MouseButtonRelease) {
        BzImageClick();
    } else if (watched == DcImage && event->type() == QEvent::MouseButtonDblClick) {
        DcImageDblClick();
    } else if (dragPicture && gFormPublicFunc) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Short-lived adapters are enough here, as they read and write the real scroll bars
        // directly.
        ScrollBox standard(BzBox), test(DcBox);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            gFormPublicFunc->BeginDragScroll(standard, *watched, mouse->position().toPoint().x(),
                                             mouse->position().toPoint().y());
            break;
        case QEvent::MouseMove:
            gFormPublicFunc->DragScroll(*watched, mouse->position().toPoint().x(),
                                        mouse->position().toPoint().y(), standard);
            // The drag moves the standard box alone, so the test box is aligned explicitly after
            // each step.
            gFormPublicFunc->SyncScrollBoxes(standard, test);
            break;
        case QEvent::MouseButtonRelease:
            gFormPublicFunc->EndDragScroll(*watched);
            break;
        default:
            break;
        }
    }
    // The event is passed on rather than consumed, so the labels still get their normal handling.
    return QWidget::eventFilter(watched, event);
}

// The hooks look up gFrmTestResult when they run, not when they are registered, so registration
// may come before the window exists and the hooks stay harmless after it is gone. Without a window
// GrrChecked answers false.
void RegisterTestResultHooks(RunHooks &hooks)
{
    hooks.GrrChecked = [] { return gFrmTestResult && gFrmTestResult->CkbGrr()->isChecked(); };
    hooks.AddResultToSummary = [] {
        if (gFrmTestResult)
            gFrmTestResult->BtnAddToListClick();
    };
    // Copied before the hook is replaced, so a binding registered earlier still runs, and runs
    // first; assigning without the copy would drop it.
    auto previous = hooks.BindResultSources;
    hooks.BindResultSources = [previous](TdsYJNG *yjng, TdsFrameNG *frameNg) {
        if (previous)
            previous(yjng, frameNg);
        if (gFrmTestResult)
            gFrmTestResult->BindRunResults(frameNg);
    };
}
