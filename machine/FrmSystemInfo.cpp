/*
 * Builds the machine settings dialog, fills it from the current settings and carries the edited
 * values back on confirm. ShowSettings is the path from settings to widgets, and each run of it
 * overwrites unsaved edits. BtnConfirmClick is the way back: it starts from CurrentSettings, has
 * the typed numbers checked, adds the other widget values, saves, and only then puts the result in
 * force. The position and limit helpers write only into the edits, so what they find waits for
 * confirm too. Calls into the main window go through m_host, whose callbacks may be empty and are
 * tested before use.
 */
#include "machine/FrmSystemInfo.h"

#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/NamedWidget.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/Avt.h"
#include "machine/FrmSetAca1300.h"
#include "machine/FrmSetCodeScanner.h"
#include "machine/FrmSysInfoBase.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace SystemInfoRules;

namespace {

// Simplified Chinese, English, traditional Chinese and Japanese captions by control name.
const CaptionTable &Texts()
{
    // Built once, on the first call. A key has to equal the object name given to Named in the
    // constructor, so renaming a control means renaming its entry here. The 10um to 25um and the
    // percent radio buttons have no entry, because the constructor sets their texts and they read
    // the same in every language.
    static const CaptionTable texts = {
        {"FrmSystemInfo", {"系统设置", "System Setting", "系統設定", "システム設定"}},
        {"GbMotion", {"运动参数", "Motion", "運動參數", "モーション"}},
        {"GbCamera", {"相机参数", "Camera", "相機參數", "カメラ"}},
        {"GbPosition", {"位置", "Positions", "位置", "位置"}},
        {"GbMachine", {"机器信息", "Machine", "機器資訊", "機械情報"}},
        {"GbSwitches", {"开关", "Switches", "開關", "スイッチ"}},
        {"GbResolution", {"默认分辨率", "default Resolution", "預設解析度", "既定解像度"}},
        {"LblTestWaitingTime",
         {"取像等待时间(ms)", "ms Acquisition Waitint Time", "取像等待時間(ms)", "撮像待ち時間(ms)"}},
        {"CBTmp1", {"屏蔽安全光幕", "Ignore Safety Censor", "屏蔽安全光幕", "安全センサー無視"}},
        {"CB_JtImgFromNgTable", {"发送镜头图", "Send cell images", "發送鏡頭圖", "視野画像を送信"}},
        {"CbErrInputCode",
         {"条码识别失败时手动输入条码", "Input Barcode manually when barcode recognization failed",
          "條碼識別失敗時手動輸入條碼", "バーコード読取失敗時に手入力"}},
        {"CbYJOfsetPercent",
         {"元件偏移比例", "Component offset ratio", "元件偏移比例", "部品オフセット比率"}},
        {"RgOffsetPercent", {"偏移比例", "Offset ratio", "偏移比例", "オフセット比率"}},
        {"CbNewLight", {"采用新光源", "adopting new light", "採用新光源", "新光源を使用"}},
        {"LblVideo", {"视野(像素)", "Field of View(Pixel)", "視野(像素)", "視野(ピクセル)"}},
        {"LblCap", {"最大框(像素)", "FOV(pixel)", "最大框(像素)", "最大枠(ピクセル)"}},
        {"LblMm2P", {"脉冲/毫米", "Pulse/MM", "脈衝/毫米", "パルス/mm"}},
        {"LblLowSpeed", {"速度(mm/s)", "Speed, mm/s", "速度(mm/s)", "速度(mm/s)"}},
        {"LblHiSpeed", {"最大速度(mm/s)", "Maximum Speed, mm/s", "最大速度(mm/s)", "最大速度(mm/s)"}},
        {"LblTime1", {"加速时间1(s)", "Acceleration Time1, s", "加速時間1(s)", "加速時間1(s)"}},
        {"LblTime2", {"加速时间2(s)", "Acceleration Time2, s", "加速時間2(s)", "加速時間2(s)"}},
        {"Lblmmvsp1", {"标准比例", "Standard Proportion", "標準比例", "標準比率"}},
        {"Lblmmvsp2", {"校正公差", "Calibration Tolerance", "校正公差", "校正公差"}},
        {"Lblmmvsp4", {"比例", "Proportion", "比例", "比率"}},
        {"LblJtjd", {"镜头角度(度)", "Camera Angle(Degree)", "鏡頭角度(度)", "カメラ角度(度)"}},
        {"LblLimit", {"软件限位", "Software Limit", "軟體限位", "ソフトリミット"}},
        {"LblLimitHint",
         {"双击限位框自动寻找限位", "Double-click a limit to find it", "雙擊限位框自動尋找限位",
          "リミット欄をダブルクリックで検索"}},
        {"LblPcb", {"PCB进板位置", "PCB Loading Positon", "PCB進板位置", "基板搬入位置"}},
        {"LblSoft", {"软件原点", "Software Origin", "軟體原點", "ソフト原点"}},
        {"LblMachineId", {"机器编号", "Machine ID", "機器編號", "機械ID"}},
        {"LblMachineNo", {"产品序列号", "Product S/N", "產品序號", "製品シリアル"}},
        {"LblProductLine", {"生产线", "Product Line", "生產線", "生産ライン"}},
        {"LblDebugSavePath",
         {"离线调试数据保存路径", "Offline debugging data saving path", "離線調試資料儲存路徑",
          "オフラインデバッグデータ保存先"}},
        {"CbSaveStudyData",
         {"保存学习数据到公共标准", "Save study data to public standard", "儲存學習資料到公共標準",
          "学習データを公共標準に保存"}},
        {"CbShortNeedStudy", {"短路需要学习", "Short Needs Study", "短路需要學習", "ショートも学習"}},
        {"CbOpenCameraScanCode",
         {"使用外部相机读条码", "Use outside camera to read barcode", "使用外部相機讀條碼",
          "外部カメラでバーコード読取"}},
        {"RB0", {"不设置", "not to set", "不設定", "設定しない"}},
        {"BtnConfirm", {"确定(&Y)", "OK(&Y)", "確定(&Y)", "OK(&Y)"}},
        {"BtnCancel", {"取消(&N)", "Cancel(&N)", "取消(&N)", "キャンセル(&N)"}},
        {"BtnDefault", {"默认设置", "Default", "預設設定", "既定値"}},
        {"BtnOffline", {"设为当前位置", "Current Position", "設為當前位置", "現在位置"}},
        {"Button1", {"设为当前位置", "Current Position", "設為當前位置", "現在位置"}},
        {"Button3", {"X最小", "Min X", "X最小", "X最小"}},
        {"Button6", {"X最大", "Max X", "X最大", "X最大"}},
        {"Button7", {"Y最小", "Min Y", "Y最小", "Y最小"}},
        {"Button8", {"Y最大", "Max Y", "Y最大", "Y最大"}},
        {"Button2", {"...", "...", "...", "..."}},
        {"Button4", {"扫描枪设置", "Barcode Scanner setting", "掃描槍設定", "スキャナー設定"}},
        {"Button5", {"相机设置", "Set Camera", "相機設定", "カメラ設定"}},
        {"BtnStop", {"停止", "Stop", "停止", "停止"}},
        {"BtnBasePara", {"原始参数", "More", "原始參數", "詳細"}},
    };
    return texts;
}

QPushButton *Button(QWidget *parent, const char *name)
{
    auto *button = Named<QPushButton>(parent, name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in an
    // edit would then click one of them, for instance the reset to defaults.
    button->setAutoDefault(false);
    return button;
}

QLabel *Label(QWidget *parent, const char *name)
{
    return Named<QLabel>(parent, name);
}

QSpinBox *Spin(QWidget *parent, const char *name, int lo, int hi)
{
    auto *spin = Named<QSpinBox>(parent, name);
    // The range also limits what ShowSettings can display: setValue moves a number outside it to
    // the nearest bound. With 10 to 500, a stored 5 appears as 10, and confirm then saves 10.
    spin->setRange(lo, hi);
    return spin;
}

QLineEdit *ShownOnly(QWidget *parent, const char *name)
{
    auto *edit = Named<QLineEdit>(parent, name);
    // Edits made here are for display; BtnConfirmClick and ValidateSettings don't read them back.
    edit->setReadOnly(true);
    return edit;
}

QString Fixed2(double v)
{
    return QString::number(v, 'f', 2);
}

// "######0.###": up to three decimals, trailing zeros dropped.
QString UpTo3(double v)
{
    // The fixed format guarantees a decimal point, so the loop below can't eat zeros of the whole
    // part: 100 becomes "100.000", then "100.", then "100". In the same way 0.25 goes from "0.250"
    // to "0.25", and 0 ends as "0".
    QString text = QString::number(gPublicFunc.RoundDecimals(3, v), 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

} // namespace

TFrmSystemInfo::TFrmSystemInfo(SystemInfoHost host, QWidget *parent)
    : TBaseForm(parent), m_host(std::move(host))
{
    // This name is also the key of the window's own entry in Texts().
    setObjectName(QStringLiteral("FrmSystemInfo"));
    setModal(true);

    // ShowSettings locks PanMain and PanBtn as a whole outside edit mode, so the panel a control
    // is put in decides whether it can be used then. PanTools is not locked.
    PanTools = Named<QWidget>(this, "PanTools");
    PanMain = Named<QWidget>(this, "PanMain");
    PanBtn = Named<QWidget>(this, "PanBtn");

    // Motion.
    auto *motion = Named<QGroupBox>(PanMain, "GbMotion");
    SETestWaitingTime = Spin(motion, "SETestWaitingTime", 10, 500);
    SEMotionLowSpeedMm = Spin(motion, "SEMotionLowSpeedMm", 5, 100);
    SEMotionHiSpeedMm = Spin(motion, "SEMotionHiSpeedMm", 200, 600);
    Edt_MotionTime1 = Named<QLineEdit>(motion, "Edt_MotionTime1");
    Edt_MotionTime2 = Named<QLineEdit>(motion, "Edt_MotionTime2");
    Edt_MotionMm2P = ShownOnly(motion, "Edt_MotionMm2P");
    auto *motionGrid = new QGridLayout(motion);
    int row = 0;
    // Puts the label in column 0 and up to three widgets in columns 1 to 3, then moves r on by
    // one. The counter is taken by reference and shared by the groups, so it has to go back to 0
    // before each new grid.
    const auto addRow = [](QGridLayout *grid, int &r, QLabel *label, QWidget *a, QWidget *b = nullptr,
                           QWidget *c = nullptr) {
        grid->addWidget(label, r, 0);
        grid->addWidget(a, r, 1);
        if (b)
            grid->addWidget(b, r, 2);
        if (c)
            grid->addWidget(c, r, 3);
        ++r;
    };
    addRow(motionGrid, row, Label(motion, "LblTestWaitingTime"), SETestWaitingTime);
    addRow(motionGrid, row, Label(motion, "LblLowSpeed"), SEMotionLowSpeedMm);
    addRow(motionGrid, row, Label(motion, "LblHiSpeed"), SEMotionHiSpeedMm);
    addRow(motionGrid, row, Label(motion, "LblTime1"), Edt_MotionTime1);
    addRow(motionGrid, row, Label(motion, "LblTime2"), Edt_MotionTime2);
    addRow(motionGrid, row, Label(motion, "LblMm2P"), Edt_MotionMm2P);

    // Camera values, shown only.
    auto *camera = Named<QGroupBox>(PanMain, "GbCamera");
    Edt_VideoWidth = ShownOnly(camera, "Edt_VideoWidth");
    Edt_VideoHeight = ShownOnly(camera, "Edt_VideoHeight");
    Edt_CapWidth = ShownOnly(camera, "Edt_CapWidth");
    Edt_CapHeight = ShownOnly(camera, "Edt_CapHeight");
    Edt_mmvsp1 = ShownOnly(camera, "Edt_mmvsp1");
    Edt_mmvsp2 = ShownOnly(camera, "Edt_mmvsp2");
    Edt_mmvsp4x = ShownOnly(camera, "Edt_mmvsp4x");
    Edt_mmvsp4y = ShownOnly(camera, "Edt_mmvsp4y");
    Edt_Jtjd = ShownOnly(camera, "Edt_Jtjd");
    auto *cameraGrid = new QGridLayout(camera);
    row = 0;
    addRow(cameraGrid, row, Label(camera, "LblVideo"), Edt_VideoWidth, Edt_VideoHeight);
    addRow(cameraGrid, row, Label(camera, "LblCap"), Edt_CapWidth, Edt_CapHeight);
    addRow(cameraGrid, row, Label(camera, "Lblmmvsp1"), Edt_mmvsp1);
    addRow(cameraGrid, row, Label(camera, "Lblmmvsp2"), Edt_mmvsp2);
    addRow(cameraGrid, row, Label(camera, "Lblmmvsp4"), Edt_mmvsp4x, Edt_mmvsp4y);
    addRow(cameraGrid, row, Label(camera, "LblJtjd"), Edt_Jtjd);

    // Positions.
    auto *position = Named<QGroupBox>(PanMain, "GbPosition");
    Edt_MotionXMin0 = Named<QLineEdit>(position, "Edt_MotionXMin0");
    Edt_MotionXMax0 = Named<QLineEdit>(position, "Edt_MotionXMax0");
    Edt_MotionYMin0 = Named<QLineEdit>(position, "Edt_MotionYMin0");
    Edt_MotionYMax0 = Named<QLineEdit>(position, "Edt_MotionYMax0");
    Edt_PcbX0 = Named<QLineEdit>(position, "Edt_PcbX0");
    Edt_PcbY0 = Named<QLineEdit>(position, "Edt_PcbY0");
    Edt_SoftX0 = Named<QLineEdit>(position, "Edt_SoftX0");
    Edt_SoftY0 = Named<QLineEdit>(position, "Edt_SoftY0");
    Button3 = Button(position, "Button3");
    Button6 = Button(position, "Button6");
    Button7 = Button(position, "Button7");
    Button8 = Button(position, "Button8");
    BtnOffline = Button(position, "BtnOffline");
    Button1 = Button(position, "Button1");
    auto *positionGrid = new QGridLayout(position);
    row = 0;
    positionGrid->addWidget(Label(position, "LblLimit"), row, 0);
    // In the rows placed by hand, the post-increment sits on the last widget of the row, so the
    // widgets before it still get the same row number. The hint spans four columns starting at
    // column 1.
    positionGrid->addWidget(Label(position, "LblLimitHint"), row++, 1, 1, 4);
    positionGrid->addWidget(Button3, row, 0);
    positionGrid->addWidget(Edt_MotionXMin0, row, 1);
    positionGrid->addWidget(Button6, row, 2);
    positionGrid->addWidget(Edt_MotionXMax0, row++, 3);
    positionGrid->addWidget(Button7, row, 0);
    positionGrid->addWidget(Edt_MotionYMin0, row, 1);
    positionGrid->addWidget(Button8, row, 2);
    positionGrid->addWidget(Edt_MotionYMax0, row++, 3);
    // The two limit rows above leave the counter at 3, so the load position lands in row 3 and the
    // software origin in row 4, each with its button in column 3.
    addRow(positionGrid, row, Label(position, "LblPcb"), Edt_PcbX0, Edt_PcbY0, BtnOffline);
    addRow(positionGrid, row, Label(position, "LblSoft"), Edt_SoftX0, Edt_SoftY0, Button1);

    // Identity.
    auto *machine = Named<QGroupBox>(PanMain, "GbMachine");
    Edt_MachineId = Named<QLineEdit>(machine, "Edt_MachineId");
    Edt_MachineNo = Named<QLineEdit>(machine, "Edt_MachineNo");
    EdProductLineId = Named<QLineEdit>(machine, "EdProductLineId");
    Edt_DebugSavePath = Named<QLineEdit>(machine, "Edt_DebugSavePath");
    Button2 = Button(machine, "Button2");
    auto *machineGrid = new QGridLayout(machine);
    row = 0;
    addRow(machineGrid, row, Label(machine, "LblMachineId"), Edt_MachineId);
    addRow(machineGrid, row, Label(machine, "LblMachineNo"), Edt_MachineNo);
    addRow(machineGrid, row, Label(machine, "LblProductLine"), EdProductLineId);
    addRow(machineGrid, row, Label(machine, "LblDebugSavePath"), Edt_DebugSavePath, Button2);

    // Switches.
    auto *switches = Named<QGroupBox>(PanMain, "GbSwitches");
    CBTmp1 = Named<QCheckBox>(switches, "CBTmp1");
    CB_JtImgFromNgTable = Named<QCheckBox>(switches, "CB_JtImgFromNgTable");
    CbErrInputCode = Named<QCheckBox>(switches, "CbErrInputCode");
    CbYJOfsetPercent = Named<QCheckBox>(switches, "CbYJOfsetPercent");
    RgOffsetPercent = Named<QGroupBox>(switches, "RgOffsetPercent");
    auto *offsetLayout = new QHBoxLayout(RgOffsetPercent);
    // The order of both arrays fixes what an index means: 0 is 25%, 1 is 50% and 2 is 75%.
    // ShowOffsetRatio and OffsetRatioOf exchange this same index with the window, so reordering
    // the buttons would change the ratio that gets saved.
    const char *offsetNames[] = {"RgOffsetPercent0", "RgOffsetPercent1", "RgOffsetPercent2"};
    const char *offsetTexts[] = {"25%", "50%", "75%"};
    for (size_t i = 0; i < OffsetItems.size(); ++i) {
        OffsetItems[i] = Named<QRadioButton>(RgOffsetPercent, offsetNames[i]);
        OffsetItems[i]->setText(QString::fromLatin1(offsetTexts[i]));
        offsetLayout->addWidget(OffsetItems[i]);
    }
    CbNewLight = Named<QCheckBox>(switches, "CbNewLight");
    CbSaveStudyData = Named<QCheckBox>(switches, "CbSaveStudyData");
    CbShortNeedStudy = Named<QCheckBox>(switches, "CbShortNeedStudy");
    CbOpenCameraScanCode = Named<QCheckBox>(switches, "CbOpenCameraScanCode");
    auto *switchLayout = new QVBoxLayout(switches);
    for (QWidget *w : std::initializer_list<QWidget *>{
             CBTmp1, CB_JtImgFromNgTable, CbErrInputCode, CbYJOfsetPercent, RgOffsetPercent, CbNewLight,
             CbSaveStudyData, CbShortNeedStudy, CbOpenCameraScanCode})
        switchLayout->addWidget(w);

    // Radio buttons exclude each other among siblings of one parent. Having this group box as
    // parent keeps the resolution choice independent of the offset ratio choice, although both sit
    // in the same switches box.
    auto *resolution = Named<QGroupBox>(switches, "GbResolution");
    RB0 = Named<QRadioButton>(resolution, "RB0");
    RB10 = Named<QRadioButton>(resolution, "RB10");
    Rb15 = Named<QRadioButton>(resolution, "Rb15");
    RB20 = Named<QRadioButton>(resolution, "RB20");
    RB25 = Named<QRadioButton>(resolution, "RB25");
    RB10->setText(QStringLiteral("10um"));
    Rb15->setText(QStringLiteral("15um"));
    RB20->setText(QStringLiteral("20um"));
    RB25->setText(QStringLiteral("25um"));
    auto *resolutionLayout = new QHBoxLayout(resolution);
    for (QRadioButton *rb : {RB0, RB10, Rb15, RB20, RB25})
        resolutionLayout->addWidget(rb);
    switchLayout->addWidget(resolution);

    auto *mainGrid = new QGridLayout(PanMain);
    mainGrid->setContentsMargins(0, 0, 0, 0);
    mainGrid->addWidget(motion, 0, 0);
    mainGrid->addWidget(camera, 1, 0);
    mainGrid->addWidget(position, 0, 1);
    mainGrid->addWidget(machine, 1, 1);
    // The switches take the third column over both rows, beside the four other groups.
    mainGrid->addWidget(switches, 0, 2, 2, 1);

    // Tools and buttons.
    BtnStop = Button(PanTools, "BtnStop");
    auto *toolsLayout = new QHBoxLayout(PanTools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->addWidget(BtnStop);
    toolsLayout->addStretch(1);

    BtnDefault = Button(PanBtn, "BtnDefault");
    BtnBasePara = Button(PanBtn, "BtnBasePara");
    Button4 = Button(PanBtn, "Button4");
    Button5 = Button(PanBtn, "Button5");
    BtnConfirm = Button(PanBtn, "BtnConfirm");
    auto *btnLayout = new QHBoxLayout(PanBtn);
    btnLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {BtnDefault, BtnBasePara, Button4, Button5})
        btnLayout->addWidget(b);
    btnLayout->addStretch(1);
    btnLayout->addWidget(BtnConfirm);
    // Outside PanBtn: the one button an operator can use.
    BtnCancel = Button(this, "BtnCancel");

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(PanBtn, 1);
    bottom->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanTools);
    layout->addWidget(PanMain, 1);
    layout->addLayout(bottom);

    // Keeps the ratio choice usable only while its check box is ticked. The signal comes only when
    // the state changes, which is why ShowSettings also sets the enabled state itself.
    connect(CbYJOfsetPercent, &QCheckBox::toggled, RgOffsetPercent, &QWidget::setEnabled);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmSystemInfo::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmSystemInfo::reject);
    connect(BtnDefault, &QPushButton::clicked, this, &TFrmSystemInfo::BtnDefaultClick);
    connect(BtnStop, &QPushButton::clicked, this, &TFrmSystemInfo::BtnStopClick);
    connect(BtnBasePara, &QPushButton::clicked, this, &TFrmSystemInfo::BtnBaseParaClick);
    // The last argument of TakePosition is the number of decimals to round to. The load position
    // and the software origin ask for 2; the limit buttons pass -1 for no rounding, and a null
    // edit for the axis they leave alone.
    connect(BtnOffline, &QPushButton::clicked, this,
            [this] { TakePosition("S2047", Edt_PcbX0, Edt_PcbY0, 2); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { TakePosition("S2048", Edt_MotionXMin0, nullptr, -1); });
    connect(Button6, &QPushButton::clicked, this,
            [this] { TakePosition("S2049", Edt_MotionXMax0, nullptr, -1); });
    connect(Button7, &QPushButton::clicked, this,
            [this] { TakePosition("S2050", nullptr, Edt_MotionYMin0, -1); });
    connect(Button8, &QPushButton::clicked, this,
            [this] { TakePosition("S2051", nullptr, Edt_MotionYMax0, -1); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { TakePosition("S2362", Edt_SoftX0, Edt_SoftY0, 2); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        // The current text goes in as the starting value and the chosen folder comes back in the
        // same variable. The edit changes only when the call returns true.
        QString path = Edt_DebugSavePath->text();
        if (gPublicFunc.BrowseForFolder(Msg("S3065"), path))
            Edt_DebugSavePath->setText(path);
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        TFrmSetCodeScanner form(this);
        form.exec();
    });
    connect(Button5, &QPushButton::clicked, this, [this] {
        // Without a line camera object the button does nothing.
        if (!gAvt)
            return;
        // The camera window frees itself when closed.
        QPointer<TFrmSetAca1300> form = new TFrmSetAca1300(this);
        form->exec();
        delete form.data();
    });
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setMinimumWidth(90);
    // Only these four edits send their events through eventFilter, which turns a double click into
    // a limit search.
    for (QLineEdit *edit : {Edt_MotionXMin0, Edt_MotionXMax0, Edt_MotionYMin0, Edt_MotionYMax0})
        edit->installEventFilter(this);
    // Both calls are repeated in FormShow, so a window that is kept and shown again follows a
    // language or setting changed in between.
    ApplyTexts(gLanguage.load());
    ShowSettings();
}

void TFrmSystemInfo::ApplyTexts(int language)
{
    WidgetHelpers::ApplyCaptions(this, Texts(), language);
}

void TFrmSystemInfo::FormShow()
{
    TBaseForm::FormShow();
    ApplyTexts(gLanguage.load());
    // Reading the settings again drops whatever was typed in an earlier showing and not confirmed.
    ShowSettings();
}

void TFrmSystemInfo::ShowSettings()
{
    // Outside edit mode the values remain visible but the two panels can't be operated.
    const bool edit = gEditMode.load();
    PanBtn->setEnabled(edit);
    PanMain->setEnabled(edit);

    // One copy of the settings feeds the editable widgets. The camera and scale values further
    // down come straight from globals and gMotion, as they are for display.
    const SystemSettings s = CurrentSettings();
    SETestWaitingTime->setValue(s.settleTimeMs);
    CBTmp1->setChecked(s.ignoreSafety);
    CB_JtImgFromNgTable->setChecked(s.jtImgFromNgTable);
    CbErrInputCode->setChecked(s.errInputCode);
    const OffsetRatioShown offset = ShowOffsetRatio(s.offsetRatio);
    CbYJOfsetPercent->setChecked(offset.checked);
    // The index is used without a range check, so ShowOffsetRatio has to return 0 to 2 even when
    // the offset ratio is switched off. One button is thus selected in either case, ready for when
    // the box is ticked.
    OffsetItems[static_cast<size_t>(offset.index)]->setChecked(true);
    // Needed besides the toggled connection: if the box already had this state, setChecked sends
    // no signal and the group would keep its old enabled state.
    RgOffsetPercent->setEnabled(offset.checked);
    CbNewLight->setChecked(s.newLight);
    Edt_VideoWidth->setText(QString::number(gCameraWidth.load()));
    Edt_VideoHeight->setText(QString::number(gCameraHeight.load()));
    int capWidth = 0, capHeight = 0;
    gPublicFunc.GetMaxFrameSize(capWidth, capHeight);
    Edt_CapWidth->setText(QString::number(capWidth));
    Edt_CapHeight->setText(QString::number(capHeight));
    // The field shows the X axis scale only, and stays empty when there is no motion object.
    Edt_MotionMm2P->setText(gMotion ? QString::number(gMotion->PulsesPerMm(gMotion->AxisX())) : QString());
    SEMotionLowSpeedMm->setValue(s.lowSpeed);
    SEMotionHiSpeedMm->setValue(s.hiSpeed);
    // Confirm hands these texts, not the stored numbers, to the check, so digits dropped for
    // display are lost there too. The times keep three decimals and the positions below two: a
    // stored position of 12.3456 is shown and checked as "12.35".
    Edt_MotionTime1->setText(UpTo3(s.time1));
    Edt_MotionTime2->setText(UpTo3(s.time2));
    Edt_mmvsp1->setText(Fixed2(gPixelsPerMm.load()));
    Edt_mmvsp2->setText(QString::number(gAoiSys.PixelsPerMmTolerance));
    Edt_mmvsp4x->setText(QString::number(gAoiSys.PixelsPerMmX, 'f', 4));
    Edt_mmvsp4y->setText(QString::number(gAoiSys.PixelsPerMmY, 'f', 4));
    Edt_Jtjd->setText(QString::number(gAoiSys.LensAngle, 'f', 4));
    Edt_MotionXMin0->setText(Fixed2(s.xMin));
    Edt_MotionXMax0->setText(Fixed2(s.xMax));
    Edt_MotionYMin0->setText(Fixed2(s.yMin));
    Edt_MotionYMax0->setText(Fixed2(s.yMax));
    Edt_PcbX0->setText(Fixed2(s.pcbX));
    Edt_PcbY0->setText(Fixed2(s.pcbY));
    Edt_SoftX0->setText(Fixed2(s.softX));
    Edt_SoftY0->setText(Fixed2(s.softY));
    Edt_MachineId->setText(QString::number(s.machineId));
    Edt_MachineNo->setText(s.machineNo);
    EdProductLineId->setText(s.productLine);
    Edt_DebugSavePath->setText(s.debugProgSavePath);
    CbSaveStudyData->setChecked(s.pubSaveStudyData);
    CbShortNeedStudy->setChecked(s.shortNeedStudy);
    CbOpenCameraScanCode->setChecked(s.openCameraScanCode);
    ShowResolutionRadios();
    // Matches BtnConfirmClick, which leaves the stored path alone on an offline station. The two
    // conditions have to change together.
    Edt_DebugSavePath->setEnabled(!m_host.offlineStation);
    Button2->setEnabled(!m_host.offlineStation);
}

void TFrmSystemInfo::ShowResolutionRadios()
{
    const ResolutionRadios r = ShowResolution(gRegMMvspIndex.load(), gPixelsPerMm.load());
    // The order has to match r.enabled, which holds one flag each for 10, 15, 20 and 25. RB0 isn't
    // in the list and so remains selectable whatever the camera scale is.
    QRadioButton *radios[] = {RB10, Rb15, RB20, RB25};
    for (size_t i = 0; i < 4; ++i)
        radios[i]->setEnabled(r.enabled[i]);
    switch (r.shown) {
    case 10:
        RB10->setChecked(true);
        break;
    case 15:
        Rb15->setChecked(true);
        break;
    case 20:
        RB20->setChecked(true);
        break;
    case 25:
        RB25->setChecked(true);
        break;
    // Covers 0 as well as any number without a button, so one radio button is checked in every
    // case.
    default:
        RB0->setChecked(true);
    }
}

// Reverses ShowResolutionRadios: the number returned is the one in the button's caption, and it is
// stored as regMMvspIndex. With Rb15 checked it is 15.
int TFrmSystemInfo::ChosenResolution() const
{
    if (RB10->isChecked())
        return 10;
    if (Rb15->isChecked())
        return 15;
    if (RB20->isChecked())
        return 20;
    if (RB25->isChecked())
        return 25;
    // Stands for RB0, the choice not to set a default resolution, and for no button being checked.
    return 0;
}

bool TFrmSystemInfo::ValidateSettings(SystemSettings &settings)
{
    // The texts go over unparsed, so the rules for numbers and ranges live in SystemInfoRules and
    // don't depend on widgets. An edit added here needs a field in SettingsTexts as well.
    SettingsTexts t;
    t.pcbX = Edt_PcbX0->text();
    t.pcbY = Edt_PcbY0->text();
    t.xMin = Edt_MotionXMin0->text();
    t.xMax = Edt_MotionXMax0->text();
    t.yMin = Edt_MotionYMin0->text();
    t.yMax = Edt_MotionYMax0->text();
    t.softX = Edt_SoftX0->text();
    t.softY = Edt_SoftY0->text();
    t.time1 = Edt_MotionTime1->text();
    t.time2 = Edt_MotionTime2->text();
    t.machineId = Edt_MachineId->text();
    // The namespace has to be written out, since the member function of the same name hides the
    // free one. The result is a message id rather than a text, and an empty one means that the
    // settings passed.
    const QString fault = SystemInfoRules::ValidateSettings(t, settings);
    if (fault.isEmpty())
        return true;
    gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(fault), kDialogWarning);
    return false;
}

void TFrmSystemInfo::BtnConfirmClick()
{
    // Starting from the current settings keeps the value of any field that has no widget here or
    // is skipped below.
    SystemSettings s = CurrentSettings();
    // Comes before anything is saved or changed. On a fault the window stays open with the typed
    // texts untouched, so they can be corrected.
    if (!ValidateSettings(s))
        return;
    // These values need no check of their own, since the spin boxes already keep them within their
    // ranges.
    s.settleTimeMs = SETestWaitingTime->value();
    s.lowSpeed = SEMotionLowSpeedMm->value();
    s.hiSpeed = SEMotionHiSpeedMm->value();
    s.machineNo = Edt_MachineNo->text();
    s.productLine = EdProductLineId->text();
    s.ignoreSafety = CBTmp1->isChecked();
    // Falls back to the first ratio if no button is checked. With the 75% button checked the loop
    // ends with 2, and OffsetRatioOf combines that with the state of the check box.
    int offsetIndex = 0;
    for (size_t i = 0; i < OffsetItems.size(); ++i) {
        if (OffsetItems[i]->isChecked())
            offsetIndex = static_cast<int>(i);
    }
    s.offsetRatio = OffsetRatioOf(CbYJOfsetPercent->isChecked(), offsetIndex);
    s.jtImgFromNgTable = CB_JtImgFromNgTable->isChecked();
    s.errInputCode = CbErrInputCode->isChecked();
    if (!m_host.offlineStation) {
        QString path = Edt_DebugSavePath->text();
        // Removes a single closing backslash, so the path is stored without it whether it was
        // typed or picked: "D:\Data\" is saved as "D:\Data".
        if (path.endsWith(QLatin1Char('\\')))
            path.chop(1);
        s.debugProgSavePath = path;
    }
    s.pubSaveStudyData = CbSaveStudyData->isChecked();
    s.regMMvspIndex = ChosenResolution();
    s.newLight = CbNewLight->isChecked();
    s.shortNeedStudy = CbShortNeedStudy->isChecked();
    s.openCameraScanCode = CbOpenCameraScanCode->isChecked();

    // Everything is written before anything is put in force, so a failed save leaves the machine
    // on the settings it had.
    QString error;
    if (!SaveSettings(s, &error)) {
        qCWarning(lcSystemInfo) << "machine settings not saved:" << error;
        gPublicFunc.ShowDialog(Msg("S2328"), kDialogError);
        // Puts the current settings back into the widgets, so the window doesn't go on showing
        // values that were not saved. The user's edits are lost, and the window stays open.
        ShowSettings();
        return;
    }
    PutSettingsInForce(s);
    // Runs after the new settings are in force, so the host resets the calibration with those
    // already applied.
    if (m_host.offlineStation && m_host.resetOfflineCalibration)
        m_host.resetOfflineCalibration();
    // Switching the light curtain off is never silent: the host is asked to show its security
    // panel and the user has to answer a warning before the success message comes. Ticking the box
    // alone does nothing until confirm gets this far.
    if (s.ignoreSafety) {
        if (m_host.showSecurityPanel)
            m_host.showSecurityPanel(true);
        gPublicFunc.ShowDialog(Msg("S2287"), kDialogWarning);
    }
    gPublicFunc.ShowTimedMessage(Msg("S1568"));
    // Ends in done(), which looks at the light curtain setting once more.
    accept();
}

void TFrmSystemInfo::BtnDefaultClick()
{
    // The question is made of two messages on separate lines. Declining it leaves settings and
    // edits as they are.
    if (!gPublicFunc.ShowDialog(Msg("S2045") + QLatin1Char('\n') + Msg("S2046"), kDialogYesNo))
        return;
    // The defaults depend on the name of the motion card, which is empty when there is no motion
    // object. The edits aren't consulted, and ShowSettings then replaces them.
    ApplyDefaults(gMotion ? gMotion->CardName() : QString());
    ShowSettings();
}

void TFrmSystemInfo::TakePosition(const char *messageId, QLineEdit *xEdit, QLineEdit *yEdit, int digits)
{
    // The question comes first even when there is no motion object; in that case the answer has no
    // effect and the edits keep their texts.
    if (!gPublicFunc.ShowDialog(Msg(messageId), kDialogYesNo) || !gMotion)
        return;
    double x = 0, y = 0;
    gMotion->GetXY(0, x, y);
    // A negative count skips this rounding, but Fixed2 still writes two decimals. With 2 digits,
    // an x of 123.456 becomes 123.46 before it is formatted.
    if (digits >= 0) {
        x = gPublicFunc.RoundDecimals(digits, x);
        y = gPublicFunc.RoundDecimals(digits, y);
    }
    // A null edit leaves that axis out: Button3 passes only an X edit, so the Y position is read
    // but not used.
    if (xEdit)
        xEdit->setText(Fixed2(x));
    if (yEdit)
        yEdit->setText(Fixed2(y));
}

void TFrmSystemInfo::FindLimit(QLineEdit *edit)
{
    // Axis 0 is X and 1 is Y; direction -1 searches towards the minimum and 1 towards the maximum.
    // Edt_MotionYMin0 gives axis 1 and direction -1. An edit outside the four limits would count
    // as Y maximum, so callers must pass one of them.
    const int axis = edit == Edt_MotionXMin0 || edit == Edt_MotionXMax0 ? 0 : 1;
    const int direction = edit == Edt_MotionXMin0 || edit == Edt_MotionYMin0 ? -1 : 1;
    double limit = 0;
    // The search gets BtnStopClick as its callback for stopping the stage. The edit is written
    // only when a limit was found; otherwise it keeps its old text.
    if (SystemInfoRules::FindLimit(
            axis, direction, [this] { BtnStopClick(); }, limit))
        edit->setText(Fixed2(limit));
}

void TFrmSystemInfo::BtnStopClick()
{
    // During a test the button has no effect, so it can't stop the stage under a running
    // inspection.
    if (gTestRunning.load() || !gMotion)
        return;
    // The host's check state is read before the stop and the grab and put back after them, so it
    // survives whatever those do to the view. Without the reading callback, false is put back.
    const bool viewComp = m_host.viewCompChecked ? m_host.viewCompChecked() : false;
    gMotion->StopXY();
    gPublicFunc.GrabToFovView(200, 1);
    if (m_host.setViewCompChecked)
        m_host.setViewCompChecked(viewComp);
    gPublicFunc.ShowCompFramesInView(false);
}

void TFrmSystemInfo::BtnBaseParaClick()
{
    // Both sides are put in upper case, so the comparison ignores case. Anyone else gets a short
    // message and neither dialog opens.
    if (gUserType.toUpper() != LoginRules::kAdministrator.toUpper()) {
        gPublicFunc.ShowTimedMessage(Msg("S2291"));
        return;
    }
    bool changed = false;
    // Chosen by the light setting in force, not by the CbNewLight box, so a tick that isn't
    // confirmed yet doesn't change which dialog opens.
    if (gNewLight.load()) {
        TFrmSysInfoBaseNew form(this);
        form.exec();
        changed = form.ResolvingPowerChanged();
    } else {
        TSysInfoBaseFM form(this);
        form.exec();
        changed = form.ResolvingPowerChanged();
    }
    // A changed resolving power leads to the reset to defaults. That goes through BtnDefaultClick,
    // so the user is still asked and may decline.
    if (changed)
        BtnDefaultClick();
}

void TFrmSystemInfo::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    // Makes the tool strip as wide as the window inside the layout margins: a window of 1000
    // pixels with margins of 10 on either side gives 980.
    PanTools->setFixedWidth(width() - layout()->contentsMargins().left() -
                            layout()->contentsMargins().right());
}

void TFrmSystemInfo::ShowSecurityPanelIfBypassed()
{
    // Tests the stored switch rather than CBTmp1, so a tick dropped by cancelling doesn't bring
    // the panel up. It only ever asks for the panel to be shown, never hidden.
    if (gAoiSys.LightCurtainSwitch == QLatin1String("Y") && m_host.showSecurityPanel)
        m_host.showSecurityPanel(true);
}

void TFrmSystemInfo::closeEvent(QCloseEvent *event)
{
    TBaseForm::closeEvent(event);
    // One closing may pass through here as well as through done(). The second call does no more
    // than ask for the same panel again.
    ShowSecurityPanelIfBypassed();
}

// Accepting and rejecting both end here, so the panel check also runs when the window goes away by
// a button or Escape.
void TFrmSystemInfo::done(int result)
{
    TBaseForm::done(result);
    ShowSecurityPanelIfBypassed();
}

bool TFrmSystemInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit *edit : {Edt_MotionXMin0, Edt_MotionXMax0, Edt_MotionYMin0, Edt_MotionYMax0}) {
            if (watched == edit) {
                FindLimit(edit);
                // Swallows the double click, so the edit doesn't also select the word under the
                // mouse.
                return true;
            }
        }
    }
    // Everything else goes on to the base class; without this the four edits would miss whatever
    // filtering it does.
    return TBaseForm::eventFilter(watched, event);
}
