/*
 * Cuts a new standard picture out of a tested picture and lets the operator tune the colour
 * pre-processing on a live view. ShowDeriveDialog fills Record, YsDct and the frame before it runs
 * the form modally, and takes the cut and the record back only when the form was accepted. Inside
 * the form the data runs in a circle: ReadControls turns the controls into Record and then calls
 * ShowProcessed, which writes Record back into the controls and redraws the canvas. m_busy and
 * signal blockers keep that circle from feeding itself. For OCV records a second path,
 * ShowOcvPreview, cuts and processes the framed part and shows the components found beside the
 * picture.
 */
#include "standards/FrmDerive.h"

#include "editor/FrameCanvas.h"
#include "foundation/PublicFunc.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "standards/DeriveRules.h"
#include "vision/BitmapPrimitives.h"
#include "vision/CharVerification.h"
#include "vision/PictureCodecs.h"
#include "vision/VisionWrapper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Text only reaches button classes; for other widgets a given text is dropped without notice. The
// compile-time test is needed because classes such as QScrollArea have no setText and would not
// compile with the call.
template <typename T> T *Named(QWidget *parent, const char *name, const char *text = nullptr)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T>)
        if (text)
            widget->setText(QString::fromUtf8(text));
    return widget;
}

// Both ends of the range can be reached, and Qt clamps a value set outside them, so a caller that
// wants to show what is in force must read the value back from the bar.
QScrollBar *Bar(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    return bar;
}

// Formats with two decimals, then strips trailing zeros and a bare point: 1.50 becomes "1.5" and
// 100.00 becomes "100". Because the point is present when the pattern runs, the zeros of a whole
// number are never stripped.
QString Number(double value)
{
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

} // namespace

// Builds all controls in code and connects them. The connections can be made at once because
// m_busy starts as true, so ReadControls and ShowOcvPreview do nothing until FormShow clears it;
// ShowDeriveDialog can therefore set up the form without starting a test or a redraw.
TFrmDerive::TFrmDerive(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmDerive"));
    setWindowTitle(QStringLiteral("获取新标准"));
    auto *layout = new QHBoxLayout(this);

    ScrollBox = Named<QScrollArea>(this, "ScrollBox");
    // The canvas keeps the size ShowProcessed gives it, so the scroll area scrolls over it instead
    // of squeezing it into the view.
    ScrollBox->setWidgetResizable(false);
    Canvas = new TFrameCanvas(QStringLiteral("DcImage"));
    Canvas->setObjectName(QStringLiteral("PanImage"));
    ScrollBox->setWidget(Canvas);
    Myframe = Tmyframe::Create(*Canvas);
    Myframe->SetName(QStringLiteral("Myframe"));
    // A moved or resized frame covers other pixels, so the OCV components have to be searched
    // again once the mouse is released.
    Myframe->OnMouseUp = [this](QObject &, MouseButton, ShiftState, int, int) {
        if (InspectKindOf(Record.InspectKind) == TInspectKind::Ocv)
            ShowOcvPreview();
    };
    // The preview label is a child of the canvas, not of the form, so it scrolls together with the
    // picture it stands next to.
    HWindowXCtrl1 = Named<QLabel>(Canvas, "HWindowXCtrl1");
    HWindowXCtrl1->hide();
    layout->addWidget(ScrollBox, 1);

    auto *side = new QVBoxLayout;
    auto *channels = new QHBoxLayout;
    channels->addWidget(CkbR = Named<QCheckBox>(this, "CkbR", "红色"));
    channels->addWidget(CkbG = Named<QCheckBox>(this, "CkbG", "绿色"));
    channels->addWidget(CkbB = Named<QCheckBox>(this, "CkbB", "蓝色"));
    side->addLayout(channels);
    auto *modes = new QHBoxLayout;
    modes->addWidget(RbMultiColor = Named<QRadioButton>(this, "RbMultiColor", "彩色图像"));
    modes->addWidget(RbAvgColor = Named<QRadioButton>(this, "RbAvgColor", "平均值"));
    modes->addWidget(RbMaxColor = Named<QRadioButton>(this, "RbMaxColor", "最大值"));
    side->addLayout(modes);
    side->addWidget(SE_TBN = Named<QSpinBox>(this, "SE_TBN"));
    SE_TBN->setRange(0, 10);
    side->addWidget(new QLabel(QStringLiteral("对比度"), this));
    side->addWidget(ScbContrast = Bar(this, "ScbContrast", -1000, 400));
    side->addWidget(Edt_Xa = Named<QLineEdit>(this, "Edt_Xa"));
    side->addWidget(new QLabel(QStringLiteral("亮度"), this));
    side->addWidget(ScbBrightNess = Bar(this, "ScbBrightNess", -128, 128));
    side->addWidget(Edt_XB = Named<QLineEdit>(this, "Edt_XB"));
    side->addWidget(Button1 = Named<QPushButton>(this, "Button1", "重置"));
    side->addWidget(WhiteSilkAct = Named<QPushButton>(this, "WhiteSilkAct", "白色丝印"));
    side->addWidget(BlackSilkAct = Named<QPushButton>(this, "BlackSilkAct", "黑色丝印"));

    GpSilk = Named<QGroupBox>(this, "GpSilk");
    auto *silk = new QGridLayout(GpSilk);
    silk->addWidget(new QLabel(QStringLiteral("分隔"), GpSilk), 0, 0);
    silk->addWidget(Edt_Interval = Named<QLineEdit>(GpSilk, "Edt_Interval"), 0, 1);
    silk->addWidget(new QLabel(QStringLiteral("分隔微调(不使用)"), GpSilk), 1, 0);
    silk->addWidget(Edt_FineInterval = Named<QLineEdit>(GpSilk, "Edt_FineInterval"), 1, 1);
    silk->addWidget(new QLabel(QStringLiteral("范围"), GpSilk), 2, 0);
    silk->addWidget(FwOcv = Bar(GpSilk, "FwOcv", 0, 255), 2, 1);
    silk->addWidget(Edt_SilkThreshold = Named<QLineEdit>(GpSilk, "Edt_SilkThreshold"), 2, 2);
    silk->addWidget(new QLabel(QStringLiteral("大小"), GpSilk), 3, 0);
    silk->addWidget(OcvSize = Bar(GpSilk, "OcvSize", 0, 500), 3, 1);
    silk->addWidget(Edt_SilkSize = Named<QLineEdit>(GpSilk, "Edt_SilkSize"), 3, 2);
    silk->addWidget(new QLabel(QStringLiteral("滤波"), GpSilk), 4, 0);
    silk->addWidget(lGass = Named<QComboBox>(GpSilk, "lGass"), 4, 1);
    lGass->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    silk->addWidget(OcvView = Named<QPushButton>(GpSilk, "OcvView", "观察(不使用)"), 5, 1);
    for (QLineEdit *edit : {Edt_Interval, Edt_FineInterval, Edt_SilkThreshold, Edt_SilkSize})
        edit->setReadOnly(true);
    GpSilk->hide();
    side->addWidget(GpSilk);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ConfirmEditAct = Named<QPushButton>(this, "ConfirmEditAct", "确定"));
    buttons->addWidget(CloseAct = Named<QPushButton>(this, "CloseAct", "关闭"));
    side->addLayout(buttons);
    side->addStretch();
    layout->addLayout(side);

    // clicked comes only from the user, not from setChecked. ShowProcessed and SetSilkColours can
    // therefore set the boxes and radio buttons without starting ReadControls. The spin box and
    // the scroll bars below report changes made by code too, which is why ShowProcessed blocks
    // their signals.
    for (QAbstractButton *b :
         std::initializer_list<QAbstractButton *>{CkbR, CkbG, CkbB, RbMultiColor, RbAvgColor, RbMaxColor})
        connect(b, &QAbstractButton::clicked, this, [this] { ReadControls(); });
    connect(SE_TBN, &QSpinBox::valueChanged, this, [this] { ReadControls(); });
    // ReadControls takes contrast and brightness from the two edits and not from the bars, so the
    // bar positions must be written into the texts before it is called. Both texts are rewritten
    // whichever bar moved.
    const auto scrolled = [this] {
        if (m_busy)
            return;
        Edt_XB->setText(QString::number(ScbBrightNess->value()));
        Edt_Xa->setText(QString::number(gPublicFunc.ContrastFromScroll(ScbContrast->value())));
        ReadControls();
    };
    connect(ScbContrast, &QScrollBar::valueChanged, this, scrolled);
    connect(ScbBrightNess, &QScrollBar::valueChanged, this, scrolled);
    connect(Edt_Xa, &QLineEdit::editingFinished, this, [this] { ReadControls(); });
    connect(Edt_XB, &QLineEdit::editingFinished, this, [this] { ReadControls(); });
    connect(Button1, &QPushButton::clicked, this, &TFrmDerive::Button1Click);
    connect(WhiteSilkAct, &QPushButton::clicked, this, &TFrmDerive::WhiteSilkActExecute);
    connect(BlackSilkAct, &QPushButton::clicked, this, &TFrmDerive::BlackSilkActExecute);
    connect(ConfirmEditAct, &QPushButton::clicked, this, &TFrmDerive::ConfirmEditActExecute);
    connect(CloseAct, &QPushButton::clicked, this, &QDialog::reject);
    connect(FwOcv, &QScrollBar::valueChanged, this, [this](int v) {
        Edt_SilkThreshold->setText(QString::number(v));
        ShowOcvPreview();
    });
    connect(OcvSize, &QScrollBar::valueChanged, this, [this](int v) {
        Edt_SilkSize->setText(QString::number(v));
        ShowOcvPreview();
    });
    connect(lGass, &QComboBox::currentIndexChanged, this, [this] { ShowOcvPreview(); });
    connect(OcvView, &QPushButton::clicked, this, [this] { ShowOcvPreview(); });
    resize(900, 600);
}

QRect TFrmDerive::FrameRect() const
{
    return QRect(Myframe->Left, Myframe->Top, Myframe->width1(), Myframe->height1());
}

void TFrmDerive::SetFrameRect(const QRect &frame)
{
    Myframe->Left = frame.left();
    Myframe->Top = frame.top();
    Myframe->WriteWidth1(frame.width());
    Myframe->WriteHeight1(frame.height());
}

// Hands ProcessedPicture a copy of Record, so Record is unchanged by this call. The rectangle
// passed along covers the whole cut, since here nothing lies outside the frame any more.
Bitmap24 TFrmDerive::CutFramePicture()
{
    tStdImgData copy = Record;
    const Bitmap24 cut = DeriveRules::CutFrame(YsDct, FrameRect());
    return DeriveRules::ProcessedPicture(cut, copy, QRect(0, 0, cut.Width(), cut.Height()));
}

// m_busy has to be cleared before ShowProcessed, which otherwise returns right after hiding the
// OCV controls and leaves the canvas without a picture.
void TFrmDerive::FormShow()
{
    TBaseForm::FormShow();
    m_busy = false;
    ShowProcessed();
}

// Hides the silk group and the preview first and brings them back only for an OCV record. m_busy
// stays raised while the controls are filled, so a handler that runs in between finds the form
// busy and leaves Record alone.
void TFrmDerive::ShowProcessed()
{
    GpSilk->hide();
    HWindowXCtrl1->hide();
    if (m_busy)
        return;
    m_busy = true;
    WidgetHelpers::SetChannelChecks(Record.NA, CkbR, CkbB, CkbG);
    WidgetHelpers::SetColorModeRadios(Record.NB, RbMultiColor, RbMaxColor, RbAvgColor);
    {
        // The blockers live only to the end of this block. They stop the bars and the spin box
        // from calling ReadControls while the remaining controls still show the old record.
        const QSignalBlocker b1(ScbBrightNess), b2(ScbContrast), b3(SE_TBN);
        Edt_XB->setText(Number(Record.XB));
        Edt_Xa->setText(Number(Record.XA));
        ScbBrightNess->setValue(static_cast<int>(std::nearbyint(Record.XB)));
        ScbContrast->setValue(gPublicFunc.ContrastToScroll(Record.XA));
        SE_TBN->setValue(Record.TBN);
    }
    const Bitmap24 processed = DeriveRules::ProcessedPicture(YsDct, Record, FrameRect());
    Canvas->Picture().SetPicture(ToQImage(processed));
    // Leaves room at the right for the preview label: a picture 400 wide with a frame 80 wide
    // gives a canvas of 485, where the 5 is the gap that ShowOcvPreview uses as well. The height
    // is that of the taller of the two.
    Canvas->resize(processed.Width() + 5 + Myframe->width1(),
                   std::max(processed.Height(), Myframe->height1()));
    if (InspectKindOf(Record.InspectKind) == TInspectKind::Ocv) {
        GpSilk->show();
        const QSignalBlocker b1(FwOcv), b2(OcvSize), b3(lGass);
        Edt_Interval->setText(Number(Record.RectArea));
        Edt_FineInterval->setText(Number(Record.GRjz));
        // The text beside the bar is taken from the bar and not from the record, so it shows the
        // value after rounding and clamping: a BGjz of 300 shows as 255, the value the preview
        // then works with.
        FwOcv->setValue(static_cast<int>(std::nearbyint(Record.BGjz)));
        Edt_SilkThreshold->setText(QString::number(FwOcv->value()));
        OcvSize->setValue(static_cast<int>(std::nearbyint(Record.GRfc)));
        Edt_SilkSize->setText(QString::number(OcvSize->value()));
        // The filter list has four entries, 0 to 3; clamping keeps a record value outside them
        // from clearing the selection.
        lGass->setCurrentIndex(std::clamp(static_cast<int>(Record.BGfc), 0, 3));
        // ShowOcvPreview returns at once while m_busy is set, so the flag is lowered before the
        // call and not only at the end.
        m_busy = false;
        ShowOcvPreview();
    }
    m_busy = false;
    Canvas->update();
}

// Collects the controls into one structure and leaves parsing, comparing and writing to
// DeriveRules. A text that cannot be read brings a warning and no redraw, so the operator still
// sees what was typed. Otherwise ShowProcessed runs even when nothing changed, which puts the
// texts back into their normal form. A false result can also mean that the form was busy.
bool TFrmDerive::ReadControls()
{
    if (m_busy)
        return false;
    DeriveRules::Controls c;
    c.red = CkbR->isChecked();
    c.green = CkbG->isChecked();
    c.blue = CkbB->isChecked();
    c.colourMode = RbAvgColor->isChecked() ? 1 : RbMaxColor->isChecked() ? 2 : 0;
    c.tbn = SE_TBN->value();
    c.xa = Edt_Xa->text();
    c.xb = Edt_XB->text();
    const DeriveRules::ReadResult result = DeriveRules::ReadControls(c, Record);
    if (result == DeriveRules::ReadResult::Invalid) {
        TheDialogs().ShowDialog(Text("S2358"), kDialogWarning, true);
        return false;
    }
    ShowProcessed();
    return result == DeriveRules::ReadResult::Changed;
}

// Moving a bar already rewrites the texts, but a bar that stands at 0 sends no signal. A
// brightness of 0.3, for example, sits at bar position 0, so the texts are set explicitly and read
// once more.
void TFrmDerive::Button1Click()
{
    ScbContrast->setValue(0);
    ScbBrightNess->setValue(0);
    Edt_Xa->setText(QStringLiteral("100"));
    Edt_XB->setText(QStringLiteral("0"));
    ReadControls();
}

// Selects either red alone or green and blue together, with the average colour mode. None of these
// calls emits clicked, so the record is read once, after the whole set is in place, and not in a
// half-changed state.
void TFrmDerive::SetSilkColours(bool red)
{
    CkbR->setChecked(red);
    CkbG->setChecked(!red);
    CkbB->setChecked(!red);
    RbAvgColor->setChecked(true);
    ReadControls();
}

void TFrmDerive::WhiteSilkActExecute()
{
    SetSilkColours(false);
}

void TFrmDerive::BlackSilkActExecute()
{
    SetSilkColours(true);
}

// Processes the framed part anew on each call, so it follows the frame, the colour settings and
// the silk controls alike. The range bar supplies two arguments with the same value. If no preview
// comes back, the label keeps its earlier picture; a message appears as a timed notice and does
// not block the operator.
void TFrmDerive::ShowOcvPreview()
{
    if (m_busy)
        return;
    Bitmap24 preview;
    QString message;
    ShowOcvComponents(CutFramePicture(), FwOcv->value(), FwOcv->value(), OcvSize->value(),
                      lGass->currentIndex(), preview, message);
    HWindowXCtrl1->setGeometry(Canvas->Picture().Width + 5, 0, Myframe->width1(), Myframe->height1());
    if (!preview.IsEmpty())
        HWindowXCtrl1->setPixmap(QPixmap::fromImage(ToQImage(preview)));
    HWindowXCtrl1->show();
    if (!message.isEmpty())
        gPublicFunc.ShowTimedMessage(message);
}

// For OCV the silk values go into Record and a model is built from the cut as a trial. If that
// reports a message, the dialog stays open and the caller's record is still untouched, because
// ShowDeriveDialog copies Record back only after accept. The trial model is released at once; only
// the fact that it could be built matters.
void TFrmDerive::ConfirmEditActExecute()
{
    if (InspectKindOf(Record.InspectKind) == TInspectKind::Ocv) {
        Record.BGjz = FwOcv->value();
        Record.GRfc = OcvSize->value();
        Record.BGfc = lGass->currentIndex();
        int handle = -1;
        std::vector<int> ranking;
        QString message;
        CreateOcvModel(CutFramePicture(), FwOcv->value(), FwOcv->value(), OcvSize->value(),
                       lGass->currentIndex(), handle, ranking, message);
        if (!message.isEmpty()) {
            TheDialogs().ShowDialog(message, kDialogError, true);
            return;
        }
        FreeVisionModel("Comp", handle);
    }
    accept();
}

// Ctrl and Shift count only when held alone: with both pressed neither flag is set.
// MoveOrSizeByKey changes the local rectangle, which is then written to the frame; keys it does
// not take go on to the base form.
bool TFrmDerive::FormKeyDown(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() == Qt::ControlModifier;
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    QRect frame = FrameRect();
    if (!DeriveRules::MoveOrSizeByKey(event->key(), ctrl, shift, frame))
        return TBaseForm::FormKeyDown(event);
    SetFrameRect(frame);
    Myframe->WriteFocusMode(1);
    Edt_XB->setFocus();
    ShowOcvPreview();
    return true;
}

void TFrmDerive::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = ScrollBox->verticalScrollBar();
    // Qt reports 120 units for one wheel notch. The integer division gives 2 for 240 and 0 for 60,
    // and a positive value moves the picture view up.
    const int notches = event->angleDelta().y() / 120;
    bar->setValue(bar->value() - notches * bar->singleStep());
    event->accept();
}

// Works on copies of the record and the picture, so a cancelled dialog leaves both output and
// record as the caller passed them.
bool ShowDeriveDialog(const Bitmap24 &testPicture, bool turn180, int callerLeft, int callerTop,
                      int frameWidth, int frameHeight, Bitmap24 &output, tStdImgData &record)
{
    if (testPicture.Width() < 1 || testPicture.Height() < 1) {
        TheDialogs().ShowDialog(Text("S2392"), kDialogError, true);
        return false;
    }
    TFrmDerive form;
    form.Record = record;
    form.YsDct = testPicture;
    // The turn comes before the frame is placed and before the cut, so the frame's coordinates
    // refer to the turned picture throughout.
    if (turn180)
        RotateBitmap(form.YsDct, 180);
    form.move(DeriveRules::DialogPlace(callerLeft, callerTop, form.width()));
    form.Myframe->WriteFocusMode(1);
    form.Myframe->WriteFx(0);
    form.Myframe->WriteJx(record.JX);
    form.Myframe->WriteImageid(0);
    // The frame lives on the picture itself, so its place is in picture pixels and no scroll
    // position enters it.
    form.SetFrameRect(DeriveRules::InitialFrame(QSize(form.YsDct.Width(), form.YsDct.Height()), frameWidth,
                                                frameHeight, QPoint()));
    const bool silk = InspectKindOf(record.InspectKind) == TInspectKind::Silk ||
                      InspectKindOf(record.InspectKind) == TInspectKind::Ocv;
    form.WhiteSilkAct->setVisible(silk);
    form.BlackSilkAct->setVisible(silk);
    if (form.exec() != QDialog::Accepted)
        return false;
    output = DeriveRules::CutFrame(form.YsDct, form.FrameRect());
    record = form.Record;
    return true;
}
