#pragma once
// Table ActionInfo of SysConfigure.dat: the main window's actions as a tree (root id "0000") with
// the rights of the Programmer and Operator user types ("Y" = allowed). Readers use Locate and the
// generic field access. Not change-tracked.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsActionInfo : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    bool SetAction(const QString &id, const QString &parentId, const QString &actionName,
                   const QString &actionCaption, const QString &actionCaptionEng);
    // The texts are stored as given ("Y"/"N").
    bool SetRights(const QString &programmer, const QString &oper);
};
