// The form facade's links to the serial scanner: the side's code source, and the stop of a scan
// that switches a scanner that is on off, or stops the line camera when that is the code source.

#include "editor/BoardScanBindings.h"

#include "editor/FormPublicFunc.h"
#include "foundation/OfflineExport.h"
#include "foundation/store/MarkSearch.h"
#include "machine/Avt.h"
#include "machine/BoardCodes.h"
#include "machine/ReadCode.h"
#include "machine/ScannerSettings.h"
#include "tests/machine/PtyPair.h"

#include <gtest/gtest.h>

TEST(ScannerLinks, StopTriggeredScanReachesTheScanner)
{
    const MarkSearchBindings savedMarks = TheMarkSearchBindings();
    const OfflineExportBindings savedOffline = TheOfflineExportBindings();
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    RegisterBoardScanBindings({}, {});
    const FacadeLinks links = facade.Links();
    ASSERT_TRUE(links.BoardCodeSource);
    ASSERT_TRUE(links.StopTriggeredScan);
    links.StopTriggeredScan(); // no scanner: nothing happens

    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    ScannerSettings settings;
    settings.deviceName = pty.slaveName;
    settings.openStr = QStringLiteral("T");
    settings.closeStr = QStringLiteral("P");
    {
        TReadCode reader(settings, false);
        ASSERT_EQ(gReadCode, &reader);
        reader.SendOpenStr();
        EXPECT_EQ(pty.Received(1), QByteArray("T"));

        tAvt camera;
        gAvt = &camera;
        camera.scanRunning = true;
        gBarcodeMode = kCodesFromLineCamera;
        EXPECT_EQ(links.BoardCodeSource(), 3);
        links.StopTriggeredScan();
        EXPECT_FALSE(camera.scanRunning);
        EXPECT_TRUE(reader.ScannerOn());

        gBarcodeMode = kCodesFromScanner;
        EXPECT_EQ(links.BoardCodeSource(), 1);
        links.StopTriggeredScan();
        EXPECT_EQ(pty.Received(1), QByteArray("P"));
        EXPECT_FALSE(reader.ScannerOn());
        gAvt = nullptr;
    }

    ReleaseBoardScanBindings();
    EXPECT_FALSE(facade.Links().StopTriggeredScan);
    EXPECT_FALSE(facade.Links().BoardCodeSource);
    gBarcodeMode = kCodesFromWindows;
    gFormPublicFunc = nullptr;
    SetMarkSearchBindings(savedMarks);
    SetOfflineExportBindings(savedOffline);
}
