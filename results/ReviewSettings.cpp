/*
 * Moves the review window's settings between the INI file and a ReviewSettings. LoadReviewSettings
 * first adds missing sections, then reads key by key with a fallback for each; SaveReviewSettings
 * walks the table of ReviewSettingKeys and writes every member listed there.
 * TakeOverReviewSettings copies a chosen subset from an edited set into the one a window is using.
 * A new setting therefore needs a line in the load, an entry in the table and, if a running window
 * is to adopt it, one in the subset. Section and key names must be the same in load and table.
 */
#include "results/ReviewSettings.h"

#include "foundation/core/Paths.h"
#include "machine/BoardFiles.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSet = QStringLiteral("Set");
const QString kLocalData = QStringLiteral("LocalData");
const QString kHqm = QStringLiteral("HQM");
// Lower limit for the two panel sizes on loading, so that a stored 0 or negative size cannot make
// a panel vanish.
constexpr int kLayoutMinimum = 50;

QString ProgramFolderPath(const QString &name)
{
    // Built at each call and not as a constant, because gAppPath has to hold its final value by
    // then.
    return SettingsFolder(QDir(gAppPath).filePath(name));
}

} // namespace

QString ReviewSettingsFile()
{
    return AppFile(QStringLiteral("SPCIni.Ini"));
}

// Brings a folder to the form that callers can append a name to: " D:\NG " becomes "D:/NG/".
QString SettingsFolder(const QString &value)
{
    QString text = value.trimmed();
    // Empty stays empty; a lone "/" would turn a folder that is not set into the root folder.
    if (text.isEmpty())
        return text;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}

ReviewSettings LoadReviewSettings(const QDate &today)
{
    const QString fileName = ReviewSettingsFile();
    // Looked up before the first write, since the writes below can create the file.
    const bool existed = QFileInfo::exists(fileName);
    TIniFile ini(fileName);
    ini.BeginBatch();
    // A new file gets this one key, which also creates its "Set" section. The "LocalData" defaults
    // follow on a later load that finds the file without that section.
    if (!existed) {
        ini.WriteBool(kSet, QStringLiteral("NotSaveFalseNg"), false);
    } else {
        // Whole sections are tested, not keys: a section that exists is left alone even when one
        // of these keys is missing from it, and the reads below then use their fallbacks.
        if (!ini.SectionExists(kSet)) {
            ini.WriteBool(kSet, QStringLiteral("NotSaveFalseNg"), false);
            ini.WriteBool(kSet, QStringLiteral("SaveCsv"), false);
        }
        if (!ini.SectionExists(kLocalData)) {
            ini.WriteString(kLocalData, QStringLiteral("DBName"), QString());
            ini.WriteBool(kLocalData, QStringLiteral("UseAcbeDll"), false);
        }
    }
    // Ends the batch before the reads. The result is not used, so a file that cannot be written
    // does not stop the loading.
    ini.EndBatch();

    ReviewSettings s;
    // The three readers share the "Set" section as default, so only keys from elsewhere name
    // theirs. Keys go through fromLatin1 and must stay plain Latin-1.
    const auto flag = [&](const char *key, bool fallback = false, const QString &section = kSet) {
        return ini.ReadBool(section, QString::fromLatin1(key), fallback);
    };
    const auto number = [&](const char *key, int fallback, const QString &section = kSet) {
        return ini.ReadInteger(section, QString::fromLatin1(key), fallback);
    };
    const auto text = [&](const char *key, const QString &section = kSet) {
        return ini.ReadString(section, QString::fromLatin1(key), QString());
    };

    s.NotSaveFalseNg = flag("NotSaveFalseNg");
    s.SaveCsv = flag("SaveCsv");
    // A stored 20 is read as 50, a missing key gives 500. The window height and width below are
    // taken without such a limit.
    s.ToolPanelWidth = std::max(kLayoutMinimum, number("ToolPanelWidth", 500));
    s.PcbPanelHeight = std::max(kLayoutMinimum, number("PcbPanelHeight", 409));
    s.NgWindowHeight = number("NgWindowHeight", 912);
    s.NgWindowWidth = number("NgWindowWidth", 1280);
    s.MultiRecordViewFlag = flag("MultiRecordViewFlag");
    s.NumberKeyPageUp = flag("NumberKeyPageUp");
    s.RightAlignmentBzImg = flag("RightAlignmentBzImg");
    s.JtImgFromNgTable = flag("JtImgFromNgTable");
    // The one switch that is on when its key is missing; the others read here fall back to false.
    s.SaveToDB = flag("SaveToDB", true);
    s.OpenWarning = flag("OpenWarning");
    s.NgOverTheMark = ini.ReadFloat(kSet, QStringLiteral("NgOverTheMark"), 101.0);
    s.SingleOverTheMark = number("SingleOverTheMark", 10000);
    s.SingleAllOverTheMark = number("SingleAllOverTheMark", 10000);
    s.SendSignal = flag("SendSignal");
    s.RsFlag = flag("RsFlag");
    s.DispOKNGpcb = flag("DispOKNGpcb");
    s.CompNotEnlarge = flag("CompNotEnlarge");
    s.HqmFlag = flag("HqmFlag", false, kHqm);
    s.EveryhouseDown = flag("EveryhouseDown", false, kHqm);
    s.ServerIP = text("ServerIP", kHqm);
    s.PageInterval = number("PageInterval", 0);
    s.MultiBlockSaveOne = flag("MultiBlockSaveOne");
    s.SendAfterBrowse = flag("SendAfterBrowse");
    s.NgPrintImg = flag("NgPrintImg");
    s.NetIP = text("NetIP");
    s.Csvpath = text("Csvpath");
    s.CsvFormat = number("CsvFormat", 0);
    s.InputCodeBeforeTest = flag("InputCodeBeforeTest");
    s.Station = text("Station", kLocalData);
    s.Line = text("Line", kLocalData);
    s.WorkingPaper = text("WorkingPaper", kLocalData);
    s.EmpID = text("EmpID", kLocalData);
    s.DBName = text("DBName", kLocalData);
    s.UseAcbeDll = flag("UseAcbeDll", false, kLocalData);
    s.NextBoardHint = flag("NextBoardHint");
    s.TestNGWarning = flag("TestNGWarning");
    s.LocWarning = flag("LocWarning");
    s.DispPCBZtl = flag("DispPCBZtl");
    s.SavePubNg = flag("SavePubNg");
    // Normalised on reading, so a path typed with backslashes or without the final slash works; an
    // empty one stays empty.
    s.PubNgPath = SettingsFolder(text("PubNgPath"));
    s.UploadInterval = number("UploadInterval", 10);
    s.ReserveRecCount = number("ReserveRecCount", 2);
    s.NotAutoSaveNg = flag("NotAutoSaveNg");
    s.AutoSave = flag("AutoSave");
    s.NotDispCheck = flag("NotDispCheck");
    s.CtrlToNext = flag("CtrlToNext");
    s.GotoNowRecord = flag("GotoNowRecord");
    s.OnlyDispOKNg = flag("OnlyDispOKNg");
    s.DispTestButton = flag("DispTestButton");
    // Read into a local first, because an empty or blank value selects the "SpcImg" folder below
    // the program folder instead of staying empty.
    const QString ngImgPath = text("NgImgPath");
    s.NgImgPath = ngImgPath.trimmed().isEmpty() ? ProgramFolderPath(QStringLiteral("SpcImg"))
                                                : SettingsFolder(ngImgPath);
    s.SavePass = flag("SavePass");
    s.NgSaveProgNameDir = flag("NgSaveProgNameDir");
    s.MdbFileName = text("MdbFileName");
    const QString encoding = text("ExportEncoding").trimmed();
    // An empty value leaves the default that ReviewSettings itself gives the member.
    if (!encoding.isEmpty())
        s.ExportEncoding = encoding;
    s.DispErrBarCode = flag("DispErrBarCode");
    const QString ngData = text("Path", QStringLiteral("SPCNGFilePath"));
    // Goes through NgFolderRootOf, not SettingsFolder. Since SaveReviewSettings writes NgDataPath
    // back to the same key, the file holds the converted form after a save.
    s.NgDataPath = NgFolderRootOf(ngData);
    const QDate lastDown = QDate::fromString(text("LastDownTime").trimmed(), QStringLiteral("yyyy-MM-dd"));
    // A missing or unreadable text counts as two days before today: loaded on the 10th, it gives
    // the 8th. The caller passes today in, so the result does not depend on a clock read here.
    s.LastDownTime = lastDown.isValid() ? lastDown : today.addDays(-2);
    const QString shareMap = QStringLiteral("ShareMap");
    // Each key of this section is a machine name and its value a folder; the section has no fixed
    // set of keys.
    for (const QString &machine : ini.ReadSection(shareMap)) {
        const QString folder = ini.ReadString(shareMap, machine, QString()).trimmed();
        // Entries without a folder are dropped. Names are stored trimmed and in upper case, so a
        // lookup has to use the upper-case name.
        if (!folder.isEmpty())
            s.ShareMap.insert(machine.trimmed().toUpper(), folder);
    }
    return s;
}

// Writes just the four sizes, so that storing the layout does not touch settings changed
// elsewhere. The values go in as given; the lower limit for the panels is applied on the next
// load.
bool SaveReviewLayout(int toolPanelWidth, int pcbPanelHeight, int ngWindowHeight, int ngWindowWidth)
{
    TIniFile ini(ReviewSettingsFile());
    ini.BeginBatch();
    ini.WriteInteger(kSet, QStringLiteral("ToolPanelWidth"), toolPanelWidth);
    ini.WriteInteger(kSet, QStringLiteral("PcbPanelHeight"), pcbPanelHeight);
    ini.WriteInteger(kSet, QStringLiteral("NgWindowHeight"), ngWindowHeight);
    ini.WriteInteger(kSet, QStringLiteral("NgWindowWidth"), ngWindowWidth);
    // The batch result is the only sign of a failed write, so it is passed on to the caller.
    return ini.EndBatch();
}

// Ties each INI key to its member and a group, so that code can go through the settings without
// naming them. LastDownTime and ShareMap are read by the load but not listed here, so a save
// leaves their entries in the file as they are.
const std::vector<ReviewSettingKey> &ReviewSettingKeys()
{
    using S = ReviewSettings;
    using P = ReviewSettingKey;
    static const char *const set = "Set", *const local = "LocalData", *const hqm = "HQM";
    // Built on the first call and kept for the life of the program, so the returned reference and
    // pointers into it stay valid.
    static const std::vector<ReviewSettingKey> keys = {
        {set, "SaveToDB", P::Save, &S::SaveToDB},
        {set, "NotSaveFalseNg", P::Save, &S::NotSaveFalseNg},
        {set, "MultiBlockSaveOne", P::Save, &S::MultiBlockSaveOne},
        {set, "AutoSave", P::Save, &S::AutoSave},
        {set, "NotAutoSaveNg", P::Save, &S::NotAutoSaveNg},
        {set, "SavePass", P::Save, &S::SavePass},
        {set, "SendSignal", P::Save, &S::SendSignal},
        {set, "SendAfterBrowse", P::Save, &S::SendAfterBrowse},
        {set, "NetIP", P::Save, &S::NetIP},
        {set, "SaveCsv", P::Export, &S::SaveCsv},
        {set, "CsvFormat", P::Export, &S::CsvFormat},
        {set, "Csvpath", P::Export, &S::Csvpath},
        {set, "MdbFileName", P::Export, &S::MdbFileName},
        {set, "ExportEncoding", P::Export, &S::ExportEncoding},
        {local, "DBName", P::Export, &S::DBName},
        {local, "UseAcbeDll", P::Export, &S::UseAcbeDll},
        {set, "NgPrintImg", P::Export, &S::NgPrintImg},
        {set, "MultiRecordViewFlag", P::Review, &S::MultiRecordViewFlag},
        {set, "NumberKeyPageUp", P::Review, &S::NumberKeyPageUp},
        {set, "PageInterval", P::Review, &S::PageInterval},
        {set, "CtrlToNext", P::Review, &S::CtrlToNext},
        {set, "GotoNowRecord", P::Review, &S::GotoNowRecord},
        {set, "NextBoardHint", P::Review, &S::NextBoardHint},
        {set, "NotDispCheck", P::Review, &S::NotDispCheck},
        {set, "OnlyDispOKNg", P::Review, &S::OnlyDispOKNg},
        {set, "RightAlignmentBzImg", P::Review, &S::RightAlignmentBzImg},
        {set, "CompNotEnlarge", P::Review, &S::CompNotEnlarge},
        {set, "JtImgFromNgTable", P::Review, &S::JtImgFromNgTable},
        {set, "DispErrBarCode", P::Review, &S::DispErrBarCode},
        {set, "DispOKNGpcb", P::Review, &S::DispOKNGpcb},
        {set, "DispPCBZtl", P::Review, &S::DispPCBZtl},
        {set, "DispTestButton", P::Review, &S::DispTestButton},
        {set, "InputCodeBeforeTest", P::Review, &S::InputCodeBeforeTest},
        {set, "RsFlag", P::Review, &S::RsFlag},
        {set, "ReserveRecCount", P::Review, &S::ReserveRecCount},
        {set, "OpenWarning", P::Warning, &S::OpenWarning},
        {set, "TestNGWarning", P::Warning, &S::TestNGWarning},
        {set, "LocWarning", P::Warning, &S::LocWarning},
        {set, "SingleOverTheMark", P::Warning, &S::SingleOverTheMark},
        {set, "SingleAllOverTheMark", P::Warning, &S::SingleAllOverTheMark},
        {set, "NgOverTheMark", P::Warning, &S::NgOverTheMark},
        {hqm, "HqmFlag", P::Central, &S::HqmFlag},
        {hqm, "EveryhouseDown", P::Central, &S::EveryhouseDown},
        {hqm, "ServerIP", P::Central, &S::ServerIP},
        {set, "UploadInterval", P::Central, &S::UploadInterval},
        {"SPCNGFilePath", "Path", P::Folders, &S::NgDataPath},
        {set, "NgSaveProgNameDir", P::Folders, &S::NgSaveProgNameDir},
        {set, "NgImgPath", P::Folders, &S::NgImgPath},
        {set, "SavePubNg", P::Folders, &S::SavePubNg},
        {set, "PubNgPath", P::Folders, &S::PubNgPath},
        {local, "WorkingPaper", P::WorkOrder, &S::WorkingPaper},
        {local, "Station", P::WorkOrder, &S::Station},
        {local, "Line", P::WorkOrder, &S::Line},
        {local, "EmpID", P::WorkOrder, &S::EmpID},
        {set, "ToolPanelWidth", P::Layout, &S::ToolPanelWidth},
        {set, "PcbPanelHeight", P::Layout, &S::PcbPanelHeight},
        {set, "NgWindowHeight", P::Layout, &S::NgWindowHeight},
        {set, "NgWindowWidth", P::Layout, &S::NgWindowWidth},
    };
    return keys;
}

// Writes every listed key, also those whose value did not change and the four layout sizes. Pass a
// set that came from LoadReviewSettings: members left at their defaults would replace what the
// file holds.
bool SaveReviewSettings(const ReviewSettings &settings)
{
    TIniFile ini(ReviewSettingsFile());
    ini.BeginBatch();
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
        // The variant holds a pointer to member whose type selects the write call: for
        // PageInterval it is an int member, so WriteInteger gets settings.PageInterval.
        std::visit(
            [&](auto member) {
                const auto &value = settings.*member;
                using T = std::decay_t<decltype(value)>;
                // decay_t above strips the const reference from the type; without it no comparison
                // would match and every value would end up in WriteString. A further member type
                // needs its own branch before the last one, which takes whatever is left.
                if constexpr (std::is_same_v<T, bool>)
                    ini.WriteBool(section, key, value);
                else if constexpr (std::is_same_v<T, int>)
                    ini.WriteInteger(section, key, value);
                else if constexpr (std::is_same_v<T, double>)
                    ini.WriteFloat(section, key, value);
                else
                    ini.WriteString(section, key, value);
            },
            k.member);
    }
    return ini.EndBatch();
}

// Changes only the set in memory and writes no file; storing the edited values is a separate call
// to SaveReviewSettings.
void TakeOverReviewSettings(ReviewSettings &window, const ReviewSettings &edited)
{
    using S = ReviewSettings;
    // Members not listed keep the value the window already holds, among them the panel and window
    // sizes, NgDataPath, NgSaveProgNameDir, ReserveRecCount and the work-order texts. Adding one
    // here makes it change under a running window.
    static const std::variant<bool S::*, int S::*, double S::*, QString S::*> taken[] = {
        &S::NotSaveFalseNg, &S::SaveCsv, &S::NumberKeyPageUp, &S::MultiRecordViewFlag, &S::SaveToDB,
        &S::RightAlignmentBzImg, &S::OpenWarning, &S::SendSignal, &S::NgOverTheMark, &S::SingleOverTheMark,
        &S::SingleAllOverTheMark, &S::RsFlag, &S::DispOKNGpcb, &S::CompNotEnlarge, &S::HqmFlag,
        &S::EveryhouseDown, &S::ServerIP, &S::PageInterval, &S::MultiBlockSaveOne, &S::SendAfterBrowse,
        &S::NgPrintImg, &S::Csvpath, &S::CsvFormat, &S::InputCodeBeforeTest, &S::NextBoardHint,
        &S::TestNGWarning, &S::LocWarning, &S::DispPCBZtl, &S::UploadInterval, &S::SavePubNg, &S::PubNgPath,
        &S::OnlyDispOKNg, &S::AutoSave, &S::NotAutoSaveNg, &S::NotDispCheck, &S::CtrlToNext,
        &S::GotoNowRecord, &S::DispTestButton, &S::NgImgPath, &S::NetIP, &S::SavePass,
    };
    // The same member pointer is applied to both objects, so a value cannot land in a different
    // member than it came from.
    for (const auto &member : taken)
        std::visit([&](auto m) { window.*m = edited.*m; }, member);
}
