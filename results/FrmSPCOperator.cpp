/*
 * Asks the SPC database for its operator names and lets the user pick or type one, with a
 * password. The first show fills the list and records in ListOpen whether the database was there,
 * and the OK handler goes by that flag before it has the pair checked. An accepted name is left in
 * ReviewOperator for the caller to read after the dialog closes.
 */
#include "results/FrmSPCOperator.h"
#include "results/FormTexts.h"

#include "foundation/HqmConnection.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/MessageTable.h"
#include "results/SpcStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const FormText kTexts[] = {
    {"Caption", {"更换操作员", "Login", "更換操作員", "オペレーター変更"}},
    {"User", {"用户名", "User Name", "用戶名", "ユーザー名"}},
    {"Password", {"口令", "Password", "口令", "パスワード"}},
    {"OK", {"确定", "OK", "確定", "OK"}},
    {"Cancel", {"取消", "Cancel", "取消", "キャンセル"}},
};

} // namespace

TFrmSPCOperator::TFrmSPCOperator(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSPCOperator"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    DBLCOper = new QComboBox(this);
    DBLCOper->setObjectName(QStringLiteral("DBLCOper"));
    DBLCOper->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed text to the list of
    // operators.
    DBLCOper->setInsertPolicy(QComboBox::NoInsert);
    DBLCOper->setMinimumWidth(180);
    Edt_Psw = new QLineEdit(this);
    Edt_Psw->setObjectName(QStringLiteral("Edt_Psw"));
    Edt_Psw->setEchoMode(QLineEdit::Password);
    form->addRow(Label1, DBLCOper);
    form->addRow(Label2, Edt_Psw);
    root->addLayout(form);
    // Sets both button pointers, so it has to run before the connect and before Retranslate, which
    // use them.
    WidgetHelpers::AddOkCancelRow(this, root, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // A value outside 1 to 4, such as 0 or 5, starts the dialog in language 1.
    siLang1->SetActiveLanguage(gLanguage.load() >= 1 && gLanguage.load() <= 4 ? gLanguage.load() : 1);
    Retranslate();
}

QString TFrmSPCOperator::Text(const QString &id) const
{
    return FormTextOrId(kTexts, id, siLang1->ActiveLanguage());
}

void TFrmSPCOperator::SetLanguage(int language, const QFont &font)
{
    siLang1->SetActiveLanguage(language);
    setFont(font);
    Retranslate();
}

void TFrmSPCOperator::Retranslate()
{
    setWindowTitle(Text(QStringLiteral("Caption")));
    Label1->setText(Text(QStringLiteral("User")));
    Label2->setText(Text(QStringLiteral("Password")));
    BitBtn1->setText(Text(QStringLiteral("OK")));
    BitBtn2->setText(Text(QStringLiteral("Cancel")));
}

void TFrmSPCOperator::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event again after a hide; the flag keeps a later show from clearing what was
    // typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TFrmSPCOperator::FormShow()
{
    DBLCOper->clear();
    ListOpen = SpcConnection::SpcConnected();
    if (!ListOpen)
        return false;
    DBLCOper->addItems(SpcStore().operatorNames());
    if (DBLCOper->count() > 0)
        DBLCOper->setCurrentIndex(0);
    return true;
}

bool TFrmSPCOperator::BitBtn1Click()
{
    if (!ListOpen)
        return false;
    // The name is looked up without outer spaces, but kept as typed: " Li " is checked as "Li".
    const QString typed = DBLCOper->currentText();
    if (!SpcStore().checkOperator(typed.trimmed(), Edt_Psw->text()))
        return false;
    ReviewOperator = typed;
    accept();
    return true;
}
