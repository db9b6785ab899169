#pragma once
// The demo program's side opened as the run's document for the vision workers: the board lies
// square on the table at its offset, the camera has the setup's resolution, and the run's
// component and window lists are built from the side.

#include "foundation/AoiSys.h"
#include "foundation/StandardHelpers.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/RunLists.h"
#include "machine/RunState.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_generator/DemoProgram.h"
#include "vision/Zbzh.h"

#include <QDir>

namespace demorun {

// The demonstration program without defects written once into a folder of its own, shared by the
// tests of a test program.
class DemoFiles
{
public:
    static DemoFiles &Get()
    {
        static DemoFiles files;
        return files;
    }
    DemoSetup setup;
    TempFolder dir;
    QString program;
    QString error;
    bool ok = false;

private:
    DemoFiles()
    {
        setup = DefaultDemoSetup();
        setup.board.ClearDefects();
        program = dir.file(QStringLiteral("Data/Demo.Dat"));
        QDir().mkpath(dir.file(QStringLiteral("Data")));
        ok = WriteDemoProgram(setup, program, error);
    }
};

// Makes doc the program of the run: its standards bound, its tables unfiltered, the demo side
// current, the resolution and lens of the setup's camera, every mark in use found at the offset.
inline void PrepareDocument(TSideDataManage &doc, const DemoSetup &setup)
{
    gSideDataManage = &doc;
    StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
    doc.NcCompD->SetMaster(nullptr, QString());
    doc.NcCompM->SetFilter(QString());
    doc.NcCompD->SetFilter(QString());
    doc.SideName = QString::fromLatin1(kDemoSideName);

    const double ppm = setup.optics.pixelsPerMm;
    gPixelsPerMm = ppm;
    gAoiSys.PixelsPerMmX = ppm;
    gAoiSys.PixelsPerMmY = ppm;
    gAoiSys.LensAngle = 0;
    SetLensCoefficients(LensCoefficients::Default(ppm));
    for (TMarkData &mark : doc.Marks) {
        if (!mark.Used())
            continue;
        mark.Transform.SetFromMarks(nullptr, nullptr, nullptr, nullptr, 0, setup.boardOffsetX,
                                    setup.boardOffsetY, 0);
        mark.Found = true;
    }
}

// The run's tables of the side, the component and window lists built from the document.
struct RunTables
{
    TdsNcCompM components;
    TdsNcCompD windows;
    TdsYJNG yjng;
    TdsFrameNG frameNg;
    TdsJtImg jtNg;

    void Build(TSideDataManage &doc)
    {
        components.CreateTable();
        windows.CreateTable();
        yjng.CreateTable();
        frameNg.CreateTable();
        jtNg.CreateTable();
        ComponentListInput input;
        input.components = doc.NcCompM.get();
        input.windows = doc.NcCompD.get();
        input.side = doc.SideName;
        input.pixelsPerMm = gPixelsPerMm.load();
        BuildComponentLists(input, components, windows, yjng);
    }
};

} // namespace demorun
