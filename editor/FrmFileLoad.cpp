/*
 * Shows the shared program list with filters, picture, remark and quick list, and either returns
 * one chosen program or exports the ticked ones. The constructor builds the widgets, and the first
 * FormShow sets the marks, applies the date filter and binds the grids to gdsProgList and
 * gdsFileLoad. From then on a change of row or filter ends in ShowCurrent, which refreshes
 * picture, remark and tick box. Marks and thumbnails are written into the shared table itself, so
 * closing the window must go through DropListChanges, called from done or, failing that, from the
 * destructor. The quick list is separate and is saved by the destructor when it was changed.
 */
#include "editor/FrmFileLoad.h"

#include "editor/FrmFileGrid.h"
#include "editor/FrmGetDir.h"
#include "editor/ProgramFileRules.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgList.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "vision/PictureCodecs.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace ProgramFileRules;

namespace {

const QString kCreatedBy = QStringLiteral("CreatedBy");

QString ListFile()
{
    return AppFile(QStringLiteral("MyProgList.cds"));
}

// Shows the export mark CreatedBy ("Y"/"N") as a check box, editable only in the export.
class MarkColumn : public QIdentityProxyModel
{
public:
    // The proxy keeps the row and column numbers of the source, so a row number taken from the
    // grid can be given straight to the DataSetModel.
    MarkColumn(DataSetModel *source, bool editable, QObject *parent)
        : QIdentityProxyModel(parent), m_model(source), m_editable(editable)
    {
        setSourceModel(source);
    }
    // Looks the field up on each call, so the answer follows the data set that is attached at the
    // moment. It is -1 with no data set, an inactive one or no such field, and no valid index has
    // that column.
    int Column() const
    {
        const TClientDataSet *data = m_model->DataSource() ? m_model->DataSource()->DataSet() : nullptr;
        const TField *field = data && data->Active() ? data->FindField(kCreatedBy) : nullptr;
        return field ? field->Index() : -1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // In the mark column the letter is turned into a check state and the text itself is
        // hidden, so the cell shows a box without "Y" or "N" beside it. A value other than "Y",
        // the empty one included, counts as unticked.
        if (index.column() == Column()) {
            const QString mark = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
            if (role == Qt::CheckStateRole)
                return mark == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Editing is taken away from every column, and the mark column becomes tickable just in
        // the export. A tick arrives through setData with the check role, which does not need the
        // editable flag.
        Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
        if (m_editable && index.column() == Column())
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Refuses every write but a tick in the mark column. The tick is passed on to the source
        // model as the text "Y" or "N" under the edit role, which is how the table holds it.
        if (role != Qt::CheckStateRole || index.column() != Column())
            return false;
        const bool on = value.toInt() == Qt::Checked;
        return QIdentityProxyModel::setData(index, on ? QStringLiteral("Y") : QStringLiteral("N"), Qt::EditRole);
    }

private:
    DataSetModel *m_model;
    bool m_editable;
};

} // namespace

TFrmFileLoad::TFrmFileLoad(const QString &mode, QWidget *parent) : TBaseForm(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FrmFileLoad"));
    setWindowTitle(QStringLiteral("程序装载"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    // Export mode differs in the constructor just by showing the tick box and the two select
    // buttons; the widgets exist in both modes, so other methods can use them without a test.
    const bool exporting = m_mode == QLatin1String("EXPORT");

    // Filter panel.
    PFilter = new QWidget(this);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    // Starts with the last 365 days. The grids stay without a model until FormShow, and no filter
    // is applied here.
    MakeListFilterBoxes(PFilter, 365, DtpFrom, DtpTo, CboType);
    Edit1 = new QLineEdit(PFilter);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button2 = new QPushButton(QStringLiteral("..."), PFilter);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    Edt_Code = new QLineEdit(PFilter);
    Edt_Code->setObjectName(QStringLiteral("Edt_Code"));
    Edt_Code->setPlaceholderText(QStringLiteral("Barcode"));
    auto *filter = new QHBoxLayout(PFilter);
    filter->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{DtpFrom, DtpTo, CboType, Edit1, Button2, Edt_Code})
        filter->addWidget(w);

    // Pages: picture, list, quick list.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *picturePage = new QWidget;
    Image1 = new QLabel(picturePage);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(240, 200);
    Image1->setAlignment(Qt::AlignCenter);
    CkbSelect = new QCheckBox(QStringLiteral("选择"), picturePage);
    CkbSelect->setObjectName(QStringLiteral("CkbSelect"));
    CkbSelect->setVisible(exporting);
    auto *pictureLayout = new QVBoxLayout(picturePage);
    pictureLayout->addWidget(Image1, 1);
    pictureLayout->addWidget(CkbSelect);
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The grid has the focus while the user types in the list, so its keys have to be caught
    // before it handles them; see eventFilter.
    DBGrid1->installEventFilter(this);
    DBGrid2 = new QTableView;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    PageControl1->addTab(picturePage, QStringLiteral("图片"));
    PageControl1->addTab(DBGrid1, QStringLiteral("列表"));
    PageControl1->addTab(DBGrid2, QStringLiteral("快捷列表"));
    // Opens on the list page. CharIndexKey tests for the same index 1, so the order of the tabs
    // must stay as it is.
    PageControl1->setCurrentIndex(1);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setEnabled(false);
    DBMemo1->setMaximumHeight(60);
    Button1 = new QPushButton(gPublicFunc.GetMsgText(QStringLiteral("S3351")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // An operator can read remarks but not change them, since this button is the way into remark
    // editing.
    Button1->setEnabled(gUserType != QLatin1String("Operator"));
    BtnSelectAll = new QPushButton(QStringLiteral("全选"), this);
    BtnSelectAll->setObjectName(QStringLiteral("BtnSelectAll"));
    BtnClearAll = new QPushButton(QStringLiteral("全不选"), this);
    BtnClearAll->setObjectName(QStringLiteral("BtnClearAll"));
    BtnSelectAll->setVisible(exporting);
    BtnClearAll->setVisible(exporting);
    BtnConfirm = new QPushButton(QStringLiteral("确定"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *remark = new QHBoxLayout;
    remark->addWidget(DBMemo1, 1);
    remark->addWidget(Button1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnSelectAll, BtnClearAll})
        buttons->addWidget(b);
    buttons->addStretch();
    // Without this a dialog would let Enter press one of these buttons, while Enter in Edt_Code
    // has to start the board code filter.
    for (QPushButton *b : {Button2, Button1, BtnSelectAll, BtnClearAll, BtnConfirm, BtnCancel})
        b->setAutoDefault(false);
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PFilter);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(remark);
    layout->addLayout(buttons);

    // Popups of the list and of the quick list.
    MnuDate = new QAction(QStringLiteral("日期"), this);
    MnuName = new QAction(QStringLiteral("名称"), this);
    // An action group is exclusive by default, so ticking one sort order unticks the other.
    auto *order = new QActionGroup(this);
    for (QAction *a : {MnuDate, MnuName}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    MnuDate->setChecked(true);
    MnuCharIndex = new QAction(QStringLiteral("字符索引"), this);
    MnuCharIndex->setCheckable(true);
    MnuAddQuick = new QAction(QStringLiteral("增加到快捷列表"), this);
    DBGrid1->addActions({MnuDate, MnuName, MnuCharIndex, MnuAddQuick});
    MnuQuickDelete = new QAction(QStringLiteral("删除"), this);
    MnuQuickSave = new QAction(QStringLiteral("保存"), this);
    DBGrid2->addActions({MnuQuickDelete, MnuQuickSave});

    // Sets the order that matches the ticked MnuDate.
    if (gdsProgList && gdsProgList->Active())
        gdsProgList->SetSortFields(QStringLiteral("LastOpenDate"));

    connect(DtpFrom, &QDateEdit::dateChanged, this, &TFrmFileLoad::ApplyDateFilter);
    connect(DtpTo, &QDateEdit::dateChanged, this, &TFrmFileLoad::ApplyDateFilter);
    connect(CboType, &QComboBox::currentIndexChanged, this, &TFrmFileLoad::ApplyDateFilter);
    connect(Button2, &QPushButton::clicked, this, &TFrmFileLoad::ApplyNameFilter);
    connect(MnuDate, &QAction::triggered, this, [] {
        if (gdsProgList && gdsProgList->Active())
            gdsProgList->SetSortFields(QStringLiteral("LastOpenDate"));
    });
    connect(MnuName, &QAction::triggered, this, [] {
        if (gdsProgList && gdsProgList->Active())
            gdsProgList->SetIndexFieldNames(QStringLiteral("ProgName"));
    });
    connect(MnuAddQuick, &QAction::triggered, this, &TFrmFileLoad::AddToQuickList);
    connect(MnuQuickDelete, &QAction::triggered, this, [this] {
        if (gdsFileLoad && gdsFileLoad->HasRecords()) {
            gdsFileLoad->Delete();
            m_quickChanged = true;
        }
    });
    // Saving from the menu just sets the flag; the file is written when the window is destroyed.
    connect(MnuQuickSave, &QAction::triggered, this, [this] { m_quickChanged = true; });
    connect(Button1, &QPushButton::clicked, this, &TFrmFileLoad::Button1Click);
    connect(BtnSelectAll, &QPushButton::clicked, this, [] {
        if (gdsProgList)
            MarkAll(*gdsProgList, QStringLiteral("Y"));
    });
    connect(BtnClearAll, &QPushButton::clicked, this, [] {
        if (gdsProgList)
            MarkAll(*gdsProgList, QStringLiteral("N"));
    });
    connect(CkbSelect, &QCheckBox::clicked, this, &TFrmFileLoad::MarkCurrent);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmFileLoad::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFileLoad::reject);
    resize(760, 520);
}

TFrmFileLoad::~TFrmFileLoad()
{
    // Covers a window that is destroyed without having passed through done, for example one that
    // was never closed by a button. If done ran, the list has already been restored.
    if (!m_closed)
        DropListChanges();
    if (gdsProgList)
        gdsProgList->SetFilter(QString());
    // The quick list is kept however the window was closed, so Cancel does not undo changes to it.
    if (m_quickChanged && gdsFileLoad && gdsFileLoad->Active())
        gdsFileLoad->SaveToFile(AppFile(QStringLiteral("FileLoad.cds")));
}

void TFrmFileLoad::FormShow()
{
    TBaseForm::FormShow();
    // The models are made on the first show. A later show stops here, which keeps the marks and
    // avoids connecting the signals twice.
    if (m_listModel)
        return;
    const bool exporting = m_mode == QLatin1String("EXPORT");
    if (exporting && gdsProgList && gdsProgList->Active()) {
        // The guard opens the whole list for the marking, so rows outside the current filter lose
        // old marks too. After that the open program, if it is in the list, is ticked in advance.
        // The guard ends with this block, before the date filter is set.
        AllRows all(*gdsProgList);
        MarkAll(*gdsProgList, QStringLiteral("N"));
        if (gProgramOpen.load() && gdsProgList->Locate(QStringLiteral("ProgName"), gProgName)) {
            gdsProgList->Edit();
            gdsProgList->SetFieldValue(kCreatedBy, QStringLiteral("Y"));
            gdsProgList->Post();
        }
    }
    // Filters and fills in thumbnails before the grid is bound, so the walk over the rows does not
    // drive the view.
    ApplyDateFilter();
    m_listSource = std::make_unique<TDataSource>(gdsProgList ? &gdsProgList->DataSet() : nullptr);
    m_listModel = new DataSetModel(m_listSource.get(), this);
    FollowTableRow(DBGrid1, m_listModel);
    auto *marks = new MarkColumn(m_listModel, exporting, this);
    // Puts the proxy over the model that FollowTableRow has just set. The grid gets a new
    // selection model by this, so the link from grid to table must be made again below. The link
    // from table to grid hangs on m_listModel and the grid and stays in force.
    DBGrid1->setModel(marks);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && m_listModel->CurrentRow() != current.row())
                    m_listModel->SetCurrentRow(current.row());
            });
    connect(m_listModel, &DataSetModel::currentRowChanged, this, &TFrmFileLoad::ShowCurrent);
    // The field's index serves as the logical column. It is moved to the front by its visual
    // position, so the model's own column numbers do not change, and it is hidden outside the
    // export.
    const int markColumn = marks->Column();
    if (markColumn >= 0) {
        DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(markColumn), 0);
        DBGrid1->setColumnHidden(markColumn, !exporting);
    }
    m_quickSource = std::make_unique<TDataSource>(gdsFileLoad ? &gdsFileLoad->DataSet() : nullptr);
    m_quickModel = new DataSetModel(m_quickSource.get(), this);
    FollowTableRow(DBGrid2, m_quickModel);
    // Connected after the binding, so an edit in the grid counts as a change but the first filling
    // does not.
    connect(m_quickModel, &QAbstractItemModel::dataChanged, this, [this] { m_quickChanged = true; });
    ShowCurrent();
}

// Filters by dates and customer, leaving the text in Edit1 out, and makes sure that each listed
// row has had its thumbnail prepared. The thumbnails stay in memory and are dropped on close.
void TFrmFileLoad::ApplyDateFilter()
{
    if (!gdsProgList || !gdsProgList->Active())
        return;
    gdsProgList->SetFilter(ListFilter(DtpFrom->date(), DtpTo->date(), CboType->currentText()));
    // Thumbnails of the rows now listed that have none yet.
    TBookmark mark = gdsProgList->GetBookmark();
    for (gdsProgList->First(); !gdsProgList->Eof(); gdsProgList->Next()) {
        bool isBmp = false;
        gdsProgList->GetIsbmp(isBmp);
        // The flag marks rows already handled, so widening the dates costs work just for the newly
        // listed ones.
        if (isBmp)
            continue;
        Bitmap24 picture;
        gdsProgList->GetSlt(picture);
        gdsProgList->Edit();
        gdsProgList->SetMiniSlt(picture);
        // Set even when the row gave no picture, so that a program without one is not tried again
        // at each filter change.
        gdsProgList->SetIsbmp(true);
        gdsProgList->Post();
    }
    if (!gdsProgList->GotoBookmark(mark, true))
        gdsProgList->First();
    ShowCurrent();
}

// Combines the name part with the dates and the customer. It runs on the button, not while typing,
// and a later change of date or customer replaces it with the filter without a name.
void TFrmFileLoad::ApplyNameFilter()
{
    if (!gdsProgList || !gdsProgList->Active())
        return;
    gdsProgList->SetFilter(ListFilter(DtpFrom->date(), DtpTo->date(), CboType->currentText(), Edit1->text()));
    gdsProgList->First();
    ShowCurrent();
}

// The board code filter takes the place of dates, customer and name instead of narrowing them, so
// a scanned board is found whatever its date. An empty or blank code leaves the present filter
// alone.
void TFrmFileLoad::ApplyCodeFilter()
{
    const QString code = Edt_Code->text().trimmed();
    if (code.isEmpty() || !gdsProgList || !gdsProgList->Active())
        return;
    gdsProgList->SetFilter(BarcodeFilter(code));
    gdsProgList->First();
    ShowCurrent();
}

bool TFrmFileLoad::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // Enter is used up here just when the code box has the focus; other keys go on to the base
    // form. A scanner that ends its code with Enter thus filters without a click.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == Edt_Code) {
        ApplyCodeFilter();
        return true;
    }
    return TBaseForm::FormKeyDown(event);
}

// Jumps to a name that begins with the typed character, ignoring case. It needs the menu option
// ticked, the list page open and a single character from 48 to 122: "a" is 97 and passes, a space
// is 32 and does not. An accepted key returns true even if no name matches, so callers must treat
// it as used up.
bool TFrmFileLoad::CharIndexKey(QKeyEvent *event)
{
    const QString text = event->text();
    if (!MnuCharIndex->isChecked() || PageControl1->currentIndex() != 1 || text.size() != 1 ||
        text.at(0).unicode() < 48 || text.at(0).unicode() > 122 || !gdsProgList || !gdsProgList->Active())
        return false;
    gdsProgList->Locate(QStringLiteral("ProgName"), text, TLocateOptions(loCaseInsensitive | loPartialKey));
    return true;
}

// Serves keys that reach the window itself; those typed in the grid are caught by eventFilter.
void TFrmFileLoad::keyPressEvent(QKeyEvent *event)
{
    if (!CharIndexKey(event))
        TBaseForm::keyPressEvent(event);
}

bool TFrmFileLoad::eventFilter(QObject *watched, QEvent *event)
{
    // The grid would take typed characters for its own search.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && CharIndexKey(static_cast<QKeyEvent *>(event)))
        return true;
    return TBaseForm::eventFilter(watched, event);
}

// Brings picture, remark and tick box in line with the table's current row, and empties them when
// there is none.
void TFrmFileLoad::ShowCurrent()
{
    Bitmap24 picture;
    const bool rows = gdsProgList && gdsProgList->HasRecords();
    // The prepared thumbnail is preferred; the stored picture is read when the thumbnail is
    // missing or empty.
    if (rows && (!gdsProgList->GetMiniSlt(picture) || picture.IsEmpty()))
        gdsProgList->GetSlt(picture);
    if (!picture.IsEmpty())
        Image1->setPixmap(QPixmap::fromImage(ToQImage(picture)).scaled(Image1->size(), Qt::KeepAspectRatio));
    else
        Image1->clear();
    // While a remark is being edited the box holds unsaved text, which a refresh must not
    // overwrite.
    if (m_remarkState == 0)
        DBMemo1->setPlainText(rows ? gdsProgList->GetFieldValue(QStringLiteral("Memo")).toString() : QString());
    // Setting the state in code raises no clicked signal, so this does not call MarkCurrent and
    // write the mark back.
    CkbSelect->setChecked(rows && gdsProgList->GetFieldValue(kCreatedBy).toString() == QLatin1String("Y"));
}

void TFrmFileLoad::MarkCurrent(bool on)
{
    if (!gdsProgList || !gdsProgList->HasRecords())
        return;
    gdsProgList->Edit();
    gdsProgList->SetFieldValue(kCreatedBy, on ? QStringLiteral("Y") : QStringLiteral("N"));
    gdsProgList->Post();
}

void TFrmFileLoad::AddToQuickList()
{
    if (!gdsProgList || !gdsProgList->HasRecords() || !gdsFileLoad)
        return;
    // The namespace has to be written out because the member of the same name hides the free
    // function. A false result leaves the change flag as it was.
    if (ProgramFileRules::AddToQuickList(*gdsFileLoad, gdsProgList->GetFieldValue(QStringLiteral("ProgName")).toString()))
        m_quickChanged = true;
}

// Exports the marked programs while the wait window is up. The closing message is shown in every
// case, and names of failed copies are added on a second line, joined by commas.
void TFrmFileLoad::ExportSelected(const QString &folder)
{
    gPublicFunc.ShowWaitWindow(gPublicFunc.GetMsgText(QStringLiteral("S2468")), true);
    const QStringList failed = gdsProgList ? ExportPrograms(MarkedPrograms(*gdsProgList), folder) : QStringList();
    gPublicFunc.ShowWaitWindow(QString(), false);
    QString message = gPublicFunc.GetMsgText(QStringLiteral("S1496"));
    if (!failed.isEmpty())
        message += QLatin1Char('\n') +
                   FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S4031")), {failed.join(QStringLiteral(", "))});
    gPublicFunc.ShowTimedMessage(message);
}

void TFrmFileLoad::BtnConfirmClick()
{
    if (m_mode == QLatin1String("EXPORT")) {
        // The whole window is locked while the folder is chosen and the files are copied, so the
        // marks cannot change midway.
        setEnabled(false);
        QString folder;
        if (m_chooseFolder) {
            folder = m_chooseFolder();
        } else {
            TFrmGetDir picker(this);
            if (picker.exec() == QDialog::Accepted)
                folder = picker.Path();
        }
        // An empty folder means the choice was cancelled. In both cases the window stays open
        // after an export, ready for another one.
        if (!folder.isEmpty())
            ExportSelected(folder);
        setEnabled(true);
        return;
    }
    if (!gdsProgList || !gdsProgList->HasRecords())
        return;
    // Name and path must be taken before accept, because accept leads to done, which reloads the
    // list and loses the current row. The caller reads them afterwards through ProgName and
    // ProgPath.
    m_progName = gdsProgList->GetFieldValue(QStringLiteral("ProgName")).toString();
    m_progPath = AppFile(QStringLiteral("data/") + m_progName + QStringLiteral(".dat"));
    accept();
}

// One button with two states: the first click, in state 0, opens the remark for editing, and the
// second stores it and returns to state 0.
void TFrmFileLoad::Button1Click()
{
    if (!gdsProgList || !gdsProgList->HasRecords())
        return;
    if (m_remarkState == 0) {
        m_remarkState = 1;
        DBMemo1->setEnabled(true);
        // Pages and filters are locked during editing so that the current row stays the one whose
        // remark is in the box; the second click writes to whatever row is current.
        PageControl1->setEnabled(false);
        PFilter->setEnabled(false);
        Button1->setText(gPublicFunc.GetMsgText(QStringLiteral("S3352")));
        return;
    }
    m_remarkState = 0;
    DBMemo1->setEnabled(false);
    PageControl1->setEnabled(true);
    PFilter->setEnabled(true);
    // The text is read before the row is posted, because in state 0 a call of ShowCurrent may
    // refill the box from the table. It is cut to 200 characters, so 250 typed ones lose the last
    // 50.
    const QString memo = DBMemo1->toPlainText().left(200);
    const QString name = gdsProgList->GetFieldValue(QStringLiteral("ProgName")).toString();
    gdsProgList->Edit();
    gdsProgList->SetMemo(memo);
    gdsProgList->Post();
    // The same text goes to WriteRemark under the program's name. If that fails, a message
    // appears, but the list row keeps the new remark and the button still returns to its first
    // state.
    if (!WriteRemark(name, memo))
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3012")));
    Button1->setText(gPublicFunc.GetMsgText(QStringLiteral("S3351")));
}

// Accept and reject both end here. The flag makes the cleanup run once, even if the window is
// later destroyed as well.
void TFrmFileLoad::done(int result)
{
    if (!m_closed)
        DropListChanges();
    m_closed = true;
    TBaseForm::done(result);
}

// Puts the shared list back as it was on disk. Without a list file nothing can be reloaded, so the
// rows stay and just the thumbnails and their flags are cleared.
void TFrmFileLoad::DropListChanges()
{
    // Grids and sources are detached first, so emptying and reloading the table does not run
    // through the views row by row. The sources may still be null if the window was never shown.
    DBGrid1->setModel(nullptr);
    DBGrid2->setModel(nullptr);
    if (m_listSource)
        m_listSource->SetDataSet(nullptr);
    if (m_quickSource)
        m_quickSource->SetDataSet(nullptr);
    if (!gdsProgList || !gdsProgList->Active())
        return;
    if (QFileInfo::exists(ListFile())) {
        gdsProgList->SetFilter(QString());
        gdsProgList->EmptyTable();
        gdsProgList->LoadFromFile(ListFile());
    } else {
        // The guard lifts the filter for the walk, so thumbnails of rows that are not listed at
        // the moment are cleared too.
        AllRows all(*gdsProgList);
        for (gdsProgList->First(); !gdsProgList->Eof(); gdsProgList->Next()) {
            bool isBmp = false;
            gdsProgList->GetIsbmp(isBmp);
            if (!isBmp)
                continue;
            gdsProgList->Edit();
            gdsProgList->SetMiniSlt(Bitmap24());
            gdsProgList->SetIsbmp(false);
            gdsProgList->Post();
        }
    }
    gdsProgList->SetFilter(QString());
}
