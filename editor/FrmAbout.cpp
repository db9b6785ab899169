/*
 * Builds a window of version and contact labels with a close button, plus a database update button
 * that is visible only while a program is open.
 */
#include "editor/FrmAbout.h"

#include "editor/FormPublicFunc.h"
#include "foundation/ProgramOpen.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAbout::TFrmAbout(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    LblVersion = label("LblVersion", QString::fromLatin1(kCaptionVersion));
    LblProduct = label("LblProduct", QStringLiteral("自动光学检测机"));
    LblCompany = label("LblCompany", QStringLiteral("Inspection systems department"));
    LblMail = label("LblMail", QStringLiteral("Service: see the machine's documentation"));
    LblWeb = label("LblWeb", QStringLiteral("Updates: ask your service partner"));
    BtnUpdate = new QPushButton(QStringLiteral("更新数据库"), this);
    BtnUpdate->setObjectName(QStringLiteral("BtnUpdate"));
    // Keeps the Enter key from starting the update merely because this button has the focus.
    BtnUpdate->setAutoDefault(false);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto *layout = new QVBoxLayout(this);
    // The widgets already belong to the form, which deletes them; the layout only arranges them.
    for (QLabel *l : {LblVersion, LblProduct, LblCompany, LblMail, LblWeb})
        layout->addWidget(l);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnUpdate);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);
    // The host is looked up at the click, so one installed after the form was built is used.
    connect(BtnUpdate, &QPushButton::clicked, this, [] { TheProgramOpenHost().UpgradeProgramData(); });
    connect(BtnClose, &QPushButton::clicked, this, &TFrmAbout::accept);
    BtnUpdate->setVisible(gProgramOpen.load());
}

void TFrmAbout::FormShow()
{
    TBaseForm::FormShow();
    // The constructor's setting may be out of date, since a program can be opened or closed
    // between construction and showing.
    BtnUpdate->setVisible(gProgramOpen.load());
}
