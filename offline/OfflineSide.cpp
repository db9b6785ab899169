/*
 * Answers which board side is current, from a replaceable source or else from the program
 * document.
 */
#include "offline/OfflineSide.h"

#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"

namespace {

OfflineSideSource &Source()
{
    static OfflineSideSource source;
    return source;
}

bool DocumentSide(OfflineSide &side)
{
    if (!gProgramOpen.load() || !gSideDataManage || !gSideDataManage->ProgSide ||
        !gSideDataManage->ProgSide->HasRecords())
        return false;
    const TdsProgSide &sides = *gSideDataManage->ProgSide;
    double x0 = 0, y0 = 0;
    bool inner = false;
    return sides.GetSideName(side.name) && sides.GetBoardRect(x0, y0, side.widthMm, side.heightMm, inner);
}

} // namespace

bool CurrentOfflineSide(OfflineSide &side)
{
    // An empty std::function tests false, so the document answers until a source is set, and again
    // once an empty one replaces it.
    return Source() ? Source()(side) : DocumentSide(side);
}

void SetOfflineSideSource(OfflineSideSource source)
{
    Source() = std::move(source);
}
