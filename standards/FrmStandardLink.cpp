/*
 * Drives the program's standard tables from one window: types filter standards, the current
 * standard draws its picture with a frame per window, and the current window fills the detail
 * controls. Scroll handlers on gdsStandardM and gdsStandardD do this work, so changes over many
 * rows switch them off and redraw once at the end. The linked components are shown from private
 * copies of the program's tables, filtered to the current standard. The window opens modally to
 * choose a standard or on its own for upkeep, one at a time. It also hooks into the helper host
 * and form factory chains, and its destructor must take its handlers off tables that outlive it.
 */
#include "standards/FrmStandardLink.h"

#include "editor/FrameCanvas.h"
#include "editor/FrmAoiFov.h"
#include "editor/MyFrame.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/ForwardingHelperHost.h"
#include "foundation/FovTools.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/dataset/DataSetModel.h"
#include "standards/FrmStandardLib.h"
#include "standards/StandardLink.h"
#include "standards/WidgetControls.h"
#include "standards/WindowEditing.h"
#include "vision/LearnedImage.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmStandardLink *gFrmStandardLink = nullptr;

Q_LOGGING_CATEGORY(lcLinkWindow, "aoi.standards.linkwindow")

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

StandardTables Tables()
{
    return ProgramStandardTables();
}

// The editing handlers use the three tables without further checks once this has passed, so it
// tests both that they exist and that they are open.
bool TablesReady()
{
    return gdsStandardM && gdsStandardD && gdsStandardImg && gdsStandardM->Active() &&
           gdsStandardD->Active() && gdsStandardImg->Active();
}

// Null while no side data exists; callers either test it or pass the pointer on.
TdsNcCompM *ProgramComps()
{
    return gSideDataManage ? gSideDataManage->NcCompM.get() : nullptr;
}

TdsNcCompD *ProgramWindows()
{
    return gSideDataManage ? gSideDataManage->NcCompD.get() : nullptr;
}

QTableView *NewGrid(QWidget *parent, const char *name, DataSetModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setModel(model);
    WidgetControls::FollowDataSetRow(grid, model);
    return grid;
}

// Sets the object name and returns the widget with its own type, so creating, naming and assigning
// fit in one expression.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A null or non-numeric value gives 0, as QVariant::toInt does.
int IntOf(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QLatin1String(field)).toInt();
}

// Scroll position that centres a page in a range, as the field view centres itself.
int CentredPosition(const QScrollBar *bar)
{
    // Maximum plus page step is the length of the whole content. With a maximum of 600 and a page
    // of 400 the range is 1000, and (1000 - 400 - 20) / 2 gives 290. A maximum of 10 would give
    // -5, which is held at 0.
    const int range = bar->maximum() + bar->pageStep();
    return std::max(0, (range - bar->pageStep() - 20) / 2);
}

void CentreFieldView()
{
    if (!gFrmAoiFov || !gFrmAoiFov->ScbViewMain)
        return;
    for (QScrollBar *bar :
         {gFrmAoiFov->ScbViewMain->horizontalScrollBar(), gFrmAoiFov->ScbViewMain->verticalScrollBar()})
        bar->setValue(CentredPosition(bar));
}

// The link window's part of the helper host: the standard links reach this window, everything else
// the host that was in force before.
class LinkWindowHost : public ForwardingHelperHost
{
public:
    void SetStandardLinksActive(bool on) override
    {
        // The earlier host is told first and in both directions; this window's own tables follow
        // just while it exists and has finished FormShow.
        previous->SetStandardLinksActive(on);
        // Only while the window exists and the tables are its to drive.
        if (gFrmStandardLink && gUI.linkWindowOpen.load())
            gFrmStandardLink->SetTableHandlers(on);
    }
};

// A function static, so its address stays valid for hosts that hold it as their previous one after
// the window has closed.
LinkWindowHost &Host()
{
    static LinkWindowHost host;
    return host;
}

// The link window for the field view's and the CAD link window's modal openings, and the main
// window's non-modal one; the other standard forms come from the factory that was in force.
class LinkFormFactory : public ChainedStandardFormFactory
{
public:
    class Form : public IStandardForm
    {
    public:
        // Keeps the window in a QPointer, because the window can be destroyed before this wrapper.
        // The destructor then deletes null, ShowModal gives false and StandardId gives 0.
        explicit Form(const StandardLinkSetup &setup) : m_form(new TFrmStandardLink(&setup)) {}
        ~Form() override { delete m_form.data(); }
        bool ShowModal() override { return m_form && m_form->exec() == QDialog::Accepted; }
        int StandardId() const override { return m_form ? m_form->ChosenStandardId() : 0; }

    private:
        QPointer<TFrmStandardLink> m_form;
    };

    std::unique_ptr<IStandardForm> CreateStandardLink(const StandardLinkSetup &setup) override
    {
        // The window installs its handlers on the shared program tables, and two windows would
        // overwrite each other's. Callers have to expect a null form.
        if (gFrmStandardLink)
            return nullptr; // one at a time
        return std::make_unique<Form>(setup);
    }
    // The library window lives beside the link window: a registration or a deletion elsewhere
    // reloads its list, then the factories behind are asked as well.
    void RefreshStandardLibrary() override
    {
        if (gFrmStandardLib)
            gFrmStandardLib->BtnRefreshClick();
        ChainedStandardFormFactory::RefreshStandardLibrary();
    }
    // The upkeep opening. It returns true in each case, also when a running test or a closed
    // program means that nothing opens, or when an existing window is just brought to the front.
    bool ShowStandardLink(QWidget *owner) override
    {
        if (gTestRunning.load() || !gProgramOpen.load())
            return true;
        if (gFrmStandardLink) {
            gFrmStandardLink->raise();
            gFrmStandardLink->activateWindow();
            return true;
        }
        // No pointer needs keeping: the constructor registers the window in gFrmStandardLink,
        // closing deletes it, and the destructor clears the registration so that the next call
        // opens a new one.
        auto *form = new TFrmStandardLink(nullptr, owner);
        form->setWindowFlag(Qt::Window, true);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return true;
    }
};

LinkFormFactory &Factory()
{
    static LinkFormFactory factory;
    return factory;
}

} // namespace

using WidgetControls::NewBox;
using WidgetControls::NewButton;

void InstallStandardLinkForms()
{
    Factory().Install();
}

// The gate for the handlers that change the program. It is asked at each click, since a test may
// start or the mode change while the window is open.
bool TFrmStandardLink::MayWrite()
{
    return StandardLink::MayWriteProgram(gTestRunning.load(), gEditMode.load(), gUserType);
}

// The setup pointer decides the kind of opening: given, the window chooses a standard for a
// caller; null, it is the upkeep window. The values are copied out, so the setup is not needed
// after construction.
TFrmStandardLink::TFrmStandardLink(const StandardLinkSetup *setup, QWidget *parent)
    : TBaseForm(parent), m_compM(true)
{
    setObjectName(QStringLiteral("FrmStandardLink"));
    setWindowTitle(QStringLiteral("链接标准"));
    gFrmStandardLink = this;
    if (setup) {
        m_forComponent = setup->componentPanelsShown;
        m_compPicture = setup->componentPicture;
        m_compTypeId = setup->compTypeId;
        m_chosenId = setup->standardId;
        m_compId = setup->compId;
        m_viewPanel = setup->viewPanel;
    }
    FormCreate();
    if (setup) {
        setWindowTitle(setup->caption.isEmpty() ? Msg("S1374") : setup->caption);
    } else {
        setWindowTitle(Msg("S1502"));
        // Without a setup there is no caller to receive a chosen standard and no component picture
        // to compare with, so both buttons are hidden.
        PanLink->hide();
        BtnAutoFind->hide();
    }
    // A caller may bring its own frame panel; otherwise BtnFirtClick looks for components in the
    // main field view.
    if (!m_viewPanel && gFrmAoiFov && gFrmAoiFov->PanViewMain)
        m_viewPanel = &gFrmAoiFov->PanViewMain->Panel();
    // The host enters the chain just when it is not already at its head. Setting it as its own
    // previous host would make each forwarded call recurse without end.
    if (&TheStandardHelperHost() != &Host()) {
        Host().previous = &TheStandardHelperHost();
        SetStandardHelperHost(&Host());
    }
}

void TFrmStandardLink::FormCreate()
{
    // Paired with SetRunKind(0) in the destructor.
    SetRunKind(12);
    m_compM.CreateTable();
    m_compD.CreateTable();
    // Private copies, so that filtering and scrolling here leave the program's component tables
    // where they are. Filters are cleared after copying, so both copies start complete.
    if (gProgramOpen.load() && ProgramComps() && ProgramWindows()) {
        m_compM.CopyDataFrom(*ProgramComps());
        m_compD.CopyDataFrom(*ProgramWindows());
        m_compM.SetFilter(QString());
        m_compD.SetFilter(QString());
    }
    m_compM.SetIndexFieldNames(QStringLiteral("YJID"));
    m_compM.BindDataSource(&DatasAllCompM);
    // Master and detail are joined by YJID, which therefore leads the detail index; moving in
    // m_compM limits m_compD to the windows of that component.
    m_compD.SetIndexFieldNames(QStringLiteral("YJID;YJIDD"));
    m_compD.SetMaster(&DatasAllCompM, QStringLiteral("YJID"));
    m_compD.BindDataSource(&DatasAllCompD);
    BuildLayout();
    m_imageChanged = m_geometryChanged = false;
}

// Builds the page in three columns and connects the controls. It runs once from the constructor,
// before FormShow attaches the tables, so the grids for types, standards and windows have no
// dataset yet.
void TFrmStandardLink::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PcMain = Named(new QTabWidget(this), "PcMain");
    TsStandard = Named(new QWidget(PcMain), "TsStandard");
    PcMain->addTab(TsStandard, QStringLiteral("标准"));
    layout->addWidget(PcMain, 1);
    auto *page = new QHBoxLayout(TsStandard);
    page->setContentsMargins(2, 2, 2, 2);

    // Left: types, standards and the standard's windows.
    auto *left = new QSplitter(Qt::Vertical, TsStandard);
    m_typeModel = new DataSetModel(&DsH, this);
    GrdType = NewGrid(left, "GrdType", m_typeModel);
    m_modelM = new DataSetModel(&DsM, this);
    GrdM = NewGrid(left, "GrdM", m_modelM);
    m_modelD = new DataSetModel(&DsD, this);
    GrdD = NewGrid(left, "GrdD", m_modelD);
    left->setMinimumWidth(260);
    page->addWidget(left, 2);

    // Middle: the standard picture with its frames and the window images.
    auto *middle = new QVBoxLayout;
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("名称"), TsStandard));
    Edt_CompName = NewBox(TsStandard, head, "Edt_CompName", false);
    head->addWidget(new QLabel(QStringLiteral("料号"), TsStandard));
    Edt_Item = NewBox(TsStandard, head, "Edt_Item", false);
    RB10 = Named(new QRadioButton(QStringLiteral("10um"), TsStandard), "RB10");
    Rb15 = Named(new QRadioButton(QStringLiteral("15um"), TsStandard), "Rb15");
    RB20 = Named(new QRadioButton(QStringLiteral("20um"), TsStandard), "RB20");
    RB25 = Named(new QRadioButton(QStringLiteral("25um"), TsStandard), "RB25");
    for (QRadioButton *button : {RB10, Rb15, RB20, RB25}) {
        // Radio buttons in an exclusive group cannot all be off, but a resolution that matches no
        // button has to show as four unchecked ones. They are disabled because they display the
        // value and do not set it.
        button->setAutoExclusive(false);
        button->setEnabled(false);
        head->addWidget(button);
    }
    CkbViewFrame = Named(new QCheckBox(QStringLiteral("显示框"), TsStandard), "CkbViewFrame");
    CkbViewFrame->setChecked(true);
    head->addWidget(CkbViewFrame);
    middle->addLayout(head);
    ScbM = Named(new QScrollArea(TsStandard), "ScbM");
    ImgM = new TFrameCanvas(QStringLiteral("ImgM"), ScbM);
    ImgM->setObjectName(QStringLiteral("ScbM0"));
    ScbM->setWidget(ImgM);
    // The canvas keeps the size DrawStandard gives it, and the scroll area scrolls over it instead
    // of stretching it.
    ScbM->setWidgetResizable(false);
    middle->addWidget(ScbM, 1);
    auto *images = new QHBoxLayout;
    PanD = Named(new QWidget(TsStandard), "PanD");
    ImgD = Named(new QLabel(PanD), "ImgD");
    PanD1 = Named(new QWidget(TsStandard), "PanD1");
    ImgD1 = Named(new QLabel(PanD1), "ImgD1");
    images->addWidget(PanD);
    images->addWidget(PanD1);
    PanImgPara = Named(new QWidget(TsStandard), "PanImgPara");
    BuildColourControls();
    // Stays disabled until TakeNewWindowImage starts an edit. ShowCurrentWindow and
    // RotateFrameClick read this enabled state as the sign that a window is being edited.
    PanImgPara->setEnabled(false);
    images->addWidget(PanImgPara, 1);
    PanDetail = Named(new QWidget(TsStandard), "PanDetail");
    auto *detail = new QGridLayout(PanDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    // Puts the caption into the given column and the box into the next one, so a row with two
    // pairs uses columns 0 and 2. The capture by reference is fine, as the lambda is used just
    // within this method.
    const auto labelled = [&](int row, int column, const char *caption, const char *name) {
        detail->addWidget(new QLabel(QString::fromUtf8(caption), PanDetail), row, column);
        auto *box = Named(new QLineEdit(PanDetail), name);
        detail->addWidget(box, row, column + 1);
        return box;
    };
    Edt_Dx = labelled(0, 0, "X偏移", "Edt_Dx");
    Edt_dy = labelled(0, 2, "Y偏移", "Edt_dy");
    Edt_jd = labelled(1, 0, "角度", "Edt_jd");
    Edt_StudyQty = labelled(1, 2, "学习数", "Edt_StudyQty");
    C_NeedInspect = Named(new QCheckBox(QStringLiteral("检测"), PanDetail), "C_NeedInspect");
    C_JX = Named(new QCheckBox(QStringLiteral("极性"), PanDetail), "C_JX");
    C_JDYZ = Named(new QCheckBox(QStringLiteral("角度验证"), PanDetail), "C_JDYZ");
    detail->addWidget(C_NeedInspect, 2, 0);
    detail->addWidget(C_JX, 2, 1);
    detail->addWidget(C_JDYZ, 2, 2);
    BtnSave = Named(new QPushButton(QStringLiteral("保存修改"), PanDetail), "BtnSave");
    detail->addWidget(BtnSave, 2, 3);
    BtnGetImg = Named(new QPushButton(QStringLiteral("复原标准图像"), PanDetail), "BtnGetImg");
    detail->addWidget(BtnGetImg, 1, 4);
    BGetNewPic = Named(new QPushButton(QStringLiteral("重新取得标准图像"), PanDetail), "BGetNewPic");
    detail->addWidget(BGetNewPic, 0, 4);
    BuildDetailControls(detail);
    middle->addWidget(PanDetail);
    PanSilk = Named(new QWidget(TsStandard), "PanSilk");
    // ShowCurrentWindow brings the panel back for windows of kind SILK or OCV.
    PanSilk->hide();
    images->addWidget(PanSilk);
    middle->addLayout(images);
    page->addLayout(middle, 4);

    // Right: the components of the standard and the buttons.
    auto *right = new QVBoxLayout;
    GpbNcData = Named(new QGroupBox(QStringLiteral("链接元件"), TsStandard), "GpbNcData");
    auto *nc = new QVBoxLayout(GpbNcData);
    PanLinkQty = Named(new QLabel(QStringLiteral("链接数:"), GpbNcData), "PanLinkQty");
    // The tooltip keeps the bare caption. Count texts are built from it and not from the current
    // text, so "链接数:" with 12 becomes "链接数:12" and the next count replaces the 12 instead of being
    // added behind it.
    PanLinkQty->setToolTip(QStringLiteral("链接数:"));
    nc->addWidget(PanLinkQty);
    m_modelComp = new DataSetModel(&DatasAllCompM, this);
    GrdCompM = NewGrid(GpbNcData, "GrdCompM", m_modelComp);
    nc->addWidget(GrdCompM, 1);
    auto *flags = new QGridLayout;
    BtnStudy = NewButton(GpbNcData, flags, "BtnStudy", "学习");
    BtnCancelStudy = NewButton(GpbNcData, flags, "BtnCancelStudy", "取消学习");
    BtnPause = NewButton(GpbNcData, flags, "BtnPause", "暂停");
    BtnCancelPause = NewButton(GpbNcData, flags, "BtnCancelPause", "取消暂停");
    BtnFirt = NewButton(GpbNcData, flags, "BtnFirt", "到第一点");
    BtnNext = NewButton(GpbNcData, flags, "BtnNext", "到下一点");
    BtnReRegist = NewButton(GpbNcData, flags, "BtnReRegist", "重新链接");
    flags->addWidget(BtnStudy, 0, 0);
    flags->addWidget(BtnCancelStudy, 0, 1);
    flags->addWidget(BtnPause, 1, 0);
    flags->addWidget(BtnCancelPause, 1, 1);
    flags->addWidget(BtnFirt, 2, 0);
    flags->addWidget(BtnNext, 2, 1);
    flags->addWidget(BtnReRegist, 3, 0);
    nc->addLayout(flags);
    right->addWidget(GpbNcData, 1);
    GpbWc = Named(new QGroupBox(QStringLiteral("误差参数"), TsStandard), "GpbWc");
    right->addWidget(GpbWc);
    PanModify = Named(new QWidget(GpbWc), "PanModify");
    BuildServicePanel();
    PanModify->hide();

    PanLink = Named(new QWidget(TsStandard), "PanLink");
    auto *link = new QHBoxLayout(PanLink);
    link->setContentsMargins(0, 0, 0, 0);
    BtnLink = NewButton(PanLink, link, "BtnLink", "链接(&L)");
    right->addWidget(PanLink);

    PanReplaceAs = Named(new QWidget(TsStandard), "PanReplaceAs");
    auto *replace = new QGridLayout(PanReplaceAs);
    replace->setContentsMargins(0, 0, 0, 0);
    RdbSou = Named(new QRadioButton(QStringLiteral("原标准"), PanReplaceAs), "RdbSou");
    RdbSou->setChecked(true);
    RdbDes = Named(new QRadioButton(QStringLiteral("替换为"), PanReplaceAs), "RdbDes");
    EdSou = Named(new QLineEdit(PanReplaceAs), "EdSou");
    EdDes = Named(new QLineEdit(PanReplaceAs), "EdDes");
    // Read-only, because a replace works with ids. GrdMDblClick sets the id and the name together,
    // and a typed name would have no id behind it.
    EdSou->setReadOnly(true);
    EdDes->setReadOnly(true);
    BtnReplaceAs = Named(new QPushButton(QStringLiteral("替换"), PanReplaceAs), "BtnReplaceAs");
    replace->addWidget(RdbSou, 0, 0);
    replace->addWidget(EdSou, 0, 1);
    replace->addWidget(RdbDes, 1, 0);
    replace->addWidget(EdDes, 1, 1);
    replace->addWidget(BtnReplaceAs, 2, 1);
    right->addWidget(PanReplaceAs);

    PanDel = Named(new QWidget(TsStandard), "PanDel");
    auto *del = new QHBoxLayout(PanDel);
    del->setContentsMargins(0, 0, 0, 0);
    BtnDelComp = NewButton(PanDel, del, "BtnDelComp", "删除元件");
    BtnDelStandard = NewButton(PanDel, del, "BtnDelStandard", "删除标准");
    right->addWidget(PanDel);

    auto *tools = new QGridLayout;
    BtnAutoFind = NewButton(TsStandard, tools, "BtnAutoFind", "自动查找");
    BtnClear = NewButton(TsStandard, tools, "BtnClear", "清理");
    Edt_SearchItem = NewBox(TsStandard, tools, "Edt_SearchItem", false);
    Button2 = NewButton(TsStandard, tools, "Button2", "查找");
    BtnCopyToLib = NewButton(TsStandard, tools, "BtnCopyToLib", "加入公用标准");
    Button3 = NewButton(TsStandard, tools, "Button3", "导入标准");
    BtnClose = NewButton(TsStandard, tools, "BtnClose", "关闭");
    BtnModiToReg = NewButton(TsStandard, tools, "BtnModiToReg", "修改注册类型");
    tools->addWidget(BtnAutoFind, 0, 0);
    tools->addWidget(BtnClear, 0, 1);
    tools->addWidget(Edt_SearchItem, 1, 0);
    tools->addWidget(Button2, 1, 1);
    tools->addWidget(BtnCopyToLib, 2, 0);
    tools->addWidget(Button3, 2, 1);
    tools->addWidget(BtnModiToReg, 3, 0);
    tools->addWidget(BtnClose, 3, 1);
    right->addLayout(tools);
    page->addLayout(right, 2);

    // This menu belongs to the frames: DrawStandard hands it to each frame it makes. PopMnuM below
    // belongs to the list of standards.
    PopMnu2 = Named(new QMenu(this), "PopMnu2");
    N4 = PopMnu2->addAction(QStringLiteral("移到最前"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = PopMnu2->addAction(QStringLiteral("移到最后"));
    N5->setObjectName(QStringLiteral("N5"));
    RotateFrame = PopMnu2->addAction(QStringLiteral("旋转90度"));
    RotateFrame->setObjectName(QStringLiteral("RotateFrame"));
    N1 = PopMnu2->addAction(QStringLiteral("优先"));
    N1->setObjectName(QStringLiteral("N1"));
    N8 = PopMnu2->addAction(QStringLiteral("取消派生"));
    N8->setObjectName(QStringLiteral("N8"));
    N3 = PopMnu2->addAction(QStringLiteral("删除"));
    N3->setObjectName(QStringLiteral("N3"));
    MnuGen = PopMnu2->addAction(QStringLiteral("派生"));
    MnuGen->setObjectName(QStringLiteral("MnuGen"));
    N16 = PopMnu2->addAction(QStringLiteral("重取元件图"));
    N16->setObjectName(QStringLiteral("N16"));
    PopMnuM = Named(new QMenu(this), "PopMnuM");
    N6 = PopMnuM->addAction(QStringLiteral("加入公用标准"));
    N6->setObjectName(QStringLiteral("N6"));
    N12 = PopMnuM->addAction(QStringLiteral("全部加入公用标准"));
    N12->setObjectName(QStringLiteral("N12"));
    const auto entry = [this](const char *caption, const char *name) {
        QAction *action = PopMnuM->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    N9 = entry("设置全部检测", "N9");
    N10 = entry("设置全部不检测", "N10");
    N13 = entry("删除所有派生", "N13");
    N14 = entry("更新波峰焊短路检测", "N14");
    N15 = entry("更新波峰焊参数", "N15");
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
    connect(N10, &QAction::triggered, this, [this] { N10Click(); });
    connect(N13, &QAction::triggered, this, [this] { N13Click(); });
    connect(N14, &QAction::triggered, this, [this] { N14Click(); });
    connect(N15, &QAction::triggered, this, [this] { N15Click(); });
    GrdM->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as a table view the requested position is in viewport coordinates, so
    // it is mapped through the viewport; mapping through the view would shift the menu by the
    // header.
    connect(GrdM, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopMnuM->popup(GrdM->viewport()->mapToGlobal(at)); });

    connect(BtnLink, &QPushButton::clicked, this, [this] { BtnLinkClick(); });
    connect(BtnReplaceAs, &QPushButton::clicked, this, [this] { BtnReplaceAsClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClearClick(); });
    connect(BtnStudy, &QPushButton::clicked, this, [this] { SetLinkedFlag(QStringLiteral("Study"), "Y"); });
    connect(BtnCancelStudy, &QPushButton::clicked, this,
            [this] { SetLinkedFlag(QStringLiteral("Study"), "N"); });
    connect(BtnPause, &QPushButton::clicked, this, [this] { SetLinkedFlag(QStringLiteral("Pause"), "Y"); });
    connect(BtnCancelPause, &QPushButton::clicked, this,
            [this] { SetLinkedFlag(QStringLiteral("Pause"), "N"); });
    connect(BtnFirt, &QPushButton::clicked, this, [this] { BtnFirtClick(true); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnFirtClick(false); });
    connect(BtnDelComp, &QPushButton::clicked, this, [this] { BtnDelCompClick(); });
    connect(BtnDelStandard, &QPushButton::clicked, this, [this] { BtnDelStandardClick(); });
    connect(BtnAutoFind, &QPushButton::clicked, this, [this] { BtnAutoFindClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(BtnReRegist, &QPushButton::clicked, this, [this] { BtnReRegistClick(); });
    connect(BtnCopyToLib, &QPushButton::clicked, this, [this] { UploadToLib(false); });
    connect(N6, &QAction::triggered, this, [this] { UploadToLib(false); });
    connect(N12, &QAction::triggered, this, [this] { UploadToLib(true); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(N5, &QAction::triggered, this, [this] { N5Click(); });
    connect(RotateFrame, &QAction::triggered, this, [this] { RotateFrameClick(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
    connect(MnuGen, &QAction::triggered, this, [this] { MnuGenClick(); });
    connect(N16, &QAction::triggered, this, [this] { N16Click(); });
    connect(BGetNewPic, &QPushButton::clicked, this, [this] { BGetNewPicClick(); });
    connect(BtnModiToReg, &QPushButton::clicked, this, [this] { BtnModiToRegClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { Act_SaveExecute(); });
    connect(BtnGetImg, &QPushButton::clicked, this, [this] { BtnGetImgClick(); });
    connect(CkbViewFrame, &QCheckBox::clicked, this, [this] { CkbViewFrameClick(); });
    connect(GrdM, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The record follows the clicked row first, because GrdMDblClick copies from the current
        // record.
        m_modelM->SetCurrentRow(index.row());
        GrdMDblClick();
    });
    connect(GrdM->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GrdMTitleClick(column); });
    connect(GrdD->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GrdDTitleClick(column); });
    connect(GrdType, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // GrdTypeCellClick reads the type from the current record, so the record must be moved
        // before the call.
        m_typeModel->SetCurrentRow(index.row());
        GrdTypeCellClick();
    });
    connect(GrdType->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this] { GrdTypeTitleBtnClick(); });
}

TFrmStandardLink::~TFrmStandardLink()
{
    // The data sources let go of the tables first, so the grids do not follow the filter and index
    // changes made below.
    DsH.SetDataSet(nullptr);
    DsM.SetDataSet(nullptr);
    DsD.SetDataSet(nullptr);
    // FormDestroy: the tables' handlers off and removed, the filter and index back, tools on again.
    if (gdsStandardM) {
        // The handlers capture this window, while the tables live on. Left in place, the next
        // scroll would call into a destroyed object. They are switched off before the filter is
        // cleared, since clearing it can move the current row.
        gdsStandardM->EnableAfterScroll(false);
        gdsStandardM->SetAfterScroll({});
        if (gdsStandardM->Active())
            gdsStandardM->SetFilter(QString());
    }
    if (gdsStandardD) {
        gdsStandardD->EnableAfterScroll(false);
        gdsStandardD->EnableBeforeScroll(false);
        gdsStandardD->SetAfterScroll({});
        gdsStandardD->SetBeforeScroll({});
        // GrdDTitleClick may have left the windows sorted by another column.
        if (gdsStandardD->Active())
            gdsStandardD->SetIndexFieldNames(QStringLiteral("StandardID;StandardIDD"));
    }
    // From here on the helper host no longer drives the tables for this window.
    gUI.linkWindowOpen = false;
    FreeFrames();
    FovTools::EnableFovTools();
    SetRunKind(0);
    if (gFrmStandardLink == this)
        gFrmStandardLink = nullptr;
    // The host stays in the chain (a later host may hold it as its previous one); it only forwards
    // once the window is gone.
    if (&TheStandardHelperHost() == &Host())
        SetStandardHelperHost(Host().previous == &Host() ? nullptr : Host().previous);
}

TFramePanel &TFrmStandardLink::Frames()
{
    return ImgM->Panel();
}

// The order matters: data sources and handlers first, then the type filter, then the search for
// the standard inside the filtered rows, and last the drawing. linkWindowOpen is set at the end,
// so the helper host leaves the tables alone while the window is still being set up.
void TFrmStandardLink::FormShow()
{
    TBaseForm::FormShow();
    // Cleared before filling, so showing the window again does not list the kinds twice. The list
    // depends on the name of the camera, or on an empty name without one.
    CB_InspectKind->clear();
    CB_InspectKind->addItems(StandardLink::InspectKinds(gCamera ? gCamera->GetName() : QString()));
    DsH.SetDataSet(gdsCompType ? &gdsCompType->DataSet() : nullptr);
    DsM.SetDataSet(gdsStandardM ? &gdsStandardM->DataSet() : nullptr);
    DsD.SetDataSet(gdsStandardD ? &gdsStandardD->DataSet() : nullptr);
    if (gdsStandardM) {
        gdsStandardM->SetAfterScroll([this](TClientDataSet &) { ShowCurrentStandard(); });
        gdsStandardM->EnableAfterScroll(true);
    }
    if (gdsStandardD) {
        gdsStandardD->SetAfterScroll([this](TClientDataSet &) { ShowCurrentWindow(); });
        gdsStandardD->SetBeforeScroll({});
        gdsStandardD->EnableAfterScroll(true);
    }
    // A component type given by the caller is used just when it is found in the type table;
    // otherwise the standards of all types are listed.
    if (gdsCompType && gdsCompType->Active() && !m_compTypeId.isEmpty() &&
        gdsCompType->Locate(QStringLiteral("CompTypeId"), m_compTypeId))
        GrdTypeCellClick();
    else
        GrdTypeTitleBtnClick();
    // The filter is already in force, so the caller's standard is found when it belongs to the
    // listed rows; if not, the current row stays.
    if (gdsStandardM && gdsStandardM->Active() && m_chosenId > 0)
        gdsStandardM->Locate(QStringLiteral("StandardID"), m_chosenId);
    // Called directly, because no scroll happens when the wanted standard is already the current
    // row.
    ShowCurrentStandard();
    gUI.linkWindowOpen = true;
}

// Switching on also redraws, as the rows may have moved or changed while the handlers were off.
// Callers therefore need no refresh of their own after switching on.
void TFrmStandardLink::SetTableHandlers(bool on)
{
    if (gdsStandardM)
        gdsStandardM->EnableAfterScroll(on);
    if (gdsStandardD)
        gdsStandardD->EnableAfterScroll(on);
    if (on) {
        ShowCurrentStandard();
        ShowCurrentWindow();
    }
}

// Runs a change over many rows with the window disabled and the scroll handlers off, then redraws
// once. A std::exception from the body is logged and not passed on, so a caller that needs to know
// the result has to carry it out in a captured variable. The handlers are on afterwards whatever
// their state was before.
template <class Body> void TFrmStandardLink::Bulk(Body body)
{
    setEnabled(false);
    SetTableHandlers(false);
    try {
        body();
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "bulk change failed:" << error.what();
    }
    SetTableHandlers(true);
    setEnabled(true);
}

void TFrmStandardLink::ShowCurrentStandard()
{
    if (!gdsStandardM || !gdsStandardM->HasRecords()) {
        // Without a standard the members go back to empty too, so handlers that test m_standardId
        // do not act on the standard shown before.
        m_standardId = 0;
        m_mmvsp1 = 0;
        m_standardPicture = Bitmap24();
        Edt_CompName->clear();
        Edt_Item->clear();
    } else {
        QString typeId, name, item;
        int width = 0, height = 0;
        gdsStandardM->GetStandardID(m_standardId);
        gdsStandardM->GetTypeNameItem(typeId, name, item);
        gdsStandardM->GetWidthHeight(width, height);
        gdsStandardM->GetMmvsp1(m_mmvsp1);
        // Emptied first, so a standard without a stored picture does not keep the previous one.
        m_standardPicture = Bitmap24();
        gdsStandardM->GetImage(m_standardPicture);
        Edt_CompName->setText(name);
        Edt_Item->setText(item);
    }
    // The result is used as an index from 0 to 3 in the order 10, 15, 20 and 25 um; another value
    // leaves the four buttons unchecked.
    const int button = StandardLink::ResolutionButton(m_mmvsp1);
    QRadioButton *const buttons[] = {RB10, Rb15, RB20, RB25};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setChecked(i == button);
    // Waiting events are handled here, which lets the new name and resolution be painted before
    // the frames are built.
    UiPump::ProcessPendingMessages();
    DrawStandard();
    if (gProgramOpen.load() && gSideDataManage && m_compM.Active()) {
        // Limits the copy to the components of this side linked to the standard. The count is read
        // after the filter, so it is the number of linked components; other handlers rely on this
        // filter as their selection.
        m_compM.SetFilter(StandardLink::LinkedFilter(gSideDataManage->SideName, m_standardId));
        PanLinkQty->setText(PanLinkQty->toolTip() + QString::number(m_compM.RecordCount()));
    }
}

void TFrmStandardLink::FreeFrames()
{
    if (ImgM)
        ImgM->Panel().FreeComponentFrames();
}

// Rebuilds the picture and its frames from the tables: the old frames are freed, then the windows
// of the current standard are walked and one frame is made for each that has its image row. It
// ends on the first window and shows it.
void TFrmStandardLink::DrawStandard()
{
    FreeFrames();
    if (!gdsStandardM || !gdsStandardM->HasRecords() || !gdsStandardD || !gdsStandardImg) {
        ImgM->Picture().SetPicture(QImage());
        ImgM->resize(0, 0);
        return;
    }
    // The loop scrolls through the windows, and with the handler on ShowCurrentWindow would run
    // for each row. The earlier state is kept and put back, because the caller may have switched
    // the handler off itself.
    const bool handlerD = gdsStandardD->AfterScrollEnabled();
    gdsStandardD->EnableAfterScroll(false);
    gdsStandardM->DataSet().DisableControls();
    int width = 0, height = 0;
    gdsStandardM->GetWidthHeight(width, height);
    // Takes the larger of the stored size and the real picture in each direction: 200 x 120 stored
    // with a picture of 220 x 100 gives a canvas of 220 x 120.
    ImgM->resize(std::max(width, m_standardPicture.Width()), std::max(height, m_standardPicture.Height()));
    ImgM->Picture().SetPicture(m_standardPicture.IsEmpty() ? QImage() : ToQImage(m_standardPicture));
    ScbM->horizontalScrollBar()->setValue(0);
    ScbM->verticalScrollBar()->setValue(0);
    GrdD->setEnabled(false);
    try {
        std::vector<Tmyframe *> silk;
        for (gdsStandardD->First(); !gdsStandardD->Eof(); gdsStandardD->Next()) {
            if (!gdsStandardImg->HasRecords())
                continue;
            int imgId = 0, left = 0, top = 0, angle = 0, standardId = 0, standardIdd = 0;
            gdsStandardD->GetImgPlacement(imgId, left, top, angle);
            gdsStandardD->GetStandardIdIdd(standardId, standardIdd);
            // Relies on gdsStandardImg standing on the image row of the current window. When the
            // ids differ, the row belongs to something else and the window gets no frame.
            if (IntOf(*gdsStandardImg, "ImgID") != imgId)
                continue;
            QString name, isBody, kind, isPublic, needInspect;
            gdsStandardImg->GetImgInfo(name, isBody, kind, isPublic, needInspect);
            int width1 = 0, height1 = 0;
            gdsStandardImg->GetWidth1Height1(width1, height1);
            Tmyframe *frame = Tmyframe::Create(*ImgM);
            // The counter runs on over later drawings, so a frame name is not used a second time
            // in this window.
            frame->SetName(QStringLiteral("Frame%1").arg(++m_frameCounter));
            frame->Left = left;
            frame->Top = top;
            frame->WriteWidth1(width1);
            frame->WriteHeight1(height1);
            frame->WriteFx(angle);
            int extentW = 0, extentH = 0;
            // Width1 and Height1 keep the size before turning; Width and Height take the room the
            // turned window needs on the canvas.
            FieldFrames::RotatedExtent(width1, height1, angle, extentW, extentH);
            frame->Width = extentW;
            frame->Height = extentH;
            frame->WriteJx(gdsStandardImg->GetFieldValue(QStringLiteral("JX")).toString() ==
                           QStringLiteral("Y"));
            frame->IsBody = isBody == QStringLiteral("Y");
            frame->InspectKind = kind;
            frame->EllipseYn = kind == QStringLiteral("HOLE");
            frame->NeedInspect = needInspect == QStringLiteral("Y");
            frame->WriteFrameWidth(1);
            frame->WriteFrameColor(frame->IsBody ? kClRed : kClWhite);
            frame->YJIDD = standardIdd;
            frame->CompId = standardId;
            frame->WriteImageid(imgId);
            // The frames start without focus; ShowCurrentWindow gives it to the frame of the
            // current window.
            frame->WriteFocusMode(0);
            frame->Hint.clear();
            frame->OnMouseUp = [this](QObject &sender, MouseButton, ShiftState, int, int) {
                if (auto *f = qobject_cast<Tmyframe *>(&sender))
                    FrameMouseUp(*f);
            };
            frame->PopupMenu = PopMnu2;
            // Frames are fixed while browsing. SetFramesEditing releases the ones being edited,
            // and FrameMouseUp uses this flag to tell a choice from an edit.
            frame->CanMoveYn = false;
            frame->Visible = CkbViewFrame->isChecked();
            if (kind == QStringLiteral("SILK"))
                silk.push_back(frame);
            frame->Repaint();
        }
        // Frames made later lie on top, so the SILK frames are raised after the loop; raised
        // inside it, they could be covered again by the next frame.
        for (Tmyframe *frame : silk)
            frame->BringToFront();
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "drawing the standard failed:" << error.what();
    }
    gdsStandardM->DataSet().EnableControls();
    gdsStandardD->EnableAfterScroll(handlerD);
    gdsStandardD->First();
    // Called directly because the restored handler may be off, or First() may find the row already
    // there.
    ShowCurrentWindow();
    GrdD->setEnabled(true);
    ImgM->update();
}

// Shows the current window's images, kind, record values and focused frame. Moving to another
// window drops an unfinished image edit: the change flags are reset and the frames are locked
// again.
void TFrmStandardLink::ShowCurrentWindow()
{
    m_imageChanged = m_geometryChanged = false;
    OcvOption->setEnabled(false);
    // An enabled panel means that an edit was started by TakeNewWindowImage. Ending it gives the
    // frames back the image ids they had.
    if (PanImgPara->isEnabled()) {
        PanImgPara->setEnabled(false);
        SetFramesEditing(false, 0, 0);
    }
    PanSilk->hide();
    const bool rows = gdsStandardM && gdsStandardD && gdsStandardImg && gdsStandardM->HasRecords() &&
                      gdsStandardD->HasRecords() && gdsStandardImg->HasRecords();
    // Happens for an empty table or a window without an image row. The images are cleared, so
    // nothing of the previous window remains on screen.
    if (!rows) {
        m_windowImage = Bitmap24();
        ImgD->clear();
        ImgD1->clear();
        return;
    }
    int standardId = 0, standardIdd = 0;
    gdsStandardD->GetStandardIdIdd(standardId, standardIdd);
    m_windowImage = Bitmap24();
    gdsStandardImg->GetCachedImage(m_windowImage);
    Bitmap24 ez;
    gdsStandardImg->GetCachedEzImage(ez);
    // Sizes the label to the picture and the panel two pixels larger, so 60 x 40 gives a panel of
    // at least 62 x 42. An empty picture clears the label and leaves the panel's size.
    const auto show = [](QLabel *label, QWidget *panel, const Bitmap24 &picture) {
        if (picture.IsEmpty()) {
            label->clear();
            return;
        }
        label->setPixmap(QPixmap::fromImage(ToQImage(picture)));
        label->resize(picture.Width(), picture.Height());
        panel->setMinimumSize(picture.Width() + 2, picture.Height() + 2);
    };
    show(ImgD, PanD, m_windowImage);
    show(ImgD1, PanD1, ez);
    QString name, isBody, kind, isPublic, needInspect;
    gdsStandardImg->GetImgInfo(name, isBody, kind, isPublic, needInspect);
    // Compares the whole text without regard to case. An unknown kind gives -1, which leaves the
    // box without a selection instead of showing a wrong kind.
    const int index = CB_InspectKind->findText(kind, Qt::MatchFixedString);
    // The flag marks that the program and not the user sets the control.
    m_loading = true;
    CB_InspectKind->setCurrentIndex(index);
    m_loading = false;
    ShowWindowRecord();
    TFramePanel &panel = Frames();
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.At(i).YJIDD == standardIdd) {
            panel.At(i).WriteFocusMode(1);
            panel.At(i).BringToFront();
        } else {
            panel.At(i).WriteFocusMode(0);
        }
    if (kind == QStringLiteral("SILK") || kind == QStringLiteral("OCV"))
        PanSilk->show();
    ImgM->update();
}

// Does one of two things after a mouse release. On a fixed frame it makes that frame's window the
// current one; on a frame being edited it notes a changed geometry and cuts the window image
// again. Frames without focus are ignored.
void TFrmStandardLink::FrameMouseUp(Tmyframe &frame)
{
    if (frame.FocusMode() <= 0 || !gdsStandardD || !gdsStandardD->HasRecords())
        return;
    if (!frame.CanMoveYn) {
        int standardId = 0, standardIdd = 0;
        gdsStandardD->GetStandardIdIdd(standardId, standardIdd);
        // Moving the table is enough: its scroll handler runs ShowCurrentWindow, which fills the
        // controls and passes the focus on. The comparison avoids a search when the window is
        // already current.
        if (standardIdd != frame.YJIDD)
            gdsStandardD->Locate(QStringLiteral("StandardIdd"), frame.YJIDD);
        return;
    }
    // Window image editing: the new size (and place, for a non-derived window) is cut anew.
    bool derived = false;
    gdsStandardD->GetDeriveFlag(derived);
    int imgId = 0, left = 0, top = 0, angle = 0;
    gdsStandardD->GetImgPlacement(imgId, left, top, angle);
    if (gdsStandardImg && gdsStandardImg->HasRecords()) {
        int width1 = 0, height1 = 0;
        gdsStandardImg->GetWidth1Height1(width1, height1);
        // The stored size is compared with the frame's size before turning. The place counts just
        // for a window that is not derived: with 40 x 20 at (10, 5) stored, moving the frame to
        // (12, 5) counts as a change for an ordinary window and not for a derived one.
        if (width1 != frame.width1() || height1 != frame.height1() ||
            (!derived && (left != frame.Left || top != frame.Top)))
            m_geometryChanged = true;
    }
    // Cut from the standard's picture at the frame's present place, also when the geometry is
    // unchanged. The result stays in memory and on the label; no table is written here.
    FieldFrames::CropFrameImage(m_standardPicture, frame, m_windowImage);
    if (!m_windowImage.IsEmpty())
        ImgD->setPixmap(QPixmap::fromImage(ToQImage(m_windowImage)));
}

// With on set, the frames of window yjidd, or all frames when yjidd is 0, become movable and the
// others are disabled. Switching off ignores the ids and resets the whole panel.
void TFrmStandardLink::SetFramesEditing(bool on, int yjidd, int imageId)
{
    TFramePanel &panel = Frames();
    for (int i = 0; i < panel.Count(); ++i) {
        auto &frame = static_cast<Tmyframe &>(panel.At(i));
        const bool edited = yjidd == 0 || frame.YJIDD == yjidd;
        if (!on) {
            // Just frames that were released hold a saved image id in Tag; restoring it for the
            // others would overwrite a valid id with 0.
            if (frame.CanMoveYn) {
                frame.CanMoveYn = false;
                frame.WriteImageid(frame.property("Tag").toInt());
            }
            frame.Enabled = true;
            continue;
        }
        if (edited) {
            frame.BringToFront();
            frame.CanMoveYn = true;
            // The own image id is put aside before imageId replaces it, so the order of these two
            // lines matters.
            frame.setProperty("Tag", frame.Imageid());
            frame.WriteImageid(imageId);
            frame.Enabled = true;
        } else {
            frame.Enabled = false;
        }
    }
    ImgM->update();
}

void TFrmStandardLink::RotateFrameClick()
{
    if (!gdsStandardD || !gdsStandardD->HasRecords())
        return;
    QString name, link;
    gdsStandardD->GetNameAndLink(name, link);
    // A registered window may be turned just while its image is being edited; otherwise message
    // S2472 is shown. Windows with another link can be turned at once.
    if (link == QStringLiteral("Register") && !PanImgPara->isEnabled()) {
        gPublicFunc.ShowDialog(Msg("S2472"), kDialogHint);
        return;
    }
    TFramePanel &panel = Frames();
    for (int i = 0; i < panel.Count(); ++i) {
        TFrameModel &frame = panel.At(i);
        if (frame.FocusMode() <= 0)
            continue;
        // Quarter turns stay below a full circle: 0 becomes 90, and 270 + 90 = 360 becomes 0.
        frame.WriteFx((frame.Fx() + 90) % 360);
        m_windowJd = frame.Fx();
        m_geometryChanged = true;
    }
    ImgM->update();
}

void TFrmStandardLink::N4Click()
{
    // Null when the menu was opened without a frame. The order changes just on screen and lasts
    // until the frames are drawn again.
    if (Tmyframe *frame = PopupComponent(PopMnu2))
        frame->BringToFront();
}

void TFrmStandardLink::N5Click()
{
    if (Tmyframe *frame = PopupComponent(PopMnu2))
        frame->SendToBack();
}

// Applies the box to the frames already there; DrawStandard reads the same box for frames it makes
// later, so the choice holds when the standard changes.
void TFrmStandardLink::CkbViewFrameClick()
{
    TFramePanel &panel = Frames();
    for (int i = 0; i < panel.Count(); ++i) {
        panel.At(i).Visible = CkbViewFrame->isChecked();
        panel.At(i).Repaint();
    }
    ImgM->update();
}

void TFrmStandardLink::ScbMResize()
{
    // Grows the canvas to cover the picture and leaves a larger canvas as it is, so frames outside
    // the picture are not cut off.
    ImgM->resize(std::max(ImgM->width(), m_standardPicture.Width()),
                 std::max(ImgM->height(), m_standardPicture.Height()));
}

void TFrmStandardLink::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    ScbMResize();
}

void TFrmStandardLink::BtnLinkClick()
{
    // With an empty list there is nothing to take, so the dialog ends as cancelled and m_chosenId
    // keeps the id the caller came with.
    if (!gdsStandardM || !gdsStandardM->HasRecords()) {
        reject();
        return;
    }
    // The id is stored before accept(), since a waiting caller may read it as soon as the dialog
    // returns.
    gdsStandardM->GetStandardID(m_chosenId);
    accept();
}

// Puts the current standard into the source or target box, whichever the radio button names. The
// id goes to the member, which BtnReplaceAsClick uses, and to the box's Tag property.
void TFrmStandardLink::GrdMDblClick()
{
    if (!gdsStandardM || !gdsStandardM->HasRecords())
        return;
    int id = 0;
    gdsStandardM->GetStandardID(id);
    const QString name = gdsStandardM->GetFieldValue(QStringLiteral("CompName")).toString();
    QLineEdit *box = RdbSou->isChecked() ? EdSou : EdDes;
    (RdbSou->isChecked() ? m_sourceId : m_targetId) = id;
    box->setProperty("Tag", id);
    box->setText(name);
}

void TFrmStandardLink::BtnReplaceAsClick()
{
    if (!MayWrite())
        return;
    // The refusal is the id of the message to show; empty means that the pair may be replaced.
    const QString refusal = StandardLink::ReplaceRefusal(m_sourceId, m_targetId);
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowDialog(Msg(refusal.toLatin1().constData()), kDialogHint);
        return;
    }
    setEnabled(false);
    try {
        // The error is caught here so that the window is enabled again also after a failure.
        gPublicFunc.RelinkCompsOfStandard(m_sourceId, m_targetId);
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "replacing a standard failed:" << error.what();
    }
    setEnabled(true);
    // The copies follow the program again.
    if (ProgramComps() && ProgramWindows()) {
        // The relink changes the program's tables, while the lists work on copies, so both are
        // copied again. ShowCurrentStandard then puts the filter for the current standard on them
        // and updates the count.
        m_compM.CopyDataFrom(*ProgramComps());
        m_compD.CopyDataFrom(*ProgramWindows());
    }
    ShowCurrentStandard();
    ShowCurrentWindow();
    // Both ids go back to 0, together with texts and tags, so the finished pair is not left
    // standing for another click.
    m_sourceId = m_targetId = 0;
    EdSou->clear();
    EdDes->clear();
    EdSou->setProperty("Tag", 0);
    EdDes->setProperty("Tag", 0);
    gPublicFunc.ShowDialog(Msg("S1684"), kDialogHint);
}

void TFrmStandardLink::BtnClearClick()
{
    if (!MayWrite())
        return;
    // The component grid is taken off its model during the purge, as the copy behind it is
    // filtered anew when Bulk redraws.
    GrdCompM->setModel(nullptr);
    Bulk([] { gPublicFunc.PurgeUnusedStandards(); });
    GrdCompM->setModel(m_modelComp);
}

// Serves the four study and pause buttons, which pass the field name and "Y" or "N". The private
// copy carries the filter of the current standard; the program's table is passed along so that the
// flag reaches both.
void TFrmStandardLink::SetLinkedFlag(const QString &flagName, const QString &value)
{
    if (!MayWrite())
        return;
    setEnabled(false);
    try {
        StandardLink::SetFlagOfLinked(m_compM, ProgramComps(), flagName, value);
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "setting the flag of the linked components failed:" << error.what();
    }
    setEnabled(true);
}

// Moves the machine to the first or next component linked to the standard, grabs a picture there
// and focuses the component's frames. The walk uses the current row of m_compM, so a row chosen in
// the component grid is where the next step starts.
void TFrmStandardLink::BtnFirtClick(bool first)
{
    if (!gProgramOpen.load() || !gdsStandardM || !gdsStandardM->HasRecords() || !m_compM.HasRecords())
        return;
    CentreFieldView();
    if (first)
        m_compM.First();
    else if (!m_compM.Eof())
        m_compM.Next();
    // Stepping past the end returns to the last row: with three linked components, a click on the
    // third stays on the third instead of leaving the table without a current record.
    if (m_compM.Eof())
        m_compM.Last();
    const std::optional<StandardLink::LookAt> at =
        StandardLink::LinkedCompPosition(m_compM, m_compD, gSideDataManage);
    // No position could be found for the component, so the machine is not moved.
    if (!at)
        return;
    try {
        // The move has to be finished before the grab, or the picture would show another place.
        // Without motion the picture is still grabbed where the camera stands.
        if (gMotion)
            gMotion->MoveToAndWait(2, at->x, at->y);
        gPublicFunc.GrabToFovView(200, 1);
        // Makes the frames for the new view; the search below can find the component just after
        // this.
        FieldFrames::ShowCompFramesInView(false);
        CentreFieldView();
        if (m_viewPanel) {
            int yjidd = 0;
            if (gdsStandardD && gdsStandardD->HasRecords()) {
                int standardId = 0;
                gdsStandardD->GetStandardIdIdd(standardId, yjidd);
            }
            for (int i = 0; i < m_viewPanel->Count(); ++i) {
                TFrameModel &frame = m_viewPanel->At(i);
                if (frame.CompId == at->yjid) {
                    // One frame of the component is enough, since the call takes care of its
                    // component's frames; hence the break.
                    FieldFrames::FocusCompFrames(frame);
                    break;
                }
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "looking at a linked component failed:" << error.what();
    }
}

void TFrmStandardLink::BtnDelCompClick()
{
    // The filtered copy is the selection: the button deletes the linked components of the current
    // standard, not just the highlighted row, and asks before doing so.
    if (!MayWrite() || !m_compM.HasRecords())
        return;
    if (!gPublicFunc.ShowDialog(Msg("S2331"), kDialogYesNo))
        return;
    setEnabled(false);
    try {
        // Receives the private copies and the program's tables together, so that the lists here
        // and the program stay alike.
        StandardLink::DeleteLinkedComps(m_compM, m_compD, ProgramComps(), ProgramWindows());
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "deleting the linked components failed:" << error.what();
    }
    // Miniature, frames and count are refreshed also after an exception, because some components
    // may already be gone by then.
    TheStandardHelperHost().DrawMiniature();
    FieldFrames::ShowCompFramesInView(false);
    PanLinkQty->setText(PanLinkQty->toolTip() + QString::number(m_compM.RecordCount()));
    setEnabled(true);
}

void TFrmStandardLink::BtnDelStandardClick()
{
    if (!MayWrite() || !gdsStandardM || !gdsStandardM->HasRecords())
        return;
    int id = 0;
    gdsStandardM->GetStandardID(id);
    // An id of 0 stands for no standard, and the question is then not even asked.
    if (id == 0 || !gPublicFunc.ShowDialog(Msg("S2333"), kDialogYesNo))
        return;
    // The deletion touches standards, windows and linked components, so it runs in Bulk and the
    // redraw follows once. The refresh at its end goes through the form factory and reloads the
    // library window's copy of the list.
    Bulk([this, id] {
        StandardLink::DeleteStandard(Tables(), m_compM, m_compD, ProgramComps(), ProgramWindows(), id);
        FieldFrames::ShowCompFramesInView(false);
        TheStandardHelperHost().DrawMiniature();
        StandardForms::RefreshStandardLibrary();
    });
}

// Sorts the standards by likeness to the picture the caller brought. It does nothing when that
// picture is missing the needed size for the present resolution.
void TFrmStandardLink::BtnAutoFindClick()
{
    if (!TablesReady() || !StandardLink::PictureLargeEnough(m_compPicture, gPixelsPerMm.load()))
        return;
    // An unfiltered table gives an empty text, so restoring it does not switch on a filter that
    // was not in force.
    const QString filter = gdsStandardM->DataSet().Filtered() ? gdsStandardM->GetFilter() : QString();
    Bulk([this] { StandardLink::OrderByLikeness(Tables(), m_compPicture, gPixelsPerMm.load()); });
    // The type chosen by the user is put back after the ordering, and First() then goes to the top
    // of the new order within that filter.
    gdsStandardM->SetFilter(filter);
    gdsStandardM->First();
    ShowCurrentStandard();
}

void TFrmStandardLink::Button2Click()
{
    if (!gdsStandardM || !gdsStandardM->HasRecords())
        return;
    // loPartialKey accepts the beginning of an item: "R06" finds "R0603". Case counts here, unlike
    // in a search with loCaseInsensitive.
    gdsStandardM->Locate(QStringLiteral("Item"), Edt_SearchItem->text(), loPartialKey);
}

void TFrmStandardLink::BtnReRegistClick()
{
    if (!MayWrite() || m_standardId <= 0)
        return;
    setEnabled(false);
    try {
        // Source and target are the same standard on purpose: its components are linked to it anew
        // and so take over its present windows.
        gPublicFunc.RelinkCompsOfStandard(m_standardId, m_standardId);
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "relinking failed:" << error.what();
    }
    setEnabled(true);
    gPublicFunc.ShowDialog(QStringLiteral("OK"), kDialogHint);
}

// Sends the current standard, or with all set each standard the present filter lets through, to
// the public library. The rows are read from the program's tables, and the program's type and
// board kind go with each of them.
void TFrmStandardLink::UploadToLib(bool all)
{
    if (!gProgramOpen.load() || !TablesReady() || !gdsStandardM->HasRecords() || !gdsProgMain)
        return;
    QString progType, progName;
    gdsProgMain->GetTypeAndName(progType, progName);
    const QString kind = gPublicHqm.PcbKindName(gSideDataManage ? gSideDataManage->AppliModelID : 0);
    // The question about learned data is asked just when saving it is switched on; otherwise the
    // upload goes without it.
    bool withLearned = false;
    if (gPubSaveStudyData.load())
        withLearned = gPublicFunc.ShowDialog(Msg("S3357"), kDialogYesNo);
    // The three ways to start an upload are locked until it ends; the unlocking stands after the
    // catch, so it is reached after a failure too.
    BtnCopyToLib->setEnabled(false);
    N6->setEnabled(false);
    N12->setEnabled(false);
    // Reads the current row at each call, so the same lambda serves the single upload and the
    // loop.
    const auto uploadCurrent = [&] {
        QString typeId, name, item;
        gdsStandardM->GetTypeNameItem(typeId, name, item);
        int standardId = 0;
        gdsStandardM->GetStandardID(standardId);
        gPublicFunc.UploadStandardsToHqm(*gdsStandardM, *gdsStandardD, withLearned, item, standardId,
                                         progType, kind, *gdsStandardImg);
    };
    try {
        if (all) {
            // Bulk catches errors itself: a failure ends the loop at that standard, and those
            // after it are not sent. The outer catch serves the single upload.
            Bulk([&] {
                for (gdsStandardM->First(); !gdsStandardM->Eof(); gdsStandardM->Next())
                    uploadCurrent();
            });
        } else {
            uploadCurrent();
        }
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "upload to the public library failed:" << error.what();
    }
    BtnCopyToLib->setEnabled(true);
    N6->setEnabled(true);
    N12->setEnabled(true);
}

void TFrmStandardLink::Button3Click()
{
    if (!MayWrite() || !TablesReady())
        return;
    const QString fileName = gPublicFunc.ChooseOpenFile(QString(), AppFile(QStringLiteral("Data")),
                                                        QStringLiteral("AoiProgFile (*.dat)"));
    // An empty name means that the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    const QString filter = gdsStandardM->DataSet().Filtered() ? gdsStandardM->GetFilter() : QString();
    setEnabled(false);
    // Goes through the helper host and not straight to SetTableHandlers, so that the hosts further
    // back in the chain are told as well. The matching call with true stands at the end.
    TheStandardHelperHost().SetStandardLinksActive(false);
    // Starts out empty, so after an exception the loop and the closing message below have nothing
    // to show.
    StandardLink::ImportOutcome outcome;
    try {
        outcome = StandardLink::ImportStandards(fileName, Tables());
    } catch (const std::exception &error) {
        qCWarning(lcLinkWindow) << "import of standards failed:" << error.what();
    }
    for (const QString &item : outcome.skipped)
        gPublicFunc.ShowDialog(Msg("S1577") + QStringLiteral(" [") + item + QStringLiteral("]"), kDialogHint);
    if (outcome.opened)
        gPublicFunc.ShowDialog(Msg("S1498"), kDialogHint);
    // Put back while the handlers are still off, so the list is redrawn once by the last call and
    // not a second time by the filter.
    gdsStandardM->SetFilter(filter);
    setEnabled(true);
    TheStandardHelperHost().SetStandardLinksActive(true);
}

void TFrmStandardLink::GrdMTitleClick(int column)
{
    QString name;
    // The type stays the leading key, so the standards remain grouped by type and are sorted
    // within it. A click on CompName gives "CompTypeId;CompName".
    if (gdsStandardM && gdsStandardM->Active() && gdsStandardM->GetFieldName(column, name))
        gdsStandardM->SetIndexFieldNames(QStringLiteral("CompTypeId;") + name);
}

void TFrmStandardLink::GrdDTitleClick(int column)
{
    QString name;
    if (gdsStandardD && gdsStandardD->Active() && gdsStandardD->GetFieldName(column, name)) {
        // StandardId has to lead, as the windows belong to a standard; the clicked column orders
        // them within it. The window is shown directly, since the sort itself need not cause a
        // scroll.
        gdsStandardD->SetIndexFieldNames(QStringLiteral("StandardId;") + name);
        ShowCurrentWindow();
    }
}

// Lists the standards of all types. The filter counts an unset CompCategory like 0, so such rows
// stay visible.
void TFrmStandardLink::GrdTypeTitleBtnClick()
{
    if (!gdsStandardM || !gdsStandardM->Active())
        return;
    // Filtering can move the current row; with the handlers off this draws nothing, and switching
    // them on draws the resulting row once.
    SetTableHandlers(false);
    gdsStandardM->SetFilter(QStringLiteral("CompCategory=0 or CompCategory is null"));
    SetTableHandlers(true);
}

void TFrmStandardLink::GrdTypeCellClick()
{
    if (!gdsStandardM || !gdsStandardM->Active() || !gdsCompType || !gdsCompType->HasRecords())
        return;
    QString type = gdsCompType->GetFieldValue(QStringLiteral("CompTypeId")).toString();
    // A quote inside the id would end the text in the filter expression, so it is doubled: O'1 is
    // written as 'O''1'.
    type.replace(QLatin1Char('\''), QStringLiteral("''"));
    SetTableHandlers(false);
    gdsStandardM->SetFilter(
        QStringLiteral("(CompCategory=0 or CompCategory is null) and (CompTypeId='%1')").arg(type));
    SetTableHandlers(true);
}

void TFrmStandardLink::closeEvent(QCloseEvent *event)
{
    TBaseForm::closeEvent(event);
}

void TFrmStandardLink::N1Click()
{
    if (MayWrite() && TablesReady())
        WindowEditing::Prioritise(Tables());
}

void TFrmStandardLink::N8Click()
{
    if (!MayWrite() || !TablesReady())
        return;
    // An empty result means done; otherwise it is the id of the message that says why not.
    const QString refusal = WindowEditing::CancelDerive(Tables());
    if (!refusal.isEmpty())
        gPublicFunc.ShowDialog(Msg(refusal.toLatin1().constData()), kDialogHint);
}

void TFrmStandardLink::N3Click()
{
    if (!MayWrite() || !TablesReady() || !gdsStandardD->HasRecords())
        return;
    QString refusal;
    // The lambda's result leaves Bulk through the captured variable, as Bulk itself returns
    // nothing.
    Bulk([&refusal] { refusal = WindowEditing::DeleteWindow(Tables()); });
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowDialog(Msg(refusal.toLatin1().constData()), kDialogHint);
        return;
    }
    if (m_standardId > 0)
        gPublicFunc.RelinkCompsOfStandard(m_standardId, m_standardId);
    ShowCurrentStandard();
}

// Gives the current window an image row of its own, then restores its image from the standard's
// picture and saves it, through the same handlers as the two buttons.
void TFrmStandardLink::BtnModiToRegClick()
{
    if (!MayWrite() || !TablesReady() || !gdsStandardD->HasRecords())
        return;
    if (!gPublicFunc.ShowDialog(Msg("S2471"), kDialogYesNo))
        return;
    int standardId = 0, standardIdd = 0;
    // Remembered before the change, because Bulk ends with a redraw that returns to the first
    // window of the standard.
    gdsStandardD->GetStandardIdIdd(standardId, standardIdd);
    int newImgId = 0;
    QString refusal;
    Bulk([&] { refusal = WindowEditing::MakeRegistered(Tables(), newImgId); });
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowDialog(Msg(refusal.toLatin1().constData()), kDialogHint);
        return;
    }
    // The window with its own image row: its image restored and saved.
    if (!gdsStandardD->Locate(QStringLiteral("StandardIDD"), standardIdd))
        return;
    // The steps build on each other: the record is loaded into the controls, the image is cut for
    // it, and the save then writes both. BtnGetImgClick needs the window to be current, and the
    // save reads the controls.
    ShowCurrentWindow();
    BtnGetImgClick();
    Act_SaveExecute();
}

// Saves the edited window and the name and item of its standard. Questions, refusals and the
// preparation of the record come first, so up to that point a "no" leaves the tables as they were;
// the writing itself runs in one Bulk.
void TFrmStandardLink::Act_SaveExecute()
{
    if (!MayWrite() || !TablesReady() || !gdsStandardM->HasRecords() || !gdsStandardD->HasRecords() ||
        !gdsStandardImg->HasRecords())
        return;
    // The kind still stored in the table is the old one; the new one is what the box shows.
    // DecideSave compares the two.
    const QString oldKind = gdsStandardImg->GetFieldValue(QStringLiteral("InspectKind")).toString();
    int gp = 0;
    bool derived = false;
    gdsStandardD->GetGP(gp);
    gdsStandardD->GetDeriveFlag(derived);
    const WindowEditing::SaveRules rules =
        WindowEditing::DecideSave(oldKind, CB_InspectKind->currentText(), derived, gp, m_imageChanged);
    // Some changes of kind would affect windows derived from this one. The user must agree first,
    // and the derived group is then dissolved after the record is written.
    if (rules.askDeleteDerived && !gPublicFunc.ShowDialog(Msg("S2508"), kDialogYesNo))
        return;
    if (rules.refused) {
        gPublicFunc.ShowDialog(Msg("S2509"), kDialogHint);
        return;
    }
    m_imageChanged = rules.imageChanged;
    WindowEditing::SaveImages pictures;
    // A false result ends the save before anything has been written.
    if (!PrepareWindowRecord(pictures))
        return;
    // A copy, because the redraw at the end of Bulk sets m_standardId from whatever row is then
    // current.
    const int standardId = m_standardId;
    bool saved = false;
    Bulk([&] {
        // Leaves the lambda and not the method; saved stays false and the steps after Bulk are
        // skipped, as they also are after an exception.
        if (!WindowEditing::WriteWindowRecord(*gdsStandardD, *gdsStandardImg, m_record, pictures))
            return;
        m_imageChanged = false;
        QString typeId, name, item;
        gdsStandardM->GetTypeNameItem(typeId, name, item);
        gdsStandardM->Edit();
        // The type is written back unchanged, since name and item can just be set together with
        // it.
        gdsStandardM->SetTypeNameItem(typeId, Edt_CompName->text(), Edt_Item->text());
        gdsStandardM->Post();
        if (rules.askDeleteDerived)
            WindowEditing::DissolveGroup(Tables(), standardId, gp);
        saved = true;
    });
    // Bulk swallows exceptions, so this variable is the only sign that the writing reached its
    // end.
    if (!saved)
        return;
    if (rules.askRecover)
        gPublicFunc.ShowDialog(Msg("S2510"), kDialogHint);
    if (m_geometryChanged || rules.kindChanged) {
        m_geometryChanged = false;
        gPublicFunc.RelinkCompsOfStandard(standardId, standardId);
    }
}

// Cuts the window's image anew from the standard's picture. A derived window is turned away with
// message S2399.
void TFrmStandardLink::BtnGetImgClick()
{
    if (!MayWrite() || !TablesReady() || !gdsStandardD->HasRecords() || !gdsStandardImg->HasRecords())
        return;
    bool derived = false;
    gdsStandardD->GetDeriveFlag(derived);
    if (derived) {
        gPublicFunc.ShowDialog(Msg("S2399"), kDialogHint);
        return;
    }
    int imgId = 0, left = 0, top = 0, angle = 0;
    // Uses the stored place, size and angle and not the frame on screen, so unsaved moves do not
    // enter the restored image.
    gdsStandardD->GetImgPlacement(imgId, left, top, angle);
    int width1 = 0, height1 = 0;
    gdsStandardImg->GetWidth1Height1(width1, height1);
    Bitmap24 cut;
    gPublicFunc.CropRotatedBitmap(m_standardPicture, left, top, width1, height1, angle, cut);
    TakeNewWindowImage(cut);
}

// Takes a new image for the current window and opens it for editing. Nothing is written to the
// tables: image and reset values stay in the members until a save, and moving to another window
// drops them.
void TFrmStandardLink::TakeNewWindowImage(const Bitmap24 &cut)
{
    int imgId = 0, left = 0, top = 0, angle = 0, gp = 0, standardId = 0, standardIdd = 0;
    gdsStandardD->GetImgPlacement(imgId, left, top, angle);
    gdsStandardD->GetGP(gp);
    gdsStandardD->GetStandardIdIdd(standardId, standardIdd);
    m_windowImage = cut;
    if (!cut.IsEmpty())
        ImgD->setPixmap(QPixmap::fromImage(ToQImage(cut)));
    // The learning starts again: written at the save.
    m_record.StudyQty = 0;
    // What was learned belongs to the old image, so the counts, sums and limits return to 0 and
    // the factor DPXS to 1.
    m_record.DP = m_record.DDP = 0;
    m_record.DPXS = 1;
    m_record.R1 = m_record.R2 = m_record.G1 = m_record.G2 = m_record.B1 = m_record.B2 = 0;
    Edt_StudyQty->setText(QStringLiteral("0"));
    {
        // The earlier value is put back instead of false, so a caller that is itself loading keeps
        // its flag. While the flag is up, the scroll bar's change counts as set by the program.
        const bool loading = m_loading;
        m_loading = true;
        ScrollBar1->setValue(100);
        m_loading = loading;
    }
    ShowLimits();
    // Starts the edit state that ShowCurrentWindow ends and RotateFrameClick asks for.
    PanImgPara->setEnabled(true);
    OcvOption->setEnabled(true);
    RefreshPreview();
    TheDialogs().ShowTimedMessage(QStringLiteral("Ok"));
    // Just the frames of this window are released. A window in a group keeps its image id while
    // edited; one with group 0 gets 0 until SetFramesEditing switches off and restores the saved
    // id.
    SetFramesEditing(true, standardIdd, gp != 0 ? imgId : 0);
    // Tells the save that the image is new, not just the values; ShowCurrentWindow clears the mark
    // when another window is shown.
    m_imageChanged = true;
}
