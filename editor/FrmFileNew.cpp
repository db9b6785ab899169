/*
 * Collects the data of a new program, creates its file, enters it in the program list and opens
 * it. While the user types, two spin boxes cut an identification code out of the full board code,
 * through helpers that work on a CodeBoxes set. Confirming runs in a fixed order: check, folder,
 * close the open program, create the file, list it, open it, then fill its main record and save.
 * An early return leaves the window open, and accept is reached just at the very end.
 */
#include "editor/FrmFileNew.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmFileGrid.h"
#include "editor/ProgramFileRules.h"
#include "foundation/ProgramList.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgType.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace ProgramFileRules;

TFrmFileNew::TFrmFileNew(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmFileNew"));
    setWindowTitle(QStringLiteral("新建程序"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    // Names the widget and returns it as QWidget; each cast below restores the type that was
    // created in the same expression.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    EdProgName = static_cast<QLineEdit *>(named(new QLineEdit(this), "EdProgName"));
    DBLCType = static_cast<QComboBox *>(named(new QComboBox(this), "DBLCType"));
    Memo1 = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(this), "Memo1"));
    Edt_Code = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edt_Code"));
    SeBegin = static_cast<QSpinBox *>(named(new QSpinBox(this), "SeBegin"));
    SeLength = static_cast<QSpinBox *>(named(new QSpinBox(this), "SeLength"));
    Edt = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edt"));
    BtnConfirm =
        static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("确定"), this), "BtnConfirm"));
    BtnCancel = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("取消"), this), "BtnCancel"));
    // The range comes before the value, since a spin box clamps a value to the range it has at
    // that time. Both are set before the signals are connected, so ShowCode does not run yet.
    SeBegin->setRange(kCodeBeginMin, kCodeBeginMax);
    SeBegin->setValue(kCodeBeginMin);
    SeLength->setRange(kCodeLengthMin, kCodeLengthMax);
    SeLength->setValue(kCodeLengthMin);
    Edt->setReadOnly(true);
    BtnConfirm->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("程序名"), EdProgName);
    form->addRow(QStringLiteral("客户"), DBLCType);
    form->addRow(QStringLiteral("备注"), Memo1);
    form->addRow(QStringLiteral("条码"), Edt_Code);
    auto *code = new QHBoxLayout;
    code->addWidget(SeBegin);
    code->addWidget(SeLength);
    code->addWidget(Edt);
    form->addRow(QStringLiteral("识别码"), code);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    form->addRow(buttons);

    // The customer box lists the customers and starts on the table's current row.
    DBLCType->addItems(CustomerNames(gdsProgType));
    QString current, currentParent;
    if (gdsProgType && gdsProgType->HasRecords())
        gdsProgType->GetNameParent(current, currentParent);
    // If the name is not found, the index is -1 and the box starts with nothing chosen; its text
    // is then empty when CheckNewProgram gets it.
    DBLCType->setCurrentIndex(DBLCType->findText(current));

    // The shown code follows the spin boxes; typing in Edt_Code alone does not refresh it.
    connect(SeBegin, &QSpinBox::valueChanged, this, &TFrmFileNew::ShowCode);
    connect(SeLength, &QSpinBox::valueChanged, this, &TFrmFileNew::ShowCode);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmFileNew::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFileNew::reject);
}

void ShowCodeBoxes(const CodeBoxes &boxes)
{
    boxes.shown->setText(IdentificationCode(boxes.code->text(), boxes.begin->value(), boxes.length->value()));
}

// Adapts the length after Enter and leaves everything alone when the length is already right.
void CodeBoxesEnter(const CodeBoxes &boxes)
{
    const int length = LengthAfterEnter(boxes.code->text(), boxes.begin->value(), boxes.length->value());
    if (length != boxes.length->value()) {
        // The value must be set before the text: in this window the change runs ShowCode, which
        // writes the cut code, and the next line then replaces that with the full code.
        boxes.length->setValue(length);
        boxes.shown->setText(boxes.code->text());
    }
}

void TFrmFileNew::ShowCode()
{
    ShowCodeBoxes({Edt_Code, SeBegin, SeLength, Edt});
}

// Enter in the code box adjusts the length, and the key still goes on to the base form.
bool TFrmFileNew::FormKeyDown(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Edt_Code)
        CodeBoxesEnter({Edt_Code, SeBegin, SeLength, Edt});
    return TBaseForm::FormKeyDown(event);
}

void TFrmFileNew::BtnConfirmClick()
{
    const QString name = EdProgName->text().trimmed();
    const QString customer = DBLCType->currentText();
    const QString memo = Memo1->toPlainText();
    // The result is the key of a message, and an empty one means that the entries are accepted.
    // Nothing has been changed on disk or in the tables up to here.
    const QString refusal = CheckNewProgram(name, customer, memo, gdsProgList);
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(refusal));
        return;
    }
    if (!gPublicFunc.ForceFolder(AppFile(QStringLiteral("Data"))))
        return;
    const QString path = AppFile(QStringLiteral("Data/") + name + QStringLiteral(".Dat"));
    // The open program is closed before the new file is made, so the two do not overlap in the
    // shared program tables.
    gPublicFunc.CloseProgram();
    if (!CreateProgramFile(path)) {
        gPublicFunc.ShowTimedMessage(
            gPublicFunc.GetMsgText(QStringLiteral("S2475")).replace(QLatin1String("%s"), name));
        return;
    }
    // The code is cut anew from the boxes instead of read from Edt, which may be out of date if
    // the text was changed after the last refresh.
    const QString code = IdentificationCode(Edt_Code->text(), SeBegin->value(), SeLength->value());
    ProgramList::AddProgramToList(name, QString(), customer, memo);
    // The new row is looked up again by name, ignoring case, so the edit does not depend on where
    // AddProgramToList leaves the table. The field set by SetAppFilePath receives the
    // identification code here, not a path.
    if (gdsProgList && gdsProgList->Locate(QStringLiteral("ProgName"), name, loCaseInsensitive)) {
        gdsProgList->Edit();
        gdsProgList->SetAppFilePath(code);
        gdsProgList->Post();
        gdsProgList->SaveToFile(AppFile(QStringLiteral("MyProgList.cds")));
    }
    gPublicFunc.OpenProgram(path, 0, false);
    // Success is judged by the global flag. Without an open program there is no main record to
    // fill, so the window stays open.
    if (!gProgramOpen.load() || !gdsProgMain)
        return;
    // An empty main table gets its first record; otherwise the existing one is changed, so no
    // second record is added.
    if (!gdsProgMain->HasRecords())
        gdsProgMain->Append();
    else
        gdsProgMain->Edit();
    // The track width starts from the position that the motion object reports for index 0, or 0.0
    // when there is no motion object.
    gdsProgMain->SetTrackWidthMm(gMotion ? gMotion->GetZPosition(0) : 0.0);
    gdsProgMain->SetTypeAndName(customer, name);
    gdsProgMain->SetDBver(kCurrentProgDBver);
    gdsProgMain->SetMemo(memo);
    // Here the full code is stored with begin and length, so the cut can be repeated later; the
    // list row holds just the result.
    gdsProgMain->SetCodeRule(Edt_Code->text(), SeBegin->value(), SeLength->value());
    gdsProgMain->Post();
    gProgName = name;
    gProgTypeId = customer;
    if (gFormPublicFunc)
        gFormPublicFunc->SetMainCaption(name + QLatin1Char(',') + customer);
    // Saved after Post, to the same path that was created and opened above, so the file contains
    // the main record just filled in.
    if (gSideDataManage)
        gSideDataManage->SaveToFile(path);
    accept();
}
