#pragma once
// The solder-paste binary view "锡膏二值图": the classified picture of a window for one sample, with
// the solder area (and the hidden background area) in mm2 formatted "0.0000".

#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class TFrmSolderRegView : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSolderRegView(QWidget *parent = nullptr);

    void ShowResult(const Bitmap24 &picture, double area, double otherArea);

    QScrollArea *ScbBz;
    QLabel *ImgBztEzh, *Label22, *Label1;
    QLineEdit *EdSnAreaBz, *EdSnCircleBz;
    QPushButton *BtnClose;

    void BtnCloseClick();
};
