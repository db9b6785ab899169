/*
 * Asks for a clockwise turn of 90, 180 or 270 degrees and has ProgRotation carry it out on the
 * open document. BOKClick confirms first, then locks the buttons and cuts the grids off their data
 * for the duration of the turn, and undoes both whether or not the turn succeeded. Success closes
 * the window with accept; a failure shows the error and leaves it open for another try.
 */
#include "editor/FrmProgRotate.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmMiniature.h"
#include "editor/ProgRotation.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

} // namespace

TFrmProgRotate::TFrmProgRotate(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmProgRotate"));
    setWindowTitle(QStringLiteral("程序旋转"));
    RGBox = new QGroupBox(QStringLiteral("程序旋转角度 "), this);
    RGBox->setObjectName(QStringLiteral("RG"));
    RG = new QButtonGroup(this);
    auto *items = new QVBoxLayout(RGBox);
    const char *const texts[] = {"顺时针旋转90度", "旋转180度", "顺时针旋转270度"};
    for (int i = 0; i < 3; ++i) {
        auto *item = new QRadioButton(QString::fromUtf8(texts[i]), RGBox);
        item->setObjectName(QStringLiteral("RG%1").arg(i));
        // The id is the position in the list; BOKClick adds 1 to get the number of quarter turns,
        // so id 2 becomes k = 3, which is 270 degrees.
        RG->addButton(item, i);
        items->addWidget(item);
    }
    RG->button(0)->setChecked(true);
    Cb_NowSide = new QCheckBox(QStringLiteral("只旋转当前面"), this);
    Cb_NowSide->setObjectName(QStringLiteral("Cb_NowSide"));
    BOK = new QPushButton(QStringLiteral("完成"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setAutoDefault(false);
    SBExit = new QPushButton(QStringLiteral("退出"), this);
    SBExit->setObjectName(QStringLiteral("SBExit"));
    SBExit->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RGBox);
    layout->addWidget(Cb_NowSide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(SBExit);
    layout->addLayout(buttons);

    connect(BOK, &QPushButton::clicked, this, &TFrmProgRotate::BOKClick);
    connect(SBExit, &QPushButton::clicked, this, &TFrmProgRotate::SBExitClick);
}

void TFrmProgRotate::BOKClick()
{
    TSideDataManage *doc = gSideDataManage;
    if (!gProgramOpen.load() || gTestRunning.load() || !doc || !doc->ProgSide || !doc->ProgSide->HasRecords())
        return;
    // With no button checked checkedId() is -1 and k becomes 0, which the next test rejects. That
    // test also keeps the index k - 1 inside the array of questions.
    const int k = RG->checkedId() + 1;
    if (k < 1 || k > 3)
        return;
    const char *const asks[] = {"S2496", "S2497", "S2498"};
    if (!gPublicFunc.ShowDialog(Msg(asks[k - 1]), kDialogYesNo, false))
        return;

    // Neither button can start a second turn or close the window while this one is running.
    SBExit->setEnabled(false);
    BOK->setEnabled(false);
    gPublicFunc.ShowWaitWindow(Msg("S1535"), true);
    // The links are off while the rows are rewritten, so the grids do not follow half-turned data.
    // They must come back on before any return below.
    if (gFormPublicFunc)
        gFormPublicFunc->SetNcDataLinksActive(false);
    ProgRotation::RotateRequest request;
    request.k = k;
    request.currentSideOnly = Cb_NowSide->isChecked();
    request.sltFolder = QDir(gAppPath).filePath(QStringLiteral("slt"));
    request.progName = gProgName;
    QString error;
    const bool ok = ProgRotation::RotateProgram(*doc, gdsShield, gdsBlock, request, &error);
    gPublicFunc.ShowWaitWindow(Msg("S1535"), false);
    if (gFormPublicFunc)
        gFormPublicFunc->SetNcDataLinksActive(true);
    // A mark correction is asked for before the next positioning.
    gBoardMoved = 1;
    // Reloaded after the links are active again, and after a failed turn as well.
    if (gFrmMiniature)
        gFrmMiniature->LoadSideView();
    SBExit->setEnabled(true);
    BOK->setEnabled(true);
    if (!ok) {
        gPublicFunc.ShowDialog(windowTitle() + QStringLiteral(": ") + error, kDialogError);
        return;
    }
    // After 90 or 270 degrees width and height have changed places, after 180 they have not; the
    // hint is shown for the first two only.
    if (k != 2)
        gPublicFunc.ShowDialog(Msg("S2499"), kDialogHint);
    accept();
}

void TFrmProgRotate::SBExitClick()
{
    close();
}
