/*
 * Shows the dialog that registers and edits colour-ring resistor standards, in one of two modes
 * fixed before the first show. FormShow makes a new model and then either cuts the resistor out of
 * a camera picture and adds its ring frames as bands, or loads the program's standards into a
 * list. One band, m_band, is current: ShowBand copies its values from the model to the controls,
 * RefreshDispColorRing works out pictures and mean colour from the controls, and StoreCurrentBand
 * writes the controls back. A move to another band has to store first, because ShowBand overwrites
 * the controls. m_loading and m_resetting hold back the refreshes that control signals would start
 * while several controls change together. Registering or linking leaves the standard's number in
 * SelectedStandardId and accepts the dialog.
 */
#include "standards/FrmRegColorRing.h"

#include "editor/FrmAoiFov.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/FrameModel.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "standards/StandardLink.h"
#include "standards/StandardRegModel.h"
#include "vision/ColorBands.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcRing, "aoi.standards.colorring")

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

void Timed(const char *id)
{
    gPublicFunc.ShowTimedMessage(Msg(id));
}

QString ColourName(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

void SetPicture(QLabel *label, const Bitmap24 &picture)
{
    // An empty picture must clear the label, otherwise the picture of the band shown before would
    // stay on screen.
    if (picture.IsEmpty()) {
        label->setPixmap(QPixmap());
        return;
    }
    label->setPixmap(QPixmap::fromImage(ToQImage(picture)));
}

// Colours a control by a band code: the code's colour with its font colour.
void PaintCode(QWidget *widget, const QString &code)
{
    const RingColor colour = RingCodeColor(code);
    // A text without a ring code leaves the widget in its former colours.
    if (!colour.hasCode)
        return;
    widget->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                              .arg(ColourName(colour.background), ColourName(colour.font)));
}

QLineEdit *Edit(QWidget *parent, const char *name, int width = 60)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    return e;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Range and width are set before the caller connects any handler, so building the bar starts no
// refresh.
QScrollBar *Bar(QWidget *parent, const char *name, int low, int high)
{
    auto *s = new QScrollBar(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setMinimumWidth(140);
    return s;
}

QLabel *PictureBox(QWidget *parent, const char *name, int w, int h)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumSize(w, h);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A colour-ring form behind the factory seam.
class ColorRingForm : public IStandardForm
{
public:
    explicit ColorRingForm(const ColorRingSetup &setup) : m_form(new TFrmRegColorRing())
    {
        // These fields have to be filled before exec, because FormShow reads them on the first
        // show and is not run a second time.
        m_form->RegisterMode = setup.registerMode;
        m_form->SourcePanel = setup.viewPanel;
        m_form->PresetItem = setup.name;
        m_form->SelectedStandardId = setup.standardId;
        // The library counts as the main window's when the setup neither registers nor brings a
        // view panel. With registerMode false and a panel set this is false, and FormShow then
        // offers the link button and hides the delete button.
        m_form->LibraryOfMain = !setup.registerMode && !setup.viewPanel;
        if (!setup.caption.isEmpty())
            m_form->setWindowTitle(setup.caption);
    }
    ~ColorRingForm() override { delete m_form; }
    bool ShowModal() override { return m_form->exec() == QDialog::Accepted; }
    int StandardId() const override { return m_form->SelectedStandardId; }

private:
    TFrmRegColorRing *m_form;
};

class ColorRingFactory : public ChainedStandardFormFactory
{
public:
    std::unique_ptr<IStandardForm> CreateColorRing(const ColorRingSetup &setup) override
    {
        // Builds the dialog with its controls but shows nothing yet. Tables and camera are not
        // touched until ShowModal leads to the first show event.
        return std::make_unique<ColorRingForm>(setup);
    }
};

} // namespace

void RegisterRegColorRingForm()
{
    // The factory is static so that it stays alive after this function returns; Install hands over
    // an object that later calls still use.
    static ColorRingFactory factory;
    factory.Install();
}

TFrmRegColorRing::TFrmRegColorRing(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRegColorRing"));
    setWindowTitle(QStringLiteral("色环电阻注册"));
    BuildLayout();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer fires four times per blinker tick, so a colour swap shows at most about a quarter
    // tick late. It is started by BitBtn4Click and stopped by Timer1Timer.
    Timer1->setInterval(RingBlinker::kTickMs / 4);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFrmRegColorRing::~TFrmRegColorRing() = default;

// Creates the controls, lays them out and connects the signals last. Signals that arrive before
// FormShow has made the model do no work, since RefreshDispColorRing returns without one.
void TFrmRegColorRing::BuildLayout()
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    root->addLayout(left, 3);
    root->addLayout(right, 2);

    // Name and part number.
    auto *names = new QHBoxLayout;
    Edt_CompName = Edit(this, "Edt_CompName", 160);
    Edt_Item = Edit(this, "Edt_Item", 160);
    names->addWidget(new QLabel(QStringLiteral("电阻名称："), this));
    names->addWidget(Edt_CompName);
    names->addWidget(new QLabel(QStringLiteral("料号："), this));
    names->addWidget(Edt_Item);
    names->addStretch();
    left->addLayout(names);

    // The resistor picture with its tools.
    auto *tools = new QHBoxLayout;
    BtnSelect = new QToolButton(this);
    BtnSelect->setObjectName(QStringLiteral("BtnSelect"));
    BtnSelect->setText(QStringLiteral("选取"));
    BtnSelect->setCheckable(true);
    BtnSelect->setChecked(true);
    BtnSingleP = new QToolButton(this);
    BtnSingleP->setObjectName(QStringLiteral("BtnSingleP"));
    BtnSingleP->setText(QStringLiteral("极性单框"));
    BtnSingleP->setCheckable(true);
    BtnSelect->setAutoExclusive(true);
    BtnSingleP->setAutoExclusive(true);
    tools->addWidget(BtnSelect);
    tools->addWidget(BtnSingleP);
    tools->addStretch();
    left->addLayout(tools);
    RImage = PictureBox(this, "RImage", 320, 140);
    // The picture sits at the top left instead of centred, so mouse positions need no centring
    // offset before they are compared with band places in picture pixels.
    RImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RImage->setMouseTracking(true);
    RImage->installEventFilter(this);
    left->addWidget(RImage, 1);

    auto *pictures = new QGridLayout;
    BzImage = PictureBox(this, "BzImage", 80, 80);
    GrayImage = PictureBox(this, "GrayImage", 80, 80);
    EzImage = PictureBox(this, "EzImage", 80, 80);
    pictures->addWidget(new QLabel(QStringLiteral("色环标准图像"), this), 0, 0);
    pictures->addWidget(new QLabel(QStringLiteral("色环灰度图像"), this), 0, 1);
    pictures->addWidget(new QLabel(QStringLiteral("色环二值图像"), this), 0, 2);
    pictures->addWidget(BzImage, 1, 0);
    pictures->addWidget(GrayImage, 1, 1);
    pictures->addWidget(EzImage, 1, 2);
    left->addLayout(pictures);
    left->addWidget(new QLabel(QStringLiteral("电阻阻值模拟图："), this));
    RxImage = PictureBox(this, "RxImage", 320, 60);
    left->addWidget(RxImage);

    // The 12 reference panels.
    auto *reference = new QGroupBox(QStringLiteral("色环参照数值"), this);
    auto *refGrid = new QGridLayout(reference);
    // Panel i shows code i of kRingCodes, and CB_RingValue is filled from the same string in the
    // same order. PanelClick relies on this when it uses the panel's index as the combo box index.
    // The panels stand in two rows of six: i = 7 goes to row 1, column 1.
    for (int i = 0; i < 12; ++i) {
        auto *panel = new QLabel(QString(QLatin1Char(kRingCodes[i])), reference);
        panel->setObjectName(QStringLiteral("Panel%1").arg(QLatin1Char(kRingCodes[i])));
        panel->setToolTip(QString(QLatin1Char(kRingCodes[i])));
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumSize(34, 26);
        panel->setAutoFillBackground(true);
        // A QLabel has no clicked signal, so the dialog's event filter picks up the mouse release
        // on the panels.
        panel->installEventFilter(this);
        Panels[static_cast<size_t>(i)] = panel;
        refGrid->addWidget(panel, i / 6, i % 6);
    }
    left->addWidget(reference);

    // The band parameters.
    auto *params = new QGroupBox(this);
    auto *grid = new QGridLayout(params);
    int row = 0;
    CkbR = new QCheckBox(QStringLiteral("R"), params);
    CkbG = new QCheckBox(QStringLiteral("G"), params);
    CkbB = new QCheckBox(QStringLiteral("B"), params);
    CkbR->setObjectName(QStringLiteral("CkbR"));
    CkbG->setObjectName(QStringLiteral("CkbG"));
    CkbB->setObjectName(QStringLiteral("CkbB"));
    RbAvgColor = new QRadioButton(QStringLiteral("平均"), params);
    RbAvgColor->setObjectName(QStringLiteral("RbAvgColor"));
    RbMaxColor = new QRadioButton(QStringLiteral("最大"), params);
    RbMaxColor->setObjectName(QStringLiteral("RbMaxColor"));
    auto *channels = new QHBoxLayout;
    for (QWidget *w :
         {static_cast<QWidget *>(CkbR), static_cast<QWidget *>(CkbG), static_cast<QWidget *>(CkbB),
          static_cast<QWidget *>(RbAvgColor), static_cast<QWidget *>(RbMaxColor)})
        channels->addWidget(w);
    grid->addLayout(channels, row++, 0, 1, 3);
    // Adds one line of caption, bar and text field and moves row on. It captures row by reference,
    // so the rows added after it continue below the bars.
    const auto barRow = [&](const char *caption, QScrollBar *bar, QLineEdit *edit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), params), row, 0);
        grid->addWidget(bar, row, 1);
        grid->addWidget(edit, row, 2);
        ++row;
    };
    ScbBrightNess = Bar(params, "ScbBrightNess", -128, 128);
    Edt_XB = Edit(params, "Edt_XB");
    // The bar holds positions, not the contrast itself. ContrastFromPosition and
    // PositionFromContrast convert between the two, and code that reads or sets this bar has to go
    // through them.
    ScbContrast = Bar(params, "ScbContrast", -980, 1000);
    Edt_XA = Edit(params, "Edt_XA");
    ScbFz = Bar(params, "ScbFz", 0, 255);
    Edt_Fz = Edit(params, "Edt_Fz");
    ScbXS = Bar(params, "ScbXS", 1, 200);
    WCEdit = Edit(params, "WCEdit");
    barRow("亮度", ScbBrightNess, Edt_XB);
    barRow("对比度", ScbContrast, Edt_XA);
    barRow("阈值", ScbFz, Edt_Fz);
    barRow("误差范围", ScbXS, WCEdit);
    // These four fields mirror their bars. ReadControls takes brightness, contrast, threshold and
    // tolerance from the bars, so text typed here would have no effect.
    for (QLineEdit *e : {Edt_XB, Edt_XA, Edt_Fz, WCEdit})
        e->setReadOnly(true);
    auto *offsets = new QHBoxLayout;
    Edt_Dx = Edit(params, "Edt_Dx", 50);
    Edt_dy = Edit(params, "Edt_dy", 50);
    offsets->addWidget(new QLabel(QStringLiteral("允许偏移(mm)"), params));
    offsets->addWidget(Edt_Dx);
    offsets->addWidget(Edt_dy);
    WhiteBackCheck = new QCheckBox(QStringLiteral("白色背景"), params);
    WhiteBackCheck->setObjectName(QStringLiteral("WhiteBackCheck"));
    C_NeedInspect = new QCheckBox(QStringLiteral("检测"), params);
    C_NeedInspect->setObjectName(QStringLiteral("C_NeedInspect"));
    offsets->addWidget(WhiteBackCheck);
    offsets->addWidget(C_NeedInspect);
    grid->addLayout(offsets, row++, 0, 1, 3);
    auto *colour = new QHBoxLayout;
    REdit = Edit(params, "REdit", 55);
    GEdit = Edit(params, "GEdit", 55);
    BEdit = Edit(params, "BEdit", 55);
    CRPanelColor = new QLabel(params);
    CRPanelColor->setObjectName(QStringLiteral("CRPanelColor"));
    CRPanelColor->setFixedSize(40, 22);
    CRPanelColor->setAutoFillBackground(true);
    colour->addWidget(new QLabel(QStringLiteral("R"), params));
    colour->addWidget(REdit);
    colour->addWidget(new QLabel(QStringLiteral("G"), params));
    colour->addWidget(GEdit);
    colour->addWidget(new QLabel(QStringLiteral("B"), params));
    colour->addWidget(BEdit);
    colour->addWidget(CRPanelColor);
    grid->addLayout(colour, row++, 0, 1, 3);
    auto *value = new QHBoxLayout;
    CB_RingValue = new QComboBox(params);
    CB_RingValue->setObjectName(QStringLiteral("CB_RingValue"));
    // Same order as the reference panels; PanelClick depends on it.
    for (const char *c = kRingCodes; *c; ++c)
        CB_RingValue->addItem(QString(QLatin1Char(*c)));
    BtnReset = Button(params, "BtnReset", QStringLiteral("重置"));
    value->addWidget(new QLabel(QStringLiteral("色环值"), params));
    value->addWidget(CB_RingValue);
    value->addWidget(BtnReset);
    value->addStretch();
    grid->addLayout(value, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    right->addWidget(params);

    // The library lists.
    DBGridEh2 = new QListWidget(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh1 = new QListWidget(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    Lbl_CompQty = new QLabel(QStringLiteral("元件个数："), this);
    Lbl_CompQty->setObjectName(QStringLiteral("Lbl_CompQty"));
    right->addWidget(DBGridEh2, 1);
    right->addWidget(Lbl_CompQty);
    right->addWidget(DBGridEh1, 1);
    auto *replace = new QGridLayout;
    RbOldStandard = new QRadioButton(QStringLiteral("原标准"), this);
    RbOldStandard->setObjectName(QStringLiteral("RbOldStandard"));
    RbOldStandard->setChecked(true);
    RbNewStandard = new QRadioButton(QStringLiteral("替换为"), this);
    RbNewStandard->setObjectName(QStringLiteral("RbNewStandard"));
    EdtOldStandard = Edit(this, "EdtOldStandard", 120);
    EdtNewStandard = Edit(this, "EdtNewStandard", 120);
    EdtOldStandard->setReadOnly(true);
    EdtNewStandard->setReadOnly(true);
    BtnReplaceAs = Button(this, "BtnReplaceAs", QStringLiteral("替换"));
    replace->addWidget(RbOldStandard, 0, 0);
    replace->addWidget(EdtOldStandard, 0, 1);
    replace->addWidget(RbNewStandard, 1, 0);
    replace->addWidget(EdtNewStandard, 1, 1);
    replace->addWidget(BtnReplaceAs, 0, 2, 2, 1);
    right->addLayout(replace);

    // Buttons.
    auto *buttons = new QGridLayout;
    CB_ColorCheck = new QCheckBox(QStringLiteral("颜色检查"), this);
    CB_ColorCheck->setObjectName(QStringLiteral("CB_ColorCheck"));
    CB_ColorCheck->setChecked(true);
    BtnReg = Button(this, "BtnReg", QStringLiteral("注册(&R)"));
    SaveModifyBtn = Button(this, "SaveModifyBtn", QStringLiteral("保存修改"));
    BitBtn4 = Button(this, "BitBtn4", QStringLiteral("全色检测"));
    BtnLink = Button(this, "BtnLink", QStringLiteral("链接(&L)"));
    BtnDelete = Button(this, "BtnDelete", QStringLiteral("删除标准"));
    AddPublicBtn = Button(this, "AddPublicBtn", QStringLiteral("添加公用标准"));
    BtnClear = Button(this, "BtnClear", QStringLiteral("清理"));
    BtnPause = Button(this, "BtnPause", QStringLiteral("暂停"));
    BtnCancelPause = Button(this, "BtnCancelPause", QStringLiteral("取消暂停"));
    BtnFirt = Button(this, "BtnFirt", QStringLiteral("到第一点"));
    BtnNext = Button(this, "BtnNext", QStringLiteral("到下一点"));
    BtnClose = Button(this, "BtnClose", QStringLiteral("关闭"));
    // A button has to be in this array to get a place in the grid, three to a row. BtnLink has
    // index 4 and so lands in row 1, column 1. FormShow hides the ones the mode does not use.
    QWidget *const all[] = {CB_ColorCheck, BtnReg,       SaveModifyBtn, BitBtn4,  BtnLink,
                            BtnDelete,     AddPublicBtn, BtnClear,      BtnPause, BtnCancelPause,
                            BtnFirt,       BtnNext,      BtnClose};
    int i = 0;
    for (QWidget *w : all) {
        buttons->addWidget(w, i / 3, i % 3);
        ++i;
    }
    right->addLayout(buttons);

    // Events.
    for (QCheckBox *box : {CkbR, CkbG, CkbB, WhiteBackCheck})
        connect(box, &QCheckBox::toggled, this, [this] { RefreshDispColorRing(); });
    for (QRadioButton *rb : {RbAvgColor, RbMaxColor})
        connect(rb, &QRadioButton::toggled, this, [this] { RefreshDispColorRing(); });
    connect(ScbBrightNess, &QScrollBar::valueChanged, this, [this](int v) {
        Edt_XB->setText(QString::number(v));
        RefreshDispColorRing();
    });
    // The field shows the converted contrast, while the bar's value v is a position.
    connect(ScbContrast, &QScrollBar::valueChanged, this, [this](int v) {
        Edt_XA->setText(QString::number(RingRules::ContrastFromPosition(v)));
        RefreshDispColorRing();
    });
    connect(ScbFz, &QScrollBar::valueChanged, this, [this](int v) {
        Edt_Fz->setText(QString::number(v));
        RefreshDispColorRing();
    });
    connect(ScbXS, &QScrollBar::valueChanged, this, [this] { ScbXSChange(); });
    connect(CB_RingValue, &QComboBox::currentIndexChanged, this, [this] { CB_RingValueChange(); });
    connect(BtnReset, &QPushButton::clicked, this, [this] { BtnResetClick(); });
    connect(BtnReg, &QPushButton::clicked, this, [this] { BtnRegClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BtnLink, &QPushButton::clicked, this, [this] { BtnLinkClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(SaveModifyBtn, &QPushButton::clicked, this, [this] { SaveModifyBtnClick(); });
    connect(AddPublicBtn, &QPushButton::clicked, this, [this] { AddPublicBtnClick(); });
    connect(BtnReplaceAs, &QPushButton::clicked, this, [this] { BtnReplaceAsClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClearClick(); });
    connect(BtnPause, &QPushButton::clicked, this, [this] { BtnPauseClick(); });
    connect(BtnCancelPause, &QPushButton::clicked, this, [this] { BtnCancelPauseClick(); });
    connect(BtnFirt, &QPushButton::clicked, this, [this] { BtnFirtClick(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    // The current band is stored before ShowStandard replaces the controls and m_band with those
    // of the other standard. Row -1, which the list reports when it has no current row, is
    // ignored, as are changes made while PrepareLibrary fills the list.
    connect(DBGridEh2, &QListWidget::currentRowChanged, this, [this](int r) {
        if (m_loading || r < 0)
            return;
        StoreCurrentBand();
        ShowStandard(DBGridEh2->item(r)->data(Qt::UserRole).toInt());
    });
    connect(DBGridEh2, &QListWidget::itemDoubleClicked, this, [this] { DBGridEh2DblClick(); });
}

// Prepares the dialog on the first show and not again when it is hidden and shown later. The flag
// is set before FormShow, so a show event arriving while FormShow runs cannot start a second
// preparation.
void TFrmRegColorRing::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_prepared) {
        m_prepared = true;
        FormShow();
    }
}

void TFrmRegColorRing::ApplyLanguageFont()
{
    LanguageFont font;
    // A language number of 0 or less is looked up as language 1. If no font is found for the
    // language, the dialog keeps the font it has.
    if (FontOfLanguage(gLanguage.load() > 0 ? gLanguage.load() : 1, font)) {
        QFont f(font.family);
        f.setPointSize(font.pointSize);
        setFont(f);
    }
}

// Gives the reference panels their normal colours and resets the swapped property, which
// Timer1Timer changes while codes blink.
void TFrmRegColorRing::PaintReference()
{
    for (size_t i = 0; i < Panels.size(); ++i) {
        const RingColor c = RingCodeColor(QString(QLatin1Char(kRingCodes[i])));
        Panels[i]->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                     .arg(ColourName(c.background), ColourName(c.font)));
        Panels[i]->setProperty("swapped", false);
    }
}

// Sets up the dialog for its mode. The model has to exist before either Prepare method runs, since
// both fill it and then show its first band or standard. m_ready is set last, once the contents
// are in place.
void TFrmRegColorRing::FormShow()
{
    ApplyLanguageFont();
    PaintReference();
    m_model = std::make_unique<RingModel>(RegisterMode);
    BtnReg->setVisible(RegisterMode);
    SaveModifyBtn->setVisible(!RegisterMode);
    // Linking is offered in a library opened from a view panel, deleting in the library of the
    // main window, so the two buttons are not visible together. In register mode both are hidden.
    BtnLink->setVisible(!RegisterMode && !LibraryOfMain);
    AddPublicBtn->setVisible(!RegisterMode);
    BtnDelete->setVisible(LibraryOfMain);
    for (QWidget *w : {static_cast<QWidget *>(DBGridEh2), static_cast<QWidget *>(DBGridEh1),
                       static_cast<QWidget *>(Lbl_CompQty), static_cast<QWidget *>(RbOldStandard),
                       static_cast<QWidget *>(RbNewStandard), static_cast<QWidget *>(EdtOldStandard),
                       static_cast<QWidget *>(EdtNewStandard), static_cast<QWidget *>(BtnReplaceAs),
                       static_cast<QWidget *>(BtnClear), static_cast<QWidget *>(BtnPause),
                       static_cast<QWidget *>(BtnCancelPause), static_cast<QWidget *>(BtnFirt),
                       static_cast<QWidget *>(BtnNext)})
        w->setVisible(!RegisterMode);
    BtnSingleP->setEnabled(RegisterMode);
    if (RegisterMode)
        PrepareRegistration();
    else
        PrepareLibrary();
    m_ready = true;
}

// Builds the registration from the focused body frame of the source panel: reads the component,
// proposes a name, grabs a camera picture, cuts the resistor out and adds a band for each ring
// frame. Without a usable body frame or component it shows a message and closes the dialog.
void TFrmRegColorRing::PrepareRegistration()
{
    TFrameModel *body = nullptr;
    // Runs from the last frame to the first and stops at the first hit, so the body frame added
    // last wins if several have the focus. Without a panel body stays null and the check below
    // ends the registration.
    if (SourcePanel)
        for (int i = SourcePanel->Count() - 1; i >= 0 && !body; --i) {
            TFrameModel &f = SourcePanel->At(i);
            if (!f.Fixed && f.FocusMode() > 0 && f.IsBody)
                body = &f;
        }
    if (!body || body->CompId == 0 || !gSideDataManage || !gSideDataManage->NcCompM ||
        !gSideDataManage->NcCompD) {
        Timed("S1371");
        // The reject is queued because this code runs inside the show event, before exec has
        // started its event loop. A direct reject would hide the dialog with no loop to end, and
        // exec would then wait in a loop that nobody quits.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    RegComponent comp;
    if (!ReadRegComponent(*gSideDataManage->NcCompM, *gSideDataManage->NcCompD, gdsCompType, body->CompId,
                          comp)) {
        Timed("S1371");
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Falls back to 50 pixels per millimetre when no scale is set, so that the size calculations
    // below do not work with zero or a negative scale.
    const double ppm = gPixelsPerMm.load() > 0 ? gPixelsPerMm.load() : 50;
    RingComponent ring;
    ring.yjid = comp.yjid;
    ring.standardId = comp.standardId;
    ring.compTypeId = comp.compTypeId;
    ring.compName = comp.compName;
    ring.loc = comp.loc;
    ring.mmvsp1 = comp.mmvsp1;
    ring.bodyFx = body->Fx();
    const RegWindow *bodyWindow = nullptr;
    // Copies the component's windows for the model and remembers the first one marked as body.
    // Later windows marked "Y" do not replace it.
    for (const RegWindow &w : comp.windows) {
        ring.windows.push_back({w.loc, w.width1, w.height1, w.jd});
        if (!bodyWindow && w.isBody == QLatin1String("Y"))
            bodyWindow = &w;
    }
    // With a body window the name is built from the longer side first and the shorter second, so a
    // part lying at 80 x 40 pixels and one standing at 40 x 80 pass the same sizes. Without one
    // the component's own name is proposed.
    ring.standardName =
        bodyWindow ? gPublicFunc.NewStandardName(comp.preChar, std::max(body->width1(), body->height1()),
                                                 std::min(body->width1(), body->height1()), ppm)
                   : comp.compName;
    Edt_CompName->setText(ring.standardName);
    Edt_Item->setText(PresetItem.isEmpty() ? comp.loc : PresetItem);

    // Too big for the camera field: no registration, and the component is masked as the
    // registration window masks it, so that no board calls it NG.
    const QSize largest = TheStandardHelperHost().GetMaxFrameSize();
    // The margin is 1.1 mm in pixels. At 50 pixels per mm it is 55, so a body 1000 wide needs 1055
    // and is refused by a field 1050 wide. The method still goes on after a refusal and shows the
    // picture and bands, but with the register button disabled.
    const int margin = RoundHalfEven(1.1 * ppm);
    if (largest.isValid() &&
        (body->Width + margin > largest.width() || body->Height + margin > largest.height())) {
        gPublicFunc.ShowDialog(TooBigRefusal(comp), kDialogWarning);
        MaskComponentTooBig(*gSideDataManage->NcCompM, comp.yjid);
        BtnReg->setEnabled(false);
    }
    // The picture is grabbed anew so that the resistor is cut from what the camera sees now. If
    // the grab gives nothing, resistor stays empty and the model is prepared with an empty
    // picture.
    Bitmap24 resistor;
    CameraMotion::GrabToFovView(200, 1);
    const Bitmap24 &field = CameraMotion::GrabBitmap();
    if (!field.IsEmpty())
        FieldFrames::CropFrameImage(field, *body, resistor);
    // The model has to know the component and picture before bands are added to it. The frames are
    // therefore collected first and then handed over one by one.
    m_model->PrepareRegistration(ring, ppm, resistor, RbAvgColor->isChecked());
    std::vector<RingFrame> frames;
    AddRingFrames(resistor, frames);
    for (const RingFrame &frame : frames)
        m_model->AddBand(frame);
    const std::vector<int> bands = m_model->BandIds();
    // Window number 0 means no band: ShowBand then clears the band picture instead of loading
    // values.
    ShowBand(bands.empty() ? 0 : bands.front());
    ShowPictures();
}

// Reloads the library from the program's tables and rebuilds the list. It also runs after
// deleting, replacing and clearing, so callers set SelectedStandardId beforehand to say which row
// should be chosen.
void TFrmRegColorRing::PrepareLibrary()
{
    m_model->LoadLibrary(ProgramStandardTables());
    // Keeps the row handler quiet while the list is cleared and filled; otherwise it would store
    // and show bands of a half-built list.
    m_loading = true;
    DBGridEh2->clear();
    int row = -1;
    for (int id : m_model->LibraryStandards()) {
        // Selecting the standard makes StandardName and Item those of this row. The loop leaves
        // the model on the last standard, so the one to be shown has to be selected again
        // afterwards, which ShowStandard does.
        m_model->SelectStandard(id);
        auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(m_model->StandardName, m_model->Item));
        item->setData(Qt::UserRole, id);
        DBGridEh2->addItem(item);
        // Takes the first row as a fallback and the wanted standard if it turns up. With numbers
        // 3, 7, 9 and 7 wanted, row becomes 0 and then 1; with 0 wanted it stays 0.
        if (id == SelectedStandardId || row < 0)
            row = DBGridEh2->count() - 1;
    }
    m_loading = false;
    if (row >= 0) {
        DBGridEh2->setCurrentRow(row);
        // Called directly as well, because the list emits currentRowChanged only when the row
        // really changes.
        ShowStandard(DBGridEh2->item(row)->data(Qt::UserRole).toInt());
    } else {
        ShowPictures();
    }
}

// Makes a standard current in the model and shows its name, part number, first band, components
// and pictures. If the model cannot select it, the display is left as it was.
void TFrmRegColorRing::ShowStandard(int standardId)
{
    if (!m_model->SelectStandard(standardId))
        return;
    Edt_CompName->setText(m_model->StandardName);
    Edt_Item->setText(m_model->Item);
    const std::vector<int> bands = m_model->BandIds();
    m_band = 0;
    ShowBand(bands.empty() ? 0 : bands.front());
    FillComponents(standardId);
    ShowPictures();
}

// Lists the components that use the standard on the current side. Each row keeps its YJID as user
// data, which SetPause and GoToComponent read back, and the walk through the components starts
// again at the first row.
void TFrmRegColorRing::FillComponents(int standardId)
{
    DBGridEh1->clear();
    m_nextComponent = 0;
    if (!gSideDataManage || !gSideDataManage->NcCompM)
        return;
    const std::vector<int> ids =
        RingModel::ComponentsOf(*gSideDataManage->NcCompM, standardId, gSideDataManage->SideName);
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    AllRows all(comps);
    for (int id : ids) {
        QString loc;
        // A component that is not found is still listed, with an empty location, so the rows agree
        // with the count shown below the list.
        if (comps.Locate(QStringLiteral("YJID"), id)) {
            int w = 0, h = 0, jd = 0;
            QString name;
            comps.GetSizeAngleName(w, h, jd, name, loc);
        }
        auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(id).arg(loc));
        item->setData(Qt::UserRole, id);
        DBGridEh1->addItem(item);
    }
    Lbl_CompQty->setText(QStringLiteral("元件个数：%1").arg(ids.size()));
}

// Makes a band current and copies its stored values to the controls. With number 0, or a band the
// model cannot load, it clears the standard picture and leaves the other controls unchanged.
void TFrmRegColorRing::ShowBand(int windowId)
{
    m_band = windowId;
    const std::optional<RingBandParams> p = windowId > 0 ? m_model->LoadBand(windowId) : std::nullopt;
    // Without this flag the first changed control would start a refresh that mixes values of the
    // new band with those still left from the old one. One refresh follows at the end, when the
    // controls are complete.
    m_loading = true;
    if (p) {
        bool r = false, g = false, b = false;
        RingRules::ChannelBoxes(p->na, r, g, b);
        CkbR->setChecked(r);
        CkbG->setChecked(g);
        CkbB->setChecked(b);
        // Mode 1 is the average; any other stored value shows as the maximum. ReadControls writes
        // the latter back as 2.
        RbAvgColor->setChecked(p->nb == 1);
        RbMaxColor->setChecked(p->nb != 1);
        ScbBrightNess->setValue(p->xb);
        Edt_XB->setText(QString::number(p->xb));
        ScbContrast->setValue(RingRules::PositionFromContrast(p->xa));
        // The text is set after the bar on purpose: the bar's handler writes a value converted
        // back from the position, and this line replaces it with the stored one. It is also needed
        // when the bar does not move and so sends no signal.
        Edt_XA->setText(QString::number(p->xa));
        ScbFz->setValue(p->threshold);
        Edt_Fz->setText(QString::number(p->threshold));
        Edt_Dx->setText(RingRules::FormatNumber(p->dx));
        Edt_dy->setText(RingRules::FormatNumber(p->dy));
        ScbXS->setValue(RoundHalfEven(p->dpxs));
        WCEdit->setText(RingRules::FormatNumber(p->dpxs));
        C_NeedInspect->setChecked(p->needInspect);
        REdit->setText(RingRules::FormatNumber(p->red));
        GEdit->setText(RingRules::FormatNumber(p->green));
        BEdit->setText(RingRules::FormatNumber(p->blue));
        WhiteBackCheck->setChecked(p->whiteBack);
        // Looks up the first character of the stored code. An empty or unknown code selects entry
        // 0.
        const int index = CB_RingValue->findText(p->code.left(1));
        CB_RingValue->setCurrentIndex(index >= 0 ? index : 0);
        SetPicture(BzImage,
                   p->inspectKind == QLatin1String("RING") ? m_model->BandPicture(windowId) : Bitmap24());
    } else {
        SetPicture(BzImage, Bitmap24());
    }
    m_loading = false;
    // Called by hand because the combo box sends no signal when the index stays the same, and its
    // colours still have to match the code.
    CB_RingValueChange();
    RefreshDispColorRing();
}

// Starts from the stored band and overwrites what the controls hold, so values without a control,
// such as inspectKind, survive a store. A text that is not a number becomes 0 here, which is why
// StoreCurrentBand also passes the raw texts from NumberTexts.
RingBandParams TFrmRegColorRing::ReadControls() const
{
    RingBandParams p;
    if (const std::optional<RingBandParams> stored = m_band > 0 ? m_model->LoadBand(m_band) : std::nullopt)
        p = *stored;
    p.na = RingRules::ChannelSet(CkbR->isChecked(), CkbG->isChecked(), CkbB->isChecked());
    p.nb = RbAvgColor->isChecked() ? 1 : 2;
    p.xa = RingRules::ContrastFromPosition(ScbContrast->value());
    p.xb = ScbBrightNess->value();
    p.threshold = ScbFz->value();
    p.whiteBack = WhiteBackCheck->isChecked();
    p.needInspect = C_NeedInspect->isChecked();
    p.dx = Edt_Dx->text().toDouble();
    p.dy = Edt_dy->text().toDouble();
    p.dpxs = ScbXS->value();
    p.red = REdit->text().toDouble();
    p.green = GEdit->text().toDouble();
    p.blue = BEdit->text().toDouble();
    p.code = CB_RingValue->currentText();
    return p;
}

// The typed texts in the fixed order offset x, offset y, red, green, blue, unconverted, so that a
// bad entry can still be told from a real 0.
QStringList TFrmRegColorRing::NumberTexts() const
{
    return {Edt_Dx->text(), Edt_dy->text(), REdit->text(), GEdit->text(), BEdit->text()};
}

// Writes the controls into the model's current band. It returns false, after showing the message,
// when the model names a reason for refusing; callers then stay on the band so the entry can be
// corrected. With no current band, or a failure without a reason, it returns true and the caller
// goes on.
bool TFrmRegColorRing::StoreCurrentBand()
{
    if (m_band <= 0)
        return true;
    QString refusal;
    if (!m_model->StoreBand(m_band, ReadControls(), NumberTexts(), refusal)) {
        if (!refusal.isEmpty()) {
            gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(refusal), kDialogWarning);
            return false;
        }
    }
    return true;
}

// Extracts the colour of the current band from its picture with the settings on screen, then shows
// the grey and binary pictures and the mean colour. Nothing is stored here. The measured mean
// replaces whatever stood in the R, G and B fields.
void TFrmRegColorRing::RefreshDispColorRing()
{
    if (m_loading || m_resetting || m_band <= 0 || !m_model)
        return;
    const std::optional<RingBandParams> stored = m_model->LoadBand(m_band);
    // Windows of another kind than "RING" have no ring colour to extract, so their displayed
    // values are left alone.
    if (!stored || stored->inspectKind != QLatin1String("RING"))
        return;
    const RingExtraction e = RingRules::ExtractColour(m_model->BandPicture(m_band), ReadControls());
    m_grey = e.grey;
    m_binary = e.binary;
    SetPicture(GrayImage, e.grey);
    SetPicture(EzImage, e.binary);
    REdit->setText(RingRules::FormatNumber(e.mean.red));
    GEdit->setText(RingRules::FormatNumber(e.mean.green));
    BEdit->setText(RingRules::FormatNumber(e.mean.blue));
    // Rounding and clamping keep the parts within the 0 to 255 that QColor accepts: 127.5 rounds
    // to the even 128, and 255.7 would round to 256 and is held at 255.
    const QColor mean(std::clamp(RoundHalfEven(e.mean.red), 0, 255),
                      std::clamp(RoundHalfEven(e.mean.green), 0, 255),
                      std::clamp(RoundHalfEven(e.mean.blue), 0, 255));
    CRPanelColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(ColourName(mean)));
    CB_RingValueChange();
}

void TFrmRegColorRing::BtnResetClick()
{
    // Both bars change, and without the flag each would start its own refresh, the first with one
    // value still old. The single refresh follows once both are at 0.
    m_resetting = true;
    ScbBrightNess->setValue(0);
    ScbContrast->setValue(0);
    // The texts are written by hand too, since a bar already at 0 sends no signal.
    Edt_XB->setText(QStringLiteral("0"));
    Edt_XA->setText(QString::number(RingRules::ContrastFromPosition(0)));
    m_resetting = false;
    RefreshDispColorRing();
}

// Gives the current band the code of the clicked reference panel and stores it at once. The
// pictures are drawn again only if the store was accepted.
void TFrmRegColorRing::PanelClick(int index)
{
    if (index < 0 || index >= 12 || m_band <= 0)
        return;
    CB_RingValue->setCurrentIndex(index);
    if (StoreCurrentBand())
        ShowPictures();
}

void TFrmRegColorRing::CB_RingValueChange()
{
    PaintCode(CB_RingValue, CB_RingValue->currentText());
}

void TFrmRegColorRing::ScbXSChange()
{
    WCEdit->setText(RingRules::FormatNumber(ScbXS->value()));
}

// Draws the resistor picture with its band frames, the current band in red and the others in
// green, and the simulated resistor below. The frames are painted on a copy, so the model's
// picture stays free of them.
void TFrmRegColorRing::ShowPictures()
{
    Bitmap24 resistor = m_model ? m_model->ResistorPicture() : Bitmap24();
    // A library standard may have no resistor picture; its simulated preview is shown instead.
    // During registration the area stays empty.
    if (resistor.IsEmpty() && m_model && !RegisterMode)
        resistor = m_model->Preview();
    QImage canvas = resistor.IsEmpty() ? QImage() : ToQImage(resistor).convertToFormat(QImage::Format_RGB32);
    if (!canvas.isNull() && m_model) {
        QPainter painter(&canvas);
        for (int id : m_model->BandIds()) {
            const std::optional<RingModel::BandPlace> place = m_model->PlaceOf(id);
            if (!place)
                continue;
            painter.setPen(QPen(id == m_band ? Qt::red : Qt::green, 1));
            // With a pen one pixel wide drawRect covers one pixel more than the given size, hence
            // the minus 1: a band at left 10 with width 5 is drawn on columns 10 to 14.
            painter.drawRect(place->left, place->top, place->width - 1, place->height - 1);
        }
        if (m_dragging) {
            painter.setPen(QPen(Qt::yellow, 1, Qt::DotLine));
            // normalized turns a frame dragged to the left or upwards into one with positive width
            // and height.
            painter.drawRect(QRect(m_dragFrom, m_dragTo).normalized());
        }
    }
    RImage->setPixmap(canvas.isNull() ? QPixmap() : QPixmap::fromImage(canvas));
    if (m_model)
        SetPicture(RxImage, m_model->Preview());
}

// With the single-frame tool a press starts a new band frame; otherwise it selects the first band,
// in the order of BandIds, that contains the point. In library mode the picture does not react.
void TFrmRegColorRing::RImageMouseDown(int x, int y)
{
    if (!RegisterMode)
        return;
    if (BtnSingleP->isChecked()) {
        m_dragging = true;
        m_dragFrom = m_dragTo = {x, y};
        return;
    }
    for (int id : m_model->BandIds())
        if (const std::optional<RingModel::BandPlace> p = m_model->PlaceOf(id))
            if (QRect(p->left, p->top, p->width, p->height).contains(x, y)) {
                BandFrameClick(id);
                return;
            }
}

// RImage has mouse tracking on and reports moves without a pressed button, so moves outside a drag
// are dropped here.
void TFrmRegColorRing::RImageMouseMove(int x, int y)
{
    if (!m_dragging)
        return;
    m_dragTo = {x, y};
    ShowPictures();
}

void TFrmRegColorRing::RImageMouseUp(int x, int y)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_dragTo = {x, y};
    // While a test runs the drawn frame is given up; the redraw removes its dotted outline.
    if (gTestRunning.load()) {
        ShowPictures();
        return;
    }
    // The frame spans the two points: its width and height are their distances.
    const QRect r(QPoint(std::min(m_dragFrom.x(), m_dragTo.x()), std::min(m_dragFrom.y(), m_dragTo.y())),
                  QSize(std::abs(m_dragTo.x() - m_dragFrom.x()), std::abs(m_dragTo.y() - m_dragFrom.y())));
    // The old band is stored before the new one takes over the controls. If the store is refused,
    // no band is added.
    if (!StoreCurrentBand())
        return;
    const int id = m_model->AddDrawnBand(r.left(), r.top(), r.width(), r.height(), 0);
    if (id > 0)
        ShowBand(id);
    ShowPictures();
}

// Makes the clicked band current. Another band's click first stores the present one and stops if
// that is refused; a click on the current band skips the store, and ShowBand then puts back its
// stored values. In register mode the band's picture is cut anew from the resistor picture at the
// band's place.
void TFrmRegColorRing::BandFrameClick(int windowId)
{
    if (windowId != m_band && !StoreCurrentBand())
        return;
    if (RegisterMode)
        if (const std::optional<RingModel::BandPlace> p = m_model->PlaceOf(windowId))
            m_model->SetBandPicture(
                windowId, CutAreaAt(m_model->ResistorPicture(), p->left, p->top, p->width, p->height));
    ShowBand(windowId);
    ShowPictures();
}

// Deletes the current band during registration and moves to the first one left, or to none. The
// controls are not stored first, since the band they belong to is gone.
void TFrmRegColorRing::FormKeyDown(int key)
{
    if (!RegisterMode || key != Qt::Key_Delete || m_band <= 0)
        return;
    m_model->DeleteBand(m_band);
    const std::vector<int> bands = m_model->BandIds();
    m_band = 0;
    ShowBand(bands.empty() ? 0 : bands.front());
    ShowPictures();
}

// A focused text field uses the Delete key itself, so deleting a character there does not reach
// this handler and remove a band.
void TFrmRegColorRing::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && RegisterMode) {
        FormKeyDown(event->key());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Turns mouse events of RImage into the RImageMouse calls and a release on a reference panel into
// PanelClick. Positions are relative to RImage. Press, move and release on RImage end here
// whatever the button, though only the left one starts or ends an action.
bool TFrmRegColorRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RImage) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
            event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint p = mouse->position().toPoint();
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                RImageMouseDown(p.x(), p.y());
            else if (event->type() == QEvent::MouseMove)
                RImageMouseMove(p.x(), p.y());
            else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                RImageMouseUp(p.x(), p.y());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease)
        for (size_t i = 0; i < Panels.size(); ++i)
            if (watched == Panels[i]) {
                PanelClick(static_cast<int>(i));
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Stores the open band, lets the user confirm colours the check objects to, and registers the
// standard. The order matters: the check and Register work on the model, so the controls have to
// be in it first. The dialog closes only on success.
void TFrmRegColorRing::BtnRegClick()
{
    if (!RegisterMode || !gProgramOpen.load())
        return;
    if (!StoreCurrentBand())
        return;
    if (CB_ColorCheck->isChecked() && gdsStandardImg) {
        const QStringList wrong = m_model->CheckColours(*gdsStandardImg);
        if (!wrong.isEmpty()) {
            // The message text has a %S mark, in either case, which is replaced by the objected
            // entries joined with commas.
            QString text = Msg("S3010");
            text.replace(QStringLiteral("%S"), wrong.join(QLatin1Char(',')), Qt::CaseInsensitive);
            if (!gPublicFunc.ShowDialog(text, kDialogYesNo))
                return;
        }
    }
    // Blocks input to the dialog while the registration runs. Exceptions are turned into an error
    // text below, so the dialog is enabled again on that path too and stays open for another try.
    setEnabled(false);
    RingRegOutcome out;
    try {
        out = m_model->Register(ProgramStandardTables(), ProgramCompTables(), TheStandardHelperHost(),
                                Edt_CompName->text(), Edt_Item->text(), gPixelsPerMm.load(),
                                [] { return gPublicFunc.ShowDialog(Msg("S2415"), kDialogYesNo); });
    } catch (const std::exception &error) {
        out.error = QString::fromUtf8(error.what());
    }
    setEnabled(true);
    if (!out.error.isEmpty()) {
        qCWarning(lcRing) << "registration failed:" << out.error;
        gPublicFunc.ShowDialog(out.error, kDialogError);
        return;
    }
    SelectedStandardId = out.standardId;
    accept();
}

// Looks for ring codes that have no taught colour yet and makes their reference panels blink. If
// none is missing it says so. The button stays disabled until Timer1Timer sees the blinking end,
// so a second run cannot start over the first.
void TFrmRegColorRing::BitBtn4Click()
{
    if (!gdsStandardImg)
        return;
    const QString missing = RingRules::MissingCodes(RingRules::TaughtColours(*gdsStandardImg));
    if (missing.isEmpty()) {
        gPublicFunc.ShowDialog(Msg("S3009"), kDialogHint);
        return;
    }
    m_blinker.Start(missing);
    BitBtn4->setEnabled(false);
    Timer1->start();
}

void TFrmRegColorRing::Timer1Timer()
{
    const bool running = m_blinker.Poll();
    // Counts as swapped only while the blinker runs, so the last pass cannot leave a letter
    // hidden.
    const bool swapped = running && m_blinker.Swapped();
    for (size_t i = 0; i < Panels.size(); ++i) {
        const QString code(QLatin1Char(kRingCodes[i]));
        if (!m_blinker.Codes().contains(code))
            continue;
        const RingColor c = RingCodeColor(code);
        // The swapped state writes the letter in the panel's own background colour, which makes it
        // vanish; the normal state uses the font colour. Alternating the two gives the blinking.
        const QColor text = swapped ? c.background : c.font;
        Panels[i]->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                     .arg(ColourName(c.background), ColourName(text)));
        Panels[i]->setProperty("swapped", swapped);
    }
    if (!running) {
        Timer1->stop();
        BitBtn4->setEnabled(true);
    }
}

// Changes no component itself: it puts the chosen number in SelectedStandardId and accepts, and
// ColorRingForm passes both on to the caller.
void TFrmRegColorRing::BtnLinkClick()
{
    if (RegisterMode || DBGridEh2->count() == 0)
        return;
    SelectedStandardId = m_model->CurrentStandardId();
    accept();
}

// Deletes the current standard after confirmation, then brings the miniature and the standard
// library up to date before reloading this list.
void TFrmRegColorRing::BtnDeleteClick()
{
    if (RegisterMode || DBGridEh2->count() == 0)
        return;
    if (!gPublicFunc.ShowDialog(Msg("S2333"), kDialogYesNo))
        return;
    const int id = m_model->CurrentStandardId();
    m_model->DeleteStandard(id, ProgramStandardTables(), ProgramCompTables(),
                            gSideDataManage ? gSideDataManage->SideName : QString());
    TheStandardHelperHost().DrawMiniature();
    StandardForms::RefreshStandardLibrary();
    // The deleted number must not be looked for again; 0 lets PrepareLibrary choose the first row.
    SelectedStandardId = 0;
    PrepareLibrary();
}

// The open band goes into the model first, because SaveChanges writes the model's data to the
// program's tables. The list row is then relabelled in place, in the format PrepareLibrary uses,
// instead of loading the whole library again.
void TFrmRegColorRing::SaveModifyBtnClick()
{
    if (RegisterMode || DBGridEh2->count() == 0 || !StoreCurrentBand())
        return;
    const int id = m_model->CurrentStandardId();
    m_model->SaveChanges(id, Edt_CompName->text(), Edt_Item->text(), ProgramStandardTables());
    if (QListWidgetItem *item = DBGridEh2->currentItem())
        item->setText(
            QStringLiteral("%1  %2").arg(Edt_CompName->text().trimmed(), Edt_Item->text().trimmed()));
}

// Uploads the current standard as a public one together with the program type and board kind. The
// model's working tables are what is uploaded, so the standard's picture is first copied into them
// from the program's table.
void TFrmRegColorRing::AddPublicBtnClick()
{
    if (!gProgramOpen.load() || DBGridEh2->count() == 0 || !gdsProgMain || !gdsStandardM)
        return;
    int id = m_model->CurrentStandardId();
    QString progType, progName;
    gdsProgMain->GetTypeAndName(progType, progName);
    const QString kind = gPublicHqm.PcbKindName(gSideDataManage ? gSideDataManage->AppliModelID : 0);
    QByteArray jpeg;
    {
        AllRows all(*gdsStandardM);
        if (gdsStandardM->Locate(QStringLiteral("StandardID"), id))
            gdsStandardM->GetImageJpeg(jpeg);
    }
    // Without a stored picture, or without the standard's row in the working table, the copy is
    // skipped and the upload goes on with what the table holds.
    if (!jpeg.isEmpty() && m_model->WorkM().Locate(QStringLiteral("StandardID"), id)) {
        m_model->WorkM().Edit();
        m_model->WorkM().SetImageJpeg(jpeg);
        m_model->WorkM().Post();
    }
    QString type, name, item;
    m_model->WorkM().GetTypeNameItem(type, name, item);
    gPublicFunc.UploadStandardsToHqm(m_model->WorkM(), m_model->WorkD(), false, item, id, progType, kind,
                                     m_model->WorkImg());
}

// A double click fills the old or the new side of a replacement, depending on the selected radio
// button. The numbers are kept in m_oldStandard and m_newStandard; the text fields are for
// display.
void TFrmRegColorRing::DBGridEh2DblClick()
{
    const int id = m_model->CurrentStandardId();
    const QString text = QStringLiteral("%1 %2").arg(id).arg(m_model->StandardName);
    if (RbOldStandard->isChecked()) {
        m_oldStandard = id;
        EdtOldStandard->setText(text);
    } else {
        m_newStandard = id;
        EdtNewStandard->setText(text);
    }
}

// Moves the components of the old standard over to the new one, unless ReplaceRefusal gives a
// reason against it.
void TFrmRegColorRing::BtnReplaceAsClick()
{
    const QString refusal = StandardLink::ReplaceRefusal(m_oldStandard, m_newStandard);
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(refusal));
        return;
    }
    gPublicFunc.RelinkCompsOfStandard(m_oldStandard, m_newStandard);
    // Both sides are emptied so that a second click cannot repeat the replacement without a new
    // choice.
    m_oldStandard = m_newStandard = 0;
    EdtOldStandard->clear();
    EdtNewStandard->clear();
    // Remembers the standard on screen so that the reload returns to its row. The component list
    // is filled anew with it and shows the changed links.
    SelectedStandardId = m_model->CurrentStandardId();
    PrepareLibrary();
    Timed("S1684");
}

void TFrmRegColorRing::BtnClearClick()
{
    gPublicFunc.PurgeUnusedStandards();
    // If the standard on screen was itself purged, its number is not found in the reload and the
    // first row is chosen.
    SelectedStandardId = m_model->CurrentStandardId();
    PrepareLibrary();
}

// Sets the Pause flag of the components listed in DBGridEh1, that is, those of the standard on
// show. Components of other standards keep theirs.
void TFrmRegColorRing::SetPause(const QString &value)
{
    for (int i = 0; i < DBGridEh1->count(); ++i)
        gPublicFunc.SetCompFlag(DBGridEh1->item(i)->data(Qt::UserRole).toInt(), QStringLiteral("Pause"),
                                value);
}

void TFrmRegColorRing::BtnPauseClick()
{
    SetPause(QStringLiteral("Y"));
}

void TFrmRegColorRing::BtnCancelPauseClick()
{
    SetPause(QStringLiteral("N"));
}

// Moves the camera to the first or next component of the shown standard and focuses its frames.
// Failures along the way are thrown as exceptions and end in one common message.
void TFrmRegColorRing::GoToComponent(bool first)
{
    if (!gProgramOpen.load() || !gSideDataManage || !gSideDataManage->NcCompM)
        return;
    if (gFrmAoiFov)
        for (QScrollBar *bar :
             {gFrmAoiFov->ScbViewMain->horizontalScrollBar(), gFrmAoiFov->ScbViewMain->verticalScrollBar()})
            bar->setValue(RoundHalfEven((bar->maximum() + bar->pageStep() - bar->pageStep() - 20) / 2.0));
    try {
        if (first)
            m_nextComponent = 0;
        // With three rows the calls visit 0, 1 and 2; the next finds 3 >= 3 and reports the end.
        // The index then stays at 3 until the walk starts over or the list is filled again.
        if (m_nextComponent >= DBGridEh1->count())
            throw std::runtime_error("no component");
        const int yjid = DBGridEh1->item(m_nextComponent)->data(Qt::UserRole).toInt();
        DBGridEh1->setCurrentRow(m_nextComponent);
        // Counted up before the move, so a component that cannot be reached is passed over by the
        // next call instead of failing again.
        ++m_nextComponent;
        TSideDataManage &doc = *gSideDataManage;
        TdsNcCompM &comps = *doc.NcCompM;
        double x = 0, y = 0;
        int markId = -1, jt0 = 0;
        {
            AllRows all(comps);
            if (!comps.Locate(QStringLiteral("YJID"), yjid))
                throw std::runtime_error("no component");
            comps.GetXmmYmm(x, y);
            comps.GetMarkID(markId);
            comps.GetJt0(jt0);
        }
        // When jt0 is 0 or less the position comes from the component's row in NcCompD instead. If
        // there is no such row, the one read from NcCompM is kept.
        if (jt0 <= 0 && doc.NcCompD) {
            AllRows all(*doc.NcCompD);
            if (doc.NcCompD->Locate(QStringLiteral("YJID"), yjid))
                doc.NcCompD->GetXmmYmm(x, y);
        }
        double mx = x, my = y;
        // With a valid mark its transform turns board coordinates into machine coordinates;
        // otherwise the board position is used as it is.
        if (doc.IsMarkValid(markId))
            doc.Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(x, y, mx, my);
        if (!gMotion)
            throw std::runtime_error("no motion");
        gMotion->MoveToAndWait(2, mx, my);
        // The picture is taken after MoveToAndWait has returned, so it shows the new position. The
        // component frames are then placed on that picture before they are focused.
        CameraMotion::GrabToFovView(200, 1);
        FieldFrames::ShowCompFramesInView(false);
        TheStandardHelperHost().FocusFramesOfComps({yjid});
    } catch (const std::exception &) {
        gPublicFunc.ShowDialog(Msg("S2055"), kDialogWarning);
    }
}

void TFrmRegColorRing::BtnFirtClick()
{
    GoToComponent(true);
}

void TFrmRegColorRing::BtnNextClick()
{
    GoToComponent(false);
}

// Closing a QDialog this way counts as a reject, so ShowModal returns false.
void TFrmRegColorRing::BtnCloseClick()
{
    close();
}
