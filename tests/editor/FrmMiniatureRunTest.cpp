// The board overview after a run of the demo board on the simulated machine: the components the run
// found NG are drawn in the NG colour, and only those.
#include "editor/FrmMiniature.h"

#include "editor/MiniatureDrawing.h"
#include "editor/MiniatureState.h"
#include "foundation/ProgramOpen.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/ThreadManage.h"
#include "tests/e2e/MachineSession.h"

#include <QCheckBox>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using e2e::MachineSession;

// The YJIDs of the run's NG table that carry an NG name.
QSet<int> NgComponentIds(TdsYJNG &table)
{
    QSet<int> ids;
    for (table.First(); !table.Eof(); table.Next()) {
        QString firstNg;
        table.GetFirstNGName(firstNg);
        int yjid = 0, standardId = 0, angle = 0;
        QString loc, name, item;
        table.GetComponent(yjid, standardId, angle, loc, name, item);
        if (!firstNg.isEmpty())
            ids.insert(yjid);
    }
    return ids;
}

} // namespace

// With review off the end of the test redraws the overview itself; with the local review the
// overview is redrawn by whoever changes it next. Either way the drawing marks exactly the
// components of the run's NG table in the NG colour.
TEST(OverviewAfterARun, NgComponentsInTheNgColour)
{
    const struct
    {
        const char *name;
        int reviewMode;
        bool redrawAfter;
    } cases[] = {{"review off", 0, false}, {"local review", 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DemoSetup setup = DefaultDemoSetup();
        VirtualBoard board = setup.board;
        ASSERT_TRUE(WithDefects(board, {{"R2", BoardDefect::Missing}, {"C1", BoardDefect::Shifted}}));
        MachineSession session(1);
        ASSERT_TRUE(session.Prepare(setup, board)) << session.Error().toStdString();
        const StartupEnd end = session.Run([&] {
            ASSERT_TRUE(gFrmMiniature);
            ASSERT_TRUE(session.OpenProgram());
            // A white picture under the outlines and no camera path: only the outlines have colour.
            gFrmMiniature->ChkDispPic->setChecked(false);
            gFrmMiniature->ChkDispJtLj->setChecked(false);
            gNgReviewMode = c.reviewMode;
            ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
            if (c.redrawAfter)
                TheStandardHelperHost().DrawMiniature();

            const QSet<int> ng = NgComponentIds(gThreadManage->YJNG());
            ASSERT_EQ(ng.size(), 2);
            const QImage &shown = gFrmMiniature->ShownPicture();
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white));
            const QColor ngColour = FromWindowsColour(gMiniatureColours.Ng);

            TSideDataManage &doc = *gSideDataManage;
            TdsNcCompM &comps = *doc.NcCompM;
            QSet<int> drawnNg;
            int checked = 0;
            for (comps.First(); !comps.Eof(); comps.Next()) {
                QString side;
                comps.GetSideName(side);
                if (side != doc.SideName)
                    continue;
                MiniatureDrawing::Component comp;
                comps.GetYJID(comp.YJID);
                comps.GetMarkID(comp.MarkID);
                comps.GetXmmYmm(comp.Xmm, comp.Ymm);
                double recorded = 0;
                comps.GetMmvsp1(recorded);
                QString name, loc;
                comps.GetSizeAngleNameScaled(comp.Width1, comp.Height1, recorded, comp.Jd, name, loc);
                const QPointF at = MiniatureDrawing::PositionOf(comp, doc.Marks);
                const QPoint centre =
                    MiniatureDrawing::BoardToPixel(at.x(), at.y(), gMiniatureScale, shown.height());
                const QPoint corner = MiniatureDrawing::Outline(centre, comp.Width1, comp.Height1, comp.Jd,
                                                                gMiniatureScale, gPixelsPerMm)[0];
                ASSERT_TRUE(shown.rect().contains(corner)) << loc.toStdString();
                ++checked;
                if (shown.pixelColor(corner) == ngColour)
                    drawnNg.insert(comp.YJID);
            }
            EXPECT_EQ(checked, static_cast<int>(setup.board.parts.size()));
            EXPECT_EQ(drawnNg, ng);
        });
        gNgReviewMode = 2;
        ASSERT_TRUE(session.Started()) << "the main block ended at " << static_cast<int>(end);
        ProgramOpen::CloseProgram();
    }
}
