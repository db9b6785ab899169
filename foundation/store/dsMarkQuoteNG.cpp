/*
 * Gives typed access to the current row of the MQNG table. A getter or setter hands field names
 * and matching variables to the shared helpers, which pair them by position. No values are kept in
 * this code: they live in the dataset, so the wanted row has to be current before a read, and a
 * write belongs between Edit or Append and Post. Fields that an older result file may lack are
 * read through the tolerant helpers, the others through the strict ones.
 */
#include "foundation/store/dsMarkQuoteNG.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// The order must match the arguments of both GetMachine and SetMachine. Reordering the names
// without the arguments would send a value to the wrong field.
const char *const kMachine[] = {"MachineId", "PcName", "ProductLineId"};
const char *const kQuantities[] = {"CompQty", "FrameQty", "NgCompQty"};
// One name longer than kQuantities, because NgFrameQty is written together with the other counts
// but not read back with them. After SetQuantities(120, 4, 3, 2), GetQuantities gives 120, 4 and
// 3.
const char *const kSetQuantities[] = {"CompQty", "FrameQty", "NgCompQty", "NgFrameQty"};
// PCBID is a TDateTime in spite of its name, so it must be paired with the date argument and not
// with an integer.
const char *const kBoard[] = {"PCBID", "SideName", "PcbBarcode", "LineId"};
const char *const kProgram[] = {"ProgType", "ProgName"};
// Four doubles in the order x0, y0, x1, y1. The compiler cannot notice a swap: SetArea(1.5, 2, 30,
// 40) puts 2 in Zby0 and 30 in Zbx1.
const char *const kArea[] = {"Zbx0", "Zby0", "Zbx1", "Zby1"};
const char *const kRelateCode[] = {"BigPCBCode", "RelateCode", "RelateCodeType"};
} // namespace

bool TdsMarkQuoteNG::CreateTable()
{
    // The fields come from the data module's CdsMarkQuoteNG, so a field name added to this code
    // has to be added to that layout too.
    return CreateFromLayout(TheDM().CdsMarkQuoteNG);
}

bool TdsMarkQuoteNG::GetMachine(int &machineId, QString &pcName, QString &productLineId) const
{
    return GetFields(*this, kMachine, machineId, pcName, productLineId);
}

bool TdsMarkQuoteNG::SetMachine(int machineId, const QString &pcName, const QString &productLineId)
{
    return SetFields(*this, kMachine, machineId, pcName, productLineId);
}

bool TdsMarkQuoteNG::GetQuantities(int &compQty, int &frameQty, int &ngCompQty) const
{
    return GetFields(*this, kQuantities, compQty, frameQty, ngCompQty);
}

bool TdsMarkQuoteNG::SetQuantities(int compQty, int frameQty, int ngCompQty, int ngFrameQty)
{
    return SetFields(*this, kSetQuantities, compQty, frameQty, ngCompQty, ngFrameQty);
}

bool TdsMarkQuoteNG::GetSideMMWidth(double &sideMMWidth) const
{
    return GetFields(*this, {"SideMMWidth"}, sideMMWidth);
}

bool TdsMarkQuoteNG::SetSideMMWidth(double sideMMWidth)
{
    return SetFields(*this, {"SideMMWidth"}, sideMMWidth);
}

bool TdsMarkQuoteNG::GetBoard(TDateTime &pcbId, QString &sideName, QString &pcbBarcode, int &lineId) const
{
    return GetFields(*this, kBoard, pcbId, sideName, pcbBarcode, lineId);
}

bool TdsMarkQuoteNG::SetBoard(TDateTime pcbId, const QString &sideName, const QString &pcbBarcode, int lineId)
{
    return SetFields(*this, kBoard, pcbId, sideName, pcbBarcode, lineId);
}

bool TdsMarkQuoteNG::GetProgram(QString &progType, QString &progName) const
{
    return GetFields(*this, kProgram, progType, progName);
}

bool TdsMarkQuoteNG::SetProgram(const QString &progType, const QString &progName)
{
    return SetFields(*this, kProgram, progType, progName);
}

bool TdsMarkQuoteNG::GetArea(double &zbx0, double &zby0, double &zbx1, double &zby1) const
{
    return GetFields(*this, kArea, zbx0, zby0, zbx1, zby1);
}

bool TdsMarkQuoteNG::SetArea(double zbx0, double zby0, double zbx1, double zby1)
{
    return SetFields(*this, kArea, zbx0, zby0, zbx1, zby1);
}

bool TdsMarkQuoteNG::GetMmvsp1(double &mmvsp1) const
{
    return GetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsMarkQuoteNG::SetMmvsp1(double mmvsp1)
{
    return SetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsMarkQuoteNG::GetMQAngle(bool &mqAngle) const
{
    // The OneZero wrapper must stay on both getter and setter, since they have to agree on the
    // stored form.
    return GetFields(*this, {"MQAngle"}, OneZero(mqAngle));
}

bool TdsMarkQuoteNG::SetMQAngle(bool mqAngle)
{
    return SetFields(*this, {"MQAngle"}, OneZero(mqAngle));
}

bool TdsMarkQuoteNG::GetFlag(bool &flag) const
{
    // Passed as a plain bool, without the OneZero wrapper used for MQAngle and HistoryRecord.
    // Reader and writer have to change together.
    return GetFields(*this, {"Flag"}, flag);
}

bool TdsMarkQuoteNG::SetFlag(bool flag)
{
    return SetFields(*this, {"Flag"}, flag);
}

bool TdsMarkQuoteNG::GetOkNgFrameQty(int &okNgFrameQty) const
{
    // A field apart from NgFrameQty: SetQuantities leaves it untouched.
    return GetFields(*this, {"OKNgFrameQty"}, okNgFrameQty);
}

bool TdsMarkQuoteNG::SetOkNgFrameQty(int okNgFrameQty)
{
    return SetFields(*this, {"OKNgFrameQty"}, okNgFrameQty);
}

bool TdsMarkQuoteNG::GetAoiIP(QString &aoiIp) const
{
    return GetFields(*this, {"AoiIP"}, aoiIp);
}

bool TdsMarkQuoteNG::SetAoiIP(const QString &aoiIp)
{
    return SetFields(*this, {"AoiIP"}, aoiIp);
}

bool TdsMarkQuoteNG::GetHistoryRecord(bool &historyRecord) const
{
    return GetFields(*this, {"HistoryRecord"}, OneZero(historyRecord));
}

bool TdsMarkQuoteNG::SetHistoryRecord(bool historyRecord)
{
    return SetFields(*this, {"HistoryRecord"}, OneZero(historyRecord));
}

bool TdsMarkQuoteNG::GetSID(int &sid) const
{
    return GetFields(*this, {"SID"}, sid);
}

bool TdsMarkQuoteNG::SetSID(int sid)
{
    return SetFields(*this, {"SID"}, sid);
}

bool TdsMarkQuoteNG::GetRelateCode(QString &bigPcbCode, QString &relateCode, int &relateCodeType) const
{
    // When the fields are absent the arguments keep what the caller put in them, so give them
    // defaults before the call.
    return GetFieldsTolerant(*this, kRelateCode, bigPcbCode, relateCode, relateCodeType);
}

bool TdsMarkQuoteNG::SetRelateCode(const QString &bigPcbCode, const QString &relateCode, int relateCodeType)
{
    // Strict, unlike its getter: a table that can be read here without these fields is not covered
    // by the tolerant rule when written.
    return SetFields(*this, kRelateCode, bigPcbCode, relateCode, relateCodeType);
}

bool TdsMarkQuoteNG::GetTestTime(double &testTime) const
{
    // A true result does not prove that the field exists. With testTime preset to 0 and no such
    // field, the caller gets true from a passing guard and still sees 0.
    return GetFieldsTolerant(*this, {"TestTime"}, testTime);
}

bool TdsMarkQuoteNG::SetTestTime(double testTime)
{
    return SetFieldsTolerant(*this, {"TestTime"}, testTime);
}

bool TdsMarkQuoteNG::GetAppliModelID(int &appliModelId) const
{
    return GetFieldsTolerant(*this, {"AppliModelID"}, appliModelId);
}

bool TdsMarkQuoteNG::SetAppliModelID(int appliModelId)
{
    return SetFieldsTolerant(*this, {"AppliModelID"}, appliModelId);
}

bool TdsMarkQuoteNG::GetNotSaveToDB(bool &notSaveToDb) const
{
    // The caller's preset decides the answer for an older file, so a variable left uninitialised
    // would give a meaningless flag.
    return GetFieldsTolerant(*this, {"NotSaveToDB"}, notSaveToDb);
}

bool TdsMarkQuoteNG::SetNotSaveToDB(bool notSaveToDb)
{
    return SetFieldsTolerant(*this, {"NotSaveToDB"}, notSaveToDb);
}

bool TdsMarkQuoteNG::GetRepairQty(int &repairQty) const
{
    return GetFieldsTolerant(*this, {"RepairQty"}, repairQty);
}

bool TdsMarkQuoteNG::SetRepairQty(int repairQty)
{
    return SetFieldsTolerant(*this, {"RepairQty"}, repairQty);
}
