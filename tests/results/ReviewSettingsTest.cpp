#include "results/ReviewSettings.h"

#include "machine/BoardFiles.h"
#include "platform/ini/IniFile.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ReviewFixtures.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

// The review's settings of SPCIni.Ini: defaults, what a missing file or section gets written, the
// folder rules and the layout written back.

namespace {

const QDate kToday(2026, 5, 2);

class ReviewSettingsTest : public ::testing::Test
{
protected:
    QString Program(const QString &name) const { return QDir(dir.path()).filePath(name) + QLatin1Char('/'); }
    QString FileText(const QString &name = QStringLiteral("SPCIni.Ini")) const
    {
        return QString::fromUtf8(ReadAll(dir.file(name)));
    }

    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
};

// What a file in each state gives and what is written into it.
TEST_F(ReviewSettingsTest, FileStates)
{
    struct Case
    {
        const char *name;
        const char *text; // nullptr: no file
        // Expected keys written: section, key, value; and keys that must not appear.
        std::vector<std::array<const char *, 3>> written;
        std::vector<std::array<const char *, 2>> absent;
        bool saveToDb;
        bool notSaveFalseNg;
        int toolPanelWidth, pcbPanelHeight;
        const char *station;
    };
    const Case cases[] = {
        {"no file",
         nullptr,
         {{"Set", "NotSaveFalseNg", "0"}},
         {{"Set", "SaveCsv"}, {"LocalData", "DBName"}},
         true,
         false,
         500,
         409,
         ""},
        {"no [Set]",
         "[LocalData]\r\nStation=S1\r\n",
         {{"Set", "NotSaveFalseNg", "0"}, {"Set", "SaveCsv", "0"}},
         {{"LocalData", "DBName"}},
         true,
         false,
         500,
         409,
         "S1"},
        {"no [LocalData]",
         "[Set]\r\nSaveToDB=0\r\nNotSaveFalseNg=1\r\n",
         {{"LocalData", "DBName", ""}, {"LocalData", "UseAcbeDll", "0"}},
         {{"Set", "SaveCsv"}},
         false,
         true,
         500,
         409,
         ""},
        {"blank NgImgPath",
         "[Set]\r\nNgImgPath=   \r\n[LocalData]\r\nDBName=x\r\n",
         {},
         {{"LocalData", "UseAcbeDll"}},
         true,
         false,
         500,
         409,
         ""},
        {"ToolPanelWidth 10",
         "[Set]\r\nToolPanelWidth=10\r\nPcbPanelHeight=49\r\n[LocalData]\r\n",
         {},
         {},
         true,
         false,
         50,
         50,
         ""},
        {"layout at the minimum",
         "[set]\r\ntoolpanelwidth=50\r\nPcbPanelHeight=51\r\n[localdata]\r\n",
         {},
         {},
         true,
         false,
         50,
         51,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.file(QStringLiteral("SPCIni.Ini")));
        if (c.text)
            dir.write(QStringLiteral("SPCIni.Ini"), QByteArray(c.text));
        const ReviewSettings s = LoadReviewSettings(kToday);
        EXPECT_EQ(s.SaveToDB, c.saveToDb);
        EXPECT_EQ(s.NotSaveFalseNg, c.notSaveFalseNg);
        EXPECT_EQ(s.ToolPanelWidth, c.toolPanelWidth);
        EXPECT_EQ(s.PcbPanelHeight, c.pcbPanelHeight);
        EXPECT_EQ(s.Station, QString::fromLatin1(c.station));
        EXPECT_EQ(s.NgImgPath, Program(QStringLiteral("SpcImg")));
        EXPECT_EQ(s.NgDataPath, Program(QStringLiteral("SpcErrorData")));
        EXPECT_EQ(s.LastDownTime, kToday.addDays(-2));
        const TIniFile ini(dir.file(QStringLiteral("SPCIni.Ini")));
        for (const auto &[section, key, value] : c.written) {
            EXPECT_TRUE(ini.ValueExists(QString::fromLatin1(section), QString::fromLatin1(key))) << key;
            EXPECT_EQ(
                ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?")),
                QString::fromLatin1(value))
                << key;
        }
        for (const auto &[section, key] : c.absent)
            EXPECT_FALSE(ini.ValueExists(QString::fromLatin1(section), QString::fromLatin1(key))) << key;
        if (c.text) // what was there stays
            EXPECT_TRUE(FileText().contains(QString::fromLatin1(c.text).section(QLatin1Char('\r'), 0, 0)));
    }
}

// Every default of a file that names nothing.
TEST_F(ReviewSettingsTest, Defaults)
{
    dir.write(QStringLiteral("SPCIni.Ini"), "[Set]\r\n[LocalData]\r\n");
    const ReviewSettings s = LoadReviewSettings(kToday);
    const ReviewSettings d;
    EXPECT_EQ(s.NgWindowHeight, 912);
    EXPECT_EQ(s.NgWindowWidth, 1280);
    EXPECT_DOUBLE_EQ(s.NgOverTheMark, 101.0);
    EXPECT_EQ(s.SingleOverTheMark, 10000);
    EXPECT_EQ(s.SingleAllOverTheMark, 10000);
    EXPECT_EQ(s.UploadInterval, 10);
    EXPECT_EQ(s.ReserveRecCount, 2);
    EXPECT_EQ(s.PageInterval, 0);
    EXPECT_EQ(s.CsvFormat, 0);
    EXPECT_TRUE(s.SaveToDB);
    for (bool flag : {s.SaveCsv, s.MultiRecordViewFlag, s.JtImgFromNgTable, s.OpenWarning, s.HqmFlag,
                      s.EveryhouseDown, s.MultiBlockSaveOne, s.SavePubNg, s.NotAutoSaveNg, s.SavePass,
                      s.NgSaveProgNameDir, s.UseAcbeDll, s.DispTestButton, s.InputCodeBeforeTest})
        EXPECT_FALSE(flag);
    EXPECT_TRUE(s.PubNgPath.isEmpty());
    EXPECT_TRUE(s.Csvpath.isEmpty());
    EXPECT_TRUE(s.ServerIP.isEmpty());
    EXPECT_EQ(s.ExportEncoding, QStringLiteral("GBK"));
    EXPECT_TRUE(s.ShareMap.isEmpty());
    EXPECT_EQ(d.ToolPanelWidth, s.ToolPanelWidth);
}

// Values as written by the settings dialog or by hand, with the file's name in another case.
TEST_F(ReviewSettingsTest, ValuesAndFolderRules)
{
    dir.write(QStringLiteral("spcini.INI"),
              "[SET]\r\nSaveToDB=0\r\nSaveCsv=1\r\nCsvFormat=6\r\nCsvpath=e:\\Csv\r\nNgImgPath=e:\\Pics\r\n"
              "PubNgPath=\\\\server\\share\\ng\r\nNgOverTheMark=95.5\r\nSingleOverTheMark=2\r\n"
              "ReserveRecCount=5\r\nLastDownTime=2026-04-30\r\nNgWindowWidth=1600\r\nMultiBlockSaveOne="
              "1\r\nExportEncoding=UTF-8\r\n"
              "[hqm]\r\nHqmFlag=1\r\nServerIP=10.0.0.9\r\n[LocalData]\r\nLine=L2\r\nWorkingPaper=WO-7\r\n"
              "UseAcbeDll=1\r\n[SPCNGFilePath]\r\nPath=D:\\SpcErrorData\\\r\n"
              "[ShareMap]\r\naoi-1=/mnt/aoi1\r\nAOI-2=\r\n");
    const ReviewSettings s = LoadReviewSettings(kToday);
    EXPECT_FALSE(s.SaveToDB);
    EXPECT_TRUE(s.SaveCsv);
    EXPECT_EQ(s.CsvFormat, 6);
    EXPECT_EQ(s.Csvpath, QStringLiteral("e:\\Csv"));
    EXPECT_EQ(s.NgImgPath, QStringLiteral("e:/Pics/"));
    EXPECT_EQ(s.PubNgPath, QStringLiteral("//server/share/ng/"));
    EXPECT_DOUBLE_EQ(s.NgOverTheMark, 95.5);
    EXPECT_EQ(s.SingleOverTheMark, 2);
    EXPECT_EQ(s.ReserveRecCount, 5);
    EXPECT_EQ(s.LastDownTime, QDate(2026, 4, 30));
    EXPECT_EQ(s.NgWindowWidth, 1600);
    EXPECT_TRUE(s.MultiBlockSaveOne);
    EXPECT_TRUE(s.HqmFlag);
    EXPECT_EQ(s.ServerIP, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(s.Line, QStringLiteral("L2"));
    EXPECT_EQ(s.WorkingPaper, QStringLiteral("WO-7"));
    EXPECT_TRUE(s.UseAcbeDll);
    // Machine names are matched without case; a machine without a folder takes the default.
    EXPECT_EQ(s.ExportEncoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(s.ShareMap, (QMap<QString, QString>{{QStringLiteral("AOI-1"), QStringLiteral("/mnt/aoi1")}}));
    // The Windows NG folder of older installations is the program folder's.
    EXPECT_EQ(s.NgDataPath, Program(QStringLiteral("SpcErrorData")));
    // The file found is the one there; no second file is made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("spcini.INI")}));

    // Another NG folder is kept; a date that is none gives the default.
    dir.write(QStringLiteral("spcini.INI"),
              "[Set]\r\nLastDownTime=yesterday\r\n[LocalData]\r\n[SPCNGFilePath]\r\nPath=/data/ng\r\n");
    const ReviewSettings other = LoadReviewSettings(kToday);
    EXPECT_EQ(other.NgDataPath, QStringLiteral("/data/ng/"));
    EXPECT_EQ(other.LastDownTime, QDate(2026, 4, 30));
}

// The root of the .NG files, one rule for the run engine that writes them and the review that
// reads them.
TEST_F(ReviewSettingsTest, NgFolderRoot)
{
    const QString program = Program(QStringLiteral("SpcErrorData"));
    const struct
    {
        const char *setting;
        QString root;
    } cases[] = {{"", program},
                 {"   ", program},
                 {"d:\\SpcErrorData", program},
                 {"D:\\SPCERRORDATA\\", program},
                 {"d:/SpcErrorData/", program},
                 {"e:\\Ng\\", QStringLiteral("e:/Ng/")},
                 {"/data/ng", QStringLiteral("/data/ng/")},
                 {"/", QStringLiteral("/")}};
    for (const auto &c : cases)
        EXPECT_EQ(NgFolderRootOf(QString::fromLatin1(c.setting)), c.root) << c.setting;
}

// The layout goes back into [Set]; the rest of the file stays, and it reads back.
TEST_F(ReviewSettingsTest, SaveReviewLayout)
{
    dir.write(QStringLiteral("SPCIni.Ini"), "; site settings\r\n[Set]\r\nSaveCsv=1\r\nToolPanelWidth=300\r\n"
                                            "[LocalData]\r\nLine=L2\r\n");
    ASSERT_TRUE(SaveReviewLayout(640, 420, 700, 1024));
    const ReviewSettings s = LoadReviewSettings(kToday);
    EXPECT_EQ(s.ToolPanelWidth, 640);
    EXPECT_EQ(s.PcbPanelHeight, 420);
    EXPECT_EQ(s.NgWindowHeight, 700);
    EXPECT_EQ(s.NgWindowWidth, 1024);
    EXPECT_TRUE(s.SaveCsv);
    EXPECT_EQ(s.Line, QStringLiteral("L2"));
    const QString text = FileText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("; site settings")));
    EXPECT_EQ(text.count(QStringLiteral("ToolPanelWidth")), 1);
}

// The settings fixture writes the file the review reads.
TEST_F(ReviewSettingsTest, FixtureFileIsRead)
{
    ASSERT_FALSE(
        reviewfixture::WriteReviewSettingsFile("[Set]\r\nOpenWarning=1\r\n[LocalData]\r\n").isEmpty());
    EXPECT_TRUE(LoadReviewSettings(kToday).OpenWarning);
}

} // namespace
