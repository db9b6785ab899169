#include "editor/FrmAoiFovMarkBox.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/MyFrame.h"
#include "editor/SideColourRules.h"
#include "foundation/AoiSys.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/ThreadManage.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>

QAction *MainWindowAction(const char *name)
{
    QObject *main = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::Main) : nullptr;
    return main ? main->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
}

void ShowSamplingMarkBox(int frameWidth)
{
    if (!gFrmAoiFov || !gFrmAoiFov->MarkBox)
        return;
    Tmyframe &box = *gFrmAoiFov->MarkBox;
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
    RealTimeDisplayOff realTime;
    if (!gFrmAoiFov || !gFrmAoiFov->MarkBox || gGrabBitmap.IsEmpty())
        return Bitmap24();
    const Tmyframe &box = *gFrmAoiFov->MarkBox;
    return SideColourRules::SampleMarkBox(gGrabBitmap, box.Left, box.Top, box.width1(), box.height1(),
                                          gAoiSys, gPixelsPerMm.load());
}
