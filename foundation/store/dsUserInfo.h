#pragma once
// Table UserInfo of SysConfigure.dat: one row per user type ("Operator", "Programmer",
// "Administrator") with its password in stored (scrambled) form; empty = no password. Readers use
// Locate and the generic field access. Not change-tracked.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsUserInfo : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    // The password is passed already in its stored form.
    bool SetUser(const QString &userName, const QString &password);
};
