#pragma once
// The serial barcode scanner's settings in section [Sys] of "Spcini.Ini", as the reader takes them
// at start and as its settings window shows, builds and saves them. Plain functions, no device.

#include <QString>

// Defaults of the settings file.
inline constexpr const char *kScannerDefaultDevice = "COM3";
inline constexpr const char *kScannerDefaultComConfig = "baud=9600 parity=n data=8 stop=1";

// What the reader takes from [Sys] when it is created.
struct ScannerSettings
{
    QString deviceName = QString::fromLatin1(kScannerDefaultDevice);
    QString comConfig = QString::fromLatin1(kScannerDefaultComConfig);
    int codeAutoAdd = 0;          // the initial code step
    bool needAgainOpen = false;   // switch off after each code
    bool flushBeforeScan = false; // the inverse of ClearAllData; no file: no flush
    QString openStr;
    QString closeStr;
};
// The settings of iniFile; the defaults when it does not exist.
ScannerSettings ReadScannerSettings(const QString &iniFile);

// The four parts of a line-settings text as the settings window shows them.
struct ComConfigParts
{
    QString baud = QStringLiteral("9600");
    QString parity = QStringLiteral("N");
    QString data = QStringLiteral("8");
    QString stop = QStringLiteral("1");
};
// Takes "baud=9600 parity=n data=8 stop=1" apart: the baud rate up to the next blank, one character
// each of parity (shown upper case) and data bits, and the rest of the text after "stop=". A part
// that is missing keeps its default.
ComConfigParts SplitComConfig(const QString &comConfig);
// "baud=<b> parity=<p> data=<d> stop=<s>", the form the reader's set-up takes.
QString BuildComConfig(const ComConfigParts &parts);

// The port box of the settings window: the first four characters of a "COMn" name, any other name
// (a device path of this computer) as it stands.
QString FormPortName(const QString &deviceName);

// What the settings window shows and saves.
struct ScannerFormValues
{
    QString port = QString::fromLatin1(kScannerDefaultDevice);
    ComConfigParts line;
    bool needAgainOpen = false;
    bool flushBeforeScan = true;
    QString openStr = QStringLiteral("T");
    QString closeStr = QStringLiteral("P");
};
// The window's fields from iniFile; without the file the window's own defaults (on-text "T",
// off-text "P", flush on).
ScannerFormValues ReadScannerFormValues(const QString &iniFile);
// Writes DeviceName, ComConfig, NeedAgainOpen, ClearAllData (the inverse of the flush box) and the
// trimmed trigger texts to [Sys]; false when the file could not be written.
bool SaveScannerFormValues(const QString &iniFile, const ScannerFormValues &values);
