/*
 * Converts between the [Sys] keys, the line-settings text and the fields of the settings window.
 * Loading runs through ReadScannerSettings, after which FormPortName and SplitComConfig cut the
 * values to the window's form; saving joins the parts again with BuildComConfig. ClearAllData is
 * inverted in both directions, so the file holds the opposite of the flush box.
 */
#include "machine/ScannerSettings.h"

#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace {

const QString kSys = QStringLiteral("Sys");

// The text after key up to the next blank (the rest of the text with toEnd); null when key is missing.
QString ValueAfter(const QString &text, const QString &key, bool toEnd)
{
    // The first match counts, in either letter case. A blank directly after the key gives an empty
    // text, which SplitComConfig treats like a missing key.
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const QString rest = text.mid(at + key.size());
    if (toEnd)
        return rest.trimmed();
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    return blank < 0 ? rest : rest.left(blank);
}

} // namespace

ScannerSettings ReadScannerSettings(const QString &iniFile)
{
    ScannerSettings s;
    if (!QFileInfo::exists(iniFile))
        return s;
    const TIniFile ini(iniFile);
    s.deviceName = ini.ReadString(kSys, QStringLiteral("DeviceName"), s.deviceName);
    s.comConfig = ini.ReadString(kSys, QStringLiteral("ComConfig"), s.comConfig);
    s.codeAutoAdd = ini.ReadInteger(kSys, QStringLiteral("CodeAutoAdd"), 0);
    s.needAgainOpen = ini.ReadBool(kSys, QStringLiteral("NeedAgainOpen"), false);
    // An existing file without ClearAllData turns the flush on, whereas a missing file has already
    // returned with it off.
    s.flushBeforeScan = !ini.ReadBool(kSys, QStringLiteral("ClearAllData"), false);
    s.openStr = ini.ReadString(kSys, QStringLiteral("OpenStr"), QString());
    s.closeStr = ini.ReadString(kSys, QStringLiteral("CloseStr"), QString());
    return s;
}

ComConfigParts SplitComConfig(const QString &comConfig)
{
    ComConfigParts parts;
    const QString baud = ValueAfter(comConfig, QStringLiteral("baud="), false);
    if (!baud.isEmpty())
        parts.baud = baud;
    const QString parity = ValueAfter(comConfig, QStringLiteral("parity="), false);
    if (!parity.isEmpty())
        parts.parity = parity.left(1).toUpper();
    const QString data = ValueAfter(comConfig, QStringLiteral("data="), false);
    if (!data.isEmpty())
        parts.data = data.left(1);
    // The stop part runs to the end of the text, so it has to come last: "stop=1 data=8" would
    // give "1 data=8" as the stop bits.
    const QString stop = ValueAfter(comConfig, QStringLiteral("stop="), true);
    if (!stop.isEmpty())
        parts.stop = stop;
    return parts;
}

QString BuildComConfig(const ComConfigParts &parts)
{
    return QStringLiteral("baud=%1 parity=%2 data=%3 stop=%4")
        .arg(parts.baud.trimmed(), parts.parity.trimmed(), parts.data.trimmed(), parts.stop.trimmed());
}

QString FormPortName(const QString &deviceName)
{
    const QString name = deviceName.trimmed();
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return name.left(4);
    return name;
}

ScannerFormValues ReadScannerFormValues(const QString &iniFile)
{
    ScannerFormValues v;
    if (!QFileInfo::exists(iniFile))
        return v;
    // Once the file exists, the window's own defaults no longer apply: missing OpenStr and
    // CloseStr keys give empty texts, not "T" and "P".
    const ScannerSettings s = ReadScannerSettings(iniFile);
    v.port = FormPortName(s.deviceName);
    v.line = SplitComConfig(s.comConfig);
    v.needAgainOpen = s.needAgainOpen;
    v.flushBeforeScan = s.flushBeforeScan;
    v.openStr = s.openStr;
    v.closeStr = s.closeStr;
    return v;
}

bool SaveScannerFormValues(const QString &iniFile, const ScannerFormValues &values)
{
    TIniFile ini(iniFile);
    // All keys of the form go to disk together.
    ini.BeginBatch();
    bool ok = ini.WriteString(kSys, QStringLiteral("DeviceName"), values.port.trimmed());
    // The write stands before "&& ok" so that it is still carried out when an earlier key has
    // failed, while ok keeps the failure.
    ok = ini.WriteString(kSys, QStringLiteral("ComConfig"), BuildComConfig(values.line)) && ok;
    ok = ini.WriteBool(kSys, QStringLiteral("NeedAgainOpen"), values.needAgainOpen) && ok;
    ok = ini.WriteBool(kSys, QStringLiteral("ClearAllData"), !values.flushBeforeScan) && ok;
    ok = ini.WriteString(kSys, QStringLiteral("OpenStr"), values.openStr.trimmed()) && ok;
    ok = ini.WriteString(kSys, QStringLiteral("CloseStr"), values.closeStr.trimmed()) && ok;
    // EndBatch comes first for the same reason: the batch is ended even when a single write
    // failed.
    return ini.EndBatch() && ok;
}
