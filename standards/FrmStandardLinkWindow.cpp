// The link window's window parameter editing: the detail controls, the colour pre-processing with
// its preview, the kind sheets, the record shown and read back, and the kind views.
#include "standards/FrmStandardLink.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/MyFrame.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/ChannelCodes.h"
#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/ViewDialogs.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "standards/FrmDerive.h"
#include "standards/WidgetControls.h"
#include "standards/WindowEditing.h"
#include "vision/BitmapPrimitives.h"
#include "vision/CharVerification.h"
#include "vision/CopperCheck.h"
#include "vision/PictureCodecs.h"
#include "vision/WaveSolderCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <opencv2/imgproc.hpp>

#include <QRegularExpression>

#include <cmath>
#include <functional>

using WindowEditing::KindSheet;

namespace {

using WidgetControls::Named;
using WidgetControls::NewBar;
using WidgetControls::NewSpin;

// Puts the caption label in column 0 and a new line edit in column 1 of the given grid row. The
// edit is returned so that the caller can keep it in a member; validation happens later, when
// IntOf or RealOf reads it.
QLineEdit *Row(QGridLayout *grid, int row, const char *caption, QWidget *parent, const char *name)
{
    grid->addWidget(new QLabel(QString::fromUtf8(caption), parent), row, 0);
    auto *edit = Named<QLineEdit>(parent, name);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The caption is taken as UTF-8 because callers pass Chinese literals. The button is neither
// placed in a layout nor connected here; both are left to the caller.
QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *button = Named<QPushButton>(parent, name);
    button->setText(QString::fromUtf8(caption));
    return button;
}

QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// "#####0.##": at most two decimals, no trailing zeros.
QString Shown(double value)
{
    // Formatting with two fixed decimals first guarantees a decimal point, which stops the pattern
    // from eating integer zeros: 100 becomes "100.00" and then "100", 2.5 becomes "2.50" and then
    // "2.5".
    return QString::number(Conversions::RoundDecimals(2, value), 'f', 2)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Parses as a real number and rounds, so "12.6" gives 13 instead of being refused. Empty or
// unreadable text returns the fallback; callers pass the record's present value, so a bad entry
// leaves the parameter as it was.
int IntOf(const QLineEdit *edit, int fallback)
{
    bool ok = false;
    const double value = edit->text().toDouble(&ok);
    return ok ? static_cast<int>(std::nearbyint(value)) : fallback;
}

double RealOf(const QLineEdit *edit, double fallback)
{
    bool ok = false;
    const double value = edit->text().toDouble(&ok);
    return ok ? value : fallback;
}

// Writes the flag form that ShowWindowRecord tests for: it compares with "Y", and everything else
// shows as unchecked.
QString YesNo(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

// Kind names are compared without regard to case, so every test of a kind in these methods should
// go through here and not through ==.
bool IsKind(const QString &kind, const char *name)
{
    return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Calls back on every mouse release over the watched widget.
class MouseUpFilter : public QObject
{
public:
    // The parent owns the filter. BuildDetailControls passes the watched widget itself as parent,
    // so the filter and its callback go away together with that widget.
    MouseUpFilter(QObject *parent, std::function<void()> onUp) : QObject(parent), m_onUp(std::move(onUp)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onUp();
        // False lets the event travel on, so the widget still handles its own mouse release after
        // the callback has run.
        return false;
    }

private:
    std::function<void()> m_onUp;
};

} // namespace

// Creates the colour pre-processing controls in PanImgPara and ties nearly all of them to one
// slot. ColourControlChanged reads the complete set back each time, so it does not matter which
// control moved.
void TFrmStandardLink::BuildColourControls()
{
    auto *grid = new QGridLayout(PanImgPara);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *channels = new QHBoxLayout;
    CkbR = Named<QCheckBox>(PanImgPara, "CkbR");
    CkbG = Named<QCheckBox>(PanImgPara, "CkbG");
    CkbB = Named<QCheckBox>(PanImgPara, "CkbB");
    CkbR->setText(QStringLiteral("R"));
    CkbG->setText(QStringLiteral("G"));
    CkbB->setText(QStringLiteral("B"));
    RbMultiColor = Named<QRadioButton>(PanImgPara, "RbMultiColor");
    RbAvgColor = Named<QRadioButton>(PanImgPara, "RbAvgColor");
    RbMaxColor = Named<QRadioButton>(PanImgPara, "RbMaxColor");
    RbMultiColor->setText(QStringLiteral("彩色"));
    RbAvgColor->setText(QStringLiteral("平均"));
    RbMaxColor->setText(QStringLiteral("最大"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{CkbR, CkbG, CkbB, RbMultiColor, RbAvgColor, RbMaxColor})
        channels->addWidget(w);
    grid->addLayout(channels, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("亮度"), PanImgPara), 1, 0);
    // The brightness position goes unchanged into the record's XB, unlike the contrast bar below.
    ScbBrightNess = NewBar(PanImgPara, "ScbBrightNess", -128, 128);
    grid->addWidget(ScbBrightNess, 1, 1);
    Edt_XB = Named<QLineEdit>(PanImgPara, "Edt_XB");
    grid->addWidget(Edt_XB, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("对比度"), PanImgPara), 2, 0);
    // The bar position is not the stored contrast. Conversions::ContrastToScroll and
    // ContrastFromScroll translate between it and XA, so the range here must fit those two
    // functions.
    ScbContrast = NewBar(PanImgPara, "ScbContrast", -1000, 400);
    grid->addWidget(ScbContrast, 2, 1);
    Edt_XA = Named<QLineEdit>(PanImgPara, "Edt_XA");
    grid->addWidget(Edt_XA, 2, 2);
    // Both fields only mirror XA and XB; the values themselves are changed through the bars or the
    // preset buttons.
    Edt_XA->setReadOnly(true);
    Edt_XB->setReadOnly(true);
    BtnReset = Button(PanImgPara, "BtnReset", "复位");
    BtnWhite = Button(PanImgPara, "BtnWhite", "白色丝印");
    BtnBlack = Button(PanImgPara, "BtnBlack", "黑色丝印");
    grid->addWidget(BtnReset, 3, 0);
    grid->addWidget(BtnWhite, 3, 1);
    grid->addWidget(BtnBlack, 3, 2);

    for (QCheckBox *box : {CkbR, CkbG, CkbB})
        connect(box, &QCheckBox::toggled, this, [this] { ColourControlChanged(); });
    // Choosing another mode toggles two buttons, the old one off and the new one on. Reacting to
    // the one switched on gives a single update, made when the new choice is already in place.
    for (QRadioButton *button : {RbMultiColor, RbAvgColor, RbMaxColor})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ColourControlChanged();
        });
    connect(ScbBrightNess, &QScrollBar::valueChanged, this, [this] { ColourControlChanged(); });
    connect(ScbContrast, &QScrollBar::valueChanged, this, [this] { ColourControlChanged(); });
    connect(BtnReset, &QPushButton::clicked, this, [this] { BtnResetClick(); });
    connect(BtnWhite, &QPushButton::clicked, this, [this] { BtnWhiteClick(); });
    connect(BtnBlack, &QPushButton::clicked, this, [this] { BtnBlackClick(); });
}

// Adds the detail rows to the grid of PanDetail, with the kind sheets below them in row 7.
// Edt_StudyQty and ImgD must exist before the call: the first gets a connection here and the
// second becomes the parent of Dwk.
void TFrmStandardLink::BuildDetailControls(QGridLayout *detail)
{
    QWidget *p = PanDetail;
    detail->addWidget(new QLabel(QStringLiteral("检测类型"), p), 3, 0);
    CB_InspectKind = Named<QComboBox>(p, "CB_InspectKind");
    detail->addWidget(CB_InspectKind, 3, 1);
    C_DwkYn = Named<QCheckBox>(p, "C_DwkYn");
    C_DwkYn->setText(QStringLiteral("屏蔽框"));
    detail->addWidget(C_DwkYn, 2, 4);
    detail->addWidget(new QLabel(QStringLiteral("饱和度"), p), 3, 2);
    SE_TBN = NewSpin(p, "SE_TBN", 0, 10);
    detail->addWidget(SE_TBN, 3, 3);
    detail->addWidget(new QLabel(QStringLiteral("误差系数"), p), 4, 0);
    // The bar holds the coefficient DPXS times 100, so 1 to 1000 stands for 0.01 to 10.
    // ShowWindowRecord multiplies and ScrollBar1Change divides by the same 100.
    ScrollBar1 = NewBar(p, "ScrollBar1", 1, 1000);
    detail->addWidget(ScrollBar1, 4, 1, 1, 2);
    Edt_Dpxs = Named<QLineEdit>(p, "Edt_Dpxs");
    Edt_DP1 = Named<QLineEdit>(p, "Edt_DP1");
    Edt_DDP1 = Named<QLineEdit>(p, "Edt_DDP1");
    for (QLineEdit *edit : {Edt_Dpxs, Edt_DP1, Edt_DDP1})
        edit->setReadOnly(true);
    detail->addWidget(Edt_Dpxs, 4, 3);
    detail->addWidget(Edt_DP1, 5, 1);
    detail->addWidget(Edt_DDP1, 5, 3);
    detail->addWidget(new QLabel(QStringLiteral("基本误差"), p), 5, 0);
    detail->addWidget(new QLabel(QStringLiteral("允许误差"), p), 5, 2);
    PanIc = Named<QWidget>(p, "PanIc");
    auto *ic = new QHBoxLayout(PanIc);
    ic->setContentsMargins(0, 0, 0, 0);
    SE_IcInspectLength = NewSpin(PanIc, "SE_IcInspectLength", 0, 100);
    LblIcLeft = Named<QLabel>(PanIc, "LblIcLeft");
    LblIcRight = Named<QLabel>(PanIc, "LblIcRight");
    ic->addWidget(SE_IcInspectLength);
    ic->addWidget(LblIcLeft);
    ic->addWidget(LblIcRight);
    detail->addWidget(PanIc, 6, 0, 1, 4);
    // Being a child of ImgD, the frame has coordinates relative to the window image. DwkMouseUp
    // stores exactly these as DwkL, DwkT, DwkW and DwkH.
    Dwk = Named<QWidget>(ImgD, "Dwk");
    Dwk->setStyleSheet(QStringLiteral("border: 1px solid yellow"));
    Dwk->hide();
    // A mouse release is taken as the end of a change to the frame, and its geometry is then
    // copied into the record.
    Dwk->installEventFilter(new MouseUpFilter(Dwk, [this] { DwkMouseUp(); }));
    BuildKindSheets(detail, 7);

    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    // editingFinished comes with Enter or loss of focus, so a "0" that is merely passed through
    // while typing does not trigger the reset.
    connect(Edt_StudyQty, &QLineEdit::editingFinished, this, [this] { Edt_StudyQtyExit(); });
    connect(CB_InspectKind, &QComboBox::currentTextChanged, this, [this] { CB_InspectKindChange(); });
    // clicked is used, not toggled, because setChecked in ShowWindowRecord and DwkMouseUp would
    // set off toggled as well. The slot therefore runs for user action alone.
    connect(C_DwkYn, &QCheckBox::clicked, this, [this] { C_DwkYnClick(); });
    connect(SE_IcInspectLength, &QSpinBox::valueChanged, this, [this] { SE_IcInspectLengthChange(); });
    // The saturation box lies outside PanImgPara but is one of the pre-processing parameters, so
    // it shares the slot of the colour controls.
    connect(SE_TBN, &QSpinBox::valueChanged, this, [this] { ColourControlChanged(); });
}

// Creates the pages of all kinds once; ShowKindSheets later just changes their visibility.
// ShowWindowRecord and ReadKindControls rely on this: they address the fields of every page
// whatever the current kind is.
void TFrmStandardLink::BuildKindSheets(QGridLayout *detail, int row)
{
    PCType = Named<QTabWidget>(PanDetail, "PCType");
    // Adds an empty named page and returns it for the block that follows to fill. The order of
    // these calls is the order of the tabs.
    const auto sheet = [this](const char *name, const char *title) {
        auto *page = Named<QWidget>(PCType, name);
        PCType->addTab(page, QString::fromUtf8(title));
        return page;
    };
    TSRedGlue = sheet("TSRedGlue", "红胶");
    {
        auto *g = new QGridLayout(TSRedGlue);
        GpbMaskChip = Named<QGroupBox>(TSRedGlue, "GpbMaskChip");
        auto *m = new QGridLayout(GpbMaskChip);
        Edt_fz = Row(m, 0, "阈值", GpbMaskChip, "Edt_fz");
        Edt_Width = Row(m, 1, "宽", GpbMaskChip, "Edt_Width");
        Edt_Height = Row(m, 2, "高", GpbMaskChip, "Edt_Height");
        g->addWidget(GpbMaskChip, 0, 0, 1, 2);
        Edt_Reddpxs = Row(g, 1, "误差系数", TSRedGlue, "Edt_Reddpxs");
        Edt_SolderArea = Row(g, 2, "面积", TSRedGlue, "Edt_SolderArea");
        Edt_SnAreaWcfw = Row(g, 3, "误差范围", TSRedGlue, "Edt_SnAreaWcfw");
        BtnViewRedGlue = Button(TSRedGlue, "BtnViewRedGlue", "查看");
        BtnSnId2 = Button(TSRedGlue, "BtnSnId2", "锡膏样本");
        g->addWidget(BtnViewRedGlue, 4, 0);
        g->addWidget(BtnSnId2, 4, 1);
    }
    TsHole = sheet("TsHole", "通孔");
    {
        auto *g = new QGridLayout(TsHole);
        Edt_HoleFZ = Row(g, 0, "阈值", TsHole, "Edt_HoleFZ");
        Edt_HoleArea = Row(g, 1, "面积", TsHole, "Edt_HoleArea");
        BtnViewHole = Button(TsHole, "BtnViewHole", "查看");
        g->addWidget(BtnViewHole, 2, 1);
    }
    TsCrest = sheet("TsCrest", "波峰焊");
    {
        auto *g = new QGridLayout(TsCrest);
        // AddCrestRows fills the wave solder members of this window, among them the three check
        // boxes that get their texts next, and returns the first free row, where the view button
        // goes.
        int r = WidgetControls::AddCrestRows(*this, TsCrest, g);
        CBbfhAutoPickup->setText(QStringLiteral("自动抓取"));
        CbbfhFootFn->setText(QStringLiteral("填充"));
        CkbFootFree->setText(QStringLiteral("方向自由"));
        BtnWaveView = Button(TsCrest, "BtnWaveView", "查看");
        g->addWidget(BtnWaveView, r, 1);
    }
    TsShort2 = sheet("TsShort2", "连锡");
    {
        auto *g = new QGridLayout(TsShort2);
        Edt_BackFgyz = Row(g, 0, "背景阈值", TsShort2, "Edt_BackFgyz");
        g->addWidget(new QLabel(QStringLiteral("允许数量"), TsShort2), 1, 0);
        SpeAllowShortQty = NewSpin(TsShort2, "SpeAllowShortQty", 0, 100);
        g->addWidget(SpeAllowShortQty, 1, 1);
        BtnShort2View = Button(TsShort2, "BtnShort2View", "查看");
        g->addWidget(BtnShort2View, 2, 1);
    }
    TsCuImpurity = sheet("TsCuImpurity", "铜箔杂质");
    {
        auto *g = new QGridLayout(TsCuImpurity);
        EdCuFgyzAdd = Row(g, 0, "分割阈值", TsCuImpurity, "EdCuFgyzAdd");
        EdCuCfyzAdd = Row(g, 1, "差分阈值", TsCuImpurity, "EdCuCfyzAdd");
        EdCuAreaYzAdd = Row(g, 2, "面积阈值", TsCuImpurity, "EdCuAreaYzAdd");
        BtnCuView = Button(TsCuImpurity, "BtnCuView", "查看");
        g->addWidget(BtnCuView, 3, 1);
    }
    TsChip = sheet("TsChip", "CHIP");
    {
        auto *g = new QGridLayout(TsChip);
        Edt_Chipfz = Row(g, 0, "阈值", TsChip, "Edt_Chipfz");
        Edt_ChipGrayfz = Row(g, 1, "灰度阈值", TsChip, "Edt_ChipGrayfz");
        Edt_ChipGraydiff = Row(g, 2, "灰度差", TsChip, "Edt_ChipGraydiff");
        // The bar edits the same record value as SE_IcInspectLength and has the same range, 0 to
        // 100. Which of the two is saved depends on the kind.
        SBChip = NewBar(TsChip, "SBChip", 0, 100);
        lblchiplength = Named<QLabel>(TsChip, "lblchiplength");
        g->addWidget(SBChip, 3, 0);
        g->addWidget(lblchiplength, 3, 1);
        BChip = Button(TsChip, "BChip", "查看");
        g->addWidget(BChip, 4, 1);
        connect(SBChip, &QScrollBar::valueChanged, this,
                [this](int v) { lblchiplength->setText(QString::number(v)); });
    }
    TSOther = sheet("TSOther", "其它");
    {
        auto *g = new QGridLayout(TSOther);
        GpbShort = Named<QGroupBox>(TSOther, "GpbShort");
        auto *s = new QGridLayout(GpbShort);
        s->addWidget(new QLabel(QStringLiteral("阈值"), GpbShort), 0, 0);
        SE_ShortFZ = NewSpin(GpbShort, "SE_ShortFZ", 0, 255);
        s->addWidget(SE_ShortFZ, 0, 1);
        RG_shortFx = Named<QComboBox>(GpbShort, "RG_shortFx");
        // The item order is stored data: index + 1 is saved as SHORTFX, so the first entry is 1
        // and the second is 2. New entries belong at the end.
        RG_shortFx->addItems({QStringLiteral("竖直"), QStringLiteral("水平")});
        s->addWidget(RG_shortFx, 1, 1);
        BtnView = Button(GpbShort, "BtnView", "查看");
        s->addWidget(BtnView, 2, 1);
        g->addWidget(GpbShort, 0, 0, 1, 2);
        OcvOption = Named<QGroupBox>(TSOther, "OcvOption");
        auto *o = new QGridLayout(OcvOption);
        o->addWidget(new QLabel(QStringLiteral("范围"), OcvOption), 0, 0);
        OcvFw = NewBar(OcvOption, "OcvFw", 0, 255);
        o->addWidget(OcvFw, 0, 1);
        o->addWidget(new QLabel(QStringLiteral("大小"), OcvOption), 1, 0);
        OcvSize = NewBar(OcvOption, "OcvSize", 0, 255);
        o->addWidget(OcvSize, 1, 1);
        gassbox = Named<QComboBox>(OcvOption, "gassbox");
        // The record keeps the entry's text as a number, and ShowWindowRecord finds it again by
        // text. ViewOcv, in contrast, passes the list index, so "5" is saved as 5 but previewed as
        // 2.
        gassbox->addItems(
            {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")});
        o->addWidget(gassbox, 2, 1);
        BtnViewOcv = Button(OcvOption, "BtnViewOcv", "查看");
        o->addWidget(BtnViewOcv, 3, 1);
        g->addWidget(OcvOption, 1, 0, 1, 2);
        OcvOption->setEnabled(false);
        // The connections need no guard of their own, since ViewOcv returns by itself while a
        // record is being loaded or the OCV box is not visible.
        connect(OcvFw, &QScrollBar::valueChanged, this, [this] { ViewOcv(); });
        connect(OcvSize, &QScrollBar::valueChanged, this, [this] { ViewOcv(); });
        connect(gassbox, &QComboBox::currentIndexChanged, this, [this] { ViewOcv(); });
        connect(BtnViewOcv, &QPushButton::clicked, this, [this] { ViewOcv(); });
    }
    TsCode = sheet("TsCode", "条码");
    {
        auto *g = new QGridLayout(TsCode);
        BarCodeGroup = Named<QComboBox>(TsCode, "BarCodeGroup");
        // For kind CODE the index of this list, 0 to 3, is saved in SHORTFZ. Reordering the
        // entries would change the meaning of saved records.
        BarCodeGroup->addItems({QStringLiteral("Linear"), QStringLiteral("Matrix"), QStringLiteral("QR"),
                                QStringLiteral("PDF417")});
        g->addWidget(BarCodeGroup, 0, 0, 1, 3);
        // The position fixes the saved code type, which is index + 1: "Code 39" is 3 and "PDF417"
        // is 9. The order must therefore stay as it is.
        static const char *const names[9] = {
            "2/5 Industrial", "2/5 Interleaved",     "Code 39", "Code 128", "EAN-13",
            "EAN-8",          "Data Matrix ECC 200", "QR Code", "PDF417"};
        // The nine buttons share one parent, so Qt keeps them mutually exclusive. They fill grid
        // rows 1 to 3 by threes; index 7, for instance, lands in row 3, column 1.
        for (int i = 0; i < 9; ++i) {
            CodeTypes[i] =
                Named<QRadioButton>(TsCode, qPrintable(QStringLiteral("RadioButton%1").arg(i + 1)));
            CodeTypes[i]->setText(QString::fromLatin1(names[i]));
            g->addWidget(CodeTypes[i], 1 + i / 3, i % 3);
        }
        // The minimum is held in tenths, so position 25 means 2.5, while the maximum below is held
        // in whole units. Reading and showing must keep this difference.
        SbSize_min = NewBar(TsCode, "SbSize_min", 0, 1000);
        SbSize_max = NewBar(TsCode, "SbSize_max", 0, 100);
        g->addWidget(SbSize_min, 4, 0, 1, 3);
        g->addWidget(SbSize_max, 5, 0, 1, 3);
    }
    // The OCV result label belongs to no layout. ViewOcv places it by hand below PanD and shows it
    // once there is a result.
    HWindowXCtrl1 = Named<QLabel>(this, "HWindowXCtrl1");
    HWindowXCtrl1->hide();
    detail->addWidget(PCType, row, 0, 1, 5);

    connect(BtnView, &QPushButton::clicked, this, [this] { BtnViewClick(); });
    connect(BtnViewHole, &QPushButton::clicked, this, [this] { BtnViewHoleClick(); });
    connect(BtnViewRedGlue, &QPushButton::clicked, this, [this] { BtnViewRedGlueClick(); });
    connect(BtnSnId2, &QPushButton::clicked, this, [this] { BtnSnId2Click(); });
    connect(BtnCuView, &QPushButton::clicked, this, [this] { BtnCuViewClick(); });
    connect(BChip, &QPushButton::clicked, this, [this] { BChipClick(); });
    connect(BtnWaveView, &QPushButton::clicked, this, [this] { BtnWaveViewClick(); });
    connect(BtnShort2View, &QPushButton::clicked, this, [this] { BtnShort2ViewClick(); });
}

// Shows the page that belongs to the kind in m_record, not the kind in the combo box, so a caller
// has to update m_record.InspectKind first.
void TFrmStandardLink::ShowKindSheets()
{
    const QString kind = m_record.InspectKind;
    const KindSheet sheet = WindowEditing::SheetOfKind(kind);
    // Every tab is hidden first, so that no page of the previous kind stays reachable.
    for (int i = 0; i < PCType->count(); ++i)
        PCType->setTabVisible(i, false);
    const auto show = [this](QWidget *page) {
        PCType->setTabVisible(PCType->indexOf(page), true);
        PCType->setCurrentWidget(page);
    };
    switch (sheet) {
    // Several kinds share this page. RGLUE gets its own title and no sample button, while SOLDER
    // and BGA do without the threshold, width and height box.
    case KindSheet::RedGlue:
        PCType->setTabText(PCType->indexOf(TSRedGlue), Text(IsKind(kind, "RGLUE") ? "S3" : "S4"));
        BtnSnId2->setVisible(!IsKind(kind, "RGLUE"));
        GpbMaskChip->setVisible(!IsKind(kind, "SOLDER") && !IsKind(kind, "BGA"));
        show(TSRedGlue);
        break;
    case KindSheet::Hole:
        show(TsHole);
        break;
    case KindSheet::Crest:
        show(TsCrest);
        break;
    case KindSheet::Short2:
        show(TsShort2);
        break;
    case KindSheet::Copper:
        show(TsCuImpurity);
        break;
    case KindSheet::Chip:
        show(TsChip);
        break;
    // SHORT and OCV each have their own box on this page; for the remaining kinds both boxes are
    // hidden. CODE gets the bar code tab in addition, with this page staying the current one.
    case KindSheet::Other:
        show(TSOther);
        GpbShort->setVisible(IsKind(kind, "SHORT"));
        if (IsKind(kind, "SHORT"))
            GpbShort->setTitle(Text("S2"));
        OcvOption->setVisible(IsKind(kind, "OCV"));
        if (IsKind(kind, "CODE"))
            PCType->setTabVisible(PCType->indexOf(TsCode), true);
        break;
    }
    // Both check boxes can be changed only for the kinds of the general page. Disabling does not
    // clear them: PrepareWindowRecord still saves their checked state.
    C_JDYZ->setEnabled(sheet == KindSheet::Other);
    C_DwkYn->setEnabled(sheet == KindSheet::Other);
    // The inspection length with its two marker labels is offered for IC and CHIP alone.
    PanIc->setVisible(IsKind(kind, "IC") || IsKind(kind, "CHIP"));
}

// Derives the displayed limits from m_record alone, so it has to be called after every change to
// DPXS, DP or DDP. With a coefficient of 0 the permitted deviation is shown as "0" and the
// computed value is not used.
void TFrmStandardLink::ShowLimits()
{
    const WindowEditing::Limits limits = WindowEditing::LimitsOf(m_record);
    Edt_DP1->setText(Shown(limits.dp1));
    Edt_DDP1->setText(m_record.DPXS != 0 ? Shown(limits.ddp1) : QStringLiteral("0"));
    Edt_Dpxs->setText(Shown(m_record.DPXS));
}

// Copies the colour parameters from the record to the controls without an echo. With m_loading
// set, the signals raised here end at once in ColourControlChanged; otherwise the first control
// set would write the still outdated others back into the record.
void TFrmStandardLink::ShowColourControls()
{
    // The previous flag is kept and put back, because ShowWindowRecord calls this in the middle of
    // its own loading and must stay protected afterwards.
    const bool loading = m_loading;
    m_loading = true;
    // NA packs the three channel checks into one code. NB is the colour mode: 2 selects the
    // maximum, 1 the average, and any other value the multi-colour button.
    const ChannelCodes::ChannelChecks checks = ChannelCodes::ChecksOfChannelCode(m_record.NA);
    CkbR->setChecked(checks.red);
    CkbG->setChecked(checks.green);
    CkbB->setChecked(checks.blue);
    (m_record.NB == 2 ? RbMaxColor : m_record.NB == 1 ? RbAvgColor : RbMultiColor)->setChecked(true);
    ScbBrightNess->setValue(m_record.XB);
    // The bar gets the translated position, whereas Edt_XA below shows the stored contrast itself.
    ScbContrast->setValue(Conversions::ContrastToScroll(m_record.XA));
    Edt_XB->setText(QString::number(m_record.XB));
    Edt_XA->setText(QString::number(m_record.XA));
    SE_TBN->setValue(m_record.TBN);
    m_loading = loading;
}

// Loads the current rows of both tables into m_record and spreads it over all pages, not just the
// visible one. Both datasets are dereferenced, so they must exist. General fields such as SHORTFZ
// appear in several controls; ReadKindControls later picks the one that counts for the kind.
void TFrmStandardLink::ShowWindowRecord()
{
    m_record = WindowEditing::ReadWindowRecord(*gdsStandardD, *gdsStandardImg);
    const WindowEditing::WindowRecord &r = m_record;
    // From here until the flag is cleared, the slots that check it ignore the changes, so filling
    // the controls neither alters the record nor refreshes previews.
    m_loading = true;
    // Jd and jd are two different record fields. Jd is the angle used to turn the window and lives
    // in m_windowJd; jd is the number shown in Edt_jd.
    m_windowJd = r.Jd;
    Edt_Dx->setText(Shown(r.Dx));
    Edt_dy->setText(Shown(r.Dy));
    Edt_jd->setText(Shown(r.jd));
    Edt_StudyQty->setText(QString::number(r.StudyQty));
    C_NeedInspect->setChecked(r.NeedInspect == QStringLiteral("Y"));
    C_JX->setChecked(r.JX == QStringLiteral("Y"));
    C_JDYZ->setChecked(r.JDYZ == QStringLiteral("Y"));
    C_DwkYn->setChecked(r.DwkYn == QStringLiteral("Y"));
    SE_IcInspectLength->setValue(std::min(r.IcInspectLength, 100));
    // A DPXS of 1.25 puts the bar at 125. A coefficient outside the bar's range is limited in the
    // bar only; the record keeps its value because ScrollBar1Change is blocked while loading.
    ScrollBar1->setValue(static_cast<int>(std::nearbyint(r.DPXS * 100)));
    ShowColourControls();
    // The kinds' sheets.
    Edt_fz->setText(QString::number(r.redGlue.TyFz));
    Edt_Width->setText(QString::number(r.redGlue.SHORTFX));
    Edt_Height->setText(QString::number(r.redGlue.SHORTFZ));
    Edt_Reddpxs->setText(Shown(r.redGlue.Dpxs));
    Edt_SolderArea->setText(Shown(r.RectArea));
    Edt_SnAreaWcfw->setText(Shown(r.BGjz));
    // The hole page has no fields of its own in the record: its threshold is the general SHORTFZ
    // and its area the general TyFz.
    Edt_HoleFZ->setText(QString::number(r.SHORTFZ));
    Edt_HoleArea->setText(QString::number(r.TyFz));
    ShowCrest(r.crest);
    Edt_BackFgyz->setText(QString::number(r.SHORTFZ));
    SpeAllowShortQty->setValue(r.SHORTFX);
    EdCuFgyzAdd->setText(QString::number(r.copper.TyFz));
    EdCuCfyzAdd->setText(QString::number(r.copper.SHORTFX));
    EdCuAreaYzAdd->setText(QString::number(r.copper.SHORTFZ));
    Edt_Chipfz->setText(QString::number(r.chip.SHORTFZ));
    Edt_ChipGrayfz->setText(QString::number(r.chip.TyFz));
    Edt_ChipGraydiff->setText(QString::number(r.chip.BGjz));
    SBChip->setValue(r.IcInspectLength);
    lblchiplength->setText(QString::number(r.IcInspectLength));
    SE_ShortFZ->setValue(r.SHORTFZ);
    // SHORTFX counts from 1 and the list from 0. A record holding 0 would give index -1, which the
    // clamp turns into the first entry.
    RG_shortFx->setCurrentIndex(std::clamp(r.SHORTFX - 1, 0, RG_shortFx->count() - 1));
    // This is the same SHORTFZ that other kinds use as a threshold. A value of 200 is shown here
    // as entry 3, without effect, because the list is read back for kind CODE alone.
    BarCodeGroup->setCurrentIndex(std::clamp(r.SHORTFZ, 0, 3));
    for (int i = 0; i < 9; ++i)
        CodeTypes[i]->setChecked(r.code.type == i + 1);
    // Shown in tenths, as the bar requires: a minimum of 2.5 becomes position 25.
    SbSize_min->setValue(
        static_cast<int>(std::nearbyint(WindowEditing::ShownCodeMinimum(r.code.minimum) * 10)));
    SbSize_max->setValue(static_cast<int>(std::nearbyint(WindowEditing::ShownCodeMaximum(r.code.maximum))));
    OcvFw->setValue(r.ocv.range);
    OcvSize->setValue(r.ocv.size);
    // findText returns -1 for a filter that is not in the list, and the first entry, "0", is then
    // selected.
    gassbox->setCurrentIndex(std::max(0, gassbox->findText(QString::number(r.ocv.filter))));
    Dwk->setGeometry(r.DwkL, r.DwkT, r.DwkW, r.DwkH);
    Dwk->setVisible(C_DwkYn->isChecked());
    m_loading = false;
    // These three follow once the record and all controls are filled. DrawIcLabels has to be
    // called outright, since the change of SE_IcInspectLength above was ignored during loading.
    ShowKindSheets();
    ShowLimits();
    DrawIcLabels();
}

// Values and edits are matched by position alone, and ReadKindControls uses the same sequence. A
// parameter added or moved in one list must be treated alike in the others, or values will land in
// the wrong fields.
void TFrmStandardLink::ShowCrest(const WindowEditing::WindowRecord::Crest &c)
{
    const int values[8] = {c.SHORTFZ, c.TyFz, c.BGjz, c.BGfc, c.GRjz, c.GRfc, c.RectArea, c.OverflowLen};
    int index = 0;
    for (QLineEdit *edit : {Edt_bfhfz, Edt_bfhGrayfz, Edt_bfhGraydiff, Edt_bfhSolderRange, Edt_bfhPin,
                            Edt_BfhSolderHole, Edt_bfhBrightfz, Edt_bfhHoleAdjust})
        edit->setText(QString::number(values[index++]));
    CBbfhAutoPickup->setChecked(c.autoPickup);
    CbbfhFootFn->setChecked(c.fill);
    CkbFootFree->setChecked(c.footFree);
}

void TFrmStandardLink::ReadKindControls()
{
    WindowEditing::WindowRecord &r = m_record;
    r.redGlue.TyFz = IntOf(Edt_fz, r.redGlue.TyFz);
    r.redGlue.SHORTFX = IntOf(Edt_Width, r.redGlue.SHORTFX);
    r.redGlue.SHORTFZ = IntOf(Edt_Height, r.redGlue.SHORTFZ);
    r.redGlue.Dpxs = RealOf(Edt_Reddpxs, r.redGlue.Dpxs);
    // The solder area and its tolerance sit on the red glue page but belong to the general part of
    // the record, not to redGlue.
    r.RectArea = RealOf(Edt_SolderArea, r.RectArea);
    r.BGjz = RealOf(Edt_SnAreaWcfw, r.BGjz);
    r.copper.TyFz = IntOf(EdCuFgyzAdd, r.copper.TyFz);
    r.copper.SHORTFX = IntOf(EdCuCfyzAdd, r.copper.SHORTFX);
    r.copper.SHORTFZ = IntOf(EdCuAreaYzAdd, r.copper.SHORTFZ);
    r.chip.SHORTFZ = IntOf(Edt_Chipfz, r.chip.SHORTFZ);
    r.chip.TyFz = IntOf(Edt_ChipGrayfz, r.chip.TyFz);
    r.chip.BGjz = IntOf(Edt_ChipGraydiff, r.chip.BGjz);
    auto &c = r.crest;
    // Pointers in the order of the value list in ShowCrest, so that each edit can fall back on the
    // very field it is about to overwrite.
    int *const crest[8] = {&c.SHORTFZ, &c.TyFz, &c.BGjz,     &c.BGfc,
                           &c.GRjz,    &c.GRfc, &c.RectArea, &c.OverflowLen};
    int index = 0;
    for (QLineEdit *edit : {Edt_bfhfz, Edt_bfhGrayfz, Edt_bfhGraydiff, Edt_bfhSolderRange, Edt_bfhPin,
                            Edt_BfhSolderHole, Edt_bfhBrightfz, Edt_bfhHoleAdjust}) {
        *crest[index] = IntOf(edit, *crest[index]);
        ++index;
    }
    c.autoPickup = CBbfhAutoPickup->isChecked();
    c.fill = CbbfhFootFn->isChecked();
    c.footFree = CkbFootFree->isChecked();
    // The general thresholds by the kind's sheet.
    const QString kind = r.InspectKind;
    // SHORTFZ, SHORTFX and TyFz are shown on more than one page. Reading all of those pages would
    // let the last one win, so just the page of the current kind is consulted.
    switch (WindowEditing::SheetOfKind(kind)) {
    case KindSheet::Hole:
        r.SHORTFZ = IntOf(Edt_HoleFZ, r.SHORTFZ);
        r.TyFz = IntOf(Edt_HoleArea, r.TyFz);
        break;
    case KindSheet::Short2:
        r.SHORTFX = SpeAllowShortQty->value();
        r.SHORTFZ = IntOf(Edt_BackFgyz, r.SHORTFZ);
        break;
    case KindSheet::Chip:
        // The chip thresholds were read above into their own group; the length is the one chip
        // value kept in the general part.
        r.IcInspectLength = SBChip->value();
        break;
    case KindSheet::Other:
        r.SHORTFX = RG_shortFx->currentIndex() + 1;
        // For CODE the field carries the index of the bar code group; for the other kinds of this
        // page it is the threshold.
        r.SHORTFZ = IsKind(kind, "CODE") ? BarCodeGroup->currentIndex() : SE_ShortFZ->value();
        break;
    // The red glue, crest and copper pages need nothing more here, as their values were stored
    // before the switch.
    default:
        break;
    }
    // If no button is checked, the code type in the record stays as it was.
    for (int i = 0; i < 9; ++i)
        if (CodeTypes[i]->isChecked())
            r.code.type = i + 1;
    // Undoes the scaling of the bar: position 25 gives 2.5. The maximum on the next line has no
    // such factor.
    r.code.minimum = SbSize_min->value() / 10.0;
    r.code.maximum = SbSize_max->value();
    r.ocv.range = OcvFw->value();
    r.ocv.size = OcvSize->value();
    r.ocv.filter = gassbox->currentText().toInt();
}

// Gathers everything for a save into m_record and pictures, and writes no table itself. On false
// the user has been told the reason and the caller must not save. The numbers are checked before
// the record is touched; a failed OCV model comes later, when the kind and the page values are
// already in the record.
bool TFrmStandardLink::PrepareWindowRecord(WindowEditing::SaveImages &pictures)
{
    WindowEditing::WindowRecord &r = m_record;
    // Step 1: the numbers.
    bool okX = false, okY = false, okJd = false, okQty = false, okFilter = true;
    // The numbers go into locals and are checked together, so one bad entry leaves the record
    // unchanged. Edt_StudyQty has to be a whole number; the other three fields accept decimals.
    const double dx = Edt_Dx->text().toDouble(&okX);
    const double dy = Edt_dy->text().toDouble(&okY);
    const double jd = Edt_jd->text().toDouble(&okJd);
    const int studyQty = Edt_StudyQty->text().toInt(&okQty);
    const QString kind = CB_InspectKind->currentText();
    if (IsKind(kind, "OCV"))
        gassbox->currentText().toInt(&okFilter);
    if (!okX || !okY || !okJd || !okQty || !okFilter) {
        gPublicFunc.ShowDialog(Text("S2358"), kDialogHint);
        return false;
    }
    // The kind must be set before ReadKindControls, which selects the page to read by it.
    r.InspectKind = kind;
    ReadKindControls();
    // Step 2: the OCV model of the shown image.
    if (IsKind(kind, "OCV")) {
        // The model is built from the pre-processed image and the OCV values just read, hence its
        // place after ReadKindControls. Any text returned counts as failure and stops the save.
        const QString message =
            WindowEditing::BuildOcvModel(r, ShownWindowImage(), pictures.ocvHandle, pictures.ocvAux);
        if (!message.isEmpty()) {
            gPublicFunc.ShowDialog(message, kDialogError);
            return false;
        }
    }
    // Step 3.
    r.NeedInspect = YesNo(C_NeedInspect);
    r.JX = YesNo(C_JX);
    r.JDYZ = YesNo(C_JDYZ);
    r.DwkYn = YesNo(C_DwkYn);
    r.StudyQty = studyQty;
    r.Dx = dx;
    r.Dy = dy;
    r.jd = jd;
    // One record field with two controls: the chip page's bar for chip kinds, the spin box for all
    // others. The choice uses the kind being saved, not the one loaded.
    r.IcInspectLength =
        WindowEditing::SheetOfKind(kind) == KindSheet::Chip ? SBChip->value() : SE_IcInspectLength->value();
    // No edit field is read for this angle; it comes from m_windowJd, which ShowWindowRecord
    // filled.
    r.Jd = m_windowJd;
    // Only solder kinds need the binary picture. It depends on the sample number, which
    // BtnSnId2Click may have changed in the record since loading.
    if (WindowEditing::IsSolderKind(kind))
        pictures.solder = WindowEditing::SolderBinaryOf(m_windowImage, gdsSnPara, r.SNID);
    pictures.imageChanged = m_imageChanged;
    // The working picture is the one before colour processing; the parameters to process it are
    // saved in the record beside it.
    pictures.working = m_windowImage;
    return true;
}

// Runs the colour pre-processing on the window image with the parameters in m_record, so controls
// have to be transferred to the record before the call. Without an image the result is empty,
// which callers test. The mean and the statistics are demanded by the function and dropped here.
Bitmap24 TFrmStandardLink::ShownWindowImage() const
{
    if (m_windowImage.IsEmpty())
        return {};
    Bitmap24 work = m_windowImage, output;
    double mean = 0;
    ImageHelpers::ChannelStats stats;
    gPublicFunc.PreprocessWindowImage(m_record.NA, m_record.NB, output, work, mean, stats,
                                      m_record.InspectKind, m_record.XB, m_record.XA, m_record.TBN);
    return output;
}

// Rebuilds all colour parameters from the controls, then mirrors XA and XB in their fields and
// redraws the preview from the updated record.
void TFrmStandardLink::ColourControlChanged()
{
    // The panel test matters for SE_TBN, which lies outside the panel: while the panel is
    // disabled, a change there must not reach the record either.
    if (m_loading || !PanImgPara->isEnabled())
        return;
    m_record.NA = ChannelCodes::GetChannelCode(CkbR->isChecked(), CkbG->isChecked(), CkbB->isChecked());
    m_record.NB = ChannelCodes::GetColorModeCode(RbMultiColor->isChecked(), RbAvgColor->isChecked(),
                                                 RbMaxColor->isChecked());
    m_record.XB = ScbBrightNess->value();
    m_record.XA = Conversions::ContrastFromScroll(ScbContrast->value());
    m_record.TBN = SE_TBN->value();
    Edt_XB->setText(QString::number(m_record.XB));
    Edt_XA->setText(QString::number(m_record.XA));
    RefreshPreview();
}

// Just moves the two bars; their signals run ColourControlChanged, which updates the record and
// the preview. A bar already at 0 sends nothing. Channels, mode and saturation are kept.
void TFrmStandardLink::BtnResetClick()
{
    ScbBrightNess->setValue(0);
    ScbContrast->setValue(0);
}

// Works in the opposite direction to the reset: the record is set first and the controls follow
// silently, so the preview has to be refreshed explicitly.
void TFrmStandardLink::BtnWhiteClick()
{
    WindowEditing::PresetWhiteSilk(m_record);
    ShowColourControls();
    RefreshPreview();
}

void TFrmStandardLink::BtnBlackClick()
{
    WindowEditing::PresetBlackSilk(m_record);
    ShowColourControls();
    RefreshPreview();
}

// Shows the processed window in ImgD and then again in its place within the standard picture in
// ImgM. This is display only: neither the record nor a table is written.
void TFrmStandardLink::RefreshPreview()
{
    const Bitmap24 shown = ShownWindowImage();
    if (shown.IsEmpty())
        return;
    ImgD->setPixmap(QPixmap::fromImage(ToQImage(shown)));
    if (m_standardPicture.IsEmpty())
        return;
    // The processed window drawn turned by Jd onto the standard picture at its place.
    Bitmap24 turned = shown;
    // A whole number of turns leaves the picture as it is, so rotation is skipped for 0, 360 and
    // their like.
    if (m_windowJd % 360 != 0)
        RotateBitmap(turned, m_windowJd);
    Bitmap24 picture = m_standardPicture;
    // The window is clipped to the standard picture, because OpenCV throws on a region that
    // reaches outside. With DLeft -5 and a width of 40 the target starts at 0 with width 35, and
    // copying starts at column 5 of the window.
    const cv::Rect target = cv::Rect(m_record.DLeft, m_record.DTop, turned.Width(), turned.Height()) &
                            cv::Rect(0, 0, picture.Width(), picture.Height());
    if (!target.empty())
        turned
            .View()(
                cv::Rect(target.x - m_record.DLeft, target.y - m_record.DTop, target.width, target.height))
            .copyTo(picture.View()(target));
    // Drawn even when the window lies completely outside and nothing was pasted.
    ImgM->Picture().SetPicture(ToQImage(picture));
    ImgM->update();
}

// The bar counts hundredths: position 150 stores a DPXS of 1.5, and the limits are then recomputed
// from the record.
void TFrmStandardLink::ScrollBar1Change()
{
    if (m_loading)
        return;
    m_record.DPXS = ScrollBar1->value() / 100.0;
    ShowLimits();
}

// Entering a study quantity of exactly "0" discards the DP and DDP values and returns the
// coefficient to 1.
void TFrmStandardLink::Edt_StudyQtyExit()
{
    if (Edt_StudyQty->text() != QStringLiteral("0"))
        return;
    m_record.DP = m_record.DDP = 0;
    // Position 100 means a coefficient of 1. If the bar already stands there it sends no signal,
    // which is why DPXS and the limits are also set directly below.
    ScrollBar1->setValue(100);
    m_record.DPXS = 1;
    ShowLimits();
}

void TFrmStandardLink::CB_InspectKindChange()
{
    if (m_loading)
        return;
    m_record.InspectKind = CB_InspectKind->currentText();
    if (IsKind(m_record.InspectKind, "OCV")) {
        // The start values are set under the loading flag so that the two bars do not each trigger
        // a preview; the single ViewOcv call below does it once.
        m_loading = true;
        OcvFw->setValue(25);
        OcvSize->setValue(10);
        m_loading = false;
        // The page has to be made visible before ViewOcv, which returns without doing anything
        // when the OCV box is hidden.
        ShowKindSheets();
        OcvOption->show();
        ViewOcv();
    }
}

void TFrmStandardLink::C_DwkYnClick()
{
    // Affects the display alone. The flag reaches the record when PrepareWindowRecord reads the
    // check box, or through DwkMouseUp.
    Dwk->setVisible(C_DwkYn->isChecked());
}

// Takes the frame's place and size into the record and switches the flag on. setChecked does not
// send clicked, so C_DwkYnClick is not run by it.
void TFrmStandardLink::DwkMouseUp()
{
    m_record.DwkYn = QStringLiteral("Y");
    m_record.DwkL = Dwk->x();
    m_record.DwkT = Dwk->y();
    m_record.DwkW = Dwk->width();
    m_record.DwkH = Dwk->height();
    C_DwkYn->setChecked(true);
}

void TFrmStandardLink::SE_IcInspectLengthChange()
{
    if (!m_loading)
        DrawIcLabels();
}

// Sizes the two labels to mark the inspected length as a percentage of the image width. With a
// width of 200 and a length of 30, the left label gets 140 and the right one 200 - 140 - 10 = 50.
void TFrmStandardLink::DrawIcLabels()
{
    const int length = std::min(SE_IcInspectLength->value(), 100);
    const int width = ImgD->width();
    const int left = static_cast<int>(std::nearbyint(width * (100 - length) / 100.0));
    LblIcLeft->setFixedWidth(std::max(0, left));
    // With a length of 0 the left label takes the full width and the remainder would be -10, so
    // the result is held at 0.
    LblIcRight->setFixedWidth(std::max(0, width - left - 10));
}

// The view works on local values, which go into the record only when it is accepted. The controls
// are updated too, because ReadKindControls takes SHORTFZ and SHORTFX from them again at the save.
void TFrmStandardLink::BtnViewClick()
{
    ReadKindControls();
    int tyFz = m_record.TyFz, shortFz = SE_ShortFZ->value(), shortFx = RG_shortFx->currentIndex() + 1;
    if (!gPublicFunc.ShowShortView(m_windowImage, m_windowImage, tyFz, shortFz, shortFx, false,
                                   m_record.ImgName, m_record.NB, m_record.NA))
        return;
    m_record.TyFz = tyFz;
    m_record.SHORTFZ = shortFz;
    m_record.SHORTFX = shortFx;
    SE_ShortFZ->setValue(shortFz);
    RG_shortFx->setCurrentIndex(std::clamp(shortFx - 1, 0, RG_shortFx->count() - 1));
}

// Starts from the two edits, falling back on the record for unreadable text. If the view is not
// accepted, both record and edits stay unchanged.
void TFrmStandardLink::BtnViewHoleClick()
{
    int shortFz = IntOf(Edt_HoleFZ, m_record.SHORTFZ), tyFz = IntOf(Edt_HoleArea, m_record.TyFz);
    if (!gPublicFunc.ShowHoleView(m_windowImage, shortFz, tyFz))
        return;
    m_record.SHORTFZ = shortFz;
    m_record.TyFz = tyFz;
    Edt_HoleFZ->setText(QString::number(shortFz));
    Edt_HoleArea->setText(QString::number(tyFz));
}

void TFrmStandardLink::BtnViewRedGlueClick()
{
    ReadKindControls();
    auto &g = m_record.redGlue;
    const WindowEditing::RedGlueView view = WindowEditing::RedGlueViewOf(m_record.InspectKind);
    // This view only displays the solder binary for the sample number and returns no parameters,
    // so nothing has to be copied back.
    if (view == WindowEditing::RedGlueView::SolderBinary) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowSolderBinary(m_windowImage, m_record.SNID);
        return;
    }
    // The sample number is handed on just for the view that uses one; otherwise 0 is passed.
    const int snId = view == WindowEditing::RedGlueView::RedGlueWithSample ? m_record.SNID : 0;
    Bitmap24 ez;
    // Taken from the current row of the image table, which must therefore still be the row of the
    // shown window.
    gdsStandardImg->GetCachedEzImage(ez);
    double dpxs = g.Dpxs;
    int tyFz = g.TyFz, shortFx = g.SHORTFX, shortFz = g.SHORTFZ;
    if (!gPublicFunc.ShowRedGlueView(m_record.InspectKind, snId, 0, dpxs, tyFz, shortFx, shortFz,
                                     m_windowImage, ez))
        return;
    // The values are assigned by position: TyFz, SHORTFX, SHORTFZ, Dpxs. The compiler would not
    // notice two swapped integers.
    g = {tyFz, shortFx, shortFz, dpxs};
    Edt_fz->setText(QString::number(tyFz));
    Edt_Width->setText(QString::number(shortFx));
    Edt_Height->setText(QString::number(shortFz));
    Edt_Reddpxs->setText(Shown(dpxs));
    Edt_Dpxs->setText(Shown(dpxs));
}

// Lets the user confirm a solder sample and links it to the current image row. Write permission
// and a current row are checked before the dialog opens, since the result is posted immediately.
void TFrmStandardLink::BtnSnId2Click()
{
    if (!gFormPublicFunc || !MayWrite() || !gdsStandardImg || !gdsStandardImg->HasRecords())
        return;
    Bitmap24 sample;
    double area = 0;
    int snId = 0;
    gFormPublicFunc->ConfirmSolderSample(m_windowImage, sample, area, snId);
    // A number that is not positive means that no sample was confirmed; the row is left as it is.
    if (snId <= 0)
        return;
    // Written at once, not at the save.
    gdsStandardImg->Edit();
    gdsStandardImg->SetSNID(snId);
    gdsStandardImg->SetRectArea(area);
    gdsStandardImg->SetCachedEzImage(sample);
    gdsStandardImg->Post();
    // The copy in memory has to follow the table, because later views and the save take the sample
    // number from m_record.
    m_record.SNID = snId;
    m_record.RectArea = area;
    // ReadKindControls reads the area back from this field, so an outdated text here would
    // overwrite the new area.
    Edt_SolderArea->setText(Shown(area));
}

void TFrmStandardLink::BtnCuViewClick()
{
    ReadKindControls();
    // Saturation is limited to 1 for this view. Lowering the box also runs ColourControlChanged,
    // so the record and the preview follow when the colour panel is enabled.
    SE_TBN->setValue(std::min(SE_TBN->value(), 1));
    auto &c = m_record.copper;
    // The copper segmented with the threshold and element increments, as the check does.
    Bitmap24 copper = m_windowImage;
    InspectionContext context;
    context.pixelsPerMm = gPixelsPerMm.load();
    // Without side data the context keeps its default copper reference.
    if (gSideDataManage)
        context.copperRef = gSideDataManage->CopperRef;
    gCuFunc.SegmentCopper(context, copper, c.TyFz, c.SHORTFX);
    // The view takes area, element and threshold in this order, while the record group stores
    // threshold, element, area. The named locals keep the two sequences apart.
    int areaAdd = c.SHORTFZ, elementAdd = c.SHORTFX, thresholdAdd = c.TyFz;
    if (!gPublicFunc.ShowCuImpurityView(m_windowImage, copper, areaAdd, elementAdd, thresholdAdd))
        return;
    c = {thresholdAdd, elementAdd, areaAdd};
    EdCuFgyzAdd->setText(QString::number(c.TyFz));
    EdCuCfyzAdd->setText(QString::number(c.SHORTFX));
    EdCuAreaYzAdd->setText(QString::number(c.SHORTFZ));
}

void TFrmStandardLink::BChipClick()
{
    if (!gFormPublicFunc)
        return;
    ReadKindControls();
    // The standard's own scale is preferred; if it is not positive, the general pixels-per-mm
    // value is used.
    const double pixelsPerMm = m_mmvsp1 > 0 ? m_mmvsp1 : gPixelsPerMm.load();
    const Bitmap24 cut = WindowEditing::ChipCut(m_standardPicture, m_record, pixelsPerMm);
    double dpxs = m_record.DPXS;
    int length = SBChip->value(), bgjz = m_record.chip.BGjz, tyFz = m_record.chip.TyFz,
        shortFz = m_record.chip.SHORTFZ;
    if (!gFormPublicFunc->EditChipSolderParams(m_windowImage, cut, dpxs, length, bgjz, tyFz, shortFz))
        return;
    m_record.DPXS = dpxs;
    // The chip group is ordered SHORTFZ, TyFz, BGjz, which differs from the red glue and copper
    // groups, where TyFz comes first.
    m_record.chip = {shortFz, tyFz, bgjz};
    // Moving the bar also updates lblchiplength through its connection. The length enters the
    // record when ReadKindControls or the save reads the bar.
    SBChip->setValue(length);
    Edt_Chipfz->setText(QString::number(shortFz));
    Edt_ChipGrayfz->setText(QString::number(tyFz));
    Edt_ChipGraydiff->setText(QString::number(bgjz));
    ShowLimits();
}

void TFrmStandardLink::BtnWaveViewClick()
{
    if (!gFormPublicFunc)
        return;
    ReadKindControls();
    auto &c = m_record.crest;
    Bitmap24 pin;
    // The pin picture is cut out only with automatic pickup; otherwise the dialog receives an
    // empty one. The position found with it is not used further.
    if (c.autoPickup) {
        int left = 0, top = 0;
        gWSSolder.LocatePin(m_windowImage, pin, c.SHORTFZ, c.BGjz, c.RectArea, 0.75, left, top);
    }
    gFormPublicFunc->EditWaveSolderParams(m_windowImage, pin, c.footFree, c.fill, c.autoPickup,
                                          C_JX->isChecked(), c.OverflowLen, c.RectArea, c.GRfc, c.GRjz,
                                          c.BGfc, c.BGjz, c.TyFz, c.SHORTFZ);
    // The dialog is given the record's own fields and no acceptance is tested, so the controls are
    // refreshed from the record in every case.
    ShowCrest(c);
}

// Collects the pins and background pictures from all windows of the standard for the short dialog.
// The walk moves the current rows of the tables, so the window's own data is taken from the copy
// made beforehand.
void TFrmStandardLink::BtnShort2ViewClick()
{
    if (!gFormPublicFunc || !gdsStandardD || !gdsStandardImg)
        return;
    SE_TBN->setValue(std::min(SE_TBN->value(), 1));
    Short2Setup setup;
    setup.picture = m_windowImage;
    setup.allowed = SpeAllowShortQty->value();
    // Every window of the standard: CAF and CREST rectangles relative to this window, the working
    // images of BACKIMG windows.
    const WindowEditing::WindowRecord self = m_record;
    {
        // The scroll handler is switched off for the walk, since every step would otherwise run
        // it. Its earlier state is remembered and not simply assumed to be on.
        const bool handler = gdsStandardD->AfterScrollEnabled();
        gdsStandardD->EnableAfterScroll(false);
        TBookmark here = gdsStandardD->GetBookmark();
        for (gdsStandardD->First(); !gdsStandardD->Eof(); gdsStandardD->Next()) {
            int imgId = 0, left = 0, top = 0, angle = 0;
            gdsStandardD->GetImgPlacement(imgId, left, top, angle);
            AllRows all(*gdsStandardImg);
            // A placement whose image row cannot be found contributes nothing and the walk goes
            // on.
            if (!gdsStandardImg->Locate(QStringLiteral("ImgID"), imgId))
                continue;
            const QString kind = gdsStandardImg->GetFieldValue(QStringLiteral("InspectKind")).toString();
            int w = 0, h = 0;
            gdsStandardImg->GetWidth1Height1(w, h);
            if (IsKind(kind, "CAF") || IsKind(kind, "CREST")) {
                int extentW = w, extentH = h;
                // A window turned by 90 or 270 degrees covers its height across and its width
                // down: 30 x 10 becomes 10 x 30.
                if (angle % 180 != 0)
                    std::swap(extentW, extentH);
                // Each pin is stored as centre and extent, measured from this window's corner.
                // With left 100, extent 40 and DLeft 60, the centre is 100 + 20 - 60 = 60.
                setup.pins.emplace_back(left + extentW / 2.0 - self.DLeft, top + extentH / 2.0 - self.DTop,
                                        extentW, extentH);
            } else if (IsKind(kind, "BACKIMG")) {
                Bitmap24 background;
                gdsStandardImg->GetCachedImage(background);
                setup.backgrounds.push_back(background);
            }
        }
        // The original row is restored while the handler is still off, and only then does the
        // handler regain its former state.
        gdsStandardD->GotoBookmark(here, true);
        gdsStandardD->EnableAfterScroll(handler);
    }
    int thresholdAdd = IntOf(Edt_BackFgyz, m_record.SHORTFZ);
    setup.thresholdAdd = thresholdAdd;
    // The dialog's result is not tested; whatever thresholdAdd holds afterwards is taken, and the
    // window is marked as needing inspection.
    gFormPublicFunc->EditShort2Params(setup, thresholdAdd);
    m_record.SHORTFZ = thresholdAdd;
    m_record.NeedInspect = QStringLiteral("Y");
    Edt_BackFgyz->setText(QString::number(thresholdAdd));
    // SE_ShortFZ shows the same SHORTFZ on another page, so both controls are kept equal. The
    // check box below needs setting too, as PrepareWindowRecord reads it and not the record.
    SE_ShortFZ->setValue(thresholdAdd);
    C_NeedInspect->setChecked(true);
}

void TFrmStandardLink::ViewOcv()
{
    // The bars also send their signals while a record is loaded or when the page of another kind
    // is shown; in both cases no component search should run.
    if (m_loading || !OcvOption->isVisible())
        return;
    const Bitmap24 shown = ShownWindowImage();
    if (shown.IsEmpty())
        return;
    Bitmap24 components;
    QString message;
    // The search runs on the pre-processed image. The range bar supplies two arguments, and the
    // filter is passed as list index, not as the number displayed.
    ShowOcvComponents(shown, OcvFw->value(), OcvFw->value(), OcvSize->value(), gassbox->currentIndex(),
                      components, message);
    // On failure a timed message appears and the result label stays as it was.
    if (!message.isEmpty()) {
        TheDialogs().ShowTimedMessage(message);
        return;
    }
    // Placed anew on each call, five pixels below PanD and equally large, so that it follows PanD
    // when that has moved or been resized.
    HWindowXCtrl1->setGeometry(PanD->x(), PanD->y() + PanD->height() + 5, PanD->width(), PanD->height());
    if (!components.IsEmpty())
        HWindowXCtrl1->setPixmap(QPixmap::fromImage(ToQImage(components)));
    HWindowXCtrl1->show();
}

// Finds the component on the board that matches the current window, photographs it and cuts the
// standard picture out of the field. It resolves the base window, the component, its mark and the
// scales before grabbing. cut and grab may be used only on true. grab.mark points into the
// document's mark list, so it must not be kept beyond that list.
bool TFrmStandardLink::GrabLinkedComponent(double margin, Bitmap24 &cut, WindowEditing::ComponentGrab &grab)
{
    cut = Bitmap24();
    TdsNcCompM *comps = gSideDataManage ? gSideDataManage->NcCompM.get() : nullptr;
    TdsNcCompD *windows = gSideDataManage ? gSideDataManage->NcCompD.get() : nullptr;
    if (!gdsStandardD || !gdsStandardD->HasRecords() || !comps || !windows) {
        gPublicFunc.ShowDialog(Text("S2400"), kDialogHint);
        return false;
    }
    // A derived window takes the base window of its group.
    int imgId = m_record.ImgID, standardIdd = m_record.StandardIDD;
    bool derived = false;
    int gp = 0;
    gdsStandardD->GetDeriveFlag(derived);
    gdsStandardD->GetGP(gp);
    if (derived && gp > 0) {
        const bool handler = gdsStandardD->AfterScrollEnabled();
        gdsStandardD->EnableAfterScroll(false);
        TBookmark here = gdsStandardD->GetBookmark();
        for (gdsStandardD->First(); !gdsStandardD->Eof(); gdsStandardD->Next()) {
            int rowGp = 0;
            // The default of true means that a row whose flag is not filled in is never mistaken
            // for the base window.
            bool rowDerived = true;
            gdsStandardD->GetGP(rowGp);
            gdsStandardD->GetDeriveFlag(rowDerived);
            // The first row of the same group that is not derived wins. If there is none, the ids
            // of the window itself stay in force.
            if (rowGp == gp && !rowDerived) {
                int standardId = 0, left = 0, top = 0, angle = 0;
                gdsStandardD->GetStandardIdIdd(standardId, standardIdd);
                gdsStandardD->GetImgPlacement(imgId, left, top, angle);
                break;
            }
        }
        gdsStandardD->GotoBookmark(here, true);
        gdsStandardD->EnableAfterScroll(handler);
    }
    // The component: the handed-in one for its own standard, else the one focused in the field
    // view whose frame shows this image.
    int yjid = 0;
    if (m_compId > 0 && m_standardId == m_chosenId) {
        yjid = m_compId;
    } else if (m_viewPanel) {
        // The search stops at the first focused frame with this image; further matches are not
        // considered.
        for (int i = 0; i < m_viewPanel->Count() && yjid == 0; ++i) {
            const TFrameModel &frame = m_viewPanel->At(i);
            if (frame.FocusMode() > 0 && frame.Imageid() == imgId)
                yjid = frame.CompId;
        }
    }
    int markId = -1, compW = 0, compH = 0, compJd = 0;
    double x = 0, y = 0;
    bool found = false;
    if (yjid > 0) {
        AllRows allComps(*comps);
        if (comps->Locate(QStringLiteral("YJID"), yjid)) {
            QString name, loc;
            comps->GetMarkID(markId);
            comps->GetSizeAngleName(compW, compH, compJd, name, loc);
            AllRows allWindows(*windows);
            // The component's window for this very standard row is preferred. If it has none, the
            // filter is widened to all its windows and the first is taken.
            windows->SetFilter(QStringLiteral("YJID=%1 and StandardIDD=%2").arg(yjid).arg(standardIdd));
            if (!windows->HasRecords())
                windows->SetFilter(QStringLiteral("YJID=%1").arg(yjid));
            if (windows->HasRecords()) {
                windows->First();
                windows->GetXmmYmm(x, y);
                found = true;
            }
        }
    }
    // Reached when no component was identified, when it is not in the table, or when it has no
    // windows; all three get the same message.
    if (!found) {
        gPublicFunc.ShowDialog(Text("S2400"), kDialogHint);
        return false;
    }
    // The component's mark, else the document's current one, else the side's first.
    const TSideDataManage &doc = *gSideDataManage;
    if (!doc.IsMarkValid(markId))
        markId = doc.CurrentMark;
    // The loop ends as soon as a valid mark is found. If no mark is valid, grab.mark becomes null
    // below, and the cutting has to manage without a transform.
    for (int i = 0; !doc.IsMarkValid(markId) && i < static_cast<int>(doc.Marks.size()); ++i)
        markId = doc.IsMarkValid(i) ? i : markId;
    grab = {};
    grab.windowX = x;
    grab.windowY = y;
    grab.componentJd = compJd;
    grab.mark = doc.IsMarkValid(markId) ? &doc.Marks[static_cast<size_t>(markId)].Transform : nullptr;
    // The position comes from the motion control if there is one, otherwise from the view position
    // held in the globals.
    if (gMotion)
        gMotion->GetXY(2, grab.fieldX, grab.fieldY);
    else {
        grab.fieldX = gViewPosX;
        grab.fieldY = gViewPosY;
    }
    grab.cameraWidth = gCameraWidth.load();
    grab.cameraHeight = gCameraHeight.load();
    // Each axis falls back separately on the general scale when its own calibration is not
    // positive.
    grab.cameraPixelsPerMmX = gAoiSys.PixelsPerMmX > 0 ? gAoiSys.PixelsPerMmX : gPixelsPerMm.load();
    grab.cameraPixelsPerMmY = gAoiSys.PixelsPerMmY > 0 ? gAoiSys.PixelsPerMmY : gPixelsPerMm.load();
    grab.lensAngle = gAoiSys.LensAngle;
    grab.standardPixelsPerMm = m_mmvsp1 > 0 ? m_mmvsp1 : gPixelsPerMm.load();
    int standardW = 0, standardH = 0;
    gdsStandardM->GetWidthHeight(standardW, standardH);
    // The size of the picture in memory takes precedence; the size stored with the standard serves
    // only when no picture is loaded.
    grab.standardWidth = m_standardPicture.IsEmpty() ? standardW : m_standardPicture.Width();
    grab.standardHeight = m_standardPicture.IsEmpty() ? standardH : m_standardPicture.Height();
    grab.dLeft = m_record.DLeft;
    grab.dTop = m_record.DTop;
    grab.width1 = m_record.Width1;
    grab.height1 = m_record.Height1;
    grab.jd = m_windowJd;
    // The camera is used last, after all lookups have succeeded. The grab has to precede
    // GrabBitmap, whose picture is then cut with the data collected above.
    CameraMotion::GrabToFovView(200, 1);
    cut = WindowEditing::CutStandardFromField(CameraMotion::GrabBitmap(), grab, margin);
    return !cut.IsEmpty();
}

// Replaces the current window's image by a fresh one of the real component. The same margin must
// be given to the grab and to WindowOfCut, which uses it to find the window within the larger cut.
void TFrmStandardLink::BGetNewPicClick()
{
    if (!MayWrite() || !gdsStandardD || !gdsStandardD->HasRecords() || !gdsStandardImg ||
        !gdsStandardImg->HasRecords())
        return;
    constexpr double kMargin = 0.2;
    Bitmap24 cut;
    WindowEditing::ComponentGrab grab;
    if (!GrabLinkedComponent(kMargin, cut, grab))
        return;
    TakeNewWindowImage(WindowEditing::WindowOfCut(cut, grab, kMargin));
}

// Replaces the whole standard picture by the grabbed component. It is posted at once, and the
// standard is then shown again from the table.
void TFrmStandardLink::N16Click()
{
    if (!MayWrite() || !gdsStandardM || !gdsStandardM->HasRecords())
        return;
    // Without margins, so the windows keep their places in the new standard picture.
    Bitmap24 cut;
    WindowEditing::ComponentGrab grab;
    if (!GrabLinkedComponent(0, cut, grab))
        return;
    gdsStandardM->Edit();
    gdsStandardM->SetImage(cut);
    gdsStandardM->Post();
    ShowCurrentStandard();
}

// Derives a new window from the current one: a fresh picture is grabbed, the user adjusts frame
// and colours in the dialog, and the result is added as a new image with its own placement.
// Nothing is written before the dialog is accepted and the crop has succeeded.
void TFrmStandardLink::MnuGenClick()
{
    if (!MayWrite() || !gdsStandardM || !gdsStandardD || !gdsStandardImg || !gdsStandardD->HasRecords() ||
        !gdsStandardImg->HasRecords())
        return;
    constexpr double kMargin = 0.2;
    Bitmap24 picture;
    WindowEditing::ComponentGrab grab;
    if (!GrabLinkedComponent(kMargin, picture, grab))
        return;
    // The grabbed picture is larger than the standard by this many pixels on the left and top. It
    // is added to the frame's position for the dialog and subtracted again at the save: DLeft 50
    // with margin 10 is shown at 60 and stored as 50 if not moved.
    const int margin = WindowEditing::MarginPixels(kMargin, grab.standardPixelsPerMm);
    const WindowEditing::WindowRecord base = m_record;
    tStdImgData record;
    record.InspectKind = base.InspectKind;
    record.NA = base.NA;
    record.NB = base.NB;
    record.XA = base.XA;
    record.XB = base.XB;
    record.TBN = base.TBN;
    // The three OCV values travel through the dialog in BGjz, GRfc and BGfc and are taken from the
    // same fields for SetMatchParams below.
    record.BGjz = base.ocv.range;
    record.GRfc = base.ocv.size;
    record.BGfc = base.ocv.filter;
    record.JX = base.JX == QStringLiteral("Y");
    TFrmDerive form(this);
    form.Record = record;
    form.YsDct = picture;
    form.Myframe->WriteFocusMode(1);
    form.Myframe->WriteFx(m_windowJd);
    form.Myframe->WriteJx(record.JX);
    form.Myframe->WriteImageid(0);
    form.SetFrameRect(QRect(base.DLeft + margin, base.DTop + margin, base.Width1, base.Height1));
    // The silk presets are offered for the two kinds SILK and OCV.
    const bool silk = IsKind(base.InspectKind, "SILK") || IsKind(base.InspectKind, "OCV");
    form.WhiteSilkAct->setVisible(silk);
    form.BlackSilkAct->setVisible(silk);
    if (form.exec() != QDialog::Accepted)
        return;
    const QRect frame = form.FrameRect();
    const int angle = form.Myframe->Fx();
    const tStdImgData chosen = form.Record;
    Bitmap24 cut;
    gPublicFunc.CropRotatedBitmap(form.YsDct, frame.left(), frame.top(), frame.width(), frame.height(), angle,
                                  cut);
    if (cut.IsEmpty())
        return;
    Bitmap24 work = cut, processed;
    double mean = 0;
    ImageHelpers::ChannelStats stats;
    // Uses the colours chosen in the dialog but the kind of the base window. The plain and the
    // processed crop are both needed for the new image.
    gPublicFunc.PreprocessWindowImage(chosen.NA, chosen.NB, processed, work, mean, stats, base.InspectKind,
                                      chosen.XB, chosen.XA, chosen.TBN);
    int newImgId = 0;
    bool added = false;
    // The following calls add rows and move the current ones, so the table handlers stay off until
    // the new window is complete.
    SetTableHandlers(false);
    try {
        added = gPublicFunc.AddLearnedStandardImage(m_standardId, base.ImgID, newImgId, processed, cut, mean);
        if (added) {
            // The helper leaves the new StandardD row current.
            gdsStandardD->Edit();
            gdsStandardD->SetImgPlacement(newImgId, frame.left() - margin, frame.top() - margin, angle);
            gdsStandardD->Post();
            AllRows all(*gdsStandardImg);
            if (gdsStandardImg->Locate(QStringLiteral("ImgID"), newImgId)) {
                gdsStandardImg->Edit();
                // The colour settings come from the dialog, while the R, G and B limits are
                // inherited from the base window.
                gdsStandardImg->SetColorParams(chosen.NA, chosen.NB, chosen.TBN, chosen.XA, chosen.XB,
                                               base.R1, base.R2, base.G1, base.G2, base.B1, base.B2);
                gdsStandardImg->SetWidth1Height1(frame.width(), frame.height());
                // Range, size and filter are unpacked from the fields they were carried in. The
                // search model is built after Post, when the values are in the row.
                if (IsKind(base.InspectKind, "OCV"))
                    gdsStandardImg->SetMatchParams(static_cast<int>(chosen.BGjz),
                                                   static_cast<int>(chosen.GRfc), 0,
                                                   static_cast<int>(chosen.BGfc), 0, QString());
                gdsStandardImg->Post();
                if (IsKind(base.InspectKind, "OCV"))
                    gdsStandardImg->BuildSearchModel(newImgId);
            }
        }
    } catch (const std::exception &error) {
        // The error is logged and execution goes on, so the handlers are switched on again below.
        // If the failure came after the image was added, added is still true and the new window is
        // selected all the same.
        qWarning("deriving a window failed: %s", error.what());
    }
    int newIdd = 0;
    if (added) {
        int standardId = 0;
        // Read while the new row is still current; the number is needed to find it again below.
        gdsStandardD->GetStandardIdIdd(standardId, newIdd);
    }
    // The handlers must be active again before the new row is located, so that this move is
    // noticed and the window is shown.
    SetTableHandlers(true);
    // The new window's frame is drawn with the standard; it becomes the current window.
    if (added)
        gdsStandardD->Locate(QStringLiteral("StandardIDD"), newIdd);
}
