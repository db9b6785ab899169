/*
 * Walks SafeFileReplace through its sequence, Begin, then filling the file at TempFileName, then
 * Commit, and checks on disk what the target, the backup and the folder hold at each stage. The
 * tests fill the temporary file themselves, as raw bytes or as a CompoundFile, so they can look at
 * the target while the new content already exists beside it. Each works in a TempFolder of its
 * own, which lets a full folder listing reveal a leftover file. ReplaceFileContents and the
 * temporary-name helpers are tested last.
 */
#include "platform/storage/SafeFileReplace.h"
#include "platform/storage/CompoundFile.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Sorting by name lets the result be compared with a literal list. Folders are included, so the
// blocked target "Busy" shows up too.
QStringList FolderContent(const TempFolder &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// A committed replace puts the new content under the name, keeps the old one under the backup name
// when asked (replacing an older backup), and leaves no temporary file behind.
TEST(SafeFileReplace, CommitReplacesAndKeepsBackup)
{
    // The third row asks for a backup with no old file to keep, so the folder must end up with the
    // target alone.
    const struct
    {
        bool oldFile;
        bool oldBackup;
        bool wantBackup;
    } cases[] = {{true, true, true},
                 {true, false, true},
                 {false, false, true},
                 {true, false, false},
                 {false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldFile << c.oldBackup << c.wantBackup);
        TempFolder dir;
        const QString target = dir.file(QStringLiteral("SysConfigure.dat"));
        const QString backup = dir.file(QStringLiteral("ConfigureBak.tmp"));
        if (c.oldFile)
            dir.write(QStringLiteral("SysConfigure.dat"), "old");
        if (c.oldBackup)
            dir.write(QStringLiteral("ConfigureBak.tmp"), "older");
        SafeFileReplace save(target);
        if (c.wantBackup)
            save.SetBackupName(backup);
        QString error;
        ASSERT_TRUE(save.Begin(&error)) << error.toStdString();
        // The temporary file has to sit in the target's own folder, because a rename can swap a
        // file in one step only within a volume.
        EXPECT_EQ(QFileInfo(save.TempFileName()).absolutePath(), QFileInfo(target).absolutePath());
        // dir.write returns the full path it wrote, so this comparison proves that the bytes went
        // into the file the save will commit and not into a sibling.
        ASSERT_TRUE(dir.write(QFileInfo(save.TempFileName()).fileName(), "new") == save.TempFileName());
        // Begin and the filling of the temporary file must not touch the target: it still reads
        // "old", or empty where there was no file.
        EXPECT_EQ(ReadAll(target), c.oldFile ? QByteArray("old") : QByteArray());
        ASSERT_TRUE(save.Commit(&error)) << error.toStdString();
        EXPECT_EQ(ReadAll(target), QByteArray("new"));
        QStringList expected{QStringLiteral("SysConfigure.dat")};
        if (c.wantBackup && c.oldFile) {
            EXPECT_EQ(ReadAll(backup), QByteArray("old"));
        }
        // "ConfigureBak.tmp" goes in front because the listing is sorted and C comes before S.
        if ((c.wantBackup && c.oldFile) || c.oldBackup)
            expected.prepend(QStringLiteral("ConfigureBak.tmp"));
        if (c.oldBackup && !(c.wantBackup && c.oldFile)) {
            EXPECT_EQ(ReadAll(backup), QByteArray("older"));
        }
        EXPECT_EQ(FolderContent(dir), expected);
    }
}

// A save abandoned before its commit, or one whose rename fails, leaves the old file and no
// temporary file.
TEST(SafeFileReplace, FailureLeavesOldFile)
{
    TempFolder dir;
    const QString target = dir.write(QStringLiteral("P1.Dat"), "program");
    {
        // The block ends without a Commit, so the destructor has to remove the half-written
        // temporary file before the folder is listed.
        SafeFileReplace save(target);
        ASSERT_TRUE(save.Begin());
        dir.write(QFileInfo(save.TempFileName()).fileName(), "half");
    }
    EXPECT_EQ(FolderContent(dir), QStringList{QStringLiteral("P1.Dat")});
    EXPECT_EQ(ReadAll(target), QByteArray("program"));

    // A folder with a file in it cannot be replaced by a rename. Begin still succeeds, since the
    // parent folder exists, and the failure comes in Commit.
    QDir(dir.path()).mkdir(QStringLiteral("Busy"));
    dir.write(QStringLiteral("Busy/inside"), "x");
    SafeFileReplace blocked(dir.file(QStringLiteral("Busy")));
    ASSERT_TRUE(blocked.Begin());
    QString error;
    EXPECT_FALSE(blocked.Commit(&error));
    EXPECT_FALSE(error.isEmpty());
    // The object blocked is still alive here, so the failed Commit itself must have removed the
    // temporary file; its destructor has not run yet.
    EXPECT_EQ(FolderContent(dir), (QStringList{QStringLiteral("Busy"), QStringLiteral("P1.Dat")}));

    // The parent folder is missing, so there is no place for a temporary file and Begin must
    // already fail. Commit after a failed Begin returns false.
    SafeFileReplace nowhere(dir.file(QStringLiteral("NoFolder/P2.Dat")));
    EXPECT_FALSE(nowhere.Begin(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();
    EXPECT_FALSE(nowhere.Commit());
}

// While a compound file is built under the temporary name, the old file is still whole and readable;
// after the commit the new one is.
TEST(SafeFileReplace, BuildsCompoundFileBesideOldOne)
{
    TempFolder dir;
    const QString target = dir.file(QStringLiteral("P1.Dat"));
    {
        // The block destroys this object before the save begins, so it cannot hold the target open
        // when the file is replaced.
        auto old = CompoundFile::Create(target);
        ASSERT_TRUE(old->WriteStream(QStringLiteral("ProgM"), "old"));
        ASSERT_TRUE(old->Commit());
    }
    SafeFileReplace save(target);
    save.SetBackupName(dir.file(QStringLiteral("ProgBak.tmp")));
    ASSERT_TRUE(save.Begin());
    {
        // Both compound files live only in this block. They must be gone before save.Commit, as
        // Windows normally refuses to rename or replace a file that is still open.
        auto fresh = CompoundFile::Create(save.TempFileName());
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(fresh->WriteStream(QStringLiteral("ProgM"), "new"));
        ASSERT_TRUE(fresh->Commit());
        auto meanwhile = CompoundFile::Open(target);
        ASSERT_TRUE(meanwhile);
        // fresh->Commit only completes the compound file under the temporary name; the target
        // changes with save.Commit.
        EXPECT_EQ(meanwhile->ReadStream(QStringLiteral("ProgM")).value(), QByteArray("old"));
    }
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(CompoundFile::Open(target)->ReadStream(QStringLiteral("ProgM")).value(), QByteArray("new"));
    EXPECT_EQ(CompoundFile::Open(dir.file(QStringLiteral("ProgBak.tmp")))
                  ->ReadStream(QStringLiteral("ProgM"))
                  .value(),
              QByteArray("old"));
}

// One call does the whole replacement. The second call swaps 5 bytes for 100000, and the listing
// shows that neither call left another file behind.
TEST(SafeFileReplace, ReplaceFileContents)
{
    TempFolder dir;
    const QString target = dir.file(QStringLiteral("MyProgList.cds"));
    ASSERT_TRUE(ReplaceFileContents(target, "first"));
    ASSERT_TRUE(ReplaceFileContents(target, QByteArray(100000, 'z')));
    EXPECT_EQ(ReadAll(target), QByteArray(100000, 'z'));
    EXPECT_EQ(FolderContent(dir), QStringList{QStringLiteral("MyProgList.cds")});
    QString error;
    // The folder "none" does not exist and is not created on demand; the call fails and fills in
    // the error text.
    EXPECT_FALSE(ReplaceFileContents(dir.file(QStringLiteral("none/x.cds")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Only the temporary files of our saves ("<name>.<eight hex digits>.tmp") count as ours.
TEST(SafeFileReplace, SaveTempNames)
{
    // The digits must be lower case and exactly eight: "0A1B2C3D" and the seven digits of
    // "0a1b2c3" are refused, as is the "g" in "0a1b2c3g". The part before them must not be empty
    // but may itself end in ".tmp", as with "ProgBak.tmp.ffffffff.tmp".
    const struct
    {
        const char *name;
        bool ours;
    } cases[] = {{"P1.Dat.0a1b2c3d.tmp", true},    {"ProgBak.tmp.ffffffff.tmp", true},
                 {"P1.Dat.0A1B2C3D.tmp", false},   {"P1.Dat.0a1b2c3.tmp", false},
                 {"P1.Dat.0a1b2c3d.tmp.x", false}, {"ConfigureBak.tmp", false},
                 {".0a1b2c3d.tmp", false},         {"P1.Dat.0a1b2c3g.tmp", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsSaveTempName(QString::fromLatin1(c.name)), c.ours) << c.name;
    TempFolder dir;
    // UniqueTempName creates the file as well as choosing its name, which keeps the name taken.
    // IsSaveTempName gets the bare file name, so the folder is stripped first.
    const QString reserved = UniqueTempName(dir.file(QStringLiteral("P1.Dat")));
    ASSERT_FALSE(reserved.isEmpty());
    EXPECT_TRUE(IsSaveTempName(QFileInfo(reserved).fileName()));
    EXPECT_TRUE(QFileInfo(reserved).isFile());
}
