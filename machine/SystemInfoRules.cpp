/*
 * Carries machine settings between the typed texts, the global settings record, the database
 * tables, the settings files and the hardware. Texts pass through ValidateSettings into a
 * SystemSettings, SaveSettings stores it with a rollback on failure, and PutSettingsInForce then
 * hands it to the motion card and the global switches, so it belongs after a successful save.
 * CurrentSettings goes the other way and fills the struct from the globals. The remaining
 * functions drive the stage and camera or convert between stored numbers and the items of dialog
 * controls. The motion card and camera pointers are tested for null before use, so these functions
 * also run without the hardware.
 */
#include "machine/SystemInfoRules.h"

#include "foundation/AoiSys.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/RunState.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/storage/SafeFileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSystemInfo, "aoi.machine.settings")

namespace SystemInfoRules {

namespace {

const QString kSet = QStringLiteral("Set");

QString SetIniFile()
{
    return AppFile(QStringLiteral("SPCIni.Ini"));
}

// A table's rows and layout, put back when a save fails.
class TableSnapshot
{
public:
    // The table may be null, in which case Restore does nothing. Construct it before the first
    // write, because it keeps the rows as they are at that moment.
    explicit TableSnapshot(TDataSetRW *table) : m_table(table)
    {
        if (m_table) {
            m_active = m_table->Active();
            m_packet = m_table->DataSet().SaveToBytes();
            m_recNo = m_table->RecNo();
        }
    }
    void Restore()
    {
        if (!m_table)
            return;
        TClientDataSet &data = m_table->DataSet();
        // A failed setter or Post can leave the row in edit state, so that edit is dropped before
        // the old rows are loaded.
        if (m_table->IsEditing())
            data.Cancel();
        if (!m_active) {
            m_table->Close();
            return;
        }
        QString error;
        if (!data.LoadFromBytes(m_packet, &error)) {
            qCWarning(lcSystemInfo) << "table" << m_table->TableName() << "not restored:" << error;
            return;
        }
        data.SetLogChanges(false);
        m_table->First();
        // Walks back to the remembered row: record number 3 takes two steps from the first, and
        // the end of the table stops the walk early.
        for (int i = 1; i < m_recNo && !m_table->Eof(); ++i)
            m_table->Next();
    }

private:
    TDataSetRW *m_table;
    bool m_active = false;
    QByteArray m_packet;
    int m_recNo = 0;
};

// Turns a failed step into an exception whose text SaveSettings hands to its caller as the error
// detail.
void Require(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

void WriteSysConfigureRow(const SystemSettings &s)
{
    Require(gdsSysConfigure && gdsSysConfigure->Active(), "table SysConfigure is not open");
    // SystemSettings has no track values, so the stored ones are read first and written back with
    // the row. A conveyor origin other than -1 is written as 1.
    double trackWidth = 0;
    int conveyorOrg = 1;
    gdsSysConfigure->GetTrackSettings(trackWidth, conveyorOrg);
    Require(gdsSysConfigure->Edit(), "table SysConfigure cannot be edited");
    Require(gdsSysConfigure->SetProductLine(s.productLine), "ProductLine");
    Require(gdsSysConfigure->SetTrackSettings(trackWidth, conveyorOrg == -1 ? -1 : 1), "track settings");
    Require(gdsSysConfigure->SetSoftOrigin(s.softX, s.softY), "SoftX0, SoftY0");
    Require(gdsSysConfigure->Post(), "table SysConfigure not posted");
}

void WriteMachineRow(const SystemSettings &s)
{
    Require(gdsMachine && gdsMachine->Active(), "table Machine is not open");
    // An empty table first gets a posted row carrying the current language, so that the Edit below
    // has a row to work on.
    if (gdsMachine->RecordCount() == 0) {
        gdsMachine->Append();
        Require(gdsMachine->SetLanguage(gLanguage.load()), "Language");
        Require(gdsMachine->Post(), "table Machine not posted");
    }
    Require(gdsMachine->Edit(), "table Machine cannot be edited");
    Require(gdsMachine->SetMotionParams(s.lowSpeed, s.hiSpeed, s.settleTimeMs, s.time1, s.time2),
            "motion settings");
    Require(gdsMachine->SetMotionLimits(s.xMin, s.xMax, s.yMin, s.yMax), "limits");
    Require(gdsMachine->SetMachineInfo(s.machineId, s.machineNo,
                                       s.ignoreSafety ? QStringLiteral("Y") : QStringLiteral("N"), s.pcbX,
                                       s.pcbY),
            "machine identity");
    Require(gdsMachine->SetTmp3(s.offsetRatio), "Tmp3");
    Require(gdsMachine->Post(), "table Machine not posted");
}

// Writes the keys as one batch and reports failure once, from EndBatch. RightInto and ZImmovable
// have no field in SystemSettings and are written from the values in force, which keeps them
// unchanged by a save.
bool WriteSetKeys(const SystemSettings &s, QString *error)
{
    TIniFile ini(SetIniFile());
    ini.BeginBatch();
    ini.WriteBool(kSet, QStringLiteral("JtImgFromNgTable"), s.jtImgFromNgTable);
    ini.WriteBool(kSet, QStringLiteral("ErrInputCode"), s.errInputCode);
    ini.WriteString(kSet, QStringLiteral("DebugProgSavePath"), s.debugProgSavePath);
    ini.WriteBool(kSet, QStringLiteral("PubSaveStudyData"), s.pubSaveStudyData);
    ini.WriteInteger(kSet, QStringLiteral("RegMMvspIndex"), s.regMMvspIndex);
    ini.WriteBool(kSet, QStringLiteral("RightInto"), gRightInto.load());
    ini.WriteBool(kSet, QStringLiteral("NewLight"), s.newLight);
    // Not editable here: written as off.
    ini.WriteBool(kSet, QStringLiteral("NewVesk"), false);
    ini.WriteBool(kSet, QStringLiteral("BodyDefaultInspect"), false);
    ini.WriteBool(kSet, QStringLiteral("ShortNeedStudy"), s.shortNeedStudy);
    ini.WriteBool(kSet, QStringLiteral("AutoLoadProg"), false);
    ini.WriteBool(kSet, QStringLiteral("AutoLoadCodeAsProg"), false);
    ini.WriteBool(kSet, QStringLiteral("OpenCameraScanCode"), s.openCameraScanCode);
    ini.WriteBool(kSet, QStringLiteral("ZImmovable"), gZImmovable.load());
    if (!ini.EndBatch()) {
        *error = QStringLiteral("%1 could not be written").arg(ini.FileName());
        return false;
    }
    return true;
}

// Puts the settings file back as it was (or removes it when there was none).
void RestoreFile(const QString &fileName, bool existed, const QByteArray &bytes)
{
    QString error;
    // The condition is true when restoring failed. In the branch for a file that did not exist
    // before, error stays empty, and a file that was never created counts as success.
    if (existed ? !ReplaceFileContents(fileName, bytes, &error)
                : (QFileInfo(fileName).isFile() && !QFile::remove(fileName)))
        qCWarning(lcSystemInfo) << fileName << "not restored:" << error;
}

bool ParseNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// x * 100 within lo..hi; typed decimals such as 0.04 land a rounding step off the integer.
bool HundredthsWithin(double seconds, int lo, int hi)
{
    const double h = seconds * 100;
    // The margin admits products such as 0.07 * 100, which comes out slightly above 7, without
    // letting the next hundredth through.
    return h >= lo - 1e-9 && h <= hi + 1e-9;
}

} // namespace

ResolutionRadios ShowResolution(int storedUm, double pixelsPerMm)
{
    ResolutionRadios r;
    // Index 0 to 3 stands for 10, 15, 20 and 25 um. A finer choice needs more pixels per mm, while
    // 25 um is allowed with every camera.
    r.enabled = {pixelsPerMm >= 100, pixelsPerMm >= 66, pixelsPerMm >= 50, true};
    int v = storedUm;
    // A stored value finer than one camera pixel is raised to the pixel size: 10 um at 50 pixels
    // per mm becomes 20. Zero means none and is left alone.
    if (v > 0 && pixelsPerMm > 0 && v < 1000.0 / pixelsPerMm)
        v = static_cast<int>(std::nearbyint(1000.0 / pixelsPerMm));
    const struct
    {
        int um;
        int radio;
        int above;
    } order[] = {{25, 3, 23}, {20, 2, 18}, {15, 1, 13}, {10, 0, 8}};
    // Runs from coarse to fine, and the thresholds round to the nearest choice: 19 is above 18 and
    // shows 20. A choice that is not enabled is passed over for a finer one, and if none fits the
    // result is 0.
    for (const auto &o : order) {
        if (v > o.above && r.enabled[static_cast<size_t>(o.radio)]) {
            r.shown = o.um;
            return r;
        }
    }
    r.shown = 0;
    return r;
}

OffsetRatioShown ShowOffsetRatio(int tmp3)
{
    if (tmp3 >= 1 && tmp3 <= 3)
        return {true, tmp3 - 1};
    return {false, 0};
}

// Reverse of ShowOffsetRatio: ratio 2 is index 1 and index 1 gives 2 again. Unchecked, or an index
// outside 0 to 2, gives 0, which is shown as off.
int OffsetRatioOf(bool checked, int index)
{
    return checked && index >= 0 && index <= 2 ? index + 1 : 0;
}

// Checks in a fixed order and returns at the first fault. The settings are filled only after every
// check has passed, so a fault leaves them untouched; fields without a typed text are never
// changed here.
QString ValidateSettings(const SettingsTexts &t, SystemSettings &s)
{
    double values[10] = {};
    // The order here fixes the meaning of each index in values, both for the range checks and for
    // the assignments at the end.
    const QString *texts[10] = {&t.pcbX, &t.pcbY,  &t.xMin,  &t.xMax,  &t.yMin,
                                &t.yMax, &t.softX, &t.softY, &t.time1, &t.time2};
    for (int i = 0; i < 10; ++i) {
        if (!ParseNumber(*texts[i], values[i]))
            return QStringLiteral("S2358");
    }
    // In hundredths of a second: time1 must lie in 0.04 to 0.50 s, time2 below in 0.01 to 0.10 s.
    if (!HundredthsWithin(values[8], 4, 50))
        return QStringLiteral("S2368");
    if (!HundredthsWithin(values[9], 1, 10))
        return QStringLiteral("S2369");
    bool ok = false;
    const int id = t.machineId.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("S2359");
    s.pcbX = values[0];
    s.pcbY = values[1];
    s.xMin = values[2];
    s.xMax = values[3];
    s.yMin = values[4];
    s.yMax = values[5];
    s.softX = values[6];
    s.softY = values[7];
    s.time1 = values[8];
    s.time2 = values[9];
    s.machineId = id;
    return QString();
}

SystemSettings CurrentSettings()
{
    SystemSettings s;
    s.settleTimeMs = gAoiSys.SettleTimeMs;
    // The settings hold whole speeds, so the values in the record are rounded rather than cut off.
    s.lowSpeed = static_cast<int>(std::nearbyint(gAoiSys.StartSpeed));
    s.hiSpeed = static_cast<int>(std::nearbyint(gAoiSys.MaxSpeed));
    s.time1 = gAoiSys.AccTime;
    s.time2 = gAoiSys.DecTime;
    s.xMin = gAoiSys.XMin;
    s.xMax = gAoiSys.XMax;
    s.yMin = gAoiSys.YMin;
    s.yMax = gAoiSys.YMax;
    s.pcbX = gAoiSys.LoadX;
    s.pcbY = gAoiSys.LoadY;
    s.softX = gAoiSys.SoftX0;
    s.softY = gAoiSys.SoftY0;
    s.machineId = gAoiSys.MachineId;
    s.machineNo = gAoiSys.MachineNo;
    s.productLine = gAoiSys.ProductLine;
    s.ignoreSafety = gAoiSys.LightCurtainSwitch == QLatin1String("Y");
    s.offsetRatio = gAoiSys.OffsetPercentIndex;
    s.jtImgFromNgTable = gJtImgFromNgTable.load();
    s.errInputCode = gErrInputCode.load();
    s.debugProgSavePath = gDebugProgSavePath;
    s.pubSaveStudyData = gPubSaveStudyData.load();
    s.regMMvspIndex = gRegMMvspIndex.load();
    s.newLight = gNewLight.load();
    s.shortNeedStudy = gShortNeedStudy.load();
    s.openCameraScanCode = gOpenCameraScanCode.load();
    return s;
}

// The caller must pass a valid error pointer, since it is written without a test. The tables go
// first and the files after them, and each failing step puts back what the steps before it may
// have changed.
bool SaveSettings(const SystemSettings &settings, QString *error)
{
    // Both snapshots and the file's bytes are taken before the first write; taken later they would
    // hold new values and could not undo the save.
    TableSnapshot sysConfigure(gdsSysConfigure);
    TableSnapshot machine(gdsMachine);
    const QString iniFile = SetIniFile();
    const bool iniExisted = QFileInfo(iniFile).isFile();
    QByteArray iniBytes;
    if (iniExisted) {
        QFile f(iniFile);
        if (f.open(QIODevice::ReadOnly))
            iniBytes = f.readAll();
    }
    try {
        WriteSysConfigureRow(settings);
        WriteMachineRow(settings);
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        // The settings file has not been written at this point, so only the tables are put back.
        sysConfigure.Restore();
        machine.Restore();
        return false;
    }
    if (!WriteSetKeys(settings, error)) {
        RestoreFile(iniFile, iniExisted, iniBytes);
        sysConfigure.Restore();
        machine.Restore();
        return false;
    }
    if (!WriteSysConfigure(error)) {
        RestoreFile(iniFile, iniExisted, iniBytes);
        sysConfigure.Restore();
        machine.Restore();
        return false;
    }
    return true;
}

void PutSettingsInForce(const SystemSettings &s)
{
    if (gMotion) {
        // Negative times are raised to 0 before the cast, because -1 as an unsigned number would
        // be a settle time of 4294967295.
        gMotion->SetSettleTime(static_cast<uint32_t>(std::max(0, s.settleTimeMs)));
        gMotion->SetLoadPosition(s.pcbX, s.pcbY);
    }
    // Runs with or without a motion card, so the settings record is refreshed in both cases.
    gPublicFunc.ApplyMotionSettings();
    gJtImgFromNgTable = s.jtImgFromNgTable;
    gErrInputCode = s.errInputCode;
    gDebugProgSavePath = s.debugProgSavePath;
    gPubSaveStudyData = s.pubSaveStudyData;
    gRegMMvspIndex = s.regMMvspIndex;
    gNewLight = s.newLight;
    // This switch and the other three set to false here have no field in SystemSettings;
    // WriteSetKeys likewise writes four keys as off.
    gNewBoardEntry = false;
    gBodyDefaultInspect = false;
    gShortNeedStudy = s.shortNeedStudy;
    gAutoLoadProg = false;
    gAutoLoadCodeAsProg = false;
    gOpenCameraScanCode = s.openCameraScanCode;
}

// Changes only values in memory; nothing is saved. The resolution constants follow the resolving
// power already in the record, and both sets of acceleration times lie within the ranges
// ValidateSettings accepts.
void ApplyDefaults(const QString &cardName)
{
    gPublicFunc.SetResolutionConstants(gAoiSys.ResolvingPower);
    if (cardName == QLatin1String(kDmc2210Name)) {
        gAoiSys.StartSpeed = 8;
        gAoiSys.MaxSpeed = 400;
        gAoiSys.AccTime = 0.08;
        gAoiSys.DecTime = 0.02;
        gAoiSys.SettleTimeMs = 50;
    } else {
        gAoiSys.SettleTimeMs = 20;
        gAoiSys.StartSpeed = 60;
        gAoiSys.MaxSpeed = 400;
        gAoiSys.AccTime = 0.05;
        gAoiSys.DecTime = 0.01;
    }
    gAoiSys.LoadX = 30;
    gAoiSys.LoadY = 0;
    gAoiSys.XMin = -999999;
    gAoiSys.XMax = 999999;
    gAoiSys.YMin = -999999;
    gAoiSys.YMax = 999999;
    gDebugProgSavePath.clear();
}

void JogAxis(int axis, int step)
{
    if (gTestRunning.load() || !gMotion || step < -1 || step > 1)
        return;
    // Axis 0 is X, and any other number is taken as Y.
    const uint16_t card = axis == 0 ? gMotion->AxisX() : gMotion->AxisY();
    if (step == 0)
        gMotion->StopAxis(card);
    else
        gMotion->JogAxis(card, step);
}

bool FindLimit(int axis, int direction, const std::function<void()> &stop, double &limit)
{
    if (!gMotion)
        return false;
    tMotion &m = *gMotion;
    const uint16_t card = axis == 0 ? m.AxisX() : m.AxisY();
    // The stored limits of the axis come back whatever happens during the search.
    struct LimitsBack
    {
        tMotion &m;
        uint16_t card;
        int axis;
        // Being a destructor, this runs on each return below and also when an exception leaves the
        // function. The values come from the settings record, not from the card.
        ~LimitsBack()
        {
            if (axis == 0)
                m.SetAxisLimits(card, gAoiSys.XMin, gAoiSys.XMax);
            else
                m.SetAxisLimits(card, gAoiSys.YMin, gAoiSys.YMax);
        }
    } limitsBack{m, card, axis};
    // The soft limits would otherwise stop the axis before it reaches its switch.
    m.SetAxisLimits(card, -9999999, 9999999);
    JogAxis(axis, direction < 0 ? -1 : 1);
    // The outcome of the wait is not used: after a time-out of 300000 ms, which is 5 minutes, the
    // stop step still runs and the switch flag decides.
    UiPump::WaitUntil([&m] { return m.XYDone(); }, static_cast<int>(kLimitSearchTimeoutMs), 10);
    if (stop)
        stop();
    UiPump::Delay(200);
    bool alarm = false, inPosition = false, positiveLimit = false, negativeLimit = false, origin = false,
         moving = false;
    m.AxisIoFlags(card, alarm, inPosition, positiveLimit, negativeLimit, origin, moving);
    // An axis that stopped for another reason has not found its limit; the function then returns
    // without touching the result or moving back.
    if (!(direction < 0 ? negativeLimit : positiveLimit))
        return false;
    double x = 0, y = 0;
    m.GetXY(0, x, y);
    const double at = axis == 0 ? x : y;
    limit = direction < 0 ? at - 1 : at + 1;
    m.ClearStop();
    // Points away from the switch: a search towards the minimum that ends at x = -350 moves the
    // stage back to -348. The other axis keeps its position.
    const double step = direction < 0 ? 2 : -2;
    m.MoveXY(0, 4, axis == 0 ? x + step : x, axis == 0 ? y : y + step, true);
    m.WaitMoveDone();
    gPublicFunc.GrabToFovView(200, 1);
    return true;
}

std::array<bool, 4> LayersOf(int lightOpenLayers)
{
    // Layer 1 is index 0 and asks for bit number 4, so the order runs opposite to the bit numbers,
    // matching the weights in LightOpenLayersOf.
    return {gPublicFunc.TestBit(lightOpenLayers, 4), gPublicFunc.TestBit(lightOpenLayers, 3),
            gPublicFunc.TestBit(lightOpenLayers, 2), gPublicFunc.TestBit(lightOpenLayers, 1)};
}

int LightOpenLayersOf(const std::array<bool, 4> &layers)
{
    // Each true counts as 1: layers 1 and 3 on give 8 + 2 = 10.
    return 8 * layers[0] + 4 * layers[1] + 2 * layers[2] + layers[3];
}

int ColourItemOf(int colour, int designItem)
{
    for (size_t i = 0; i < kLayerColours.size(); ++i) {
        if (kLayerColours[i] == colour)
            return static_cast<int>(i);
    }
    // A colour outside the four listed ones cannot be shown by the combo, so the design item
    // stands in for it.
    return designItem;
}

int ColourOfItem(int item, int oldColour)
{
    return item >= 0 && item < static_cast<int>(kLayerColours.size())
               ? kLayerColours[static_cast<size_t>(item)]
               : oldColour;
}

void ReopenCamera(int resolvingPower)
{
    if (gCamera) {
        // The preset is set while the camera is closed and before it opens again. The constants
        // below are set even without a camera, so calculations follow the new resolving power.
        gCamera->Close();
        gCamera->SetShutterPreset(resolvingPower);
        gCamera->Open(true);
    }
    gPublicFunc.SetResolutionConstants(resolvingPower);
}

int RecommendedResolutionItem(double pixelsPerMm, int current)
{
    if (pixelsPerMm == 40)
        return 0;
    if (pixelsPerMm == 50)
        return 1;
    if (pixelsPerMm == 100)
        return 3;
    // The 15 um camera has no exact decimal value, so anything less than 1 away counts: 66 and
    // 67.5 both give item 2. The other rates must match exactly, and an unknown one keeps the
    // current item.
    if (std::abs(pixelsPerMm - 66.67) < 1)
        return 2;
    return current;
}

double PixelsPerMmOfItem(int item)
{
    switch (item) {
    case 0:
        return 40;
    case 1:
        return 50;
    case 2:
        return 66.67;
    case 3:
        return 100;
    // No selection (-1) or an unknown item is treated like "20 um", which is 50 pixels per mm.
    default:
        return 50;
    }
}

} // namespace SystemInfoRules
