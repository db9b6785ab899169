#include "machine/FrmBarcodeData.h"

TFrmBarcodeData *gFrmBarcodeData = nullptr;

TFrmBarcodeData::TFrmBarcodeData(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmBarcodeData"));
    setWindowTitle(QStringLiteral("BarcodeData"));
}

TFrmBarcodeData::~TFrmBarcodeData()
{
    if (gFrmBarcodeData == this)
        gFrmBarcodeData = nullptr;
}
