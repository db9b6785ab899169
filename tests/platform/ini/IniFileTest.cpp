#include "platform/ini/IniFile.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A write changes only its own line: a foreign section, comments and key spellings survive.
TEST(IniFile, RoundTripKeepsForeignContent)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("SPCIni.Ini"),
                                   "; written by another program\r\n"
                                   "[Set]\r\n"
                                   "BarCodeImgHeight=960\r\n"
                                   "Path = d:\\SpcErrorData \r\n"
                                   "\r\n"
                                   "[Foreign]\r\n"
                                   "; keep me\r\n"
                                   "Odd Key=a=b\r\n");
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("set"), QStringLiteral("barcodeimgheight"), 0), 960);
        EXPECT_EQ(ini.ReadString(QStringLiteral("SET"), QStringLiteral("PATH"), QString()),
                  QStringLiteral("d:\\SpcErrorData"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Foreign"), QStringLiteral("odd key"), QString()), QStringLiteral("a=b"));
        EXPECT_TRUE(ini.WriteInteger(QStringLiteral("SET"), QStringLiteral("BARCODEIMGHEIGHT"), 480));
        EXPECT_TRUE(ini.WriteString(QStringLiteral("Set"), QStringLiteral("NewKey"), QStringLiteral("x")));
        EXPECT_TRUE(ini.WriteBool(QStringLiteral("Olp"), QStringLiteral("On"), true));
    }
    const QByteArray expected = "; written by another program\r\n"
                                "[Set]\r\n"
                                "BarCodeImgHeight=480\r\n"
                                "Path = d:\\SpcErrorData \r\n"
                                "NewKey=x\r\n"
                                "\r\n"
                                "[Foreign]\r\n"
                                "; keep me\r\n"
                                "Odd Key=a=b\r\n"
                                "\r\n"
                                "[Olp]\r\n"
                                "On=1\r\n";
    EXPECT_EQ(ReadAll(path), expected);
    TIniFile again(path);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("olp"), QStringLiteral("on"), false));
    EXPECT_EQ(again.ReadSections(), (QStringList{QStringLiteral("Set"), QStringLiteral("Foreign"), QStringLiteral("Olp")}));
    EXPECT_EQ(again.ReadSection(QStringLiteral("set")), (QStringList{QStringLiteral("BarCodeImgHeight"), QStringLiteral("Path"), QStringLiteral("NewKey")}));
}

// Missing files, sections and keys give the fallback; wrong numbers too.
TEST(IniFile, FallbacksAndErase)
{
    TempFolder dir;
    TIniFile ini(dir.file(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("b"), 7), 7);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("12x")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("N"), 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("a"), QStringLiteral("N"), 1.5), 1.5);
    ASSERT_TRUE(ini.WriteFloat(QStringLiteral("A"), QStringLiteral("f"), 0.25));
    EXPECT_DOUBLE_EQ(TIniFile(ini.FileName()).ReadFloat(QStringLiteral("A"), QStringLiteral("F"), 0), 0.25);
    EXPECT_TRUE(ini.DeleteKey(QStringLiteral("a"), QStringLiteral("n")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("n")));
    EXPECT_TRUE(ini.EraseSection(QStringLiteral("a")));
    EXPECT_FALSE(TIniFile(ini.FileName()).SectionExists(QStringLiteral("A")));
}

// The writes of a batch stay in memory until its end, which replaces the file once with all of
// them (nested batches: at the outermost end); the file keeps its rights and no temporary file is
// left beside it. Without a batch each write goes to disk at once.
TEST(IniFile, BatchReplacesFileOnce)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("SPCIni.Ini"), "[Sys]\r\nOpenStr=T\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QByteArray before = ReadAll(path);
    const QFileDevice::Permissions rights = QFile::permissions(path);
    TIniFile ini(path);
    ini.BeginBatch();
    EXPECT_TRUE(ini.WriteString(QStringLiteral("Sys"), QStringLiteral("OpenStr"), QStringLiteral("X")));
    ini.BeginBatch();
    EXPECT_TRUE(ini.WriteString(QStringLiteral("Sys"), QStringLiteral("CloseStr"), QStringLiteral("Y")));
    EXPECT_TRUE(ini.EndBatch());
    EXPECT_TRUE(ini.DeleteKey(QStringLiteral("Sys"), QStringLiteral("Missing")));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(ini.EndBatch());
    EXPECT_EQ(ReadAll(path), QByteArray("[Sys]\r\nOpenStr=X\r\nCloseStr=Y\r\n"));
    EXPECT_EQ(QFile::permissions(path), rights);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SPCIni.Ini")});
    // An end without a batch, or of a batch without writes, leaves the file alone.
    EXPECT_TRUE(ini.EndBatch());
    ini.BeginBatch();
    EXPECT_TRUE(ini.EndBatch());
    EXPECT_TRUE(ini.WriteBool(QStringLiteral("Sys"), QStringLiteral("NeedAgainOpen"), true));
    EXPECT_EQ(TIniFile(path).ReadBool(QStringLiteral("Sys"), QStringLiteral("NeedAgainOpen"), false), true);
    // A file that cannot be replaced fails the batch's end.
    TIniFile nowhere(dir.file(QStringLiteral("missing/SPCIni.Ini")));
    nowhere.BeginBatch();
    EXPECT_TRUE(nowhere.WriteString(QStringLiteral("Sys"), QStringLiteral("OpenStr"), QStringLiteral("X")));
    EXPECT_FALSE(nowhere.EndBatch());
}
