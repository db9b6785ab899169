#pragma once
// Stream Shield of a program file: rectangles (board mm) of a side whose components are left out
// of a run.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsShield : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool GetRect(double &zbx0, double &zby0, double &zbx1, double &zby1) const;
    bool SetRect(double zbx0, double zby0, double zbx1, double zby1);
    bool GetSideName(QString &sideName) const;
    bool SetSideName(const QString &sideName);
    bool GetSID(int &sid) const;
    bool SetSID(int sid);
};
