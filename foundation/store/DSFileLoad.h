#pragma once
// The quick-load list FileLoad.cds: program names and their quick-load keys.

#include "foundation/store/DataSetRW.h"

#include <QString>

class tDSFileLoad : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    bool SetRow(const QString &progName, const QString &sid);
};
