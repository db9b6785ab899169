#include "foundation/WidgetDialogs.h"

#include "foundation/BaseForm.h"
#include "foundation/FrmDialog.h"
#include "foundation/FrmInput.h"
#include "foundation/FrmMessageAvi.h"
#include "foundation/FrmMsg.h"
#include "foundation/core/MessageTable.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <memory>

bool WidgetDialogs::ShowDialog(const QString &text, int kind, bool okDefault)
{
    // The start-up dialog serves when it is free; a nested call gets a fresh window instead of
    // taking over the open one.
    std::unique_ptr<TFrmDialog> own;
    TFrmDialog *dialog = gFrmDialog;
    if (!dialog || dialog->isVisible()) {
        own = std::make_unique<TFrmDialog>();
        dialog = own.get();
    }
    QPointer<TFrmDialog> guard(dialog);
    dialog->Prepare(text, kind, okDefault);
    dialog->exec();
    return guard && guard->Result() == 1;
}

void WidgetDialogs::ShowTimedMessage(const QString &text)
{
    auto *message = new TFrmMsg(text);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->exec();
}

void WidgetDialogs::ShowWaitWindow(const QString &text, bool show)
{
    if (show) {
        if (!gFrmMessageAvi)
            gFrmMessageAvi = new TFrmMessageAvi();
        gFrmMessageAvi->SetText(text);
        gFrmMessageAvi->show();
        gFrmMessageAvi->raise();
    } else if (gFrmMessageAvi) {
        gFrmMessageAvi->close();
    }
}

bool WidgetDialogs::InputBox(const QString &caption, QString &value)
{
    TFrmInput form;
    gFrmInput = &form;
    form.Edit1->setText(value);
    form.setWindowTitle(caption.isEmpty() ? QStringLiteral("Input") : caption);
    form.siLang1->SetActiveLanguage(gLanguage.load());
    const bool ok = form.exec() == QDialog::Accepted;
    if (ok)
        value = form.Edit1->text();
    gFrmInput = nullptr;
    return ok;
}

QString WidgetDialogs::ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QStringList WidgetDialogs::ChooseOpenFiles(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, folder, filter);
}

QString WidgetDialogs::ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString WidgetDialogs::ChooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

void InstallWidgetDialogs()
{
    static WidgetDialogs dialogs;
    SetDialogs(&dialogs);
    TBaseForm::RegisterLanguageHook();
}
