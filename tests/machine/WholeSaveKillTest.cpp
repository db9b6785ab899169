// Whole-file saves killed at any moment: a child process saves one file and is killed at points
// measured from when its temporary file appears. Afterwards the file is the old one or the new one,
// whole; its backup is there; and the next start leaves no temporary file of an interrupted save
// while every other file stays.
#include "platform/storage/SafeFileReplace.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

const QString kOld = QStringLiteral("old1");
const QString kNew = QStringLiteral("new2");

struct SaveCase
{
    const char *name;
    const char *target; // in the program folder
    bool backup;        // the save keeps a backup beside the target
};

const SaveCase kCases[] = {
    {"SysConfigure", "SysConfigure.dat", true},
    {"NG", "SpcErrorData/AOI/20260101/5_Board_01 120000000.NG", false},
    {"ODF", "Data/Board.ODF", false},
    {"ProgList", "MyProgList.cds", false},
    {"Program", "Data/Board.Dat", true},
    {"Settings", "SPCIni.Ini", false},
};

int RunChild(const QStringList &args, QByteArray *output = nullptr)
{
    QProcess child;
    child.start(QStringLiteral(WHOLE_SAVE_CHILD), args);
    if (!child.waitForFinished(120000))
        return -1;
    if (output)
        *output = child.readAllStandardOutput().trimmed();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

QStringList SaveTempsUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (IsSaveTempName(file.fileName()))
            found << file.filePath();
    }
    return found;
}

} // namespace

TEST(WholeSaveKill, KilledSavesLeaveOldOrNewFileAndNoTemporaryFile)
{
    for (const SaveCase &c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const QString app = dir.path();
        const QString caseName = QString::fromLatin1(c.name);
        const QFileInfo target(dir.file(QString::fromLatin1(c.target)));
        // Files of others that merely look alike: a start leaves them alone.
        const QStringList others = {dir.write(QStringLiteral("Notes.tmp"), "x"),
                                    dir.write(QStringLiteral("Data/Other.Dat.12345.tmp"), "x"),
                                    dir.write(QStringLiteral("Data/Board.Dat.tmp"), "x")};

        auto saveOld = [&] { ASSERT_EQ(RunChild({QStringLiteral("save"), caseName, app, kOld}), 0); };
        saveOld();
        if (c.backup)
            saveOld(); // the second save keeps the first as the backup
        int oldKept = 0, newWhole = 0, tempsLeft = 0;
        for (int delayMs : {0, 1, 2, 4, 8, 15, 30, 60, 120}) {
            SCOPED_TRACE(delayMs);
            QProcess child;
            child.start(QStringLiteral(WHOLE_SAVE_CHILD), {QStringLiteral("save"), caseName, app, kNew});
            ASSERT_TRUE(child.waitForStarted());
            const QDir folder(target.absolutePath());
            const QStringList tempPattern{target.fileName() + QStringLiteral(".*.tmp")};
            bool started = false;
            for (int i = 0; i < 20000 && !started && child.state() == QProcess::Running; ++i) {
                started = !folder.entryList(tempPattern, QDir::Files).isEmpty();
                if (!started)
                    QThread::usleep(250);
            }
            QThread::msleep(delayMs);
            child.kill();
            child.waitForFinished();
            tempsLeft += SaveTempsUnder(app).isEmpty() ? 0 : 1;

            QByteArray versions;
            ASSERT_EQ(RunChild({QStringLiteral("check"), caseName, app}, &versions), 0);
            const QList<QByteArray> parts = versions.split(' ');
            ASSERT_EQ(parts.size(), 2) << versions.constData();
            const QString now = QString::fromUtf8(parts[0]);
            EXPECT_TRUE(now == kOld || now == kNew) << versions.constData();
            if (c.backup) {
                const QString backup = QString::fromUtf8(parts[1]);
                EXPECT_TRUE(backup == kOld || backup == kNew) << versions.constData();
            }

            // The next start.
            ASSERT_EQ(RunChild({QStringLiteral("start"), app}), 0);
            EXPECT_EQ(SaveTempsUnder(app), QStringList());
            for (const QString &other : others)
                EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();

            if (now == kNew) {
                ++newWhole;
                saveOld();
            } else {
                ++oldKept;
            }
        }
        std::printf("%s: old file kept %d, new file whole %d, temporary files left by the kill %d\n", c.name,
                    oldKept, newWhole, tempsLeft);
    }
}

// A start removes only the temporary files of our saves that were written before it.
TEST(WholeSaveKill, StartKeepsNewerAndForeignFiles)
{
    TempFolder dir;
    const QString stale = dir.write(QStringLiteral("Data/P1.Dat.0badf00d.tmp"), "x");
    const QString foreign = dir.write(QStringLiteral("Data/P1.Dat.0BADF00D.tmp.old"), "x");
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    const QDateTime start = QDateTime::currentDateTime().addSecs(-30);
    const QString running = dir.write(QStringLiteral("Data/P2.Dat.12345678.tmp"), "x");
    EXPECT_EQ(RemoveStaleSaveTemps(dir.file(QStringLiteral("Data")), start, false), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(running));
}
