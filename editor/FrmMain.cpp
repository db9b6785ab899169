#include "editor/FrmMain.h"

#include "foundation/FrmWelcome.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "vision/TemplateSearch.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFrmMain *FrmMain = nullptr;

using namespace MainActions;

namespace {
const int kStatusPanelWidths[TFrmMain::kStatusPanelCount] = {100, 120, 150, 150, 150, 180, 180, 200, 200};
} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QCoreApplication::applicationName());
    resize(1280, 960);

    BuildActions();
    BuildMenus();
    BuildClient();

    SbMain = new QStatusBar(this);
    SbMain->setObjectName(QStringLiteral("SbMain"));
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto *panel = new QLabel(SbMain);
        panel->setObjectName(QStringLiteral("SbMainPanel%1").arg(i));
        panel->setFixedWidth(kStatusPanelWidths[i]);
        SbMain->addWidget(panel);
        SbMainPanels[i] = panel;
    }
    setStatusBar(SbMain);

    ActEditModifyAxisZ = new QAction(this);
    ActEditModifyAxisZ->setObjectName(QStringLiteral("ActEditModifyAxisZ"));
    addAction(ActEditModifyAxisZ);

    FormCreate();
}

TFrmMain::~TFrmMain()
{
    if (FrmMain == this)
        FrmMain = nullptr;
}

QAction *TFrmMain::NewAction(const char *name, int tag, const char *caption)
{
    auto *action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    SetActionTag(action, tag);
    addAction(action);
    return action;
}

void TFrmMain::BuildActions()
{
    auto list = [this](const char *name, int tag, const char *caption, const char *captionEng,
                       std::vector<QAction *> actions) {
        m_actionLists.push_back({QString::fromLatin1(name), tag, QString::fromUtf8(caption),
                                 QString::fromUtf8(captionEng), actions});
    };

    ActFileNew = NewAction("ActFileNew", 1001, "新建程序");
    ActFileSave = NewAction("ActFileSave", 1002, "保存程序");
    ActFileLoad = NewAction("ActFileLoad", 1003, "程序装载");
    ActFileReload = NewAction("ActFileReload", 1004, "再次装载");
    ActFileSaveAs = NewAction("ActFileSaveAs", 1005, "另存为");
    ActFileExport = NewAction("ActFileExport", 1006, "导出程序");
    ActFileImport = NewAction("ActFileImport", 1007, "导入程序");
    ActFileImportCad = NewAction("ActFileImportCad", 1008, "CAD数据导入");
    ActFileExportPublicStandard = NewAction("ActFileExportPublicStandard", 1009, "管理公用标准");
    ActFileImportPublicStandard = NewAction("ActFileImportPublicStandard", 1019, "导入公用标准");
    ActFileImportPublicStandard->setVisible(false);
    ActFileClose = NewAction("ActFileClose", 1010, "退出程序");
    ActFileNgCheck = NewAction("ActFileNgCheck", 1011, "测试结果检测");
    ActFileModiProgName = NewAction("ActFileModiProgName", 1013, "程序改名");
    ActFileProgType = NewAction("ActFileProgType", 1015, "客户资料设定");
    ActFileSaveToLocal = NewAction("ActFileSaveToLocal", 1016, "本地暂存");
    ActFileLoadFromLocal = NewAction("ActFileLoadFromLocal", 1017, "本地装载");
    ActFileExportCad = NewAction("ActFileExportCad", 1018, "导出元件数据(NC DATA)");
    ActFileCADLink = NewAction("ActFileCADLink", 1020, "CAD标准链接");
    ActFileDelete = NewAction("ActFileDelete", 1021, "删除程序");
    ActFileUniteProg = NewAction("ActFileUniteProg", 1022, "合并程序");
    list("AlFile", 10, "文件", "File",
         {ActFileNew,
          ActFileSave,
          ActFileLoad,
          ActFileReload,
          ActFileSaveAs,
          ActFileExport,
          ActFileImport,
          ActFileImportCad,
          ActFileExportPublicStandard,
          ActFileImportPublicStandard,
          ActFileClose,
          ActFileNgCheck,
          ActFileModiProgName,
          ActFileProgType,
          ActFileSaveToLocal,
          ActFileLoadFromLocal,
          ActFileExportCad,
          ActFileCADLink,
          ActFileDelete,
          ActFileUniteProg});

    ActEditProgSeting = NewAction("ActEditProgSeting", 2001, "程序面设置");
    ActEditMakeMiniature = NewAction("ActEditMakeMiniature", 2002, "制作缩略图");
    ActEditSetMark = NewAction("ActEditSetMark", 2003, "Mark设置");
    ActEditClearElement = NewAction("ActEditClearElement", 2004, "清空元件(&U)");
    ActEditNormalPicLib = NewAction("ActEditNormalPicLib", 2006, "编辑标准图库(&W)");
    ActEditOptimizeCamera = NewAction("ActEditOptimizeCamera", 2009, "镜头优化");
    ActEditMarkCheck = NewAction("ActEditMarkCheck", 2011, "Mark较正");
    ActEditMarkCheck->setShortcut(QKeySequence(Qt::Key_F10));
    ActEditViewComp = NewAction("ActEditViewComp", 2012, "显示元件");
    ActEditViewComp->setCheckable(true);
    ActEditProgFlag = NewAction("ActEditProgFlag", 2014, "程序面标识设置");
    ActEditFlagCheck = NewAction("ActEditFlagCheck", 2018, "换面标识验证");
    ActEditBlock = NewAction("ActEditBlock", 2019, "块设置");
    ActEditNcCompOperate = NewAction("ActEditNcCompOperate", 2020, "元件批量操作");
    ActEditProgRotate = NewAction("ActEditProgRotate", 2021, "程序旋转");
    ActEditCuPara = NewAction("ActEditCuPara", 2022, "铜箔参数设置");
    ActEditSnParaSet = NewAction("ActEditSnParaSet", 2023, "设定锡膏分割参数");
    ActEditBackParaSet = NewAction("ActEditBackParaSet", 2024, "设定基板底色参数");
    list("AlEdit", 20, "程序编辑", "Edit",
         {ActEditProgSeting, ActEditMakeMiniature, ActEditSetMark, ActEditClearElement, ActEditNormalPicLib,
          ActEditOptimizeCamera, ActEditMarkCheck, ActEditViewComp, ActEditProgFlag, ActEditFlagCheck,
          ActEditBlock, ActEditNcCompOperate, ActEditProgRotate, ActEditCuPara, ActEditSnParaSet,
          ActEditBackParaSet});

    ActTest = NewAction("ActTest", 3001, "测试");
    ActTest->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F9));
    ActTestSetMode = NewAction("ActTestSetMode", 3003, "模式设置");
    ActTestSetMode->setShortcut(QKeySequence(Qt::Key_F11));
    ActTestStep = NewAction("ActTestStep", 3004, "单步测试");
    ActLocalCheck = NewAction("ActLocalCheck", 3005, "NG AOI 查看");
    ActSPCCheck = NewAction("ActSPCCheck", 3006, "NG SPC 查看");
    for (QAction *check : {ActLocalCheck, ActSPCCheck})
        check->setCheckable(true);
    ActLocalCheck->setChecked(true);
    // Saves a board result once more when its result folder could not be written; tag 0, so the
    // rights leave it to its own enabled rule.
    ActTestSaveBoardAgain = NewAction("ActTestSaveBoardAgain", 0, "重新保存测试结果");
    ActTestSaveBoardAgain->setEnabled(false);
    list("AlTest", 30, "测试", "Test", {ActTest, ActTestSetMode, ActTestStep, ActLocalCheck, ActSPCCheck});

    ActSetSystem = NewAction("ActSetSystem", 4001, "系统设置");
    ActSetCameraDemarcate = NewAction("ActSetCameraDemarcate", 4002, "摄像头标定");
    ActSetLightSourceTest = NewAction("ActSetLightSourceTest", 4003, "光源亮度检测");
    ActSetCameraHeight = NewAction("ActSetCameraHeight", 4004, "调整相机高度");
    list("AlSet", 40, "系统设置", "Setting",
         {ActSetSystem, ActSetCameraDemarcate, ActSetLightSourceTest, ActSetCameraHeight});

    ActCtrMachineReset = NewAction("ActCtrMachineReset", 5001, "机器复位");
    ActCtrBackOrigin = NewAction("ActCtrBackOrigin", 5002, "回坐标原点");
    ActCtrBackPcbLoadPoint = NewAction("ActCtrBackPcbLoadPoint", 5003, "回PCB加载点");
    ActCtrStop = NewAction("ActCtrStop", 5005, "停止运动");
    list("AlCtr", 50, "运动控制", "Motion",
         {ActCtrMachineReset, ActCtrBackOrigin, ActCtrBackPcbLoadPoint, ActCtrStop});

    ActOtherShowPlus = NewAction("ActOtherShowPlus", 6001, "显示十字");
    ActOtherShowPlus->setCheckable(true);
    ActOtherPlusColor = NewAction("ActOtherPlusColor", 6002, "十字颜色");
    ActOtherShowPicRealTime = NewAction("ActOtherShowPicRealTime", 6003, "实时显示图像");
    ActOtherShowPicRealTime->setCheckable(true);
    ActOtherPickPic = NewAction("ActOtherPickPic", 6004, "抓取一副图像");
    ActOtherLoadPic = NewAction("ActOtherLoadPic", 6005, "调入图像");
    ActOtherSavePic = NewAction("ActOtherSavePic", 6006, "保存图像");
    ActOtherChangePassword = NewAction("ActOtherChangePassword", 6008, "更改编辑密码");
    ActOtherChangeEditMode = NewAction("ActOtherChangeEditMode", 6009, "重新登录");
    ActOtherLangChn = NewAction("ActOtherLangChn", 6010, "简体中文(Simple Chinese)");
    ActOtherLangEng = NewAction("ActOtherLangEng", 6011, "英文(English)");
    m_langGroup = new QActionGroup(this);
    for (QAction *lang : {ActOtherLangChn, ActOtherLangEng}) {
        lang->setCheckable(true);
        m_langGroup->addAction(lang);
    }
    ActOtherLangChn->setChecked(true);
    ActOtherDBManage = NewAction("ActOtherDBManage", 6012, "系统维护");
    ActOtherGenRightItem = NewAction("ActOtherGenRightItem", 6013, "生成权限功能项");
    ActOtherRight = NewAction("ActOtherRight", 6014, "权限管理");
    ActOtherMachineCheck = NewAction("ActOtherMachineCheck", 0, "机器检测");
    ActOtherMachineCheck->setVisible(false);
    ActClearTotalTime = NewAction("ActClearTotalTime", 6016, "清除测试汇总时间");
    ActOtherOper = NewAction("ActOtherOper", 6017, "操作员设置");
    list("AlOther", 60, "其他", "Other",
         {ActOtherShowPlus, ActOtherPlusColor, ActOtherShowPicRealTime, ActOtherPickPic, ActOtherLoadPic,
          ActOtherSavePic, ActOtherChangePassword, ActOtherChangeEditMode, ActOtherLangChn, ActOtherLangEng,
          ActOtherDBManage, ActOtherGenRightItem, ActOtherRight, ActOtherMachineCheck, ActClearTotalTime,
          ActOtherOper});

    ActCompType = NewAction("ActCompType", 7001, "元件类别建立");
    ActCompLib = NewAction("ActCompLib", 7002, "元件库操作");
    list("AlComp", 70, "元件库", "Component Lib", {ActCompType, ActCompLib});

    const struct
    {
        QAction **action;
        const char *name;
        Qt::Key key;
    } keys[] = {{&Act_F2, "Act_F2", Qt::Key_F2}, {&Act_F3, "Act_F3", Qt::Key_F3},
                {&Act_F5, "Act_F5", Qt::Key_F5}, {&Act_F6, "Act_F6", Qt::Key_F6},
                {&Act_F7, "Act_F7", Qt::Key_F7}, {&Act_F8, "Act_F8", Qt::Key_F8},
                {&Act_F9, "Act_F9", Qt::Key_F9}};
    for (const auto &k : keys) {
        *k.action = NewAction(k.name, 0, "");
        (*k.action)->setShortcut(QKeySequence(k.key));
    }

    m_checkGroup = new QActionGroup(this);
    m_checkGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_checkGroup->addAction(ActLocalCheck);
    m_checkGroup->addAction(ActSPCCheck);

    NLoadOlpPic = NewAction("NLoadOlpPic", 0, "调入离线编程图");
    NOlpDebug = NewAction("NOlpDebug", 0, "离线调试");
}

void TFrmMain::BuildMenus()
{
    MnuMain = new QMenuBar(this);
    MnuMain->setObjectName(QStringLiteral("MnuMain"));
    setMenuBar(MnuMain);

    auto menu = [this](QAction *&top, const char *name, const char *caption,
                       std::initializer_list<QAction *> items) {
        QMenu *m = MnuMain->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QStringLiteral("Mnu") + QString::fromLatin1(name).mid(3));
        top = m->menuAction();
        top->setObjectName(QString::fromLatin1(name));
        SetActionTag(top, 0);
        for (QAction *item : items) {
            if (item)
                m->addAction(item);
            else
                m->addSeparator();
        }
        return m;
    };

    menu(ActFile, "ActFile", "文件",
         {ActFileNew,
          ActFileModiProgName,
          nullptr,
          ActFileProgType,
          ActFileUniteProg,
          nullptr,
          ActFileLoad,
          ActFileReload,
          ActFileLoadFromLocal,
          nullptr,
          ActFileSave,
          ActFileSaveToLocal,
          ActFileSaveAs,
          nullptr,
          ActFileNgCheck,
          nullptr,
          ActFileDelete,
          nullptr,
          ActFileExport,
          ActFileImport,
          nullptr,
          ActFileImportCad,
          ActFileCADLink,
          ActFileExportCad,
          nullptr,
          ActFileExportPublicStandard,
          ActFileImportPublicStandard,
          nullptr,
          ActFileClose});
    // The menu items of these two have captions of their own; the actions keep theirs.
    auto *makeMiniatureItem = new QAction(this);
    makeMiniatureItem->setObjectName(QStringLiteral("MenuMakeMiniature"));
    auto *flagCheckItem = new QAction(this);
    flagCheckItem->setObjectName(QStringLiteral("MenuFlagCheck"));
    connect(makeMiniatureItem, &QAction::triggered, ActEditMakeMiniature, &QAction::trigger);
    connect(flagCheckItem, &QAction::triggered, ActEditFlagCheck, &QAction::trigger);
    connect(ActEditMakeMiniature, &QAction::changed, makeMiniatureItem,
            [=, this] { makeMiniatureItem->setEnabled(ActEditMakeMiniature->isEnabled()); });
    connect(ActEditFlagCheck, &QAction::changed, flagCheckItem,
            [=, this] { flagCheckItem->setEnabled(ActEditFlagCheck->isEnabled()); });
    menu(ActEdit, "ActEdit", "编辑",
         {NLoadOlpPic,
          NOlpDebug,
          nullptr,
          ActEditProgSeting,
          makeMiniatureItem,
          ActEditProgFlag,
          flagCheckItem,
          nullptr,
          ActEditSetMark,
          ActEditMarkCheck,
          ActEditBlock,
          nullptr,
          ActEditOptimizeCamera,
          nullptr,
          ActEditClearElement,
          nullptr,
          ActEditViewComp,
          ActEditNormalPicLib,
          ActEditNcCompOperate,
          ActEditProgRotate,
          nullptr,
          ActEditCuPara,
          ActEditSnParaSet,
          ActEditBackParaSet});
    menu(ActTest0, "ActTest0", "测试",
         {ActTest, ActTestSetMode, nullptr, ActLocalCheck, ActSPCCheck, nullptr, ActTestSaveBoardAgain});
    menu(ActSystem, "ActSystem", "系统设置",
         {ActSetSystem, nullptr, ActSetCameraDemarcate, nullptr, ActSetLightSourceTest, ActSetCameraHeight});
    menu(ActMovement, "ActMovement", "运动控制",
         {ActCtrMachineReset, nullptr, ActCtrBackOrigin, ActCtrBackPcbLoadPoint, nullptr, ActCtrStop});
    QMenu *other = menu(ActOther, "ActOther", "其他",
                        {ActOtherShowPlus, ActOtherPlusColor, ActClearTotalTime, nullptr,
                         ActOtherShowPicRealTime, ActOtherPickPic, ActOtherLoadPic, ActOtherSavePic, nullptr,
                         ActOtherChangePassword, ActOtherChangeEditMode, nullptr});
    QMenu *language = other->addMenu(QString::fromUtf8("语言选择(Language)"));
    language->setObjectName(QStringLiteral("MenuLanguage"));
    language->addAction(ActOtherLangChn);
    language->addAction(ActOtherLangEng);
    other->addSeparator();
    other->addAction(ActOtherDBManage);
    other->addSeparator();
    other->addAction(ActOtherGenRightItem);
    other->addAction(ActOtherRight);
    other->addAction(ActOtherOper);

    ActMainAbout = NewAction("ActMainAbout", 0, "关于");
    MnuMain->addAction(ActMainAbout);
}

void TFrmMain::BuildClient()
{
    auto tool = [](QWidget *parent, QLayout *layout, const char *name, QAction *action) {
        auto *button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        if (action)
            button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout->addWidget(button);
        return button;
    };
    auto group = [](QWidget *parent, QLayout *layout, const char *name) {
        auto *panel = new QWidget(parent);
        panel->setObjectName(QString::fromLatin1(name));
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(2);
        layout->addWidget(panel);
        return panel;
    };

    PanClient = new QWidget(this);
    PanClient->setObjectName(QStringLiteral("PanClient"));
    auto *clientLayout = new QVBoxLayout(PanClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(PanClient);

    SplM = new QSplitter(Qt::Horizontal, PanClient);
    SplM->setObjectName(QStringLiteral("SplM"));
    clientLayout->addWidget(SplM, 1);

    PanClientLeft = new QWidget(SplM);
    PanClientLeft->setObjectName(QStringLiteral("PanClientLeft"));
    auto *leftLayout = new QVBoxLayout(PanClientLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    CtrBarMain = new QWidget(PanClientLeft);
    CtrBarMain->setObjectName(QStringLiteral("CtrBarMain"));
    auto *barLayout = new QHBoxLayout(CtrBarMain);
    barLayout->setContentsMargins(0, 0, 0, 0);
    PanTools = new QWidget(CtrBarMain);
    PanTools->setObjectName(QStringLiteral("PanTools"));
    barLayout->addWidget(PanTools);
    auto *toolsLayout = new QHBoxLayout(PanTools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(4);

    PanFiles = group(PanTools, toolsLayout, "PanFiles");
    BtnNew = tool(PanFiles, PanFiles->layout(), "BtnNew", ActFileNew);
    BtnOpen = tool(PanFiles, PanFiles->layout(), "BtnOpen", ActFileLoad);
    BtnSave = tool(PanFiles, PanFiles->layout(), "BtnSave", ActFileSave);
    BtnSaveToLocal = tool(PanFiles, PanFiles->layout(), "BtnSaveToLocal", ActFileSaveToLocal);
    PanSetting = group(PanTools, toolsLayout, "PanSetting");
    BtnSystemInfo = tool(PanSetting, PanSetting->layout(), "BtnSystemInfo", ActSetSystem);
    BtnProgSetting = tool(PanSetting, PanSetting->layout(), "BtnProgSetting", ActEditProgSeting);
    BtnMakeMiniature = tool(PanSetting, PanSetting->layout(), "BtnMakeMiniature", ActEditMakeMiniature);
    BtnPositionMark = tool(PanSetting, PanSetting->layout(), "BtnPositionMark", ActEditSetMark);
    BtnOptimizeCamera = tool(PanSetting, PanSetting->layout(), "BtnOptimizeCamera", ActEditOptimizeCamera);
    PanEdit = group(PanTools, toolsLayout, "PanEdit");
    BtnRegStandard = tool(PanEdit, PanEdit->layout(), "BtnRegStandard", nullptr);
    Btn90 = tool(PanEdit, PanEdit->layout(), "Btn90", nullptr);
    Btn270 = tool(PanEdit, PanEdit->layout(), "Btn270", nullptr);
    BtnRotateFree = tool(PanEdit, PanEdit->layout(), "BtnRotateFree", nullptr);
    BtnLink = tool(PanEdit, PanEdit->layout(), "BtnLink", nullptr);
    BtnAssembly = tool(PanEdit, PanEdit->layout(), "BtnAssembly", nullptr);
    BtnLib = tool(PanEdit, PanEdit->layout(), "BtnLib", ActEditNormalPicLib);
    BtnRotateWhole = tool(PanEdit, PanEdit->layout(), "BtnRotateWhole", nullptr);
    SpeAngle = new QSpinBox(PanEdit);
    SpeAngle->setObjectName(QStringLiteral("SpeAngle"));
    SpeAngle->setRange(0, 360);
    PanEdit->layout()->addWidget(SpeAngle);
    PanSupper = group(PanTools, toolsLayout, "PanSupper");
    BtnLogin = tool(PanSupper, PanSupper->layout(), "BtnLogin", ActOtherChangeEditMode);
    toolsLayout->addStretch(1);
    leftLayout->addWidget(CtrBarMain);

    PanClientRight = new QWidget(SplM);
    PanClientRight->setObjectName(QStringLiteral("PanClientRight"));
    auto *rightLayout = new QVBoxLayout(PanClientRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    PcMain = new QTabWidget(PanClientRight);
    PcMain->setObjectName(QStringLiteral("PcMain"));
    rightLayout->addWidget(PcMain, 1);
    QWidget **pages[] = {&TsProgGroup, &TsMiniature, &TsData, &TsStandardLib, &TsCheck, &TsResult};
    const char *pageNames[] = {"TsProgGroup",   "TsMiniature", "TsData",
                               "TsStandardLib", "TsCheck",     "TsResult"};
    for (int i = 0; i < 6; ++i) {
        auto *page = new QWidget(PcMain);
        page->setObjectName(QString::fromLatin1(pageNames[i]));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        PcMain->addTab(page, QString());
        *pages[i] = page;
    }
    ResultPanel = new QLabel(PanClientRight);
    ResultPanel->setObjectName(QStringLiteral("ResultPanel"));
    ResultPanel->setAlignment(Qt::AlignCenter);
    ResultPanel->setFrameShape(QFrame::Panel);
    ResultPanel->setFrameShadow(QFrame::Sunken);
    ResultPanel->setMinimumHeight(56);
    QFont resultFont = ResultPanel->font();
    resultFont.setPointSize(18);
    resultFont.setBold(true);
    ResultPanel->setFont(resultFont);
    rightLayout->addWidget(ResultPanel);
    SplM->setStretchFactor(0, 1);
    SplM->setStretchFactor(1, 0);

    // Hosts into which the work windows dock: the field view into the left panel, the others
    // into their pages.
    QWidget *hostParents[kWorkFormCount] = {PanClientLeft, TsMiniature, TsData,
                                            TsStandardLib, TsCheck,     TsResult};
    for (int i = 0; i < kWorkFormCount; ++i) {
        auto *host = new QMainWindow(hostParents[i]);
        host->setWindowFlags(Qt::Widget);
        host->setObjectName(WorkFormName(static_cast<WorkForm>(i)) + QStringLiteral("Host"));
        host->setDockOptions(QMainWindow::AnimatedDocks);
        hostParents[i]->layout()->addWidget(host);
        if (i == 0)
            static_cast<QVBoxLayout *>(hostParents[i]->layout())->setStretchFactor(host, 1);
        m_dockHosts[i] = host;
    }

    PanClientBottom = new QWidget(PanClient);
    PanClientBottom->setObjectName(QStringLiteral("PanClientBottom"));
    auto *bottomLayout = new QHBoxLayout(PanClientBottom);
    bottomLayout->setContentsMargins(4, 2, 4, 2);
    BtnTest = tool(PanClientBottom, bottomLayout, "BtnTest", ActTest);
    BtnStep = tool(PanClientBottom, bottomLayout, "BtnStep", ActTestStep);
    BtnStop = tool(PanClientBottom, bottomLayout, "BtnStop", ActCtrStop);
    BtnLoad = tool(PanClientBottom, bottomLayout, "BtnLoad", ActCtrBackPcbLoadPoint);
    BtnMark = tool(PanClientBottom, bottomLayout, "BtnMark", ActEditMarkCheck);
    BtnSetting = tool(PanClientBottom, bottomLayout, "BtnSetting", ActTestSetMode);
    AutoTestGroup = new QGroupBox(PanClientBottom);
    AutoTestGroup->setObjectName(QStringLiteral("AutoTestGroup"));
    auto *autoLayout = new QHBoxLayout(AutoTestGroup);
    autoLayout->setContentsMargins(4, 0, 4, 0);
    for (int i = 0; i < 2; ++i) {
        AutoTestItems[i] = new QRadioButton(AutoTestGroup);
        AutoTestItems[i]->setObjectName(i == 0 ? QStringLiteral("AutoTest") : QStringLiteral("ManualTest"));
        autoLayout->addWidget(AutoTestItems[i]);
    }
    AutoTestItems[1]->setChecked(true);
    bottomLayout->addWidget(AutoTestGroup);
    PanelSecurity = new QLabel(PanClientBottom);
    PanelSecurity->setObjectName(QStringLiteral("PanelSecurity"));
    PanelSecurity->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    PanelSecurity->hide();
    bottomLayout->addWidget(PanelSecurity);
    bottomLayout->addStretch(1);
    BtbStopDebug = new QPushButton(PanClientBottom);
    BtbStopDebug->setObjectName(QStringLiteral("BtbStopDebug"));
    BtbStopDebug->hide();
    BtbCancelDebug = new QPushButton(PanClientBottom);
    BtbCancelDebug->setObjectName(QStringLiteral("BtbCancelDebug"));
    BtbCancelDebug->hide();
    bottomLayout->addWidget(BtbStopDebug);
    bottomLayout->addWidget(BtbCancelDebug);
    PanConveyor = new QWidget(PanClientBottom);
    PanConveyor->setObjectName(QStringLiteral("PanConveyor"));
    bottomLayout->addWidget(PanConveyor);
    clientLayout->addWidget(PanClientBottom);
}

void TFrmMain::SetStatusPanel(int index, const QString &text, int width)
{
    if (index < 0 || index >= kStatusPanelCount)
        return;
    if (width > 0)
        SbMainPanels[index]->setFixedWidth(width);
    SbMainPanels[index]->setText(text);
}

QString TFrmMain::StatusPanelText(int index) const
{
    return index >= 0 && index < kStatusPanelCount ? SbMainPanels[index]->text() : QString();
}

int TFrmMain::AutoTestItemIndex() const
{
    return AutoTestItems[0]->isChecked() ? 0 : AutoTestItems[1]->isChecked() ? 1 : -1;
}

void TFrmMain::SetAutoTestItemIndex(int index)
{
    if (index == 0 || index == 1)
        AutoTestItems[index]->setChecked(true);
}

QDockWidget *TFrmMain::WorkDock(WorkForm form) const
{
    return m_docks[static_cast<int>(form)];
}

void TFrmMain::SetWorkFormFloating(WorkForm form, bool floating)
{
    if (QDockWidget *dock = WorkDock(form))
        dock->setFloating(floating);
}

void TFrmMain::FormCreate()
{
    // Before any inspection, template search or learning can run.
    BuildLookupTables();
}

void TFrmMain::FormShow()
{
    if (gFrmWelcome) {
        gFrmWelcome->hide();
        gFrmWelcome->close();
        delete gFrmWelcome; // its destructor clears the global
    }
}

void TFrmMain::FormClose()
{
    FreeTableObjects();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    FormClose();
    emit Closed();
}

bool TFrmMain::event(QEvent *event)
{
    return QMainWindow::event(event);
}

void TFrmMain::DockWorkForms()
{
}
void TFrmMain::ApplyUserRights()
{
}
void TFrmMain::ShowSideParamActions(int)
{
}
bool TFrmMain::QuickLoadProgram(const QString &)
{
    return false;
}
void TFrmMain::ReportMachineInfo()
{
}
void TFrmMain::PostStartTest()
{
}
void TFrmMain::WmStartTest()
{
}
void TFrmMain::ActTestExecute()
{
}
void TFrmMain::ActTestStepExecute()
{
}
void TFrmMain::ActEditMarkCheckExecute()
{
}
void TFrmMain::ActEditFlagCheckExecute()
{
}
void TFrmMain::ActCheckExecute()
{
}
void TFrmMain::ActCtrBackOriginExecute()
{
}
void TFrmMain::ActCtrBackPcbLoadPointExecute()
{
}
void TFrmMain::ActCtrMachineResetExecute()
{
}
void TFrmMain::ActCtrStopExecute()
{
}
void TFrmMain::ActOtherShowPlusExecute()
{
}
void TFrmMain::ActOtherPickPicExecute()
{
}
void TFrmMain::ActOtherShowPicRealTimeExecute()
{
}
void TFrmMain::ActOtherSavePicExecute()
{
}
void TFrmMain::ActOtherLoadPicExecute()
{
}
void TFrmMain::ActOtherChangeEditModeExecute()
{
}
void TFrmMain::ActOtherGenRightItemExecute()
{
}
void TFrmMain::ActClearTotalTimeExecute()
{
}
void TFrmMain::ActFileCloseExecute()
{
}
void TFrmMain::ActFileSaveExecute()
{
}
void TFrmMain::AppEventsIdle()
{
}
void TFrmMain::ConnectActions()
{
}
void TFrmMain::Grab()
{
}
