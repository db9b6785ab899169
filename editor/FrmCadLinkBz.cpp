/*
 * Links the CAD part numbers of the current side to standards, in a window with part numbers on
 * the left and their components on the right. The window works on its own copy, m_comps, which
 * FormShow ties to the part number list, so the list's current row decides which components a
 * button acts on. Linking runs through LinkCadName, which passes the component ids on, then
 * updates the list state and count and rebuilds the frames. Moving the records by code has to be
 * followed by RefreshGrids, or the grids show old rows. ActFileCADLinkExecute is the entry that
 * checks the conditions and opens the window.
 */
#include "editor/FrmCadLinkBz.h"

#include "editor/CadLinkBz.h"
#include "editor/CadPlacement.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmCADImportParts.h"
#include "editor/MyFrame.h"
#include "editor/StandardForms.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/PublicLibrary.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

using CadImportParts::NewButton;

namespace {

const QString kCadBzName = QStringLiteral("CADBzName");
const QString kYjid = QStringLiteral("YJID");

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// The part numbers: linked ones in red.
class PartNumberModel : public DataSetModel
{
public:
    using DataSetModel::DataSetModel;
    // Only the text colour is handled here; other roles, and a list without the state field, go to
    // the base model. The state is looked up by row number, not from the current record.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const TClientDataSet *rows = DataSource() ? DataSource()->DataSet() : nullptr;
            const TField *state = rows ? rows->FindField(QStringLiteral("LinkStus")) : nullptr;
            if (state)
                return rows->ValueAt(index.row(), state->Index()).toString() == QLatin1String("Y")
                           ? QColor(Qt::red)
                           : QColor(Qt::black);
        }
        return DataSetModel::data(index, role);
    }
};

// The components: positions with at most two decimals.
class ComponentModel : public DataSetModel
{
public:
    using DataSetModel::DataSetModel;
    // Two decimals are written first and trailing zeros cut after that: 12.346 shows as 12.35,
    // 12.5 as 12.5 and 100 as 100. As the text then always has a decimal point, the cut cannot
    // reach the zeros of the whole number. Only the display text changes; other roles keep the
    // full value.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = DataSetModel::data(index, role);
        const TClientDataSet *rows = DataSource() ? DataSource()->DataSet() : nullptr;
        if (role == Qt::DisplayRole && rows && index.isValid() && index.column() < rows->FieldCount()) {
            const QString name = rows->Fields(index.column())->FieldName();
            if (name.compare(QLatin1String("Xmm"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Ymm"), Qt::CaseInsensitive) == 0)
                return QString::number(std::nearbyint(value.toDouble() * 100) / 100, 'f', 2)
                    .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        }
        return value;
    }
};

// Column i of the grid is taken as field i of the data, so the grid must have its model before
// this call.
void ShowOnly(QTableView *grid, const TClientDataSet &data, const QStringList &fields)
{
    for (int i = 0; i < data.FieldCount(); ++i)
        grid->setColumnHidden(i, !fields.contains(data.Fields(i)->FieldName(), Qt::CaseInsensitive));
}

// The component of the first selected frame of the field view, 0 without one.
int SelectedFrameComponent()
{
    if (!gFrmAoiFov)
        return 0;
    const std::vector<TFrameModel *> frames = gFrmAoiFov->SelectedFrames();
    return frames.empty() ? 0 : frames.front()->CompId;
}

} // namespace

// Builds the window, fills the component copy and the part number list, and only then connects
// models and buttons. The window deletes itself on close, so a caller must not keep its pointer.
TFrmCadLinkBz::TFrmCadLinkBz(int startCompId, QWidget *parent) : TBaseForm(parent), m_startCompId(startCompId)
{
    setObjectName(QStringLiteral("FrmCadLinkBz"));
    setWindowTitle(QStringLiteral("CAD数据链接标准"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    CBSide = new QLineEdit(this);
    CBSide->setObjectName(QStringLiteral("CBSide"));
    CBSide->setReadOnly(true);
    PDisp = new QLabel(this);
    PDisp->setObjectName(QStringLiteral("PDisp"));
    GrdM = new QTableView(this);
    GrdM->setObjectName(QStringLiteral("GrdM"));
    GrdM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdM->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    BtnLink = NewButton(this, "BtnLink", "链接(&L)");
    BtnRegstand = NewButton(this, "BtnRegstand", "注册标准(&R)");
    BtnCancelLink = NewButton(this, "BtnCancelLink", "取消链接");
    BtnRotate = NewButton(this, "BtnRotate", "旋转90度");
    BtnToNc = NewButton(this, "BtnToNc", "到CAD元件位置");
    // NewButton switches auto default off, so Enter stays with this button, and pressing it again
    // and again walks through the components.
    BtnToNc->setDefault(true);
    BitBtn2 = NewButton(this, "BitBtn2", "到未链接料号");
    BitBtn1 = NewButton(this, "BitBtn1", "从公用库");
    BtnClose = NewButton(this, "BtnClose", "关闭");
    CB_Add = new QCheckBox(QStringLiteral("自动加入公用标准"), this);
    CB_Add->setObjectName(QStringLiteral("CB_Add"));
    Cb_AutoToItem = new QCheckBox(QStringLiteral("自动到未链接料号"), this);
    Cb_AutoToItem->setObjectName(QStringLiteral("Cb_AutoToItem"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("面"), this));
    top->addWidget(CBSide);
    top->addStretch();
    top->addWidget(PDisp);
    auto *grids = new QHBoxLayout;
    grids->addWidget(GrdM, 1);
    grids->addWidget(DBGridEh1, 2);
    auto *buttons = new QGridLayout;
    QPushButton *const all[] = {BtnToNc,       BtnLink,   BtnRegstand, BitBtn1,
                                BtnCancelLink, BtnRotate, BitBtn2,     BtnClose};
    // Four buttons to a row: index 5, BtnRotate, lands in row 1, column 1.
    for (int i = 0; i < 8; ++i)
        buttons->addWidget(all[i], i / 4, i % 4);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CB_Add);
    checks->addWidget(Cb_AutoToItem);
    checks->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    resize(620, 420);

    // The copy of the side's CAD components and one row per part number.
    TSideDataManage *doc = gSideDataManage;
    // The window filters and orders this copy, which leaves the program's own component table as
    // it is. Without a document the copy stays empty and HasRows stops the buttons.
    m_comps.CreateTable();
    if (doc) {
        CBSide->setText(doc->SideName);
        if (doc->NcCompM) {
            AllRows all(*doc->NcCompM);
            m_comps.DataSet().CopyDataFrom(doc->NcCompM->DataSet());
        }
    }
    m_comps.SetFilter(CadLink::CadComponentFilter(doc ? doc->SideName : QString()));
    m_comps.SetIndexFieldNames(kCadBzName);
    // Fills m_list from the filtered rows and returns the number of linked part numbers, so the
    // filter has to be set before.
    m_linked = CadLink::BuildPartNumberList(m_comps, m_list);
    m_total = m_list.DataSet().RecordCount();
    ShowCounts();

    m_listSource = std::make_unique<TDataSource>(&m_list.DataSet());
    m_compSource = std::make_unique<TDataSource>(&m_comps.DataSet());
    m_listModel = new PartNumberModel(m_listSource.get(), GrdM);
    m_compModel = new ComponentModel(m_compSource.get(), DBGridEh1);
    GrdM->setModel(m_listModel);
    DBGridEh1->setModel(m_compModel);
    ShowOnly(GrdM, m_list.DataSet(), {kCadBzName});
    ShowOnly(DBGridEh1, m_comps.DataSet(),
             {QStringLiteral("LOC"), QStringLiteral("Xmm"), QStringLiteral("Ymm"), QStringLiteral("Jd")});
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the former one would be lost. A click in the grid thus moves the record behind
    // it.
    connect(GrdM->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_listModel->SetCurrentRow(current.row()); });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_compModel->SetCurrentRow(current.row()); });

    connect(BtnLink, &QPushButton::clicked, this, &TFrmCadLinkBz::BtnLinkClick);
    connect(BtnToNc, &QPushButton::clicked, this, &TFrmCadLinkBz::BtnToNcClick);
    connect(BtnRegstand, &QPushButton::clicked, this, &TFrmCadLinkBz::BtnRegstandClick);
    connect(BtnCancelLink, &QPushButton::clicked, this, &TFrmCadLinkBz::BtnCancelLinkClick);
    connect(BtnRotate, &QPushButton::clicked, this, &TFrmCadLinkBz::BtnRotateClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCadLinkBz::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmCadLinkBz::BitBtn2Click);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    // Called here to finish the set-up; m_shown lets a later call get no further than the base
    // class.
    FormShow();
}

// The models are children of the grids, which go only in the base destructor, after the sources
// and tables held by this class. They are therefore detached and deleted here first. The scroll
// handler uses this object, so it is removed before anything else.
TFrmCadLinkBz::~TFrmCadLinkBz()
{
    m_comps.SetAfterScroll({});
    m_comps.EnableAfterScroll(false);
    GrdM->setModel(nullptr);
    DBGridEh1->setModel(nullptr);
    delete m_listModel;
    delete m_compModel;
    m_comps.SetMaster(nullptr, QString());
}

// The start component is looked up while m_comps still shows all part numbers of the side. Once
// SetMaster ties it to the list, only the components of the current part number can be found, so
// the part number has to be selected before the component.
void TFrmCadLinkBz::FormShow()
{
    TBaseForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    // The start component's part number first, then the components follow the list.
    if (m_startCompId > 0 && m_comps.Locate(kYjid, m_startCompId))
        SelectPartNumber(m_comps.GetFieldValue(kCadBzName).toString());
    m_comps.SetMaster(m_listSource.get(), kCadBzName);
    // A scroll means that another component was chosen, so BtnToNcClick then goes to that one
    // instead of the one after it.
    m_comps.SetAfterScroll([this](TClientDataSet &) { ClearStepFlag(); });
    m_comps.EnableAfterScroll(true);
    if (m_startCompId > 0)
        SelectComponent(m_startCompId);
    RefreshGrids();
}

void TFrmCadLinkBz::ClearStepFlag()
{
    m_step = false;
}

// m_comps holds only the rows of the current part number, so this also rules out a part number
// without components.
bool TFrmCadLinkBz::HasRows() const
{
    return !m_list.DataSet().IsEmpty() && !m_comps.DataSet().IsEmpty();
}

// An empty list gives an empty name.
QString TFrmCadLinkBz::CurrentPartNumber() const
{
    return m_list.HasRecords() ? m_list.GetFieldValue(kCadBzName).toString() : QString();
}

// When the name is not in the list, the result is false, but the grids are still read again.
bool TFrmCadLinkBz::SelectPartNumber(const QString &partNumber)
{
    const bool found = m_list.Locate(kCadBzName, partNumber);
    RefreshGrids();
    return found;
}

// Searches among the components of the list's current part number only, once FormShow has tied the
// two tables together.
bool TFrmCadLinkBz::SelectComponent(int compId)
{
    const bool found = m_comps.Locate(kYjid, compId);
    RefreshGrids();
    return found;
}

void TFrmCadLinkBz::RefreshGrids()
{
    // New sources make the models read the rows again; the grids show the current rows.
    const auto refresh = [](DataSetModel *model, TDataSource *source, QTableView *grid) {
        if (!model)
            return;
        // Setting the current index would emit currentRowChanged and move the records again in the
        // middle of the refresh.
        const QSignalBlocker block(grid->selectionModel());
        model->SetDataSource(nullptr);
        model->SetDataSource(source);
        if (model->CurrentRow() >= 0)
            grid->selectionModel()->setCurrentIndex(model->index(model->CurrentRow(), 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    };
    // Reading the rows again can scroll m_comps and clear the flag through the scroll handler. It
    // is put back at the end, since a refresh is no choice by the user.
    const bool stepped = m_step;
    refresh(m_listModel, m_listSource.get(), GrdM);
    refresh(m_compModel, m_compSource.get(), DBGridEh1);
    m_step = stepped;
}

// Linked and total part numbers, as in "4/10".
void TFrmCadLinkBz::ShowCounts()
{
    PDisp->setText(QString::number(m_linked) + QLatin1Char('/') + QString::number(m_total));
}

// The count moves only when the state really changes: at 3/10, linking an unlinked part number
// gives 4/10, while linking it to another standard leaves 4/10.
void TFrmCadLinkBz::SetLinkState(bool linked)
{
    QString state;
    m_list.GetLinkStus(state);
    const bool was = state == QLatin1String("Y");
    const QString name = CurrentPartNumber();
    m_list.Edit();
    m_list.SetLinkStus(linked ? QStringLiteral("Y") : QStringLiteral("N"));
    m_list.Post();
    m_linked += (linked && !was) ? 1 : (!linked && was) ? -1 : 0;
    // The list is ordered by its state: the part number stays current.
    m_list.Locate(kCadBzName, name);
    ShowCounts();
    RefreshGrids();
}

void TFrmCadLinkBz::RebuildFrames()
{
    if (gFrmAoiFov)
        gPublicFunc.ShowCompFramesInView(false);
}

// Makes the part number of the selected frame current in the list, so that the buttons act on what
// the user marked in the picture. False, without a selected frame or a component table, means the
// caller has to stop. A component that the table does not hold leaves the list where it is and
// still returns true.
bool TFrmCadLinkBz::LocateSelectedPartNumber()
{
    const int compId = SelectedFrameComponent();
    if (compId <= 0) {
        gPublicFunc.ShowTimedMessage(Msg("S1371"));
        return false;
    }
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->NcCompM)
        return false;
    QString partNumber;
    {
        // The block ends the AllRows object before the list is moved below.
        AllRows all(*doc->NcCompM);
        if (!doc->NcCompM->Locate(kYjid, compId))
            return true;
        partNumber = doc->NcCompM->GetFieldValue(kCadBzName).toString();
    }
    if (partNumber != CurrentPartNumber())
        SelectPartNumber(partNumber);
    return true;
}

// Asks only when the current part number is linked already; otherwise it agrees without a dialog.
bool TFrmCadLinkBz::ConfirmRelink()
{
    QString state;
    m_list.GetLinkStus(state);
    return state != QLatin1String("Y") || gPublicFunc.ShowDialog(Msg("S2396"), kDialogYesNo);
}

// The order of the checks matters: the selected frame may change the current part number, and the
// question about linking again must concern the new one. A standard id of zero or less leaves all
// links as they are.
void TFrmCadLinkBz::BtnLinkClick()
{
    if (!HasRows() || !LocateSelectedPartNumber() || !ConfirmRelink())
        return;
    StandardLinkSetup setup;
    setup.caption = Msg("S1374");
    setup.componentPanelsShown = true;
    setup.viewPanel = gFrmAoiFov ? &gFrmAoiFov->FramePanel() : nullptr;
    const int standardId = StandardForms::LinkStandard(setup);
    if (standardId > 0)
        LinkCadName(standardId);
}

// The ids come from m_comps and so cover each component of the current part number. They are
// collected before SetLinkState, which edits the list and may move its record for a moment.
void TFrmCadLinkBz::LinkCadName(int standardId)
{
    const std::vector<int> ids = CadLink::ComponentIds(m_comps);
    gPublicFunc.LinkStandardToComps(ids, standardId);
    SetLinkState(true);
    RebuildFrames();
}

// The first click goes to the current component, further clicks to the next one, and the last one
// is repeated: with three components the clicks visit 1, 2, 3, 3.
void TFrmCadLinkBz::BtnToNcClick()
{
    if (!HasRows())
        return;
    TClientDataSet &comps = m_comps.DataSet();
    if (m_step && comps.RecNo() < comps.RecordCount())
        m_comps.Next();
    int markId = -1;
    double xmm = 0, ymm = 0;
    m_comps.GetMarkID(markId);
    m_comps.GetXmmYmm(xmm, ymm);
    const int compId = m_comps.GetFieldValue(kYjid).toInt();
    double x = 0, y = 0;
    CadLink::MachinePosition(markId, xmm, ymm, x, y);
    // Without motion control the move is left out, but the image and frames are still renewed.
    if (gMotion)
        gMotion->MoveToAndWait(2, x, y);
    CameraMotion::GrabToFovView(200, 1);
    RebuildFrames();
    // Comes after RebuildFrames, so that the focus falls on the new frames and is not lost with
    // the old ones.
    if (gFormPublicFunc)
        gFormPublicFunc->FocusComponentFrames(compId);
    RefreshGrids();
    // Set last, because the call to Next above clears the flag through the scroll handler.
    m_step = true;
}

// Registers a standard under the name of the current part number and links it. It does nothing
// while the registration window is open.
void TFrmCadLinkBz::BtnRegstandClick()
{
    if (WidgetHelpers::IsFormOpen(QStringLiteral("FrmStandardReg")) || !HasRows())
        return;
    BtnRegstand->setEnabled(false);
    // Switches the button on again on each return below, so an early exit cannot leave it
    // disabled.
    struct Enable
    {
        QPushButton *button;
        ~Enable() { button->setEnabled(true); }
    } enable{BtnRegstand};
    if (!LocateSelectedPartNumber() || !ConfirmRelink() || !gFrmAoiFov)
        return;
    // Taken after LocateSelectedPartNumber, which may have changed the current part number.
    const QString name = CurrentPartNumber();
    const int standardId = gFrmAoiFov->RegisterStandard(name);
    if (standardId > 0) {
        LinkCadName(standardId);
        // Only a standard registered here goes to the public library.
        if (CB_Add->isChecked() && gdsStandardM && gdsStandardD && gdsStandardImg &&
            gdsStandardM->Locate(QStringLiteral("StandardID"), standardId)) {
            QString typeId, compName, item;
            gdsStandardM->GetTypeNameItem(typeId, compName, item);
            int id = standardId;
            PublicLibrary::UploadStandardsToHqm(*gdsStandardM, *gdsStandardD, gPubSaveStudyData.load(), item,
                                                id, CadPlacement::CustomerOfProgram(),
                                                CadPlacement::BoardKindOfSide(), *gdsStandardImg);
        }
    }
    // Also reached when the registration gave no standard, but not after one of the early returns.
    if (Cb_AutoToItem->isChecked())
        BitBtn2Click();
}

// A part number that is not linked gets a warning and stays unchanged. Otherwise the count goes
// down by one, from 4/10 to 3/10.
void TFrmCadLinkBz::BtnCancelLinkClick()
{
    if (!HasRows())
        return;
    QString state;
    m_list.GetLinkStus(state);
    if (state != QLatin1String("Y")) {
        gPublicFunc.ShowDialog(Msg("S2462"), kDialogWarning);
        return;
    }
    CadLink::CancelLinks(CadLink::ComponentIds(m_comps));
    SetLinkState(false);
    RebuildFrames();
}

void TFrmCadLinkBz::BtnRotateClick()
{
    if (!HasRows())
        return;
    // Keeps the follow flag as it was before the turn and restores that value, so a flag that was
    // off stays off. The old value is read here, before the line below clears it.
    struct Paused
    {
        QTableView *grid;
        bool follow;
        ~Paused()
        {
            grid->setEnabled(true);
            gNcFollow = follow;
        }
    } paused{GrdM, gNcFollow.load()};
    GrdM->setEnabled(false);
    gNcFollow = false;
    // m_comps is passed beside the ids because the grid shows this copy and not the program's own
    // table.
    CadLink::TurnComponents(CadLink::ComponentIds(m_comps), &m_comps);
    RefreshGrids();
    RebuildFrames();
}

// Takes a standard from the public library for the current part number, links it, and then offers
// to record the link in the library. Leaving the choice dialog changes nothing.
void TFrmCadLinkBz::BitBtn1Click()
{
    if (!HasRows() || !ConfirmRelink())
        return;
    const QString name = CurrentPartNumber();
    const int appMode = gSideDataManage ? gSideDataManage->AppliModelID : 0;
    CadLink::PublicStandardChoice choice;
    if (!CadLink::PickPublicStandard(this, gProgTypeId, appMode, choice))
        return;
    // The chosen standard under the part number, unless the program has one of that name.
    if (CadPlacement::ProgramStandardOf(name, Qt::CaseInsensitive) > 0) {
        // The name counts as taken whatever its case, and the import is left out. For part number
        // "r10k" with a program standard "R10K" the exact look-up below then finds nothing and no
        // link is made; with equal spelling the existing standard is linked.
        gPublicFunc.ShowDialog(Msg("S3057"), kDialogHint);
    } else {
        CadPlacement::PublicStandardTables library;
        if (CadPlacement::CreatePublicStandardTables(library)) {
            CadPlacement::FillPublicStandardTables(library, choice.customer, choice.kind);
            int mode = 0;
            // The user is asked only when gPubSaveStudyData is set; otherwise the mode stays 0
            // without a dialog.
            if (gPubSaveStudyData.load() && gPublicFunc.ShowDialog(Msg("S3357"), kDialogYesNo))
                mode = 2;
            if (CadPlacement::ImportLibraryStandard(library, choice.item, name, choice.customer, choice.kind,
                                                    mode))
                gPublicFunc.ShowTimedMessage(Msg("S1498"));
        }
    }
    // This look-up decides whether to go on, not the result of the import, so it serves an
    // existing standard and a new one alike.
    const int standardId = CadPlacement::ProgramStandardOf(name, Qt::CaseSensitive);
    if (standardId <= 0)
        return;
    LinkCadName(standardId);
    // The components are linked by now; a No to either question below only leaves the library
    // without the entry.
    if (!gPublicFunc.ShowDialog(FormatMessage(Msg("S3366"), {name}), kDialogYesNo))
        return;
    // The entry goes under the customer and board kind of this program, which may differ from
    // those the standard was picked from. Only the item comes from the choice.
    const QString customer = gProgTypeId;
    const QString kind = gPublicHqm.PcbKindName(appMode);
    const bool exists = CadLink::LibraryLinkExists(customer, kind, name);
    if (exists && !gPublicFunc.ShowDialog(FormatMessage(Msg("S3367"), {name}), kDialogYesNo))
        return;
    CadLink::WriteLibraryLink(customer, kind, choice.item, name, exists);
}

// Relies on the list being ordered by link state with N before Y: the first row is an unlinked
// part number as long as there is one.
void TFrmCadLinkBz::BitBtn2Click()
{
    m_list.First();
    RefreshGrids();
}

// Opens the window only with a program open, no test running and at least one component that has a
// part number. A second window is not opened while one exists.
void TFrmCadLinkBz::ActFileCADLinkExecute(QWidget *parent)
{
    TSideDataManage *doc = gSideDataManage;
    if (gTestRunning.load() || !gProgramOpen.load() || !doc || !doc->NcCompM)
        return;
    if (!gPublicFunc.EnsureMarkCorrected() || WidgetHelpers::IsFormOpen(QStringLiteral("FrmCadLinkBz")))
        return;
    TdsNcCompM &comps = *doc->NcCompM;
    // Puts filter and scroll handling of the program's table back on each way out. The filter goes
    // first, while scroll events are still off, so restoring it does not set them off.
    struct Restore
    {
        TdsNcCompM &comps;
        bool afterScroll;
        QString filter;
        ~Restore()
        {
            comps.SetFilter(filter);
            comps.EnableAfterScroll(afterScroll);
        }
    } restore{comps, comps.AfterScrollEnabled(), comps.DataSet().Filter()};
    // Off before the filter is set, as the filter may move the current record.
    comps.EnableAfterScroll(false);
    comps.SetFilter(QStringLiteral("Not ((CADBzName='') or (CADBzName=Null))"));
    if (!comps.HasRecords()) {
        gPublicFunc.ShowDialog(Msg("S2312"), kDialogWarning);
        return;
    }
    // Built while the filter above is still in force, which is why the constructor copies the
    // table under AllRows. show returns at once, and the window later deletes itself on close.
    auto *form = new TFrmCadLinkBz(SelectedFrameComponent(), parent);
    form->show();
}
