#pragma once
// The hidden form that carries the code-window readers. The machine program's main block creates its
// one instance, gFrmBarcodeData, after login; it is never shown. The readers and their operations
// are still to be added.

#include <QWidget>

class TFrmBarcodeData : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmBarcodeData(QWidget *parent = nullptr);
    ~TFrmBarcodeData() override;
};

extern TFrmBarcodeData *gFrmBarcodeData;
