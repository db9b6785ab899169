// Starting the SPC program from its setting.
#include "foundation/SpcProgram.h"
#include "foundation/core/Paths.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Runs SpcProgram against a temporary folder that stands in for the program folder through the
// global gAppPath, which is put back after each test. One test checks which path is chosen as
// SPCIni.Ini changes; the other starts a real shell script that leaves a marker file, then tries
// paths that must fail. Dialogs are captured, so an error shows up as a recorded call.
class SpcProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = gAppPath;
        gAppPath = dir.path();
    }
    void TearDown() override { gAppPath = m_previous; }
    QString WriteScript(const QString &name, const QString &marker)
    {
        const QString path =
            dir.write(name, QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
        // Without the owner's execute bit the system would refuse to start the script.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    TempFolder dir;

private:
    QString m_previous;
};

// Polls every 20 ms for up to 5 seconds, because a detached program may write its file after the
// call that started it returns.
bool WaitForFile(const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(fileName) && timer.elapsed() < 5000)
        QThread::msleep(20);
    return QFileInfo::exists(fileName);
}

// Without a setting the program is ZEPSPC.exe in the program folder; the setting names another.
TEST_F(SpcProgramTest, PathComesFromTheSetting)
{
    EXPECT_EQ(SpcProgram::SpcProgramPath(), dir.file(QStringLiteral("ZEPSPC.exe")));
    dir.write(QStringLiteral("SPCIni.Ini"), "[Login]\nSpcProgram=\n");
    EXPECT_EQ(SpcProgram::SpcProgramPath(), dir.file(QStringLiteral("ZEPSPC.exe")));
    // Section and key match without case, and the blank stays part of the path.
    dir.write(QStringLiteral("SPCIni.Ini"), "[login]\nspcprogram=/opt/spc/run spc\n");
    EXPECT_EQ(SpcProgram::SpcProgramPath(), QStringLiteral("/opt/spc/run spc"));
}

// The program starts detached and runs; a path that names no program shows "Open file error!".
TEST_F(SpcProgramTest, StartsOrReports)
{
    const QString marker = dir.file(QStringLiteral("ran.txt"));
    // No SPCIni.Ini exists yet, so the default name leads to this script.
    const QString script = WriteScript(QStringLiteral("ZEPSPC.exe"), marker);
    {
        ScriptedDialogs dialogs;
        SpcProgram::OpenSpcProgram();
        EXPECT_TRUE(dialogs.Calls().empty());
        EXPECT_TRUE(WaitForFile(marker));
    }
    const struct
    {
        const char *name;
        QString path;
    } failing[] = {
        {"missing", dir.file(QStringLiteral("nothing-here"))},
        {"folder", dir.path()},
        {"shell text", QStringLiteral("%1; touch %2").arg(script, dir.file(QStringLiteral("injected")))},
    };
    for (const auto &c : failing) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("SPCIni.Ini"), (QStringLiteral("[Login]\nSpcProgram=") + c.path).toUtf8());
        // A new recorder per case keeps the count at one.
        ScriptedDialogs dialogs;
        SpcProgram::OpenSpcProgram();
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Open file error!"));
    }
    // Gives a wrongly started shell time to create the file before its absence is checked.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("injected"))));
}

} // namespace
