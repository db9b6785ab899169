// Folder operations: making folders with their parents, clearing read-only flags and emptying a
// folder of its plain files only.
#include "foundation/ProgramFiles.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// A folder is made with its parents; one that cannot be made reports S2365 + path + S2366.
TEST(ProgramFiles, ForceFolder)
{
    TempFolder dir;
    ScriptedDialogs dialogs;
    EXPECT_TRUE(ProgramFiles::ForceFolder(dir.file(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(ProgramFiles::ForceFolder(dir.file(QStringLiteral("a"))));
    EXPECT_TRUE(dialogs.Calls().empty());
    const QString blocked = dir.write(QStringLiteral("file"), "x") + QStringLiteral("/sub");
    EXPECT_FALSE(ProgramFiles::ForceFolder(blocked));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S2365")) + blocked +
                                           TheMessageTable().Text(QStringLiteral("S2366")));
}

// Emptying deletes plain files, read-only ones too, and leaves folders, links' targets and a
// missing folder alone.
TEST(ProgramFiles, DeleteFolderFiles)
{
    TempFolder dir;
    const QString keep = dir.write(QStringLiteral("outside.txt"), "k");
    dir.write(QStringLiteral("StudyData/a.dat"), "a");
    const QString ro = dir.write(QStringLiteral("StudyData/ro.dat"), "r");
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    dir.write(QStringLiteral("StudyData/sub/inner.dat"), "i");
    QFile::link(keep, dir.file(QStringLiteral("StudyData/link")));
    const QString saved = gAppPath;
    gAppPath = dir.path();
    ProgramFiles::ClearStudyData();
    gAppPath = saved;
    const QStringList left = QDir(dir.file(QStringLiteral("StudyData")))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    EXPECT_TRUE(left.contains(QStringLiteral("sub")));
    EXPECT_FALSE(left.contains(QStringLiteral("a.dat")));
    EXPECT_FALSE(left.contains(QStringLiteral("ro.dat")));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("StudyData/sub/inner.dat"))));
    EXPECT_TRUE(QFileInfo::exists(keep));
    ProgramFiles::DeleteFolderFiles(dir.file(QStringLiteral("none")));
    ProgramFiles::DeleteFolderFiles(dir.file(QStringLiteral("StudyData/sub")));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("StudyData/sub/inner.dat"))));
}

// A read-only file becomes writable; a missing one is ignored.
TEST(ProgramFiles, ClearReadOnly)
{
    TempFolder dir;
    const QString file = dir.write(QStringLiteral("f"), "x");
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    ProgramFiles::ClearReadOnly(file);
    EXPECT_TRUE(QFileInfo(file).isWritable());
    ProgramFiles::ClearReadOnly(dir.file(QStringLiteral("missing")));
}
