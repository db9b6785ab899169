#pragma once
// The about box "关于": the version, the product line and the maker's lines, and the update of the
// open program's data to the current format.

#include "foundation/BaseForm.h"

class QLabel;
class QPushButton;

class TFrmAbout : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    QLabel *LblVersion;
    QLabel *LblProduct;
    QLabel *LblCompany;
    QLabel *LblMail;
    QLabel *LblWeb;
    QPushButton *BtnUpdate;
    QPushButton *BtnClose;
    TsiLang *siLang1;

protected:
    void FormShow() override;
};
