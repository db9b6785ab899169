#pragma once
// The name counters of the open program, in memory only: for each table ("BZ" standard names,
// "COMP" component names) and name prefix, the highest running number in use. New standard and
// component names are made from them; they are built again whenever a program is opened or its
// unused standards are purged.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsNameMaxID : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    // Makes the counters anew from the names of the standards (field CompName) and of the
    // components (CompName under the types whose PreChar is the prefix). Afterwards the filters of
    // compTypes and components are off and components is ordered by YJID, also after an error.
    void Build(const TDataSetRW &standards, TDataSetRW &compTypes, TDataSetRW &components);
    // The counter of both keys (exact match); 0 when there is none. Always true.
    bool GetMaxID(const QString &tableName, const QString &nameId, int &maxId);
    // Makes the counter (at 0) when it is missing, then raises it to n when n is larger. Always true.
    bool RaiseMaxID(const QString &tableName, const QString &nameId, int n);
};

// The prefix of a standard name (as written, e.g. "R0603" of "R0603-007", "QN" of "QN-05") and the
// number in the three characters after the prefix and its separator (0 when they hold no digits).
// False for a name of no known prefix.
bool ParseStandardName(const QString &name, QString &prefix, int &number);

// The number a component name ends with ("R0100" 100, "R105" 105); 0 when it ends in no digit.
int CompNameNumber(const QString &name);
