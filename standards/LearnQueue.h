#pragma once
// The learning windows' side of the learn queue: where a queued board's learn file is, the wait
// until a freshly queued file is complete, loading it (retried while it is still being completed),
// and reading one learn row into the window's learn record. User-interface thread only.
//
// While an offline-debug session is active the queue holds the stamp the machine announced, and the
// files lie in the session's shared folder; the folder comes from the offline-debug link through
// SetSharedFolderSource (empty without a link: such entries are skipped).

#include <QString>

#include <cstdint>
#include <functional>

class TdsJt;
class TdsLearn;
struct tLearnElement;

namespace LearnQueue {

// The folder the offline-debug link shares with the machine (without a trailing separator).
void SetSharedFolderSource(std::function<QString()> source);
QString SharedFolder();

// An announced stamp: exactly eleven digits "ddhhnnsszzz". Anything else could name a file outside
// the shared folder.
bool IsLearnStamp(const QString &stamp);

// The learn file of a queue entry and, during an offline-debug session, its field-picture file
// ("<shared folder>/<stamp>.ln" and ".jt"). False when the entry cannot name a file (empty, a
// refused stamp, no shared folder).
bool ResolveLearnFiles(const QString &entry, bool debugSession, QString &learnFile, QString &jtFile);

// Waits, pumping the event loop on TheClock, until 1000 ms have passed since queuedTick.
inline constexpr uint32_t kQueueSettleMs = 1000;
void WaitUntilSettled(uint32_t queuedTick);

// Loads a learn table file. A file that exists but does not load (still being copied or completed)
// is tried again every kLoadRetryMs for up to kLoadRetryTotalMs, pumping meanwhile.
enum class LoadResult { Missing, Loaded, Failed };
inline constexpr int kLoadRetryMs = 200;
inline constexpr int kLoadRetryTotalMs = 5000;
LoadResult LoadLearnFile(TdsLearn &table, const QString &fileName);
// The field pictures of a debugged board; an empty table when the file is missing or bad.
void LoadJtFile(TdsJt &table, const QString &fileName);

// The current learn row into record (every field of the row but the field picture). withPositions:
// also the bfh options, area results, JTID, extent and pixel positions (the learning window).
void ReadLearnRow(const TdsLearn &table, tLearnElement &record, bool withPositions);

// "PCB:<position>/<count>" and, when rows > 0, "   NG:<row>/<rows>".
QString QueueDisplay(const QString &prefix, int position, int count, int row, int rows);

} // namespace LearnQueue
