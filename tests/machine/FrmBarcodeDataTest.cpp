// The hidden code form: its readers get their settings at creation and are the ones decoding uses
// while it exists.

#include "machine/FrmBarcodeData.h"

#include "machine/CodeReaders.h"
#include "machine/CodeWindowReader.h"

#include <gtest/gtest.h>

TEST(TFrmBarcodeData, RegistersItsReadersWithTheirSettings)
{
    // Taken before the form exists, so the last check can tell by address that the same readers
    // are back.
    CodeReaders *before = &TheCodeReaders();
    {
        TFrmBarcodeData form;
        EXPECT_EQ(form.windowTitle(), "BarcodeData");
        CodeReaders &readers = TheCodeReaders();
        // Compares addresses: the global access must give the form's own readers, not a copy with
        // equal settings.
        EXPECT_EQ(&readers, &form.Readers());
        EXPECT_EQ(readers.linear.type_, 33279);
        EXPECT_EQ(readers.linear.ContrastMinLevel, 50);
        EXPECT_FALSE(readers.linear.CheckCharEnabled);
        EXPECT_TRUE(readers.matrix.AutoCellSize);
        EXPECT_EQ(readers.matrix.CellSize, 10);
        EXPECT_TRUE(readers.qr.AutoModelType);
        EXPECT_TRUE(readers.pdf417.AutoMatrixSize);
        for (int type = kReaderLinear; type <= kReaderPdf417; ++type) {
            SCOPED_TRACE(type);
            const VisionLib::CProBarcodeCtrl *reader = readers.Reader(type);
            // Must stop the test on null, as the next lines dereference the reader.
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(reader->ThreshNumHorzBlocks, 8);
            EXPECT_EQ(reader->ThreshType, 1);
            EXPECT_EQ(reader->ThreshValue, 128);
            EXPECT_FALSE(reader->LightCode);
        }
        EXPECT_EQ(readers.Reader(4), nullptr);
        // The old text shows that decoding an empty picture clears the result instead of leaving
        // it untouched.
        QString text = "old";
        form.Decode(Bitmap24(), kReaderQr, text);
        EXPECT_EQ(text, "");
    }
    // The form was destroyed at the end of the inner block, which must undo its registration.
    EXPECT_EQ(&TheCodeReaders(), before);
}
