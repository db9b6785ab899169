// Feeds bytes as the stored packet of the system configuration tables: a packet the dataset
// accepts is written as a container stream and loaded by the table objects (the SysConfigure one
// migrates an outdated layout and writes it back), then read through every accessor and converted
// to the current layouts. Refusals and raised dataset errors are fine; crashes are not.
#include "PacketRepair.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/dsSysConfigure.h"
#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
// The values are thrown away; the calls only make each accessor read its fields from whatever
// columns the packet brought. An accessor that raises skips the ones after it, since the caller
// guards the function as a whole.
void ReadSysConfigure(TdsSysConfigure &table)
{
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
    std::array<int, 4> colors{}, lds{};
    double x = 0, y = 0;
    QString text;
    table.GetResolutionAndLights(a, b, c, colors, lds);
    table.GetProductLine(text);
    table.GetSoftOrigin(x, y);
    table.GetTrackSettings(x, a);
    table.GetColors(a, b, c, d, e, f, g);
    table.GetBatchColor(a);
}

void ReadMachine(TdsMachine &table)
{
    int a = 0, b = 0, c = 0;
    double x = 0, y = 0, z = 0, w = 0;
    QString s1, s2;
    CoordCoefficients p{}, q{}, r{}, t{};
    TDateTime date = 0;
    table.GetLanguage(a);
    table.GetMmvsp1(date);
    table.GetMmvsp2(date);
    table.GetMotionParams(a, b, c, x, y);
    table.GetMotionLimits(x, y, z, w);
    table.GetMachineInfo(a, s1, s2, x, y);
    table.GetCoordCoefficients(p, q, r, t);
    table.GetTmp3(a);
    table.GetMmvsp4(x, y);
}

// Swallows the two error types that count as a refusal. Anything else still escapes and ends the
// run. Each step gets its own guard, so a failed load does not keep the later steps from running
// on the table it left behind.
template <typename Fn> void Guarded(Fn &&fn)
{
    try {
        fn();
    } catch (const EDatabaseError &) {
    } catch (const StorageError &) {
    }
}

void Check(const QByteArray &packet)
{
    static QTemporaryDir dir;
    TClientDataSet stored;
    if (!stored.LoadFromBytes(packet))
        return;
    const QString file = dir.filePath(QStringLiteral("SysConfigure.dat"));
    {
        // The same dataset goes in under all three names, so one packet is tried against each
        // table class. The scope destroys this writing container before the file is opened again
        // for reading.
        TMulFile container(file, true);
        for (const char *stream : {"SysConfigure", "Machine", "CompType"})
            if (!container.SaveDataSet(QString::fromLatin1(stream), stored))
                return;
    }
    TMulFile container(file, false);
    TdsSysConfigure sysConfigure;
    sysConfigure.SetTableName(QStringLiteral("SysConfigure"));
    sysConfigure.SetContainer(&container);
    Guarded([&] { sysConfigure.LoadFromContainer(); });
    // CDSSysConfigure is shared through TheDM, so the load has to leave it closed whether it
    // succeeded or raised; left open, it would carry over into the next input.
    if (TheDM().CDSSysConfigure.Active())
        std::abort();
    Guarded([&] { ReadSysConfigure(sysConfigure); });

    TdsMachine machine;
    machine.SetTableName(QStringLiteral("Machine"));
    machine.SetContainer(&container);
    Guarded([&] { machine.LoadFromContainer(); });
    Guarded([&] { ReadMachine(machine); });
    // Machine is read twice, once in the layout the packet brought and once after the conversion
    // to the current one.
    Guarded([&] { machine.ConvertLayout(TheDM().CDSMachine); });
    Guarded([&] { ReadMachine(machine); });

    TdsCompType compType;
    compType.SetTableName(QStringLiteral("CompType"));
    compType.SetContainer(&container);
    Guarded([&] { compType.LoadFromContainer(); });
    Guarded([&] { compType.EnsureDefaults(); });
    TdsProgType progType;
    Guarded([&] { progType.CreateTable(); });
    progType.Append();
    // The source record has whatever columns the packet defined, so the copy meets fields that may
    // not fit ProgType's own.
    Guarded([&] { progType.CopyRecordFrom(machine); });
    // The appended record is dropped instead of posted, since only the copy is being exercised.
    progType.DataSet().Cancel();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    CheckAsIsAndRepaired(packet, Check);
    return 0;
}
