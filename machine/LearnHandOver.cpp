// The run engine's learn slot, learn queue and learn data files.

#include "machine/ThreadManage.h"

#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "machine/DoVision.h"

#include <QDir>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace {
constexpr int kLearnAfterTest = 5; // study mode: learning after the test
} // namespace

// Returns true when the slot was already taken: the record is then not stored and the caller has
// to offer it again. False means that a copy now waits in the slot, which stays occupied until
// TakeLearnRecord or ReleaseLearnRecord clears the pending flag.
bool tThreadManage::OfferLearnRecord(const tLearnElement &record)
{
    const bool wasBusy = m_learnPending;
    if (!wasBusy) {
        CopyLearnRecord(record, m_learnRecord);
        m_learnPending = true;
    }
    return wasBusy;
}

// Returns true when there was nothing to take, and record is then left as it was. False means that
// the record was copied out and the slot is free for the next OfferLearnRecord.
bool tThreadManage::TakeLearnRecord(tLearnElement &record)
{
    if (!m_learnPending)
        return true;
    CopyLearnRecord(m_learnRecord, record);
    m_learnPending = false;
    return false;
}

void tThreadManage::ReleaseLearnRecord()
{
    m_learnPending = false;
}

void tThreadManage::NotifyLearnForm()
{
    const RunHooks &hooks = TheRunHooks();
    if (gBatchStudy.load()) {
        if (!hooks.PostBatchForm) {
            // No batch window to take it: the waiting vision thread must not wait for ever.
            ReleaseLearnRecord();
            return;
        }
        const bool showing = hooks.BatchFormShowing && hooks.BatchFormShowing();
        const bool full = hooks.BatchGridFull && hooks.BatchGridFull();
        // A hook that is not set counts as no hindrance: the window then reads as having room and
        // confirmation as being on.
        const bool confirmOff = hooks.BatchConfirmEnabled && !hooks.BatchConfirmEnabled();
        // The record stays pending without a message. LearningHoldsRun calls this method again as
        // long as it is pending, so the message goes out once the grid has room and confirmation
        // is on.
        if (showing && (full || confirmOff))
            return;
        hooks.PostBatchForm(WM_BATCH_LEARN_RECORD);
        return;
    }
    if (!hooks.PostLearnForm) {
        ReleaseLearnRecord();
        return;
    }
    if (!(hooks.LearnFormShowing && hooks.LearnFormShowing()))
        hooks.PostLearnForm(WM_LEARN_RECORD);
}

// True as long as the learning window of the current mode is shown or a record waits in the slot.
// Each call with a waiting record also repeats the notice to the window.
bool tThreadManage::LearningHoldsRun()
{
    const RunHooks &hooks = TheRunHooks();
    const bool showing = gBatchStudy.load() ? hooks.BatchFormShowing && hooks.BatchFormShowing()
                                            : hooks.LearnFormShowing && hooks.LearnFormShowing();
    if (!m_learnPending)
        return showing;
    NotifyLearnForm();
    // The flag is read again because NotifyLearnForm releases the slot when there is no window to
    // post to; the run is then not held by a record that nobody will take.
    return showing || m_learnPending;
}

namespace {
// The FrameNG row of the window; the table's current row when found.
bool LocateWindowRecord(TdsFrameNG &table, int yjid, int yjidd)
{
    return table.Active() && table.Locate(QStringLiteral("YJID;YJIDD"), QVariantList{yjid, yjidd});
}
} // namespace

// False when the row is not found, and also in study mode 5, where the row is kept for the
// learning that follows the test.
bool tThreadManage::DeleteNgRecord(int yjid, int yjidd)
{
    if (gStudyMode.load() == kLearnAfterTest || !LocateWindowRecord(*m_frameng, yjid, yjidd))
        return false;
    // Delete works on the table's current row, which LocateWindowRecord has just set.
    m_frameng->Delete();
    return true;
}

bool tThreadManage::UpdateNgRecord(int yjid, int yjidd, const Bitmap24 &ngPicture,
                                   const Bitmap24 &windowPicture, const QString &resultText, double cy)
{
    TdsFrameNG &table = *m_frameng;
    if (!LocateWindowRecord(table, yjid, yjidd))
        return false;
    double dx0 = 0, dy0 = 0, dAngle0 = 0, oldCy = 0;
    QString oldType;
    // The stored offsets and angle are read first so that they can be written back unchanged; only
    // the difference and the result text get new values.
    table.GetDeviation0(dx0, dy0, dAngle0, oldCy, oldType);
    table.Edit();
    table.SetDeviation0(dx0, dy0, dAngle0, cy, resultText);
    // With any other text, or with gSavePass off, the row keeps the NG result it had.
    if (gSavePass.load() && resultText == QLatin1String("OK"))
        table.SetNGResult(QStringLiteral("OK"));
    table.SetImages(windowPicture, ngPicture);
    table.Post();
    return true;
}

// Entries count from 1 and element 0 stays unused, so the count is also the index of the newest
// entry. From an empty queue the count goes to 1, the vector grows to two elements and element 1
// is filled.
void tThreadManage::AddLearnQueueEntry(const QString &fileName, int ngCount)
{
    ++m_learnQueueCount;
    if (static_cast<int>(m_learnQueue.size()) <= m_learnQueueCount)
        m_learnQueue.resize(m_learnQueueCount + 1);
    tLearnQueue &entry = m_learnQueue[m_learnQueueCount];
    entry.fileName = fileName;
    entry.tick = TheClock().TickMs();
    entry.checked = false;
    entry.testTime = QDateTime::currentDateTime();
    entry.ngCount = ngCount;
}

// An index below 1 asks for the entry after the cursor, any other index for that very entry. With
// three entries and the cursor at 1, index 0 gives entry 2 and moves the cursor to 2. A direct
// request moves the cursor as well, so the next open request goes on from there. False leaves the
// output values untouched.
bool tThreadManage::NextLearnQueueEntry(int index, QString &fileName, uint32_t &tick, bool &checkedBefore)
{
    if (index < 1) {
        if (m_learnQueueCursor >= m_learnQueueCount)
            return false;
        index = m_learnQueueCursor + 1;
    }
    if (index > m_learnQueueCount)
        return false;
    tLearnQueue &entry = m_learnQueue[index];
    fileName = entry.fileName;
    tick = entry.tick;
    // The old mark is handed out before it is set, so the caller can tell a first hand-out from a
    // repeated one.
    checkedBefore = entry.checked;
    entry.checked = true;
    m_learnQueueCursor = index;
    return true;
}

void tThreadManage::ClearLearnQueue()
{
    m_learnQueueCount = 0;
    m_learnQueueCursor = 0;
    // The one element left is the unused element 0, which keeps the indexes counting from 1.
    m_learnQueue.assign(1, tLearnQueue{});
}

int tThreadManage::UncheckedLearnQueueCount() const
{
    int count = 0;
    for (int i = 1; i <= m_learnQueueCount; ++i)
        if (!m_learnQueue[i].checked)
            ++count;
    return count;
}

// Builds the table anew from the queue. LearnQueueID is the entry's index, the same number that
// NextLearnQueueEntry accepts.
void tThreadManage::FillLearnQueueTable(TClientDataSet &dataset) const
{
    dataset.Close();
    TFieldDefs &defs = dataset.FieldDefs();
    defs.Clear();
    defs.Add(QStringLiteral("LearnQueueID"), ftInteger);
    defs.Add(QStringLiteral("TestTime"), ftDateTime);
    defs.Add(QStringLiteral("NgQty"), ftInteger);
    defs.Add(QStringLiteral("CheckFlag"), ftBoolean);
    dataset.CreateDataSet();
    for (int i = 1; i <= m_learnQueueCount; ++i) {
        const tLearnQueue &entry = m_learnQueue[i];
        dataset.Append();
        dataset.FieldByName(QStringLiteral("LearnQueueID"))->SetAsInteger(i);
        dataset.FieldByName(QStringLiteral("TestTime"))->SetAsDateTime(DateTimeFromQt(entry.testTime));
        dataset.FieldByName(QStringLiteral("NgQty"))->SetAsInteger(entry.ngCount);
        dataset.FieldByName(QStringLiteral("CheckFlag"))->SetAsBoolean(entry.checked);
        dataset.Post();
    }
}

// Saves the learn table either for the offline station, as a pair of files and a notice, or into
// the StudyData folder with an entry in the learn queue. An absent, closed or empty table counts
// as success and writes nothing. On failure the reason goes to the log and to error, and neither
// notice nor queue entry is made.
bool tThreadManage::SaveLearnData(QString *error)
{
    if (!gdsLearn || !gdsLearn->Active() || gdsLearn->RecordCount() == 0)
        return true;
    const int rows = gdsLearn->RecordCount();
    // Day, hour, minute, second and milliseconds. It is taken once, because both files of a debug
    // session must carry the same name and the notice passes on just this stamp.
    const QString stamp = FormatDateTime(QStringLiteral("ddhhnnsszzz"), QDateTime::currentDateTime());
    QString reason;
    const auto fail = [&](const QString &what) {
        qCWarning(lcEngine).noquote() << "learn data not saved:" << what;
        if (error)
            *error = what;
        return false;
    };
    const RunHooks &hooks = TheRunHooks();
    if (gDebugSessionActive.load()) {
        // Without the link's folder the files would land in the working folder of the process.
        if (gDebugFolder.isEmpty())
            return fail(QStringLiteral("no debug folder is set for the offline-debug session"));
        const QDir folder(gDebugFolder);
        // Each file is written under a temporary name and renamed; the station is told only
        // when both are complete.
        if (!gdsLearn->DataSet().SaveToFile(folder.filePath(stamp + QStringLiteral(".ln")), &reason))
            return fail(reason);
        if (gdsJt && gdsJt->Active()) {
            if (!gdsJt->DataSet().SaveToFile(folder.filePath(stamp + QStringLiteral(".jt")), &reason))
                return fail(reason);
        } else {
            // Without an open table an empty one is written, so that a .jt file stands beside
            // every .ln file that is announced.
            TdsJt empty;
            empty.CreateTable();
            if (!empty.DataSet().SaveToFile(folder.filePath(stamp + QStringLiteral(".jt")), &reason))
                return fail(reason);
        }
        // Twelve rows saved on day 07 at 14:05:09.123 give "DEBUG:4,12,07140509123".
        const QString notice = QStringLiteral("DEBUG:4,%1,%2").arg(rows).arg(stamp);
        // A failed notice is only logged: the files are complete by now, so the save still counts
        // as done.
        if (!hooks.SendOfflineLink || !hooks.SendOfflineLink(notice))
            qCWarning(lcEngine).noquote() << "the offline station was not told of" << stamp;
        return true;
    }
    const QDir studyFolder(QDir(gAppPath).filePath(QStringLiteral("StudyData")));
    QDir().mkpath(studyFolder.path());
    const QString fileName = studyFolder.filePath(stamp);
    if (!gdsLearn->DataSet().SaveToFile(fileName, &reason))
        return fail(reason);
    // Queued only after the file was written, so each entry made here names a saved file.
    AddLearnQueueEntry(fileName, rows);
    if (gBatchStudy.load()) {
        if (hooks.PostBatchForm && !(hooks.BatchFormShowing && hooks.BatchFormShowing()))
            hooks.PostBatchForm(WM_BATCH_LEARN_QUEUE);
    } else if (hooks.PostLearnForm && !(hooks.LearnFormShowing && hooks.LearnFormShowing())) {
        hooks.PostLearnForm(WM_LEARN_QUEUE);
    }
    return true;
}
