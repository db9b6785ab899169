/*
 * Owns one set of code readers and registers it as the set that the code window functions decode
 * with. The constructor configures and registers the set, the three operations pass straight
 * through to the free functions, and the destructor withdraws the registration.
 */
#include "machine/FrmBarcodeData.h"

#include "machine/CodeWindowReader.h"

TFrmBarcodeData *gFrmBarcodeData = nullptr;

TFrmBarcodeData::TFrmBarcodeData(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmBarcodeData"));
    setWindowTitle(QStringLiteral("BarcodeData"));
    ApplyCodeReaderSettings(m_readers);
    SetCodeReaders(&m_readers);
}

TFrmBarcodeData::~TFrmBarcodeData()
{
    // Withdraws the set only while it is still the registered one, so a set registered later by
    // another owner stays in place.
    if (&TheCodeReaders() == &m_readers)
        SetCodeReaders(nullptr);
    if (gFrmBarcodeData == this)
        gFrmBarcodeData = nullptr;
}

bool TFrmBarcodeData::CutCodeWindow(Bitmap24 &target, double x0, double y0, double width, double height)
{
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::CutCodeWindow(target, x0, y0, width, height);
}

bool TFrmBarcodeData::DecodeWithPreprocess(Bitmap24 &bitmap, int colorMode, bool preprocess, QString &text,
                                           int readerType, int brightnessOffset, int contrastPercent,
                                           int colorSubMode)
{
    return ::DecodeWithPreprocess(bitmap, colorMode, preprocess, text, readerType, brightnessOffset,
                                  contrastPercent, colorSubMode);
}

void TFrmBarcodeData::Decode(const Bitmap24 &bitmap, int readerType, QString &text)
{
    ::DecodeCode(bitmap, readerType, text);
}
