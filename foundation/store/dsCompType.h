#pragma once
// Table CompType of SysConfigure.dat: the component types, key CompTypeId. Not change-tracked.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsCompType : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    bool SetRow(const QString &compTypeId, const QString &compTypeName, const QString &parentTypeId,
                const QString &preChar, double sortId);
    // Makes sure the fifteen default types exist, named in the active language: an existing row
    // (id compared without regard to case) is renamed, a missing one appended. Nothing when the
    // table is not active.
    void EnsureDefaults();
};
