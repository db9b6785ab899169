#pragma once
// The hidden form that carries the code readers: the image object, the linear, Data Matrix, QR and
// PDF417 readers and their manager, set up once at creation and registered as the set the code
// window reader decodes with. The machine program's main block creates its one instance,
// gFrmBarcodeData, after login; it is never shown. Its operations are those of the code-window
// reader (machine/CodeWindowReader.h).

#include "machine/CodeReaders.h"
#include "vision/Bitmap24.h"

#include <QString>
#include <QWidget>

class TFrmBarcodeData : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmBarcodeData(QWidget *parent = nullptr);
    ~TFrmBarcodeData() override;

    bool CutCodeWindow(Bitmap24 &target, double x0, double y0, double width, double height);
    bool DecodeWithPreprocess(Bitmap24 &bitmap, int colorMode, bool preprocess, QString &text, int readerType,
                              int brightnessOffset, int contrastPercent, int colorSubMode);
    void Decode(const Bitmap24 &bitmap, int readerType, QString &text);

    CodeReaders &Readers() { return m_readers; }

private:
    CodeReaders m_readers;
};

extern TFrmBarcodeData *gFrmBarcodeData;
