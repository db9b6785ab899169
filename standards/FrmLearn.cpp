/*
 * Shows a window that the inspection rejected, tests it again with edited parameters and teaches
 * it to the standard library by study, replacement or derivation. Records arrive in two ways:
 * WMLearnRecord takes one from the thread manager and shows it modally, while WMLearnQueue walks
 * through queued learn files, with StepOn posting each next step. In both, m_record holds the
 * tested window and m_work the standard image data being edited. InspectCurrent fills m_work,
 * ShowCurrent draws it, the control handlers change it, and only ConfirmEditActExecute writes
 * edited parameters to the table. Closing is part of the flow: FormCloseQuery may refuse it and
 * present the next record instead. m_busy marks the time in which code, not the operator, sets the
 * controls.
 */
#include "standards/FrmLearn.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmAoiFov.h"
#include "editor/MyFrame.h"
#include "editor/ProgramSetRules.h"
#include "editor/ResultViews.h"
#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/NamedWidget.h"
#include "foundation/PublicFunc.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/DoVision.h"
#include "machine/ThreadManage.h"
#include "standards/FrmDerive.h"
#include "standards/FrmModeFm.h"
#include "standards/FrmPictureBoxes.h"
#include "standards/FrmSelectLearnQueue.h"
#include "standards/LearnQueue.h"
#include "vision/BitmapPrimitives.h"
#include "vision/CopperCheck.h"
#include "vision/HoleCheck.h"
#include "vision/PictureCodecs.h"
#include "vision/RedGlueCheck.h"
#include "vision/ShortCheck.h"
#include "vision/SolderFunctions.h"
#include "vision/WaveSolderCheck.h"
#include "vision/dispatch/DctTest.h"
#include "vision/dispatch/StandardLocate.h"
#include "vision/dispatch/WindowChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kLearnOwner = 9; // the learning windows' dispatcher keeps its own solder-paste table

// The keys are object names of widgets, actions and tab pages, so renaming a control also means
// renaming its key here. Each row holds simplified Chinese, English, traditional Chinese and
// Japanese, in that order. One key may serve several controls: LblIcLength names a label on the IC
// panel and one on the chip page.
const CaptionTable &Texts()
{
    static const CaptionTable texts = {
        {"FrmLearn", {"学习窗口", "Learning Window", "學習窗口", "学習ウィンドウ"}},
        {"StudyAct", {"学习", "Study", "學習", "学習"}},
        {"BtnEMPStudy", {"加重学习", "Emphasised study", "加重學習", "重点学習"}},
        {"ReplaceAct", {"替换标准", "Replace standard", "替換標準", "標準を置換"}},
        {"DeriveAct", {"派生标准", "Derive standard", "派生標準", "標準を派生"}},
        {"ActCancleStudy", {"撤销学习", "Undo study", "撤銷學習", "学習を取り消す"}},
        {"ModeAct", {"模式设置", "Mode setting", "模式設定", "モード設定"}},
        {"CloseAct", {"关闭", "Close", "關閉", "閉じる"}},
        {"BtSelect", {"选择", "Select", "選擇", "選択"}},
        {"ConfirmEditAct", {"确定修改", "Confirm edit", "確定修改", "変更を確定"}},
        {"CancelEditAct", {"取消修改", "Cancel edit", "取消修改", "変更を取消"}},
        {"LearnAutoCheck", {"学习自动关闭", "Close after study", "學習自動關閉", "学習後に閉じる"}},
        {"Rotate180Check",
         {"旋转待测图180度", "Turn tested picture by 180 degrees", "旋轉待測圖180度", "検査画像を180度回転"}},
        {"C_JX", {"极性检测", "Polarity check", "極性檢測", "極性検査"}},
        {"GpbParams",
         {"当前检测参数", "Current inspection parameters", "當前檢測參數", "現在の検査パラメータ"}},
        {"GpbResult", {"测试结果", "Test result", "測試結果", "検査結果"}},
        {"LblDxCap", {"X偏移(mm):", "Offset X (mm):", "X偏移(mm):", "Xずれ(mm):"}},
        {"LblDyCap", {"Y偏移(mm):", "Offset Y (mm):", "Y偏移(mm):", "Yずれ(mm):"}},
        {"LblJdCap", {"角度:", "Angle:", "角度:", "角度:"}},
        {"LblEdtDx", {"允许X偏移:", "Allowed X:", "允許X偏移:", "許容X:"}},
        {"LblEdtDy", {"允许Y偏移:", "Allowed Y:", "允許Y偏移:", "許容Y:"}},
        {"LblEdtAngle", {"允许角度:", "Allowed angle:", "允許角度:", "許容角度:"}},
        {"LblWCxs", {"误差倍数:", "Error multiple:", "誤差倍數:", "誤差倍率:"}},
        {"LblWCfw", {"误差范围:", "Error range:", "誤差範圍:", "誤差範囲:"}},
        {"LblSmall", {"小", "Small", "小", "小"}},
        {"LblLarge", {"大", "Large", "大", "大"}},
        {"LblIcLength", {"Ic脚检测长度", "IC pin length", "Ic腳檢測長度", "IC足検査長"}},
        {"CBbfhAutoPickup", {"自动", "Auto", "自動", "自動"}},
        {"CkbFootFn", {"填充", "Fill", "填充", "塗りつぶし"}},
        {"CkbFootFree", {"方向不定", "Direction free", "方向不定", "方向不定"}},
        {"LblShortTy", {"投影阈值:", "Projection:", "投影閾值:", "投影しきい値:"}},
        {"LblShortFg", {"差异阈值:", "Difference:", "差異閾值:", "差分しきい値:"}},
        {"LblHoleFz", {"分割阈值:", "Segmentation:", "分割閾值:", "分割しきい値:"}},
        {"LblHoleTy", {"面积阈值:", "Area:", "面積閾值:", "面積しきい値:"}},
        {"LblShort2", {"分割阈值:", "Segmentation:", "分割閾值:", "分割しきい値:"}},
        {"LblCu",
         {"分割/成分/面积增量:", "Segment/composition/area:", "分割/成分/面積增量:", "分割/成分/面積:"}},
        {"LblChip",
         {"阈值/灰度/灰度差:", "Threshold/grey/difference:", "閾值/灰度/灰度差:", "しきい値/濃淡/差:"}},
        {"TsShort", {"短路", "Short", "短路", "ショート"}},
        {"TsHole", {"孔洞引脚", "Hole pins", "孔洞引腳", "穴ピン"}},
        {"TsBfh", {"波峰焊", "Wave soldering", "波峰焊", "フロー半田"}},
        {"TsSolder", {"(红胶)锡膏检测", "(Red glue) solder paste", "(紅膠)錫膏檢測", "(赤接着)半田ペースト"}},
        {"TsShort2", {"波峰焊短路", "Wave solder short", "波峰焊短路", "フロー半田ショート"}},
        {"TsOther", {"其他", "Other", "其他", "その他"}},
        {"TsCuImpurity", {"铜箔异物", "Copper impurity", "銅箔異物", "銅箔異物"}},
        {"TsChip", {"CHIP焊点", "Chip joints", "CHIP焊點", "CHIP半田"}},
        {"LblBfhfz", {"焊点阈值", "Joint threshold", "焊點閾值", "半田しきい値"}},
        {"LblBfhGrayfz", {"灰度阈值", "Grey threshold", "灰度閾值", "濃淡しきい値"}},
        {"LblBfhGraydiff", {"灰度差", "Grey difference", "灰度差", "濃淡差"}},
        {"LblBfhSolderRange", {"焊锡范围", "Solder range", "焊錫範圍", "半田範囲"}},
        {"LblBfhPin", {"引脚", "Pin", "引腳", "ピン"}},
        {"LblBfhSolderHole", {"焊孔", "Solder hole", "焊孔", "半田穴"}},
        {"LblBfhBrightfz", {"亮度阈值", "Brightness threshold", "亮度閾值", "明るさしきい値"}},
        {"LblBfhHoleAdjust", {"孔调整", "Hole adjustment", "孔調整", "穴調整"}},
        {"GpbSn", {"锡膏面积", "Solder paste area", "錫膏面積", "半田ペースト面積"}},
        {"LblFgfzAdd", {"分割阈值增量", "Segmentation increment", "分割閾值增量", "分割しきい値増分"}},
        {"LblPositionAdd", {"分隔线偏移值", "Dividing-line offset", "分隔線偏移值", "分割線オフセット"}},
        {"LblMaskSizeAdd", {"屏蔽厚度增量", "Mask thickness increment", "屏蔽厚度增量", "マスク厚さ増分"}},
        {"LblSnAreaWcfw", {"面积允差", "Area tolerance", "面積允差", "面積許容差"}},
        {"LblSolderArea", {"标准面积", "Taught area", "標準面積", "標準面積"}},
        {"LblSnAreaResult", {"实测面积", "Measured area", "實測面積", "実測面積"}},
        {"LblCuDpxs", {"面积倍数", "Area multiple", "面積倍數", "面積倍率"}},
        {"LblCuAreaBz", {"标准", "Standard", "標準", "標準"}},
        {"LblCuAreaResult", {"实测", "Measured", "實測", "実測"}},
        {"BtnConfirmSnPara", {"确认样本", "Confirm sample", "確認樣本", "サンプル確認"}},
        {"BtnSolderView", {"观察", "View", "觀察", "表示"}},
        {"BtnShort2View", {"查看", "View", "查看", "表示"}},
        {"BtnCuView", {"观察", "View", "觀察", "表示"}},
        {"BtnViewChip", {"观察", "View", "觀察", "表示"}},
    };
    return texts;
}

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

QString Fixed2(double v)
{
    return QString::number(v, 'f', 2);
}

// "#####0.##": at most two decimals, none shown when they are zero.
QString UpToTwo(double v)
{
    QString text = QString::number(v, 'f', 2);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

void SetRed(QLabel *label, bool red)
{
    label->setStyleSheet(red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Positions and thresholds go
// through this function so that they round the same way throughout the window.
int ToInt(double v)
{
    return static_cast<int>(RoundHalfEven(v));
}

// The range starts at 0; the bars for signed increments get a negative minimum afterwards in
// BuildParameterPages.
QScrollBar *Bar(QWidget *parent, const char *name, int maximum)
{
    auto *bar = Named<QScrollBar>(parent, name);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, maximum);
    return bar;
}

// Must hold before gdsStandardImg is dereferenced: the table may not exist or may be closed. The
// callers leave their work undone in that case.
bool StandardTablesReady()
{
    return gdsStandardImg && gdsStandardImg->Active();
}

} // namespace

// The captions are looked up by object name, so BuildLayout has to create the controls before
// ApplyTexts runs. The record is initialised first and released in the destructor.
TFrmLearn::TFrmLearn(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmLearn"));
    siLang1 = new TsiLang(this);
    m_dct = std::make_unique<TDctTest>(kLearnOwner);
    m_dsLearn = std::make_unique<TdsLearn>();
    m_dsJt = std::make_unique<TdsJt>();
    InitLearnRecord(m_record);
    BuildLayout();
    ApplyLanguage();
    ApplyTexts(gLanguage.load());
}

// The frame was placed on the panel of the field view, so it is freed explicitly here. The global
// pointer is cleared only if it still points to this window, so that a newer window stays
// registered.
TFrmLearn::~TFrmLearn()
{
    if (m_fieldFrame)
        m_fieldFrame->Free();
    FreeLearnRecord(m_record);
    if (gFrmLearn == this)
        gFrmLearn = nullptr;
}

// Creates the controls from top to bottom and connects the parameter handlers at the very end,
// when ranges and starting values are set, so that building the window does not count as editing.
// Tabs get no text here; ApplyTexts supplies it.
void TFrmLearn::BuildLayout()
{
    auto *root = new QVBoxLayout(this);

    auto *pictures = new QHBoxLayout();
    const auto box = [this](const char *boxName, const char *pictureName, QLabel *&picture) {
        auto *area = Named<QScrollArea>(this, boxName);
        picture = Named<QLabel>(area, pictureName);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        area->setWidget(picture);
        area->setWidgetResizable(false);
        area->setMinimumSize(220, 180);
        // Three objects are watched because the events arrive at different places: a resize at the
        // scroll area, the wheel at its viewport, and dragging at the picture label. eventFilter
        // tells them apart by the watched object.
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
        picture->installEventFilter(this);
        return area;
    };
    DcBox = box("DcBox", "DcImage", DcImage);
    BzBox = box("BzBox", "BzImage", BzImage);
    pictures->addWidget(DcBox);
    pictures->addWidget(BzBox);
    root->addLayout(pictures);
    // BzBox leads and DcBox follows, so that the same spot of both pictures stays in view. There
    // is no connection in the other direction.
    connect(BzBox->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { DcBox->horizontalScrollBar()->setValue(v); });
    connect(BzBox->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { DcBox->verticalScrollBar()->setValue(v); });

    auto *result = Named<QGroupBox>(this, "GpbResult");
    auto *rg = new QGridLayout(result);
    const auto caption = [](QWidget *parent, const char *name) { return Named<QLabel>(parent, name); };
    RDxmm = Named<QLabel>(result, "RDxmm");
    RDymm = Named<QLabel>(result, "RDymm");
    JdLabel = Named<QLabel>(result, "JdLabel");
    LBL_CY = Named<QLabel>(result, "LBL_CY");
    WCLabel = Named<QLabel>(result, "WCLabel");
    LblNgType = Named<QLabel>(result, "LblNgType");
    rg->addWidget(caption(result, "LblDxCap"), 0, 0);
    rg->addWidget(RDxmm, 0, 1);
    rg->addWidget(caption(result, "LblDyCap"), 0, 2);
    rg->addWidget(RDymm, 0, 3);
    rg->addWidget(caption(result, "LblJdCap"), 0, 4);
    rg->addWidget(JdLabel, 0, 5);
    rg->addWidget(LBL_CY, 1, 0);
    rg->addWidget(WCLabel, 1, 1);
    rg->addWidget(LblNgType, 1, 2, 1, 4);
    root->addWidget(result);

    auto *params = Named<QGroupBox>(this, "GpbParams");
    auto *pg = new QGridLayout(params);
    Edt_Dx = Named<QLineEdit>(params, "Edt_Dx");
    Edt_Dy = Named<QLineEdit>(params, "Edt_Dy");
    Edt_Angle = Named<QLineEdit>(params, "Edt_Angle");
    WCxsEdit = Named<QLineEdit>(params, "WCxsEdit");
    WCfwEdit = Named<QLineEdit>(params, "WCfwEdit");
    WCfwEdit->setReadOnly(true);
    for (QLineEdit *edit : {Edt_Dx, Edt_Dy, Edt_Angle, WCxsEdit, WCfwEdit})
        edit->setMaximumWidth(100);
    // Holds the error multiple in hundredths, so 0 to 1000 stands for 0.00 to 10.00.
    DPXSscrollbar = Bar(params, "DPXSscrollbar", 1000);
    C_JX = Named<QCheckBox>(params, "C_JX");
    pg->addWidget(caption(params, "LblEdtDx"), 0, 0);
    pg->addWidget(Edt_Dx, 0, 1);
    pg->addWidget(caption(params, "LblEdtDy"), 0, 2);
    pg->addWidget(Edt_Dy, 0, 3);
    pg->addWidget(caption(params, "LblEdtAngle"), 0, 4);
    pg->addWidget(Edt_Angle, 0, 5);
    pg->addWidget(caption(params, "LblWCxs"), 1, 0);
    pg->addWidget(WCxsEdit, 1, 1);
    pg->addWidget(caption(params, "LblSmall"), 1, 2);
    pg->addWidget(DPXSscrollbar, 1, 3);
    pg->addWidget(caption(params, "LblLarge"), 1, 4);
    pg->addWidget(caption(params, "LblWCfw"), 2, 0);
    pg->addWidget(WCfwEdit, 2, 1);
    pg->addWidget(C_JX, 2, 2, 1, 2);

    PanIc = Named<QWidget>(params, "PanIc");
    auto *ic = new QHBoxLayout(PanIc);
    ic->setContentsMargins(0, 0, 0, 0);
    LblIcLeft = Named<QLabel>(PanIc, "LblIcLeft");
    LblIcRight = Named<QLabel>(PanIc, "LblIcRight");
    LblIcLeft->setStyleSheet(QStringLiteral("background: #808080"));
    LblIcRight->setStyleSheet(QStringLiteral("background: #00c000"));
    ic->addWidget(LblIcLeft);
    ic->addWidget(LblIcRight);
    ic->addStretch();
    PanIcSpe = Named<QWidget>(params, "PanIcSpe");
    auto *ics = new QHBoxLayout(PanIcSpe);
    ics->setContentsMargins(0, 0, 0, 0);
    SE_IcInspectLength = Named<QSpinBox>(PanIcSpe, "SE_IcInspectLength");
    SE_IcInspectLength->setRange(0, 100);
    ics->addWidget(caption(PanIcSpe, "LblIcLength"));
    ics->addWidget(SE_IcInspectLength);
    pg->addWidget(PanIc, 3, 0, 1, 3);
    pg->addWidget(PanIcSpe, 3, 3, 1, 3);

    PageControl = Named<QTabWidget>(params, "PageControl");
    const auto page = [this](const char *name) {
        auto *w = Named<QWidget>(PageControl, name);
        PageControl->addTab(w, QString());
        return w;
    };
    TsShort = page("TsShort");
    TsHole = page("TsHole");
    TsBfh = page("TsBfh");
    TsSolder = page("TsSolder");
    TsShort2 = page("TsShort2");
    TsOther = page("TsOther");
    TsCuImpurity = page("TsCuImpurity");
    TsChip = page("TsChip");
    // Adds one line below whatever the page already holds and creates the page's grid on first
    // use. BuildParameterPages later looks up that grid to add its buttons, so the rows of a page
    // have to come before it.
    const auto row = [&](QWidget *pageWidget, const char *label, std::initializer_list<QWidget *> widgets) {
        auto *layout = qobject_cast<QGridLayout *>(pageWidget->layout());
        if (!layout)
            layout = new QGridLayout(pageWidget);
        const int r = layout->rowCount();
        layout->addWidget(caption(pageWidget, label), r, 0);
        int c = 1;
        for (QWidget *w : widgets)
            layout->addWidget(w, r, c++);
    };
    SbTy = Bar(TsShort, "SbTy", 255);
    EdTy = Named<QLineEdit>(TsShort, "EdTy");
    SbFg = Bar(TsShort, "SbFg", 255);
    Edt_ShortFz = Named<QLineEdit>(TsShort, "Edt_ShortFz");
    row(TsShort, "LblShortTy", {SbTy, EdTy});
    row(TsShort, "LblShortFg", {SbFg, Edt_ShortFz});
    ScbShortFz = Bar(TsHole, "ScbShortFz", 255);
    EdShortFz = Named<QLineEdit>(TsHole, "EdShortFz");
    ScbTyfz = Bar(TsHole, "ScbTyfz", 10000);
    EdTyfz = Named<QLineEdit>(TsHole, "EdTyfz");
    row(TsHole, "LblHoleFz", {ScbShortFz, EdShortFz});
    row(TsHole, "LblHoleTy", {ScbTyfz, EdTyfz});
    static const char *const crestNames[8] = {"Scb_bfhfz",          "Scb_bfhGrayfz",    "Scb_bfhGraydiff",
                                              "Scb_bfhSolderRange", "Scb_bfhPin",       "Scb_BfhSolderHole",
                                              "Scb_bfhBrightfz",    "Scb_bfhHoleAdjust"};
    auto *crest = new QGridLayout(TsBfh);
    static const char *const crestLabels[8] = {"LblBfhfz",          "LblBfhGrayfz",    "LblBfhGraydiff",
                                               "LblBfhSolderRange", "LblBfhPin",       "LblBfhSolderHole",
                                               "LblBfhBrightfz",    "LblBfhHoleAdjust"};
    // Two bands of four, each with its labels above its spin boxes: index 5 has its label in row
    // 2, column 1 and its box in row 3 below it. The order of the eight names is a contract:
    // FillPage, ConfirmEditActExecute and RetestCrest list the record's fields in the same order
    // and match them by index alone.
    for (int i = 0; i < 8; ++i) {
        CrestValues[i] = Named<QSpinBox>(TsBfh, crestNames[i]);
        CrestValues[i]->setRange(-10000, 10000);
        crest->addWidget(caption(TsBfh, crestLabels[i]), (i / 4) * 2, i % 4);
        crest->addWidget(CrestValues[i], (i / 4) * 2 + 1, i % 4);
    }
    CBbfhAutoPickup = Named<QCheckBox>(TsBfh, "CBbfhAutoPickup");
    CkbFootFn = Named<QCheckBox>(TsBfh, "CkbFootFn");
    CkbFootFree = Named<QCheckBox>(TsBfh, "CkbFootFree");
    crest->addWidget(CBbfhAutoPickup, 4, 0);
    crest->addWidget(CkbFootFn, 4, 1);
    crest->addWidget(CkbFootFree, 4, 2);
    new QGridLayout(TsOther);
    ScbFgyzShort2 = Bar(TsShort2, "ScbFgyzShort2", 255);
    EdFgyzShort2 = Named<QLineEdit>(TsShort2, "EdFgyzShort2");
    row(TsShort2, "LblShort2", {ScbFgyzShort2, EdFgyzShort2});
    EdCuFgyzAdd = Named<QLineEdit>(TsCuImpurity, "EdCuFgyzAdd");
    EdCuCfyzAdd = Named<QLineEdit>(TsCuImpurity, "EdCuCfyzAdd");
    EdCuAreaYzAdd = Named<QLineEdit>(TsCuImpurity, "EdCuAreaYzAdd");
    row(TsCuImpurity, "LblCu", {EdCuFgyzAdd, EdCuCfyzAdd, EdCuAreaYzAdd});
    Edt_Chipfz = Named<QLineEdit>(TsChip, "Edt_Chipfz");
    Edt_ChipGrayfz = Named<QLineEdit>(TsChip, "Edt_ChipGrayfz");
    Edt_ChipGraydiff = Named<QLineEdit>(TsChip, "Edt_ChipGraydiff");
    row(TsChip, "LblChip", {Edt_Chipfz, Edt_ChipGrayfz, Edt_ChipGraydiff});
    SBChip = Bar(TsChip, "SBChip", 100);
    lblchiplength = Named<QLabel>(TsChip, "lblchiplength");
    row(TsChip, "LblIcLength", {SBChip, lblchiplength});
    // Has to follow the rows above, because it appends buttons to the grids of the TsShort2,
    // TsCuImpurity and TsChip pages.
    BuildParameterPages();
    pg->addWidget(PageControl, 4, 0, 1, 6);
    root->addWidget(params);

    auto *checks = new QHBoxLayout();
    Rotate180Check = Named<QCheckBox>(this, "Rotate180Check");
    LearnAutoCheck = Named<QCheckBox>(this, "LearnAutoCheck");
    LblDisp = Named<QLabel>(this, "LblDisp");
    checks->addWidget(Rotate180Check);
    checks->addWidget(LearnAutoCheck);
    checks->addWidget(LblDisp, 1);
    root->addLayout(checks);
    // Turning changes only what is displayed and what later tests use as their picture; it is no
    // edit to confirm. The m_busy test keeps a change made during ShowCurrent from starting it a
    // second time.
    connect(Rotate180Check, &QCheckBox::toggled, this, [this] {
        if (!m_busy)
            ShowCurrent(false);
    });

    const auto action = [this](const char *name, auto handler) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The action passes itself as sender because StudyActExecute tells a normal study from an
    // emphasised one by comparing the sender with BtnEMPStudy.
    StudyAct = action("StudyAct", [this] { StudyActExecute(StudyAct); });
    ReplaceAct = action("ReplaceAct", [this] { ReplaceActExecute(); });
    DeriveAct = action("DeriveAct", [this] { DeriveActExecute(); });
    ActCancleStudy = action("ActCancleStudy", [this] { ActCancleStudyExecute(); });
    ModeAct = action("ModeAct", [this] { ModeActExecute(); });
    CloseAct = action("CloseAct", [this] { CloseActExecute(); });
    ConfirmEditAct = action("ConfirmEditAct", [this] { ConfirmEditActExecute(); });
    CancelEditAct = action("CancelEditAct", [this] { CancelEditActExecute(); });
    const auto button = [this](const char *name, QAction *a) {
        auto *b = Named<QToolButton>(this, name);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    auto *buttons = new QHBoxLayout();
    BtnStudy = button("BtnStudy", StudyAct);
    BtnEMPStudy = Named<QPushButton>(this, "BtnEMPStudy");
    connect(BtnEMPStudy, &QPushButton::clicked, this, [this] { BtnEMPStudyClick(); });
    BtnReplace = button("BtnReplace", ReplaceAct);
    BtnDerive = button("BtnDerive", DeriveAct);
    BtnCancleStudy = button("BtnCancleStudy", ActCancleStudy);
    BtnMode = button("BtnMode", ModeAct);
    BtnConfirmEdit = button("BtnConfirmEdit", ConfirmEditAct);
    BtnCancelEdit = button("BtnCancelEdit", CancelEditAct);
    BtSelect = Named<QPushButton>(this, "BtSelect");
    connect(BtSelect, &QPushButton::clicked, this, [this] { BtSelectClick(); });
    BtnClose = button("BtnClose", CloseAct);
    for (QWidget *w :
         std::initializer_list<QWidget *>{BtnStudy, BtnEMPStudy, BtnReplace, BtnDerive, BtnCancleStudy,
                                          BtnMode, BtnConfirmEdit, BtnCancelEdit, BtSelect, BtnClose}) {
        w->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        buttons->addWidget(w);
    }
    buttons->addStretch();
    root->addLayout(buttons);

    auto *status = new QHBoxLayout();
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = Named<QLabel>(this, "StatusPanel");
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        status->addWidget(StatusPanels[i], i == 1 || i == 3 ? 1 : 0);
    }
    root->addLayout(status);

    ActCancleStudy->setEnabled(false);
    ConfirmEditAct->setEnabled(false);
    DisableLearnActions();
    ConnectParameterControls();
}

// Can be called repeatedly, also while a record is shown. m_pageCode is -1 until FillPage has run
// once; after that the window title belongs to the record, so it is saved before the general
// captions are applied and put back afterwards.
void TFrmLearn::ApplyTexts(int language)
{
    // Once a record was shown the caption names its test.
    const QString caption = windowTitle();
    WidgetHelpers::ApplyCaptions(this, Texts(), language);
    if (m_pageCode != -1)
        setWindowTitle(caption);
    // Actions are not widgets, so they are captioned separately here; the tool buttons take their
    // text from their action. An action without an entry keeps the text it has.
    for (QAction *a : findChildren<QAction *>()) {
        const QString text = WidgetHelpers::CaptionOf(Texts(), a->objectName(), language);
        if (!text.isEmpty())
            a->setText(text);
    }
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabText(i,
                                WidgetHelpers::CaptionOf(Texts(), PageControl->widget(i)->objectName(), language));
    // The solder page is named after its kind once one is shown.
    if (m_pageCode == 4)
        PageControl->setTabText(PageControl->indexOf(TsSolder),
                                m_record.CurInSpectKind.toUpper() == QLatin1String("RGLUE") ? Msg("S2486")
                                                                                            : Msg("S3016"));
}

// Applies the language on each show, since it may have changed while the window was hidden. The
// select button is offered only in study mode 5 or in a debug session, the same condition
// BtSelectClick checks again.
void TFrmLearn::FormShow()
{
    TBaseForm::FormShow();
    ApplyTexts(gLanguage.load());
    BtnClose->setFocus();
    const bool select = gStudyMode.load() == 5 || gDebugSessionActive.load();
    if (!select)
        LblDisp->clear();
    BtSelect->setVisible(select);
    // The captions and font of the language decide the room the controls need; buttons keep the
    // size of their last text and font until they are told again.
    for (QWidget *w : findChildren<QWidget *>()) {
        QEvent fontChange(QEvent::FontChange);
        QCoreApplication::sendEvent(w, &fontChange);
        w->updateGeometry();
    }
    layout()->invalidate();
    layout()->activate();
    // The window grows to what the captions need but never shrinks, so a size the operator
    // enlarged is kept.
    resize(sizeHint().expandedTo(size()));
}

void TFrmLearn::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // At the right edge of the screen, centred vertically.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        move(area.width() - frameGeometry().width() - 10,
             area.top() + ToInt((area.height() - frameGeometry().height()) / 2.0));
    }
}

// exec() returns only when the window is closed, so the caller's next lines run after the whole
// session, which may have covered several records. A window that is already visible is left alone,
// since a second exec() would nest another event loop.
void TFrmLearn::ShowModally()
{
    if (isVisible())
        return;
    exec();
}

// Deriving is open to all kinds, studying only to body kinds. This works from
// m_record.CurInSpectKind, so the record has to be in place first.
void TFrmLearn::EnableLearnActions()
{
    DeriveAct->setEnabled(true);
    const bool body = ImageHelpers::IsBodyKind(m_record.CurInSpectKind);
    StudyAct->setEnabled(body);
    BtnEMPStudy->setEnabled(body);
}

void TFrmLearn::DisableLearnActions()
{
    DeriveAct->setEnabled(false);
    StudyAct->setEnabled(false);
    BtnEMPStudy->setEnabled(false);
}

// Entry point for a single rejected window. If the window is already open it is only brought to
// the front; the waiting record is fetched by FormCloseQuery when the current one is closed.
// TakeLearnRecord returns true when nothing is pending, which is why success here means closing.
void TFrmLearn::WMLearnRecord()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (!gThreadManage)
        return;
    // With pause mode 1 and study mode 1 nothing is shown; the record is released so that it does
    // not remain pending.
    if (gPauseMode.load() == 1 && gStudyMode.load() == 1) {
        gThreadManage->ReleaseLearnRecord();
        return;
    }
    if (gThreadManage->TakeLearnRecord(m_record)) {
        close();
        return;
    }
    Rotate180Check->setChecked(false);
    // Two routes: outside pause mode 2, and for BGA in any mode, the values measured during the
    // run are shown as they came. In pause mode 2 the window is tested again against the current
    // standard, and a record that now passes is closed without being shown.
    if (gPauseMode.load() != 2 || m_record.CurInSpectKind.toUpper() == QLatin1String("BGA")) {
        ShowLearnRecord();
        return;
    }
    if (!InspectCurrent(m_record.ImgId, true)) {
        close();
        return;
    }
    EnableLearnActions();
    if (m_passed) {
        close(); // nothing to teach
        return;
    }
    ConfirmEditAct->setEnabled(false);
    ShowModally();
}

// Posts the call instead of making it. The handler or close event that asked for the step finishes
// first, and a long row of entries that are skipped runs as separate events rather than as ever
// deeper nested calls.
void TFrmLearn::StepOn()
{
    // What closing the window does during a walk: the next record.
    QPointer<TFrmLearn> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->WMLearnQueue();
        },
        Qt::QueuedConnection);
}

// The flag must fall before close(): with m_queueWalk still set, FormCloseQuery would read the
// closing as a wish for the next record, post another step and refuse to close.
void TFrmLearn::EndQueueWalk()
{
    m_queueWalk = false;
    if (isVisible())
        close();
}

// Carries out one step of the walk: it finds the next record, tests it and decides whether the
// operator needs to see it. Each way out either shows the record, posts the next step, opens the
// selection or ends the walk; a new exit that does none of these would leave the walk standing
// still.
void TFrmLearn::WMLearnQueue()
{
    m_queueWalk = true;
    if (!gThreadManage) {
        m_queueWalk = false;
        return;
    }
    tThreadManage &engine = *gThreadManage;
    TdsLearn &learn = *m_dsLearn;
    if (gPauseMode.load() == 1 && gStudyMode.load() == 1) {
        engine.ClearLearnQueue();
        learn.EmptyTable();
        m_dsJt->EmptyTable();
        EndQueueWalk();
        return;
    }
    const bool debug = gDebugSessionActive.load();
    // Stays within the loaded learn file while rows remain and no entry was chosen by hand. RecNo
    // counts from 1: with three rows, records 1 and 2 lead to Next, and record 3 leads on to the
    // next queue entry.
    if (learn.Active() && learn.RecordCount() > 0 && learn.RecNo() < learn.RecordCount() &&
        m_queueEntry == -1) {
        learn.Next();
    } else {
        learn.EmptyTable();
        // The cursor has reached the end, yet unchecked entries remain. The operator is told so
        // and offered the selection, instead of the walk ending silently.
        if (m_queueEntry == -1 && engine.UncheckedLearnQueueCount() > 0 &&
            engine.LearnQueueCursor() == engine.LearnQueueCount()) {
            TheDialogs().ShowDialog(Msg("S2569"), kDialogHint, true);
            m_queueEntry = -1;
            BtSelectClick();
            return;
        }
        QString entry;
        uint32_t tick = 0;
        bool checkedBefore = false;
        const int chosen = m_queueEntry;
        if (!engine.NextLearnQueueEntry(chosen, entry, tick, checkedBefore)) {
            EndQueueWalk();
            return;
        }
        // An entry that was looked at before is repeated only on request. After a refusal, an
        // entry picked by hand leads back to the selection, while one reached by walking is simply
        // passed over.
        if (checkedBefore &&
            !TheDialogs().ShowDialog(FormatMessage(Msg("S2570"), {engine.LearnQueueCursor()}), kDialogYesNo,
                                     true)) {
            if (chosen != -1) {
                m_queueEntry = -1;
                BtSelectClick();
            } else {
                StepOn();
            }
            return;
        }
        m_queueEntry = -1;
        QString learnFile, jtFile;
        const bool named = LearnQueue::ResolveLearnFiles(entry, debug, learnFile, jtFile);
        if (named)
            LearnQueue::WaitUntilSettled(tick);
        // A file that has no name or cannot be loaded does not stop the walk. The table is emptied
        // so that the next step takes a new queue entry and does not go on with rows of an earlier
        // file.
        if (!named || LearnQueue::LoadLearnFile(learn, learnFile) != LearnQueue::LoadResult::Loaded) {
            learn.EmptyTable();
            StepOn();
            return;
        }
        if (debug) {
            LearnQueue::LoadJtFile(*m_dsJt, jtFile);
            // A new file may use the same picture numbers for other pictures, so the remembered
            // number is dropped and the picture is fetched again.
            m_shownJtId = -1;
        }
        learn.First();
        if (learn.RecordCount() == 0) {
            StepOn();
            return;
        }
    }

    m_queueEntry = -1;
    LearnQueue::ReadLearnRow(learn, m_record, true);
    m_record.JtBmp = Bitmap24();
    if (debug)
        ShowQueueFieldPicture();
    LblDisp->setText(LearnQueue::QueueDisplay(Msg("S2568"), engine.LearnQueueCursor(),
                                              engine.LearnQueueCount(), learn.RecNo(), learn.RecordCount()));
    Rotate180Check->setChecked(false);
    // Tests without refreshing the window, since a record that passes may never be shown. A failed
    // load of the standard image skips the record.
    if (!InspectCurrent(m_record.ImgId, false)) {
        StepOn();
        return;
    }
    EnableLearnActions();
    ConfirmEditAct->setEnabled(false);
    if (!m_passed) {
        ShowQueueRecord();
        return;
    }
    // A record that passes is studied without asking, but only if its kind can be studied and its
    // standard has fewer studies than the configured number. With a limit of 10, a standard
    // studied 10 times is passed over.
    if (!StudyAct->isEnabled() || m_work.StudyQty >= gStudyQty.load()) {
        StepOn();
        return;
    }
    StudyActExecute(StudyAct);
    // A hidden window cannot be closed by the operator: it shows the studied record unless it
    // closes after a study by itself.
    if (!isVisible()) {
        if (LearnAutoCheck->isChecked())
            StepOn();
        else
            ShowQueueRecord();
    }
}

// Uses show() and not exec(), so WMLearnQueue returns at once. The walk goes on when the operator
// closes the window and FormCloseQuery posts the next step.
void TFrmLearn::ShowQueueRecord()
{
    ShowCurrent(true);
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
}

// Fetches the field picture only when the record refers to another one than the last, since
// neighbouring rows can share it. If the picture is not in the table, both the copy and the
// remembered number are reset, so the next record looks again.
void TFrmLearn::ShowQueueFieldPicture()
{
    int jtId = 0;
    m_dsLearn->GetJTID(jtId);
    if (jtId != m_shownJtId) {
        if (m_dsJt->Active() && m_dsJt->Locate(QStringLiteral("JtID"), jtId)) {
            m_dsJt->GetImg(m_fieldPicture);
            m_shownJtId = jtId;
            if (gFrmAoiFov)
                gFrmAoiFov->ShowPicture(m_fieldPicture);
        } else {
            m_fieldPicture = Bitmap24();
            m_shownJtId = -1;
            if (gFrmAoiFov)
                gFrmAoiFov->ShowPicture(Bitmap24());
        }
    }
    m_record.JtBmp = m_fieldPicture;
}

// Lays the measurements of the run over m_work, which must already hold the standard image data.
// For BGA the limit is worked out before RetestBga is called, because the score is built on top of
// that limit. The flag for chosen copper values is reset, so that values picked for an earlier
// record cannot reach this one.
void TFrmLearn::TakeMeasuredValues()
{
    m_cuViewed = false;
    m_work.OffX = m_record.Dpx;
    m_work.OffY = m_record.Dpy;
    m_work.Rotation = m_record.TxJd;
    m_curJd = m_record.CurJd;
    m_work.FoundX = m_record.CurDx;
    m_work.FoundY = m_record.CurDy;
    m_work.CheckScore = m_record.CurCy;
    m_work.SolderArea = m_record.SnAreaResult;
    m_work.AreaDifference = m_record.SnAreaCy;
    m_work.SolderOffset = m_record.CuAreaResult;
    const QString kind = m_record.CurInSpectKind.toUpper();
    if (kind == QLatin1String("HOLE")) {
        // The vision thread's score only says pass or fail; the page shows the area found.
        Bitmap24 worked;
        m_work.CheckScore = HoleCount(worked);
    } else if (kind == QLatin1String("BGA")) {
        m_work.Limit = ImageHelpers::GetInspectLimit(m_work.InspectKind, m_work.StudyQty, m_work.SHORTFZ,
                                                     m_work.DPXS, m_work.DDP, m_work.Dp);
        CollectBgaPads();
        m_work.CheckScore = RetestBga();
    }
}

// Shows the record with the values measured in the run and does no general new test. Order
// matters: the context is set before the standard images load, and TakeMeasuredValues comes after
// GetStdImgData, which fills the structure it writes into.
void TFrmLearn::ShowLearnRecord()
{
    LearnStudy::ReleaseStandardLinks();
    TakeSideContext();
    if (!StandardTablesReady() ||
        !m_dct->LoadStandardImages(*gdsStandardImg, m_record.ImgId, m_record.YjMmvsp1)) {
        close();
        return;
    }
    m_dct->GetStdImgData(m_record.ImgId, m_work);
    TakeMeasuredValues();
    ShowCurrent(true);
    EnableLearnActions();
    ConfirmEditAct->setEnabled(false);
    ShowModally();
}

// Tests the current window against the given standard image. The return value only says whether
// the test could run; whether the window passed is in m_passed. So true together with a failed
// window is the normal case for a record to teach.
bool TFrmLearn::InspectCurrent(int imgId, bool refresh)
{
    m_passed = false;
    LearnStudy::ReleaseStandardLinks();
    TakeSideContext();
    if (!StandardTablesReady() || !m_dct->LoadStandardImages(*gdsStandardImg, imgId, m_record.YjMmvsp1))
        return false;
    const QString kind = m_record.CurInSpectKind.toUpper();
    const bool short2 = kind == QLatin1String("SHORT2");
    // The solder colour samples may have changed since the last test, so they are read again for
    // the kinds that judge by them.
    if ((kind == QLatin1String("BGA") || kind == QLatin1String("SOLDER") ||
         kind == QLatin1String("SOLDER2")) &&
        gdsSnPara)
        m_dct->ReloadSnPara(*gdsSnPara);
    if (short2 && gThreadManage && gdsStandardD)
        m_dct->CollectShort2Pins(gThreadManage->WindowList(), m_record.StandardId, *gdsStandardImg,
                                 *gdsStandardD, m_record.YJIDD);
    if (kind != QLatin1String("BGA")) {
        // InspectWindow gets a local copy of the angle and may change it. The result is kept in
        // m_curJd, while m_record.DotJd remains the nominal angle from which ShowCurrent computes
        // the deviation.
        int angle = m_record.DotJd;
        tStdImgData rec;
        int tried = 0;
        Bitmap24 processed;
        bool pass = false;
        m_dct->InspectWindow(angle, m_record.YsDct, false, QString(), pass, rec, tried, processed);
        m_work = rec;
        m_curJd = angle;
        m_record.DcImage = processed;
        m_record.CurCy = rec.CheckScore;
        m_passed = pass;
        // For holes the score is replaced by the value HoleCount finds, which is what the page
        // displays. m_passed keeps the verdict of InspectWindow.
        if (kind == QLatin1String("HOLE")) {
            Bitmap24 worked;
            m_work.CheckScore = HoleCount(worked);
            m_record.CurCy = m_work.CheckScore;
        }
    } else {
        // BGA does not go through InspectWindow. The limit and the pad list have to be ready
        // before RetestBga, which uses both and sets m_passed itself.
        m_dct->GetStdImgData(imgId, m_work);
        m_work.Limit = ImageHelpers::GetInspectLimit(m_work.InspectKind, m_work.StudyQty, m_work.SHORTFZ,
                                                     m_work.DPXS, m_work.DDP, m_work.Dp);
        CollectBgaPads();
        m_work.CheckScore = RetestBga();
        m_record.CurCy = m_work.CheckScore;
    }
    // The pin images were gathered for this one test and are dropped again, whatever the result.
    if (short2)
        m_dct->ClearShort2Images();
    if (refresh)
        ShowCurrent(true);
    return true;
}

// Redraws the whole window from m_work and m_record. For the solder kinds this is more than
// drawing: FillPage tests SOLDER2 and BGA again, and may change the score and the limit. That is
// why the score is coloured and the tested picture drawn only after FillPage.
void TFrmLearn::ShowCurrent(bool firstShow)
{
    m_busy = true;
    LblNgType->clear();
    // A reference, not a copy: the limit assigned further down and the values FillPage changes are
    // visible through w straight away.
    const tStdImgData &w = m_work;
    RDxmm->setText(Fixed2(w.FoundX));
    RDymm->setText(Fixed2(w.FoundY));
    const double angle = Conversions::AngleDiff(w.JX, m_curJd, m_record.DotJd);
    JdLabel->setText(Fixed2(angle));
    // An offset or angle that exceeds its tolerance is shown in red; one that exactly equals it
    // still counts as allowed.
    SetRed(RDxmm, std::abs(w.FoundX) > w.Dx);
    SetRed(RDymm, std::abs(w.FoundY) > w.Dy);
    SetRed(JdLabel, std::abs(angle) > w.JD);
    StatusPanels[1]->setText(FormatMessage(Msg("S2437"), {m_record.MCompName, m_record.DImgName}));
    StatusPanels[3]->setText(FormatMessage(Msg("S3000"), {w.ImgId, m_record.StdImgDataLength - 1}));

    C_JX->setChecked(w.JX);
    Edt_Dx->setText(UpToTwo(w.Dx));
    Edt_Dy->setText(UpToTwo(w.Dy));
    Edt_Angle->setText(UpToTwo(w.JD));
    // Recomputed on each redraw, because the error multiple and the other inputs may have just
    // been edited.
    m_work.Limit = ImageHelpers::GetInspectLimit(w.InspectKind, w.StudyQty, w.SHORTFZ, w.DPXS, w.DDP, w.Dp);
    DPXSscrollbar->setValue(ToInt(w.DPXS * 100));
    WCxsEdit->setText(Fixed2(w.DPXS));
    WCfwEdit->setText(Fixed2(w.Limit) + QLatin1Char('%'));
    Rotate180Check->setEnabled(true);
    LBL_CY->setText(Msg("S2493"));

    // The standard picture is drawn on the first display only; later refreshes concern the tested
    // side. RetestSolder2 is the exception and draws its own marked standard.
    if (firstShow)
        ShowPictureInLabel(BzImage, w.StdImage.IsEmpty() ? m_record.BzImage : w.StdImage, false);
    // Emptied before FillPage so that a marked picture from an earlier test is not taken for the
    // current one. If FillPage does not supply a new one, the record's own picture is drawn.
    m_pageTested = Bitmap24();
    FillPage();
    // Holes have a pass rule of their own, checked against TyFz; for the other kinds a score above
    // the limit fails.
    if (m_record.CurInSpectKind.toUpper() == QLatin1String("HOLE"))
        SetRed(WCLabel, LearnStudy::HoleValueFails(w.CheckScore, w.TyFz));
    else
        SetRed(WCLabel, w.CheckScore > w.Limit);
    ShowPictureInLabel(DcImage, m_pageTested.IsEmpty() ? m_record.DcImage : m_pageTested,
                       Rotate180Check->isChecked());

    const QString kind = m_record.CurInSpectKind.toUpper();
    const bool ic = kind == QLatin1String("IC") || kind == QLatin1String("CHIP");
    if (ic) {
        SE_IcInspectLength->setValue(w.IcInspectLength);
        // The two coloured strips divide the width of the standard picture. With a width of 200
        // and an inspection length of 30 the left strip is 140 wide and the right one 60. The
        // right strip takes the remainder, so rounding never makes the two differ from the
        // picture's width.
        const int p = std::min(w.IcInspectLength, 100);
        const int standardWidth = BzImage->width();
        LblIcLeft->setFixedWidth(ToInt(standardWidth * (100 - p) / 100.0));
        LblIcRight->setFixedWidth(std::max(0, standardWidth - LblIcLeft->width()));
    }
    PanIc->setVisible(ic);
    PanIcSpe->setVisible(ic);
    DcImage->update();
    BzImage->update();
    ShowInFieldView();
    m_busy = false;
}

// Chooses one tab by inspection kind, fills it and names the window after it. The same record
// fields mean different things on different pages: SHORTFZ, for instance, is the difference
// threshold for SHORT, the segmentation threshold for HOLE and the area for CUIMPURITY. Kinds
// without a page of their own fall through to TsOther.
void TFrmLearn::FillPage()
{
    const tStdImgData &w = m_work;
    const QString kind = m_record.CurInSpectKind.toUpper();
    const QString value = Fixed2(w.CheckScore);
    int code = 6;
    QWidget *page = TsOther;
    QString title;
    WCLabel->setText(value);
    if (kind == QLatin1String("SHORT")) {
        code = 1;
        page = TsShort;
        title = FormatMessage(Msg("S2433"), {Msg("S2434"), w.StudyQty});
        SbTy->setValue(ToInt(w.TyFz));
        EdTy->setText(QString::number(ToInt(w.TyFz)));
        SbFg->setValue(w.SHORTFZ);
        Edt_ShortFz->setText(QString::number(w.SHORTFZ));
    } else if (kind == QLatin1String("HOLE")) {
        code = 2;
        page = TsHole;
        title = Msg("S2474");
        ScbShortFz->setValue(w.SHORTFZ);
        EdShortFz->setText(QString::number(w.SHORTFZ));
        ScbTyfz->setValue(ToInt(w.TyFz));
        EdTyfz->setText(QString::number(ToInt(w.TyFz)));
        LBL_CY->setText(Msg("S2492"));
    } else if (kind == QLatin1String("CREST")) {
        code = 3;
        page = TsBfh;
        title = Msg("S3014");
        const int values[8] = {m_record.bfhfz,          m_record.bfhGrayfz,    m_record.bfhGraydiff,
                               m_record.bfhSolderRange, m_record.bfhPin,       m_record.BfhSolderHole,
                               m_record.bfhBrightfz,    m_record.bfhHoleAdjust};
        // The wave soldering values come from m_record, not from m_work; RetestCrest writes the
        // operator's changes there too, so a refresh shows what was last set.
        for (int i = 0; i < 8; ++i)
            CrestValues[i]->setValue(values[i]);
        CBbfhAutoPickup->setChecked(m_record.bfhAutoPickup);
        CkbFootFn->setChecked(m_record.bfhFootFn);
        CkbFootFree->setChecked(m_record.bfhFootFree);
        // For this kind the score is a defect code and not a measure, so it is translated into
        // defect names.
        LblNgType->setText(QStringLiteral("NG:") + gPublicFunc.SolderDefectNames(ToInt(w.CheckScore)));
    } else if (kind == QLatin1String("RGLUE") || kind == QLatin1String("SOLDER") ||
               kind == QLatin1String("SOLDER2") || kind == QLatin1String("BGA")) {
        code = 4;
        page = TsSolder;
        title = kind == QLatin1String("RGLUE") ? Msg("S2486") : Msg("S3016");
        // Solder pages are tested on the picture as it was taken, so turning it is not offered
        // here.
        Rotate180Check->setEnabled(false);
        // Runs after the general score text was set, because it replaces that text and the score
        // with its own result.
        FillSolderPage(kind);
        if (kind == QLatin1String("BGA"))
            title = Msg("S3017");
    } else if (kind == QLatin1String("SHORT2")) {
        code = 5;
        page = TsShort2;
        title = Msg("S2434");
        ScbFgyzShort2->setValue(w.SHORTFZ);
        EdFgyzShort2->setText(QString::number(w.SHORTFZ));
    } else if (kind == QLatin1String("CUIMPURITY")) {
        code = 7;
        page = TsCuImpurity;
        title = Msg("S3014");
        Rotate180Check->setEnabled(false);
        EdCuFgyzAdd->setText(UpToTwo(w.TyFz));
        EdCuCfyzAdd->setText(QString::number(w.SHORTFX));
        EdCuAreaYzAdd->setText(QString::number(w.SHORTFZ));
    } else if (kind == QLatin1String("CHIP")) {
        code = 8;
        page = TsChip;
        title = Msg("S3030");
        Edt_Chipfz->setText(QString::number(m_record.bfhfz));
        Edt_ChipGrayfz->setText(QString::number(m_record.bfhGrayfz));
        Edt_ChipGraydiff->setText(QString::number(m_record.bfhGraydiff));
        SBChip->setValue(w.IcInspectLength);
        lblchiplength->setText(QString::number(w.IcInspectLength));
    } else {
        title = kind == QLatin1String("SILK") ? Msg("S2435")
                                              : FormatMessage(Msg("S2433"), {Msg("S2436"), w.StudyQty});
        WCLabel->setText(value + QLatin1Char('%'));
    }
    // The tabs are hidden only when the page changes. Refreshing the same page leaves its tab
    // alone, so the display does not jump while a value is being dragged.
    if (m_pageCode != code)
        for (int i = 0; i < PageControl->count(); ++i)
            PageControl->setTabVisible(i, false);
    const int index = PageControl->indexOf(page);
    PageControl->setTabVisible(index, true);
    PageControl->setCurrentIndex(index);
    setWindowTitle(title);
    m_pageCode = code;
}

// Marks the record in the field window: a yellow rectangle for the reference spot and a red frame
// for the component. Without a field window or field picture nothing is drawn.
void TFrmLearn::ShowInFieldView()
{
    try {
        if (!gFrmAoiFov || m_record.JtBmp.IsEmpty())
            return;
        TFrmAoiFov &view = *gFrmAoiFov;
        view.ShowPicture(m_record.JtBmp);
        TCanvasShape &shape = *view.ShpM;
        shape.Pen = QPen(Qt::yellow);
        shape.XorPen = false;
        shape.Width = m_record.YjWidth1;
        shape.Height = m_record.YjHeight1;
        // Turns a centre into a left edge: with pxM 300 and a width of 81, half the width is 40.5
        // and rounds to 40, so the shape starts at 260.
        shape.Left = ToInt(m_record.pxM) - ToInt(m_record.YjWidth1 / 2.0);
        shape.Top = ToInt(m_record.pyM) - ToInt(m_record.YjHeight1 / 2.0);
        shape.Visible = true;

        // Created on the first use and then kept for the life of this window. It only shows a
        // place, so it is fixed and cannot be moved by the operator.
        if (!m_fieldFrame) {
            m_fieldFrame = Tmyframe::Create(*view.PanViewMain);
            m_fieldFrame->SetName(QStringLiteral("FraLearn"));
            m_fieldFrame->Fixed = true;
            m_fieldFrame->CanMoveYn = false;
        }
        Tmyframe &frame = *m_fieldFrame;
        const Bitmap24 &standard = m_work.StdImage.IsEmpty() ? m_record.BzImage : m_work.StdImage;
        double w = standard.Width(), h = standard.Height();
        const double ppm = gPixelsPerMm.load();
        // The standard may have been taken at another resolution than the one in force. A width of
        // 100 pixels recorded at 20 pixels per millimetre becomes 200 when 40 apply now. Zero or
        // negative resolutions are left out, which also prevents a division by zero.
        if (m_record.YjMmvsp1 > 0 && m_record.YjMmvsp1 != ppm && ppm > 0) {
            w = w * ppm / m_record.YjMmvsp1;
            h = h * ppm / m_record.YjMmvsp1;
        }
        int extentW = 0, extentH = 0;
        // The frame needs two sizes: its own width and height, and the larger box it fills once
        // rotated. The box is centred on pxD and pyD, so the rotated frame remains centred on the
        // component.
        FieldFrames::RotatedExtent(ToInt(w), ToInt(h), m_record.DotJd, extentW, extentH);
        frame.WriteFx(m_record.DotJd);
        frame.WriteJx(false);
        frame.WriteFrameColor(static_cast<TColor>(0x0000FF));
        frame.WriteWidth1(ToInt(w));
        frame.WriteHeight1(ToInt(h));
        frame.Width = extentW;
        frame.Height = extentH;
        frame.Left = ToInt(m_record.pxD) - ToInt(extentW / 2.0);
        frame.Top = ToInt(m_record.pyD) - ToInt(extentH / 2.0);
        frame.Visible = true;
        frame.Repaint();
        QScrollArea &area = *view.ScbViewMain;
        area.horizontalScrollBar()->setValue(ToInt(m_record.pxD) - area.viewport()->width() / 2);
        area.verticalScrollBar()->setValue(ToInt(m_record.pyD) - area.viewport()->height() / 2);
        view.PanViewMain->update();
    } catch (...) {
        // The field view only follows the learning; a failure there changes nothing here.
    }
}

// Teaches the tested picture to the current standard image. Pending edits are written first, so
// that both the undo copy and the study start from the values the operator sees. The learn actions
// are switched off at once, which keeps the same picture from being studied twice.
void TFrmLearn::StudyActExecute(QObject *sender)
{
    if (ConfirmEditAct->isEnabled())
        ConfirmEditActExecute();
    DisableLearnActions();
    if (!StandardTablesReady())
        return;
    TdsStandardImg &table = *gdsStandardImg;
    // The state before the study is remembered, and undo is offered only if that succeeded. It
    // must happen before StudyWindow, which is given the same table.
    ActCancleStudy->setEnabled(LearnStudy::RememberStandardImage(table, m_work.ImgId, m_undo));

    const bool turned = LearnStudy::StudiesTurned(m_work, m_record.TxJd, Rotate180Check->isChecked());
    if (turned)
        Rotate180Check->setChecked(false);
    // An emphasised study passes a weight of 25, a normal one passes 0.
    const int weight = sender == BtnEMPStudy ? 25 : 0;
    const bool learned =
        LearnStudy::StudyWindow(*m_dct, table, m_record.YsDct, turned, weight, m_work, m_located);
    // The waiting NG record is settled only if the study succeeded and the picture was used the
    // way round it was taken.
    if (learned && !turned)
        SettleAfterLearning(m_located);
    ShowCurrent(false);
    // Closing here goes through closeEvent, so in a queue walk or with further records pending it
    // brings up the next one.
    if (LearnAutoCheck->isChecked())
        close();
}

void TFrmLearn::BtnEMPStudyClick()
{
    StudyActExecute(BtnEMPStudy);
}

void TFrmLearn::SettleAfterLearning(const Bitmap24 &testedPicture)
{
    LearnStudy::SettleNgRecord(gThreadManage, m_record.YJID, m_record.YJIDD, testedPicture,
                               m_work.StdImage.IsEmpty() ? m_record.BzImage : m_work.StdImage,
                               m_work.CheckScore);
}

// Lets the operator cut the new standard and works out everything that depends on the cut. It
// changes rec and the two pictures, not m_work, so a cancelled dialog has no effect on the current
// data. The raw cut and its processed form are returned separately because both are stored.
bool TFrmLearn::CutNewStandard(tStdImgData &rec, Bitmap24 &cut, Bitmap24 &processed)
{
    rec = m_work;
    const Bitmap24 &standard = m_work.StdImage.IsEmpty() ? m_record.BzImage : m_work.StdImage;
    const bool turned = Rotate180Check->isChecked();
    const bool ok =
        ShowDeriveDialog(m_record.YsDct, turned, x(), y(), standard.Width(), standard.Height(), cut, rec);
    Rotate180Check->setChecked(false);
    if (!ok)
        return false;
    // Pre-processing receives a second copy, so cut keeps the pixels as they came from the dialog.
    Bitmap24 work = cut;
    double mean = 0;
    ImageHelpers::ChannelStats stats;
    ImageHelpers::PreprocessWindowImage(rec.NA, rec.NB, processed, work, mean, stats, rec.InspectKind, rec.XB,
                                        rec.XA, rec.TBN);
    // The channel means and deviations have to be those of the new picture; the values copied from
    // m_work describe the old one. The study count starts at 0 again, since nothing has been
    // learned onto this cut yet.
    rec.R1 = stats.meanR;
    rec.R2 = stats.deviationR;
    rec.G1 = stats.meanG;
    rec.G2 = stats.deviationG;
    rec.B1 = stats.meanB;
    rec.B2 = stats.deviationB;
    rec.StudyQty = 0;

    // For these three kinds the operator sets the thresholds on the new picture right away. The
    // views work on whole numbers, so TyFz is rounded on the way in and takes over the chosen
    // number afterwards.
    const QString kind = rec.InspectKind.toUpper();
    if (kind == QLatin1String("SHORT")) {
        int ty = ToInt(rec.TyFz);
        gPublicFunc.ShowShortView(processed, m_record.DcImage, ty, rec.SHORTFZ, rec.SHORTFX, true,
                                  m_record.MCompName, rec.NA, rec.NB);
        rec.TyFz = ty;
    } else if (kind == QLatin1String("HOLE")) {
        int ty = ToInt(rec.TyFz);
        gPublicFunc.ShowHoleView(processed, rec.SHORTFZ, ty);
        rec.TyFz = ty;
    } else if (kind == QLatin1String("SHORT2") && gFormPublicFunc && gThreadManage) {
        int threshold = rec.SHORTFZ;
        gFormPublicFunc->OpenShort2View(gThreadManage->WindowList(), m_record.DcImage, m_record.StandardId,
                                        rec.SHORTFZ, threshold, m_record.YJIDD, m_record.YJID);
        rec.SHORTFZ = threshold;
    }
    return true;
}

// Overwrites the standard image named in rec. The test that follows must come after the write, as
// it loads the images from the table again. The NG record is settled when the write worked and the
// test could run, whether or not the window then passed.
void TFrmLearn::ReplaceCurrent(tStdImgData &rec, const Bitmap24 &cut, const Bitmap24 &processed)
{
    if (!StandardTablesReady())
        return;
    if (LearnStudy::WriteStandardImageRecord(*gdsStandardImg, rec, cut, processed) &&
        InspectCurrent(rec.ImgId, true))
        SettleAfterLearning(m_record.DcImage);
    gProgramModified = true;
    DisableLearnActions();
    ShowCurrent(false);
}

// The edits are written before cutting, because CutNewStandard starts from a copy of m_work and
// the stored parameters should match it.
bool TFrmLearn::CutAfterPendingEdit(tStdImgData &rec, Bitmap24 &cut, Bitmap24 &processed)
{
    if (ConfirmEditAct->isEnabled())
        ConfirmEditActExecute();
    return CutNewStandard(rec, cut, processed);
}

void TFrmLearn::ReplaceActExecute()
{
    tStdImgData rec;
    Bitmap24 cut, processed;
    if (CutAfterPendingEdit(rec, cut, processed))
        ReplaceCurrent(rec, cut, processed);
}

// Adds a further standard image next to the existing ones. From five images on, the operator is
// asked about replacing the current image instead; declining still adds a new one.
void TFrmLearn::DeriveActExecute()
{
    tStdImgData rec;
    Bitmap24 cut, processed;
    if (!CutAfterPendingEdit(rec, cut, processed))
        return;
    if (m_record.StdImgDataLength >= 5 && TheDialogs().ShowDialog(Msg("S3002"), kDialogYesNo, true)) {
        ReplaceCurrent(rec, cut, processed);
        return;
    }
    if (!StandardTablesReady())
        return;
    int newImgId = 0;
    if (gPublicFunc.AddLearnedStandardImage(m_record.StandardId, m_work.ImgId, newImgId, processed, cut,
                                            rec.pjhd)) {
        // AddLearnedStandardImage has created the row, so rec must carry its number before the
        // full record is written. Otherwise the write would land on the image it was derived from.
        rec.ImgId = newImgId;
        ++m_record.StdImgDataLength;
        if (LearnStudy::WriteStandardImageRecord(*gdsStandardImg, rec, cut, processed) &&
            InspectCurrent(newImgId, true))
            SettleAfterLearning(m_record.DcImage);
    }
    gProgramModified = true;
    DisableLearnActions();
    ShowCurrent(false);
}

// One level of undo: the remembered state is marked as used after this, and the action remains
// disabled until another study stores a new one.
void TFrmLearn::ActCancleStudyExecute()
{
    if (!TheDialogs().ShowDialog(Msg("S3005"), kDialogYesNo, true))
        return;
    if (StandardTablesReady())
        LearnStudy::RestoreStandardImage(*gdsStandardImg, m_undo);
    m_undo.valid = false;
    ActCancleStudy->setEnabled(false);
}

// Choosing batch study in the dialog makes this window unnecessary; closing it lets FormCloseQuery
// hand the queue over to the batch form.
void TFrmLearn::ModeActExecute()
{
    ShowRunModeDialog(this);
    if (gBatchStudy.load())
        close();
}

// Declining the question discards nothing by itself but leaves the edits out of the table; the
// window closes either way.
void TFrmLearn::CloseActExecute()
{
    if (ConfirmEditAct->isEnabled() && TheDialogs().ShowDialog(Msg("S3001"), kDialogYesNo, true))
        ConfirmEditActExecute();
    close();
}

// The chosen number is read before the dialog is deleted. Numbers start at 1, so 0 or less means
// no choice. The choice is not loaded here but left in m_queueEntry for the posted step, which
// prefers it to the remaining rows of the current file.
void TFrmLearn::BtSelectClick()
{
    if (!(gStudyMode.load() == 5 || gDebugSessionActive.load()))
        return;
    auto *dialog = new TFrmSelectLearnQueue(this);
    gFrmSelectLearnQueue = dialog;
    const bool ok = dialog->exec() == QDialog::Accepted;
    const int chosen = dialog->ChosenNumber();
    delete dialog;
    if (!ok || chosen <= 0)
        return;
    m_queueEntry = chosen;
    StepOn();
}

// The only place where edited parameters reach the table. The action is disabled first, and its
// enabled state doubles as the sign for unsaved edits that the other actions check before they
// start.
void TFrmLearn::ConfirmEditActExecute()
{
    ConfirmEditAct->setEnabled(false);
    if (!StandardTablesReady())
        return;
    LearnStudy::tCrestValues crest;
    // Taken from m_record, where RetestCrest stores each change, and not from the spin boxes. The
    // order has to match crestNames, since the values are told apart by position only.
    const int values[8] = {m_record.bfhfz,          m_record.bfhGrayfz,    m_record.bfhGraydiff,
                           m_record.bfhSolderRange, m_record.bfhPin,       m_record.BfhSolderHole,
                           m_record.bfhBrightfz,    m_record.bfhHoleAdjust};
    std::copy(std::begin(values), std::end(values), crest.values);
    crest.autoPickup = m_record.bfhAutoPickup;
    crest.fill = m_record.bfhFootFn;
    crest.directionFree = m_record.bfhFootFree;
    LearnStudy::WriteEditedParameters(*gdsStandardImg, m_work, crest);
}

// Restores the parameters from the table into m_work and redraws. If they cannot be read, the
// window stays as it was.
void TFrmLearn::CancelEditActExecute()
{
    if (!StandardTablesReady() || !LearnStudy::ReloadEditedParameters(*gdsStandardImg, m_work))
        return;
    ShowCurrent(false);
}

// Escape ends up here. The base class would hide the dialog straight away; going through close()
// makes sure FormCloseQuery can still present the next record.
void TFrmLearn::reject()
{
    close();
}

// Decides whether the window may close, and moves the flow on. True lets it close; false means
// that it stays open, either because the next record is already displayed or because a queue step
// has been posted.
bool TFrmLearn::FormCloseQuery()
{
    const bool queueMode = gStudyMode.load() == 5 || gDebugSessionActive.load();
    const RunHooks &hooks = TheRunHooks();
    // Batch study takes over from here: this window gives up its loaded rows and closes. The batch
    // form is notified only if it is not showing yet and unchecked entries remain; the hooks may
    // be unset and are tested before use.
    if (gBatchStudy.load()) {
        if (queueMode) {
            m_dsLearn->EmptyTable();
            m_dsJt->EmptyTable();
            if (gThreadManage && hooks.BatchFormShowing && !hooks.BatchFormShowing() &&
                gThreadManage->UncheckedLearnQueueCount() > 0 && hooks.PostBatchForm)
                hooks.PostBatchForm(WM_BATCH_LEARN_QUEUE);
        }
        return true;
    }
    if (queueMode) {
        // During a walk closing means the next record; the walk closes the window at its end.
        if (!m_queueWalk)
            return true;
        StepOn();
        return false;
    }
    if (!gThreadManage)
        return true;
    if (gPauseMode.load() == 1 && gStudyMode.load() == 1) {
        gThreadManage->ReleaseLearnRecord();
        gThreadManage->ClearLearnQueue();
        m_dsLearn->EmptyTable();
        m_dsJt->EmptyTable();
        return true;
    }
    if (gThreadManage->TakeLearnRecord(m_record))
        return true; // nothing pending
    Rotate180Check->setChecked(false);
    // Pause mode 2 tests the new record again, as WMLearnRecord does. If its standard cannot be
    // loaded there is nothing to show and the window may close.
    if (gPauseMode.load() == 2) {
        if (!InspectCurrent(m_record.ImgId, true))
            return true;
        EnableLearnActions();
        ConfirmEditAct->setEnabled(false);
        return false;
    }
    // The same steps as in ShowLearnRecord, but without ShowModally: the window is already open
    // inside its exec(), and returning false keeps it there with the new record.
    LearnStudy::ReleaseStandardLinks();
    if (!StandardTablesReady() ||
        !m_dct->LoadStandardImages(*gdsStandardImg, m_record.ImgId, m_record.YjMmvsp1))
        return true;
    m_dct->GetStdImgData(m_record.ImgId, m_work);
    TakeMeasuredValues();
    ShowCurrent(true);
    EnableLearnActions();
    ConfirmEditAct->setEnabled(false);
    return false;
}

// Gives back the memory of the pictures. The rest of m_record stays until the next record
// overwrites it.
void TFrmLearn::FormClose()
{
    m_located = Bitmap24();
    m_locatedStandard = Bitmap24();
    m_scratch = Bitmap24();
    m_record.DcImage = Bitmap24();
    m_record.JtBmp = Bitmap24();
}

// A hidden window skips the query, so closing it does not fetch another record. Once closing is
// granted, done() ends the exec() loop started by ShowModally; without it the caller would go on
// waiting.
void TFrmLearn::closeEvent(QCloseEvent *event)
{
    if (isVisible() && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    if (isVisible())
        done(QDialog::Rejected);
}

// Acts only when the window loses the focus. The marks drawn into the field view belong to this
// record and would be misleading while the operator works elsewhere; the next ShowCurrent draws
// them again.
void TFrmLearn::changeEvent(QEvent *event)
{
    TBaseForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow())
        return;
    if (gFrmAoiFov) {
        gFrmAoiFov->ShpM->Visible = false;
        if (m_fieldFrame)
            m_fieldFrame->Visible = false;
        gFrmAoiFov->PanViewMain->update();
    }
    LearnStudy::RebindStandardTablesOutsideRun();
}

// Handles two unrelated things: it notices typing in the parameter edits, and keeps the two
// picture boxes together. Returning true consumes an event, so a label or viewport does not act on
// it a second time.
bool TFrmLearn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && qobject_cast<QLineEdit *>(watched) && !m_busy) {
        // A digit or a decimal point typed means an edit to confirm; Enter reads the edits.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.')))
            ConfirmEditAct->setEnabled(true);
        return TBaseForm::eventFilter(watched, event);
    }
    ScrollAreaBox dc(DcBox), bz(BzBox);
    switch (event->type()) {
    case QEvent::Resize:
        // The box that was resized leads and the other is brought into line with it, hence the two
        // calls with the arguments swapped.
        if (gFormPublicFunc && watched == DcBox)
            gFormPublicFunc->SyncScrollBoxes(dc, bz);
        else if (gFormPublicFunc && watched == BzBox)
            gFormPublicFunc->SyncScrollBoxes(bz, dc);
        break;
    case QEvent::MouseButtonPress:
        if ((watched == DcImage || watched == BzImage) && gFormPublicFunc) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Dragging moves BzBox whichever picture was grabbed. During the move its position is
            // copied to DcBox, so both pictures follow the mouse.
            gFormPublicFunc->BeginDragScroll(bz, *watched, mouse->position().toPoint().x(),
                                             mouse->position().toPoint().y());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if ((watched == DcImage || watched == BzImage) && gFormPublicFunc) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            gFormPublicFunc->DragScroll(*watched, mouse->position().toPoint().x(),
                                        mouse->position().toPoint().y(), bz);
            dc.SetScrollPosition(bz.ScrollPosition());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if ((watched == DcImage || watched == BzImage) && gFormPublicFunc) {
            gFormPublicFunc->EndDragScroll(*watched);
            return true;
        }
        break;
    case QEvent::Wheel:
        if (watched == DcBox->viewport() || watched == BzBox->viewport()) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            // One wheel notch is 120 units; smaller movements, as from a touchpad, give 0 here and
            // do not scroll.
            const int notches = wheel->angleDelta().y() / 120;
            QScrollBar *h = DcBox->horizontalScrollBar(), *v = DcBox->verticalScrollBar();
            h->setValue(h->value() - notches * h->singleStep());
            v->setValue(v->value() - notches * v->singleStep());
            return true;
        }
        break;
    default:
        break;
    }
    return TBaseForm::eventFilter(watched, event);
}

namespace {

QString Fixed4(double v)
{
    return QString::number(v, 'f', 4);
}

// For values that are displayed or set through a bar. Being read-only, these edits need no parsing
// and are not among those ReadEdits reads.
QLineEdit *ShowEdit(QWidget *parent, const char *name)
{
    auto *edit = Named<QLineEdit>(parent, name);
    edit->setReadOnly(true);
    edit->setMaximumWidth(100);
    return edit;
}

// A caption, a bar and its edit in one row of a grid.
void BarRow(QGridLayout *grid, QWidget *parent, const char *label, QScrollBar *bar, QLineEdit *edit)
{
    const int r = grid->rowCount();
    grid->addWidget(Named<QLabel>(parent, label), r, 0);
    grid->addWidget(bar, r, 1);
    grid->addWidget(edit, r, 2);
}

// Must name the same kinds that FillPage sends to the solder page. ReadEdits relies on it to
// decide which of two edits holds the error multiple; a kind missing here would have its multiple
// read from the wrong one.
bool IsSolderPageKind(const QString &kind)
{
    return kind == QLatin1String("RGLUE") || kind == QLatin1String("SOLDER") ||
           kind == QLatin1String("SOLDER2") || kind == QLatin1String("BGA");
}

// If the table is closed or absent, the caller gets a default range and no notice of it.
SolderColorRange SampleRange(int snId)
{
    SolderColorRange range;
    if (gdsSnPara && gdsSnPara->Active())
        TFormPublicFunc::ReadSolderSampleParams(*gdsSnPara, snId, range);
    return range;
}

} // namespace

// Builds the solder page from separate panels, because FillSolderPage shows a different selection
// of them for each solder kind. It also adds the view buttons to three pages built before.
void TFrmLearn::BuildParameterPages()
{
    auto *solder = new QVBoxLayout(TsSolder);
    GpbSn = Named<QGroupBox>(TsSolder, "GpbSn");
    auto *sn = new QGridLayout(GpbSn);
    ScbSnAreaWcfw = Bar(GpbSn, "ScbSnAreaWcfw", 100);
    Edt_SnAreaWcfw = ShowEdit(GpbSn, "Edt_SnAreaWcfw");
    BarRow(sn, GpbSn, "LblSnAreaWcfw", ScbSnAreaWcfw, Edt_SnAreaWcfw);
    PanBtn = Named<QWidget>(GpbSn, "PanBtn");
    auto *buttons = new QHBoxLayout(PanBtn);
    buttons->setContentsMargins(0, 0, 0, 0);
    BtnConfirmSnPara = Named<QPushButton>(PanBtn, "BtnConfirmSnPara");
    BtnSolderView = Named<QPushButton>(PanBtn, "BtnSolderView");
    buttons->addWidget(BtnConfirmSnPara);
    buttons->addWidget(BtnSolderView);
    buttons->addStretch();
    sn->addWidget(PanBtn, sn->rowCount(), 0, 1, 3);
    solder->addWidget(GpbSn);

    PanSn = Named<QWidget>(TsSolder, "PanSn");
    auto *areas = new QGridLayout(PanSn);
    areas->setContentsMargins(0, 0, 0, 0);
    Edt_SolderArea = ShowEdit(PanSn, "Edt_SolderArea");
    EdSnAreaResult = ShowEdit(PanSn, "EdSnAreaResult");
    areas->addWidget(Named<QLabel>(PanSn, "LblSolderArea"), 0, 0);
    areas->addWidget(Edt_SolderArea, 0, 1);
    areas->addWidget(Named<QLabel>(PanSn, "LblSnAreaResult"), 0, 2);
    areas->addWidget(EdSnAreaResult, 0, 3);
    solder->addWidget(PanSn);

    PanChipMask = Named<QWidget>(TsSolder, "PanChipMask");
    auto *increments = new QGridLayout(PanChipMask);
    increments->setContentsMargins(0, 0, 0, 0);
    ScbFgfzAdd = Bar(PanChipMask, "ScbFgfzAdd", 100);
    // These three values are added to a base setting and may lower it, so their bars extend
    // equally far below zero.
    ScbFgfzAdd->setMinimum(-100);
    EdFgfzAdd = ShowEdit(PanChipMask, "EdFgfzAdd");
    ScbPositionAdd = Bar(PanChipMask, "ScbPositionAdd", 20);
    ScbPositionAdd->setMinimum(-20);
    EdPositionAdd = ShowEdit(PanChipMask, "EdPositionAdd");
    ScbMaskSizeAdd = Bar(PanChipMask, "ScbMaskSizeAdd", 50);
    ScbMaskSizeAdd->setMinimum(-50);
    EdMaskSizeAdd = ShowEdit(PanChipMask, "EdMaskSizeAdd");
    BarRow(increments, PanChipMask, "LblFgfzAdd", ScbFgfzAdd, EdFgfzAdd);
    BarRow(increments, PanChipMask, "LblPositionAdd", ScbPositionAdd, EdPositionAdd);
    BarRow(increments, PanChipMask, "LblMaskSizeAdd", ScbMaskSizeAdd, EdMaskSizeAdd);
    solder->addWidget(PanChipMask);

    auto *cuGroup = Named<QGroupBox>(TsSolder, "GpbCu");
    GpbCu = cuGroup;
    auto *cuLayout = new QVBoxLayout(cuGroup);
    PanCu = Named<QWidget>(cuGroup, "PanCu");
    auto *cu = new QGridLayout(PanCu);
    cu->setContentsMargins(0, 0, 0, 0);
    ScbCuDpxs = Bar(PanCu, "ScbCuDpxs", 1000);
    Edt_CuDpxs = Named<QLineEdit>(PanCu, "Edt_CuDpxs");
    Edt_CuDpxs->setMaximumWidth(100);
    BarRow(cu, PanCu, "LblCuDpxs", ScbCuDpxs, Edt_CuDpxs);
    EdCuAreaBz = ShowEdit(PanCu, "EdCuAreaBz");
    EdCuAreaResult = ShowEdit(PanCu, "EdCuAreaResult");
    const int r = cu->rowCount();
    cu->addWidget(Named<QLabel>(PanCu, "LblCuAreaBz"), r, 0);
    cu->addWidget(EdCuAreaBz, r, 1);
    cu->addWidget(Named<QLabel>(PanCu, "LblCuAreaResult"), r + 1, 0);
    cu->addWidget(EdCuAreaResult, r + 1, 1);
    cuLayout->addWidget(PanCu);
    solder->addWidget(cuGroup);
    solder->addStretch();

    // Expects the page to have its grid already and puts the button into a new row below the
    // parameters.
    const auto addButton = [](QWidget *pageWidget, const char *name) {
        auto *button = Named<QPushButton>(pageWidget, name);
        auto *grid = qobject_cast<QGridLayout *>(pageWidget->layout());
        grid->addWidget(button, grid->rowCount(), 1);
        return button;
    };
    BtnShort2View = addButton(TsShort2, "BtnShort2View");
    BtnCuView = addButton(TsCuImpurity, "BtnCuView");
    BtnViewChip = addButton(TsChip, "BtnViewChip");
}

// Connects the controls that change m_work or m_record. Everything goes through quiet, so the
// handlers react to the operator but not to ShowCurrent filling in the same controls.
void TFrmLearn::ConnectParameterControls()
{
    using Handler = void (TFrmLearn::*)();
    // m_busy is looked at when the signal arrives, not when the connection is made. Without this
    // test, ShowCurrent would set a bar, the bar would call its handler, and the handler would
    // call ShowCurrent again.
    const auto quiet = [this](Handler handler) {
        return [this, handler] {
            if (!m_busy)
                (this->*handler)();
        };
    };
    // Each edit is connected twice: the event filter notices typing as it happens, and
    // editingFinished reads the values on Enter or when the focus leaves.
    for (QLineEdit *edit : {Edt_Dx, Edt_Dy, Edt_Angle, WCxsEdit, Edt_ShortFz, EdTy, EdTyfz, EdShortFz,
                            Edt_CuDpxs, EdFgyzShort2}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, quiet(&TFrmLearn::ReadEdits));
    }
    const auto bar = [&](QScrollBar *b, Handler handler) {
        connect(b, &QScrollBar::valueChanged, this, quiet(handler));
    };
    bar(DPXSscrollbar, &TFrmLearn::DPXSscrollbarChange);
    for (QScrollBar *b : {SbFg, SbTy, ScbTyfz, ScbShortFz})
        bar(b, &TFrmLearn::SbTyChange);
    for (QScrollBar *b : {ScbFgfzAdd, ScbPositionAdd, ScbMaskSizeAdd})
        bar(b, &TFrmLearn::ScbMaskSizeAddChange);
    bar(ScbSnAreaWcfw, &TFrmLearn::ScbSnAreaWcfwChange);
    bar(ScbCuDpxs, &TFrmLearn::ScbCuDpxsChange);
    bar(ScbFgyzShort2, &TFrmLearn::ScbFgyzShort2Change);
    bar(SBChip, &TFrmLearn::SBChipChange);
    for (QSpinBox *crest : CrestValues)
        connect(crest, &QSpinBox::valueChanged, this, quiet(&TFrmLearn::Scb_bfhfzChange));
    for (QCheckBox *option : {CBbfhAutoPickup, CkbFootFree})
        connect(option, &QCheckBox::toggled, this, quiet(&TFrmLearn::Scb_bfhfzChange));
    connect(SE_IcInspectLength, &QSpinBox::valueChanged, this, quiet(&TFrmLearn::SE_IcInspectLengthChange));
    connect(C_JX, &QCheckBox::toggled, this, quiet(&TFrmLearn::C_JXClick));
    const auto click = [&](QPushButton *b, Handler handler) {
        connect(b, &QPushButton::clicked, this, quiet(handler));
    };
    click(BtnConfirmSnPara, &TFrmLearn::BtnConfirmSnParaClick);
    click(BtnSolderView, &TFrmLearn::BtnSolderViewClick);
    click(BtnShort2View, &TFrmLearn::BtnShort2ViewClick);
    click(BtnCuView, &TFrmLearn::BtnCuViewClick);
    click(BtnViewChip, &TFrmLearn::BtnViewChipClick);
}

// Takes a fresh snapshot of resolution, modes and side settings before each load or test, since
// any of them may have changed since the last record. The dispatcher works from this snapshot, so
// a change during a test has no effect on it.
void TFrmLearn::TakeSideContext()
{
    DctContext context;
    context.inspection.pixelsPerMm = gPixelsPerMm.load();
    context.runMode.studyMode = gStudyMode.load();
    context.runMode.pauseMode = gPauseMode.load();
    if (gSideDataManage)
        TakeSideSettings(*gSideDataManage, context);
    m_dct->SetContext(context);
}

// Prefers the picture of the loaded standard and falls back to the one delivered with the record.
// It returns a reference into m_work or m_record, so a caller that goes on to replace these
// pictures needs a copy.
const Bitmap24 &TFrmLearn::StandardPicture() const
{
    return m_work.StdImage.IsEmpty() ? m_record.BzImage : m_work.StdImage;
}

// Returns a copy of the untouched tested picture, because locating and testing alter the picture
// they are given. The turn is applied here, so the retests that start from this function respect
// the check box.
Bitmap24 TFrmLearn::RetestPicture() const
{
    Bitmap24 picture = m_record.YsDct;
    if (Rotate180Check->isChecked() && !picture.IsEmpty())
        Rotate180(picture);
    return picture;
}

// Common end of the parameter handlers: the change awaits confirmation, and the redraw recomputes
// the limit. The action must be enabled here, since ShowCurrent does not do it.
void TFrmLearn::EditedAndRefresh()
{
    ConfirmEditAct->setEnabled(true);
    ShowCurrent(false);
}

// Stores the score in both records, so that either source gives the same value afterwards. An
// empty picture means the test produced none, and the previous one stays on display.
void TFrmLearn::TakeRetest(double value, const Bitmap24 &picture)
{
    m_work.CheckScore = value;
    m_record.CurCy = value;
    if (!picture.IsEmpty())
        m_record.DcImage = picture;
    EditedAndRefresh();
}

// Fills the page and also settles the score for the kinds that are not finished yet. On this page
// TyFz, SHORTFX and SHORTFZ are the increments for segmentation, dividing line and mask, and BGjz
// is the area tolerance.
void TFrmLearn::FillSolderPage(const QString &kind)
{
    tStdImgData &w = m_work;
    ScbFgfzAdd->setValue(ToInt(w.TyFz));
    EdFgfzAdd->setText(QString::number(ToInt(w.TyFz)));
    ScbPositionAdd->setValue(w.SHORTFX);
    EdPositionAdd->setText(QString::number(w.SHORTFX));
    ScbMaskSizeAdd->setValue(w.SHORTFZ);
    EdMaskSizeAdd->setText(QString::number(w.SHORTFZ));
    ScbSnAreaWcfw->setValue(ToInt(w.BGjz));
    Edt_SnAreaWcfw->setText(QString::number(ToInt(w.BGjz)));
    Edt_SolderArea->setText(Fixed4(w.RectArea));
    EdSnAreaResult->setText(Fixed4(w.SolderArea));
    ScbCuDpxs->setValue(ToInt(w.DPXS * 100));
    Edt_CuDpxs->setText(Fixed4(w.DPXS));
    // The permitted area is a tenth of the taught area times the multiple: 2000 with a multiple of
    // 1.5 gives 300.0000.
    EdCuAreaBz->setText(Fixed4(w.RectArea * 0.1 * w.DPXS));
    EdCuAreaResult->setText(Fixed4(w.SolderOffset));
    auto *cuGroup = static_cast<QGroupBox *>(GpbCu);
    cuGroup->setVisible(true);
    cuGroup->setTitle(Msg("S3015"));
    PageControl->setTabText(PageControl->indexOf(TsSolder),
                            kind == QLatin1String("RGLUE") ? Msg("S2486") : Msg("S3016"));

    const auto show = [](std::initializer_list<QWidget *> widgets, bool on) {
        for (QWidget *widget : widgets)
            widget->setVisible(on);
    };
    double value = w.CheckScore;
    if (kind == QLatin1String("SOLDER")) {
        show({GpbSn, PanBtn, PanSn, PanCu}, true);
        show({PanChipMask}, false);
        // SOLDER is not tested again: its score follows from the areas already measured, so
        // changing a tolerance gives a new result at once.
        value = LearnStudy::SolderValue(w.Limit, w.SolderArea, w.RectArea, w.BGjz, w.DPXS, w.SolderOffset,
                                        w.AreaDifference);
    } else if (kind == QLatin1String("SOLDER2")) {
        show({GpbSn, PanChipMask, PanBtn, PanSn, PanCu}, true);
        // SOLDER2 runs its test on every refresh, which is why its bar handlers only store the
        // values and redraw.
        value = RetestSolder2();
    } else if (kind == QLatin1String("RGLUE")) {
        show({GpbSn, PanBtn}, false);
        show({PanChipMask, PanSn, PanCu}, true);
        cuGroup->setTitle(Msg("S3018"));
        // Red glue shows the plain score without a percent sign and returns before the common end,
        // so its score remains the one from RetestRedGlue or the earlier inspection.
        WCLabel->setText(Fixed2(w.CheckScore));
        EdCuAreaResult->setText(Fixed2(w.CheckScore));
        EdCuAreaBz->setText(Fixed2(w.Limit));
        return;
    } else {
        show({GpbSn, PanBtn}, true);
        show({PanChipMask, PanSn, PanCu}, false);
        value = RetestBga();
    }
    w.CheckScore = value;
    m_record.CurCy = value;
    // Scores of the other solder kinds are fractions: 0.15 is displayed as 15.00%.
    WCLabel->setText(Fixed2(value * 100) + QLatin1Char('%'));
}

// Runs the inspection twice. The first pass compares the standard with itself, only to obtain its
// marked picture for the left-hand comparison; its score is ignored. The second pass compares the
// tested picture and supplies the result.
double TFrmLearn::RetestSolder2()
{
    const InspectionContext &context = m_dct->Context().inspection;
    const SolderColorRange range = SampleRange(m_work.SNID);
    const Bitmap24 &standard = StandardPicture();
    Bitmap24 own;
    int shift = m_work.SHORTFX;
    gSolderFunc.InspectSolder2(context, standard, standard, own, range, m_work.TyFz, shift, m_work.SHORTFZ,
                               m_work.BGjz, m_work.DPXS);
    ShowPictureInLabel(BzImage, own.IsEmpty() ? standard : own, false);
    m_work.Limit = 0.1;
    Bitmap24 marked;
    // The call takes the shift by reference and may have altered it in the first pass. It is reset
    // so that both passes start from the same value; only the second result is kept in SHORTFX.
    shift = m_work.SHORTFX;
    const double value =
        gSolderFunc.InspectSolder2(context, standard, m_record.DcImage, marked, range, m_work.TyFz, shift,
                                   m_work.SHORTFZ, m_work.BGjz, m_work.DPXS);
    m_work.SHORTFX = shift;
    m_pageTested = marked;
    return value;
}

// The list is emptied first, so pads of an earlier record cannot remain when the tables are not
// available.
void TFrmLearn::CollectBgaPads()
{
    m_dct->ClearBgaList();
    if (gThreadManage && StandardTablesReady() && gdsStandardD && gdsStandardD->Active())
        m_dct->CollectBgaPads(gThreadManage->WindowList(), m_record.StandardId, *gdsStandardImg,
                              *gdsStandardD, m_record.YJIDD);
}

// Counts the defective pads and expresses them as a score on top of the limit, a hundredth for
// each: with a limit of 0.10 and three defects the score is 0.13. One defect is thus enough to
// fail, and no defects give exactly the limit, which passes. An empty picture or pad list also
// yields no defects.
double TFrmLearn::RetestBga()
{
    const SolderColorRange range = SampleRange(m_work.SNID);
    std::vector<SolderPad> pads = SolderPadsOf(m_dct->BgaPads());
    Bitmap24 test = m_record.DcImage, result;
    int defects = 0;
    if (!test.IsEmpty() && !pads.empty())
        gSolderFunc.InspectPadAreas(m_dct->Context().inspection, test, result, range, m_work.BGjz,
                                    m_work.DPXS, false, pads, static_cast<int>(pads.size()) - 1, defects);
    const double value = m_work.Limit + defects / 100.0;
    m_passed = value <= m_work.Limit;
    m_pageTested = result.IsEmpty() ? test : result;
    return value;
}

// Locates the hole and measures it inside an elliptical mask. It works on a copy of m_work, so the
// method changes no member and can be called while a record is being prepared. Without a picture
// or a standard image the value is 0. The located picture is handed back through result.
double TFrmLearn::HoleCount(Bitmap24 &result) const
{
    result = RetestPicture();
    if (result.IsEmpty() || m_work.StdImage.IsEmpty())
        return 0;
    tStdImgData rec = m_work;
    PrepareStandardAndLocate(false, result, rec);
    Bitmap24 mask = result;
    gHoleFunc.MakeEllipseMask(mask);
    int count = 0;
    gHoleFunc.InspectHole(m_dct->Context().inspection, result, mask, m_work.SHORTFZ, ToInt(m_work.TyFz),
                          count);
    return count;
}

// Tests with the values just set on the bars. For SHORT, m_work itself is passed to the locating
// step, so what is prepared there is available to InspectShort; the standard picture is fetched
// only afterwards for the same reason.
void TFrmLearn::RetestShortOrHole()
{
    Bitmap24 picture;
    double value = 0;
    if (m_record.CurInSpectKind.toUpper() == QLatin1String("HOLE")) {
        value = HoleCount(picture);
    } else {
        picture = RetestPicture();
        PrepareStandardAndLocate(true, picture, m_work);
        Bitmap24 standard = StandardPicture();
        int rowThreshold = ToInt(m_work.TyFz);
        if (!picture.IsEmpty() && !standard.IsEmpty())
            value = InspectShort(standard, m_work.EzImage, picture, m_work.NA, m_work.NB, false,
                                 m_work.StudyQty, m_work.SHORTFX, m_work.SHORTFZ, rowThreshold);
        // InspectShort gets the threshold in a variable of its own, and that variable is written
        // back, so m_work holds the whole number the test ended with.
        m_work.TyFz = rowThreshold;
    }
    TakeRetest(value, picture);
}

// Aligns the tested picture with the standard, then checks it. The limit is computed before the
// check because it is one of its inputs; an error multiple changed since the last redraw would
// otherwise be missed.
void TFrmLearn::RetestRedGlue()
{
    Bitmap24 picture = RetestPicture();
    const Bitmap24 &standard = StandardPicture();
    LocateStandardImage(picture, standard, standard.Width(), standard.Height(), m_work.JX && m_work.JDYZ,
                        m_work.JX, false, 0);
    m_work.Limit = ImageHelpers::GetInspectLimit(m_work.InspectKind, m_work.StudyQty, m_work.SHORTFZ,
                                                 m_work.DPXS, m_work.DDP, m_work.Dp);
    // TyFz is an increment to the machine-wide setting, not a threshold of its own: a setting of
    // 60 and an increment of -5 give 55.
    const int darkLimit = ToInt(m_dct->Context().side.redGlueFz) + ToInt(m_work.TyFz);
    int shift = m_work.SHORTFX;
    const double value =
        InspectRedGlue(standard, picture, darkLimit, shift, m_work.SHORTFZ, ToInt(m_work.Limit));
    m_work.SHORTFX = shift;
    TakeRetest(value, picture);
}

// Saves all controls of the page to m_record before testing, since FillPage displays them from
// there and ConfirmEditActExecute writes them from there. The page is disabled meanwhile, so no
// other value can be changed until the result is in.
void TFrmLearn::RetestCrest()
{
    TsBfh->setEnabled(false);
    int *values[8] = {&m_record.bfhfz,          &m_record.bfhGrayfz,    &m_record.bfhGraydiff,
                      &m_record.bfhSolderRange, &m_record.bfhPin,       &m_record.BfhSolderHole,
                      &m_record.bfhBrightfz,    &m_record.bfhHoleAdjust};
    // Pointers let one loop store all eight values; their order must be that of CrestValues.
    for (int i = 0; i < 8; ++i)
        *values[i] = CrestValues[i]->value();
    m_record.bfhAutoPickup = CBbfhAutoPickup->isChecked();
    m_record.bfhFootFn = CkbFootFn->isChecked();
    m_record.bfhFootFree = CkbFootFree->isChecked();
    const Bitmap24 picture = RetestPicture();
    Bitmap24 aligned, result;
    int position1 = 0, position2 = 0;
    const double value = gWSSolder.InspectJoint(
        picture, StandardPicture(), aligned, result, m_record.bfhfz, m_record.bfhGrayfz, m_record.bfhGraydiff,
        m_record.bfhBrightfz, m_record.bfhHoleAdjust, m_record.bfhSolderRange, m_record.bfhPin,
        m_record.BfhSolderHole, m_work.JX, m_record.bfhAutoPickup, m_record.bfhFootFn, m_record.bfhFootFree,
        9, position1, position2);
    TsBfh->setEnabled(true);
    TakeRetest(value, result.IsEmpty() ? picture : result);
}

// Reads the edits as a whole: as long as one text is no number, nothing reaches m_work. Thresholds
// without an edit for the current kind start from their present value and so pass through
// unchanged.
void TFrmLearn::ReadEdits()
{
    const QString kind = m_record.CurInSpectKind.toUpper();
    double dx = 0, dy = 0, angle = 0, dpxs = 0;
    double shortFz = m_work.SHORTFZ, tyFz = m_work.TyFz;
    QLineEdit *multiple = IsSolderPageKind(kind) ? Edt_CuDpxs : WCxsEdit;
    bool ok = ProgramSetRules::ParseNumber(Edt_Dx->text(), dx) &&
              ProgramSetRules::ParseNumber(Edt_Dy->text(), dy) &&
              ProgramSetRules::ParseNumber(Edt_Angle->text(), angle) &&
              ProgramSetRules::ParseNumber(multiple->text(), dpxs);
    if (ok && kind == QLatin1String("HOLE"))
        ok = ProgramSetRules::ParseNumber(EdShortFz->text(), shortFz) &&
             ProgramSetRules::ParseNumber(EdTyfz->text(), tyFz);
    else if (ok && kind == QLatin1String("SHORT"))
        ok = ProgramSetRules::ParseNumber(Edt_ShortFz->text(), shortFz) &&
             ProgramSetRules::ParseNumber(EdTy->text(), tyFz);
    else if (ok && kind == QLatin1String("SHORT2"))
        ok = ProgramSetRules::ParseNumber(EdFgyzShort2->text(), shortFz);
    if (!ok) {
        TheDialogs().ShowDialog(Msg("S2358"), kDialogWarning, true);
        return;
    }
    // A minus sign in the multiple or the angle is dropped, since both are compared as magnitudes:
    // -5 is taken as 5. The two offsets are stored as typed.
    dpxs = std::abs(dpxs);
    angle = std::abs(angle);
    const int shortFzValue = ToInt(shortFz);
    // Compares before assigning, so leaving an edit without a change does not ask for
    // confirmation. An edit already marked as pending stays so.
    if (dx != m_work.Dx || dy != m_work.Dy || angle != m_work.JD || dpxs != m_work.DPXS ||
        shortFzValue != m_work.SHORTFZ || tyFz != m_work.TyFz)
        ConfirmEditAct->setEnabled(true);
    m_work.Dx = dx;
    m_work.Dy = dy;
    m_work.JD = angle;
    m_work.DPXS = dpxs;
    m_work.SHORTFZ = shortFzValue;
    m_work.TyFz = tyFz;
    // Leaving any edit runs this method, also on the copper page. Values picked in the copper view
    // are put back here, so they survive until they are confirmed.
    if (kind == QLatin1String("CUIMPURITY") && m_cuViewed) {
        m_work.TyFz = m_cuView[0];
        m_work.SHORTFX = m_cuView[1];
        m_work.SHORTFZ = m_cuView[2];
    }
    ShowCurrent(false);
}

void TFrmLearn::DPXSscrollbarChange()
{
    m_work.DPXS = DPXSscrollbar->value() / 100.0;
    EditedAndRefresh();
}

// Shared by the SHORT and HOLE pages, which keep the same two fields in different bars. The kind
// decides which pair is read; reading the other pair would bring in values from a page that is not
// shown.
void TFrmLearn::SbTyChange()
{
    const QString kind = m_record.CurInSpectKind.toUpper();
    if (kind == QLatin1String("SHORT")) {
        m_work.SHORTFZ = SbFg->value();
        m_work.TyFz = SbTy->value();
    } else if (kind == QLatin1String("HOLE")) {
        m_work.SHORTFZ = ScbShortFz->value();
        m_work.TyFz = ScbTyfz->value();
    } else {
        return;
    }
    RetestShortOrHole();
}

// Stores all three increments whichever bar moved. Red glue needs its own test, because the redraw
// only displays its score.
void TFrmLearn::ScbMaskSizeAddChange()
{
    m_work.TyFz = ScbFgfzAdd->value();
    m_work.SHORTFX = ScbPositionAdd->value();
    m_work.SHORTFZ = ScbMaskSizeAdd->value();
    if (m_record.CurInSpectKind.toUpper() == QLatin1String("RGLUE"))
        RetestRedGlue();
    else
        EditedAndRefresh(); // SOLDER2 is tested again by the refresh
}

void TFrmLearn::Scb_bfhfzChange()
{
    if (m_record.CurInSpectKind.toUpper() == QLatin1String("CREST"))
        RetestCrest();
}

void TFrmLearn::ScbSnAreaWcfwChange()
{
    m_work.BGjz = ScbSnAreaWcfw->value();
    Edt_SnAreaWcfw->setText(Fixed2(m_work.BGjz));
    EditedAndRefresh();
}

void TFrmLearn::ScbCuDpxsChange()
{
    m_work.DPXS = ScbCuDpxs->value() / 100.0;
    Edt_CuDpxs->setText(Fixed4(m_work.DPXS));
    EditedAndRefresh();
}

void TFrmLearn::ScbFgyzShort2Change()
{
    m_work.SHORTFZ = ScbFgyzShort2->value();
    EdFgyzShort2->setText(QString::number(m_work.SHORTFZ));
}

void TFrmLearn::SBChipChange()
{
    m_work.IcInspectLength = SBChip->value();
    lblchiplength->setText(QString::number(m_work.IcInspectLength));
}

// The refresh redraws the two strips under the parameters, which show how the length divides the
// picture.
void TFrmLearn::SE_IcInspectLengthChange()
{
    m_work.IcInspectLength = SE_IcInspectLength->value();
    EditedAndRefresh();
}

void TFrmLearn::C_JXClick()
{
    m_work.JX = C_JX->isChecked();
    EditedAndRefresh();
}

// Takes a new colour sample from the tested picture. A number of 0 or less means the operator
// confirmed none, and everything stays as it was. Otherwise the sample number and its area are set
// together, because the taught area is only meaningful with the colours it was measured with.
void TFrmLearn::BtnConfirmSnParaClick()
{
    if (!gFormPublicFunc)
        return;
    Bitmap24 sample;
    double area = 0;
    int snId = 0;
    gFormPublicFunc->ConfirmSolderSample(m_record.DcImage, sample, area, snId);
    if (snId <= 0)
        return;
    m_work.SNID = snId;
    m_work.RectArea = ToInt(area);
    Edt_SolderArea->setText(Fixed4(m_work.RectArea));
    EditedAndRefresh();
}

void TFrmLearn::BtnSolderViewClick()
{
    if (gFormPublicFunc)
        gFormPublicFunc->ShowSolderBinary(m_record.DcImage, m_work.SNID);
}

// The view may change the threshold through its reference. If it comes back the same, there is
// nothing to confirm and the method ends.
void TFrmLearn::BtnShort2ViewClick()
{
    if (!gFormPublicFunc || !gThreadManage)
        return;
    int threshold = ScbFgyzShort2->value();
    const int before = threshold;
    gFormPublicFunc->OpenShort2View(gThreadManage->WindowList(), m_record.DcImage, m_record.StandardId,
                                    m_work.SHORTFX, threshold, m_record.YJIDD, m_record.YJID);
    if (threshold == before)
        return;
    // Keeps the bar's handler quiet while the position is set; the text and m_work are updated
    // directly below.
    m_busy = true;
    ScbFgyzShort2->setValue(threshold);
    m_busy = false;
    EdFgyzShort2->setText(QString::number(threshold));
    m_work.SHORTFZ = threshold;
    ConfirmEditAct->setEnabled(true);
}

// Segments a copy of the standard, so the picture in m_work stays as it is, and lets the operator
// adjust three values in the view.
void TFrmLearn::BtnCuViewClick()
{
    Bitmap24 copper = StandardPicture();
    gCuFunc.SegmentCopper(m_dct->Context().inspection, copper, ToInt(m_work.TyFz), m_work.SHORTFX);
    int threshold = ToInt(m_work.TyFz), element = m_work.SHORTFX, area = m_work.SHORTFZ;
    gPublicFunc.ShowCuImpurityView(m_record.DcImage, copper, area, element, threshold);
    // The order is threshold, element, area, and ReadEdits assigns them back to TyFz, SHORTFX and
    // SHORTFZ by these positions.
    m_cuView[0] = threshold;
    m_cuView[1] = element;
    m_cuView[2] = area;
    m_cuViewed = true;
    // What the operator chose in the view is what Confirm edit writes.
    m_work.TyFz = threshold;
    m_work.SHORTFX = element;
    m_work.SHORTFZ = area;
    EdCuAreaYzAdd->setText(QString::number(area));
    EdCuCfyzAdd->setText(QString::number(element));
    EdCuFgyzAdd->setText(QString::number(threshold));
    ConfirmEditAct->setEnabled(true);
}

// Edits the chip joint values in a view of their own. The multiple and the split go through local
// variables, while the three thresholds are changed directly in m_record. Confirm is disabled
// while the view is open and enabled afterwards, also when nothing was altered.
void TFrmLearn::BtnViewChipClick()
{
    if (!gFormPublicFunc)
        return;
    ConfirmEditAct->setEnabled(false);
    Bitmap24 located = RetestPicture(), extended;
    const Bitmap24 &standard = StandardPicture();
    LocateStandardImageWithMargin(located, extended, standard, standard.Width(), standard.Height(),
                                  m_work.JX && m_work.JDYZ, m_work.JX, false, 0);
    double tolerance = m_work.DPXS;
    int split = m_work.IcInspectLength;
    gFormPublicFunc->EditChipSolderParams(located, extended, tolerance, split, m_record.bfhGraydiff,
                                          m_record.bfhGrayfz, m_record.bfhfz);
    m_work.DPXS = tolerance;
    m_work.IcInspectLength = split;
    // The controls are updated by code here, so their handlers must not take these settings for
    // new input.
    m_busy = true;
    Edt_Chipfz->setText(QString::number(m_record.bfhfz));
    Edt_ChipGrayfz->setText(QString::number(m_record.bfhGrayfz));
    Edt_ChipGraydiff->setText(QString::number(m_record.bfhGraydiff));
    SBChip->setValue(split);
    lblchiplength->setText(QString::number(split));
    m_busy = false;
    ConfirmEditAct->setEnabled(true);
}
