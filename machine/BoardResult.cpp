/*
 * Takes a board from its records to its saved files. CreateBoardRecords fixes the board time and
 * makes the records, the code methods fill in board codes, CollectResults consolidates the tables,
 * and FinishBoard saves them and hands the board to review. The steps share m_board: once it is
 * marked refused, the later steps do nothing until the next board. A board whose files cannot be
 * written joins a queue, from which SaveBoardAgain retries and DiscardWaitingBoard drops, both
 * starting with the oldest.
 */
#include "machine/ThreadManage.h"

#include "foundation/AoiSys.h"
#include "foundation/Conversions.h"
#include "foundation/NetHelpers.h"
#include "foundation/ProgramOpen.h"
#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardCodes.h"
#include "machine/BoardFiles.h"
#include "machine/BoardRecords.h"
#include "machine/CodeWindowReader.h"
#include "machine/DoVision.h"
#include "machine/PartnerLink.h"
#include "machine/WaitingBoards.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSet>

// The board records of a run, their consolidation and the board's result files.

Q_LOGGING_CATEGORY(lcBoardResult, "aoi.machine.board")

// The board of the current records.
struct tThreadManage::BoardState
{
    // Kept after the board is done, because CreateBoardRecords compares the next board with it; 0
    // until the first board.
    TDateTime boardTime = 0;
    // Set when a block or mark number cannot key a record.
    bool refused = false;
    // Tells of the first attempt to save this board. A later success in SaveBoardAgain does not
    // clear it; the next CreateBoardRecords does.
    bool saveFailed = false;
};

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

void Report(const QString &text)
{
    qCWarning(lcBoardResult).noquote() << text;
    if (TheRunHooks().SetResultText)
        TheRunHooks().SetResultText(text, QColor(Qt::red));
}

QString CurrentSide()
{
    return gSideDataManage ? gSideDataManage->SideName : QString();
}

bool OneCodeForPanel()
{
    return gSideDataManage && gSideDataManage->InputRelateCode;
}

BoardRecordInput RecordInput(TDateTime boardTime)
{
    BoardRecordInput in;
    in.boardTime = boardTime;
    in.side = CurrentSide();
    in.progType = gProgTypeId;
    in.progName = gProgName;
    in.machineId = gAoiSys.MachineId;
    in.pcName = gComputerName;
    in.productLine = gAoiSys.ProductLine;
    in.pixelsPerMm = gPixelsPerMm.load();
    // The setting has no effect while study mode and pause mode are both 1.
    in.notSaveToDb = gDebugNotSaveToDB.load() && !(gStudyMode.load() == 1 && gPauseMode.load() == 1);
    in.oneCodeForPanel = OneCodeForPanel();
    in.blocks = SideBlocks(gdsBlock, in.side);
    if (gSideDataManage) {
        const TSideDataManage &doc = *gSideDataManage;
        in.sideWidthMm = doc.PcbWidthMm;
        in.appliModelId = doc.AppliModelID;
        // zbx1 and zby1 are sizes, not corners: zbx0 = 5 and zbx1 = 20 give a far corner at 25.
        for (const TMarkData &m : doc.Marks)
            if (m.Used() && m.SideName == in.side)
                in.marks.push_back({m.MarkID, m.zbx0, m.zby0, m.zbx0 + m.zbx1, m.zby0 + m.zby1});
    }
    if (TheRunHooks().GetCodeOfBoard)
        in.enteredCode = TheRunHooks().GetCodeOfBoard();
    return in;
}

// Writes the board's CSV files and its .NG file; false with the message for the operator.
bool WriteBoardFiles(const BoardTables &tables, TDateTime boardTime, const QString &progName, QString &ngFile,
                     QString &message)
{
    const QString folder = GetNgImageFolder(FormatDateTime(QStringLiteral("yyyymmdd"), boardTime), progName);
    // Without the folder nothing is written, not even the CSV files, and ngFile stays as the
    // caller passed it.
    if (!QDir(folder).exists()) {
        message = Msg("S2366") + QLatin1Char(' ') + QDir::toNativeSeparators(folder);
        return false;
    }
    ngFile = NgFileName(progName, boardTime);
    bool ok = true;
    QString error;

    if (gSaveCsv.load() && gCsvFormat.load() == 1 && !gCsvPath.isEmpty()) {
        TdsMarkQuoteNG &mqng = *tables.mqng;
        // Records of one board that share a name (a panel without codes) each get their own file.
        QSet<QString> usedNames;
        mqng.First();
        while (!mqng.Eof()) {
            TDateTime pcbId = 0;
            QString side, code, progType, recordProgram;
            int lineId = 0;
            mqng.GetBoard(pcbId, side, code, lineId);
            mqng.GetProgram(progType, recordProgram);
            // The set of used names starts empty on each call, so saving the same board again
            // gives the same names and replaces the CSV files of the earlier attempt.
            const QString csvFile =
                QDir(gCsvPath).filePath(DistinctCsvName(BoardCsvName(code, boardTime), usedNames));
            if (!WriteBoardCsv(csvFile, recordProgram, code,
                               FormatDateTime(QStringLiteral("yyyy-mm-dd,hh:nn:ss"), pcbId), tables, lineId,
                               &error)) {
                qCWarning(lcBoardResult) << "CSV file" << csvFile << "not written:" << error;
                message = Msg("S3012") + QLatin1Char(' ') + QDir::toNativeSeparators(csvFile);
                // The loop goes on, so the other records still get their files. The message names
                // the last file that failed.
                ok = false;
            }
            mqng.Next();
        }
    }

    const QString path = folder + ngFile;
    // Written even after a CSV failure, but the result then stays false, so the caller treats the
    // whole board as unsaved.
    if (!WriteNgFile(path, tables, &error)) {
        qCWarning(lcBoardResult) << "Result file" << path << "not written:" << error;
        message = Msg("S3012") + QLatin1Char(' ') + QDir::toNativeSeparators(path);
        ok = false;
    }
    return ok;
}

// Review over the network: the file is registered, then the partner is told; otherwise the local
// review window takes the board.
void HandOver(TdsMarkQuoteNG &mqng, TDateTime boardTime, const QString &ngFile)
{
    if (gNgReviewMode.load() == 1) {
        NetHelpers::CallInsertPath(boardTime, ngFile);
        SendNgDataNotice();
    } else if (TheRunHooks().ShowBoardNgReview) {
        // The save has moved through the records, so the review window is given the table at its
        // first one.
        mqng.First();
        TheRunHooks().ShowBoardNgReview(mqng);
    }
}

} // namespace

void tThreadManage::CreateBoardRecords()
{
    if (!m_board)
        m_board = std::make_shared<BoardState>();
    BoardState &state = *m_board;
    QDateTime now = QDateTime::currentDateTime();
    // The board time must be in whole seconds, because BoardRecordKey uses the milliseconds for
    // the record number, up to 990 for number 99.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // The board time names the board's result file and keys its records: a board that starts within
    // the same second as the one before takes the next second, so it never replaces that board.
    if (state.boardTime > 0) {
        // The day number holds whole seconds only up to its rounding: back to the nearest second.
        QDateTime previous = DateTimeToQt(state.boardTime).addMSecs(500);
        // A time that comes back as 10:15:29.999 becomes 10:15:30.499 with the added half second
        // and is cut to 10:15:30. Cutting alone would give 10:15:29 and let the next board take a
        // second already used.
        previous.setTime(QTime(previous.time().hour(), previous.time().minute(), previous.time().second()));
        // The comparison also covers a clock that was set back: the board then takes the second
        // after the previous one, whatever the clock shows.
        if (now <= previous)
            now = previous.addSecs(1);
    }
    state.boardTime = DateTimeFromQt(now);
    state.refused = false;
    state.saveFailed = false;

    const BoardRecordInput input = RecordInput(state.boardTime);
    const QString refusal = CheckRecordNumbers(input);
    if (!refusal.isEmpty()) {
        state.refused = true;
        // MQNG is left empty, so no records of the board before are taken for this one.
        m_mqng->Close();
        m_mqng->CreateTable();
        Report(refusal);
        return;
    }
    CreateBoardRecordRows(input, *m_mqng);
    // The typed code is forgotten only after the records have taken it; a refused board returns
    // earlier and leaves it in place.
    if (TheRunHooks().ForgetCodeOfBoard)
        TheRunHooks().ForgetCodeOfBoard();
}

void tThreadManage::CollectResults()
{
    // Cleared before the refusal check, so a refused board does not show the counts of the one
    // before.
    m_ngComponents = 0;
    m_ngWindows = 0;
    if (BoardRefused())
        return;
    ConsolidationInput in;
    // The settings are read once here, so a change during consolidation cannot mix two modes
    // within one board.
    in.ngReviewMode = gNgReviewMode.load();
    in.studyMode = gStudyMode.load();
    in.pauseMode = gPauseMode.load();
    in.savePass = gSavePass.load();
    in.oneCodeForPanel = OneCodeForPanel();
    in.side = CurrentSide();
    in.blocks = SideBlocks(gdsBlock, in.side);
    in.pixelsPerMm = gPixelsPerMm.load();
    in.codeItems = &m_codeItems;
    in.askBarcode = TheRunHooks().AskBarcode;
    in.readLastCode = gReadLastCode;
    in.codeList = &gCodeList;
    const BoardNgCounts counts = ConsolidateBoard(
        in, {m_mqng.get(), m_jtng.get(), m_yjng.get(), m_frameng.get()}, *m_components, gdsNgYJ);
    m_ngComponents = counts.components;
    m_ngWindows = counts.windows;
}

void tThreadManage::ReadBoardCodes()
{
    if (BoardRefused())
        return;
    TdsMarkQuoteNG &mqng = *m_mqng;
    // The sources have a fixed precedence: manual entry, then the scanner list, then the code
    // windows. A manual entry that yields nothing leaves the codes as they are and does not fall
    // back to the other two.
    if (gManualCodeEntry.load()) {
        QStringList codes;
        if (InputBoardCodes(mqng.RecordCount(), codes))
            SetTypedBoardCodes(mqng, codes);
        return;
    }
    if (CodesFromScannerList()) {
        TakeScannedCodes(mqng, gCodeList);
        gCodesReceived = false;
        return;
    }
    if (!gSideDataManage || !gSideDataManage->MarkData)
        return;
    BoardCodeTarget target{mqng, *m_yjng, m_codeItems, gErrInputCode.load()};
    const QString side = CurrentSide();
    ReadCodeWindows(target, *gSideDataManage->MarkData, gSideDataManage->Marks, side,
                    !SideBlocks(gdsBlock, side).empty());
}

void tThreadManage::StoreBoardCode(bool ok, const QString &code, const Bitmap24 &picture, int kind, int id,
                                   int length, double centreX, double centreY)
{
    if (BoardRefused())
        return;
    // The leading :: in the call below selects the free function; the plain name would find this
    // member instead.
    BoardCodeTarget target{*m_mqng, *m_yjng, m_codeItems, gErrInputCode.load()};
    ::StoreBoardCode(target, ok, code, picture, kind, id, length, centreX, centreY);
}

void tThreadManage::FinishBoard()
{
    if (gNgReviewMode.load() == 0 || BoardRefused())
        return;
    SaveResults();
    // Closed only after SaveResults, which needs the open records for the files, the waiting queue
    // and the review. It is closed even when saving failed, as the board has been queued by then.
    m_mqng->Close();
}

bool tThreadManage::SaveResults()
{
    if (!m_board)
        m_board = std::make_shared<BoardState>();
    BoardState &state = *m_board;
    const BoardTables tables{m_mqng.get(), m_jtng.get(), m_yjng.get(), m_frameng.get()};

    // The test time goes on the first record that is not a bad block.
    m_mqng->First();
    // This has to come before the files are written, or the test time would be missing from them.
    // A bad count of 1 or more marks a bad block, which is passed over.
    while (!m_mqng->Eof()) {
        int compQty = 0, frameQty = 0, ngCompQty = 0;
        m_mqng->GetQuantities(compQty, frameQty, ngCompQty);
        if (frameQty < 1) {
            m_mqng->Edit();
            // Ticks are in milliseconds and the stored time in seconds: 12500 ticks give 12.5.
            m_mqng->SetTestTime((TheClock().TickMs() - m_startTick) * 0.001);
            m_mqng->Post();
            break;
        }
        m_mqng->Next();
    }

    QString ngFile, message;
    if (!WriteBoardFiles(tables, state.boardTime, gProgName, ngFile, message)) {
        // The board waits, as it was consolidated, after any others until it is saved again.
        state.saveFailed = true;
        // Queued before the message is built, so the count shown is taken with this board already
        // added.
        Waiting().Add(tables, state.boardTime, gProgName);
        Report(WithWaitingCount(message));
        return false;
    }
    // Reached only when every file was written, so review is not pointed at a missing result file.
    HandOver(*m_mqng, state.boardTime, ngFile);
    return true;
}

double tThreadManage::BoardTime() const
{
    return m_board ? m_board->boardTime : 0;
}

bool tThreadManage::BoardRefused() const
{
    return m_board && m_board->refused;
}

bool tThreadManage::BoardFailed() const
{
    return m_board && (m_board->refused || m_board->saveFailed);
}

bool tThreadManage::HasUnsavedBoard() const
{
    return WaitingBoardCount() > 0;
}

int tThreadManage::WaitingBoardCount() const
{
    // Does not load the queue: until Waiting() has run once, the count is 0 whatever its folder
    // holds.
    return m_waiting ? m_waiting->Count() : 0;
}

WaitingBoards &tThreadManage::Waiting()
{
    // The queue is created and loaded on first use and then kept, so each change goes through the
    // same object.
    if (!m_waiting) {
        m_waiting = std::make_unique<WaitingBoards>(WaitingBoardsFolder());
        m_waiting->Load();
    }
    return *m_waiting;
}

QString tThreadManage::WaitingBoardsFolder()
{
    // Without a program folder the boards can wait in memory only.
    return gAppPath.isEmpty() ? QString() : QDir(gAppPath).filePath(QLatin1String(kWaitingBoardsFolder));
}

QString tThreadManage::WithWaitingCount(const QString &message) const
{
    const int waiting = WaitingBoardCount();
    // With two boards waiting the text ends in " (2)"; with none it is unchanged.
    return waiting > 0 ? message + QStringLiteral(" (%1)").arg(waiting) : message;
}

bool tThreadManage::SaveBoardAgain()
{
    WaitingBoards &waiting = Waiting();
    // False means both that nothing was waiting and that a save failed; only the failure puts up a
    // message.
    if (waiting.Count() == 0)
        return false;
    // Oldest first; the first board that still cannot be saved stops the others behind it.
    while (waiting.Count() > 0) {
        std::unique_ptr<WaitingBoard> board = waiting.Oldest();
        QString ngFile, message;
        // A board that cannot be fetched stays in the queue and blocks those behind it until it is
        // discarded. The message can name only the folder, as no file name is known.
        if (!board) {
            Report(WithWaitingCount(Msg("S3012") + QLatin1Char(' ') +
                                    QDir::toNativeSeparators(waiting.Folder())));
            return false;
        }
        if (!WriteBoardFiles(board->tables.Tables(), board->boardTime, board->program, ngFile, message)) {
            Report(WithWaitingCount(message));
            return false;
        }
        // Removed only once its files are written, so a failed attempt keeps the board. The tables
        // handed over next belong to board, not to the queue.
        waiting.RemoveOldest();
        HandOver(board->tables.mqng, board->boardTime, ngFile);
    }
    return true;
}

bool tThreadManage::DiscardWaitingBoard()
{
    WaitingBoards &waiting = Waiting();
    if (waiting.Count() == 0)
        return false;
    // Drops the oldest board without writing its files, which lets the next one be tried when the
    // first cannot be saved.
    waiting.RemoveOldest();
    qCWarning(lcBoardResult) << "An unsaved board was discarded;" << waiting.Count() << "still wait";
    return true;
}
