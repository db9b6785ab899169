/*
 * Shows a filtered, sortable copy of the open program's standards beside the component types and
 * the picture of the current row. Refreshing recopies gdsStandardM into m_list, whose scroll
 * handler then redraws the picture; the pictures themselves are fetched from gdsStandardM by id.
 * Changes go through gPublicFunc to the program's own tables, so the copy has to be refreshed
 * before it shows them. The window also manages its dock: it watches the dock's close event and
 * turns closing into docking, and keeps the main window's page in step with the floating state.
 * FormShow runs at the first show event and not at later ones.
 */
#include "standards/FrmStandardLib.h"

#include "editor/FrmMain.h"
#include "foundation/BaseForm.h"
#include "foundation/FieldViewLink.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "platform/dataset/DataSetModel.h"
#include "standards/StandardLib.h"
#include "standards/WidgetControls.h"
#include "vision/PictureCodecs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmStandardLib *gFrmStandardLib = nullptr;

namespace {

// One handler shared by the whole class, created at first use, so it can be set before a window
// exists and outlives the window.
TFrmStandardLib::ModelHandler &TheModelHandler()
{
    static TFrmStandardLib::ModelHandler handler;
    return handler;
}

void ShowTimed(const char *id)
{
    TheDialogs().ShowTimedMessage(TheMessageTable().Text(QString::fromLatin1(id)));
}

// The dataset's columns under the window's titles.
class TitledModel : public QIdentityProxyModel
{
public:
    TitledModel(const char *field, const char *title, QObject *parent)
        : QIdentityProxyModel(parent), m_field(QString::fromLatin1(field)), m_title(QString::fromUtf8(title))
    {
    }
    // Replaces just the horizontal display text of the one field, compared without regard to case;
    // other roles, columns and row headers pass through. A header "CompName" is shown as "标准名称",
    // so code that looks for field names must ask the source model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant name = QIdentityProxyModel::headerData(section, orientation, role);
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
            name.toString().compare(m_field, Qt::CaseInsensitive) == 0)
            return m_title;
        return name;
    }

private:
    QString m_field;
    QString m_title;
};

QTableView *NewGrid(QWidget *parent, const char *name, DataSetModel *model, const char *field,
                    const char *title)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // A view does not own its model, so the proxy gets the grid as its parent and is freed with
    // it.
    grid->setModel(new TitledModel(field, title, grid));
    static_cast<QIdentityProxyModel *>(grid->model())->setSourceModel(model);
    // The grid follows the dataset's row and moves it where the user goes.
    WidgetControls::FollowDataSetRow(grid, model);
    return grid;
}

// Only the column of the field stays visible.
void ShowOnlyColumn(QTableView *grid, const char *field)
{
    const int columns = grid->model()->columnCount();
    const QString wanted = QString::fromLatin1(field);
    // The names come from the model behind the proxy. The proxy already gives the wanted column
    // its title, so comparing there would fail to match the field and hide that column too. An
    // identity proxy keeps column numbers, so c means the same column in both models.
    auto *source = static_cast<QIdentityProxyModel *>(grid->model())->sourceModel();
    for (int c = 0; c < columns; ++c) {
        const QString name = source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        grid->setColumnHidden(c, name.compare(wanted, Qt::CaseInsensitive) != 0);
    }
}

bool CurrentEditMode()
{
    return StandardLib::EditMode(gEditMode.load(), gUserType);
}

} // namespace

using WidgetControls::NewBox;
using WidgetControls::NewButton;

// An empty handler is allowed: BtnAsModelClick tests it before the call.
void TFrmStandardLib::SetModelHandler(ModelHandler handler)
{
    TheModelHandler() = std::move(handler);
}

TFrmStandardLib::TFrmStandardLib(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmStandardLib"));
    setWindowTitle(QStringLiteral("元件标准"));
    FormCreate();
    gFrmStandardLib = this;
}

TFrmStandardLib::~TFrmStandardLib()
{
    // Clears the global pointer just when it still names this window, so a window created later
    // keeps its registration.
    if (gFrmStandardLib == this)
        gFrmStandardLib = nullptr;
    if (m_followedDock)
        m_followedDock->removeEventFilter(this);
}

void TFrmStandardLib::FormCreate()
{
    ApplyLanguageFont(this, gLanguage.load());
    // The table must exist before the data source and the scroll handler are attached to it. From
    // then on a move in the list redraws the picture, unless a bulk change has switched the
    // handler off.
    m_list.CreateTable();
    m_list.BindDataSource(&DsM);
    m_list.SetAfterScroll([this](TClientDataSet &) { ShowCurrentPicture(); });
    m_list.EnableAfterScroll(true);
    BuildLayout();
}

void TFrmStandardLib::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    PanTool = new QWidget(this);
    PanTool->setObjectName(QStringLiteral("PanTool"));
    // Two rows, so the browser fits a narrow page.
    auto *toolRows = new QVBoxLayout(PanTool);
    toolRows->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    auto *actions = new QHBoxLayout;
    toolRows->addLayout(tools);
    toolRows->addLayout(actions);
    BtnRefresh = NewButton(PanTool, tools, "BtnRefresh", "刷新");
    auto *nameLabel = new QLabel(QStringLiteral("标准名称"), PanTool);
    tools->addWidget(nameLabel);
    EdName = NewBox(PanTool, tools, "EdName", false);
    BtnFind = NewButton(PanTool, tools, "BtnFind", "查找");
    BtnAsModel = NewButton(PanTool, actions, "BtnAsModel", "设为模板");
    BtnLink = NewButton(PanTool, actions, "BtnLink", "链接");
    BtnClear = NewButton(PanTool, actions, "BtnClear", "清理");
    actions->addStretch(1);
    BtnDock = NewButton(PanTool, actions, "BtnDock", "+ -");
    layout->addWidget(PanTool);

    PanReplace = new QWidget(this);
    PanReplace->setObjectName(QStringLiteral("PanReplace"));
    auto *replace = new QHBoxLayout(PanReplace);
    replace->setContentsMargins(0, 0, 0, 0);
    RdbSou = new QRadioButton(QStringLiteral("原标准"), PanReplace);
    RdbSou->setObjectName(QStringLiteral("RdbSou"));
    RdbSou->setChecked(true);
    replace->addWidget(RdbSou);
    EdSou = NewBox(PanReplace, replace, "EdSou", true);
    RdbDes = new QRadioButton(QStringLiteral("替换为"), PanReplace);
    RdbDes->setObjectName(QStringLiteral("RdbDes"));
    replace->addWidget(RdbDes);
    EdDes = NewBox(PanReplace, replace, "EdDes", true);
    BtnReplace = NewButton(PanReplace, replace, "BtnReplace", "替换");
    layout->addWidget(PanReplace);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplM"));
    m_typeModel = new DataSetModel(&DsType, this);
    GrdType = NewGrid(split, "GrdType", m_typeModel, "CompTypeName", "Type");
    GrdType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listModel = new DataSetModel(&DsM, this);
    GrdM = NewGrid(split, "GrdM", m_listModel, "CompName", "标准名称");
    ImgM = new QLabel(split);
    ImgM->setObjectName(QStringLiteral("ImgM"));
    ImgM->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the picture sits at 0,0
    ImgM->setMinimumSize(160, 160);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 3);
    layout->addWidget(split, 1);

    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
    connect(BtnFind, &QPushButton::clicked, this, [this] { BtnFindClick(); });
    connect(BtnAsModel, &QPushButton::clicked, this, [this] { BtnAsModelClick(); });
    connect(BtnLink, &QPushButton::clicked, this, [this] { BtnLinkClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClearClick(); });
    connect(BtnDock, &QPushButton::clicked, this, [this] { BtnDockClick(); });
    connect(BtnReplace, &QPushButton::clicked, this, [this] { BtnReplaceClick(); });
    // QLineEdit has no exit signal with this meaning here; eventFilter watches for FocusOut and
    // calls EdNameExit.
    EdName->installEventFilter(this);
    connect(GrdType, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The dataset row is moved first, because GrdTypeCellClick reads the type from the current
        // record and not from the index clicked.
        m_typeModel->SetCurrentRow(index.row());
        GrdTypeCellClick();
    });
    connect(GrdType->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this] { GrdTypeTitleBtnClick(); });
    connect(GrdM->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GrdMTitleBtnClick(column); });
    connect(GrdM, &QTableView::pressed, this, [this](const QModelIndex &index) {
        // Same order as for the types: GrdMMouseDown copies the id and name of the current record,
        // so the record must already be the pressed row.
        m_listModel->SetCurrentRow(index.row());
        GrdMMouseDown();
    });
    // Starts locked; FormShow sets the real mode once the window is shown.
    SetEditMode(false);
}

// Outside edit mode the replace panel is hidden, BtnAsModel is disabled and the list cells cannot
// be edited. BtnAsModelClick checks the mode once more for itself, since the mode may change after
// this was last applied.
void TFrmStandardLib::SetEditMode(bool editMode)
{
    BtnAsModel->setEnabled(editMode);
    PanReplace->setVisible(editMode);
    GrdM->setEditTriggers(editMode ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    // The replace panel takes or gives back its room at once, not at the next layout pass.
    layout()->activate();
}

void TFrmStandardLib::showEvent(QShowEvent *event)
{
    // Done at each show, because the window may have been put into a dock since the last one; the
    // call returns at once for a dock already followed.
    FollowDock();
    // Once, as the main window shows its docked forms: a page that comes back into view (another
    // tab chosen and this one again) keeps its list, filter and row.
    if (!m_formShown) {
        // Set before the call, so a show event arriving while FormShow runs does not start it
        // again.
        m_formShown = true;
        FormShow();
    }
    QWidget::showEvent(event);
}

void TFrmStandardLib::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    SetEditMode(CurrentEditMode());
    DsType.SetDataSet(gdsCompType ? &gdsCompType->DataSet() : nullptr);
    ShowOnlyColumn(GrdType, "CompTypeName");
    BtnRefreshClick();
    // Cleared after the copy, so the first view lists the standards of all types.
    m_list.SetFilter(QString());
}

void TFrmStandardLib::BtnRefreshClick()
{
    // Closing comes first: with no open program, or an inactive gdsStandardM, the list stays
    // closed and no rows of an earlier program remain.
    m_list.Close();
    if (gProgramOpen.load() && gdsStandardM && gdsStandardM->Active())
        m_list.CopyDataFrom(*gdsStandardM);
    // Repeated after each copy, when the columns of the table are in place.
    ShowOnlyColumn(GrdM, "CompName");
    ShowCurrentPicture();
}

int TFrmStandardLib::CurrentStandardId() const
{
    int id = 0;
    return m_list.GetStandardID(id) ? id : 0;
}

int TFrmStandardLib::RecordCount() const
{
    return m_list.Active() ? m_list.RecordCount() : 0;
}

// Fits the stored picture of the current standard to the present size of the label. Resizing the
// window does not rescale it; the next scroll or refresh does.
void TFrmStandardLib::ShowCurrentPicture()
{
    // Emptied before the early return, so a missing standard or picture leaves a blank label and
    // not the picture of the previous row.
    m_picture = Bitmap24();
    ImgM->clear();
    if (!m_list.HasRecords() || !gdsStandardM)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Bitmap24 stored;
    if (gdsStandardM->GetCachedImageById(CurrentStandardId(), stored))
        gPublicFunc.FitBitmap(ImgM->width(), ImgM->height(), stored, m_picture);
    if (!m_picture.IsEmpty())
        ImgM->setPixmap(QPixmap::fromImage(ToQImage(m_picture)));
    QApplication::restoreOverrideCursor();
}

void TFrmStandardLib::GrdTypeCellClick()
{
    if (!gdsCompType || !gdsCompType->HasRecords() || !m_list.Active())
        return;
    const QString typeId = gdsCompType->GetFieldValue(QStringLiteral("CompTypeId")).toString();
    // Filtering can move the current row several times. The scroll handler and the bound grids are
    // held off meanwhile, and the picture is drawn once at the end for the row that results.
    m_list.EnableAfterScroll(false);
    m_list.DataSet().DisableControls();
    m_list.SetFilter(StandardLib::TypeFilter(typeId));
    m_list.DataSet().EnableControls();
    m_list.EnableAfterScroll(true);
    ShowCurrentPicture();
}

// A click on the type grid's header lifts the type filter and lists the standards of all types
// again.
void TFrmStandardLib::GrdTypeTitleBtnClick()
{
    if (m_list.Active())
        m_list.SetFilter(QString());
    ShowCurrentPicture();
}

void TFrmStandardLib::GrdMTitleBtnClick(int column)
{
    QString name;
    // The proxy leaves columns in place, so the view's column number can be used directly to find
    // the field to sort by.
    if (m_list.Active() && m_list.GetFieldName(column, name))
        m_list.SetIndexFieldNames(name);
}

void TFrmStandardLib::BtnFindClick()
{
    if (!m_list.HasRecords())
        return;
    // Case is ignored, but without loPartialKey the whole name has to match: "abc" finds "ABC" and
    // not "ABC1". When nothing matches, no message is shown.
    m_list.Locate(QStringLiteral("CompName"), EdName->text().trimmed(), loCaseInsensitive);
}

void TFrmStandardLib::EdNameExit()
{
    BtnFindClick();
}

void TFrmStandardLib::BtnAsModelClick()
{
    // Refuses by the run state, the edit mode and the number of listed rows. The id handed on is
    // that of the current row.
    if (!StandardLib::CanSetModel(gTestRunning.load(), CurrentEditMode(), RecordCount()))
        return;
    if (TheModelHandler())
        TheModelHandler()(CurrentStandardId());
}

// The tag parameter is a reference to m_sourceId or m_targetId, so the member, the visible name
// and the box's Tag property change together. BtnReplaceClick works from the members.
void TFrmStandardLib::SetBox(QLineEdit *box, int &tag, int standardId, const QString &name)
{
    tag = standardId;
    box->setText(name);
    box->setProperty("Tag", standardId);
}

void TFrmStandardLib::GrdMMouseDown()
{
    if (!m_list.HasRecords())
        return;
    const QString name = m_list.GetFieldValue(QStringLiteral("CompName")).toString();
    // The radio button decides which box a press fills, and the press does not switch it. To name
    // both standards the user presses a row, changes the radio button and presses another row.
    if (RdbSou->isChecked())
        SetBox(EdSou, m_sourceId, CurrentStandardId(), name);
    else
        SetBox(EdDes, m_targetId, CurrentStandardId(), name);
}

void TFrmStandardLib::BtnReplaceClick()
{
    // The refusal is a message id; an empty string means the pair may be replaced.
    const QString refusal = StandardLib::ReplaceRefusal(m_sourceId, m_targetId);
    if (!refusal.isEmpty()) {
        ShowTimed(refusal.toLatin1().constData());
        return;
    }
    gPublicFunc.RelinkCompsOfStandard(m_sourceId, m_targetId);
    // Back to the starting state: both ids are 0, meaning none, and the next press in the list
    // fills the source box.
    RdbSou->setChecked(true);
    SetBox(EdSou, m_sourceId, 0, QString());
    SetBox(EdDes, m_targetId, 0, QString());
    ShowTimed("S1678");
}

void TFrmStandardLib::BtnClearClick()
{
    if (!gProgramOpen.load())
        return;
    gPublicFunc.PurgeUnusedStandards();
    // The purge works on the program's tables, while the list is a copy, so removed standards
    // would stay visible without this refresh.
    BtnRefreshClick();
}

void TFrmStandardLib::BtnLinkClick()
{
    if (!StandardLib::CanLink(gTestRunning.load(), gProgramOpen.load(), m_list.HasRecords()))
        return;
    IFieldView *view = TheFieldView();
    TdsNcCompM *comps = gSideDataManage ? gSideDataManage->NcCompM.get() : nullptr;
    // Linking needs a field view and a selected body component in it; without either, message
    // S1679 is shown and nothing is linked.
    if (view && StandardLib::SelectedBodyComp(view->FramePanel(), comps) > 0)
        gPublicFunc.LinkSelectedComps(CurrentStandardId());
    else
        ShowTimed("S1679");
}

// Null when the direct parent is no dock widget; callers handle that case.
QDockWidget *TFrmStandardLib::Dock() const
{
    return qobject_cast<QDockWidget *>(parentWidget());
}

bool TFrmStandardLib::Floating() const
{
    const QDockWidget *dock = Dock();
    return dock ? dock->isWindow() : isWindow();
}

// Attaches to the dock once. The early return for the same dock matters: a second connect would
// make the lambda run twice for one change of state.
void TFrmStandardLib::FollowDock()
{
    QDockWidget *dock = Dock();
    if (!dock || dock == m_followedDock)
        return;
    m_followedDock = dock;
    dock->installEventFilter(this);
    // However the window docks again (the button, a double click on its title), its page comes back.
    connect(dock, &QDockWidget::topLevelChanged, this, [](bool floating) {
        // Runs just for the change back to docked. Floating needs nothing here, since BtnDockClick
        // hides the page itself.
        if (floating || !FrmMain)
            return;
        QTabWidget *pages = FrmMain->PcMain;
        pages->setTabVisible(pages->indexOf(FrmMain->TsStandardLib), true);
        pages->setCurrentWidget(FrmMain->TsStandardLib);
    });
}

// Toggles between docked and floating. Floating hides the page, detaches the dock, keeps it on top
// and places it; docking undoes this in turn, with the page visible and current before the dock
// returns to it. Without a main window the dock is switched directly.
void TFrmStandardLib::BtnDockClick()
{
    FollowDock();
    QDockWidget *dock = Dock();
    if (!dock)
        return;
    const auto form = MainActions::WorkForm::StandardLib;
    if (!Floating()) {
        if (FrmMain) {
            QTabWidget *pages = FrmMain->PcMain;
            pages->setTabVisible(pages->indexOf(FrmMain->TsStandardLib), false);
            FrmMain->SetWorkFormFloating(form, true);
        } else {
            dock->setFloating(true);
        }
        // Changing a window flag hides the widget in Qt, which is why both branches end with
        // show().
        dock->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (FrmMain) {
            // As wide as the page control, at the right of the left panel.
            const QWidget *left = FrmMain->PanClientLeft;
            const QPoint at = left->mapToGlobal(QPoint(left->width(), 0));
            // With the left panel's corner at global (100, 50) and a width of 300, the dock goes
            // to (400, 50). A dock 200 high is raised to 300; one 500 high keeps its height.
            dock->setGeometry(at.x(), at.y(), FrmMain->PcMain->width(), std::max(dock->height(), 300));
        }
        dock->show();
        return;
    }
    dock->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (FrmMain) {
        QTabWidget *pages = FrmMain->PcMain;
        pages->setTabVisible(pages->indexOf(FrmMain->TsStandardLib), true);
        pages->setCurrentWidget(FrmMain->TsStandardLib);
        FrmMain->SetWorkFormFloating(form, false);
    } else {
        dock->setFloating(false);
    }
    dock->show();
}

void TFrmStandardLib::FormClose()
{
    // Does nothing when docked, so BtnDockClick can act here just in its docking direction.
    if (Floating())
        BtnDockClick();
}

void TFrmStandardLib::closeEvent(QCloseEvent *event)
{
    // The event is refused in both states, so the window is not closed by it; a floating one docks
    // instead.
    event->ignore();
    FormClose();
}

bool TFrmStandardLib::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdName && event->type() == QEvent::FocusOut)
        EdNameExit();
    // Closing the floating dock reaches the dock and not this widget, hence the filter. Returning
    // true keeps the event from the dock, which would otherwise hide itself.
    if (watched == m_followedDock && event->type() == QEvent::Close) {
        event->ignore();
        FormClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
