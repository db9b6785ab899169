#pragma once
// Stream MQNG of a board result file (.NG): one row per board or block of the panel, with the
// board record key (test time stamp), machine, program, barcodes, area, counts and the fields the
// review writes. Getters marked tolerant leave their outputs as they are when an older result file
// lacks the field; setters marked tolerant then write nothing. Both still give the guard's result.

#include "foundation/core/DateTime.h"
#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsMarkQuoteNG : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetMachine(int &machineId, QString &pcName, QString &productLineId) const;
    bool SetMachine(int machineId, const QString &pcName, const QString &productLineId);
    bool GetQuantities(int &compQty, int &frameQty, int &ngCompQty) const;
    bool SetQuantities(int compQty, int frameQty, int ngCompQty, int ngFrameQty);
    bool GetSideMMWidth(double &sideMMWidth) const;
    bool SetSideMMWidth(double sideMMWidth);
    bool GetBoard(TDateTime &pcbId, QString &sideName, QString &pcbBarcode, int &lineId) const;
    bool SetBoard(TDateTime pcbId, const QString &sideName, const QString &pcbBarcode, int lineId);
    bool GetProgram(QString &progType, QString &progName) const;
    bool SetProgram(const QString &progType, const QString &progName);
    bool GetArea(double &zbx0, double &zby0, double &zbx1, double &zby1) const;
    bool SetArea(double zbx0, double zby0, double zbx1, double zby1);
    bool GetMmvsp1(double &mmvsp1) const;
    bool SetMmvsp1(double mmvsp1);
    // Stored as 1 or 0; true only for 1.
    bool GetMQAngle(bool &mqAngle) const;
    bool SetMQAngle(bool mqAngle);
    bool GetFlag(bool &flag) const;
    bool SetFlag(bool flag);
    bool GetOkNgFrameQty(int &okNgFrameQty) const;
    bool SetOkNgFrameQty(int okNgFrameQty);
    bool GetAoiIP(QString &aoiIp) const;
    bool SetAoiIP(const QString &aoiIp);
    // Stored as 1 or 0; true only for 1.
    bool GetHistoryRecord(bool &historyRecord) const;
    bool SetHistoryRecord(bool historyRecord);
    bool GetSID(int &sid) const;
    bool SetSID(int sid);
    bool GetRelateCode(QString &bigPcbCode, QString &relateCode, int &relateCodeType) const; // tolerant
    bool SetRelateCode(const QString &bigPcbCode, const QString &relateCode, int relateCodeType);
    bool GetTestTime(double &testTime) const;      // tolerant
    bool SetTestTime(double testTime);             // tolerant
    bool GetAppliModelID(int &appliModelId) const; // tolerant
    bool SetAppliModelID(int appliModelId);        // tolerant
    bool GetNotSaveToDB(bool &notSaveToDb) const;  // tolerant
    bool SetNotSaveToDB(bool notSaveToDb);         // tolerant
    bool GetRepairQty(int &repairQty) const;       // tolerant
    bool SetRepairQty(int repairQty);              // tolerant
};
