// The review window's commands that open a dialog: the settings, the work order and the operator
// change.

#include "editor/FormPublicFunc.h"
#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "machine/PartnerLink.h"
#include "platform/ini/IniFile.h"
#include "results/FrmInputInfo.h"
#include "results/FrmNgCheck.h"
#include "results/FrmSPCOperator.h"
#include "results/FrmSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The dialog works on setup.Settings; the window's own Settings stay as they were until OK. The
// timer, the widgets and the partner data are then set from the values taken over, so a step that
// reads Settings must stay below TakeOverReviewSettings.
void TFrmNgCheck::Button3Click()
{
    // 1
    if (InMachineProgram && !gIsAdministrator) {
        TheDialogs().ShowTimedMessage(TheMessageTable().Text(QStringLiteral("S2298")));
        return;
    }
    // 2
    TFrm_Setup setup(InMachineProgram, this);
    setup.SetLanguage(siLang1->ActiveLanguage(), font());
    if (InMachineProgram) {
        setup.LblAutoBakup->hide();
        setup.CB_AutoBakup->hide();
        setup.Edt_BakPath->hide();
        setup.Cb_DispTestButton->show();
    }
    setup.SPCDbSetup->hide();
    setup.RadioGroup1->hide();
    // With boards in the list the path entered is not applied after OK, so the dialog gets a hint
    // at its path.
    if (ReviewList.RecordCount() > 0)
        setup.SetPathHint(Text(QStringLiteral("SID_9")));
    if (setup.exec() != QDialog::Accepted)
        return;
    // 3
    TakeOverReviewSettings(Settings, setup.Settings);
    // 4
    if (Settings.HqmFlag && Settings.EveryhouseDown)
        TimerDown->start();
    else
        TimerDown->stop();
    // The labels are looked up by object name among the window's children; a name that is not
    // found is skipped.
    for (const char *name : {"Lbm_ztl", "Label26"})
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name)))
            label->setVisible(Settings.DispPCBZtl);
    // Both conditions must hold: at a review station the buttons stay hidden even with
    // DispTestButton on.
    PButton->setVisible(Settings.DispTestButton && InMachineProgram);
    // The boards listed are loaded from files under NgFolder, so the folder may move only while
    // there are no rows. An empty path keeps the present folder.
    if (ReviewList.RecordCount() == 0 && !setup.Settings.NgDataPath.isEmpty()) {
        Settings.NgDataPath = setup.Settings.NgDataPath;
        SetNgDataFolder(Settings.NgDataPath);
    }
    // Reads the partner address from Settings, hence after the take-over.
    ApplyPartnerAddress();
    LoadPartnerList(); // the partner dialog may have changed SendIP.a
    if (gFormPublicFunc)
        gFormPublicFunc->ApplySendSignalOutput();
    GbFilterNG->setVisible(Settings.SavePass);
}

void TFrmNgCheck::BPuaseClick()
{
    TFrmInputInfo input(this);
    input.Edt_Workingpaper->setText(Settings.WorkingPaper);
    input.Edt_Station->setText(Settings.Station);
    input.CbLine->setCurrentText(Settings.Line);
    input.SetLineVisible(InMachineProgram);
    if (input.exec() == QDialog::Accepted) {
        WorkOrder = input.Edt_Workingpaper->text();
        Settings.WorkingPaper = WorkOrder;
        Settings.Station = input.Edt_Station->text();
        Settings.Line = input.CbLine->currentText();
        Settings.EmpID = input.Edt_EmpID->text();
        TIniFile ini(ReviewSettingsFile());
        // The four values already apply in memory here. Their writes are grouped up to EndBatch,
        // whose single result covers them all; a failure is only logged and the new values stay in
        // use.
        ini.BeginBatch();
        const QString local = QStringLiteral("LocalData");
        ini.WriteString(local, QStringLiteral("Station"), Settings.Station);
        ini.WriteString(local, QStringLiteral("Line"), Settings.Line);
        ini.WriteString(local, QStringLiteral("WorkingPaper"), Settings.WorkingPaper);
        ini.WriteString(local, QStringLiteral("EmpID"), Settings.EmpID);
        if (!ini.EndBatch())
            qWarning("the work order was not written to %s", qPrintable(ReviewSettingsFile()));
        // An empty line name never replaces the program's line, so leaving the field blank keeps
        // the present one.
        if (!Settings.Line.isEmpty() && Settings.Line != gAoiSys.ProductLine)
            gAoiSys.ProductLine = Settings.Line;
    }
    // Runs after Cancel too; WorkOrder is then unchanged and the panel gets its present work order
    // again.
    Panels[5]->setText(Text(QStringLiteral("SID_17")) + WorkOrder);
}

void TFrmNgCheck::BitBtn2Click()
{
    TFrmSPCOperator login(this);
    login.SetLanguage(siLang1->ActiveLanguage(), font());
    if (login.exec() != QDialog::Accepted)
        return;
    // Only the name is kept; the shift is not refreshed here, so panel 3 combines the new operator
    // with the ShiftName last determined.
    ReviewOperator = login.ReviewOperator;
    Panels[3]->setText(Text(QStringLiteral("SID_5")) + ReviewOperator + QLatin1Char(' ') + ShiftName);
}
