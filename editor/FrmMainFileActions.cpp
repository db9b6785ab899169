// The program file actions of the main window's File menu: reload, save as, import, rename, local
// save, merge and the NC export. The list and file work is in ProgramFileActions; these open the
// forms and show the messages.
#include "editor/FrmMain.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmFileLoad.h"
#include "editor/FrmModifyCompName.h"
#include "editor/ProgramFileActions.h"
#include "editor/ProgramFileRules.h"

#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

using namespace ProgramFileActions;

namespace {

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Takes the id a ProgramFileActions call returned. An empty id means there was no refusal, and "-"
// is a refusal shown without a message, so both stay silent.
void ShowRefusal(const QString &id)
{
    if (!id.isEmpty() && id != QLatin1String("-"))
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(id));
}

// Run, test or another long activity under way: the File actions do nothing then.
bool RunActive()
{
    // gThreadManage is tested first because the pointer may be null; then the test flag alone
    // decides.
    return gTestRunning.load() || (gThreadManage && gThreadManage->IsRunning());
}

// Shows name and type joined by a comma, so program "A1" of type "T" reads "A1,T". Call it after
// gProgName or gProgTypeId changes, as nothing here follows them by itself.
void SetCaptionOfProgram()
{
    if (gFormPublicFunc)
        gFormPublicFunc->SetMainCaption(gProgName + QLatin1Char(',') + gProgTypeId);
}

} // namespace

void TFrmMain::ConnectProgramFileActions()
{
    // QAction::triggered passes a checked flag that the handlers do not take, so a lambda in
    // between drops it. With this window as context, the connection ends when the window is
    // destroyed.
    const auto on = [this](QAction *action, void (TFrmMain::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(ActFileReload, &TFrmMain::ActFileReloadExecute);
    on(ActFileSaveAs, &TFrmMain::ActFileSaveAsExecute);
    on(ActFileImport, &TFrmMain::ActFileImportExecute);
    on(ActFileModiProgName, &TFrmMain::ActFileModiProgNameExecute);
    on(ActFileSaveToLocal, &TFrmMain::ActFileSaveToLocalExecute);
    on(ActFileUniteProg, &TFrmMain::ActFileUniteProgExecute);
    on(ActFileExportCad, &TFrmMain::ActFileExportCadExecute);
}

// Opens the current program again from the path ProgramFile builds out of gProgName, which is why
// an empty name ends it early.
void TFrmMain::ActFileReloadExecute()
{
    if (RunActive() || !gProgramOpen.load() || gProgName.isEmpty())
        return;
    if (!gPublicFunc.ShowDialog(Text("S2381"), kDialogYesNo, true))
        return;
    gPublicFunc.OpenProgram(ProgramFile(gProgName), 1, true);
}

// gProgramOpen is read after the call because the result of OpenProgram is not used here; the flag
// tells whether a program is loaded.
void TFrmMain::OpenChosenProgram(const QString &fileName)
{
    gPublicFunc.OpenProgram(fileName, 1, true);
    // A work order belongs to a loaded program; a failed open leaves the work order as it was.
    if (gProgramOpen.load() && gFormPublicFunc && gFormPublicFunc->Links().OpenWorkOrderDialog)
        gFormPublicFunc->Links().OpenWorkOrderDialog();
}

void TFrmMain::ActFileSaveAsExecute()
{
    if (RunActive() || !gProgramOpen.load() || !gdsProgMain || !gdsProgMain->HasRecords())
        return;
    TFrmModifyCompName form(this);
    form.ShowCustomer = true;
    form.setWindowTitle(Text("S1492"));
    form.EdOldName->setText(gProgName);
    // Offers a name that differs from the current one: "A1" gives "A1-1".
    form.EdNewName->setText(gProgName + QStringLiteral("-1"));
    if (form.exec() != QDialog::Accepted)
        return;
    gPublicFunc.ShowWaitWindow(Text("S2468"), true);
    const QString refusal = SaveProgramAs(form.NewName(), form.DBLCType->currentText());
    // The wait window is taken down whether or not the save was refused, and before the refusal is
    // shown.
    gPublicFunc.ShowWaitWindow(QString(), false);
    ShowRefusal(refusal);
}

// One form serves three turns: modal for choosing the type, non-modal for the progress bar, and
// modal again whenever ImportPrograms calls chooseName. It therefore has to outlive the import
// call, since both lambdas hold a reference to it.
void TFrmMain::ActFileImportExecute()
{
    if (RunActive())
        return;
    const QStringList files =
        TheDialogs().ChooseOpenFiles(Text("S1698"), AppFile(QStringLiteral("data")), QStringLiteral("*.dat"));
    if (files.isEmpty())
        return;
    TFrmModifyCompName form(this);
    form.setWindowTitle(Text("S1698"));
    form.ShowImportPage(true);
    form.exec();
    // The result of exec() is ignored; only a Confirmed() value of 1 starts the import.
    if (form.Confirmed() != 1)
        return;
    // Read now, before chooseName can switch the form to its other page.
    const QString type = form.DBLookupComboboxEh1->currentText();
    form.ProgressBar1->setRange(0, static_cast<int>(files.size()));
    form.show();
    // The index counts from 0: the first of 3 files sets the bar to 0 and the text to "1/3". The
    // import keeps this thread busy, so processEvents is what lets the bar repaint between files.
    const auto progress = [&form](int index, int count, const QString &name) {
        form.ProgressBar1->setValue(index);
        form.ProgressBar1->setFormat(QStringLiteral("%1/%2  ID01: %3").arg(index + 1).arg(count).arg(name));
        QApplication::processEvents();
    };
    // Both arguments go in as suggestions and come back changed only when the operator accepts;
    // false tells the import that the dialog was cancelled.
    const auto chooseName = [&form](QString &name, QString &progTypeId) {
        form.setWindowTitle(Text("S1509"));
        form.ShowCustomer = true;
        form.ShowImportPage(false);
        // Cuts the last two characters to show the old name, so a suggested "A1-1" shows "A1". A
        // suffix of another length would need another cut.
        form.EdOldName->setText(name.left(name.size() - 2));
        form.EdNewName->setText(name);
        // findText gives -1 for an unknown type, and the selection then stays as it was.
        const int found = form.DBLCType->findText(progTypeId);
        if (found >= 0)
            form.DBLCType->setCurrentIndex(found);
        const bool ok = form.exec() == QDialog::Accepted;
        if (ok) {
            name = form.NewName();
            progTypeId = form.DBLCType->currentText();
        }
        // The end of exec() hides the dialog, so the progress page has to be restored and shown
        // again for the remaining files.
        form.setWindowTitle(Text("S1698"));
        form.ShowImportPage(true);
        form.show();
        return ok;
    };
    const ImportResult result = ImportPrograms(files, type, chooseName, progress);
    form.hide();
    if (!result.failed.isEmpty())
        gPublicFunc.ShowDialog(
            Text("S4082").replace(QLatin1String("%s"), result.failed.join(QStringLiteral(", "))),
            kDialogWarning, true);
    gPublicFunc.ShowTimedMessage(Text("S1498"));
}

void TFrmMain::ActFileModiProgNameExecute()
{
    if (RunActive() || !gProgramOpen.load() || !gdsProgMain || !gdsProgMain->HasRecords())
        return;
    QString codeStr;
    int begin = 1, length = 0;
    // The code rule is read from the current row, so the first row is made current beforehand.
    gdsProgMain->First();
    gdsProgMain->GetCodeRule(codeStr, begin, length);
    TFrmModifyCompName form(this);
    form.setWindowTitle(Text("S1509"));
    form.ShowCustomer = true;
    form.EdOldName->setText(gProgName);
    form.EdNewName->setText(gProgName + QStringLiteral("-1"));
    form.PCode->show();
    form.Edt_Code->setText(codeStr);
    form.SeBegin->setValue(begin);
    form.SeLength->setValue(length);
    // A preview only: RenameProgram gets the code text, begin and length from their own controls,
    // not this result.
    form.Edt->setText(ProgramFileRules::IdentificationCode(codeStr, begin, length));
    if (form.exec() != QDialog::Accepted)
        return;
    const QString refusal = RenameProgram(form.NewName(), form.DBLCType->currentText(), form.Edt_Code->text(),
                                          form.SeBegin->value(), form.SeLength->value());
    // The text of S4081 has a %s for the file path, so it cannot go through ShowRefusal, which
    // shows texts unfilled. The caption changes only when the refusal is empty.
    if (refusal == QLatin1String("S4081"))
        gPublicFunc.ShowDialog(Text("S4081").replace(QLatin1String("%s"), ProgramFile(gProgName)),
                               kDialogError, true);
    else if (!refusal.isEmpty())
        ShowRefusal(refusal);
    else
        SetCaptionOfProgram();
}

void TFrmMain::ActFileSaveToLocalExecute()
{
    if (RunActive() || !gEditMode.load())
        return;
    if (!gProgramOpen.load() || !gSideDataManage || !gdsProgMain || !gdsProgMain->HasRecords()) {
        gPublicFunc.ShowTimedMessage(Text("S1488"));
        return;
    }
    // The window takes no input while the file is written. No return may come between here and
    // setEnabled(true), or the window would stay disabled.
    setEnabled(false);
    if (gFormPublicFunc)
        gFormPublicFunc->SetResultText(Text("S1609"), Qt::black);
    const QString localFile = ResolveCaseInsensitive(gAppPath, QStringLiteral("LocalDB.Dat"));
    // Comes before the save because a file marked read-only would refuse the write.
    ClearReadOnlyAttr(localFile);
    if (gSideDataManage->SaveToFile(localFile))
        gPublicFunc.ShowTimedMessage(Text("S1438"));
    if (gFormPublicFunc)
        gFormPublicFunc->SetResultText(QString(), Qt::black);
    setEnabled(true);
}

void TFrmMain::ActFileUniteProgExecute()
{
    if (RunActive() || !gProgramOpen.load())
        return;
    TFrmFileLoad load(QStringLiteral("Load"), this);
    load.setWindowTitle(Text("S2512"));
    if (load.exec() != QDialog::Accepted)
        return;
    const QString other = load.ProgName();
    // No chosen name, the open program itself or a name that CheckFileName refuses ends the merge
    // without a message.
    if (other.isEmpty() || other == gProgName || !CheckFileName(other).isEmpty())
        return;
    TFrmModifyCompName form(this);
    form.setWindowTitle(Text("S1492"));
    form.EdOldName->setText(gProgName);
    form.EdNewName->setText(gProgName + QStringLiteral("-1"));
    if (form.exec() != QDialog::Accepted)
        return;
    const QString newName = form.NewName();
    // Checked before MergeUnderName runs, so a refused name ends the action with nothing merged.
    if (const QString refusal = CheckMergeName(newName); !refusal.isEmpty()) {
        ShowRefusal(refusal);
        return;
    }
    if (!MergeUnderName(other, newName))
        return;
    SetCaptionOfProgram();
    ActFileSaveExecute();
}

void TFrmMain::ActFileExportCadExecute()
{
    if (RunActive() || !gProgramOpen.load() || !gSideDataManage || !gSideDataManage->ProgSide)
        return;
    // Holds the facade's links off and the wait cursor on for the rest of the handler. As a local
    // object it undoes both on each return below, including a cancelled file choice and a failed
    // write.
    struct Detached
    {
        Detached()
        {
            if (gFormPublicFunc) {
                gFormPublicFunc->SetStandardLinksActive(false);
                gFormPublicFunc->SetNcDataLinksActive(false);
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        ~Detached()
        {
            if (gFormPublicFunc) {
                // Links come back in the reverse of the order in which they were switched off.
                gFormPublicFunc->SetNcDataLinksActive(true);
                gFormPublicFunc->SetStandardLinksActive(true);
            }
            // Qt stacks override cursors, so the one set in the constructor needs exactly one
            // restore.
            QApplication::restoreOverrideCursor();
        }
    } detached;
    const QString chosen =
        TheDialogs().ChooseSaveFile(ActFileExportCad->text(), gAppPath, QStringLiteral("*.TxT"));
    if (chosen.isEmpty())
        return;
    // Stays empty when the side table has no records, and the file is still written.
    QString sideName;
    if (gSideDataManage->ProgSide->HasRecords())
        gSideDataManage->ProgSide->GetSideName(sideName);
    if (!WriteNcFile(NcExportFileName(chosen), sideName)) {
        gPublicFunc.ShowDialog(Text("S2365") + NcExportFileName(chosen), kDialogError, true);
        return;
    }
    gPublicFunc.ShowDialog(Text("S2311"), kDialogHint, true);
}
