/*
 * Runs a window with two pages, one for a component's new name and customer, the other for
 * choosing the customer of an import. The constructor fills both customer boxes from the same
 * table and starts on the name page; ShowImportPage switches. The choices stay in the widgets, and
 * NewName, CustomerId and ImportCustomerId read them from there. The name page ends with accept
 * once the name passes its checks, while the import page records its confirmation in m_confirmed
 * and simply closes.
 */
#include "editor/FrmModifyCompName.h"

#include "editor/FrmFileNew.h"
#include "editor/ProgramFileRules.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/dsProgType.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ProgramFileRules;

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The customers of the system configuration: shown ProgTypeName, key ProgTypeID, in table order.
void FillCustomers(QComboBox &box)
{
    // Cleared before the table check, so a missing or inactive table leaves an empty box rather
    // than old entries.
    box.clear();
    if (!gdsProgType || !gdsProgType->Active())
        return;
    AllRows all(*gdsProgType);
    for (gdsProgType->First(); !gdsProgType->Eof(); gdsProgType->Next()) {
        // Declared inside the loop, so no text from the previous row can carry over.
        QString id, name, parent;
        int sort = 0;
        gdsProgType->GetIdSort(id, sort);
        gdsProgType->GetNameParent(name, parent);
        // The key travels as item data; CustomerId and ImportCustomerId return it through
        // currentData.
        box.addItem(name, id);
    }
}

} // namespace

TFrmModifyCompName::TFrmModifyCompName(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmModifyCompName"));
    setWindowTitle(QStringLiteral("修改元件名称"));
    auto *outer = new QVBoxLayout(this);
    Pages = Named(new QStackedWidget(this), "Pages");
    outer->addWidget(Pages);

    TsName = Named(new QWidget(Pages), "TsName");
    EdOldName = Named(new QLineEdit(TsName), "EdOldName");
    EdOldName->setReadOnly(true);
    EdNewName = Named(new QLineEdit(TsName), "EdNewName");
    LblType = Named(new QLabel(QStringLiteral("客户"), TsName), "LblType");
    DBLCType = Named(new QComboBox(TsName), "DBLCType");
    PCode = Named(new QWidget(TsName), "PCode");
    Edt_Code = Named(new QLineEdit(PCode), "Edt_Code");
    SeBegin = Named(new QSpinBox(PCode), "SeBegin");
    SeLength = Named(new QSpinBox(PCode), "SeLength");
    Edt = Named(new QLineEdit(PCode), "Edt");
    // Ranges and values are set before the change signals are connected, so ShowCode does not run
    // while the window is still being built.
    SeBegin->setRange(kCodeBeginMin, kCodeBeginMax);
    SeBegin->setValue(kCodeBeginMin);
    SeLength->setRange(kCodeLengthMin, kCodeLengthMax);
    SeLength->setValue(kCodeLengthMin);
    Edt->setReadOnly(true);
    auto *codeLayout = new QHBoxLayout(PCode);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(Edt_Code, 2);
    codeLayout->addWidget(SeBegin);
    codeLayout->addWidget(SeLength);
    codeLayout->addWidget(Edt, 1);
    PCode->hide();
    BtnConfirm = Named(new QPushButton(QStringLiteral("确定"), TsName), "BtnConfirm");
    BtnCancel = Named(new QPushButton(QStringLiteral("取消"), TsName), "BtnCancel");
    // Without this, Enter in one of the edits could press Confirm through the dialog's
    // auto-default handling, although Enter in Edt_Code has its own meaning in FormKeyDown.
    BtnConfirm->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    auto *form = new QFormLayout(TsName);
    form->addRow(QStringLiteral("原名称"), EdOldName);
    form->addRow(QStringLiteral("新名称"), EdNewName);
    form->addRow(LblType, DBLCType);
    form->addRow(PCode);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    form->addRow(buttons);
    Pages->addWidget(TsName);

    TsImport = Named(new QWidget(Pages), "TsImport");
    DBLookupComboboxEh1 = Named(new QComboBox(TsImport), "DBLookupComboboxEh1");
    BitBtn1 = Named(new QPushButton(QStringLiteral("确定"), TsImport), "BitBtn1");
    BitBtn1->setAutoDefault(false);
    ProgressBar1 = Named(new QProgressBar(TsImport), "ProgressBar1");
    auto *importLayout = new QVBoxLayout(TsImport);
    importLayout->addWidget(DBLookupComboboxEh1);
    importLayout->addWidget(BitBtn1);
    importLayout->addWidget(ProgressBar1);
    Pages->addWidget(TsImport);

    // The open program's customer is preselected in both boxes.
    FillCustomers(*DBLCType);
    FillCustomers(*DBLookupComboboxEh1);
    // gProgTypeId is compared with the shown names, not with the keys in the item data. No match
    // gives -1, which leaves both boxes without a selection. One index serves both because they
    // were filled in the same order.
    const int current = DBLCType->findText(gProgTypeId);
    DBLCType->setCurrentIndex(current);
    DBLookupComboboxEh1->setCurrentIndex(current);
    Pages->setCurrentWidget(TsName);
    m_confirmed = 0;

    connect(SeBegin, &QSpinBox::valueChanged, this, &TFrmModifyCompName::ShowCode);
    connect(SeLength, &QSpinBox::valueChanged, this, &TFrmModifyCompName::ShowCode);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmModifyCompName::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmModifyCompName::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmModifyCompName::BitBtn1Click);
}

void TFrmModifyCompName::ShowImportPage(bool on)
{
    Pages->setCurrentWidget(on ? TsImport : TsName);
}

// A name of blanks only comes out empty. BtnConfirmClick checks this trimmed text, so callers
// should read the name here and not from the edit.
QString TFrmModifyCompName::NewName() const
{
    return EdNewName->text().trimmed();
}

// Empty when nothing is selected, as after a failed preselection or with an empty customer table.
QString TFrmModifyCompName::CustomerId() const
{
    return DBLCType->currentIndex() >= 0 ? DBLCType->currentData().toString() : QString();
}

QString TFrmModifyCompName::ImportCustomerId() const
{
    return DBLookupComboboxEh1->currentIndex() >= 0 ? DBLookupComboboxEh1->currentData().toString()
                                                    : QString();
}

void TFrmModifyCompName::FormShow()
{
    TBaseForm::FormShow();
    // ShowCustomer is read at show time, so it has to be set before the window is shown. Hiding
    // the box does not clear it: CustomerId still returns the preselected customer.
    LblType->setVisible(ShowCustomer);
    DBLCType->setVisible(ShowCustomer);
    // Once BitBtn1Click has set m_confirmed, showing the window again leaves the import page's
    // button and customer box disabled, so the choice cannot be changed.
    BitBtn1->setEnabled(m_confirmed == 0);
    DBLookupComboboxEh1->setEnabled(m_confirmed == 0);
}

// Runs when either spin box changes. Typing in Edt_Code does not trigger it; that box acts on
// Enter.
void TFrmModifyCompName::ShowCode()
{
    ShowCodeBoxes({Edt_Code, SeBegin, SeLength, Edt});
}

bool TFrmModifyCompName::FormKeyDown(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. The event goes on to the
    // base form in either case, and the base form's answer is returned.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Edt_Code)
        CodeBoxesEnter({Edt_Code, SeBegin, SeLength, Edt});
    return TBaseForm::FormKeyDown(event);
}

void TFrmModifyCompName::BtnConfirmClick()
{
    const QString name = NewName();
    // An empty name is ignored silently and a name with bad characters gets a timed message; both
    // leave the window open for another try.
    if (name.isEmpty())
        return;
    if (HasBadNameChars(name)) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S2361")));
        return;
    }
    accept();
}

void TFrmModifyCompName::BitBtn1Click()
{
    // Set before close so that anything run by the closing already sees the confirmation. This
    // flag, not an accept, tells a confirmed import from a window that was merely closed.
    m_confirmed = 1;
    close();
}
