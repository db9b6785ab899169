/*
 * Lends the field view's mark box to the sampling dialogs and builds their common controls. A
 * dialog calls TSamplingMarkBox::Begin to show the box over the live picture, SampleLiveMarkBox to
 * cut out what lies under it, and End to hide it again. Both the box and the main window's
 * real-time action are shared, so their state is saved before a change and put back afterwards.
 */
#include "editor/FrmAoiFovMarkBox.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/MyFrame.h"
#include "editor/SideColourRules.h"
#include "foundation/AoiSys.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/ThreadManage.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

QAction *MainWindowAction(const char *name)
{
    QObject *main = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::Main) : nullptr;
    // The search covers nested children and also gives null when no action has that name, so
    // callers test the result.
    return main ? main->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
}

void ShowSamplingMarkBox(int frameWidth)
{
    if (!gFrmAoiFov || !gFrmAoiFov->MarkBox)
        return;
    Tmyframe &box = *gFrmAoiFov->MarkBox;
    // Scroll offsets are added to keep the box in sight: with the view scrolled down by 350, Top
    // becomes 550.
    box.Top = gFrmAoiFov->ScbViewMain->verticalScrollBar()->value() + 200;
    box.Left = gFrmAoiFov->ScbViewMain->horizontalScrollBar()->value() + 200;
    box.WriteWidth1(80);
    box.WriteHeight1(80);
    box.WriteFrameWidth(frameWidth);
    box.WriteFocusMode(1);
    box.Visible = true;
    box.BringToFront();
    box.Repaint();
}

RealTimeDisplayOff::RealTimeDisplayOff() : m_action(MainWindowAction("ActOtherShowPicRealTime"))
{
    // The state has to be read before the action is switched off, or the destructor would restore
    // the wrong one.
    m_wasOn = m_action && m_action->isChecked();
    if (m_action)
        m_action->setChecked(false);
}

RealTimeDisplayOff::~RealTimeDisplayOff()
{
    if (m_action)
        m_action->setChecked(m_wasOn);
}

Bitmap24 SampleLiveMarkBox()
{
    // Declared before the checks, so the display is restored on the empty return as well, and only
    // after the sample has been taken.
    RealTimeDisplayOff realTime;
    if (!gFrmAoiFov || !gFrmAoiFov->MarkBox || gGrabBitmap.IsEmpty())
        return Bitmap24();
    const Tmyframe &box = *gFrmAoiFov->MarkBox;
    return SideColourRules::SampleMarkBox(gGrabBitmap, box.Left, box.Top, box.width1(), box.height1(),
                                          gAoiSys, gPixelsPerMm.load());
}

// Pair each call with End before the next one: a second Begin would remember the state this one
// switched on.
void TSamplingMarkBox::Begin()
{
    m_realTime = MainWindowAction("ActOtherShowPicRealTime");
    m_realTimeWasOn = m_realTime && m_realTime->isChecked();
    ShowSamplingMarkBox(1);
    if (m_realTime)
        m_realTime->setChecked(true);
}

void TSamplingMarkBox::End()
{
    if (m_realTime)
        m_realTime->setChecked(m_realTimeWasOn);
    if (gFrmAoiFov && gFrmAoiFov->MarkBox)
        gFrmAoiFov->MarkBox->WriteFrameWidth(2);
    if (gFormPublicFunc)
        gFormPublicFunc->HideMarkBox();
}

void ShowSamplePicture(QLabel *label, const Bitmap24 &picture)
{
    label->setPixmap(picture.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(picture)));
}

void SetUpSamplingDialog(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    dialog->setModal(false);
    // Qt deletes the dialog on close, so it must be created with new and its pointer not used
    // afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
}

QPushButton *NewSamplingButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default in Qt; without this, Enter in a value box could
    // press one.
    button->setAutoDefault(false);
    return button;
}

QScrollBar *NewValueBar(QWidget *parent, const char *name, int low, int high, int value)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    // The range goes first: a new scroll bar spans 0 to 99, so a value of 200 set earlier would be
    // cut to 99.
    bar->setRange(low, high);
    bar->setValue(value);
    bar->setMinimumWidth(200);
    return bar;
}

QLineEdit *NewValueBox(QWidget *parent, const char *name, bool readOnly)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    return box;
}

QLabel *NewSamplePicture(QWidget *parent, const char *name, int size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(size, size);
    label->setFrameShape(QFrame::Box);
    // Stretches the picture to the fixed square, so a sample that is not square appears distorted.
    label->setScaledContents(true);
    return label;
}
