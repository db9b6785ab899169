/*
 * Builds the main window, wires its commands and runs the start and end of the program. The
 * constructor makes the actions before the menus and tool buttons that refer to them; the first
 * showEvent then queues FormShow, which docks the work windows, applies the user's rights, homes
 * the stage and opens the local copy. Many command handlers first check shared flags for a running
 * test, an open program and the current activity. m_stageBlocked keeps the stage actions off after
 * a failed homing, and m_closeRequest marks a start that has to end. closeEvent hands the shutdown
 * to MainShutdown as a set of callbacks.
 */
#include "editor/FrmMain.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmCheck.h"
#include "editor/FrmBackParaSet.h"
#include "editor/FrmBlock.h"
#include "editor/FrmCADImport.h"
#include "editor/FrmCadLinkBz.h"
#include "editor/FrmCuParaSet.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmCameraVerify.h"
#include "foundation/Conversions.h"
#include "editor/FrmMiniature.h"
#include "editor/FrmAbout.h"
#include "editor/FrmFileDel.h"
#include "editor/FrmFileLoad.h"
#include "editor/FrmFileNew.h"
#include "editor/FrmMarkEdit.h"
#include "editor/FrmMarkeditEx.h"
#include "editor/FrmMiniatureRange.h"
#include "editor/FrmNcData.h"
#include "editor/FrmProgRotate.h"
#include "editor/FrmProgFlag.h"
#include "editor/FrmProgType.h"
#include "editor/FrmProgramSet.h"
#include "editor/FrmSelectAOI.h"
#include "editor/FrmSnParaSet.h"
#include "editor/MachineInfo.h"
#include "editor/MainShutdown.h"
#include "editor/OfflineDataReader.h"
#include "editor/OlpLink.h"
#include "editor/ProgramFileActions.h"
#include "editor/StandardForms.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/FrmLogin.h"
#include "foundation/FrmManaRight.h"
#include "foundation/FrmOperator.h"
#include "foundation/FrmPassword.h"
#include "foundation/FrmWelcome.h"
#include "foundation/HqmConnection.h"
#include "foundation/LoginRules.h"
#include "foundation/NetHelpers.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/RunMode.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DM.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "machine/Avt.h"
#include "machine/FrmCameraHeight.h"
#include "machine/FrmLightSourceTest.h"
#include "machine/FrmLightTest.h"
#include "machine/FrmLightTestNew.h"
#include "machine/FrmSystemInfo.h"
#include "machine/LightTestRules.h"
#include "machine/LightTestRuns.h"
#include "machine/DoVision.h"
#include "machine/RunMessages.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/storage/SafeFileReplace.h"
#include "vision/PictureCodecs.h"
#include "vision/TemplateSearch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

TFrmMain *FrmMain = nullptr;

using namespace MainActions;

namespace {
Q_LOGGING_CATEGORY(lcMain, "aoi.editor")

const int kStatusPanelWidths[TFrmMain::kStatusPanelCount] = {100, 120, 150, 150, 150, 180, 180, 200, 200};
// The array is a static inside the function, so it exists at the first call, even when a factory
// is registered from a static initialiser that runs before the globals of this file. A slot that
// was not filled tests false in DockWorkForms.
std::array<TFrmMain::WorkFormFactory, kWorkFormCount> &WorkFormFactories()
{
    static std::array<TFrmMain::WorkFormFactory, kWorkFormCount> factories;
    return factories;
}

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

void Warn(const QString &text)
{
    gPublicFunc.ShowDialog(text, kDialogWarning, true);
}

bool Ask(const QString &text)
{
    return gPublicFunc.ShowDialog(text, kDialogYesNo, true);
}

QString DateTimeNowText()
{
    return FullDateTimeText(DateTimeFromQt(QDateTime::currentDateTime()));
}

// Lays its items out in rows, starting a new row where the next item would not fit, so the tool
// groups of the left panel wrap instead of pushing the right panel off the screen.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent, int spacing) : QLayout(parent) { setSpacing(spacing); }
    ~FlowLayout() override
    {
        // takeAt(0) moves the remaining items down, so index 0 gives each item once and null when
        // none is left. The layout owns its items and has to delete them itself, because the
        // QLayout destructor does not.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    // Ownership of the item passes to the layout, which gives it up again in takeAt.
    void addItem(QLayoutItem *item) override { m_items.push_back(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override
    {
        // QLayout walks its items by raising the index until it gets null, so an index past the
        // end has to give null.
        return index >= 0 && index < count() ? m_items[index] : nullptr;
    }
    QLayoutItem *takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem *item = m_items[index];
        m_items.erase(m_items.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of Arrange: it goes through the same row breaks as a real layout pass but moves
    // nothing, so the height promised for a width is the height that setGeometry then uses.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }
    // All items in one row.
    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        for (const QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            // The gap goes in from the second item on: two items 50 and 30 wide with spacing 2
            // give 50 + 2 + 30 = 82. Empty items, such as hidden buttons, add neither width nor
            // gap.
            width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    // The widest item.
    QSize minimumSize() const override
    {
        // One item to a row is the narrowest arrangement, so the width is that of the widest item.
        // The height covers one row; the height for a real width comes from heightForWidth.
        QSize size;
        for (const QLayoutItem *item : m_items)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Places the items from left to right and returns the height used, margins included. With
    // place false nothing is moved. Both uses must share this arithmetic, or the parent would
    // reserve a height that does not match the rows drawn.
    int Arrange(const QRect &rect, bool place) const
    {
        const QRect area = rect.marginsRemoved(contentsMargins());
        int x = area.x();
        int y = area.y();
        int rowHeight = 0;
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // An item wider than the row gets the row and wraps inside itself when it can.
            const int width = std::max(item->minimumSize().width(), std::min(hint.width(), area.width()));
            // An item squeezed below its hint is asked for its height at the smaller width. A tool
            // group with a hint of 300 in an area of 200 gets the width 200, if its minimum allows
            // that, and the height of its own wrapped rows.
            const int height = width < hint.width() && item->hasHeightForWidth() ? item->heightForWidth(width)
                                                                                 : hint.height();
            // QRect::right() is one less than x plus width, hence the + 1. In an area from 0 with
            // width 100, an item at 60 that is 40 wide ends at 100 and stays; one 41 wide moves to
            // the next row. The first test keeps an item that is wider than the area from leaving
            // an empty row above it.
            if (x > area.x() && x + width > area.right() + 1) {
                x = area.x();
                y += rowHeight + spacing();
                rowHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(x, y, width, height));
            x += width + spacing();
            rowHeight = std::max(rowHeight, height);
        }
        // y is the top of the last row and already holds the top margin, so the height of that row
        // and the bottom margin are added. Rows of 20 and 24 with spacing 4 and no margins give 24
        // + 24 = 48.
        return y + rowHeight - rect.y() + contentsMargins().bottom();
    }

    std::vector<QLayoutItem *> m_items;
};

} // namespace

// Registers what makes the content of one work window; a second call for the same form replaces
// the first. It has to come before DockWorkForms, which leaves a dock it has already made as it
// is.
void TFrmMain::SetWorkFormFactory(WorkForm form, WorkFormFactory factory)
{
    WorkFormFactories()[static_cast<int>(form)] = std::move(factory);
}

// The order of the build steps matters. BuildMenus and BuildClient take the action pointers that
// BuildActions fills, ConnectActions needs the buttons as well, and FormCreate sizes the splitter
// of BuildClient. Work that needs the window on screen, such as homing and its warnings, waits for
// FormShow.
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
        // setFixedWidth also sets the maximum width, and that is the value FitStatusPanels first
        // reads as the panel's own width.
        panel->setFixedWidth(kStatusPanelWidths[i]);
        SbMain->addWidget(panel);
        SbMainPanels[i] = panel;
    }
    setStatusBar(SbMain);
    // A width set on a panel from outside makes the status bar ask for a new layout. The filter
    // sees that request and has the panels fitted again.
    SbMain->installEventFilter(this);

    ActEditModifyAxisZ = new QAction(this);
    ActEditModifyAxisZ->setObjectName(QStringLiteral("ActEditModifyAxisZ"));
    addAction(ActEditModifyAxisZ);

    m_idleTimer = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing else to do, so the timer is left
    // stopped until the live picture is switched on. AppEventsIdle itself spaces out the grabs.
    m_idleTimer->setInterval(0);
    connect(m_idleTimer, &QTimer::timeout, this, &TFrmMain::AppEventsIdle);
    // The date and time of status panel 8 run with the clock.
    TmClock = new QTimer(this);
    TmClock->setObjectName(QStringLiteral("TmClock"));
    TmClock->setInterval(1000);
    connect(TmClock, &QTimer::timeout, this, [this] { SetStatusPanel(8, DateTimeNowText()); });
    TmClock->start();
    // The offline-debug link that the field view switches on and off.
    if (!TheOfflineDebugServer()) {
        auto *link = new TOlpLink(gOlpOper, QHostAddress::AnyIPv4, this);
        // The environment is set before the link is published through SetOfflineDebugServer, so
        // nobody can reach a link without it. When a link already exists, this window makes no
        // second one.
        link->Env = MachineEnvironment(*link);
        SetOfflineDebugServer(link);
    }

    ConnectActions();
    // A language of 0 or less counts as 1. FormShow applies the texts again, since the docked
    // windows do not exist yet at this point.
    ApplyLanguageTexts(gLanguage.load() > 0 ? gLanguage.load() : 1);
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    if (gOpenCameraScanCode.load())
        CloseLineCameraReader();
    // Cleared only when the global still points to this window, so a window that has taken its
    // place keeps the pointer.
    if (FrmMain == this)
        FrmMain = nullptr;
}

// Brings the two commands for unsaved boards up to date: the number in the caption and the enabled
// state. Without a thread manager the count is 0 and both are disabled. It runs when the test menu
// is about to open and after either command.
void TFrmMain::ShowWaitingBoards()
{
    const int waiting = gThreadManage ? gThreadManage->WaitingBoardCount() : 0;
    // The captions say how many boards wait: "<caption> (n)".
    static const QRegularExpression count(QStringLiteral(" \\(\\d+\\)$"));
    for (QAction *action : {ActTestSaveBoardAgain, ActTestDiscardBoard}) {
        QString text = action->text();
        // The old count is taken off before the new one is added, so "Save (2)" with three boards
        // waiting becomes "Save (3)" and not "Save (2) (3)".
        text.remove(count);
        if (waiting > 0)
            text += QStringLiteral(" (%1)").arg(waiting);
        action->setText(text);
        action->setEnabled(waiting > 0);
    }
}

// Makes an action that the rest of the window can find. The object name is the key for the
// language texts and for the list of stage actions, and the tag goes with the action into the
// rights. Adding the action to the window lets its shortcut work even when it is in no menu.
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
    // Records one action list for the rights, with a Chinese and an English caption. It copies the
    // pointers it is given, so it has to be called after the actions of that list have been made;
    // an action made later would enter as an unset pointer.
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
    // Hidden, but it stays in the AlFile list and so still takes part in the rights.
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
    // setChecked does not emit triggered, to which the handlers are connected, so this runs no
    // command. FormShow sets both checks again from gNgReviewMode.
    ActLocalCheck->setChecked(true);
    // Saves a board result once more when its result folder could not be written; tag 0, so the
    // rights leave it to its own enabled rule.
    ActTestSaveBoardAgain = NewAction("ActTestSaveBoardAgain", 0, "重新保存测试结果");
    ActTestSaveBoardAgain->setEnabled(false);
    // Drops the oldest board that waits to be saved, after a question.
    ActTestDiscardBoard = NewAction("ActTestDiscardBoard", 0, "放弃未保存的测试结果");
    ActTestDiscardBoard->setEnabled(false);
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
    // An action group is exclusive by default, so checking one language unchecks the other. The
    // state of ActOtherLangChn also decides in which language the rights rows are built.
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

    // The table holds the addresses of the members, so one loop makes each action, stores it and
    // gives it its key. F10 and F11 are not here because ActEditMarkCheck and ActTestSetMode use
    // them. ConnectActions has a second table that has to name the same actions.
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
    // The optional kind of exclusion lets the user uncheck the checked action too, so AOI, SPC or
    // neither can be chosen, but not both.
    m_checkGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_checkGroup->addAction(ActLocalCheck);
    m_checkGroup->addAction(ActSPCCheck);

    // Neither action belongs to a rights list. FormShow makes both visible at an offline station
    // and hides them elsewhere.
    NLoadOlpPic = NewAction("NLoadOlpPic", 0, "调入离线编程图");
    NOlpDebug = NewAction("NOlpDebug", 0, "离线调试");
}

void TFrmMain::BuildMenus()
{
    MnuMain = new QMenuBar(this);
    MnuMain->setObjectName(QStringLiteral("MnuMain"));
    setMenuBar(MnuMain);

    // Builds one top menu, with a null entry standing for a separator. The given name goes to the
    // menu's action, where ApplyLanguageTexts looks for it; the menu itself swaps the first three
    // letters, so "ActFile" gives the menu "MnuFile". The action comes back through top, and the
    // menu is returned for callers that add more to it.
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
    // The two menu items pass a click on to the real action and copy its enabled state whenever
    // that action reports a change. Their texts are not copied, because ApplyLanguageTexts looks
    // them up by the items' own names. The link runs one way, so a change of an item cannot come
    // back to the action.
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
         {ActTest, ActTestSetMode, nullptr, ActLocalCheck, ActSPCCheck, nullptr, ActTestSaveBoardAgain,
          ActTestDiscardBoard});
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

    // Added to the menu bar itself and not to a menu, so a single click on it runs the command.
    ActMainAbout = NewAction("ActMainAbout", 0, "关于");
    MnuMain->addAction(ActMainAbout);
}

void TFrmMain::BuildClient()
{
    // Makes one tool button. With an action, the button takes over its text, its enabled state and
    // its click. With null it is made bare: its text is set in ApplyLanguageTexts, and buttons
    // such as Btn90 and BtnAssembly get their function when DockWorkForms makes the field view.
    auto tool = [](QWidget *parent, QLayout *layout, const char *name, QAction *action) {
        auto *button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        if (action)
            button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout->addWidget(button);
        return button;
    };
    // Makes one tool group with a wrapping layout of its own. Buttons therefore wrap inside a
    // group, while the groups wrap among themselves in the layout of PanTools.
    auto group = [](QWidget *parent, QLayout *layout, const char *name) {
        auto *panel = new QWidget(parent);
        panel->setObjectName(QString::fromLatin1(name));
        auto *row = new FlowLayout(panel, 2);
        row->setContentsMargins(2, 0, 2, 0);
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
    // The groups wrap onto further rows when the left panel is narrower than the buttons.
    auto *toolsLayout = new FlowLayout(PanTools, 4);
    toolsLayout->setContentsMargins(0, 0, 0, 0);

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
    leftLayout->addWidget(CtrBarMain);

    PanClientRight = new QWidget(SplM);
    PanClientRight->setObjectName(QStringLiteral("PanClientRight"));
    auto *rightLayout = new QVBoxLayout(PanClientRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    PcMain = new QTabWidget(PanClientRight);
    PcMain->setObjectName(QStringLiteral("PcMain"));
    rightLayout->addWidget(PcMain, 1);
    // This array and the names below it run in the same order, which is also the order of the
    // tabs. A new page needs an entry in both and a higher bound in the loop. The tab titles stay
    // empty until ApplyLanguageTexts finds each page by its object name.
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
    // Extra width goes to the left panel when the window grows; the right panel keeps the width it
    // has.
    SplM->setStretchFactor(0, 1);
    SplM->setStretchFactor(1, 0);

    // The places the work windows dock into: the field view the left panel, the others their pages.
    QWidget *hostParents[kWorkFormCount] = {PanClientLeft, TsMiniature, TsData,
                                            TsStandardLib, TsCheck,     TsResult};
    // The index is the number of a WorkForm, so the order of the places has to follow that
    // enumeration. Each place has a QVBoxLayout, and DockBack and DockWorkForms cast to it without
    // a check; a place with another layout would break them.
    for (int i = 0; i < kWorkFormCount; ++i)
        m_dockHosts[i] = hostParents[i];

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
    // Item 0 is the automatic test and item 1 the manual one. AutoTestItemIndex and
    // SetAutoTestItemIndex use the same numbers.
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

// Shows a text in one panel; an index outside the panels is ignored. A width above 0 also becomes
// the panel's own width, and all panels are then fitted again, since they share the room. With a
// width of 0 or less only the text changes.
void TFrmMain::SetStatusPanel(int index, const QString &text, int width)
{
    if (index < 0 || index >= kStatusPanelCount)
        return;
    SbMainPanels[index]->setText(text);
    if (width > 0) {
        SbMainPanels[index]->setProperty("designWidth", width);
        // Marks the present width as already known, so that FitStatusPanels does not take it for a
        // new one. A panel shown at 150 that is asked for 200 gets the own width 200 and the
        // fitted width 150; its maximum is still 150, the two agree, and the 200 stands.
        SbMainPanels[index]->setProperty("fittedWidth", SbMainPanels[index]->maximumWidth());
        FitStatusPanels();
    }
}

void TFrmMain::FitStatusPanels()
{
    // A panel whose width was set since the last fit (here or by the form facade) takes that width
    // as its own; the panels then share the window's width in proportion when they do not fit, so
    // the last ones are never pushed out of sight.
    std::array<int, kStatusPanelCount> design{};
    int total = 0;
    for (int i = 0; i < kStatusPanelCount; ++i) {
        QLabel *panel = SbMainPanels[i];
        // A maximum that differs from the last fitted width can only have been set by other code
        // since then, so it becomes the panel's own width. On the first pass there are no
        // properties yet, and the width given in the constructor is taken.
        if (panel->maximumWidth() != panel->property("fittedWidth").toInt() ||
            !panel->property("designWidth").isValid())
            panel->setProperty("designWidth", panel->maximumWidth());
        design[i] = panel->property("designWidth").toInt();
        total += design[i];
    }
    // Room for the spacing and the size grip, within the screen: panels fitted to a window that
    // their own widths widened would never shrink again.
    int room = width();
    if (const QScreen *screen = this->screen())
        room = std::min(room, screen->availableGeometry().width());
    // 120 pixels are held back. The lower bound keeps the room above zero in a very narrow window.
    const int available = std::max(kStatusPanelCount, room - 120);
    for (int i = 0; i < kStatusPanelCount; ++i) {
        // The starting widths add up to 1430. In a window 1280 wide the room is 1160, so a panel
        // of 200 gets 200 * 1160 / 1430 = 162 and one of 100 gets 81. The division rounds down, so
        // the fitted widths together never pass the room.
        const int fitted = total > available ? design[i] * available / total : design[i];
        // The fitted width is noted together with the real one. Setting the width makes the status
        // bar ask for a layout, which leads back here through eventFilter; the two values then
        // agree, the pass gives the same widths again, and the cycle ends.
        SbMainPanels[i]->setProperty("fittedWidth", fitted);
        SbMainPanels[i]->setFixedWidth(fitted);
    }
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FitStatusPanels();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The request is acted on but not consumed: it goes on to the base class, so the status bar
    // still lays itself out.
    if (watched == SbMain && event->type() == QEvent::LayoutRequest)
        FitStatusPanels();
    return QMainWindow::eventFilter(watched, event);
}

QString TFrmMain::StatusPanelText(int index) const
{
    return index >= 0 && index < kStatusPanelCount ? SbMainPanels[index]->text() : QString();
}

int TFrmMain::AutoTestItemIndex() const
{
    // Gives -1 when neither button is checked.
    return AutoTestItems[0]->isChecked() ? 0 : AutoTestItems[1]->isChecked() ? 1 : -1;
}

void TFrmMain::SetAutoTestItemIndex(int index)
{
    // Checking one radio button unchecks the other in the same group box. The change of item 0
    // then carries the choice into gAutoTest through the connection made in ConnectActions. Other
    // indexes are ignored.
    if (index == 0 || index == 1)
        AutoTestItems[index]->setChecked(true);
}

QDockWidget *TFrmMain::WorkDock(WorkForm form) const
{
    return m_docks[static_cast<int>(form)];
}

// Floats a work window or brings it back to its place. Coming back also raises topLevelChanged,
// which runs DockBack as well; the second run finds the dock in its slot and just shows it again.
// Before DockWorkForms has run there is no dock, and nothing happens.
void TFrmMain::SetWorkFormFloating(WorkForm form, bool floating)
{
    if (QDockWidget *dock = WorkDock(form)) {
        dock->setFloating(floating);
        if (!floating)
            DockBack(form);
    }
}

void TFrmMain::DockBack(WorkForm form)
{
    // Outside a QMainWindow a dock widget that stops floating stays a window; it becomes a child of
    // its place again and takes its slot in the place's layout.
    QDockWidget *dock = WorkDock(form);
    QWidget *place = m_dockHosts[static_cast<int>(form)];
    if (!dock || !place)
        return;
    // setParent with the plain widget flag makes the dock an ordinary child again. A dock that is
    // already a child but has lost its slot is just put back into the layout, so it is not entered
    // twice.
    if (dock->isWindow() || dock->parentWidget() != place) {
        dock->setParent(place, Qt::Widget);
        static_cast<QVBoxLayout *>(place->layout())->addWidget(dock, 1);
    } else if (place->layout()->indexOf(dock) < 0) {
        static_cast<QVBoxLayout *>(place->layout())->addWidget(dock, 1);
    }
    // Needed after setParent, which leaves a widget hidden.
    dock->show();
}

// Sets the captions of the window for a language, looked up by object name. It can be called at
// any time: work windows and docks that do not exist yet are skipped and get their texts from a
// later call.
void TFrmMain::ApplyLanguageTexts(int language)
{
    auto text = [language](const QString &id) { return MainActions::Text(id, language); };
    for (QAction *action : findChildren<QAction *>()) {
        const QString caption = text(action->objectName());
        // An action without an entry keeps its caption. The search takes in the actions of docked
        // windows too, as they are children of this window.
        if (!caption.isEmpty())
            action->setText(caption);
    }
    if (auto *languageMenu = findChild<QMenu *>(QStringLiteral("MenuLanguage")))
        languageMenu->setTitle(text(QStringLiteral("MenuLanguage")));
    const QWidget *pages[] = {TsProgGroup, TsMiniature, TsData, TsStandardLib, TsCheck, TsResult};
    for (int i = 0; i < PcMain->count(); ++i) {
        for (const QWidget *page : pages) {
            if (PcMain->widget(i) == page)
                PcMain->setTabText(i, text(page->objectName()));
        }
    }
    // The text is replaced while the panel is empty or is marked as showing its design text. Once
    // that mark is off, a text standing there, such as a test result, is left alone when the
    // language changes.
    if (ResultPanel->text().isEmpty() || ResultPanel->property("designText").toBool()) {
        ResultPanel->setText(text(QStringLiteral("ResultPanel")));
        ResultPanel->setProperty("designText", true);
    }
    PanelSecurity->setText(text(QStringLiteral("PanelSecurity")));
    if (gFrmMiniature)
        gFrmMiniature->ApplyLanguageTexts(language);
    if (gFrmCheck)
        gFrmCheck->ApplyLanguageTexts(language);
    if (gFrmNcData)
        gFrmNcData->ApplyLanguageTexts(language);
    BtbStopDebug->setText(text(QStringLiteral("BtbStopDebug")));
    BtbCancelDebug->setText(text(QStringLiteral("BtbCancelDebug")));
    AutoTestGroup->setTitle(text(QStringLiteral("AutoTestGroup")));
    AutoTestItems[0]->setText(text(QStringLiteral("AutoTest")));
    AutoTestItems[1]->setText(text(QStringLiteral("ManualTest")));
    // These buttons were made without an action, so no action gives them a text. The tool tip
    // repeats the text.
    for (QToolButton *button :
         {Btn90, Btn270, BtnRotateFree, BtnRotateWhole, BtnAssembly, BtnRegStandard, BtnLink}) {
        button->setText(text(button->objectName()));
        button->setToolTip(button->text());
    }
    for (int i = 0; i < kWorkFormCount; ++i) {
        // The docks are made in DockWorkForms, which is why FormShow calls this method once more
        // right after it.
        if (m_docks[i])
            m_docks[i]->setWindowTitle(text(WorkFormName(static_cast<WorkForm>(i))));
    }
    LanguageFont font;
    if (FontOfLanguage(language, font)) {
        QFont f = this->font();
        f.setFamily(font.family);
        setFont(f);
    }
    // Any language other than 2 counts as Chinese in this pair.
    ActOtherLangChn->setChecked(language != 2);
    ActOtherLangEng->setChecked(language == 2);
}

void TFrmMain::ConnectActions()
{
    // Connects an action to a handler without arguments and drops the checked value that triggered
    // carries; handlers that need it read isChecked. triggered comes from a click, a shortcut or
    // trigger(), but not from setChecked, so code that sets a check has to call the handler itself
    // if its effect is wanted.
    auto on = [this](QAction *action, void (TFrmMain::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(ActTest, &TFrmMain::ActTestExecute);
    on(ActTestStep, &TFrmMain::ActTestStepExecute);
    on(ActEditMarkCheck, &TFrmMain::ActEditMarkCheckExecute);
    on(ActEditFlagCheck, &TFrmMain::ActEditFlagCheckExecute);
    on(ActLocalCheck, &TFrmMain::ActCheckExecute);
    on(ActSPCCheck, &TFrmMain::ActCheckExecute);
    on(ActCtrBackOrigin, &TFrmMain::ActCtrBackOriginExecute);
    on(ActCtrBackPcbLoadPoint, &TFrmMain::ActCtrBackPcbLoadPointExecute);
    on(ActCtrMachineReset, &TFrmMain::ActCtrMachineResetExecute);
    on(ActCtrStop, &TFrmMain::ActCtrStopExecute);
    on(ActOtherShowPlus, &TFrmMain::ActOtherShowPlusExecute);
    on(ActOtherPickPic, &TFrmMain::ActOtherPickPicExecute);
    on(ActOtherShowPicRealTime, &TFrmMain::ActOtherShowPicRealTimeExecute);
    on(ActOtherSavePic, &TFrmMain::ActOtherSavePicExecute);
    on(ActOtherLoadPic, &TFrmMain::ActOtherLoadPicExecute);
    on(ActOtherChangeEditMode, &TFrmMain::ActOtherChangeEditModeExecute);
    on(ActOtherGenRightItem, &TFrmMain::ActOtherGenRightItemExecute);
    on(ActClearTotalTime, &TFrmMain::ActClearTotalTimeExecute);
    on(ActFileClose, &TFrmMain::ActFileCloseExecute);
    on(ActFileSave, &TFrmMain::ActFileSaveExecute);

    connect(ActFileLoadFromLocal, &QAction::triggered, this, [this] {
        if (!gTestRunning.load() && gActivity.load() == kActivityIdle)
            OpenLocalCopy();
    });
    connect(ActFileNgCheck, &QAction::triggered, this, [] {
        if (!gFormPublicFunc)
            return;
        // The window is reached through the facade as a plain object. When it is not there or is
        // no widget, the cast gives null and the command does nothing.
        if (auto *review = qobject_cast<QWidget *>(gFormPublicFunc->Form(FacadeForm::NgReview))) {
            review->show();
            review->raise();
        }
    });
    connect(ActEditClearElement, &QAction::triggered, this, [] {
        if (gTestRunning.load() || !gProgramOpen.load() || !gSideDataManage)
            return;
        gPublicFunc.DeleteAllComps(gSideDataManage->SideName, true);
    });
    connect(ActEditOptimizeCamera, &QAction::triggered, this, [this] {
        if (gActivity.load() != kActivityIdle || !gProgramOpen.load())
            return;
        if (!Ask(Msg("S2302")))
            return;
        // The check is read before the planning, so that the frames can be shown again afterwards
        // for the new views when they were on.
        const bool showComps = ActEditViewComp->isChecked();
        // The window takes no input while the paths are planned, so no other command can change
        // the side in the middle of the work.
        setEnabled(false);
        gPublicFunc.DisableFovTools();
        gPublicFunc.PlanFovPaths();
        if (gFormPublicFunc)
            gFormPublicFunc->ShowSideCounts();
        setEnabled(true);
        gPublicFunc.EnableFovTools();
        if (showComps) {
            ActEditViewComp->setChecked(true);
            gPublicFunc.ShowCompFramesInView(true);
        }
    });
    connect(ActEditViewComp, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        if (!gProgramOpen.load()) {
            // The click has already checked the action, so it is unchecked again when no program
            // is open.
            ActEditViewComp->setChecked(false);
            return;
        }
        // The action stays off while the frames are drawn, so a second click cannot start the same
        // work again in between.
        ActEditViewComp->setEnabled(false);
        if (gMotion && !m_offlineStation) {
            double x = 0, y = 0;
            gMotion->GetXY(1, x, y);
            // With LoadY at 300 the limit is 265, so a stage at Y 270 sets gBoardMoved before the
            // frames are shown, while one at 200 leaves it as it is.
            if (y > gAoiSys.LoadY - 35)
                gBoardMoved = 1;
        }
        gPublicFunc.ShowCompFramesInView(true);
        ActEditViewComp->setEnabled(true);
    });
    connect(ActEditNcCompOperate, &QAction::triggered, this, [this] {
        if (!gTestRunning.load())
            TFrmMiniatureRange::Open(this);
    });
    connect(ActEditCuPara, &QAction::triggered, this, [this] {
        // The order of the tests matters, since each pointer is checked before it is used. The
        // window needs a side that has a name and at least one record; otherwise the operator gets
        // the hint.
        if (!gProgramOpen.load() || !gSideDataManage || gSideDataManage->SideName.isEmpty() ||
            !gSideDataManage->ProgSide || !gSideDataManage->ProgSide->HasRecords()) {
            gPublicFunc.ShowDialog(Msg("S2501"), kDialogHint, true);
            return;
        }
        (new TFrmCuParaSet(this))->show();
    });
    connect(ActEditSnParaSet, &QAction::triggered, this, [this] {
        if (gProgramOpen.load() && gSideDataManage)
            (new TFrmSnParaSet(this))->show();
    });
    connect(ActEditBackParaSet, &QAction::triggered, this, [this] {
        if (gProgramOpen.load() && gSideDataManage)
            (new TFrmBackParaSet(this))->show();
    });
    connect(ActOtherChangePassword, &QAction::triggered, this, [] {
        LoginTables tables;
        tables.userInfo = gdsUserInfo;
        tables.machine = gdsMachine;
        tables.actionInfo = gdsActionInfo;
        TFrmPassword form(tables, gLoginName);
        form.exec();
    });
    connect(ActOtherRight, &QAction::triggered, this, [] {
        if (gTestRunning.load())
            return;
        TFrmManaRight form(MachineLoginTables());
        form.exec();
    });
    connect(ActOtherOper, &QAction::triggered, this, [] {
        TFrmOperator form(AppFile(QStringLiteral("Operator.cds")));
        form.exec();
    });
    connect(ActTestSaveBoardAgain, &QAction::triggered, this, [this] {
        // The captions are refreshed even when no board was waiting, so a stale count goes away on
        // the next click.
        if (gThreadManage && gThreadManage->HasUnsavedBoard())
            gThreadManage->SaveBoardAgain();
        ShowWaitingBoards();
    });
    connect(ActTestDiscardBoard, &QAction::triggered, this, [this] {
        // The question is the action's own caption with a question mark. The caption holds the
        // count, so the operator sees how many boards are waiting before one is dropped.
        if (gThreadManage && gThreadManage->HasUnsavedBoard() &&
            gPublicFunc.ShowDialog(ActTestDiscardBoard->text() + QLatin1Char('?'), kDialogYesNo, false))
            gThreadManage->DiscardWaitingBoard();
        ShowWaitingBoards();
    });
    // The hover refreshes the captions while the pointer is still on the menu bar; aboutToShow
    // below also covers a menu opened with the keyboard.
    connect(ActTest0, &QAction::hovered, this, [this] { ShowWaitingBoards(); });
    if (QMenu *testMenu = ActTest0->menu())
        connect(testMenu, &QMenu::aboutToShow, this, [this] { ShowWaitingBoards(); });
    // Listening to the automatic button is enough: choosing the manual one unchecks it and so
    // sends false.
    connect(AutoTestItems[0], &QRadioButton::toggled, this, [](bool on) { gAutoTest = on; });

    const struct
    {
        QAction *action;
        const char *key;
    } quickKeys[] = {{Act_F2, "F2"}, {Act_F3, "F3"}, {Act_F5, "F5"}, {Act_F6, "F6"},
                     {Act_F7, "F7"}, {Act_F8, "F8"}, {Act_F9, "F9"}};
    for (const auto &k : quickKeys) {
        const QString key = QString::fromLatin1(k.key);
        // The key is captured as text because QuickLoadProgram looks for it as text in the SID
        // column.
        connect(k.action, &QAction::triggered, this, [this, key] { QuickLoadProgram(key); });
    }

    connect(ActFileImportCad, &QAction::triggered, this, [this] { TFrmCADImport::ActFileImportCadExecute(this); });
    connect(ActFileCADLink, &QAction::triggered, this,
            [this] { TFrmCadLinkBz::ActFileCADLinkExecute(this); });
    // The cross-hair colour is the overview's cross legend colour, chosen and stored there.
    connect(ActOtherPlusColor, &QAction::triggered, this, [] {
        // The overview window may be missing, for example before DockWorkForms has made it; the
        // command then does nothing.
        if (gFrmMiniature)
            gFrmMiniature->ChooseLabelColour(gFrmMiniature->LblCross);
    });
    // The standard link window, when the standards layer has registered it.
    connect(ActEditNormalPicLib, &QAction::triggered, this, [this] {
        // The side decides which library opens: with application model 2 the colour-ring branch
        // below answers and returns, so the standard link window is not opened as well.
        if (gTestRunning.load())
            return;
        // On a colour-ring side the colour-ring window's library.
        if (gProgramOpen.load() && gSideDataManage && gSideDataManage->AppliModelID == 2) {
            ColorRingSetup setup;
            setup.caption = Msg("S1502");
            StandardForms::LinkColorRing(setup);
            return;
        }
        StandardForms::ShowStandardLink(this);
    });
    ConnectProgramFileForms();
    ConnectProgramFileActions();
    connect(ActEditBlock, &QAction::triggered, this, [this] { OpenBlockWindow(this); });
    connect(ActEditProgRotate, &QAction::triggered, this, [this] {
        if (gTestRunning.load() || !gProgramOpen.load())
            return;
        TFrmProgRotate form(this);
        form.exec();
    });
    // The open program's offline pictures from a file the operator chooses.
    connect(NLoadOlpPic, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        if (!gProgramOpen.load()) {
            // Without an open program there is nothing the pictures could belong to, so the
            // operator is told and no file is asked for.
            gPublicFunc.ShowDialog(Msg("S2449"), kDialogWarning);
            return;
        }
        if (gFormPublicFunc)
            gFormPublicFunc->LoadOfflineData(false);
        if (m_offlineStation && gFrmMiniature)
            gFrmMiniature->LoadSideView();
    });
    // The station's offline-debug session.
    connect(NOlpDebug, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        TFrmSelectAOI form(this);
        form.exec();
    });
    connect(BtbStopDebug, &QPushButton::clicked, this, [this] {
        // A click without an active session just hides the button, with nothing saved and no
        // session ended.
        if (!gDebugSessionActive.load()) {
            BtbStopDebug->hide();
            return;
        }
        setEnabled(false);
        if (gFormPublicFunc)
            gFormPublicFunc->SetResultText(Msg("S1609"), Qt::black);
        const QString file = QDir(LinkOper().SharedFolder).filePath(gProgName + QStringLiteral(".Dat"));
        // The program is saved to the shared folder before the session is ended. When the save
        // fails, the window is enabled again and the method returns with the session still running
        // and both buttons still visible, so the operator can try again or cancel.
        if (!gSideDataManage || !gSideDataManage->SaveToFile(file)) {
            setEnabled(true);
            return;
        }
        gPublicFunc.ShowTimedMessage(Msg("S1438"));
        if (gFormPublicFunc)
            gFormPublicFunc->SetResultText(QString(), Qt::black);
        setEnabled(true);
        BtbStopDebug->hide();
        BtbCancelDebug->hide();
        // The text ends in 0 after a finished and saved session; the cancel button sends the same
        // text ending in 1.
        EndStationSession(QStringLiteral("Debug:5,0"));
        if (gFormPublicFunc)
            gFormPublicFunc->SetOfflineDebugUi(true);
    });
    connect(BtbCancelDebug, &QPushButton::clicked, this, [this] {
        if (!gDebugSessionActive.load())
            return;
        // Cancelling takes the same way out as stopping but writes no program file, so the changes
        // of the session are not handed over.
        BtbStopDebug->hide();
        BtbCancelDebug->hide();
        EndStationSession(QStringLiteral("Debug:5,1"));
        if (gFormPublicFunc)
            gFormPublicFunc->SetOfflineDebugUi(true);
    });
    connect(ActEditProgSeting, &QAction::triggered, this, [this] { ActEditProgSetingExecute(); });
    // These refuse in a few states first, then open their placeholder.
    connect(ActEditMakeMiniature, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        // The miniature and the marks of a program cannot be changed from an offline station while
        // a debug session is running; the operator gets a short message in place of the tool.
        if (gDebugSessionActive.load() && m_offlineStation) {
            gPublicFunc.ShowTimedMessage(Msg("S3336"));
            return;
        }
        PcMain->setCurrentWidget(TsMiniature);
        if (gFrmMiniature)
            gFrmMiniature->SpBtnMarkSltClick();
    });
    connect(ActEditSetMark, &QAction::triggered, this, [this] {
        if (gTestRunning.load() || !gProgramOpen.load())
            return;
        if (gDebugSessionActive.load() && m_offlineStation) {
            gPublicFunc.ShowTimedMessage(Msg("S3336"));
            return;
        }
        OpenMarkEditor();
    });
    connect(ActEditProgFlag, &QAction::triggered, this, [this] {
        if (gTestRunning.load() || !gProgramOpen.load())
            return;
        gPublicFunc.DisableFovTools();
        ActEditProgFlag->setEnabled(false);
        (new TFrmProgFlag(this))->show();
    });
    connect(ActSetSystem, &QAction::triggered, this, [this] {
        if (!gTestRunning.load())
            OpenSystemInfo();
    });
    connect(ActSetCameraDemarcate, &QAction::triggered, this, [this] {
        // The calibration window is not modal, so this search by name keeps a second one from
        // being opened beside it.
        if (gTestRunning.load() || m_offlineStation || findChild<QDialog *>(QStringLiteral("FrmCameraVerify")))
            return;
        gPublicFunc.DisableFovTools();
        // Leaving the idle activity also holds back quick load, the local copy and the closing of
        // the program, which all test for it.
        gActivity = kActivityCalibration;
        (new TFrmCameraVerify(this))->show();
    });
    connect(ActSetLightSourceTest, &QAction::triggered, this, [this] { ActSetLightSourceTestExecute(); });
    connect(ActSetCameraHeight, &QAction::triggered, this, [this] { ActSetCameraHeightExecute(); });
}

// Connects the commands that open a program-file window as a modal dialog. The form lives on the
// stack, so it is gone as soon as exec returns, and the tools of the field view are off for as
// long as a window that can change the program is open.
void TFrmMain::ConnectProgramFileForms()
{
    connect(ActFileNew, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        // During a debug session the open program belongs to that session, so no other program may
        // take its place. The load command below has the same rule.
        if (gDebugSessionActive.load()) {
            gPublicFunc.ShowTimedMessage(Msg("S3336"));
            return;
        }
        // A modified program is offered for saving first, as an open does.
        if (gProgramOpen.load() && gProgramModified.load() && Ask(Msg("S2261")))
            ActFileSaveExecute();
        gPublicFunc.DisableFovTools();
        TFrmFileNew form(this);
        form.exec();
        gPublicFunc.EnableFovTools();
    });
    connect(ActFileLoad, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        if (gDebugSessionActive.load()) {
            gPublicFunc.ShowTimedMessage(Msg("S3336"));
            return;
        }
        if (gProgramOpen.load() && gProgramModified.load() && Ask(Msg("S2261")))
            ActFileSaveExecute();
        gPublicFunc.DisableFovTools();
        TFrmFileLoad form(QStringLiteral("Load"), this);
        form.setWindowTitle(Msg("S1486"));
        // The name is checked first, so a path built from a bad one is not used. The file is then
        // looked for once more, since it may have gone while the list was open. A cancelled dialog
        // opens nothing.
        if (form.exec() == QDialog::Accepted && !gPublicFunc.HasBadFileChars(form.ProgName()) &&
            QFile::exists(form.ProgPath()))
            OpenChosenProgram(form.ProgPath());
        gPublicFunc.EnableFovTools();
    });
    connect(ActFileExport, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        gPublicFunc.DisableFovTools();
        // In this mode the dialog's result is not read; the command leaves the open program alone.
        TFrmFileLoad form(QStringLiteral("EXPORT"), this);
        form.setWindowTitle(Msg("S2293"));
        form.exec();
        gPublicFunc.EnableFovTools();
    });
    connect(ActFileDelete, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        TFrmFileDel form(this);
        form.exec();
    });
    connect(ActFileProgType, &QAction::triggered, this, [this] {
        if (gTestRunning.load())
            return;
        TFrmProgType form(this);
        form.exec();
    });
    connect(ActMainAbout, &QAction::triggered, this, [this] {
        TFrmAbout form(this);
        form.exec();
    });
}

// Opens the mark editor once. The window is not modal, so a further call raises the open one. The
// editor reaches the live picture, the cross and the action of this window through the callbacks
// set here.
void TFrmMain::OpenMarkEditor()
{
    if (TFrmMarkEdit *open = TFrmMarkEdit::Instance()) {
        open->raise();
        return;
    }
    gPublicFunc.DisableFovTools();
    MarkEditLinks links;
    links.RealTimeDisplay = [this] { return ActOtherShowPicRealTime->isChecked(); };
    links.SetRealTimeDisplay = [this](bool on) { ActOtherShowPicRealTime->setChecked(on); };
    links.ShowCross = [this] { ActOtherShowPlus->setChecked(true); };
    links.AdvancedDialog = [](MarkAdvancedValues &values) {
        return TFrmMarkeditEx::Ask(TFrmMarkEdit::Instance(), values);
    };
    // Turns the action back on, which is turned off below when the editor opens. The guarded
    // pointer covers an editor that closes while the main window is being destroyed, when the
    // action may already be gone.
    links.Closed = [action = QPointer<QAction>(ActEditSetMark)] {
        if (action)
            action->setEnabled(true);
    };
    // The links are in place before the editor is made, so they are there from its first line on.
    SetMarkEditLinks(std::move(links));
    auto *editor = new TFrmMarkEdit(this);
    editor->setWindowFlag(Qt::Window, true);
    ActEditSetMark->setEnabled(false);
    editor->show();
}

void TFrmMain::ActEditProgSetingExecute()
{
    // The window is not modal; as long as one is open it is found by its name, and a second one is
    // not made.
    if (gTestRunning.load() || findChild<TFrmProgramSet *>(QStringLiteral("FrmProgramSet")))
        return;
    if (!gProgramOpen.load()) {
        gPublicFunc.ShowTimedMessage(Msg("S1488"));
        return;
    }
    gPublicFunc.DisableFovTools();
    (new TFrmProgramSet(this))->show();
}

// Opens the system settings as a modal dialog. The dialog gets callbacks to the security label and
// the component display. They hold this window's pointer, which stays valid because the dialog
// ends before the method does.
void TFrmMain::OpenSystemInfo()
{
    SystemInfoHost host;
    host.showSecurityPanel = [this](bool on) { PanelSecurity->setVisible(on); };
    host.viewCompChecked = [this] { return ActEditViewComp->isChecked(); };
    host.setViewCompChecked = [this](bool on) { ActEditViewComp->setChecked(on); };
    host.resetOfflineCalibration = [] {
        if (IOfflineDataReader *reader = TheOfflineDataReader())
            reader->ResetCalibration();
    };
    host.offlineStation = m_offlineStation;
    TFrmSystemInfo form(std::move(host), this);
    form.exec();
}

bool TFrmMain::ReadInput(int which) const
{
    // Without a motion card an input reads as off. For the pause and light-curtain inputs that
    // means not active, but for the power input it means no power, so callers have to know which
    // sense they need.
    return gMotion && gMotion->ReadInput(which);
}

// Blocks the stage for longer than one pass: the flag makes ApplyUserRights switch the stage
// actions off again after the rights have switched them on, and the stage handlers test it too. A
// successful homing through ActCtrMachineResetExecute lifts it.
void TFrmMain::BlockStageActions()
{
    m_stageBlocked = true;
    DisableStageActions();
}

// Disables the stage actions now, found by object name. It leaves no mark, so a later pass of the
// rights can enable them unless the flag or a safety input holds there too.
void TFrmMain::DisableStageActions()
{
    const QStringList names = StageActionNames();
    for (QAction *action : findChildren<QAction *>()) {
        if (names.contains(action->objectName()))
            action->setEnabled(false);
    }
}

// Makes the six work windows, or as many as are still missing, and puts each into its place. The
// content becomes a child of the dock, the dock a child of its place, and m_docks keeps the
// pointer that WorkDock gives out. A second call skips what is there, so signals are not connected
// twice.
void TFrmMain::DockWorkForms()
{
    const int language = gLanguage.load() > 0 ? gLanguage.load() : 1;
    for (int i = 0; i < kWorkFormCount; ++i) {
        if (m_docks[i])
            continue;
        const auto form = static_cast<WorkForm>(i);
        QWidget *host = m_dockHosts[i];
        auto *dock = new QDockWidget(MainActions::Text(WorkFormName(form), language), host);
        dock->setObjectName(WorkFormName(form));
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        QWidget *content = nullptr;
        // A registered factory comes first; the classes built in here are used for a slot that has
        // none.
        if (const WorkFormFactory &factory = WorkFormFactories()[i])
            content = factory(dock);
        else if (form == WorkForm::Miniature)
            content = new TFrmMiniature(dock);
        else if (form == WorkForm::Check)
            content = new TFrmCheck(this, dock);
        else if (form == WorkForm::NcData) {
            auto *data = new TFrmNcData(dock);
            if (gFormPublicFunc)
                gFormPublicFunc->SetForm(FacadeForm::NcData, data);
            // "+ -" floats the docked window and docks the floating one back into the data page.
            connect(data->BtnDock, &QToolButton::clicked, this, [this, dock] {
                // The state is read before the call and again after it: the first reading chooses
                // the direction, the second tells whether the window has just come back, in which
                // case its page is brought to the front.
                SetWorkFormFloating(WorkForm::NcData, !dock->isFloating());
                if (!dock->isFloating())
                    PcMain->setCurrentWidget(TsData);
            });
            // The window follows the current component again when its page becomes active.
            connect(PcMain, &QTabWidget::currentChanged, data, [this, data] {
                if (PcMain->currentWidget() == TsData)
                    data->ShowComponentData();
            });
            content = data;
        }
        else if (form == WorkForm::FieldView) {
            auto *view = new TFrmAoiFov(dock);
            // The join button runs the view's join command; the turn buttons turn its selection.
            BtnAssembly->setDefaultAction(view->ActAssembly);
            connect(Btn90, &QToolButton::clicked, view, [view] { view->RotateSelection(90); });
            connect(Btn270, &QToolButton::clicked, view, [view] { view->RotateSelection(270); });
            // The free turn passes 360 minus the box value: 30 in the box gives 330, and 0 gives
            // 360 before NormAngle brings it into its range. The value is read at the click, so
            // the angle can be changed between turns.
            connect(BtnRotateFree, &QToolButton::clicked, view,
                    [this, view] { view->RotateSelection(Conversions::NormAngle(360 - SpeAngle->value())); });
            connect(BtnRotateWhole, &QToolButton::clicked, view, [view] {
                if (view->ActRotateGroup->isEnabled())
                    view->ActRotateGroup->trigger();
            });
            content = view;
        }
        // A program built without the layer that makes the window keeps its dock empty.
        if (!content)
            content = new QWidget(dock);
        dock->setWidget(content);
        // Docked, the window fills its place in the layout; floated, it is a window of its own and
        // goes back into that place when docked again.
        auto *layout = static_cast<QVBoxLayout *>(host->layout());
        layout->addWidget(dock, 1);
        // Docking back from the title bar (a double click) takes the same way back.
        connect(dock, &QDockWidget::topLevelChanged, this, [this, form](bool floating) {
            if (!floating)
                DockBack(form);
        });
        m_docks[i] = dock;
    }
    // The status window refreshes while its page is the active one, or while it floats.
    if (QDockWidget *check = m_docks[static_cast<int>(WorkForm::Check)]) {
        // Starts or stops the refresh timer of the status window. It starts the timer only when it
        // is not running, since start() on a running timer would begin the interval afresh. The
        // window pointer is tested on each call because the window may be gone by then.
        const auto follow = [this, check] {
            if (!gFrmCheck)
                return;
            const bool shown = check->isFloating() || PcMain->currentWidget() == TsCheck;
            if (shown && !gFrmCheck->MotionCardStatus->isActive())
                gFrmCheck->MotionCardStatus->start();
            else if (!shown)
                gFrmCheck->MotionCardStatus->stop();
        };
        connect(PcMain, &QTabWidget::currentChanged, this, follow);
        connect(check, &QDockWidget::topLevelChanged, this, follow);
    }
}

// Gives the lists that the rights work on: those of BuildActions and, once the field view exists,
// its popup menu as the last one. ApplyUserRights relies on that place when it reads lists.back().
// Called before DockWorkForms, it gives the lists of BuildActions alone.
std::vector<MainActions::ActionList> TFrmMain::RightsLists() const
{
    std::vector<ActionList> lists = m_actionLists;
    // The field view's popup menu is the eighth list.
    if (auto *view = findChild<TFrmAoiFov *>(); view && view->ActPop) {
        ActionList pop{QStringLiteral("ActPop"), ActionTag(view->ActPop), QStringLiteral("弹出菜单"),
                       QStringLiteral("Popup menu"), {}};
        for (QAction *action : view->ActPop->actions())
            pop.actions.push_back(action);
        lists.push_back(std::move(pop));
    }
    return lists;
}

// Applies the rights of the current user type. The order has to stay: the rights go first because
// they may enable an action, and the steps after them only take away. Turned round, the rights
// would switch on stage actions that the block or a safety input had just switched off.
void TFrmMain::ApplyUserRights()
{
    const std::vector<ActionList> lists = RightsLists();
    // The popup list joined the rights after tables were built without it: its rows are built with
    // their defaults first, so that the rights do not take its actions from the Programmer.
    try {
        // More lists than BuildActions made means that the popup list was added. Rows are built
        // for it alone, so the settings of the other lists stay as the operator left them.
        if (lists.size() > m_actionLists.size() && ListRowMissing(gdsActionInfo, lists.back().name)) {
            GenerateRightItems(*gdsActionInfo, lists.back(), ActOtherLangChn->isChecked());
            SaveSysConfigure();
        }
    } catch (const std::exception &) {
        // The rights below fail closed on a table that cannot be read.
    }
    MainActions::ApplyUserRights(lists, {}, gdsActionInfo, gUserType);
    // The rights only allow: the automatic draw still needs components in the copy buffer.
    if (auto *view = findChild<TFrmAoiFov *>(); view && view->ActAutoDrawFrame->isEnabled() &&
                                                view->ClipComps().RecordCount() == 0)
        view->ActAutoDrawFrame->setEnabled(false);
    // Rights never enable the stage while it is not homed or not safe to move.
    if (m_stageBlocked || (gMotion && gMotion->SafetyTripped()))
        DisableStageActions();
}

// Chooses which parameter commands show for a mode. ActEditBackParaSet shows in each mode; 1 and 4
// add ActEditCuPara, 3 adds both ActEditSnParaSet and ActEditCuPara. The last mode is kept, so a
// repeated call costs nothing. FormShow sets it to -1, so that the next real mode is applied.
void TFrmMain::ShowSideParamActions(int mode)
{
    if (mode == m_sideParamMode)
        return;
    m_sideParamMode = mode;
    ActEditBackParaSet->setVisible(true);
    ActEditSnParaSet->setVisible(false);
    ActEditCuPara->setVisible(false);
    if (mode == 1 || mode == 4)
        ActEditCuPara->setVisible(true);
    if (mode == 3) {
        ActEditSnParaSet->setVisible(true);
        ActEditCuPara->setVisible(true);
    }
}

// Opens the program that the list assigns to a function key. It gives false when the key, the list
// or the name does not lead to a file, or when the machine is busy with a test, another activity
// or a debug session.
bool TFrmMain::QuickLoadProgram(const QString &key)
{
    if (!IsQuickLoadKey(key) || gTestRunning.load() || gActivity.load() != kActivityIdle ||
        gDebugSessionActive.load())
        return false;
    if (!gdsFileLoad || !gdsFileLoad->Active() || gdsFileLoad->RecordCount() == 0)
        return false;
    // Locate also makes the found row the current one, and the program name below is read from it.
    if (!gdsFileLoad->Locate(QStringLiteral("SID"), key))
        return false;
    const QString progName = gdsFileLoad->GetFieldValue(QStringLiteral("ProgName")).toString();
    // A name from the list must stay a plain file name inside the data folder.
    if (progName.isEmpty() || gPublicFunc.HasBadFileChars(progName))
        return false;
    if (gProgramOpen.load() && gProgramModified.load() && Ask(Msg("S2261")))
        ActFileSaveExecute();
    // The list holds the bare name: "PCB1" leads to data/PCB1.dat below the program folder.
    const QString fileName = AppFile(QStringLiteral("data/") + progName + QStringLiteral(".dat"));
    if (!QFile::exists(fileName))
        return false;
    gPublicFunc.OpenProgram(fileName, 0, false);
    // The result is read from the shared flag, so true says that a program is open when the call
    // ends.
    return gProgramOpen.load();
}

// Writes a description of this machine to the central library. It runs at the end of the start-up,
// and each way out is quiet: without settings, connection or open database the method just
// returns, and a failed write goes to the log and not to the operator.
void TFrmMain::ReportMachineInfo()
{
    // The central library is in use when its connection is set up; without settings there is
    // nothing to report to, and no set-up window comes up again after the one of the start-up.
    if (!HqmConnection::HqmConnected()) {
        ConnectionSettings settings;
        // The three tests run from left to right: settings must be readable, must give a
        // connection text, and then the connection is tried. The first that fails ends the report
        // before anything slower is started.
        if (!ReadConnectionSettings(kSettingsFile, kHqmSection, kHqmDefaultCatalog, settings) ||
            ConnStringOf(settings).isEmpty() || !HqmConnection::ConnectHqm())
            return;
    }
    QSqlDatabase db = SqlConnection::Database(TheDM().ConnHqm);
    if (!db.isOpen())
        return;
    MachineInfoInputs inputs;
    // The number of the machine wins; with an empty number and the id 7, "7" is reported.
    inputs.machineNo = gAoiSys.MachineNo.isEmpty() ? QString::number(gAoiSys.MachineId) : gAoiSys.MachineNo;
    inputs.computerName = gComputerName;
    // This lookup waits for its answer, which is one reason to keep the report behind everything
    // the operator is waiting for. The first IPv4 address found is taken; with none, the address
    // stays empty.
    const QHostInfo host = QHostInfo::fromName(gComputerName);
    for (const QHostAddress &address : host.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            inputs.address = address.toString();
            break;
        }
    }
    inputs.resolvingPower = gAoiSys.ResolvingPower;
    inputs.offlineStation = m_offlineStation;
    inputs.cameraName = gCamera ? gCamera->GetName() : QString();
    inputs.calibratedPixelsPerMm = gAoiSys.PixelsPerMmX;
    inputs.nominalPixelsPerMm = gPixelsPerMm;
    // A starting value, which stands when there is no machine table to read the date from.
    inputs.lastAdjust = EncodeDate(1999, 12, 31);
    if (gdsMachine)
        gdsMachine->GetMmvsp2(inputs.lastAdjust);
    inputs.now = DateTimeFromQt(QDateTime::currentDateTime());
    QString error;
    if (!MachineInfo::Write(db, MachineInfo::Collect(inputs), &error))
        qCWarning(lcMain) << "machine info not reported:" << error;
}

void TFrmMain::PostStartTest()
{
    // Queued, so the caller returns first and the test starts from this window's own event loop,
    // also when the call comes from another thread.
    QMetaObject::invokeMethod(this, &TFrmMain::WmStartTest, Qt::QueuedConnection);
}

// Starts a test that was asked for by a message. When the CkbGrr box of the result window is
// checked, the current result is first put into its list; the direct call finishes that before the
// next test starts. The box and the method are found by name, so a result window without them is
// simply passed over.
void TFrmMain::WmStartTest()
{
    if (gFormPublicFunc) {
        if (auto *results = gFormPublicFunc->Form(FacadeForm::TestResult)) {
            auto *grr = results->findChild<QObject *>(QStringLiteral("CkbGrr"));
            if (grr && grr->property("checked").toBool())
                QMetaObject::invokeMethod(results, "BtnAddToListClick", Qt::DirectConnection);
        }
    }
    ActTestExecute();
}

void TFrmMain::ActTestExecute()
{
    // A program that is still loading or has no side data cannot be tested; the operator is told
    // so and nothing is started.
    if (!ProgramOpen::Ready() || !gSideDataManage) {
        gPublicFunc.ShowTimedMessage(Msg("S1488"));
        return;
    }
    if (gThreadManage)
        gThreadManage->PauseOrResume(false);
    if (gFormPublicFunc)
        gFormPublicFunc->StartTest();
}

void TFrmMain::ActTestStepExecute()
{
    // The step command shares the mark check, with all its conditions.
    ActEditMarkCheckExecute();
}

// Finds the marks of the current side again. gBoardMoved is 1 during the flag check and the search
// and goes back to 0 when both are done. The field view tools are off in between, so they cannot
// move the view while the marks are being looked for.
void TFrmMain::ActEditMarkCheckExecute()
{
    if (!gProgramOpen.load() || gTestRunning.load() || !gSideDataManage)
        return;
    const bool wasEnabled = ActEditMarkCheck->isEnabled();
    ActEditMarkCheck->setEnabled(false);
    gBoardMoved = 1;
    if (gFormPublicFunc)
        gFormPublicFunc->CheckSideFlag();
    gPublicFunc.DisableFovTools();
    gSideDataManage->FindSideMarks(true);
    gPublicFunc.EnableFovTools();
    gBoardMoved = 0;
    // The action gets back the state it had, so a user without the right to it does not gain it
    // here. It stays off if the stage has been blocked.
    ActEditMarkCheck->setEnabled(wasEnabled && !m_stageBlocked);
}

// Checks the flag of the side and shows the outcome in the result panel, red for a failure. Unlike
// the mark check it leaves gBoardMoved at 1.
void TFrmMain::ActEditFlagCheckExecute()
{
    if (!gProgramOpen.load() || gTestRunning.load() || !gSideDataManage)
        return;
    gBoardMoved = 1;
    const bool passed = gSideDataManage->CheckSideFlag(true, true);
    if (gFormPublicFunc) {
        if (passed)
            gFormPublicFunc->SetResultText(Msg("S2505"), Qt::black);
        else
            gFormPublicFunc->SetResultText(Msg("S2504"), Qt::red);
    }
}

// Turns the two checks into the review mode. NgReviewModeAfterCheck gets the previous mode and
// both states, and the states are then written back to the actions. The blockers keep that from
// sending signals. FormShow reads the mode the other way round: 2 is ActLocalCheck, 1 is
// ActSPCCheck.
void TFrmMain::ActCheckExecute()
{
    bool local = ActLocalCheck->isChecked();
    bool spc = ActSPCCheck->isChecked();
    gNgReviewMode = NgReviewModeAfterCheck(gNgReviewMode.load(), local, spc);
    const QSignalBlocker blockLocal(ActLocalCheck);
    const QSignalBlocker blockSpc(ActSPCCheck);
    ActLocalCheck->setChecked(local);
    ActSPCCheck->setChecked(spc);
}

// Unchecks the view-frame box of the field view after the stage has moved to another place. Box
// and view are found by name through the facade; when either is missing, nothing happens.
void TFrmMain::FreeFieldViewFrames()
{
    if (auto *view = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::FieldView) : nullptr) {
        if (auto *box = view->findChild<QObject *>(QStringLiteral("CkbViewFrame")))
            box->setProperty("checked", false);
    }
}

// Moves the stage to the origin and shows what the camera sees there. It refuses while the stage
// is blocked, because a position that was not homed gives no reliable origin to go to.
void TFrmMain::ActCtrBackOriginExecute()
{
    if (!gMotion || m_stageBlocked)
        return;
    gPublicFunc.DisableFovTools();
    if (gThreadManage)
        gThreadManage->SetStopWanted(false);
    gMotion->MoveXY(1, 4, 0, 0, true);
    // The wait is bounded and its result is not read, so the cross and the picture follow even if
    // the stage has not reported its arrival.
    UiPump::WaitUntil([] { return gMotion->XYDone(); }, 30000, 10);
    ActOtherShowPlus->setChecked(true);
    // With the live picture on, the next timed grab brings the picture, so a single one is not
    // needed.
    if (!ActOtherShowPicRealTime->isChecked())
        Grab();
    gPublicFunc.EnableFovTools();
}

void TFrmMain::ActCtrBackPcbLoadPointExecute()
{
    if (!gMotion || gTestRunning.load() || m_stageBlocked)
        return;
    gPublicFunc.DisableFovTools();
    gMotion->GotoLoadPosition(true);
    // The board is now away from where its marks were found, which this flag records; the frames
    // of the view are taken off below for the same reason.
    gBoardMoved = 1;
    gPublicFunc.EnableFovTools();
    FreeFieldViewFrames();
}

// Homes the stage again at the operator's request. A pause input that is on refuses the homing
// with a message and leaves the program open; a homing that fails closes the program.
void TFrmMain::ActCtrMachineResetExecute()
{
    if (!gMotion || gTestRunning.load())
        return;
    if (!Ask(Msg("S2299")))
        return;
    if (ReadInput(gMotion->PauseInput())) {
        Warn(Msg("S1975"));
        return;
    }
    if (!gMotion->Home()) {
        // An active light curtain is named first, as the likely cause: the warning then reads
        // S3004, a semicolon, S1980.
        QString text = Msg("S1980");
        if (ReadInput(gMotion->LightCurtainInput()))
            text = Msg("S3004") + QStringLiteral(";  ") + text;
        Warn(text);
        // closeEvent passes this flag to the shutdown, which can tell by it that the machine is
        // not in a started state.
        m_started = false;
        close();
        return;
    }
    gBoardMoved = 1;
    FreeFieldViewFrames();
    // A successful homing with no safety input active lets the stage actions back in.
    if (m_stageBlocked && !gMotion->SafetyTripped()) {
        // The flag has to go first: ApplyUserRights would switch the stage actions off again while
        // it is set.
        m_stageBlocked = false;
        ApplyUserRights();
    }
}

// The handler tests nothing but the motion card, so a stop goes through while a test is running as
// well.
void TFrmMain::ActCtrStopExecute()
{
    if (gMotion)
        gMotion->StopXY();
}

void TFrmMain::Grab()
{
    CameraMotion::GrabToFovView(200, 1);
}

void TFrmMain::ActOtherShowPlusExecute()
{
    if (gTestRunning.load()) {
        // The click has already checked the action; during a test the cross is refused by
        // unchecking it.
        ActOtherShowPlus->setChecked(false);
        return;
    }
    if (!ActOtherShowPicRealTime->isChecked())
        Grab();
}

void TFrmMain::ActOtherPickPicExecute()
{
    if (!gTestRunning.load())
        Grab();
}

// Runs a window that uses the camera and the lights for itself. The field view tools and the live
// picture are off while it is open and are set back as they were afterwards, so the callers need
// no clean-up of their own.
void TFrmMain::ExecMachineWindow(QDialog &form)
{
    gPublicFunc.DisableFovTools();
    // The live picture would grab between the window's own pictures.
    const bool live = ActOtherShowPicRealTime->isChecked();
    ActOtherShowPicRealTime->setChecked(false);
    // setChecked does not emit triggered, so the handler is called by hand; without this call the
    // idle timer would keep its old state. The same holds for the second pair below.
    ActOtherShowPicRealTimeExecute();
    form.exec();
    ActOtherShowPicRealTime->setChecked(live);
    ActOtherShowPicRealTimeExecute();
    gPublicFunc.EnableFovTools();
}

// Opens the light test that fits the lamps of this machine. ChooseWindow decides from the serial
// light, the light group and the application mode; anything but the two group kinds gets the plain
// light source window. An offline station has no lamps to test and is refused.
void TFrmMain::ActSetLightSourceTestExecute()
{
    if (gTestRunning.load() || m_offlineStation)
        return;
    const LightTest::Window window =
        LightTest::ChooseWindow(gSerialLight, gAoiSys.LightGroup, LightTest::ProgramApplicationMode());
    if (window == LightTest::Window::SerialGroups) {
        TFrmLightTestNew form(this);
        ExecMachineWindow(form);
    } else if (window == LightTest::Window::CardGroups) {
        TFrmLightTest form(LightTest::ProgramApplicationMode(), gFrmMiniature ? gFrmMiniature->PanAppModel : nullptr,
                           this);
        ExecMachineWindow(form);
    } else {
        TFrmLightSourceTest form(this);
        ExecMachineWindow(form);
    }
}

void TFrmMain::ActSetCameraHeightExecute()
{
    if (gTestRunning.load() || m_offlineStation)
        return;
    TFrmCameraHeight form(this);
    ExecMachineWindow(form);
}

// Brings the idle timer in line with the check. Code that changes the check itself has to call
// this method afterwards.
void TFrmMain::ActOtherShowPicRealTimeExecute()
{
    if (ActOtherShowPicRealTime->isChecked() && !m_idleTimer->isActive())
        m_idleTimer->start();
    else if (!ActOtherShowPicRealTime->isChecked())
        m_idleTimer->stop();
}

// Grabs a live picture about once a second while the field view can be seen. During a test, or
// with the view hidden, it returns without a grab but leaves the timer running, so the picture
// comes back by itself.
void TFrmMain::AppEventsIdle()
{
    if (!ActOtherShowPicRealTime->isChecked()) {
        m_idleTimer->stop();
        return;
    }
    if (gTestRunning.load())
        return;
    QDockWidget *view = WorkDock(WorkForm::FieldView);
    if (!view || !view->isVisible())
        return;
    const uint32_t now = TheClock().TickMs();
    // The difference is taken without a sign, so it also holds when the tick counter starts again
    // from 0: a last grab at 4294967000 and a present tick of 704 are 1000 apart, and a picture is
    // taken. m_liveGrabbed lets the very first one through, when there is no earlier tick to
    // compare with.
    if (m_liveGrabbed && static_cast<uint32_t>(now - m_lastLiveGrab) < 1000)
        return;
    m_liveGrabbed = true;
    Grab();
    // Keeps the tick from before the grab, so a slow grab does not lengthen the interval.
    m_lastLiveGrab = now;
}

void TFrmMain::ActOtherSavePicExecute()
{
    if (gGrabBitmap.IsEmpty())
        return;
    QString fileName =
        TheDialogs().ChooseSaveFile(ActOtherSavePic->text(), gAppPath, QStringLiteral("Bitmaps (*.bmp)"));
    if (fileName.isEmpty())
        return;
    // "board" becomes "board.bmp", while "board.BMP" keeps its name.
    if (!fileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".bmp");
    QFile file(fileName);
    const QByteArray bytes = EncodeBmp(gGrabBitmap);
    // A write that stops short counts as a failure too. It goes to the log, with the system's
    // reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qCWarning(lcMain) << "picture not saved:" << fileName << file.errorString();
}

// Shows a picture from a file in the field view, centred and at its own scale. A larger picture is
// cut at the edges, a smaller one leaves a border. A file that cannot be read gives a message and
// changes nothing in the view.
void TFrmMain::ActOtherLoadPicExecute()
{
    // The live picture goes off first, or the next grab would replace the loaded one.
    ActOtherShowPicRealTime->setChecked(false);
    ActOtherShowPicRealTimeExecute();
    const QString fileName =
        TheDialogs().ChooseOpenFile(ActOtherLoadPic->text(), gAppPath, QStringLiteral("Bitmaps (*.bmp)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    Bitmap24 loaded;
    if (!file.open(QIODevice::ReadOnly) || !DecodeBmp(file.readAll(), loaded) || loaded.IsEmpty()) {
        // The field view keeps its picture.
        qCWarning(lcMain) << "picture not loaded:" << fileName << file.errorString();
        gPublicFunc.ShowDialog(FormatMessage(Msg("S4009"), {QDir::toNativeSeparators(fileName)}),
                               kDialogError, true);
        return;
    }
    const int width = gCameraWidth.load();
    const int height = gCameraHeight.load();
    // Without a known camera size there is no field picture to fit the loaded one into.
    if (width <= 0 || height <= 0)
        return;
    Bitmap24 picture(width, height);
    // Half pixels go to the even side, and the offset is negative for a picture larger than the
    // field: a field 640 wide and a picture 643 wide give -1.5, which becomes -2.
    const int left = static_cast<int>(RoundHalfEven((width - loaded.Width()) / 2.0));
    const int top = static_cast<int>(RoundHalfEven((height - loaded.Height()) / 2.0));
    // The part of the loaded picture that falls inside the field picture.
    const cv::Rect target =
        cv::Rect(left, top, loaded.Width(), loaded.Height()) & cv::Rect(0, 0, width, height);
    if (target.area() > 0) {
        // Moves the visible part back into the coordinates of the loaded picture. In the example
        // above the target starts at 0, so the source starts at 0 - (-2) = 2 and is 640 wide,
        // ending within the 643 columns.
        const cv::Rect source(target.x - left, target.y - top, target.width, target.height);
        loaded.View()(source).copyTo(picture.View()(target));
    }
    if (gFormPublicFunc)
        gFormPublicFunc->ShowFieldPicture(picture);
}

// Lets another user log in without a restart. The login window writes the new type into gUserType;
// everything that depends on it is then brought up to date here: the edit mode, the first status
// panel, the rights and the run mode.
void TFrmMain::ActOtherChangeEditModeExecute()
{
    if (gTestRunning.load())
        return;
    const QString previous = gUserType;
    TFrmLogin login(MachineLoginTables());
    login.ReLoginMode = true;
    login.BtnSpc->hide();
    login.exec();
    // A cancelled login leaves the cancel mark in gUserType, so the earlier type is put back
    // before anything reads it.
    if (gUserType == LoginRules::kCancel)
        gUserType = previous;
    // Every type but the operator may edit. ActFileSaveExecute refuses to save while this is
    // false.
    gEditMode = gUserType != LoginRules::kOperator;
    SetStatusPanel(0, UserTypeText(gUserType));
    ApplyUserRights();
    gPublicFunc.ResetRunMode();
}

// Builds the rights rows of all lists and saves the table once at the end. The popup list is
// included if the field view exists, so the method should run after DockWorkForms. It uses
// gdsActionInfo without a test, which the command below makes before calling it.
void TFrmMain::BuildRightsRows()
{
    const bool chinese = ActOtherLangChn->isChecked();
    for (const ActionList &list : RightsLists())
        GenerateRightItems(*gdsActionInfo, list, chinese);
    SaveSysConfigure();
}

void TFrmMain::ActOtherGenRightItemExecute()
{
    if (gTestRunning.load() || !gdsActionInfo)
        return;
    BuildRightsRows();
    gPublicFunc.ShowTimedMessage(QStringLiteral("Ok!"));
}

void TFrmMain::ActClearTotalTimeExecute()
{
    // The sum and the panel that shows it are cleared together, so no old time stays in view.
    gTotalTestSeconds = 0;
    SetStatusPanel(3, QString());
}

void TFrmMain::ActFileCloseExecute()
{
    // The same conditions stand at the start and in the steps of closeEvent; asking here keeps a
    // click during a test from starting the shutdown at all.
    if (gActivity.load() == kActivityIdle && !gTestRunning.load())
        close();
}

// Saves the open program to its file, refreshes the local copy and enters the program in the list,
// in that order. Each later step works on the saved file, so a failed save ends the method.
// Callers such as the quick load and the shutdown come through here as well.
void TFrmMain::ActFileSaveExecute()
{
    if (gTestRunning.load() || (gThreadManage && gThreadManage->IsRunning()))
        return;
    // Every way into the save (the action, closing, quick load) follows the user's rights.
    if (!gEditMode.load() || !gSaveEnabled.load()) {
        gPublicFunc.ShowTimedMessage(Msg("S4008"));
        return;
    }
    // A program counts as open for saving only with side data, at least one record in the main
    // table and a name, since the file name is built from that name.
    if (!gProgramOpen.load() || !gSideDataManage || !gdsProgMain || !gdsProgMain->HasRecords() ||
        gProgName.isEmpty()) {
        gPublicFunc.ShowTimedMessage(Msg("S1488"));
        return;
    }
    // Disables the window and shows the wait window for as long as it exists. The destructor
    // undoes both, so each return below, and an exception too, gives the window back to the
    // operator.
    struct Busy
    {
        TFrmMain *window;
        explicit Busy(TFrmMain *w) : window(w)
        {
            window->setEnabled(false);
            gPublicFunc.ShowWaitWindow(Msg("S1609"), true);
        }
        ~Busy()
        {
            gPublicFunc.ShowWaitWindow(QString(), false);
            window->setEnabled(true);
        }
    } busy(this);

    const QString fileName = AppFile(QStringLiteral("Data/") + gProgName + QStringLiteral(".Dat"));
    if (!gSideDataManage->SaveToFile(fileName))
        return; // the document has told why
    // The local copy is what the next start opens: it takes the program just saved.
    if (gFormPublicFunc)
        gFormPublicFunc->SetResultText(Msg("S1609"), Qt::black);
    // The program itself is already saved, so a failed local copy is reported and the method goes
    // on. The mark for unsaved local changes is cleared on success alone.
    if (SaveLocalCopyOf(fileName))
        gLocalSaveModified = false;
    else
        gPublicFunc.ShowTimedMessage(Msg("S2476"));
    if (gFormPublicFunc)
        gFormPublicFunc->SetResultText(QString(), Qt::black);
    ProgramFileActions::ListSavedProgram(fileName);
    gPublicFunc.ShowTimedMessage(Msg("S1438"));
}

// Copies the saved file over the local one. It takes the bytes from disk and does not write the
// program out a second time, so both files hold the same content.
bool TFrmMain::SaveLocalCopyOf(const QString &savedFile)
{
    const QString localFile = ResolveCaseInsensitive(gAppPath, QStringLiteral("LocalDB.Dat"));
    QFile saved(savedFile);
    QString error;
    // A read-only mark on the old copy could make the replacement fail, so it is taken off first.
    ClearReadOnlyAttr(localFile);
    if (!saved.open(QIODevice::ReadOnly) || !ReplaceFileContents(localFile, saved.readAll(), &error)) {
        // Either side can have failed, the reading or the replacing, so the log takes both error
        // texts; the one that does not apply is empty.
        qCWarning(lcMain) << "local copy not written:" << localFile << saved.errorString() << error;
        return false;
    }
    return true;
}

void TFrmMain::OpenLocalCopy()
{
    // The question here works the other way from the one before a load: No stops the opening, and
    // Yes goes on without saving the changes.
    if (gProgramOpen.load() && gProgramModified.load() && !Ask(Msg("S2381")))
        return;
    const QString fileName = ResolveCaseInsensitive(gAppPath, QStringLiteral("LocalDB.Dat"));
    if (QFile::exists(fileName))
        gPublicFunc.OpenProgram(fileName, 1, true);
}

// Sets the starting state and links the window to the facade. It runs at the end of the
// constructor, while the window is still hidden and no work window is docked.
void TFrmMain::FormCreate()
{
    PanClientRight->setMinimumWidth(m_offlineStation ? 500 : 570);
    // The right panel starts with 570 and the left one takes the rest, 710 of the 1280 given in
    // the constructor.
    SplM->setSizes({width() - 570, 570});
    m_started = false;
    m_closeRequest = false;
    gActivity = kActivityIdle;
    m_crossColour = QColor(0, 255, 0);
    // Before any inspection, template search or learning can run.
    BuildLookupTables();
    PcMain->setCurrentWidget(TsMiniature);
    if (gFormPublicFunc) {
        gFormPublicFunc->SetForm(FacadeForm::Main, this);
        // The present links are fetched, two are changed and the whole set goes back, so links
        // that others have set are kept.
        FacadeLinks links = gFormPublicFunc->Links();
        links.PostStartTest = [this] { PostStartTest(); };
        // The guarded pointer lets the facade hold this callback longer than the window lives; a
        // save asked for after that does nothing.
        links.SaveProgram = [window = QPointer<TFrmMain>(this)] {
            if (window)
                window->ActFileSaveExecute();
        };
        gFormPublicFunc->SetLinks(links);
    }
}

// Checks the machine step by step and homes the stage; the caller must make sure that gMotion
// exists. Each failed check stops the axes or leaves them still, warns, sets m_closeRequest and
// closes the window. FormShow reads that flag afterwards and goes no further.
void TFrmMain::CheckMachineAndHome()
{
    // Power, pause and the axes, each failure ending the program.
    if (!ReadInput(gMotion->PowerOkInput())) {
        // Without power the axes get the emergency stop, while an active pause below gets the
        // normal one.
        gMotion->EmergencyStopXY();
        Warn(Msg("S1974"));
        m_closeRequest = true;
        close();
        return;
    }
    if (ReadInput(gMotion->PauseInput())) {
        gMotion->StopXY();
        Warn(Msg("S1975"));
        m_closeRequest = true;
        close();
        return;
    }
    // Both axes are tried before the message is shown, so one warning can name both.
    QString axisText;
    if (!gMotion->TestAxisMoves(gMotion->AxisX()))
        axisText += Msg("S1978") + QStringLiteral("\r\n");
    if (!gMotion->TestAxisMoves(gMotion->AxisY()))
        axisText += Msg("S1979") + QStringLiteral("\r\n");
    if (!axisText.isEmpty()) {
        Warn(axisText);
        m_closeRequest = true;
        close();
        return;
    }

    gMotion->StopXY();
    // The motion settings go in before the homing, so the stage already runs with them.
    gPublicFunc.ApplyMotionSettings();
    if (gMotion->Home())
        return;
    QString text = Msg("S1980");
    if (ReadInput(gMotion->LightCurtainInput()))
        text = Msg("S3004") + QStringLiteral(";  ") + text;
    Warn(text);
    // A second try after the warning, which gives the operator the chance to clear the cause. The
    // safety inputs are read after it, so they show the state that the decision below has to deal
    // with.
    const bool retryHomed = gMotion->Home();
    const bool safety = ReadInput(gMotion->LightCurtainInput()) || ReadInput(gMotion->PauseInput());
    // The user type counts here: the outcome depends on the retry, on whether an administrator is
    // logged in and on the safety inputs.
    switch (AfterFailedHoming(retryHomed, gUserType == LoginRules::kAdministrator, safety)) {
    case HomingOutcome::Continue:
        // The program goes on, but with a safety input active the stage actions are off for now.
        // No flag is set, so the next pass of ApplyUserRights looks at the input again.
        if (gMotion->SafetyTripped())
            DisableStageActions();
        break;
    case HomingOutcome::ContinueWithoutStage:
        // The program stays open for work that does not move the stage, until a machine reset
        // succeeds.
        BlockStageActions();
        break;
    case HomingOutcome::Close:
        m_closeRequest = true;
        close();
        break;
    }
}

// Runs the start-up in a fixed order: panels and texts, docks, rights, machine check, first
// picture, local copy and report. A failed machine check or an exception in the middle part ends
// it early with m_closeRequest set. StartupDone is sent at the end and so means that all steps
// were reached.
void TFrmMain::FormShow()
{
    // 1: status panels, language, user type.
    if (gMotion)
        gMotion->SetStatusPanel([this](const QString &text) { SetStatusPanel(7, text); });
    NLoadOlpPic->setVisible(m_offlineStation);
    NOlpDebug->setVisible(m_offlineStation);
    ApplyLanguageTexts(gLanguage.load() > 0 ? gLanguage.load() : 1);
    SetStatusPanel(0, UserTypeText(gUserType));
    // Panel 0 holds the user type, 7 belongs to the motion card and 8 to the clock, so 1 to 6 are
    // the ones to empty.
    for (int i = 1; i <= 6; ++i)
        SetStatusPanel(i, QString());
    SetStatusPanel(8, DateTimeNowText());

    if (m_closeRequest) {
        close();
        return;
    }
    DockWorkForms();
    // The docks and their contents exist only from here on, so their titles and texts need a
    // second pass.
    ApplyLanguageTexts(gLanguage.load() > 0 ? gLanguage.load() : 1);

    gPublicFunc.ResetRunMode();
    // A new installation has no rights rows: they are built once with their defaults, as the
    // command that builds them would, so the types other than the Administrator are not locked out.
    if (RightsTableEmpty(gdsActionInfo))
        BuildRightsRows();
    // The rights come before the machine check, so stage actions that the check switches off are
    // not switched on again by this call.
    ApplyUserRights();

    if (gMotion) {
        CheckMachineAndHome();
        if (m_closeRequest)
            return;
    }

    try {
        if (gFrmWelcome) {
            gFrmWelcome->ShowStep(Msg("S1981"));
            gFrmWelcome->ShowStep(Msg("S1982"));
        }
        ActOtherShowPicRealTime->setChecked(false);
        Grab();
        SetStatusPanel(5, Msg("S1521"));
        const int review = gNgReviewMode.load();
        {
            // Shows the stored mode in the two checks without sending signals: 2 checks
            // ActLocalCheck, 1 checks ActSPCCheck, and any other value leaves both off.
            const QSignalBlocker blockLocal(ActLocalCheck);
            const QSignalBlocker blockSpc(ActSPCCheck);
            ActLocalCheck->setChecked(review == 2);
            ActSPCCheck->setChecked(review == 1);
        }
        // Set after the first picture, so a start that fails before it still counts as not started
        // when the window closes.
        m_started = true;
        if (gFormPublicFunc)
            gFormPublicFunc->SetMainCaption(QString());
        SetStatusPanel(0, UserTypeText(gUserType));
        SetStatusPanel(8, DateTimeNowText());
        ActEditViewComp->setChecked(false);

        if (gFrmWelcome) {
            gFrmWelcome->hide();
            gFrmWelcome->close();
            delete gFrmWelcome; // its destructor clears the global
        }
        gPublicFunc.ApplyMotionSettings();
    } catch (...) {
        // An exception in this part ends the program after a short message, while the opening of
        // the local copy further down may fail without that result.
        gPublicFunc.ShowTimedMessage(Msg("S1484"));
        m_closeRequest = true;
        close();
        return;
    }

    if (gAoiSys.LightCurtainSwitch == QLatin1String("Y")) {
        Warn(Msg("S2287"));
        PanelSecurity->setVisible(true);
    } else {
        PanelSecurity->setVisible(false);
    }

    // No mode handled in ShowSideParamActions is -1, so its next call sets the commands instead of
    // returning early.
    m_sideParamMode = -1;
    if (gOpenCameraScanCode.load())
        OpenLineCameraReader();
    // A local copy that cannot be opened does not end the start-up; the window stays usable and
    // the operator can load another program.
    try {
        OpenLocalCopy();
        Grab();
    } catch (...) {
    }
    gPublicFunc.ClearStudyData();
    // Comes last because the host lookup and the database can take time, and by now the window is
    // ready for work.
    ReportMachineInfo();
    emit StartupDone();
}

void TFrmMain::FormClose()
{
    FreeTableObjects();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Together with the flag this makes the start-up run once, even if the window is
    // hidden and shown again.
    if (!event->spontaneous() && !m_formShown) {
        m_formShown = true;
        // The window keeps within the screen it opens on.
        FitStatusPanels();
        // The panels have just changed their widths. The layouts work out the minimum size anew
        // before the resize below, as the old, wider minimum would keep the window from shrinking
        // to the screen.
        SbMain->updateGeometry();
        if (layout())
            layout()->activate();
        if (const QScreen *screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            resize(std::min(width(), room.width()), std::min(height(), room.height()));
        }
        // Start-up runs once the window is on screen, as its first message.
        QMetaObject::invokeMethod(this, &TFrmMain::FormShow, Qt::QueuedConnection);
    }
}

// Decides whether the window may close. An activity other than idle refuses at once. Otherwise the
// callbacks are filled and MainShutdown::Run chooses which of them to call and in what order, so
// the sequence can be changed there without touching the devices here.
void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (gActivity.load() != kActivityIdle) {
        event->ignore();
        return;
    }
    MainShutdownSteps steps;
    // False without a motion card as well. StopXY, GotoLoadPosition, WaitXYDone and LightsOff
    // below use gMotion without a test, so they may be called only when there is one.
    steps.PowerOk = [this] { return gMotion && ReadInput(gMotion->PowerOkInput()); };
    steps.TestRunning = [] { return gTestRunning.load() || gActivity.load() != kActivityIdle; };
    steps.Started = [this] { return m_started; };
    steps.SetStarted = [this] { m_started = true; };
    steps.CloseRequested = [this] { return m_closeRequest; };
    steps.ProgramModified = [] { return gProgramOpen.load() && gProgramModified.load(); };
    steps.Ask = [](const char *id) { return Ask(Msg(id)); };
    steps.Save = [this] { ActFileSaveExecute(); };
    steps.LivePictureOff = [this] {
        ActOtherShowPicRealTime->setChecked(false);
        // Unchecking the action does not stop the timer, as setChecked sends no triggered, so the
        // timer is stopped here directly.
        m_idleTimer->stop();
        ActOtherShowPlus->setChecked(false);
    };
    steps.StopXY = [] { gMotion->StopXY(); };
    steps.Wait = [](int ms) {
        // Pending messages are handled before the delay, so the window still repaints while the
        // shutdown waits.
        UiPump::ProcessPendingMessages();
        UiPump::Delay(ms);
    };
    steps.ClearStopRequest = [] {
        if (gThreadManage)
            gThreadManage->SetStopWanted(false);
    };
    steps.GotoLoadPosition = [] { gMotion->GotoLoadPosition(true); };
    // Gives the camera a bounded time to finish its frame. Without a camera the condition cannot
    // become true, so the wait runs to its limit and the shutdown goes on.
    steps.WaitForFrame = [] { UiPump::WaitUntil([] { return gCamera && gCamera->FrameReady(); }, 400, 10); };
    steps.UncheckViewComp = [this] { ActEditViewComp->setChecked(false); };
    steps.WaitXYDone = [] { return UiPump::WaitUntil([] { return gMotion->XYDone(); }, 1000, 10); };
    steps.StopStatusTimer = [] {
        if (gFrmCheck)
            gFrmCheck->MotionCardStatus->stop();
    };
    steps.DefaultCursor = [] {
        // Override cursors form a stack, so they are taken off one by one until the normal cursor
        // is back.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    steps.FreeTables = [] { FreeTableObjects(); };
    steps.LightsOff = [] { gMotion->LightsOff(); };

    // False means that the shutdown was not carried through, for instance because the operator
    // kept the program open; the window then stays as it is.
    if (!MainShutdown::Run(steps)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    event->accept();
    // Sent after the event has been accepted, so a receiver can rely on the window really closing.
    emit Closed();
}

// Takes the start message as an event of its own type, next to the queued call in PostStartTest,
// and leads both to WmStartTest. Returning true marks the event as handled, so the base class does
// not see it.
bool TFrmMain::event(QEvent *event)
{
    if (event->type() == static_cast<QEvent::Type>(WM_START_TEST)) {
        WmStartTest();
        return true;
    }
    return QMainWindow::event(event);
}
