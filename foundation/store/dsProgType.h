#pragma once
// Table ProgType of SysConfigure.dat: the program types (customers), key ProgTypeId. Not
// change-tracked.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsProgType : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    bool GetNameParent(QString &progTypeName, QString &parentTypeId) const;
    bool SetNameParent(const QString &progTypeName, const QString &parentTypeId);
    // SortId is a float field handled as an integer (the getter rounds half to even).
    bool GetIdSort(QString &progTypeId, int &sortId) const;
    bool SetIdSort(const QString &progTypeId, int sortId);
};
