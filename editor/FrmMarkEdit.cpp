/*
 * Runs the non-modal editor for the mark blocks of one board side, each with two fiducials and a
 * code window. A row of the mark table is read into the working copy m_work by LoadCurrentMark;
 * controls change m_work, RefreshDisplay copies it back to them, and BtnSaveClick writes it to the
 * row and closes the form. During that copy m_refreshing is set, so that handlers do not take the
 * form's own changes for input. While open, the form borrows the miniature's selection frame, the
 * table's filter and its after-scroll handler, and the destructor gives them up again.
 */
#include "editor/FrmMarkEdit.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmMiniature.h"
#include "editor/MarkEditing.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"
#include "foundation/FrameModel.h"
#include "foundation/CameraMotion.h"
#include "foundation/ChannelCodes.h"
#include "foundation/Conversions.h"
#include "foundation/PublicFunc.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgSide.h"
#include "machine/CodeWindowReader.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/dataset/FilterExpression.h"
#include "vision/BitmapPrimitives.h"
#include "vision/CodeReading.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace MarkEditing;

namespace {

// The callbacks start out empty and may stay so, which is why each use in the form tests its
// callback before calling it.
MarkEditLinks &Links()
{
    static MarkEditLinks links;
    return links;
}

// A QPointer turns null by itself when the form is destroyed, so Instance() cannot return a
// dangling pointer.
QPointer<TFrmMarkEdit> &TheInstance()
{
    static QPointer<TFrmMarkEdit> instance;
    return instance;
}

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

bool Ask(const QString &text)
{
    return gPublicFunc.ShowDialog(text, kDialogYesNo, true);
}

// A TColor keeps red in the lowest byte and blue in the highest, so 0x0000FF is red, not blue.
constexpr TColor kAqua = 0xFFFF00;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kRed = 0x0000FF;
// The panel the code picture is fitted into.
constexpr int kCodePanelWidth = 320;
constexpr int kCodePanelHeight = 120;
// The order is fixed by zby3, which counts from 1: entry i belongs to zby3 = i + 1, so 4 stands
// for "Code 128". The radio buttons and the result labels use the same index.
const char *const kSymbologyNames[kSymbologies] = {"2/5 Industrial", "2/5 Interleaved", "Code 39",
                                                    "Code 128",       "EAN-13",          "EAN-8",
                                                    "Data Matrix ECC 200", "QR Code", "PDF417"};

// nearbyint follows the rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

// Two decimals, and ReadEdits takes the shown text back: 12.3456 appears as 12.35 and is 12.35 in
// m_work after the next successful read.
QString Number(double x)
{
    return QString::number(x, 'f', 2);
}

// An empty picture clears the label, so no earlier picture remains on it.
void ShowPicture(QLabel *label, const Bitmap24 &picture)
{
    if (picture.IsEmpty())
        label->clear();
    else
        label->setPixmap(QPixmap::fromImage(ToQImage(picture)));
}

QRadioButton *Radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit *Edit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QScrollBar *Bar(QWidget *parent, const QString &name, int low, int high)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(low, high);
    return bar;
}

// The number in an edit, or false.
bool ReadNumber(const QLineEdit *edit, double &value)
{
    bool ok = false;
    const double read = edit->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(read))
        value = read;
    return ok && std::isfinite(read);
}

// What stands in front of a decoded code: the text of S1402, which the message table leaves
// empty, so the result panel's own caption in the interface language.
QString CodeResultPrefix()
{
    const QString text = Msg("S1402");
    if (!text.isEmpty())
        return text;
    static const char *const captions[4] = {"条码号 : ", "Barcode : ", "條碼號 : ", "バーコード番号 : "};
    // Languages 1 to 4 map to entries 0 to 3, so 2 gives "Barcode : "; a number outside that range
    // falls back to the first entry.
    const int language = TheMessageTable().ActiveLanguage();
    return QString::fromUtf8(captions[language >= 1 && language <= 4 ? language - 1 : 0]);
}

// The field view's box as the operator left it, read from the view registered with the facade;
// the box last placed when there is none. The view's box is a frame control (position and
// unturned size in picture pixels); a plain widget gives its geometry.
QRect FieldViewMarkBox(const QRect &placed)
{
    QObject *view = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::FieldView) : nullptr;
    QObject *box = view ? view->findChild<QObject *>(QStringLiteral("MarkBox")) : nullptr;
    QRect rect;
    if (const auto *frame = dynamic_cast<const TFrameModel *>(box))
        rect = QRect(frame->Left, frame->Top, frame->width1(), frame->height1());
    else if (box)
        rect = box->property("geometry").toRect();
    // A default QRect is invalid, and so is one without width or height. A missing view, a missing
    // box and an empty box therefore all give the placed box.
    return rect.isValid() ? rect : placed;
}

// The field view's move-to tool (editing) or select tool held down, its cross on while editing.
void HoldFieldViewTool(bool editing)
{
    QObject *view = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::FieldView) : nullptr;
    if (!view)
        return;
    if (auto *tool = view->findChild<QAbstractButton *>(editing ? QStringLiteral("BtnMoveTo") : QStringLiteral("BtnSelect"))) {
        // click() runs the tool's own handler but can also toggle a checkable button off, so it is
        // set checked afterwards.
        tool->click();
        tool->setChecked(true);
    }
    if (auto *cross = view->findChild<QAbstractButton *>(QStringLiteral("CkbViewCross")))
        cross->setChecked(editing);
}

} // namespace

// Replaces the whole set: a callback left empty in the new set also removes the one that was there
// before.
void SetMarkEditLinks(MarkEditLinks links)
{
    Links() = std::move(links);
}

// What TakeOverFrame found on the miniature's frame and GiveBackFrame puts back. The frame is not
// owned here and may be destroyed first, hence the QPointer.
struct TFrmMarkEdit::FrameState
{
    QPointer<Tmyframe> frame;
    int focusMode = 0;
    int frameWidth = 0;
    TColor frameColor = 0;
    TColor handleColor = 0;
    int handleSize = 0;
    bool fxEnabled = false;
    bool jx = false;
    TMouseEvent mouseDown;
    TMouseMoveEvent mouseMove;
    TMouseEvent mouseUp;
    TNotifyEvent dblClick;
};

TFrmMarkEdit *TFrmMarkEdit::Instance()
{
    return TheInstance().data();
}

// The order matters: ConnectControls needs the widgets of all pages, and FormCreate comes last
// because it can already load a row and refresh each of them.
TFrmMarkEdit::TFrmMarkEdit(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmMarkEdit"));
    setWindowTitle(QStringLiteral("编辑Mark"));
    setModal(false);
    // Closing destroys the form, so the destructor is the place where borrowed things are
    // returned.
    setAttribute(Qt::WA_DeleteOnClose);
    TheInstance() = this;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildBlockGroups());
    PcM = new QTabWidget(this);
    PcM->setObjectName(QStringLiteral("PcM"));
    Mark1 = BuildFiducialPage(1);
    Mark2 = BuildFiducialPage(2);
    BarCode = BuildCodePage();
    PcM->addTab(Mark1, QStringLiteral("Mark1"));
    PcM->addTab(Mark2, QStringLiteral("Mark2"));
    PcM->addTab(BarCode, QStringLiteral("BarCode"));
    layout->addWidget(PcM);
    ConnectControls();
    FormCreate();
}

TFrmMarkEdit::~TFrmMarkEdit()
{
    if (gSideDataManage && gSideDataManage->MarkData) {
        TdsMarkData &table = *gSideDataManage->MarkData;
        // The handler captures this form, so it has to go before the form does. It is also off
        // before the filter is cleared, so a row move caused by that does not load a mark into a
        // form being destroyed.
        table.EnableAfterScroll(false);
        table.SetAfterScroll({});
        table.SetFilter(QString());
    }
    gPublicFunc.EnableFovTools();
    GiveBackFrame();
    // Another editor may have registered itself in the meantime; its entry must stay.
    if (TheInstance() == this)
        TheInstance() = nullptr;
}

QWidget *TFrmMarkEdit::BuildToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    // The button is passed by reference to the member pointer, so one lambda creates, names and
    // stores each tool button.
    auto tool = [&](QToolButton *&button, const char *name, const QString &caption) {
        button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        row->addWidget(button);
    };
    tool(BtnSave, "BtnSave", QStringLiteral("保存"));
    tool(SBPrior, "SBPrior", QStringLiteral("<"));
    tool(SBNext, "SBNext", QStringLiteral(">"));
    tool(BtnNew, "BtnNew", QStringLiteral("增加"));
    tool(SBDelete, "SBDelete", QStringLiteral("删除"));
    tool(SBClose, "SBClose", QStringLiteral("退出"));
    Lbl_RecordDisp = new QLabel(bar);
    Lbl_RecordDisp->setObjectName(QStringLiteral("Lbl_RecordDisp"));
    row->addWidget(Lbl_RecordDisp);
    CBMask = Check(bar, QStringLiteral("CBMask"), QStringLiteral("Mark精确定位"));
    BlockCheckBox = Check(bar, QStringLiteral("BlockCheckBox"), QStringLiteral("选择块"));
    Edt_Side = Edit(bar, QStringLiteral("Edt_Side"));
    // Display only: ReadEdits does not read the side name back.
    Edt_Side->setReadOnly(true);
    row->addWidget(CBMask);
    row->addWidget(BlockCheckBox);
    row->addWidget(Edt_Side);
    return bar;
}

QWidget *TFrmMarkEdit::BuildBlockGroups()
{
    auto *holder = new QWidget(this);
    auto *column = new QVBoxLayout(holder);
    // A group of an origin and a size with their stage buttons; names: the group, the four
    // edits (x0, y0, width, height), then the set-origin, back-to-origin and set-size buttons.
    auto group = [&](const QString &caption, const char *const names[8], const QString &backCaption,
                     QGroupBox *&box, std::array<QLineEdit **, 4> edits, std::array<QPushButton **, 3> buttons) {
        // box refers to the member itself, and the arrays hold the addresses of the member
        // pointers, so the same lambda fills the controls of both blocks.
        box = new QGroupBox(caption, holder);
        box->setObjectName(QString::fromLatin1(names[0]));
        auto *grid = new QGridLayout(box);
        for (int i = 0; i < 4; ++i) {
            *edits[i] = Edit(box, QString::fromLatin1(names[1 + i]));
            // Entries 0 to 3 land in cells (0,0), (0,1), (1,0) and (1,1): origin on the first row,
            // size on the second. The stage buttons follow in columns 2 and 3.
            grid->addWidget(*edits[i], i / 2, i % 2);
        }
        const QString captions[3] = {QStringLiteral("设置原点"), backCaption, QStringLiteral("设置尺寸")};
        for (int i = 0; i < 3; ++i)
            *buttons[i] = Button(box, QString::fromLatin1(names[5 + i]), captions[i]);
        grid->addWidget(*buttons[0], 0, 2);
        grid->addWidget(*buttons[1], 0, 3);
        grid->addWidget(*buttons[2], 1, 2);
        column->addWidget(box);
    };
    static const char *const blockNames[8] = {"MarkBlock",    "Edt_zbx0",     "Edt_zby0",     "Edt_PcbWidthMm",
                                              "Edt_PcbHeightMm", "BtnSetOrigin", "BtnRetOrigin", "BtnSetSize"};
    static const char *const codeNames[8] = {"BarcodeBlock",     "Edt_Codex0",       "Edt_Codey0",
                                             "Edt_CodeW",        "Edt_CodeH",        "CodeBtnSetOrigin",
                                             "CodeBtnRetOrigin", "CodeBtnSetSize"};
    group(QStringLiteral("Mark块"), blockNames, QStringLiteral("回Mark块原点"), MarkBlock,
          {&Edt_zbx0, &Edt_zby0, &Edt_PcbWidthMm, &Edt_PcbHeightMm}, {&BtnSetOrigin, &BtnRetOrigin, &BtnSetSize});
    group(QStringLiteral("BarCode"), codeNames, QStringLiteral("回BarCode原点"), BarcodeBlock,
          {&Edt_Codex0, &Edt_Codey0, &Edt_CodeW, &Edt_CodeH}, {&CodeBtnSetOrigin, &CodeBtnRetOrigin, &CodeBtnSetSize});
    return holder;
}

QWidget *TFrmMarkEdit::BuildFiducialPage(int n)
{
    const QString k = QString::number(n);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Mark") + k);
    // n is 1 or 2 as on the tabs, while Fid counts from 0. The same shift is made wherever the
    // form pairs Mark(n) with its controls.
    FiducialControls &c = Fid[n - 1];
    auto *grid = new QGridLayout(page);
    c.picture = new QLabel(page);
    c.picture->setObjectName(QStringLiteral("mark%1picture").arg(n));
    c.picture->setMinimumSize(160, 160);
    c.red = Check(page, QStringLiteral("CheckRed") + k, QStringLiteral("R"));
    c.green = Check(page, QStringLiteral("CheckGreen") + k, QStringLiteral("G"));
    c.blue = Check(page, QStringLiteral("CheckBlue") + k, QStringLiteral("B"));
    c.colour = new QRadioButton(QStringLiteral("彩色图像"), page);
    c.colour->setObjectName(QStringLiteral("RadioColor") + k);
    c.average = new QRadioButton(QStringLiteral("平均值"), page);
    c.average->setObjectName(QStringLiteral("RadioAverage") + k);
    c.largest = new QRadioButton(QStringLiteral("最大值"), page);
    c.largest->setObjectName(QStringLiteral("RadioLargest") + k);
    // Contrast positions are not the stored value; Conversions translates them in both directions.
    // The brightness bar below holds its value directly.
    c.contrast = Bar(page, QStringLiteral("ScrollContrast") + k, -980, 1000);
    c.light = Bar(page, QStringLiteral("ScrollLight") + k, -128, 128);
    // The edits of mark 1 have no number in their object names: "Edt_Xa" for mark 1, "Edt_Xa2" for
    // mark 2. The other controls carry the number on both pages.
    const QString suffix = n == 1 ? QString() : k;
    c.xa = Edit(page, QStringLiteral("Edt_Xa") + suffix);
    c.xb = Edit(page, QStringLiteral("Edt_XB") + suffix);
    c.ssfw = Edit(page, QStringLiteral("Edt_SSFWmm") + suffix);
    c.dmp = Edit(page, QStringLiteral("Edt_Dmp") + suffix);
    c.reset = Button(page, QStringLiteral("BtnReset") + k, QStringLiteral("Reset"));
    c.define = Button(page, QStringLiteral("SetPictureM") + k, QStringLiteral("Define Mark") + k);
    c.goTo = Button(page, QStringLiteral("BtnGoToMark") + k, QStringLiteral("To Mark%1 position").arg(n));
    c.cancel = Button(page, QStringLiteral("Button%1a").arg(n), QStringLiteral("Cancel Mark") + k);
    c.advanced = Button(page, QStringLiteral("Ad") + k, QStringLiteral("Advanced"));
    grid->addWidget(c.picture, 0, 0, 6, 1);
    grid->addWidget(c.red, 0, 1);
    grid->addWidget(c.green, 0, 2);
    grid->addWidget(c.blue, 0, 3);
    grid->addWidget(c.colour, 1, 1);
    grid->addWidget(c.average, 1, 2);
    grid->addWidget(c.largest, 1, 3);
    grid->addWidget(c.contrast, 2, 1, 1, 2);
    grid->addWidget(c.xa, 2, 3);
    grid->addWidget(c.light, 3, 1, 1, 2);
    grid->addWidget(c.xb, 3, 3);
    grid->addWidget(c.reset, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), page), 4, 2);
    grid->addWidget(c.ssfw, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("Mark误差范围 %"), page), 5, 2);
    grid->addWidget(c.dmp, 5, 3);
    grid->addWidget(c.define, 6, 0);
    grid->addWidget(c.goTo, 6, 1);
    grid->addWidget(c.cancel, 6, 2);
    grid->addWidget(c.advanced, 6, 3);
    return page;
}

QWidget *TFrmMarkEdit::BuildCodePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("BarCode"));
    auto *grid = new QGridLayout(page);
    BarCodeGroup = new QGroupBox(page);
    BarCodeGroup->setObjectName(QStringLiteral("BarCodeGroup"));
    auto *types = new QHBoxLayout(BarCodeGroup);
    BarCodeButtons = new QButtonGroup(BarCodeGroup);
    BarCodeButtons->setExclusive(true);
    const char *typeNames[4] = {"Linear", "Matrix", "QR", "PDF417"};
    for (int i = 0; i < 4; ++i) {
        BarCodeTypes[i] = new QRadioButton(QString::fromLatin1(typeNames[i]), BarCodeGroup);
        BarCodeTypes[i]->setObjectName(QStringLiteral("BarCodeType%1").arg(i));
        // The button id is what idClicked later stores as CodeType, so 0 to 3 must keep the order
        // of typeNames.
        BarCodeButtons->addButton(BarCodeTypes[i], i);
        types->addWidget(BarCodeTypes[i]);
    }
    CodeJdComboBox = new QComboBox(page);
    CodeJdComboBox->setObjectName(QStringLiteral("CodeJdComboBox"));
    // The position in the list times 90 is the angle, so entries may not be reordered: index 3 is
    // 270 degrees.
    CodeJdComboBox->addItems({QStringLiteral("  0  度"), QStringLiteral(" 90 度"), QStringLiteral("180度"),
                              QStringLiteral("270度")});
    Edt_CodeLength = Edit(page, QStringLiteral("Edt_CodeLength"));
    CbNewCode = Check(page, QStringLiteral("CbNewCode"), QStringLiteral("New"));
    PNewBarcode = new QWidget(page);
    PNewBarcode->setObjectName(QStringLiteral("PNewBarcode"));
    auto *symbologies = new QGridLayout(PNewBarcode);
    for (int i = 0; i < kSymbologies; ++i) {
        RadioButtons[i] = new QRadioButton(QString::fromLatin1(kSymbologyNames[i]), PNewBarcode);
        RadioButtons[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        ResultLabels[i] = new QLabel(PNewBarcode);
        ResultLabels[i]->setObjectName(QStringLiteral("LblResult%1").arg(i + 1));
        symbologies->addWidget(RadioButtons[i], i, 0);
        symbologies->addWidget(ResultLabels[i], i, 1);
    }
    // A scroll bar holds whole numbers, so this one counts tenths: 15 to 100 stands for 1.5 to
    // 10.0. The bar for the upper value counts in whole units.
    SbSize_min = Bar(PNewBarcode, QStringLiteral("SbSize_min"), 15, 100);
    SbSize_max = Bar(PNewBarcode, QStringLiteral("SbSize_max"), 4, 60);
    LblMin = new QLabel(PNewBarcode);
    LblMin->setObjectName(QStringLiteral("LblMin"));
    LblMax = new QLabel(PNewBarcode);
    LblMax->setObjectName(QStringLiteral("LblMax"));
    symbologies->addWidget(SbSize_min, kSymbologies, 0);
    symbologies->addWidget(LblMin, kSymbologies, 1);
    symbologies->addWidget(SbSize_max, kSymbologies + 1, 0);
    symbologies->addWidget(LblMax, kSymbologies + 1, 1);
    CheckRedCode = Check(page, QStringLiteral("CheckRedCode"), QStringLiteral("R"));
    CheckGreenCode = Check(page, QStringLiteral("CheckGreenCode"), QStringLiteral("G"));
    CheckBlueCode = Check(page, QStringLiteral("CheckBlueCode"), QStringLiteral("B"));
    RadioAverageCode = Radio(page, "RadioAverageCode", QStringLiteral("平均值"));
    RadioLargestCode = Radio(page, "RadioLargestCode", QStringLiteral("最大值"));
    ScrollContrastCode = Bar(page, QStringLiteral("ScrollContrastCode"), -980, 1000);
    ScrollLightCode = Bar(page, QStringLiteral("ScrollLightCode"), -128, 128);
    Edt_CodeXa = Edit(page, QStringLiteral("Edt_CodeXa"));
    Edt_CodeXB = Edit(page, QStringLiteral("Edt_CodeXB"));
    BtnBarcode = Button(page, QStringLiteral("BtnBarcode"), QStringLiteral("Decode"));
    CancelBtn = Button(page, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"));
    PanBar = new QLabel(page);
    PanBar->setObjectName(QStringLiteral("PanBar"));
    BarCodePanel = new QWidget(page);
    BarCodePanel->setObjectName(QStringLiteral("BarCodePanel"));
    // The same limits are used by BtnBarcodeClick to fit the code picture, so the scaled picture
    // fills the panel without being cut off.
    BarCodePanel->setFixedSize(kCodePanelWidth, kCodePanelHeight);
    Codepicture = new QLabel(BarCodePanel);
    Codepicture->setObjectName(QStringLiteral("Codepicture"));
    grid->addWidget(BarCodeGroup, 0, 0, 1, 4);
    grid->addWidget(CodeJdComboBox, 1, 0);
    grid->addWidget(Edt_CodeLength, 1, 1);
    grid->addWidget(CbNewCode, 1, 2);
    grid->addWidget(CheckRedCode, 2, 0);
    grid->addWidget(CheckGreenCode, 2, 1);
    grid->addWidget(CheckBlueCode, 2, 2);
    grid->addWidget(RadioAverageCode, 3, 0);
    grid->addWidget(RadioLargestCode, 3, 1);
    grid->addWidget(ScrollContrastCode, 4, 0, 1, 2);
    grid->addWidget(Edt_CodeXa, 4, 2);
    grid->addWidget(ScrollLightCode, 5, 0, 1, 2);
    grid->addWidget(Edt_CodeXB, 5, 2);
    grid->addWidget(PNewBarcode, 6, 0, 1, 4);
    grid->addWidget(BtnBarcode, 7, 0);
    grid->addWidget(CancelBtn, 7, 1);
    grid->addWidget(PanBar, 8, 0, 1, 4);
    grid->addWidget(BarCodePanel, 9, 0, 1, 4);
    return page;
}

// Wires each control to m_work. Handlers that also fire when the program sets a value test
// m_refreshing; those on clicked() need no test, since setChecked() does not emit that signal.
void TFrmMarkEdit::ConnectControls()
{
    for (int n = 1; n <= 2; ++n) {
        FiducialControls &c = Fid[n - 1];
        connect(c.define, &QPushButton::clicked, this, [this, n] { SetPictureM(n); });
        connect(c.cancel, &QPushButton::clicked, this, [this, n] { CancelMark(n); });
        connect(c.goTo, &QPushButton::clicked, this, [this, n] { GoToMark(n); });
        connect(c.advanced, &QPushButton::clicked, this, [this, n] { Advanced(n); });
        // c is copied into the lambda, which only copies the widget pointers. Moving the bars to 0
        // runs their valueChanged handlers, and these update m_work and the picture.
        connect(c.reset, &QPushButton::clicked, this, [c] {
            c.contrast->setValue(0);
            c.light->setValue(0);
        });
        connect(c.contrast, &QScrollBar::valueChanged, this, [this, n](int p) {
            // Without this test RefreshDisplay, which sets this bar, would be entered again from
            // within itself, and the stored contrast would be replaced by its value after a trip
            // through the scroll position.
            if (m_refreshing)
                return;
            m_work.Mark(n).MxaNew = Conversions::ContrastFromScroll(p);
            RefreshDisplay();
        });
        connect(c.light, &QScrollBar::valueChanged, this, [this, n](int p) {
            if (m_refreshing)
                return;
            m_work.Mark(n).MxbNew = p;
            RefreshDisplay();
        });
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(c.red), static_cast<QAbstractButton *>(c.green),
                                   static_cast<QAbstractButton *>(c.blue), static_cast<QAbstractButton *>(c.colour),
                                   static_cast<QAbstractButton *>(c.average),
                                   static_cast<QAbstractButton *>(c.largest)})
            connect(b, &QAbstractButton::clicked, this, [this] { ReadControlCodes(); });
        // One edit finished means all edits are read. If one of them holds no number, m_work stays
        // unchanged and the display is not refreshed.
        for (QLineEdit *edit : {c.xa, c.xb, c.ssfw, c.dmp})
            connect(edit, &QLineEdit::editingFinished, this, [this] {
                if (ReadEdits())
                    RefreshDisplay();
            });
    }
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(CheckRedCode), static_cast<QAbstractButton *>(CheckGreenCode),
          static_cast<QAbstractButton *>(CheckBlueCode), static_cast<QAbstractButton *>(RadioAverageCode),
          static_cast<QAbstractButton *>(RadioLargestCode)})
        connect(b, &QAbstractButton::clicked, this, [this] { ReadControlCodes(); });
    connect(ScrollContrastCode, &QScrollBar::valueChanged, this, [this](int p) {
        if (m_refreshing)
            return;
        m_work.Code.CodeXA = Conversions::ContrastFromScroll(p);
        RefreshDisplay();
    });
    connect(ScrollLightCode, &QScrollBar::valueChanged, this, [this](int p) {
        if (m_refreshing)
            return;
        m_work.Code.CodeXB = p;
        RefreshDisplay();
    });
    for (QLineEdit *edit : {Edt_zbx0, Edt_zby0, Edt_PcbWidthMm, Edt_PcbHeightMm, Edt_Codex0, Edt_Codey0, Edt_CodeW,
                            Edt_CodeH, Edt_CodeXa, Edt_CodeXB})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (ReadEdits())
                RefreshDisplay();
        });
    // In these pairs false means the mark block and true the code window.
    connect(BtnSetOrigin, &QPushButton::clicked, this, [this] { SetOrigin(false); });
    connect(CodeBtnSetOrigin, &QPushButton::clicked, this, [this] { SetOrigin(true); });
    connect(BtnSetSize, &QPushButton::clicked, this, [this] { SetSize(false); });
    connect(CodeBtnSetSize, &QPushButton::clicked, this, [this] { SetSize(true); });
    connect(BtnRetOrigin, &QPushButton::clicked, this, [this] { RetOrigin(false); });
    connect(CodeBtnRetOrigin, &QPushButton::clicked, this, [this] { RetOrigin(true); });
    connect(PcM, &QTabWidget::currentChanged, this, [this] { PcMChange(); });
    connect(BtnBarcode, &QPushButton::clicked, this, [this] { BtnBarcodeClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(CbNewCode, &QCheckBox::clicked, this, [this] { CbNewCodeClick(); });
    connect(SbSize_min, &QScrollBar::valueChanged, this, [this](int p) {
        if (m_refreshing)
            return;
        // The bar counts tenths: position 25 stores 2.5.
        m_work.Code.CodeScaleX = p / 10.0;
        RefreshDisplay();
    });
    connect(SbSize_max, &QScrollBar::valueChanged, this, [this](int p) {
        if (m_refreshing)
            return;
        m_work.Code.CodeScaleY = p;
        RefreshDisplay();
    });
    for (int i = 0; i < kSymbologies; ++i)
        connect(RadioButtons[i], &QRadioButton::clicked, this, [this, i] { m_work.Code.zby3 = i + 1; });
    connect(BarCodeButtons, &QButtonGroup::idClicked, this, [this](int id) { m_work.Code.CodeType = id; });
    connect(CodeJdComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_refreshing)
            return;
        // Index 1 stores 90 degrees and index 3 stores 270; RefreshDisplay makes the reverse step.
        m_work.Code.CodeBmJD = index * 90;
        RefreshDisplay();
    });
    // toggled() also fires when the program changes the box, so the Advanced buttons follow each
    // change while Mask is stored only outside a refresh.
    connect(CBMask, &QCheckBox::toggled, this, [this](bool on) {
        Fid[0].advanced->setVisible(on);
        Fid[1].advanced->setVisible(on);
        if (!m_refreshing)
            m_work.Mask = on;
    });
    // The overview frame takes part in mouse work only while this box is checked; TakeOverFrame
    // applies the same rule at the start.
    connect(BlockCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_frameState && m_frameState->frame)
            m_frameState->frame->Enabled = on;
    });
    connect(BtnSave, &QToolButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnNew, &QToolButton::clicked, this, [this] { BtnNewClick(); });
    connect(SBDelete, &QToolButton::clicked, this, [this] { SBDeleteClick(); });
    connect(SBPrior, &QToolButton::clicked, this, [this] { SBPriorClick(); });
    connect(SBNext, &QToolButton::clicked, this, [this] { SBNextClick(); });
    connect(SBClose, &QToolButton::clicked, this, [this] { SBCloseClick(); });
}

void TFrmMarkEdit::FormCreate()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off while
    // all types are cleared.
    BarCodeButtons->setExclusive(false);
    for (QRadioButton *b : BarCodeTypes)
        b->setChecked(false);
    BarCodeButtons->setExclusive(true);
    // Marks the editor as the running activity; closeEvent sets it back to idle.
    gActivity = kActivityMarkEditor;
    m_record = TMarkData();
    m_record.MarkID = 0;
    // The field view's box: 50 x 50 in the middle of the picture.
    const int w = gCameraWidth.load();
    const int h = gCameraHeight.load();
    // For a 640 x 480 picture the box covers 320 to 369 across and 240 to 289 down.
    m_markBox = QRect(w / 2, h / 2, 50, 50);
    // Comes before the first row is loaded, because PlaceOverviewFrame does nothing until
    // m_frameState exists.
    TakeOverFrame();
    if (!gSideDataManage || !gSideDataManage->MarkData)
        return;
    TdsMarkData &table = *gSideDataManage->MarkData;
    // Limits the table to the current side. It is set before the handler, so row moves it may
    // cause do not reach LoadCurrentMark; the first row is loaded explicitly below.
    table.SetFilter(QStringLiteral("SideName=") + FilterLiteral(gSideDataManage->SideName));
    table.SetAfterScroll([this](TClientDataSet &) { LoadCurrentMark(); });
    table.EnableAfterScroll(true);
    if (table.HasRecords()) {
        LoadCurrentMark();
        EnableRecordButtons(true);
    } else {
        // A side without marks starts with a new block, so the editor has a row to work on.
        BtnNewClick();
    }
}

void TFrmMarkEdit::FormShow()
{
    TBaseForm::FormShow();
    PcM->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits no signal when page 0 is already current, and
    // the block visibility would then not be set.
    PcMChange();
    // A registered callback takes the place of the local function that searches the view for its
    // buttons.
    if (Links().HoldFieldViewTool)
        Links().HoldFieldViewTool(true);
    else
        HoldFieldViewTool(true);
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Puts the form in the lower right corner. With an area of 1920 x 1040 at 0,0 and a form
        // of 600 x 800 it goes to 1319, 239.
        move(area.right() - frameGeometry().width(), area.bottom() - frameGeometry().height());
    }
}

// Borrows the selection frame of the miniature view to show and drag the current rectangle. Each
// setting that GiveBackFrame restores must be saved before the first Write call changes it.
void TFrmMarkEdit::TakeOverFrame()
{
    if (!gFrmMiniature || !gFrmMiniature->SltXzk)
        return;
    Tmyframe *frame = gFrmMiniature->SltXzk;
    m_frameState = std::make_unique<FrameState>();
    FrameState &s = *m_frameState;
    s.frame = frame;
    s.focusMode = frame->FocusMode();
    s.frameWidth = frame->FrameWidth();
    s.frameColor = frame->FrameColor();
    s.handleColor = frame->FrameboxColor();
    s.handleSize = frame->FrameboxSize();
    s.fxEnabled = frame->Fxenabled();
    s.jx = frame->Jx();
    s.mouseDown = frame->OnMouseDown;
    s.mouseMove = frame->ONMouseMove;
    s.mouseUp = frame->OnMouseUp;
    s.dblClick = frame->OnDblClick;
    frame->WriteFocusMode(0);
    frame->WriteFrameWidth(2);
    frame->WriteFx(0);
    frame->WriteFrameColor(kLime);
    frame->WriteFrameboxColor(kRed);
    frame->WriteFxenabled(false);
    frame->WriteJx(false);
    // Clears the frame's own double-click and press handlers, so while the editor is open it
    // reacts only to moves and releases.
    frame->OnDblClick = nullptr;
    frame->OnMouseDown = nullptr;
    // These handlers capture this form and would dangle after it, so GiveBackFrame has to run
    // before the form is gone.
    frame->ONMouseMove = [this](QObject &, ShiftState, int, int) { OverviewFrameMoved(); };
    frame->OnMouseUp = [this](QObject &, MouseButton, ShiftState, int, int) { OverviewFrameMoved(); };
    frame->Enabled = BlockCheckBox->isChecked();
    frame->WriteFrameboxSize(6);
    frame->Visible = true;
    frame->BringToFront();
    frame->Repaint();
}

// Returns the frame to its former state. Resetting m_frameState makes a second call do nothing.
void TFrmMarkEdit::GiveBackFrame()
{
    if (!m_frameState)
        return;
    FrameState &s = *m_frameState;
    // Null when the miniature's frame was destroyed earlier; then only the saved state is dropped.
    if (Tmyframe *frame = s.frame.data()) {
        frame->OnMouseDown = s.mouseDown;
        frame->ONMouseMove = s.mouseMove;
        frame->OnMouseUp = s.mouseUp;
        frame->OnDblClick = s.dblClick;
        frame->WriteFocusMode(s.focusMode);
        frame->WriteFrameWidth(s.frameWidth);
        frame->WriteFrameColor(s.frameColor);
        frame->WriteFrameboxColor(s.handleColor);
        frame->WriteFrameboxSize(s.handleSize);
        frame->WriteFxenabled(s.fxEnabled);
        frame->WriteJx(s.jx);
        // Enabled and Visible are not part of the saved state: the frame always goes back enabled
        // and hidden.
        frame->Enabled = true;
        frame->Visible = false;
        frame->Repaint();
    }
    m_frameState.reset();
}

void TFrmMarkEdit::ShowMarkBox(int left, int top, int width, int height)
{
    // Remembered even without a facade, since SetPictureM falls back on this box and
    // RefreshDisplay shows it again.
    m_markBox = QRect(left, top, width, height);
    if (gFormPublicFunc)
        gFormPublicFunc->ShowMarkBox(left, top, width, height);
}

// Leaves m_markBox alone, so the box can reappear at its last place when the operator returns to a
// mark page.
void TFrmMarkEdit::HideMarkBox()
{
    if (gFormPublicFunc)
        gFormPublicFunc->HideMarkBox();
}

// Without a motion object the position counts as 0, so a size taken then is measured from 0.
double TFrmMarkEdit::StageX() const
{
    double x = 0, y = 0;
    if (gMotion)
        gMotion->GetXY(2, x, y);
    return x;
}

double TFrmMarkEdit::StageY() const
{
    double x = 0, y = 0;
    if (gMotion)
        gMotion->GetXY(2, x, y);
    return y;
}

// Called by the table after each row move and directly after opening, adding or deleting. It
// replaces m_work whole, so changes not yet saved do not survive a move to another row.
void TFrmMarkEdit::LoadCurrentMark()
{
    if (!gSideDataManage || !gSideDataManage->MarkData)
        return;
    // The symbology chosen so far is handed to the new working copy before the row is read.
    const int zby3 = m_work.Code.zby3;
    // Read into a separate copy, so that a failed ReadRow leaves m_work as it was.
    MarkWork read;
    read.Code.zby3 = zby3;
    if (!ReadRow(*gSideDataManage->MarkData, read, gPixelsPerMm.load()))
        return;
    m_work = std::move(read);
    {
        // The signal is blocked because its handler would write Mask, so the Advanced buttons have
        // to be shown or hidden by hand below.
        QSignalBlocker block(CBMask);
        CBMask->setChecked(m_work.Mask);
    }
    Fid[0].advanced->setVisible(m_work.Mask);
    Fid[1].advanced->setVisible(m_work.Mask);
    // The transform is valid only after a successful search; otherwise the positions remain as
    // stored in the row.
    if (LocateMarks())
        MapPositions(m_work, m_record.Transform, true);
    RefreshDisplay();
}

// Searches the marks of m_work and leaves the result in m_record. Found and Transform stay there
// for BtnSaveClick, which uses them without searching again.
bool TFrmMarkEdit::LocateMarks()
{
    FillLocateRecord(m_work, m_record);
    m_record.MarkID = m_work.MarkId;
    MarkShowFlags show;
    show.onSuccess = true;
    show.onFailure = true;
    LocateMark(show, m_record);
    // The search is asked to show its result for success and failure, so the editor's own box is
    // put back afterwards.
    ShowMarkBox(m_markBox.left(), m_markBox.top(), m_markBox.width(), m_markBox.height());
    return m_record.Found;
}

void TFrmMarkEdit::SetEditsQuietly()
{
    // Each edit's signals are blocked during setText, so filling the form does not look like
    // typing.
    auto set = [](QLineEdit *edit, const QString &text) {
        QSignalBlocker block(edit);
        edit->setText(text);
    };
    set(Edt_zbx0, Number(m_work.zbx0));
    set(Edt_zby0, Number(m_work.zby0));
    set(Edt_PcbWidthMm, Number(m_work.zbx1));
    set(Edt_PcbHeightMm, Number(m_work.zby1));
    set(Edt_Codex0, Number(m_work.Code.CodeX0));
    set(Edt_Codey0, Number(m_work.Code.CodeY0));
    set(Edt_CodeW, Number(m_work.Code.CodeW));
    set(Edt_CodeH, Number(m_work.Code.CodeH));
    set(Edt_CodeXa, QString::number(m_work.Code.CodeXA));
    set(Edt_CodeXB, QString::number(m_work.Code.CodeXB));
    set(Edt_CodeLength, QString::number(m_work.Code.CodeLength));
    set(Edt_Side, m_work.SideName);
    for (int n = 1; n <= 2; ++n) {
        const Fiducial &mark = m_work.Mark(n);
        FiducialControls &c = Fid[n - 1];
        set(c.xa, QString::number(mark.MxaNew));
        set(c.xb, QString::number(mark.MxbNew));
        set(c.ssfw, Number(mark.MarkSSFWmm));
        set(c.dmp, Number(mark.Dmp));
    }
}

// Copies m_work to the controls, then redraws pictures, mark box, overview frame and record count.
// Call it after any change to m_work that the controls do not show yet.
void TFrmMarkEdit::RefreshDisplay()
{
    // Must be cleared again before leaving, as the scroll bars and the angle list ignore the
    // operator while it is set. A return placed in between would switch them off for good.
    m_refreshing = true;
    SetEditsQuietly();
    for (int n = 1; n <= 2; ++n) {
        const Fiducial &mark = m_work.Mark(n);
        FiducialControls &c = Fid[n - 1];
        WidgetHelpers::SetChannelChecks(mark.MnaNew, c.red, c.blue, c.green);
        WidgetHelpers::SetColorModeRadios(mark.MnbNew, c.colour, c.largest, c.average);
        c.contrast->setValue(Conversions::ContrastToScroll(mark.MxaNew));
        c.light->setValue(mark.MxbNew);
        // Nothing can be reset for a mark without a template picture.
        c.reset->setEnabled(mark.HasTemplate());
    }
    const MarkEditing::CodeWindow &code = m_work.Code;
    WidgetHelpers::SetChannelChecks(code.CodeNA, CheckRedCode, CheckBlueCode, CheckGreenCode);
    {
        QSignalBlocker a(RadioAverageCode), b(RadioLargestCode);
        (code.CodeNB == 2 ? RadioLargestCode : RadioAverageCode)->setChecked(true);
    }
    ScrollContrastCode->setValue(Conversions::ContrastToScroll(code.CodeXA));
    ScrollLightCode->setValue(code.CodeXB);
    // Brings any angle into 0 to 359 before choosing the entry: -90 becomes 270 and gives index 3,
    // 450 becomes 90 and gives index 1.
    CodeJdComboBox->setCurrentIndex(((code.CodeBmJD % 360 + 360) % 360) / 90);
    // Outside 1 to kSymbologies, as after Cancel or for a new block, the radio buttons and size
    // bars keep their last state.
    if (code.zby3 >= 1 && code.zby3 <= kSymbologies) {
        RadioButtons[code.zby3 - 1]->setChecked(true);
        SbSize_min->setValue(RoundToInt(code.CodeScaleX * 10));
        SbSize_max->setValue(RoundToInt(code.CodeScaleY));
        // The label reads the bar, not m_work, so it shows the value after limiting: a CodeScaleX
        // of 20 asks for position 200, the bar stops at 100 and the label says 10.00.
        LblMin->setText(QString::number(SbSize_min->value() / 10.0, 'f', 2));
        LblMax->setText(QString::number(SbSize_max->value(), 'f', 2));
    }
    // CodeType can be -1, which leaves all types unchecked; an exclusive group would hold on to
    // the last one.
    BarCodeButtons->setExclusive(false);
    for (int i = 0; i < 4; ++i)
        BarCodeTypes[i]->setChecked(i == code.CodeType);
    BarCodeButtons->setExclusive(true);
    PNewBarcode->setVisible(CbNewCode->isChecked());
    m_refreshing = false;
    RedrawPictures();
    // isHidden() tells only of an explicit hide, so it already gives the right answer before the
    // form is on screen. isVisible() would be false then.
    if (!MarkBlock->isHidden())
        ShowMarkBox(m_markBox.left(), m_markBox.top(), m_markBox.width(), m_markBox.height());
    PlaceOverviewFrame();
    int recNo = 0, count = 0;
    if (gSideDataManage && gSideDataManage->MarkData) {
        recNo = gSideDataManage->MarkData->RecNo();
        count = gSideDataManage->MarkData->RecordCount();
    }
    Lbl_RecordDisp->setText(QStringLiteral("%1/%2").arg(recNo).arg(count));
}

// Places the overview frame over the mark block or the code window, whichever page is open.
// OverviewFrameMoved does the reverse with the same scale, picture height and scroll position, so
// the two have to change together.
void TFrmMarkEdit::PlaceOverviewFrame()
{
    if (!m_frameState || !m_frameState->frame || !gFrmMiniature)
        return;
    int sx = 0, sy = 0;
    gFrmMiniature->ScrollPosition(sx, sy);
    const int hb = gFrmMiniature->ImgScale ? gFrmMiniature->ImgScale->Height : 0;
    const bool block = !MarkBlock->isHidden();
    const QRect r = block ? OverviewFrameRect(gMiniatureScale, hb, sx, sy, m_work.zbx0, m_work.zby0, m_work.zbx1,
                                              m_work.zby1)
                          : OverviewFrameRect(gMiniatureScale, hb, sx, sy, m_work.Code.CodeX0, m_work.Code.CodeY0,
                                              m_work.Code.CodeW, m_work.Code.CodeH);
    if (gFormPublicFunc)
        gFormPublicFunc->PlaceFrame(*m_frameState->frame, 0, r.left(), r.top(), r.width(), r.height());
}

void TFrmMarkEdit::RedrawPictures()
{
    for (int n = 1; n <= 2; ++n) {
        const Fiducial &mark = m_work.Mark(n);
        ShowPicture(Fid[n - 1].picture, Preprocessed(mark.Img, mark.MnaNew, mark.MnbNew, mark.MxaNew, mark.MxbNew));
    }
    const MarkEditing::CodeWindow &code = m_work.Code;
    // Turns a copy: rotating m_work.CodePicture itself would add the angle again at each redraw.
    Bitmap24 turned(m_work.CodePicture);
    if (!turned.IsEmpty() && code.CodeBmJD % 360 != 0)
        RotateBitmap(turned, code.CodeBmJD);
    ShowPicture(Codepicture, Preprocessed(turned, code.CodeNA, code.CodeNB, code.CodeXA, code.CodeXB));
}

// Reads the channel and colour mode controls of both marks and the code page, whichever was
// clicked. The controls already show the choice, so redrawing the pictures is enough.
void TFrmMarkEdit::ReadControlCodes()
{
    for (int n = 1; n <= 2; ++n) {
        FiducialControls &c = Fid[n - 1];
        Fiducial &mark = m_work.Mark(n);
        mark.MnaNew = ChannelCodes::GetChannelCode(c.red->isChecked(), c.green->isChecked(), c.blue->isChecked());
        mark.MnbNew =
            ChannelCodes::GetColorModeCode(c.colour->isChecked(), c.average->isChecked(), c.largest->isChecked());
    }
    m_work.Code.CodeNA = ChannelCodes::GetChannelCode(CheckRedCode->isChecked(), CheckGreenCode->isChecked(),
                                                      CheckBlueCode->isChecked());
    // The code page has no button for the colour picture, so that choice is passed as false.
    m_work.Code.CodeNB = ChannelCodes::GetColorModeCode(false, RadioAverageCode->isChecked(),
                                                        RadioLargestCode->isChecked());
    RedrawPictures();
}

// Defines mark n from the box in the field view: takes the box, works out its machine position,
// grabs a fresh picture and cuts the template out of it. m_work changes only at the end, so a
// refusal or a bad box size leaves the old mark.
void TFrmMarkEdit::SetPictureM(int n)
{
    if (!Ask(Msg("S2061").replace(QStringLiteral("%s"), QString::number(n))))
        return;
    // The box is taken as the operator left it, not as last placed; m_markBox serves only when no
    // view can tell.
    const QRect box = Links().MarkBoxRect ? Links().MarkBoxRect() : FieldViewMarkBox(m_markBox);
    int width = box.width();
    int height = box.height();
    if (!EvenTemplateBox(width, height)) {
        gPublicFunc.ShowDialog(Msg("S2404"), kDialogError, true);
        return;
    }
    // Uses width and height as they stand after EvenTemplateBox, so the centre fits the template
    // that is cut. With left 100 and width 50 it is 125.
    const double cx = box.left() + width / 2.0;
    const double cy = box.top() + height / 2.0;
    double stageX = 0, stageY = 0;
    if (gMotion)
        gMotion->GetXY(2, stageX, stageY);
    double mx = 0, my = 0;
    PixelToMachine(gCameraWidth.load(), gCameraHeight.load(), cx, cy, stageX, stageY, mx, my);
    // The live display is off during the grab and returns to the state found here, not simply to
    // on.
    const bool realTime = Links().RealTimeDisplay && Links().RealTimeDisplay();
    if (Links().SetRealTimeDisplay)
        Links().SetRealTimeDisplay(false);
    // Lets pending messages, such as those of the live display just switched off, run before the
    // picture is taken.
    UiPump::ProcessPendingMessages();
    gPublicFunc.GrabToFovView(200, 1);
    double ppmX = 0, ppmY = 0, lensAngle = 0;
    CalibratedResolution(ppmX, ppmY, lensAngle);
    Bitmap24 templ;
    // The window is cut around the box centre with the lens angle negated, and with the calibrated
    // resolution of each axis next to the nominal one.
    CutComponentWindowSmoothed(CameraMotion::GrabBitmap(), templ, 0, -lensAngle, width, height, cx, cy, 0, 0,
                               gPixelsPerMm.load(), ppmX, ppmY, 0);
    if (Links().SetRealTimeDisplay)
        Links().SetRealTimeDisplay(realTime);
    Fiducial &mark = m_work.Mark(n);
    // Comes before the new values: a later reset would wipe the position and template just taken.
    ResetFiducial(mark, gPixelsPerMm.load());
    mark.mx = mx;
    mark.my = my;
    mark.MnaNew = 0;
    mark.MnbNew = 0;
    mark.Img = templ;
    // Records the resolution the template was taken at; GoToMark needs it to rescale the box.
    mark.mmvsp1 = gPixelsPerMm.load();
    Fid[n - 1].reset->click();
    RefreshDisplay();
}

// Clears the mark in m_work only. The table row keeps the old mark until the block is saved.
void TFrmMarkEdit::CancelMark(int n)
{
    if (!Ask(Msg("S2063") + QStringLiteral("Mark%1?").arg(n)))
        return;
    ResetFiducial(m_work.Mark(n), gPixelsPerMm.load());
    Fid[n - 1].picture->clear();
    RefreshDisplay();
}

void TFrmMarkEdit::GoToMark(int n)
{
    const Fiducial &mark = m_work.Mark(n);
    if (!mark.HasTemplate())
        return;
    double w = mark.Img.Width();
    double h = mark.Img.Height();
    const double ppm = gPixelsPerMm.load();
    // Rescales a template taken at another resolution: 40 pixels at 20 per mm are 50 pixels at 25
    // per mm. Without a recorded resolution the size stays as it is.
    if (mark.mmvsp1 > 0 && mark.mmvsp1 != ppm) {
        w = w * ppm / mark.mmvsp1;
        h = h * ppm / mark.mmvsp1;
    }
    // Waits for the stage to arrive, so the picture grabbed next shows the mark and not the way
    // there.
    if (gMotion)
        gMotion->MoveToAndWait(2, mark.mx, mark.my);
    gPublicFunc.GrabToFovView(200, 1);
    const int bw = RoundToInt(w);
    const int bh = RoundToInt(h);
    // Centres the box, as the stage now stands on the mark: 50 x 50 in a 640 x 480 picture starts
    // at 295, 215.
    ShowMarkBox(gCameraWidth.load() / 2 - bw / 2, gCameraHeight.load() / 2 - bh / 2, bw, bh);
}

// Takes the current stage position as the origin of the block or the code window; the size stays
// unchanged.
void TFrmMarkEdit::SetOrigin(bool code)
{
    if (!Ask(Msg(code ? "S2409" : "S2363")))
        return;
    double x = 0, y = 0;
    if (gMotion)
        gMotion->GetXY(2, x, y);
    if (code) {
        m_work.Code.CodeX0 = x;
        m_work.Code.CodeY0 = y;
    } else {
        m_work.zbx0 = x;
        m_work.zby0 = y;
    }
    RefreshDisplay();
}

void TFrmMarkEdit::SetSize(bool code)
{
    if (!Ask(Msg("S2364")))
        return;
    double x0 = 0, y0 = 0;
    // The origin comes from the edits, so a text that is no number stops here before m_work is
    // touched.
    if (!ReadNumber(code ? Edt_Codex0 : Edt_zbx0, x0) || !ReadNumber(code ? Edt_Codey0 : Edt_zby0, y0)) {
        gPublicFunc.ShowDialog(Msg("S2358"), kDialogWarning, true);
        return;
    }
    const double x = StageX();
    const double y = StageY();
    if (code) {
        m_work.Code.CodeX0 = x0;
        m_work.Code.CodeY0 = y0;
        // The stage stands at the opposite corner: origin 10 and stage 34.5 give a width of 24.5.
        // The absolute value keeps the size from going negative when the stage is on the other
        // side.
        m_work.Code.CodeW = std::abs(x - x0);
        m_work.Code.CodeH = std::abs(y - y0);
    } else {
        m_work.zbx0 = x0;
        m_work.zby0 = y0;
        m_work.zbx1 = std::abs(x - x0);
        m_work.zby1 = std::abs(y - y0);
    }
    RefreshDisplay();
}

// Drives the stage to the origin shown in the edits. The field view tools are off during the move
// and come back on even if an edit is unreadable or there is no motion object.
void TFrmMarkEdit::RetOrigin(bool code)
{
    gPublicFunc.DisableFovTools();
    double x0 = 0, y0 = 0;
    if (ReadNumber(code ? Edt_Codex0 : Edt_zbx0, x0) && ReadNumber(code ? Edt_Codey0 : Edt_zby0, y0) && gMotion) {
        gMotion->ClearStop();
        gMotion->MoveXY(2, 2, x0, y0, true);
        gMotion->WaitMoveDone();
        if (Links().ShowCross)
            Links().ShowCross();
        // A live display refreshes the picture by itself; otherwise one grab is needed to show the
        // new place.
        if (!(Links().RealTimeDisplay && Links().RealTimeDisplay()))
            gPublicFunc.GrabToFovView(200, 1);
    }
    gPublicFunc.EnableFovTools();
}

// Turns the frame's place on the overview into machine coordinates while the operator drags or
// resizes it.
void TFrmMarkEdit::OverviewFrameMoved()
{
    if (!m_frameState || !m_frameState->frame || !gFrmMiniature)
        return;
    const Tmyframe &frame = *m_frameState->frame;
    int sx = 0, sy = 0;
    gFrmMiniature->ScrollPosition(sx, sy);
    const int hb = gFrmMiniature->ImgScale ? gFrmMiniature->ImgScale->Height : 0;
    const QRect r(frame.Left, frame.Top, frame.Width, frame.Height);
    if (!MarkBlock->isHidden())
        RectOfOverviewFrame(gMiniatureScale, hb, sx, sy, r, m_work.zbx0, m_work.zby0, m_work.zbx1, m_work.zby1);
    else
        RectOfOverviewFrame(gMiniatureScale, hb, sx, sy, r, m_work.Code.CodeX0, m_work.Code.CodeY0,
                            m_work.Code.CodeW, m_work.Code.CodeH);
    // Only the edits are refreshed. RefreshDisplay would place the frame anew in the middle of the
    // drag.
    SetEditsQuietly();
}

// Shows the block that belongs to the open page. The visibility must be set before RefreshDisplay,
// which reads it to choose the rectangle for the overview frame and to decide about the mark box.
void TFrmMarkEdit::PcMChange()
{
    const bool codePage = PcM->currentWidget() == BarCode;
    BarcodeBlock->setVisible(codePage);
    MarkBlock->setVisible(!codePage);
    if (codePage) {
        if (m_frameState && m_frameState->frame)
            m_frameState->frame->Visible = false;
        HideMarkBox();
        // A type of -1 means that no code is set up, so the window starts at 20, 20 with the
        // default size instead of the zero size left by Cancel.
        if (m_work.Code.CodeType == -1) {
            m_work.Code.CodeX0 = 20;
            m_work.Code.CodeY0 = 20;
            m_work.Code.CodeW = kNewCodeWindowMm;
            m_work.Code.CodeH = kNewCodeWindowMm;
        }
    } else if (m_frameState && m_frameState->frame) {
        m_frameState->frame->Visible = true;
    }
    RefreshDisplay();
}

void TFrmMarkEdit::BtnBarcodeClick()
{
    MarkEditing::CodeWindow &code = m_work.Code;
    const bool second = CbNewCode->isChecked();
    // Only the first method depends on CodeType; the second works from zby3 and the size limits.
    if (!second && (code.CodeType < 0 || code.CodeType > 3)) {
        gPublicFunc.ShowDialog(Msg("S2410"), kDialogError, true);
        return;
    }
    // Rejects a window without area, which is also what Cancel leaves behind.
    if (code.CodeW < 0.01 || code.CodeH < 0.01) {
        gPublicFunc.ShowDialog(Msg("S2411"), kDialogError, true);
        return;
    }
    // Stays off during the scan and decoding, so each exit below has to enable it again.
    BtnBarcode->setEnabled(false);
    Bitmap24 cut;
    const bool scanned = CutCodeWindow(cut, code.CodeX0, code.CodeY0, code.CodeW, code.CodeH);
    // The scan leaves the run kind idle; the editor is still open.
    gActivity = kActivityMarkEditor;
    if (!scanned || cut.IsEmpty()) {
        BtnBarcode->setEnabled(true);
        return;
    }
    // The smaller factor makes both sides fit: a 640 x 480 cut gives 0.25 by height and 0.5 by
    // width, so it becomes 160 x 120. Empty cuts have returned above, so neither division is by
    // zero.
    const double factor =
        std::min(static_cast<double>(kCodePanelHeight) / cut.Height(), static_cast<double>(kCodePanelWidth) / cut.Width());
    // A very long, thin cut could round to 0 on one side, so each side is at least one pixel.
    Bitmap24 fitted(std::max(1, RoundToInt(cut.Width() * factor)), std::max(1, RoundToInt(cut.Height() * factor)));
    ResampleBitmap(cut, fitted);
    // The reduced picture is for display only; decoding below works on the cut at full size.
    m_work.CodePicture = fitted;
    QString text;
    if (second) {
        const SecondMethodResult result = DecodeSecondMethod(cut, code);
        for (int i = 0; i < kSymbologies; ++i)
            ResultLabels[i]->setText(result.labels[static_cast<size_t>(i)]);
        text = result.text;
    } else {
        Bitmap24 copy(cut);
        DecodeWithPreprocess(copy, code.CodeNA, true, text, code.CodeType, code.CodeXB, code.CodeXA, code.CodeNB);
    }
    PanBar->setText(CodeResultPrefix() + text);
    // Runs before RefreshDisplay, which shows the code length held in m_work.
    TakeDecodedLength(text, code);
    BtnBarcode->setEnabled(true);
    RefreshDisplay();
}

// Sets the code back to "none" in m_work: type and symbology -1, window and picture empty. The row
// changes only with a save.
void TFrmMarkEdit::CancelBtnClick()
{
    MarkEditing::CodeWindow &code = m_work.Code;
    code.CodeType = -1;
    code.zby3 = -1;
    code.CodeX0 = code.CodeY0 = code.CodeW = code.CodeH = 0;
    m_work.CodePicture = Bitmap24();
    RefreshDisplay();
}

void TFrmMarkEdit::CbNewCodeClick()
{
    PNewBarcode->setVisible(CbNewCode->isChecked());
    // Without a choice yet the second method starts with 4, which is "Code 128" in
    // kSymbologyNames.
    if (CbNewCode->isChecked() && m_work.Code.zby3 <= 0)
        m_work.Code.zby3 = 4;
    RefreshDisplay();
}

// All or nothing: the numbers go into a copy that replaces m_work only when each edit could be
// read. On false the operator has already seen the warning.
bool TFrmMarkEdit::ReadEdits()
{
    MarkWork read = m_work;
    double values[18] = {};
    // The position in this list is the index into values below, so an edit added here needs its
    // matching line there, and the length of both arrays.
    QLineEdit *edits[18] = {Edt_zbx0,    Edt_zby0,    Edt_PcbWidthMm, Edt_PcbHeightMm, Edt_Codex0, Edt_Codey0,
                            Edt_CodeW,   Edt_CodeH,   Fid[0].ssfw,    Fid[1].ssfw,     Fid[0].dmp, Fid[1].dmp,
                            Fid[0].xa,   Fid[0].xb,   Fid[1].xa,      Fid[1].xb,       Edt_CodeXa, Edt_CodeXB};
    for (int i = 0; i < 18; ++i) {
        if (!ReadNumber(edits[i], values[i])) {
            gPublicFunc.ShowDialog(Msg("S2358"), kDialogWarning, true);
            return false;
        }
    }
    read.zbx0 = values[0];
    read.zby0 = values[1];
    // Sizes are stored without a sign: a typed -50 becomes 50.
    read.zbx1 = std::abs(values[2]);
    read.zby1 = std::abs(values[3]);
    read.Code.CodeX0 = values[4];
    read.Code.CodeY0 = values[5];
    read.Code.CodeW = std::abs(values[6]);
    read.Code.CodeH = std::abs(values[7]);
    read.Mark(1).MarkSSFWmm = values[8];
    read.Mark(2).MarkSSFWmm = values[9];
    read.Mark(1).Dmp = values[10];
    read.Mark(2).Dmp = values[11];
    // Contrast and brightness are whole numbers, so a typed 12.7 is stored as 13.
    read.Mark(1).MxaNew = RoundToInt(values[12]);
    read.Mark(1).MxbNew = RoundToInt(values[13]);
    read.Mark(2).MxaNew = RoundToInt(values[14]);
    read.Mark(2).MxbNew = RoundToInt(values[15]);
    read.Code.CodeXA = RoundToInt(values[16]);
    read.Code.CodeXB = RoundToInt(values[17]);
    m_work = std::move(read);
    return true;
}

// Returns true only when the row was written; the form is then already closing. Each refusal
// leaves the table untouched and the editor open.
bool TFrmMarkEdit::BtnSaveClick()
{
    if (!gSideDataManage || !gSideDataManage->MarkData || !gSideDataManage->MarkData->HasRecords())
        return false;
    if (!ReadEdits())
        return false;
    // 0 means both marks are accepted; otherwise the result selects the message for the mark
    // concerned.
    const int outside = FiducialOutsideBlock(m_work);
    if (outside != 0) {
        gPublicFunc.ShowDialog(Msg(outside == 1 ? "S2405" : "S2406"), kDialogWarning, true);
        return false;
    }
    // The positions are mapped in a copy, so m_work keeps those the operator sees.
    MarkWork saved = m_work;
    // A transform from an earlier search is used as it is. Without one the marks have to be found
    // now, or nothing is saved.
    if (m_record.Found) {
        MapPositions(saved, m_record.Transform, false);
    } else if (!LocateMarks()) {
        gPublicFunc.ShowDialog(Msg("S2407"), kDialogError, true);
        return false;
    }
    TdsMarkData &table = *gSideDataManage->MarkData;
    table.Edit();
    // The code length is taken as text straight from its edit, since ReadEdits does not cover that
    // field.
    WriteRow(table, saved, Edt_CodeLength->text());
    table.Post();
    // Follows Post, because it reads the marks from the table and has to see the new row.
    gSideDataManage->LoadMarkFromTable();
    gBoardMoved = 1;
    EnableRecordButtons(true);
    // The form is deleted later, from the event loop, so the return after this still runs in a
    // living object.
    SBCloseClick();
    return true;
}

void TFrmMarkEdit::BtnNewClick()
{
    if (!gSideDataManage || !gSideDataManage->MarkData)
        return;
    TdsMarkData &table = *gSideDataManage->MarkData;
    const int id = FirstFreeMarkId(AllMarkIds(table));
    double x0 = 0, y0 = 0, width = 0, height = 0;
    bool inner = false;
    QString side = gSideDataManage->SideName;
    if (gSideDataManage->ProgSide && gSideDataManage->ProgSide->HasRecords()) {
        gSideDataManage->ProgSide->GetBoardRect(x0, y0, width, height, inner);
        gSideDataManage->ProgSide->GetSideName(side);
    }
    const double ppm = gPixelsPerMm.load();
    // The last transform belongs to another block and must not be applied to this one.
    m_record.Found = false;
    // Builds on the board size when the side has a record, otherwise on 0 x 0. A symbology of -1,
    // left by Cancel, is raised to 0.
    m_work = NewBlock(id, side, width, height, m_work.Code.zby3 < 0 ? 0 : m_work.Code.zby3, ppm);
    m_work.Mask = CBMask->isChecked();
    // Append moves to the new row; with the handler active, LoadCurrentMark would read it before
    // its fields are filled. The load is done by hand after Post.
    table.EnableAfterScroll(false);
    table.Append();
    table.SetMarkID(id);
    table.SetSideName(side);
    WriteRow(table, m_work, QStringLiteral("0"));
    table.Post();
    table.EnableAfterScroll(true);
    gSideDataManage->AddMark(id);
    LoadCurrentMark();
    EnableRecordButtons(true);
    // Comes after EnableRecordButtons, which would switch both buttons on again.
    SBPrior->setEnabled(false);
    SBNext->setEnabled(false);
    PcM->setCurrentIndex(0);
    BlockCheckBox->setChecked(false);
    if (m_frameState && m_frameState->frame) {
        // Set directly as well, since the check box emits no signal when it was already off.
        m_frameState->frame->Enabled = false;
        m_frameState->frame->Visible = true;
    }
}

void TFrmMarkEdit::SBDeleteClick()
{
    m_record.Found = false;
    if (!gSideDataManage || !gSideDataManage->MarkData || !gSideDataManage->MarkData->HasRecords())
        return;
    if (!Ask(Msg("S2370")))
        return;
    TdsMarkData &table = *gSideDataManage->MarkData;
    int id = 0;
    // Read before the row is deleted, because afterwards the current row is another one or none.
    table.GetMarkID(id);
    gSideDataManage->DeleteMark(id);
    table.Delete();
    // With the last row gone, the buttons that need a record go off, while m_work still holds the
    // deleted block.
    EnableRecordButtons(table.HasRecords());
    if (table.HasRecords())
        LoadCurrentMark();
}

// Only moves the table; the after-scroll handler then loads the row. Record numbers count from 1,
// so 1 is the first row.
void TFrmMarkEdit::SBPriorClick()
{
    if (gSideDataManage && gSideDataManage->MarkData && gSideDataManage->MarkData->RecNo() > 1)
        gSideDataManage->MarkData->Prior();
}

void TFrmMarkEdit::SBNextClick()
{
    if (!gSideDataManage || !gSideDataManage->MarkData)
        return;
    TdsMarkData &table = *gSideDataManage->MarkData;
    if (table.RecNo() < table.RecordCount())
        table.Next();
}

void TFrmMarkEdit::EnableRecordButtons(bool on)
{
    // New and Close are left out on purpose of use: both must still work when the table is empty.
    for (QToolButton *b : {BtnSave, SBPrior, SBNext, SBDelete})
        b->setEnabled(on);
}

// Hands a copy of the mark's settings to the dialog callback and takes them back only when it
// returns true, so a cancelled dialog changes nothing.
void TFrmMarkEdit::Advanced(int n)
{
    Fiducial &mark = m_work.Mark(n);
    if (!mark.HasTemplate() || !Links().AdvancedDialog)
        return;
    MarkAdvancedValues values;
    values.channelCode = mark.MnaNew;
    values.colorMode = mark.MnbNew;
    values.contrast = mark.MxaNew;
    values.brightness = mark.MxbNew;
    values.low = mark.Low;
    // Opens with at least 5: a High of 0 is offered as 5, a High of 12 stays 12.
    values.high = std::max(mark.High, 5);
    values.templ = mark.Img;
    values.tolerance = mark.Dmp;
    GrabSearchWindow(mark, values.searchPicture);
    if (!Links().AdvancedDialog(values))
        return;
    // Template, tolerance and search picture only go in; the dialog's changes to them are not
    // taken over.
    mark.MnaNew = values.channelCode;
    mark.MnbNew = values.colorMode;
    mark.MxaNew = values.contrast;
    mark.MxbNew = values.brightness;
    mark.Low = values.low;
    mark.High = values.high;
    RefreshDisplay();
}

void TFrmMarkEdit::SBCloseClick()
{
    close();
}

void TFrmMarkEdit::closeEvent(QCloseEvent *event)
{
    // close() can arrive more than once, and the steps below, among them the Closed callback and
    // the thread reset, may run only the first time.
    if (!m_closed) {
        m_closed = true;
        gActivity = kActivityIdle;
        if (Links().Closed)
            Links().Closed();
        HideMarkBox();
        if (Links().HoldFieldViewTool)
            Links().HoldFieldViewTool(false);
        else
            HoldFieldViewTool(false);
        if (gThreadManage)
            gThreadManage->ResetAfterProgramChange();
    }
    // Accepting lets the close go through, and with WA_DeleteOnClose the destructor then returns
    // the frame and the table.
    event->accept();
}
