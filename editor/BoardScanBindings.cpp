/*
 * Connects mark search, offline export and the form facade to the scanning code through callbacks.
 * Registration copies each set of bindings, replaces some members and stores it back, so the other
 * members survive. The callbacks read the globals when called, not when registered.
 */
#include "editor/BoardScanBindings.h"

#include "editor/FormPublicFunc.h"
#include "foundation/OfflineExport.h"
#include "foundation/store/MarkSearch.h"
#include "machine/BoardCodes.h"
#include "machine/CreateSLT.h"
#include "machine/ReadCode.h"

#include <memory>

namespace {

// Not owned here; the mark search callback uses whichever view is set at the time of the scan.
IScanView *gMiniatureScanView = nullptr;

} // namespace

void SetMiniatureScanView(IScanView *view)
{
    gMiniatureScanView = view;
}

void RegisterBoardScanBindings(InputBoardCodesForm boardCodes, SingleCodeForm singleCode)
{
    MarkSearchBindings marks = TheMarkSearchBindings();
    marks.ScanSide = [](double x0, double y0, double width, double height, double displayScale,
                        Bitmap24 &picture) {
        return ScanSideMiniature(gMiniatureScanView, x0, y0, width, height, picture, displayScale);
    };
    SetMarkSearchBindings(std::move(marks));

    OfflineExportBindings offline = TheOfflineExportBindings();
    offline.CreateScanner = []() -> std::unique_ptr<IOfflineScanner> {
        return std::make_unique<OfflineScanner>(nullptr);
    };
    offline.ExpandPixel = [] { return gExpandPixel.load(); };
    SetOfflineExportBindings(std::move(offline));

    SetInputBoardCodesForm(std::move(boardCodes));
    // The facade must exist by now, otherwise its links are left unset and singleCode is dropped.
    if (gFormPublicFunc) {
        FacadeLinks links = gFormPublicFunc->Links();
        links.InputCode = std::move(singleCode);
        links.BoardCodeSource = [] { return gBarcodeMode.load(); };
        links.StopTriggeredScan = [] {
            if (gReadCode)
                gReadCode->StopScan();
        };
        gFormPublicFunc->SetLinks(links);
    }
}

// Clears the forms and the facade links only; the mark search and offline export callbacks stay
// registered.
void ReleaseBoardScanBindings()
{
    SetInputBoardCodesForm({});
    if (gFormPublicFunc) {
        FacadeLinks links = gFormPublicFunc->Links();
        links.InputCode = nullptr;
        links.BoardCodeSource = nullptr;
        links.StopTriggeredScan = nullptr;
        gFormPublicFunc->SetLinks(links);
    }
}
