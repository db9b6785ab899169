#pragma once
// The NG review window's settings of SPCIni.Ini in the program folder (found whatever the case of
// its name), read into one record when the window is created, and its layout written back when it
// is destroyed. Keys are in section [Set] unless named otherwise.

#include <QDate>
#include <QMap>
#include <QString>

#include <variant>
#include <vector>

struct ReviewSettings
{
    bool NotSaveFalseNg = false;
    bool SaveCsv = false;
    int ToolPanelWidth = 500; // at least 50
    int PcbPanelHeight = 409; // at least 50
    int NgWindowHeight = 912;
    int NgWindowWidth = 1280;
    bool MultiRecordViewFlag = false;
    bool NumberKeyPageUp = false;
    bool RightAlignmentBzImg = false;
    bool JtImgFromNgTable = false;
    bool SaveToDB = true;
    bool OpenWarning = false;
    double NgOverTheMark = 101.0;
    int SingleOverTheMark = 10000;
    int SingleAllOverTheMark = 10000;
    bool SendSignal = false;
    bool RsFlag = false;
    bool DispOKNGpcb = false;
    bool CompNotEnlarge = false;
    bool HqmFlag = false;        // [HQM]
    bool EveryhouseDown = false; // [HQM]
    QString ServerIP;            // [HQM]
    int PageInterval = 0;
    bool MultiBlockSaveOne = false;
    bool SendAfterBrowse = false;
    bool NgPrintImg = false;
    QString NetIP;
    QString Csvpath;
    int CsvFormat = 0;
    bool InputCodeBeforeTest = false;
    QString Station, Line, WorkingPaper, EmpID; // [LocalData]
    QString DBName;                             // [LocalData]
    bool UseAcbeDll = false;                    // [LocalData]
    bool NextBoardHint = false;
    bool TestNGWarning = false;
    bool LocWarning = false;
    bool DispPCBZtl = false;
    bool SavePubNg = false;
    QString PubNgPath; // ends in a separator when set
    int UploadInterval = 10;
    int ReserveRecCount = 2;
    bool NotAutoSaveNg = false;
    bool AutoSave = false;
    bool NotDispCheck = false;
    bool CtrlToNext = false;
    bool GotoNowRecord = false;
    bool OnlyDispOKNg = false;
    bool DispTestButton = false;
    QString NgImgPath; // ends in a separator; empty in the file: <program folder>/SpcImg/
    bool SavePass = false;
    bool NgSaveProgNameDir = false;
    QString MdbFileName;
    QString ExportEncoding = QStringLiteral("GBK"); // encoding of the export files; iconv's names
    bool DispErrBarCode = false;
    QString NgDataPath; // [SPCNGFilePath] Path, ends in a separator; empty: <program folder>/SpcErrorData/
    QDate LastDownTime; // the last day uploaded to the central report; today less 2 days by default
    // [ShareMap] <machine name> = the folder where that machine's share is mounted; keys upper case.
    QMap<QString, QString> ShareMap;
};

// The settings file of the program folder, as found on disk or with its own spelling when missing.
QString ReviewSettingsFile();
// A folder of the settings as this platform writes it: Windows separators made "/", a trailing
// "/" added; empty stays empty.
QString SettingsFolder(const QString &value);

// Reads the settings. A missing file is created with [Set] NotSaveFalseNg = 0; a file without [Set]
// gets NotSaveFalseNg and SaveCsv = 0, one without [LocalData] DBName empty and UseAcbeDll = 0. The
// NG folder "d:\SpcErrorData" of older installations, or an empty one, is the folder SpcErrorData of
// the program folder. today fixes the default of LastDownTime.
ReviewSettings LoadReviewSettings(const QDate &today = QDate::currentDate());
// Writes [Set] ToolPanelWidth, PcbPanelHeight, NgWindowHeight and NgWindowWidth of the window's
// panels; false when the file could not be written.
bool SaveReviewLayout(int toolPanelWidth, int pcbPanelHeight, int ngWindowHeight, int ngWindowWidth);

// One stored key of the settings: its section and spelling, the settings dialog's page it is
// edited on, and the member it fills.
struct ReviewSettingKey
{
    enum Page { Save, Export, Review, Warning, Central, Folders, WorkOrder, Layout };
    const char *section;
    const char *key;
    Page page;
    std::variant<bool ReviewSettings::*, int ReviewSettings::*, double ReviewSettings::*,
                 QString ReviewSettings::*>
        member;
};
// Every key LoadReviewSettings reads and SaveReviewSettings writes, in the order the dialog lists them
// (LastDownTime and [ShareMap] are kept by the program, not edited).
const std::vector<ReviewSettingKey> &ReviewSettingKeys();
// Writes every key of ReviewSettingKeys to its section; false when the file could not be written.
bool SaveReviewSettings(const ReviewSettings &settings);
// What the review window takes over from the settings dialog at once: the save, export, navigation,
// warning, central-report and folder settings, the partner address and the NG/OK filter switch. The
// NG folder, the layout, the work order and the keys read only at start-up are left to the caller or
// the next start.
void TakeOverReviewSettings(ReviewSettings &window, const ReviewSettings &edited);
