/*
 * Narrows a history load to one machine folder, optionally one program with a picture preview, and
 * a date and time range. FormShow fills CDSMachine from the sub-folders of NgFolder; moving that
 * cursor fills CdsProg from the machine's slt pictures, and moving the second cursor loads the
 * preview. These steps hang on the datasets' after-scroll handlers, which are taken off while rows
 * are filled in and put back afterwards. The program half works while CB is checked. On OK the
 * machine goes to SelectedMachine; program and range are read from the form.
 */
#include "results/FrmLoadFileFilter.h"

#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/FilterExpression.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The four texts stand in the order of the language numbers 1 to 4, so the column is the language
// minus one.
struct FilterText
{
    const char *id;
    const char *texts[4];
};
const FilterText kTexts[] = {
    {"Caption", {"选择加载历史数据条件", "Condition selection", "選擇載入歷史資料條件", "条件の選択"}},
    {"Machine", {"选择机器", "Select Machine", "選擇機器", "マシンの選択"}},
    {"Program", {"程序名称", "Program Name", "程式名稱", "プログラム名"}},
    {"Filter", {"过滤", "Filter", "過濾", "フィルター"}},
    {"Range", {"加载区间", "Time Setting", "載入區間", "期間設定"}},
    {"Start", {"开始:", "Start:", "開始:", "開始:"}},
    {"End", {"结束:", "End:", "結束:", "終了:"}},
    {"CB", {"指定程序", "Choose program", "指定程式", "プログラム指定"}},
    {"OK", {"确定", "OK", "確定", "OK"}},
    {"Cancel", {"取消", "Cancel", "取消", "キャンセル"}},
};

QTableView *Grid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The grid moves its dataset's cursor.
void FollowGrid(QTableView *grid, DataSetModel *model)
{
    // The selection model exists once a model has been set, and a new model brings a new one.
    // FollowGrid therefore has to run after setModel.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex &index) {
                         // A row the dataset already stands on is not set again, so a grid that
                         // merely follows the cursor does not set off another scroll.
                         if (index.isValid() && index.row() != model->CurrentRow())
                             model->SetCurrentRow(index.row());
                     });
}

} // namespace

QString TFrmLoadFileFilter::TextOf(const QString &id, int language)
{
    // Language 4 gives column 3; a number outside 1 to 4, such as 0, falls back to column 0,
    // Simplified Chinese.
    const int column = language >= 1 && language <= 4 ? language - 1 : 0;
    for (const FilterText &t : kTexts)
        if (id == QLatin1String(t.id))
            return QString::fromUtf8(t.texts[column]);
    // An unknown id gives a null string and no message.
    return QString();
}

// Builds the controls first, then the datasets, then the links between them. Field definitions
// must precede CreateDataSet, and the models must be set before FollowGrid. The dates are left to
// FormShow.
TFrmLoadFileFilter::TFrmLoadFileFilter(int language, QWidget *parent) : QDialog(parent), m_language(language)
{
    setObjectName(QStringLiteral("FrmLoadFileFilter"));
    auto text = [language](const char *id) { return TextOf(QString::fromLatin1(id), language); };
    setWindowTitle(text("Caption"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(3);
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(kPanelHeight);
    root->addWidget(Panel4);
    auto *top = new QHBoxLayout(Panel4);
    DBGridEh1 = Grid(Panel4, "DBGridEh1");
    top->addWidget(DBGridEh1, 1);
    PProg = new QWidget(Panel4);
    PProg->setObjectName(QStringLiteral("PProg"));
    auto *prog = new QVBoxLayout(PProg);
    auto *filterRow = new QHBoxLayout;
    Edt_Prog = new QLineEdit(PProg);
    Edt_Prog->setObjectName(QStringLiteral("Edt_Prog"));
    Button1 = new QPushButton(text("Filter"), PProg);
    Button1->setObjectName(QStringLiteral("Button1"));
    filterRow->addWidget(Edt_Prog, 1);
    filterRow->addWidget(Button1);
    prog->addLayout(filterRow);
    DBGProg = Grid(PProg, "DBGProg");
    prog->addWidget(DBGProg, 1);
    top->addWidget(PProg, 1);
    auto *side = new QVBoxLayout;
    auto *range = new QGroupBox(text("Range"), Panel4);
    auto *rangeGrid = new QGridLayout(range);
    DTStartDate = new QDateEdit(range);
    DTEndDate = new QDateEdit(range);
    // The default times 00:00:00 and 23:59:59 take in the whole day.
    DTStartTime = new QTimeEdit(QTime(0, 0, 0), range);
    DTEndTime = new QTimeEdit(QTime(23, 59, 59), range);
    DTStartDate->setObjectName(QStringLiteral("DTStartDate"));
    DTEndDate->setObjectName(QStringLiteral("DTEndDate"));
    DTStartTime->setObjectName(QStringLiteral("DTStartTime"));
    DTEndTime->setObjectName(QStringLiteral("DTEndTime"));
    for (QDateEdit *d : {DTStartDate, DTEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit *t : {DTStartTime, DTEndTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    rangeGrid->addWidget(new QLabel(text("Start"), range), 0, 0);
    rangeGrid->addWidget(DTStartDate, 0, 1);
    rangeGrid->addWidget(DTStartTime, 0, 2);
    rangeGrid->addWidget(new QLabel(text("End"), range), 1, 0);
    rangeGrid->addWidget(DTEndDate, 1, 1);
    rangeGrid->addWidget(DTEndTime, 1, 2);
    side->addWidget(range);
    CB = new QCheckBox(text("CB"), Panel4);
    CB->setObjectName(QStringLiteral("CB"));
    side->addWidget(CB);
    side->addStretch(1);
    BitBtn1 = new QPushButton(text("OK"), Panel4);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(text("Cancel"), Panel4);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn2);
    top->addLayout(side);
    ImgBox = new QScrollArea(this);
    ImgBox->setObjectName(QStringLiteral("ImgBox"));
    // Made without a parent, because setWidget hands the label over to the scroll area, which then
    // owns it.
    Img = new QLabel;
    Img->setObjectName(QStringLiteral("Img"));
    ImgBox->setWidget(Img);
    ImgBox->hide();
    root->addWidget(ImgBox, 1);

    CDSMachine.FieldDefs().Add(QStringLiteral("AoiName"), ftString, 50);
    CDSMachine.CreateDataSet();
    CDSMachine.FieldByName(QStringLiteral("AoiName"))->SetDisplayLabel(text("Machine"));
    CdsProg.FieldDefs().Add(QStringLiteral("ProgName"), ftString, 80);
    // One character is enough: the side is the last letter before the extension.
    CdsProg.FieldDefs().Add(QStringLiteral("SideName"), ftString, 1);
    CdsProg.CreateDataSet();
    CdsProg.FieldByName(QStringLiteral("ProgName"))->SetDisplayLabel(text("Program"));
    m_machineSource.SetDataSet(&CDSMachine);
    m_progSource.SetDataSet(&CdsProg);
    m_machineModel = std::make_unique<DataSetModel>(&m_machineSource);
    m_progModel = std::make_unique<DataSetModel>(&m_progSource);
    DBGridEh1->setModel(m_machineModel.get());
    DBGProg->setModel(m_progModel.get());
    FollowGrid(DBGridEh1, m_machineModel.get());
    FollowGrid(DBGProg, m_progModel.get());
    CDSMachine.SetAfterScroll([this](TClientDataSet &) { CDSMachineAfterScroll(); });

    connect(CB, &QCheckBox::clicked, this, &TFrmLoadFileFilter::CBClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmLoadFileFilter::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLoadFileFilter::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Without the preview the dialog is 323 high: the panel's 320 and the layout spacing of 3.
    resize(900, kPanelHeight + 3);
}

TFrmLoadFileFilter::~TFrmLoadFileFilter()
{
    FormDestroy();
}

// The lists and dates are set up at showing and not in the constructor, because NgFolder is
// assigned in between.
void TFrmLoadFileFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Empties both datasets, sets the range to today and reads the machine folders. NgFolder gets its
// closing slash here, on which the paths put together in the other methods rely.
void TFrmLoadFileFilter::FormShow()
{
    // 1
    CdsProg.SetAfterScroll({});
    CdsProg.SetFiltered(false);
    CdsProg.EmptyDataSet();
    PProg->hide();
    DTStartDate->setDate(QDate::currentDate());
    DTEndDate->setDate(QDate::currentDate());
    // 2
    if (!NgFolder.isEmpty() && !NgFolder.endsWith(QLatin1Char('/')))
        NgFolder += QLatin1Char('/');
    // 3
    CDSMachine.SetAfterScroll({});
    // The handler is off from here until the list is complete; otherwise adding machines could
    // start a scan of the slt folder for each of them.
    CDSMachine.EmptyDataSet();
    for (const QString &name : QDir(NgFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        CDSMachine.Append();
        CDSMachine.FieldByName(QStringLiteral("AoiName"))->SetAsString(name);
        CDSMachine.Post();
    }
    // The cursor goes to the first machine before the handler is back, so the programs are read
    // once, through CBClick below.
    CDSMachine.First();
    CDSMachine.SetAfterScroll([this](TClientDataSet &) { CDSMachineAfterScroll(); });
    // 4
    ClearPreview();
    CBClick();
}

// Gives the preview's height back but keeps the width the user has chosen.
void TFrmLoadFileFilter::ClearPreview()
{
    Img->clear();
    ImgBox->hide();
    resize(width(), kPanelHeight + 3);
}

// Checked, it reads the programs of the current machine. Unchecked, it drops the program handler
// and the preview; the rows of CdsProg stay as they are.
void TFrmLoadFileFilter::CBClick()
{
    PProg->setVisible(CB->isChecked());
    if (CB->isChecked()) {
        CDSMachineAfterScroll();
        return;
    }
    CdsProg.SetAfterScroll({});
    ClearPreview();
}

// Rebuilds the program list for the current machine. It does nothing while CB is unchecked, so
// moving through the machines then costs no folder scan.
void TFrmLoadFileFilter::CDSMachineAfterScroll()
{
    if (!CB->isChecked())
        return;
    // 1
    CdsProg.SetFiltered(false);
    CdsProg.EmptyDataSet();
    // 2, 3
    const QString machine =
        CDSMachine.RecordCount() > 0 ? CDSMachine.FieldByName(QStringLiteral("AoiName"))->AsString() : QString();
    if (!machine.isEmpty()) {
        CdsProg.SetAfterScroll({});
        // NgFolder "/ng/" and machine "AOI1" give "/ng/AOI1/slt". A folder that does not exist
        // gives an empty list.
        const QDir slt(NgFolder + machine + QStringLiteral("/slt"));
        for (const QString &name : slt.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            // The extension compares with case: "ABC12T.JPG" is not a side picture.
            if (!name.endsWith(QLatin1String(".jpg"), Qt::CaseSensitive) || name.size() < 5)
                continue;
            // "ABC12T.jpg" has 10 characters: the first 5 are the program "ABC12", the next one is
            // the side "T". The minimum of 5 keeps both cuts in range.
            const QString program = name.left(name.size() - 5);
            const QString side = name.mid(name.size() - 5, 1);
            // A program is listed once. With "ABC12B.jpg" and "ABC12T.jpg" the first in name order
            // makes the row, and its side B is the one previewed.
            if (CdsProg.Locate(QStringLiteral("ProgName"), program))
                continue;
            CdsProg.Append();
            CdsProg.FieldByName(QStringLiteral("ProgName"))->SetAsString(program);
            CdsProg.FieldByName(QStringLiteral("SideName"))->SetAsString(side);
            CdsProg.Post();
        }
        CdsProg.First();
    }
    // 4
    CdsProg.SetAfterScroll([this](TClientDataSet &) { CdsProgAfterScroll(); });
    // Called by hand because the handler was off during the filling; with no program it clears the
    // old preview.
    CdsProgAfterScroll();
}

// Puts the picture's path together again from the machine, program and side, and shows it scaled.
// No row, no file or an unreadable picture closes the preview.
void TFrmLoadFileFilter::CdsProgAfterScroll()
{
    // 4
    if (!CB->isChecked() || CdsProg.RecordCount() == 0) {
        ClearPreview();
        return;
    }
    // 1
    const QString machine = CDSMachine.FieldByName(QStringLiteral("AoiName"))->AsString();
    const QString fileName = NgFolder + machine + QStringLiteral("/slt/") +
                             CdsProg.FieldByName(QStringLiteral("ProgName"))->AsString() +
                             CdsProg.FieldByName(QStringLiteral("SideName"))->AsString() + QStringLiteral(".jpg");
    // 2
    QImage picture;
    if (!QFileInfo(fileName).isFile() || !picture.load(fileName)) {
        ClearPreview();
        return;
    }
    // 3: at most 348 high and as wide as the dialog, the aspect ratio kept.
    picture = picture.convertToFormat(QImage::Format_RGB888);
    const int room = std::max(1, width() - 24);
    // A picture of 1200 by 696 in a dialog 900 wide: 348/696 is 0.5 and 876/1200 is 0.73, so it is
    // shown at 600 by 348. The 1.0 keeps small pictures from being enlarged.
    const double scale = std::min({1.0, double(kPreviewHeight) / picture.height(), double(room) / picture.width()});
    // A very long, thin picture would be cut down to 0 pixels on one side, hence the minimum of 1.
    const QSize size(std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale)));
    QImage shown(size, QImage::Format_RGB888);
    shown.fill(Qt::black);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    // Painting has to be finished before the image is turned into a pixmap.
    painter.end();
    Img->setPixmap(QPixmap::fromImage(shown));
    // The scroll area does not resize its widget here, so the label must take the picture's size
    // itself.
    Img->resize(size);
    Img->move(0, 0);
    ImgBox->show();
    resize(width(), kPanelHeight + 352);
}

// Shows the programs that contain the typed text: "AB" becomes the pattern "%AB%". Blank input
// just takes the filter off.
void TFrmLoadFileFilter::Button1Click()
{
    CdsProg.SetFiltered(false);
    const QString typed = Edt_Prog->text();
    if (typed.trimmed().isEmpty())
        return;
    CdsProg.SetFilter(QStringLiteral("ProgName like ") + FilterLiteral(QLatin1Char('%') + typed + QLatin1Char('%')));
    CdsProg.SetFiltered(true);
}

// Without a machine row SelectedMachine keeps its value and the dialog still closes with OK.
void TFrmLoadFileFilter::BitBtn1Click()
{
    if (CDSMachine.Active() && CDSMachine.RecordCount() > 0)
        SelectedMachine = CDSMachine.FieldByName(QStringLiteral("AoiName"))->AsString();
    accept();
}

// Reads the current row under the filter in force. CB is not consulted, so rows left from an
// earlier tick still count.
QString TFrmLoadFileFilter::ProgName() const
{
    return CdsProg.Active() && CdsProg.RecordCount() > 0 ? CdsProg.FieldByName(QStringLiteral("ProgName"))->AsString()
                                                          : QString();
}

// The handlers point back to this form, so they go before the datasets are closed.
void TFrmLoadFileFilter::FormDestroy()
{
    CDSMachine.SetAfterScroll({});
    CdsProg.SetAfterScroll({});
    if (CDSMachine.Active())
        CDSMachine.Close();
    if (CdsProg.Active())
        CdsProg.Close();
}
