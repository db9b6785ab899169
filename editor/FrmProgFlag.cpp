/*
 * Teaches a template picture with its position and limits for the current board side. All editing
 * happens on the working copy m_work: the constructor fills it from the ProgSide row, the handlers
 * change it and RefreshDisplay shows it. Only BtnCloseClick writes it back, so every other way out
 * leaves the row as it was. While the window is open it holds gActivity and the mark box of the
 * field view; closeEvent gives both back, and the destructor calls EnableFovTools.
 */
#include "editor/FrmProgFlag.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmAoiFovMarkBox.h"
#include "editor/FrmTemplateControls.h"
#include "editor/MyFrame.h"
#include "editor/ProgramSetRules.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace ProgFlagRules;

namespace {

// The bytes run blue, green, red: full blue and green without red is aqua. Read as red, green,
// blue the same number would be yellow.
constexpr TColor kClAqua = 0xFFFF00;
constexpr int kNewBoxPixels = 50;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Null while there is no field view, so callers test the result before they use it.
Tmyframe *MarkBox()
{
    return gFrmAoiFov ? gFrmAoiFov->MarkBox : nullptr;
}

// Guards every access to the ProgSide row in this window. The pointers are tested before they are
// followed, so the order of the terms matters.
bool ProgramLoaded()
{
    return gProgramOpen.load() && gdsProgMain && gdsProgMain->HasRecords() && gSideDataManage &&
           gSideDataManage->ProgSide && gSideDataManage->ProgSide->HasRecords();
}

} // namespace

// Creates the controls, connects them, takes over the mark box and loads the flag into m_work. The
// edits and the picture are filled only later, when FormShow calls RefreshDisplay.
TFrmProgFlag::TFrmProgFlag(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmProgFlag"));
    setWindowTitle(QStringLiteral("定义面标识"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    auto check = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(80);
        return e;
    };
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    CBSide = new QComboBox(this);
    CBSide->setObjectName(QStringLiteral("CBSide"));
    // Shows just the name of the side being edited, added as the single item at the end of the
    // constructor; the side cannot be changed here.
    CBSide->setEnabled(false);
    mark1picture = new QLabel(this);
    mark1picture->setObjectName(QStringLiteral("mark1picture"));
    mark1picture->setMinimumSize(160, 160);
    mark1picture->setAlignment(Qt::AlignCenter);
    // The template controls are created by the helper, and the members below are only second
    // pointers to them for the layout and the handlers.
    m_template = std::make_unique<TemplateControls>(this, QStringLiteral("1"), QStringLiteral("Edt_XA"),
                                                    QStringLiteral("Edt_XB"));
    CheckRed1 = m_template->red;
    CheckGreen1 = m_template->green;
    CheckBlue1 = m_template->blue;
    RadioColor1 = m_template->colour;
    RadioAverage1 = m_template->average;
    RadioLargest1 = m_template->largest;
    ScrollContrast1 = m_template->contrast;
    ScrollLight1 = m_template->light;
    Edt_XA = m_template->xa;
    Edt_XB = m_template->xb;
    BtnReset1 = m_template->reset;
    Edt_SSFWmm = edit("Edt_SSFWmm");
    Edt_Dmp = edit("Edt_Dmp");
    CBMask = check("CBMask", QStringLiteral("精确定位"));
    SetPictureM1 = button("SetPictureM1", QStringLiteral("定义Flag"));
    Button1a = button("Button1a", QStringLiteral("取消Flag"));
    BtnGoToMark1 = button("BtnGoToMark1", QStringLiteral("到Flag位置"));
    BtnCancel = button("BtnCancel", QStringLiteral("取消"));
    BtnClose = button("BtnClose", QStringLiteral("确定"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(CBSide);
    auto *grid = new QGridLayout;
    grid->addWidget(mark1picture, 0, 0, 7, 1);
    grid->addWidget(CheckRed1, 0, 1);
    grid->addWidget(CheckGreen1, 0, 2);
    grid->addWidget(CheckBlue1, 0, 3);
    grid->addWidget(RadioColor1, 1, 1);
    grid->addWidget(RadioAverage1, 1, 2);
    grid->addWidget(RadioLargest1, 1, 3);
    grid->addWidget(ScrollContrast1, 2, 1, 1, 2);
    grid->addWidget(Edt_XA, 2, 3);
    grid->addWidget(ScrollLight1, 3, 1, 1, 2);
    grid->addWidget(Edt_XB, 3, 3);
    grid->addWidget(BtnReset1, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("搜索范围(mm)"), this), 4, 2);
    grid->addWidget(Edt_SSFWmm, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("误差范围 %"), this), 5, 2);
    grid->addWidget(Edt_Dmp, 5, 3);
    grid->addWidget(CBMask, 6, 1);
    root->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {SetPictureM1, Button1a, BtnGoToMark1})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);

    // A change of channels, colour mode, contrast or brightness goes into the working flag first
    // and is then drawn from there, so picture and stored values cannot differ.
    m_template->OnChange(this, [this](const TemplateValues &v) {
        MarkEditing::Fiducial &f = m_work.Flag;
        f.MnaNew = v.channelCode;
        f.MnbNew = v.colorMode;
        f.MxaNew = v.contrast;
        f.MxbNew = v.brightness;
        RefreshDisplay();
    });
    for (QLineEdit *e : {Edt_XB, Edt_XA, Edt_SSFWmm, Edt_Dmp})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (ReadEdits())
                RefreshDisplay();
        });
    // The clicked signal comes from the user only; the setChecked call in RefreshDisplay does not
    // lead back here.
    connect(CBMask, &QCheckBox::clicked, this, [this](bool on) { m_work.Mask = on; });
    connect(SetPictureM1, &QPushButton::clicked, this, &TFrmProgFlag::SetPictureM1Click);
    connect(Button1a, &QPushButton::clicked, this, &TFrmProgFlag::Button1aClick);
    connect(BtnGoToMark1, &QPushButton::clicked, this, &TFrmProgFlag::BtnGoToMark1Click);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmProgFlag::BtnCloseClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmProgFlag::BtnCancelClick);

    // Opening: the machine is busy with the flag, the mark box waits at the picture centre.
    gActivity = kActivitySideFlag;
    if (Tmyframe *box = MarkBox()) {
        box->WriteWidth1(kNewBoxPixels);
        box->WriteHeight1(kNewBoxPixels);
        box->WriteFrameColor(kClAqua);
        // Half the picture less half the box: with a picture 640 pixels wide, Left is 320 - 25 =
        // 295 and the box covers 295 to 344.
        box->Left = gCameraWidth.load() / 2 - kNewBoxPixels / 2;
        box->Top = gCameraHeight.load() / 2 - kNewBoxPixels / 2;
        box->Visible = true;
        box->BringToFront();
        box->Repaint();
    }
    // Set before the row is read, so the flag has the present scale when no program is loaded.
    m_work.Flag.mmvsp1 = gPixelsPerMm.load();
    if (ProgramLoaded())
        ReadFlag(*gSideDataManage->ProgSide, m_work);
    CBSide->addItem(m_work.SideName);
}

// Runs after closeEvent, because WA_DeleteOnClose deletes the window once the close has been
// accepted.
TFrmProgFlag::~TFrmProgFlag()
{
    gPublicFunc.EnableFovTools();
}

void TFrmProgFlag::FormShow()
{
    TBaseForm::FormShow();
    if (!ProgramLoaded()) {
        gPublicFunc.ShowTimedMessage(Msg("S1554"));
        // The close is queued, so it runs from the event loop after this handler has returned and
        // not in the middle of showing the window.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside the area, hence the + 1. With an area from 0 to
        // 1919 and a frame of 400, x is 1919 - 400 + 1 = 1520 and the frame ends exactly at 1919.
        move(area.right() - frameGeometry().width() + 1, area.bottom() - frameGeometry().height() + 1);
    }
    RefreshDisplay();
    // Shows the taught flag under the camera at once; a side without a template leaves the stage
    // where it is.
    BtnGoToMark1Click();
}

void TFrmProgFlag::RefreshDisplay()
{
    const MarkEditing::Fiducial &f = m_work.Flag;
    m_template->Show({f.MnaNew, f.MnbNew, f.MxaNew, f.MxbNew});
    Edt_SSFWmm->setText(ProgramSetRules::FormatMm(f.MarkSSFWmm));
    Edt_Dmp->setText(ProgramSetRules::FormatMm(f.Dmp));
    CBMask->setChecked(m_work.Mask);
    // Computed afresh from the stored picture each time. The result goes to a separate bitmap and
    // never back into Img, so repeated slider moves do not add up.
    const Bitmap24 shown = MarkEditing::Preprocessed(f.Img, f.MnaNew, f.MnbNew, f.MxaNew, f.MxbNew);
    if (shown.IsEmpty())
        mark1picture->clear();
    else
        mark1picture->setPixmap(QPixmap::fromImage(ToQImage(shown)));
}

// On a bad number the callers skip RefreshDisplay, so the typed text stays in the box for
// correction. The namespace before the inner call is needed, since this method hides the rule
// function of the same name.
bool TFrmProgFlag::ReadEdits()
{
    if (!ProgFlagRules::ReadEdits(Edt_XA->text(), Edt_XB->text(), Edt_SSFWmm->text(), Edt_Dmp->text(),
                                  m_work.Flag)) {
        gPublicFunc.ShowDialog(Msg("S2358"), kDialogWarning);
        return false;
    }
    return true;
}

// Replaces the template with what the mark box encloses now. Everything that can refuse comes
// before the first change to m_work, so a refusal keeps the old template.
void TFrmProgFlag::SetPictureM1Click()
{
    if (!gPublicFunc.ShowDialog(Msg("S2137") + QStringLiteral("?"), kDialogYesNo))
        return;
    const Tmyframe *box = MarkBox();
    if (!box || !gSideDataManage)
        return;
    const int width = box->width1(), height = box->height1();
    // Division by 2.0 keeps the half pixel of an odd size: Left 295 and width 51 give a centre of
    // 320.5.
    const double cx = box->Left + width / 2.0, cy = box->Top + height / 2.0;
    double stageX = 0, stageY = 0;
    if (gMotion)
        gMotion->GetXY(2, stageX, stageY);
    double x = 0, y = 0;
    // Turns the box centre into a stage position. The same x and y are stored as mx and my below,
    // which is why BtnGoToMark1Click can drive straight to them.
    PixelToMachine(gCameraWidth.load(), gCameraHeight.load(), cx, cy, stageX, stageY, x, y);
    if (!PointInBoard(x, y, gSideDataManage->PcbWidthMm, gSideDataManage->PcbHeightMm)) {
        gPublicFunc.ShowDialog(Msg("S2342"), kDialogWarning);
        return;
    }
    Bitmap24 templ;
    {
        // The object lives until the closing brace, so it covers both the grab and the cutting of
        // the template.
        RealTimeDisplayOff realTime;
        gPublicFunc.GrabToFovView(200, 1);
        double ppmX = 0, ppmY = 0, lensAngle = 0;
        CalibratedResolution(ppmX, ppmY, lensAngle);
        // Cuts around the same centre that was converted to the stage position, at the scale that
        // is stored in mmvsp1 below. Picture, position and scale therefore belong together.
        CutComponentWindowSmoothed(CameraMotion::GrabBitmap(), templ, 0, -lensAngle, width, height, cx, cy, 0,
                                   0, gPixelsPerMm.load(), ppmX, ppmY, 0);
    }
    // The reset comes before the new values are filled in; done afterwards it could wipe them.
    ResetFlag(m_work, true);
    m_work.Flag.Img = templ;
    m_work.Flag.mx = x;
    m_work.Flag.my = y;
    m_work.Flag.mmvsp1 = gPixelsPerMm.load();
    RefreshDisplay();
}

// Clears the working copy only. The row keeps its flag until the window is closed with BtnClose,
// so BtnCancel still brings the old one back.
void TFrmProgFlag::Button1aClick()
{
    if (!gPublicFunc.ShowDialog(Msg("S2140"), kDialogYesNo))
        return;
    ResetFlag(m_work, true);
    mark1picture->clear();
    RefreshDisplay();
    BtnClose->setEnabled(true);
}

void TFrmProgFlag::BtnGoToMark1Click()
{
    const MarkEditing::Fiducial &f = m_work.Flag;
    if (!f.HasTemplate())
        return;
    // The template may have been cut at another scale, so its size is converted with the scale of
    // that time, mmvsp1, and the present one.
    const QSize size = ShownBoxSize(QSize(f.Img.Width(), f.Img.Height()), gPixelsPerMm.load(), f.mmvsp1);
    // Waits for the stage to arrive, since the picture grabbed next must show the new position.
    if (gMotion)
        gMotion->MoveToAndWait(2, f.mx, f.my);
    gPublicFunc.GrabToFovView(200, 1);
    // mx and my are the centre of the template, so the box belongs in the middle of the picture:
    // 640 wide with a box of 50 gives a left edge of 295.
    if (gFormPublicFunc)
        gFormPublicFunc->ShowMarkBox((gCameraWidth.load() - size.width()) / 2,
                                     (gCameraHeight.load() - size.height()) / 2, size.width(), size.height());
}

void TFrmProgFlag::BtnCloseClick()
{
    // The texts are read once more because ReadEdits leaves a refused number standing in its box.
    // A bad one keeps the window open and nothing is written.
    if (!ReadRangeAndTolerance(Edt_SSFWmm->text(), Edt_Dmp->text(), m_work.Flag)) {
        gPublicFunc.ShowDialog(Msg("S2358"), kDialogWarning);
        return;
    }
    m_work.Mask = CBMask->isChecked();
    if (ProgramLoaded())
        WriteFlag(*gSideDataManage->ProgSide, m_work);
    close();
}

// Needs no undo: the changes are in m_work alone and go with the window.
void TFrmProgFlag::BtnCancelClick()
{
    close();
}

void TFrmProgFlag::closeEvent(QCloseEvent *event)
{
    // The release runs once only. A second close event would otherwise reset gActivity after
    // something else had set it.
    if (!m_closed) {
        m_closed = true;
        gActivity = kActivityIdle;
        if (QAction *action = MainWindowAction("ActEditProgFlag"))
            action->setEnabled(true);
        if (Tmyframe *box = MarkBox()) {
            box->Visible = false;
            box->Repaint();
        }
    }
    TBaseForm::closeEvent(event);
}
