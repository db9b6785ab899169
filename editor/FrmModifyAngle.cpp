/*
 * Builds the angle window and keeps its new angle in FraNew, which every control ends up writing.
 * Presets only set SpeAngle, whose change signal passes the value to the frame; the turn buttons
 * write the frame first and then bring the box into line. Confirm reads the frame, not the box, so
 * both must agree after each handler.
 */
#include "editor/FrmModifyAngle.h"

#include "editor/FrameCanvas.h"
#include "editor/MyFrame.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A frame of 100 x 50 pixels at (50, 50) on its own canvas.
Tmyframe *AngleFrame(TFrameCanvas &canvas, const char *name)
{
    Tmyframe *frame = Tmyframe::Create(canvas);
    frame->SetName(QString::fromLatin1(name));
    frame->WriteWidth1(100);
    frame->WriteHeight1(50);
    // Centres the frame on the 200 x 150 canvas: (200 - 100) / 2 = 50 and (150 - 50) / 2 = 50.
    frame->Left = 50;
    frame->Top = 50;
    frame->CanMoveYn = false;
    frame->Repaint();
    return frame;
}

} // namespace

TFrmModifyAngle::TFrmModifyAngle(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmModifyAngle"));
    setWindowTitle(QStringLiteral("修改元件角度"));
    const auto canvas = [this](const char *name) {
        auto *c = new TFrameCanvas(QStringLiteral("Img") + QString::fromLatin1(name), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setFixedSize(200, 150);
        QImage blank(200, 150, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so it is filled before it becomes the canvas
        // picture.
        blank.fill(Qt::black);
        c->Picture().SetPicture(blank);
        return c;
    };
    PanOld = canvas("PanOld");
    PanNew = canvas("PanNew");
    FraOld = AngleFrame(*PanOld, "FraOld");
    FraNew = AngleFrame(*PanNew, "FraNew");
    Label1 = new QLabel(QStringLiteral("修改前角度(多元件为0度)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("修改后角度(多元件为增加角度)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SpeAngle = new QSpinBox(this);
    SpeAngle->setObjectName(QStringLiteral("SpeAngle"));
    SpeAngle->setRange(0, 359);
    RdgAngle = new QButtonGroup(this);
    RdgAngle->setObjectName(QStringLiteral("RdgAngle"));
    auto *presets = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *preset = new QRadioButton(QString::number(i * 45), this);
        preset->setObjectName(QStringLiteral("RdgAngle%1").arg(i));
        // The id i is what RdgAngleClick receives and multiplies by 45. Button 5 reads 225 and
        // sits in row 1, column 1.
        RdgAngle->addButton(preset, i);
        presets->addWidget(preset, i / 4, i % 4);
    }
    const auto button = [this](const char *name, const QString &text, int tag) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("tag", tag);
        b->setAutoDefault(false);
        return b;
    };
    Btn90 = button("Btn90", QStringLiteral("逆90度"), 90);
    // Adding 270 is the same as turning back by 90: 120 + 270 = 390, which is the direction of 30.
    Btn270 = button("Btn270", QStringLiteral("顺90度"), 270);
    Btn180 = button("Btn180", QStringLiteral("180度"), 180);
    BtnConfirm = button("BtnConfirm", QStringLiteral("确定"), 0);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"), 0);

    auto *layout = new QVBoxLayout(this);
    auto *frames = new QGridLayout;
    frames->addWidget(PanOld, 0, 0);
    frames->addWidget(PanNew, 0, 1);
    frames->addWidget(Label1, 1, 0);
    frames->addWidget(Label2, 1, 1);
    layout->addLayout(frames);
    layout->addLayout(presets);
    auto *turns = new QHBoxLayout;
    turns->addWidget(SpeAngle);
    turns->addWidget(Btn90);
    turns->addWidget(Btn270);
    turns->addWidget(Btn180);
    layout->addLayout(turns);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    for (QPushButton *turn : {Btn90, Btn270, Btn180})
        connect(turn, &QPushButton::clicked, this, [this, turn] { TurnButtonClick(turn); });
    connect(SpeAngle, &QSpinBox::valueChanged, this, &TFrmModifyAngle::SpeAngleChange);
    connect(RdgAngle, &QButtonGroup::idClicked, this, &TFrmModifyAngle::RdgAngleClick);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmModifyAngle::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmModifyAngle::reject);
}

void TFrmModifyAngle::SetStartAngle(int angle)
{
    FraOld->WriteFx(angle);
    FraNew->WriteFx(angle);
    // Emits valueChanged only if the box's value differs. With a start angle of 0 in a new window
    // SpeAngleChange does not run, so both canvases are updated explicitly below.
    SpeAngle->setValue(FraNew->Fx());
    PanOld->update();
    PanNew->update();
}

void TFrmModifyAngle::TurnButtonClick(QPushButton *button)
{
    FraNew->WriteFx(FraNew->Fx() + button->property("tag").toInt());
    // QSpinBox clamps to its range 0 to 359, so this relies on the frame giving back an angle
    // within it after the sum.
    SpeAngle->setValue(FraNew->Fx());
    PanNew->update();
}

void TFrmModifyAngle::SpeAngleChange()
{
    FraNew->WriteFx(SpeAngle->value());
    PanNew->update();
}

void TFrmModifyAngle::RdgAngleClick(int index)
{
    // If the box already holds this angle no signal follows, and none is needed because the frame
    // has it too.
    SpeAngle->setValue(index * 45);
}

void TFrmModifyAngle::BtnConfirmClick()
{
    // Stored before the window closes. After Cancel m_result keeps its initial 0, which is also a
    // valid angle, so the caller must look at the dialog's result first.
    m_result = FraNew->Fx();
    accept();
}
