/*
 * Tunes one fiducial's pre-processing and grey range by trial. Settings changed in the controls
 * are kept in m_values and m_tolerance; RunTrial computes from these and repaints the pictures,
 * the histogram, the outline and the verdict. Ask is the way through: it hands in the values, runs
 * the dialog modally and copies the settings back on acceptance. FormShow fills the controls and
 * runs the first trial, so SetValues has to come before the dialog is shown. The grey range can be
 * set in spin boxes or by dragging markers over the histogram, and m_showing keeps code that sets
 * the boxes from starting extra trials.
 */
#include "editor/FrmMarkeditEx.h"

#include "editor/FrmTemplateControls.h"
#include "editor/ProgramSetRules.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace MarkAdvanced;

namespace {

// The histogram's left inside its panel: the markers stand at this left plus their grey value.
constexpr int kZftLeft = 8;

// An empty picture clears the label but leaves its size alone. Otherwise the label is sized to the
// picture, which MarkExImage needs because no layout manages it inside its panel.
void ShowPicture(QLabel *label, const Bitmap24 &picture)
{
    if (picture.IsEmpty()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(ToQImage(picture)));
    label->resize(picture.Width(), picture.Height());
}

// Works on a copy of the widget's palette, so the given role changes and the other colours stay.
void SetTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

TFrmMarkeditEx::TFrmMarkeditEx(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmMarkeditEx"));
    setWindowTitle(QStringLiteral("Mark高级设置"));
    setModal(true);
    setResult(QDialog::Rejected);

    auto check = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto edit = [this](const char *name, const QString &text, bool readOnly) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setMaximumWidth(80);
        return e;
    };
    // Markers are children of the histogram panel, two pixels wide and as tall as the histogram.
    // They start at grey 0, which is kZftLeft in panel coordinates.
    auto marker = [](QWidget *panel, const char *name, const QColor &colour) {
        auto *f = new QFrame(panel);
        f->setObjectName(QString::fromLatin1(name));
        f->setAutoFillBackground(true);
        QPalette palette = f->palette();
        palette.setColor(QPalette::Window, colour);
        f->setPalette(palette);
        f->setGeometry(kZftLeft, 0, 2, kHistogramHeight);
        return f;
    };

    // TemplateControls creates the pre-processing controls; the public pointers set below are
    // aliases to its widgets.
    m_template = std::make_unique<TemplateControls>(this, QStringLiteral("2"), QStringLiteral("Edt_Xa2"),
                                                    QStringLiteral("Edt_XB2"));
    CheckRed2 = m_template->red;
    CheckGreen2 = m_template->green;
    CheckBlue2 = m_template->blue;
    RadioColor2 = m_template->colour;
    RadioAverage2 = m_template->average;
    RadioLargest2 = m_template->largest;
    ScrollContrast2 = m_template->contrast;
    ScrollLight2 = m_template->light;
    Edt_Xa2 = m_template->xa;
    Edt_XB2 = m_template->xb;
    Edt_Xa2->setReadOnly(true);
    Edt_XB2->setReadOnly(true);
    BtnReset2 = m_template->reset;
    MarkBzImg = new QLabel(this);
    MarkBzImg->setObjectName(QStringLiteral("MarkBzImg"));
    // Top-left alignment keeps label coordinates equal to picture pixels even when the layout
    // makes the label larger than the template; MarkBzImgMouseMove reads pixels by them.
    MarkBzImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, move events would come only while a button is held, and the grey read-out
    // would stay still on plain hovering.
    MarkBzImg->setMouseTracking(true);
    MarkBzImg->setMinimumSize(120, 120);
    SpeMin = new QSpinBox(this);
    SpeMin->setObjectName(QStringLiteral("SpeMin"));
    SpeMin->setRange(0, 254);
    SpeMin->setValue(5);
    SpeMax = new QSpinBox(this);
    SpeMax->setObjectName(QStringLiteral("SpeMax"));
    SpeMax->setRange(5, 255);
    SpeMax->setValue(255);

    auto *zftPanel = new QWidget(this);
    zftPanel->setObjectName(QStringLiteral("PanZft"));
    // The margin of kZftLeft on both sides leaves room for markers standing at the ends of the
    // histogram.
    zftPanel->setFixedSize(kHistogramWidth + 2 * kZftLeft, kHistogramHeight);
    ZftImage = new QLabel(zftPanel);
    ZftImage->setObjectName(QStringLiteral("ZftImage"));
    ZftImage->setGeometry(kZftLeft, 0, kHistogramWidth, kHistogramHeight);
    low = marker(zftPanel, "low", Qt::blue);
    high = marker(zftPanel, "high", Qt::red);
    CurGary = marker(zftPanel, "CurGary", Qt::yellow);
    CurValueLabel = new QLabel(this);
    CurValueLabel->setObjectName(QStringLiteral("CurValueLabel"));

    auto *exPanel = new QWidget(this);
    exPanel->setObjectName(QStringLiteral("PanEx"));
    exPanel->setMinimumSize(200, 200);
    MarkExImage = new QLabel(exPanel);
    MarkExImage->setObjectName(QStringLiteral("MarkExImage"));
    MarkExImage->move(0, 0);
    DcShape = new QFrame(exPanel);
    DcShape->setObjectName(QStringLiteral("DcShape"));
    DcShape->setStyleSheet(
        QStringLiteral("QFrame#DcShape { border: 2px solid red; background: transparent; }"));
    // The outline lies over the search picture, so it lets mouse events through to what is
    // beneath.
    DcShape->setAttribute(Qt::WA_TransparentForMouseEvents);

    FzEdt = edit("FzEdt", QStringLiteral("25"), false);
    ScoreEdt = edit("ScoreEdt", QStringLiteral("100"), false);
    IncpectResult = new QLabel(QStringLiteral("OK"), this);
    IncpectResult->setObjectName(QStringLiteral("IncpectResult"));
    ImgCheck = check("ImgCheck", QStringLiteral("待测图处理效果"));
    ImgCheck->setChecked(true);
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // With auto-default on, Enter in an edit field could press this button and accept the dialog
    // while a tolerance is still being typed.
    BtnSave->setAutoDefault(false);
    SBClose = new QToolButton(this);
    SBClose->setObjectName(QStringLiteral("SBClose"));
    SBClose->setText(QStringLiteral("退出"));

    auto *root = new QHBoxLayout(this);
    auto *left = new QGridLayout;
    left->addWidget(CheckRed2, 0, 0);
    left->addWidget(CheckGreen2, 0, 1);
    left->addWidget(CheckBlue2, 0, 2);
    left->addWidget(RadioColor2, 1, 0);
    left->addWidget(RadioAverage2, 1, 1);
    left->addWidget(RadioLargest2, 1, 2);
    left->addWidget(ScrollContrast2, 2, 0, 1, 2);
    left->addWidget(Edt_Xa2, 2, 2);
    left->addWidget(ScrollLight2, 3, 0, 1, 2);
    left->addWidget(Edt_XB2, 3, 2);
    left->addWidget(BtnReset2, 4, 0);
    left->addWidget(MarkBzImg, 5, 0, 1, 3);
    left->addWidget(SpeMin, 6, 0);
    left->addWidget(SpeMax, 6, 1);
    left->addWidget(CurValueLabel, 6, 2);
    left->addWidget(zftPanel, 7, 0, 1, 3);
    root->addLayout(left);
    auto *right = new QVBoxLayout;
    right->addWidget(exPanel, 1);
    auto *result = new QGridLayout;
    result->addWidget(new QLabel(QStringLiteral("误差范围"), this), 0, 0);
    result->addWidget(FzEdt, 0, 1);
    result->addWidget(new QLabel(QStringLiteral("误差"), this), 1, 0);
    result->addWidget(ScoreEdt, 1, 1);
    result->addWidget(IncpectResult, 1, 2);
    result->addWidget(ImgCheck, 2, 0, 1, 3);
    right->addLayout(result);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(SBClose);
    right->addLayout(buttons);
    root->addLayout(right);

    // Takes over the four pre-processing values together; the grey range and the pictures in
    // m_values stay as they are.
    m_template->OnChange(this, [this](const TemplateValues &v) {
        m_values.channelCode = v.channelCode;
        m_values.colorMode = v.colorMode;
        m_values.contrast = v.contrast;
        m_values.brightness = v.brightness;
        RunTrial();
    });
    // textEdited reports typing by the user and not setText, so the score that RunTrial writes
    // into ScoreEdt does not start another trial. Whichever of the two fields is edited, the
    // tolerance is read from FzEdt.
    for (QLineEdit *e : {FzEdt, ScoreEdt})
        connect(e, &QLineEdit::textEdited, this, [this] {
            m_tolerance = ReadTolerance(FzEdt->text(), m_tolerance);
            RunTrial();
        });
    connect(ImgCheck, &QCheckBox::clicked, this, [this] { RunTrial(); });
    // Skipped while m_showing is set: FormShow and MarkerMouseMove fill the box themselves and run
    // the trial afterwards.
    connect(SpeMin, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_showing)
            return;
        m_values.low = v;
        RunTrial();
    });
    connect(SpeMax, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_showing)
            return;
        m_values.high = v;
        RunTrial();
    });
    connect(BtnSave, &QPushButton::clicked, this, [this] { accept(); });
    connect(SBClose, &QToolButton::clicked, this, [this] { reject(); });
    for (QWidget *w :
         {static_cast<QWidget *>(low), static_cast<QWidget *>(high), static_cast<QWidget *>(MarkBzImg)})
        w->installEventFilter(this);
}

// Defined here, where TemplateControls is a complete type; the unique_ptr member could not delete
// it from the header, which only declares the class.
TFrmMarkeditEx::~TFrmMarkeditEx() = default;

bool TFrmMarkeditEx::Ask(QWidget *parent, MarkAdvancedValues &values)
{
    TFrmMarkeditEx dialog(parent);
    dialog.SetValues(values);
    // Cancel leaves the caller's values untouched. On OK six fields are copied singly instead of
    // the whole struct, so the caller's pictures are not replaced.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const MarkAdvancedValues chosen = dialog.Values();
    values.channelCode = chosen.channelCode;
    values.colorMode = chosen.colorMode;
    values.contrast = chosen.contrast;
    values.brightness = chosen.brightness;
    values.low = chosen.low;
    values.high = chosen.high;
    return true;
}

void TFrmMarkeditEx::SetValues(const MarkAdvancedValues &values)
{
    m_values = values;
    // SpeMax cannot show less than 5, so a high of 0 handed in becomes 5 here and the trial and
    // the box agree.
    m_values.high = std::max(values.high, 5);
    m_tolerance = values.tolerance;
}

MarkAdvancedValues TFrmMarkeditEx::Values() const
{
    // The tolerance typed for the trial stays in the dialog.
    return m_values;
}

void TFrmMarkeditEx::FormShow()
{
    TBaseForm::FormShow();
    ShowPicture(MarkExImage, m_values.searchPicture);
    ShowPicture(MarkBzImg, m_values.templ);
    // The guard stops the spin boxes from starting trials with a half-filled range; one trial
    // follows once the fields are set.
    m_showing = true;
    SpeMin->setValue(m_values.low);
    SpeMax->setValue(m_values.high);
    FzEdt->setText(ProgramSetRules::FormatMm(m_tolerance));
    m_showing = false;
    RunTrial();
    PlaceMarker(low, m_values.low);
    PlaceMarker(high, m_values.high);
    // Raised in this order, high ends on top, then low, then the hover marker, so the two markers
    // that can be dragged stay reachable where they overlap it.
    CurGary->raise();
    low->raise();
    high->raise();
}

void TFrmMarkeditEx::ShowValues()
{
    m_template->Show({m_values.channelCode, m_values.colorMode, m_values.contrast, m_values.brightness});
}

// Works from m_values and m_tolerance and not from the widgets, so a caller has to update those
// first. The result stays in m_trial, where the hover read-out finds the processed template.
void TFrmMarkeditEx::RunTrial()
{
    ShowValues();
    TrialValues v;
    v.channelCode = m_values.channelCode;
    v.colorMode = m_values.colorMode;
    v.contrast = m_values.contrast;
    v.brightness = m_values.brightness;
    v.low = m_values.low;
    v.high = m_values.high;
    v.tolerance = m_tolerance;
    // The qualified name is needed: a plain RunTrial would find this method and not the free
    // function.
    m_trial = MarkAdvanced::RunTrial(m_values.templ, m_values.searchPicture, v);
    ShowPicture(MarkBzImg, m_trial.templ);
    Bitmap24 histogram(kHistogramWidth, kHistogramHeight);
    // Brought to the fixed size of ZftImage, the area over which the markers are placed.
    ResampleBitmap(m_trial.histogram, histogram);
    ZftImage->setPixmap(QPixmap::fromImage(ToQImage(histogram)));
    // One label serves two pictures: the processed search picture while ImgCheck is off, the
    // located one while it is on.
    if (!ImgCheck->isChecked())
        ShowPicture(MarkExImage, m_trial.search);
    // The label's position is passed in because DcShape is its sibling, placed in panel
    // coordinates and not in picture coordinates.
    DcShape->setGeometry(m_trial.Outline(MarkExImage->x(), MarkExImage->y()));
    DcShape->raise();
    SetTextColour(ScoreEdt, QPalette::Text, m_trial.ok ? Qt::black : Qt::red);
    SetTextColour(IncpectResult, QPalette::WindowText, m_trial.ok ? Qt::green : Qt::red);
    IncpectResult->setText(m_trial.ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    if (ImgCheck->isChecked())
        ShowPicture(MarkExImage, m_trial.located);
    ScoreEdt->setText(QString::number(m_trial.difference, 'f', 2));
}

void TFrmMarkeditEx::PlaceMarker(QFrame *marker, int grey)
{
    marker->move(ZftImage->x() + grey, marker->y());
}

void TFrmMarkeditEx::MarkerMouseDown(QFrame *, int x)
{
    // Remembers where inside the marker the press landed, so the marker does not jump to the
    // cursor when the drag starts.
    m_dragging = true;
    m_dragX = x;
}

void TFrmMarkeditEx::MarkerMouseMove(QFrame *marker, int x)
{
    if (!m_dragging || (marker != low && marker != high))
        return;
    // x counts from the marker's own left edge, so the marker's position is added, and the grip
    // point and the histogram's left are taken off. With the marker at 58, the histogram at 8 and
    // the grip at 1, a move to x = 11 gives 11 + 58 - 1 - 8 = 60.
    const int value = x + marker->x() - m_dragX - ZftImage->x();
    const bool isLow = marker == low;
    // A value that is not allowed leaves marker, box and stored range as they were; the drag goes
    // on and can take the next allowed position.
    if (isLow ? !LowMoveAllowed(value, m_values.high) : !HighMoveAllowed(value, m_values.low))
        return;
    PlaceMarker(marker, value);
    // The box follows the marker without its handler acting; otherwise one move would run the
    // trial twice.
    m_showing = true;
    (isLow ? SpeMin : SpeMax)->setValue(value);
    m_showing = false;
    (isLow ? m_values.low : m_values.high) = value;
    RunTrial();
}

void TFrmMarkeditEx::MarkerMouseUp()
{
    m_dragging = false;
}

void TFrmMarkeditEx::MarkBzImgMouseMove(int x, int y)
{
    // Reads the processed template on show, not the one in m_values. The label can be larger than
    // the picture, so positions outside the picture are ignored.
    const Bitmap24 &picture = m_trial.templ;
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return;
    const int grey = GreyOf(picture.Pixel(x, y));
    PlaceMarker(CurGary, grey);
    CurValueLabel->setText(QStringLiteral("Gray[%1]").arg(grey));
}

bool TFrmMarkeditEx::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = static_cast<int>(mouse->position().x());
        if (watched == MarkBzImg && type == QEvent::MouseMove) {
            MarkBzImgMouseMove(x, static_cast<int>(mouse->position().y()));
        } else if (watched == low || watched == high) {
            auto *marker = static_cast<QFrame *>(watched);
            if (type == QEvent::MouseButtonPress)
                MarkerMouseDown(marker, x);
            else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
                MarkerMouseMove(marker, x);
            else if (type == QEvent::MouseButtonRelease)
                MarkerMouseUp();
            // Marker events end here. Moves over the template are only observed and go on to the
            // base filter.
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}
