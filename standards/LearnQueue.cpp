/*
 * Turns a queue entry into file paths, lets a fresh file settle, loads it with retries and copies
 * the current row into a learn record. The caller chains these steps itself; the only state kept
 * between calls is the folder callback. Both waits run the event loop, so other handlers can run
 * before a call returns.
 */
#include "standards/LearnQueue.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "machine/LearnRecord.h"

#include <QDir>
#include <QFileInfo>

namespace LearnQueue {

namespace {
// Built on first use, so the setter works even during static initialisation elsewhere.
std::function<QString()> &Source()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

void SetSharedFolderSource(std::function<QString()> source)
{
    Source() = std::move(source);
}

QString SharedFolder()
{
    // Calling an empty std::function would throw, hence the test before the call.
    return Source() ? Source()() : QString();
}

bool IsLearnStamp(const QString &stamp)
{
    if (stamp.size() != 11)
        return false;
    // Compares with ASCII digits because QChar::isDigit also accepts digits of other scripts.
    for (const QChar c : stamp)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool ResolveLearnFiles(const QString &entry, bool debugSession, QString &learnFile, QString &jtFile)
{
    // Cleared first so that a refused entry leaves no paths from an earlier call. Outside a debug
    // session jtFile stays empty, which LoadJtFile turns into an empty table.
    learnFile.clear();
    jtFile.clear();
    if (entry.isEmpty())
        return false;
    if (!debugSession) {
        learnFile = entry;
        return true;
    }
    const QString folder = SharedFolder();
    if (folder.isEmpty() || !IsLearnStamp(entry))
        return false;
    const QDir shared(folder);
    learnFile = shared.filePath(entry + QStringLiteral(".ln"));
    jtFile = shared.filePath(entry + QStringLiteral(".jt"));
    return true;
}

void WaitUntilSettled(uint32_t queuedTick)
{
    // Unsigned subtraction survives a wrap of the tick counter: queued at 4294967000 and now 200
    // gives 496 elapsed, so 504 ms remain.
    const uint32_t elapsed = TheClock().TickMs() - queuedTick;
    if (elapsed < kQueueSettleMs)
        UiPump::Delay(static_cast<int>(kQueueSettleMs - elapsed));
}

LoadResult LoadLearnFile(TdsLearn &table, const QString &fileName)
{
    const uint32_t start = TheClock().TickMs();
    for (;;) {
        // Tested in each round, so a file removed during the retries ends as Missing at once.
        if (!QFileInfo::exists(fileName))
            return LoadResult::Missing;
        if (table.LoadFromFile(fileName))
            return LoadResult::Loaded;
        if (TheClock().TickMs() - start >= static_cast<uint32_t>(kLoadRetryTotalMs))
            return LoadResult::Failed;
        UiPump::Delay(kLoadRetryMs);
    }
}

void LoadJtFile(TdsJt &table, const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName) || !table.LoadFromFile(fileName)) {
        table.CreateTable();
        table.EmptyTable();
    }
}

void ReadLearnRow(const TdsLearn &t, tLearnElement &r, bool withPositions)
{
    t.GetDpxDpyTxJd(r.Dpx, r.Dpy, r.TxJd);
    t.GetCurResult(r.CurJd, r.CurDx, r.CurDy, r.CurCy, r.CurWcfw);
    t.GetImages(r.YsDct, r.DcImage, r.BzImage);
    t.GetStandardRefs(r.StandardId, r.ImgId, r.bzGp, r.StdImgDataLength, r.DotJd);
    t.GetYjidYjidd(r.YJID, r.YJIDD);
    t.GetNames(r.MCompName, r.DImgName, r.CurInSpectKind);
    t.GetYjMmvsp1(r.YjMmvsp1);
    // Without positions the remaining fields keep what the record held before, which matters when
    // a record is reused.
    if (!withPositions)
        return;
    t.GetBfhParams(r.bfhfz, r.bfhGrayfz, r.bfhGraydiff, r.bfhSolderRange, r.bfhPin, r.BfhSolderHole);
    t.GetBfhOptions(r.bfhBrightfz, r.bfhHoleAdjust, r.bfhAutoPickup, r.bfhFootFn, r.bfhFootFree);
    t.GetAreaResults(r.SnId, r.fzOffset, r.WidthOffset, r.HeightOffset, r.SnAreaBz, r.SnAreaWcfw,
                     r.SnAreaResult, r.SnAreaCy, r.CuAreaResult);
    t.GetJTID(r.JTID);
    t.GetPositions(r.YjWidth1, r.YjHeight1, r.pxM, r.pyM, r.pxD, r.pyD);
}

QString QueueDisplay(const QString &prefix, int position, int count, int row, int rows)
{
    QString text = prefix + QStringLiteral("%1/%2").arg(position).arg(count);
    // With prefix "PCB:", 2 of 5 and row 1 of 3 this gives "PCB:2/5   NG:1/3".
    if (rows > 0)
        text += QStringLiteral("   NG:%1/%2").arg(row).arg(rows);
    return text;
}

} // namespace LearnQueue
