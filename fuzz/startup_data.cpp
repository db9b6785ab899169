// Feeds bytes as one of the files the start-up load reads, then runs the load, a save of the
// configuration and the release of the tables. The first byte picks the file: a stream of
// SysConfigure.dat (its other streams are the defaults), the whole SysConfigure.dat, the program
// list, the older program list, the quick-load list, a whole program file or one of its two streams
// read by the list rebuild. Packets go in as they are and with their length and checksum repaired.
// A failed load is fine; crashes are not.
#include "PacketRepair.h"
#include "foundation/ProgramList.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "platform/storage/CompoundFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QByteArray ReadFile(const QString &fileName)
{
    QFile in(fileName);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile out(fileName);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

void WriteStreamBytes(const QString &fileName, const QString &stream, const QByteArray &bytes)
{
    std::unique_ptr<CompoundFile> file = CompoundFile::Open(fileName);
    if (file && file->WriteStream(stream, bytes))
        file->Commit();
}

// A default SysConfigure.dat and an empty program file, made once.
struct Templates
{
    QByteArray sysConfigure;
    QByteArray program;
    Templates()
    {
        QTemporaryDir dir;
        gAppPath = dir.path();
        CreateDefaultSysConfigure();
        sysConfigure = ReadFile(dir.filePath(QStringLiteral("SysConfigure.dat")));
        CreateProgramFile(dir.filePath(QStringLiteral("P.Dat")));
        program = ReadFile(dir.filePath(QStringLiteral("P.Dat")));
    }
};

// Writes the files of one start-up with bytes as the picked file, then loads, saves and releases.
void Check(int mode, const QByteArray &bytes)
{
    static const Templates templates;
    QTemporaryDir dir;
    gAppPath = dir.path();
    const QString config = dir.filePath(QStringLiteral("SysConfigure.dat"));
    const QString program = dir.filePath(QStringLiteral("Data/P.Dat"));
    WriteFile(config, templates.sysConfigure);
    static const char *const kConfigStreams[] = {"Machine",  "CompType",   "SysConfigure",
                                                 "ProgType", "ActionInfo", "UserInfo"};
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        WriteStreamBytes(config, QString::fromLatin1(kConfigStreams[mode]), bytes);
        break;
    case 6:
        WriteFile(config, bytes);
        break;
    case 7:
        WriteFile(dir.filePath(QStringLiteral("MyProgList.cds")), bytes);
        break;
    case 8:
        WriteFile(dir.filePath(QStringLiteral("lProgList.cds")), bytes);
        break;
    case 9:
        WriteFile(dir.filePath(QStringLiteral("FileLoad.cds")), bytes);
        break;
    default:
        QDir().mkpath(dir.filePath(QStringLiteral("Data")));
        WriteFile(program, mode == 10 ? bytes : templates.program);
        if (mode > 10)
            WriteStreamBytes(program, QString::fromLatin1(mode == 11 ? "ProgM" : "ProgSide"), bytes);
        break;
    }

    if (LoadStartupData()) {
        SaveSysConfigure();
        ProgramList::AddProgramToList(QStringLiteral("Fuzz"), QString(), QStringLiteral("C01"), QString());
        RebuildProgramList();
    }
    FreeTableObjects();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetDialogs(nullptr);
    static ManualClock clock;
    SetClock(&clock);
    if (size < 1)
        return 0;
    const int mode = data[0] % 13;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // The whole SysConfigure.dat and the whole program file are compound files, the rest packets.
    if (mode == 6 || mode == 10)
        Check(mode, bytes);
    else
        CheckAsIsAndRepaired(bytes, [mode](const QByteArray &b) { Check(mode, b); });
    return 0;
}
