#pragma once
// Stream ProgM of a program file, one row: program name and customer type, track width, format
// version and the board-code rule. The object also keeps the highest component number (YJID) of the
// open program, which the program document sets when it opens the program.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsProgMain : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetTypeAndName(QString &progTypeId, QString &progName) const;
    bool SetTypeAndName(const QString &progTypeId, const QString &progName);
    bool GetTrackWidthMm(double &trackWidthMm) const;
    bool SetTrackWidthMm(double trackWidthMm);
    bool GetDBver(int &dbVer) const;
    bool SetDBver(int dbVer);
    bool GetMemo(QString &memo) const;
    bool SetMemo(const QString &memo);
    // Sample board code and the part of it (first character, length) that selects the program.
    bool GetCodeRule(QString &codeStr, int &beginStr, int &lengthStr) const;
    bool SetCodeRule(const QString &codeStr, int beginStr, int lengthStr);

    int YJID() const { return m_yjid; }
    void SetYJID(int yjid) { m_yjid = yjid; }

private:
    int m_yjid = 0;
};
