/*
 * Builds the side settings window and carries values between its widgets, the current side record
 * and the stage. ShowSide fills the widgets with a new side's defaults or with the current record,
 * and m_newSide selects between the two. BtnConfirmClick parses the widgets back, adds a record if
 * needed and writes it. The origin and size last shown are kept so that saving can tell whether
 * the board area changed. The position buttons only move or read the stage and fill text boxes, so
 * a position reaches the record on saving and not before. The constructor sets gActivity and
 * closeEvent clears it.
 */
#include "editor/FrmProgramSet.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmAoiFovMarkBox.h"
#include "editor/FrmMiniature.h"
#include "editor/MyFrame.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/ini/IniFile.h"
#include "vision/BitmapStatistics.h"
#include "vision/PictureCodecs.h"
#include "vision/RedGlueCheck.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using namespace ProgramSetRules;

namespace {

constexpr int kToolMoveTo = 300;
// Both the fixed label size and the size of the fitted sample bitmap, so the two must stay equal
// for the picture to fill its label.
constexpr int kSampleSize = 90;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Runs body with the widget disabled, enabling it again also when body raises.
template <typename Body> void Disabled(QWidget *widget, bool disable, Body body)
{
    struct Restore
    {
        QWidget *widget;
        bool on;
        // Runs on a normal return and on unwinding. With on false it leaves the widget as it is,
        // so a call that did not disable the window does not enable it either.
        ~Restore()
        {
            if (on)
                widget->setEnabled(true);
        }
    } restore{widget, disable};
    if (disable)
        widget->setEnabled(false);
    body();
}

} // namespace

// Creates the widgets empty and switches the field view over to this window. The values come
// later, when FormShow calls ShowSide.
TFrmProgramSet::TFrmProgramSet(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmProgramSet"));
    setWindowTitle(QStringLiteral("程序面设置"));
    setModal(false);
    // Qt deletes the window by a deferred delete once a close is accepted, so a handler that calls
    // close() can still return through this object.
    setAttribute(Qt::WA_DeleteOnClose);

    auto edit = [this](QWidget *owner, const char *name) {
        auto *e = new QLineEdit(owner);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [this](QWidget *owner, const char *name, const QString &caption,
                         void (TFrmProgramSet::*click)()) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog an auto-default button would react to Enter typed in a text box, which here
        // could start a stage move or a save.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    auto radio = [this](QWidget *owner, const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, owner);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };

    auto *root = new QVBoxLayout(this);

    auto *sideRow = new QHBoxLayout;
    sideRow->addWidget(new QLabel(QStringLiteral("当前面"), this));
    CBSide = new QComboBox(this);
    CBSide->setObjectName(QStringLiteral("CBSide"));
    CBSide->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // An editable box takes any text through setCurrentText, while a fixed list would ignore a
    // side name that is not among its items.
    CBSide->setEditable(true);
    // The user cannot pick the letter. ShowSide sets it, and saving and deleting read it back from
    // here.
    CBSide->setEnabled(false);
    sideRow->addWidget(CBSide);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("增加"), &TFrmProgramSet::SpeedButton1Click);
    SBDelete = button(this, "SBDelete", QStringLiteral("删除"), &TFrmProgramSet::SBDeleteClick);
    sideRow->addWidget(SpeedButton1);
    sideRow->addWidget(SBDelete);
    root->addLayout(sideRow);

    auto *origin = new QGroupBox(QStringLiteral("面原点（mm 相对于软件原点）"), this);
    auto *originLayout = new QHBoxLayout(origin);
    Edt_zbx0 = edit(origin, "Edt_zbx0");
    Edt_zby0 = edit(origin, "Edt_zby0");
    BtnSetOrigin =
        button(origin, "BtnSetOrigin", QStringLiteral("当前位置"), &TFrmProgramSet::BtnSetOriginClick);
    BtnRetOrigin =
        button(origin, "BtnRetOrigin", QStringLiteral("回面原点"), &TFrmProgramSet::BtnRetOriginClick);
    originLayout->addWidget(new QLabel(QStringLiteral("X"), origin));
    originLayout->addWidget(Edt_zbx0);
    originLayout->addWidget(new QLabel(QStringLiteral("Y"), origin));
    originLayout->addWidget(Edt_zby0);
    originLayout->addWidget(BtnSetOrigin);
    originLayout->addWidget(BtnRetOrigin);
    root->addWidget(origin);

    auto *size = new QGroupBox(QStringLiteral("PCB尺寸（mm）"), this);
    auto *sizeLayout = new QHBoxLayout(size);
    Edt_PcbWidthMm = edit(size, "Edt_PcbWidthMm");
    Edt_PcbHeightMm = edit(size, "Edt_PcbHeightMm");
    BtnSetSize = button(size, "BtnSetSize", QStringLiteral("当前位置"), &TFrmProgramSet::BtnSetSizeClick);
    Button1 = button(size, "Button1", QStringLiteral("到尺寸位置"), &TFrmProgramSet::Button1Click);
    sizeLayout->addWidget(new QLabel(QStringLiteral("长"), size));
    sizeLayout->addWidget(Edt_PcbWidthMm);
    sizeLayout->addWidget(new QLabel(QStringLiteral("宽"), size));
    sizeLayout->addWidget(Edt_PcbHeightMm);
    sizeLayout->addWidget(BtnSetSize);
    sizeLayout->addWidget(Button1);
    root->addWidget(size);

    CB_JtInnerFlag = new QCheckBox(QStringLiteral("采用镜头内定位"), this);
    CB_JtInnerFlag->setObjectName(QStringLiteral("CB_JtInnerFlag"));
    // Hidden and disabled, yet still in use: it carries the flag from ShowSide to BtnConfirmClick,
    // so saving writes back the value that was loaded.
    CB_JtInnerFlag->setVisible(false);
    CB_JtInnerFlag->setEnabled(false);

    // Radio buttons with the same parent exclude each other, so each set in this window needs a
    // parent of its own. Putting two sets into one box would let a choice in one clear the other.
    auto *modes = new QGroupBox(QStringLiteral("应用模式"), this);
    auto *modeLayout = new QHBoxLayout(modes);
    PCBABtn = radio(modes, "PCBABtn", QStringLiteral("PCBA检测"));
    RedGlueBtn = radio(modes, "RedGlueBtn", QStringLiteral("红胶检测"));
    RingBtn = radio(modes, "RingBtn", QStringLiteral("色环检测"));
    SolderBtn = radio(modes, "SolderBtn", QStringLiteral("锡膏检测"));
    BtnCrest = radio(modes, "BtnCrest", QStringLiteral("波峰焊检测"));
    for (QRadioButton *r : {PCBABtn, RedGlueBtn, RingBtn, SolderBtn, BtnCrest}) {
        modeLayout->addWidget(r);
        // clicked comes from the user and not from setChecked, so DisplayAppMode can load a mode
        // without running this handler and bringing up the sampling box.
        connect(r, &QRadioButton::clicked, this, &TFrmProgramSet::RedGlueBtnClick);
    }
    root->addWidget(modes);

    GRed = new QGroupBox(this);
    GRed->setObjectName(QStringLiteral("GRed"));
    auto *red = new QGridLayout(GRed);
    Edt_Fz = edit(GRed, "Edt_Fz");
    Edt_Area = edit(GRed, "Edt_Area");
    Edt_FzMax = edit(GRed, "Edt_FzMax");
    ScrollBar1 = new QScrollBar(Qt::Horizontal, GRed);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(0, 255);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setValue(90);
    // Unlike clicked, valueChanged is also sent when code sets the value. Code that sets the bar
    // therefore blocks the signal and calls the handler itself.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFrmProgramSet::ScrollBar1Change);
    Button2 = button(GRed, "Button2", QStringLiteral("定义红胶"), &TFrmProgramSet::Button2Click);
    ImgSou = new QLabel(GRed);
    ImgSou->setObjectName(QStringLiteral("ImgSou"));
    Image2 = new QLabel(GRed);
    Image2->setObjectName(QStringLiteral("Image2"));
    for (QLabel *image : {ImgSou, Image2})
        image->setFixedSize(kSampleSize, kSampleSize);
    red->addWidget(new QLabel(QStringLiteral("亮度阈值"), GRed), 0, 0);
    red->addWidget(Edt_Fz, 0, 1);
    red->addWidget(new QLabel(QStringLiteral("面积"), GRed), 1, 0);
    red->addWidget(Edt_Area, 1, 1);
    red->addWidget(new QLabel(QStringLiteral("亮度阈值上限"), GRed), 2, 0);
    red->addWidget(Edt_FzMax, 2, 1);
    red->addWidget(ScrollBar1, 3, 0, 1, 2);
    red->addWidget(Button2, 4, 0);
    red->addWidget(ImgSou, 0, 2, 3, 1);
    red->addWidget(Image2, 0, 3, 3, 1);
    root->addWidget(GRed);

    auto *offsetRow = new QHBoxLayout;
    Label10 = new QLabel(QStringLiteral("偏移比"), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    CbYJOfsetPercent = new QCheckBox(this);
    CbYJOfsetPercent->setObjectName(QStringLiteral("CbYJOfsetPercent"));
    connect(CbYJOfsetPercent, &QCheckBox::clicked, this, &TFrmProgramSet::CbYJOfsetPercentClick);
    // One parent for the three ratio buttons makes them exclusive and lets a single setEnabled or
    // setVisible act on all of them.
    RgOffsetPercent = new QWidget(this);
    RgOffsetPercent->setObjectName(QStringLiteral("RgOffsetPercent"));
    auto *offsetItems = new QHBoxLayout(RgOffsetPercent);
    const char *const offsetCaptions[] = {"25%", "50%", "75%"};
    for (int i = 0; i < 3; ++i) {
        RgOffsetItems[i] = new QRadioButton(QString::fromLatin1(offsetCaptions[i]), RgOffsetPercent);
        RgOffsetItems[i]->setObjectName(QStringLiteral("RgOffsetPercent%1").arg(i));
        offsetItems->addWidget(RgOffsetItems[i]);
    }
    offsetRow->addWidget(Label10);
    offsetRow->addWidget(CbYJOfsetPercent);
    offsetRow->addWidget(RgOffsetPercent);
    root->addLayout(offsetRow);

    GBStopPostion = new QGroupBox(QStringLiteral("停板点（mm 相对于PCB加载位）"), this);
    GBStopPostion->setObjectName(QStringLiteral("GBStopPostion"));
    auto *stop = new QHBoxLayout(GBStopPostion);
    EdStopDx = edit(GBStopPostion, "EdStopDx");
    EdStopDy = edit(GBStopPostion, "EdStopDy");
    BtnSetLightStopPositionAtCur =
        button(GBStopPostion, "BtnSetLightStopPositionAtCur", QStringLiteral("当前位置"),
               &TFrmProgramSet::BtnSetLightStopPositionAtCurClick);
    BtnGoLightStopPostion = button(GBStopPostion, "BtnGoLightStopPostion", QStringLiteral("回停板点"),
                                   &TFrmProgramSet::BtnGoLightStopPostionClick);
    stop->addWidget(new QLabel(QStringLiteral("DX"), GBStopPostion));
    stop->addWidget(EdStopDx);
    stop->addWidget(new QLabel(QStringLiteral("DY"), GBStopPostion));
    stop->addWidget(EdStopDy);
    stop->addWidget(BtnSetLightStopPositionAtCur);
    stop->addWidget(BtnGoLightStopPostion);
    root->addWidget(GBStopPostion);

    auto *code = new QGroupBox(QStringLiteral("条码"), this);
    auto *codeLayout = new QHBoxLayout(code);
    RbAuto = radio(code, "RbAuto", QStringLiteral("自动识别"));
    RbManual = radio(code, "RbManual", QStringLiteral("人工输入"));
    for (QRadioButton *r : {RbAuto, RbManual}) {
        codeLayout->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TFrmProgramSet::RbScannerClick);
    }
    root->addWidget(code);

    auto *buttons = new QHBoxLayout;
    BtnConfirm = button(this, "BtnConfirm", QStringLiteral("保存"), &TFrmProgramSet::BtnConfirmClick);
    BtnCancel = button(this, "BtnCancel", QStringLiteral("退出"), &TFrmProgramSet::BtnCancelClick);
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);

    // Creating: the run kind keeps a test from starting, the field view's move-to tool is held down
    // and the cross is shown.
    gActivity = kActivitySideSettings;
    if (gFrmAoiFov) {
        // Found by object name, so renaming that button in the field view would silently skip this
        // step.
        if (auto *moveTo = gFrmAoiFov->findChild<QAbstractButton *>(QStringLiteral("BtnMoveTo"))) {
            moveTo->click();
            // Must follow click(), which leaves the button released when it returns.
            moveTo->setDown(true);
        }
        gFrmAoiFov->PanTools->setProperty("tag", kToolMoveTo);
    }
    if (QAction *cross = MainWindowAction("ActOtherShowPlus")) {
        // Triggered only when unchecked, because triggering a checkable action that is already on
        // would switch the cross off.
        if (!cross->isChecked())
            cross->trigger();
        cross->setChecked(true);
    }
    UiPump::ProcessPendingMessages();
}

TFrmProgramSet::~TFrmProgramSet()
{
    // Placed in the destructor, so the tools are enabled again also when the window is destroyed
    // without a closeEvent.
    gPublicFunc.EnableFovTools();
}

// The PCBA button is not passed on: the rule sees that mode as four unchecked buttons. The numbers
// must match the button order in DisplayAppMode.
int TFrmProgramSet::SelectedAppMode() const
{
    return ProgramSetRules::SelectedAppMode(RedGlueBtn->isChecked(), RingBtn->isChecked(),
                                            SolderBtn->isChecked(), BtnCrest->isChecked());
}

// Shows a mode without running the click handler, then switches camera and light to it. The mode
// is the index into the button array, so 3 checks SolderBtn.
void TFrmProgramSet::DisplayAppMode(int mode)
{
    // Checked first as the fallback: a mode outside 0 to 4 leaves this button selected.
    PCBABtn->setChecked(true);
    QRadioButton *const buttons[] = {PCBABtn, RedGlueBtn, RingBtn, SolderBtn, BtnCrest};
    if (mode >= 0 && mode <= 4)
        buttons[mode]->setChecked(true);
    gPublicFunc.SetCameraLightMode(mode, false);
}

void TFrmProgramSet::FormShow()
{
    TBaseForm::FormShow();
    ShowSide();
}

void TFrmProgramSet::PlaceWindow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // On a 1920 by 1080 screen a window of 600 by 700 goes to x = 1920 - 600 - 100 = 1220 and
        // y = 1080 - 700 - 90 = 290.
        move(s.width() - width() - 100, s.height() - height() - 90);
    }
}

void TFrmProgramSet::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Comes after the base class has handled the event, so a position set there is replaced by
    // this one.
    PlaceWindow();
}

// Reloads every widget, dropping unsaved input. It runs on showing, after the add button and after
// a deletion, so it must set each state anew and not rely on what an earlier call left.
void TFrmProgramSet::ShowSide()
{
    PlaceWindow();
    if (!gSideDataManage || !gdsProgMain || !gdsProgMain->HasRecords()) {
        gPublicFunc.ShowTimedMessage(Msg("S2309"));
        // Queued because this can run while the window is still being shown. The close then
        // happens from the event loop, after the show has finished.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    TdsProgSide &sides = *gSideDataManage->ProgSide;
    CBSide->setEnabled(false);
    // A program without sides has nothing to edit, so the window goes straight to creating one.
    // The flag is not cleared here: SBDeleteClick does that before calling.
    if (!sides.HasRecords())
        m_newSide = true;
    // Read again on each call. The flag decides both whether the stop point group is visible and
    // whether its boxes are parsed on saving.
    m_newVesk = TIniFile(AppFile(QStringLiteral("SPCIni.Ini")))
                    .ReadBool(QStringLiteral("Set"), QStringLiteral("NewVesk"), false);

    SideSettings s;
    if (m_newSide) {
        s = NewSideSettings(sides, gAoiSys.OffsetPercentIndex);
        // Without a side name there is nothing to save under, so the save button is off.
        BtnConfirm->setEnabled(!s.SideName.isEmpty());
    } else {
        s = CurrentSideSettings(sides);
        BtnConfirm->setEnabled(true);
        // Only an existing side moves the board offset at this point. For a new one it is set by
        // BtnConfirmClick, once the side is really stored.
        if (gMotion)
            gMotion->SetBoardOffset(s.Zbx0, s.Zby0);
    }
    CBSide->setCurrentText(s.SideName);
    // Baseline for the change test in BtnConfirmClick, which compares the parsed boxes with these
    // four values.
    m_shownZbx0 = s.Zbx0;
    m_shownZby0 = s.Zby0;
    m_shownWidth = s.PcbWidthMm;
    m_shownHeight = s.PcbHeightMm;

    Edt_zbx0->setText(FormatMm(s.Zbx0));
    Edt_zby0->setText(FormatMm(s.Zby0));
    Edt_PcbWidthMm->setText(FormatMm(s.PcbWidthMm));
    Edt_PcbHeightMm->setText(FormatMm(s.PcbHeightMm));
    EdStopDx->setText(FormatMm(s.StopXmm));
    EdStopDy->setText(FormatMm(s.StopYmm));
    Edt_Fz->setText(QString::number(s.Fz));
    Edt_FzMax->setText(QString::number(s.RedMaxYz));
    Edt_Area->setText(QString::number(s.RedArea));
    {
        // Without the block a changed value would run the handler here and once more below.
        // Relying on the signal alone would not do, since an unchanged value sends none.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setValue(RoundHalfEven(s.Fz));
    }
    // Needs Edt_FzMax filled already, because the handler reads the upper limit from it. It also
    // rewrites Edt_Fz from the bar.
    ScrollBar1Change();
    CB_JtInnerFlag->setChecked(s.JtInnerFlag);
    DisplayAppMode(s.AppMode);
    GRed->setVisible(s.AppMode == 1);
    RingBtn->setVisible(gAoiSys.LightGroup == 1);
    GBStopPostion->setVisible(m_newVesk);

    (CodeSourceIsManual(s.CodeNA) ? RbManual : RbAuto)->setChecked(true);

    // An index below 1 means the ratio is not offered. The box is then unchecked as well as
    // hidden, so OffsetPercentShown returns 0 and that is what saving writes.
    if (gAoiSys.OffsetPercentIndex < 1) {
        CbYJOfsetPercent->setChecked(false);
        for (QWidget *w :
             {static_cast<QWidget *>(Label10), static_cast<QWidget *>(CbYJOfsetPercent), RgOffsetPercent})
            w->setVisible(false);
    } else {
        for (QWidget *w :
             {static_cast<QWidget *>(Label10), static_cast<QWidget *>(CbYJOfsetPercent), RgOffsetPercent})
            w->setVisible(true);
        CbYJOfsetPercent->setChecked(s.OffsetPercent > 0);
        // Stored values count from 1 and the buttons from 0: a stored 2 checks RgOffsetItems[1],
        // the 50% button. Other values leave the buttons as they are.
        if (s.OffsetPercent >= 1 && s.OffsetPercent <= 3)
            RgOffsetItems[s.OffsetPercent - 1]->setChecked(true);
        RgOffsetPercent->setEnabled(CbYJOfsetPercent->isChecked());
    }
}

bool TFrmProgramSet::StopPointApplies() const
{
    return m_newVesk;
}

// The inverse of the mapping in ShowSide: 1, 2 or 3 for 25%, 50% or 75%. The result is 0 when the
// box is unchecked or when no button has been chosen.
int TFrmProgramSet::OffsetPercentShown() const
{
    if (!CbYJOfsetPercent->isChecked())
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (RgOffsetItems[i]->isChecked())
            return i + 1;
    }
    return 0;
}

// Parses all input before touching any data, so a bad number leaves the record, the document and
// the motion offset unchanged. After that it stores the side, passes the new values to the other
// windows, the motion and the program record, and closes.
void TFrmProgramSet::BtnConfirmClick()
{
    if (gFormPublicFunc)
        gFormPublicFunc->HideMarkBox();
    if (!gSideDataManage || !gSideDataManage->ProgSide)
        return;
    SideSettings s;
    const int mode = SelectedAppMode();
    bool ok = ParseNumber(Edt_zbx0->text(), s.Zbx0) && ParseNumber(Edt_zby0->text(), s.Zby0) &&
              ParseNumber(Edt_PcbWidthMm->text(), s.PcbWidthMm) &&
              ParseNumber(Edt_PcbHeightMm->text(), s.PcbHeightMm);
    double upper = 0;
    // The red-glue boxes count only in mode 1. In the other modes text there that is not a number
    // does not keep the side from being saved.
    if (ok && mode == 1)
        ok = ParseNumber(Edt_Fz->text(), s.Fz) && ParseNumber(Edt_FzMax->text(), upper) &&
             ParseNumber(Edt_Area->text(), s.RedArea);
    if (ok && StopPointApplies())
        ok = ParseNumber(EdStopDx->text(), s.StopXmm) && ParseNumber(EdStopDy->text(), s.StopYmm);
    // The window stays open with the typed text, so the user can correct it and save again.
    if (!ok) {
        gPublicFunc.ShowDialog(Msg("S2358"), kDialogWarning);
        return;
    }
    s.RedMaxYz = RoundHalfEven(upper);
    s.AppMode = mode;
    s.JtInnerFlag = CB_JtInnerFlag->isChecked();
    s.OffsetPercent = OffsetPercentShown();
    // 2 stands for manual entry and 0 for automatic reading. ShowSide turns the stored number back
    // into a button through CodeSourceIsManual.
    s.CodeNA = RbManual->isChecked() ? 2 : 0;

    // Has to be worked out before the four shown values are overwritten below, otherwise it would
    // always be false.
    const bool changed = s.Zbx0 != m_shownZbx0 || s.Zby0 != m_shownZby0 || s.PcbWidthMm != m_shownWidth ||
                         s.PcbHeightMm != m_shownHeight;
    m_shownZbx0 = s.Zbx0;
    m_shownZby0 = s.Zby0;
    m_shownWidth = s.PcbWidthMm;
    m_shownHeight = s.PcbHeightMm;

    TSideDataManage &doc = *gSideDataManage;
    TdsProgSide &sides = *doc.ProgSide;
    const QString letter = CBSide->currentText();
    // A new side needs its record first, because the Edit and Post below work on the current one.
    // If adding fails, nothing is edited and the window stays open.
    if (m_newSide) {
        NewSideDefaults defaults;
        defaults.PixelsPerMm = gPixelsPerMm.load();
        defaults.Copper = doc.CopperRef;
        defaults.Back = doc.BackColors;
        if (!AddProgramSide(sides, letter, defaults))
            return;
    }
    doc.AppliModelID = mode;
    sides.Edit();
    WriteSideSettings(sides, s, StopPointApplies());
    // The document's own copies of the thresholds follow the record only in red-glue mode. In
    // other modes they keep their former values.
    if (mode == 1) {
        doc.RedFz = s.Fz;
        doc.RedArea = s.RedArea;
    }
    sides.Post();

    if (gFormPublicFunc)
        gFormPublicFunc->ShowSideLetter(letter);
    if (gMotion)
        gMotion->SetBoardOffset(s.Zbx0, s.Zby0);

    // The question comes up only for a new side or a changed origin or size, and only with a real
    // area: 0 by 80 mm gives 0 and is skipped. The dialog is the last operand, so it does not
    // appear unless the rest holds.
    if ((changed || m_newSide) && s.PcbWidthMm * s.PcbHeightMm > 0 &&
        gPublicFunc.ShowDialog(Msg("S2337"), kDialogYesNo)) {
        // Hidden and not closed, because the rest of the handler still has to run after the
        // miniature is made.
        hide();
        if (gFormPublicFunc)
            gFormPublicFunc->MakeMiniature();
    }

    if (gdsProgMain && gdsProgMain->HasRecords()) {
        double track = 0;
        gdsProgMain->GetTrackWidthMm(track);
        const double conveyor = ConveyorWidthFor(s.PcbHeightMm, track);
        // The program record is edited and posted only when the width derived from the board
        // height differs from the stored one.
        if (conveyor != track) {
            gdsProgMain->Edit();
            gdsProgMain->SetTrackWidthMm(conveyor);
            gdsProgMain->Post();
        }
    }
    if (gThreadManage)
        gThreadManage->ResetAfterProgramChange();
    close();
}

// Leaves without writing the record, so whatever was typed since the last save is lost.
void TFrmProgramSet::BtnCancelClick()
{
    close();
}

// Only switches to the defaults of a new side. No record exists until BtnConfirmClick adds it, so
// leaving the window now creates nothing.
void TFrmProgramSet::SpeedButton1Click()
{
    m_newSide = true;
    ShowSide();
}

// Deletes the side whose letter is shown, after a confirmation. A side that still has components
// is refused with a hint, so they have to be removed first.
void TFrmProgramSet::SBDeleteClick()
{
    if (!gSideDataManage || !gSideDataManage->ProgSide || !gSideDataManage->ProgSide->HasRecords())
        return;
    const QString letter = CBSide->currentText();
    if (SideHasComponents(*gSideDataManage, letter)) {
        gPublicFunc.ShowDialog(Msg("S3008"), kDialogHint);
        return;
    }
    if (!gPublicFunc.ShowDialog(Msg("S2482"), kDialogYesNo))
        return;
    DeleteSide(*gSideDataManage, letter);
    // The miniature shows side data, so it is loaded again now that the side is gone.
    if (gFrmMiniature)
        gFrmMiniature->LoadSideView();
    // Back to editing an existing side. If the last one was just deleted, ShowSide finds no
    // records and sets the flag again.
    m_newSide = false;
    ShowSide();
}

void TFrmProgramSet::StagePosition(uint8_t mode, double &x, double &y) const
{
    // Set first, so that without a motion object the callers get 0, 0 and not leftover values.
    x = y = 0;
    if (!gMotion)
        return;
    gMotion->StopXY();
    // The axes need time to come to rest. A position read straight after the stop could still be
    // changing.
    UiPump::Delay(100);
    gMotion->GetXY(mode, x, y);
}

void TFrmProgramSet::BtnSetOriginClick()
{
    if (!gPublicFunc.ShowDialog(Msg("S2052"), kDialogYesNo))
        return;
    double x = 0, y = 0;
    StagePosition(1, x, y);
    Edt_zbx0->setText(FormatMm(x));
    Edt_zby0->setText(FormatMm(y));
}

// Takes the size as the distance from the origin in the boxes to the stage, which must stand at
// the opposite corner. With the origin at 10, 20 and the stage at 110, 100 this gives 100 by 80.
void TFrmProgramSet::BtnSetSizeClick()
{
    if (!gPublicFunc.ShowDialog(Msg("S2053"), kDialogYesNo))
        return;
    double x = 0, y = 0;
    // Mode 1 as in BtnSetOriginClick. Both points must be in the same coordinates for the
    // difference to be a length.
    StagePosition(1, x, y);
    double x0 = 0, y0 = 0;
    if (!ParseNumber(Edt_zbx0->text(), x0) || !ParseNumber(Edt_zby0->text(), y0)) {
        gPublicFunc.ShowTimedMessage(Msg("S2358"));
        return;
    }
    // The absolute value keeps the size positive whichever side of the origin the stage is on.
    Edt_PcbWidthMm->setText(FormatMm(std::fabs(x - x0)));
    Edt_PcbHeightMm->setText(FormatMm(std::fabs(y - y0)));
}

void TFrmProgramSet::MoveAndGrab(uint8_t mode, double x, double y, bool disable)
{
    Disabled(this, disable, [&] {
        // Without a motion object the move is skipped, but a picture is still grabbed at the
        // present place.
        if (gMotion)
            gMotion->MoveToAndWait(mode, x, y);
        gPublicFunc.GrabToFovView(200, 1);
    });
}

void TFrmProgramSet::BtnRetOriginClick()
{
    double x = 0, y = 0;
    if (!ParseNumber(Edt_zbx0->text(), x) || !ParseNumber(Edt_zby0->text(), y)) {
        gPublicFunc.ShowTimedMessage(Msg("S2358"));
        return;
    }
    MoveAndGrab(1, x, y, true);
}

// Moves to the corner opposite the origin, using the boxes and not the record, so unsaved values
// can be checked. Origin 10, 20 and size 100 by 80 lead to 110, 100.
void TFrmProgramSet::Button1Click()
{
    double x = 0, y = 0, w = 0, h = 0;
    if (!ParseNumber(Edt_zbx0->text(), x) || !ParseNumber(Edt_zby0->text(), y) ||
        !ParseNumber(Edt_PcbWidthMm->text(), w) || !ParseNumber(Edt_PcbHeightMm->text(), h)) {
        gPublicFunc.ShowTimedMessage(Msg("S2358"));
        return;
    }
    MoveAndGrab(1, x + w, y + h, false);
}

void TFrmProgramSet::BtnGoLightStopPostionClick()
{
    double dx = 0, dy = 0;
    if (!ParseNumber(EdStopDx->text(), dx) || !ParseNumber(EdStopDy->text(), dy)) {
        gPublicFunc.ShowTimedMessage(Msg("S2358"));
        return;
    }
    double x = 0, y = 0;
    // The boxes hold an offset from the board loading position, so the target depends on that
    // position and on the side from which boards enter.
    StopPointTarget(dx, dy, gAoiSys.LoadX, gAoiSys.LoadY, gRightInto.load(), x, y);
    // The stop point is taken in machine coordinates, so the go-to moves in them too.
    MoveAndGrab(0, x, y, true);
}

// Shows the effect of the current limits on the sample. It is called by the bar and directly by
// ShowSide and SetSample.
void TFrmProgramSet::ScrollBar1Change()
{
    // Always starts from the untouched sample, since binarising changes the bitmap in place.
    // Working on the previous result would lose the grey values after the first move.
    m_binarised = m_sample;
    Edt_Fz->setText(QString::number(ScrollBar1->value()));
    double upper = 0;
    ParseNumber(Edt_FzMax->text(), upper);
    if (!m_binarised.IsEmpty())
        BinarizeRedGlue(m_binarised, ScrollBar1->value(), RoundHalfEven(upper));
    ShowSample();
}

void TFrmProgramSet::ShowSample()
{
    // A null pixmap clears the label, so an earlier picture does not stay when there is no sample.
    ImgSou->setPixmap(m_sample.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(m_sample)));
    Image2->setPixmap(m_binarised.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(m_binarised)));
}

// Derives the upper limit and the bar position from the mean colours of the sample, then keeps a
// copy scaled to the label size and binarises that. The means come from the picture as cut, before
// scaling.
void TFrmProgramSet::SetSample(const Bitmap24 &sample)
{
    double r = 0, g = 0, b = 0;
    ChannelMeans(sample, r, g, b);
    int upper = 0, bar = 0;
    RedGlueLimits(r, g, b, upper, bar);
    Edt_FzMax->setText(QString::number(upper));
    {
        // The handler must not run yet: m_sample still holds the former picture. The call at the
        // end does the work once the new one is in place.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setValue(bar);
    }
    Bitmap24 fitted(kSampleSize, kSampleSize);
    gPublicFunc.FitBitmap(kSampleSize, kSampleSize, sample, fitted);
    m_sample = fitted;
    ScrollBar1Change();
}

void TFrmProgramSet::Button2Click()
{
    const Bitmap24 cut = SampleLiveMarkBox();
    // An empty cut leaves the present sample and limits as they are.
    if (cut.IsEmpty())
        return;
    SetSample(cut);
}

// Serves all five mode buttons. Red glue also opens its group and puts the mark box on the field
// view, which Button2Click then cuts the sample from.
void TFrmProgramSet::RedGlueBtnClick()
{
    GRed->setVisible(RedGlueBtn->isChecked());
    if (RedGlueBtn->isChecked())
        ShowSamplingMarkBox(2);
    gPublicFunc.SetCameraLightMode(SelectedAppMode(), false);
}

void TFrmProgramSet::BtnSetLightStopPositionAtCurClick()
{
    if (!gPublicFunc.ShowDialog(Msg("S3348"), kDialogYesNo))
        return;
    double x = 0, y = 0;
    StagePosition(0, x, y);
    double dy = 0;
    // Returns a message id when the position cannot be used and an empty string otherwise. Only y
    // is passed, so the stage's x has no influence and DX is stored as 0.
    const QString refused = StopPointFromY(y, gAoiSys.LoadY, gRightInto.load(), dy);
    if (!refused.isEmpty()) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(refused));
        return;
    }
    EdStopDx->setText(FormatMm(0));
    EdStopDy->setText(FormatMm(dy));
}

// Disabling keeps the chosen ratio button checked, so ticking the box again brings back the former
// choice.
void TFrmProgramSet::CbYJOfsetPercentClick()
{
    RgOffsetPercent->setEnabled(CbYJOfsetPercent->isChecked());
}

// Common end of saving, leaving and closing by the title bar. It sets the run kind back to idle,
// reloads the miniature and takes away the mark box.
void TFrmProgramSet::closeEvent(QCloseEvent *event)
{
    gActivity = kActivityIdle;
    if (gFrmMiniature)
        gFrmMiniature->LoadSideView();
    if (gFormPublicFunc)
        gFormPublicFunc->HideMarkBox();
    TBaseForm::closeEvent(event);
}
