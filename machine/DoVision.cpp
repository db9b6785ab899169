#include "machine/DoVision.h"

#include "machine/ThreadManage.h"

tDoVision::tDoVision(int index) : m_index(index)
{
}

tDoVision::~tDoVision() = default;

void tDoVision::TakeComponentLists(const TdsNcCompM &, const TdsNcCompD &)
{
}

void tDoVision::ProcessField(int field, const tJtEntry &, const Bitmap24 &picture)
{
    if (TheRunHooks().InspectField)
        TheRunHooks().InspectField(m_index, field, picture);
}
