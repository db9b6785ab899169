/*
 * Adds the history functions to the review window: clearing and correcting list rows, finding
 * boards by barcode, loading boards from saved NG files and printing a receipt. The object works
 * on the list, settings and flags of the TFrmNgCheck it was given, so that form must outlive its
 * use. Boards from both the barcode search and the folder scan are read from an NG file into a
 * temporary board and then handed to AddBoardToReviewList. ListClearing is held while rows are
 * deleted, and m_loading keeps a folder scan from starting inside another.
 */
#include "results/FrmReviewHistory.h"

#include "foundation/Conversions.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MulFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "results/BoardSave.h"
#include "results/FrmLoadFileFilter.h"
#include "results/FrmNgCheck.h"
#include "results/NgReview.h"
#include "results/ReviewPrint.h"
#include "results/SpcStore.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QPainter>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>

Q_LOGGING_CATEGORY(lcHistory, "aoi.review.history")

namespace {

// The review list's grid draws reviewed rows in their repair colour.
class ReviewRowDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the form and reads the list at paint time, so a row's colour follows
    // the data without being stored anywhere.
    ReviewRowDelegate(TFrmNgCheck &form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TClientDataSet &list = m_form.ReviewList.DataSet();
        const QVariant flag = RowValue(list, index.row(), QStringLiteral("Flag"));
        const QColor colour = ReviewRowTextColour(
            flag.toBool(), RowValue(list, index.row(), QStringLiteral("OKNgFrameQty")).toInt(),
            RowValue(list, index.row(), QStringLiteral("RepairQty")).toInt(),
            option->palette.color(QPalette::WindowText));
        // An invalid colour marks a row not yet reviewed, which keeps the standard look.
        if (!colour.isValid())
            return;
        // Both text roles are set so that the repair colour also shows while the row is selected.
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
        option->backgroundBrush = option->palette.color(QPalette::Window);
    }

private:
    // Reads by row number and not through the current record, since painting covers many rows. A
    // missing field gives an invalid QVariant, which counts as false or 0, so without Flag no row
    // is drawn as reviewed.
    static QVariant RowValue(TClientDataSet &list, int row, const QString &field)
    {
        const TField *f = list.FindField(field);
        return f ? list.ValueAt(row, f->Index()) : QVariant();
    }
    TFrmNgCheck &m_form;
};

// Text to the second; FindBoardByBarcode compares it to recognise neighbouring database rows of
// one board.
QString BoardSecond(TDateTime pcbId)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), pcbId);
}

} // namespace

// With 5 faulty frames, 3 repaired gives red and 5 repaired gives green. A reviewed board without
// faulty frames takes the normal window text colour, and an unreviewed one an invalid colour.
QColor ReviewRowTextColour(bool reviewed, int okNgFrameQty, int repairQty, const QColor &windowText)
{
    if (!reviewed)
        return {};
    if (okNgFrameQty <= 0)
        return windowText;
    return repairQty < okNgFrameQty ? QColor(Qt::red) : QColor(0, 160, 0);
}

TReviewHistory::TReviewHistory(TFrmNgCheck &form, QObject *parent) : QObject(parent), m_form(form)
{
    PopupMenu1 = new QMenu(form.DBGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Takes only slots without parameters or result, because the action is connected to the member
    // function directly.
    auto add = [this](const char *name, const QString &caption, void (TReviewHistory::*slot)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("N1", QStringLiteral("清除已查看"), &TReviewHistory::N1Click);
    add("N4", QStringLiteral("清除所有记录"), &TReviewHistory::N4Click);
    add("N2", QStringLiteral("重新取得缩略图"), &TReviewHistory::N2Click);
    add("N3", QStringLiteral("修改条码"), &TReviewHistory::N3Click);
    // The grid emits customContextMenuRequested only under this policy. The position it reports is
    // relative to the viewport, hence the mapping through viewport() and not through the grid.
    form.DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form.DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(m_form.DBGrid1->viewport()->mapToGlobal(at)); });
    // setItemDelegate does not take ownership, so the grid is also made the delegate's parent.
    form.DBGrid1->setItemDelegate(new ReviewRowDelegate(form, form.DBGrid1));
    Button2 = new QPushButton(QStringLiteral("加载历史数据"), &form);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &QPushButton::clicked, this, &TReviewHistory::Button2Click);
    BPrint = new QPushButton(QStringLiteral("打印"), &form);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    // Goes through a lambda because BPrintClick takes a file name, which here stays at its
    // default, and not the checked state that clicked carries.
    connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
    CbAll = new QCheckBox(QStringLiteral("所有"), &form);
    CbAll->setObjectName(QStringLiteral("CbAll"));
}

void TReviewHistory::WaitWhileSaving()
{
    if (m_form.SaveBusy)
        QThread::msleep(50);
}

// The remembered program may belong to a deleted row, so it is dropped before anything is shown.
// N2Click works it out again from the current row if it is still empty.
void TReviewHistory::ShowListAfterDelete()
{
    TFrmNgCheck &f = m_form;
    f.CurrentProgram.clear();
    if (f.ReviewList.RecordCount() == 0) {
        f.ShowEmptyList();
        return;
    }
    f.ShowBoard();
}

namespace {
// Keeps ListClearing set while the review list is cleared, so the intake waits meanwhile.
struct ClearingScope
{
    bool &flag;
    explicit ClearingScope(bool &f) : flag(f) { flag = true; }
    // Runs on every way out, early returns and exceptions included. It sets false and not the
    // former value, so a scope inside another would end the outer one's hold as well.
    ~ClearingScope() { flag = false; }
};
} // namespace

void TReviewHistory::N1Click()
{
    TFrmNgCheck &f = m_form;
    const ClearingScope clearing(f.ListClearing);
    if (f.ReviewList.RecordCount() == 0)
        return;
    WaitWhileSaving();
    // The condition looks at the list's current record. reviewed starts as false, so a row counts
    // as unreviewed unless GetFlag says otherwise.
    f.DeleteReviewRows([&f] {
        bool reviewed = false;
        f.ReviewList.GetFlag(reviewed);
        return reviewed;
    });
    ShowListAfterDelete();
}

void TReviewHistory::N4Click()
{
    TFrmNgCheck &f = m_form;
    // Set before the question is asked, so the intake is already held while the user decides;
    // answering no releases it through the destructor.
    const ClearingScope clearing(f.ListClearing);
    if (!TheDialogs().ShowDialog(f.Text(QStringLiteral("SID_30")), kDialogYesNo, false))
        return;
    WaitWhileSaving();
    f.DeleteReviewRows([] { return true; });
    ShowListAfterDelete();
}

// Does nothing on an empty list. Otherwise CurrentProgram must be filled before LoadThumbnail, and
// ShowListAfterDelete may have emptied it; it is then rebuilt as program name followed directly by
// side.
void TReviewHistory::N2Click()
{
    TFrmNgCheck &f = m_form;
    if (f.ReviewList.RecordCount() == 0)
        return;
    if (f.CurrentProgram.isEmpty()) {
        QString progType, progName;
        TDateTime pcbId = 0;
        QString side, barcode;
        int lineId = 0;
        f.ReviewList.GetProgram(progType, progName);
        f.ReviewList.GetBoard(pcbId, side, barcode, lineId);
        f.CurrentProgram = progName + side;
    }
    f.LoadThumbnail(true);
}

void TReviewHistory::N3Click()
{
    TFrmNgCheck &f = m_form;
    if (f.ReviewList.RecordCount() == 0)
        return;
    TDateTime pcbId = 0;
    QString side, barcode;
    int lineId = 0;
    // SetBoard writes all four values together, so the other three are read here and passed back
    // unchanged with the new barcode.
    f.ReviewList.GetBoard(pcbId, side, barcode, lineId);
    QString typed = barcode;
    // Cancelling, or confirming the same text, leaves the record and ClassifiedChanged alone.
    if (!TheDialogs().InputBox(f.Text(QStringLiteral("SID_14")), typed) || typed == barcode)
        return;
    WaitWhileSaving();
    f.ReviewList.Edit();
    f.ReviewList.SetBoard(pcbId, side, typed, lineId);
    f.ReviewList.Post();
    f.ClassifiedChanged = true;
}

// Returns the number of boards added. With clearFirst the reviewed rows are removed and each
// matching board is tried; without it only the last row the store returned is tried, even if its
// file turns out to be missing.
int TReviewHistory::FindBoardByBarcode(const QString &text, bool clearFirst)
{
    TFrmNgCheck &f = m_form;
    // 1
    if (text.isEmpty())
        return 0;
    // Happens before the lookup, so the reviewed rows go even when the barcode is then not found.
    if (clearFirst)
        N1Click();
    // 2
    int block = -1;
    QString barcode;
    // "12,ABC" gives block 12 and barcode ABC. A prefix that is no number, as in "x,ABC", gives
    // block -1. Without a comma the first character is dropped, so "#ABC" becomes ABC.
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        bool ok = false;
        block = text.left(comma).toInt(&ok);
        if (!ok)
            block = -1;
        barcode = text.mid(comma + 1);
    } else {
        barcode = text.mid(1);
    }
    // The block number counts only when several records per board are shown; -1 stands for no
    // particular block.
    if (!f.Settings.MultiRecordViewFlag)
        block = -1;
    // 3
    SpcStore store;
    // The image path is searched only when the barcode itself has no match.
    std::vector<QSqlRecord> rows = store.boardsByBarcode(barcode);
    if (rows.empty())
        rows = store.boardsByImgPath(barcode);
    // 4
    int taken = 0;
    QString previous;
    // Walks from the last returned row to the first. Only neighbours are compared, so rows of the
    // same second count as one board when they follow each other.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const TDateTime pcbId = DateTimeFromQt(row->value(QStringLiteral("PCBID")).toDateTime());
        const QString second = BoardSecond(pcbId);
        if (second == previous)
            continue;
        previous = second;
        const QString userId = row->value(QStringLiteral("UserID")).toString();
        const QString machine = row->value(QStringLiteral("AOIName")).toString().trimmed();
        const QString program = row->value(QStringLiteral("ProgName")).toString().trimmed();
        const bool ng = row->value(QStringLiteral("OKNgSum")).toInt() > 0;
        // The names come from the database: one folder level each, nothing that leaves the folder.
        const QString relative = NgRelativeName(program, pcbId, f.Settings.NgSaveProgNameDir);
        if (!IsSafeNgLevel(machine) || relative.isEmpty()) {
            qCWarning(lcHistory) << "board refused: machine" << machine << "program" << program;
        } else {
            const QString name = relative + QStringLiteral(".NG");
            const QString local = f.NgFolder + machine + QLatin1Char('/') + name;
            // A board with faults is fetched again even if a local file exists; one without faults
            // is fetched only when the local file is missing. The public folder comes first, then
            // the machine's own share.
            if (ng || !QFileInfo(local).isFile()) {
                QDir().mkpath(QFileInfo(local).absolutePath());
                QString source;
                const QString pub = f.Settings.PubNgPath + machine + QLatin1Char('/') + name;
                if (f.Settings.SavePubNg && !f.Settings.PubNgPath.isEmpty() && QFileInfo(pub).isFile())
                    source = pub;
                else if (const QString share = MachineShareFolder(f.Settings, machine); !share.isEmpty())
                    source = share + name;
                if (!source.isEmpty() && QFileInfo(source).isFile()) {
                    // QFile::copy does not overwrite, so the old file has to go first. This point
                    // is reached only with an existing source, so a board whose source cannot be
                    // found keeps its local file.
                    QFile::remove(local);
                    if (!QFile::copy(source, local))
                        qCWarning(lcHistory) << "NG file not fetched:" << source;
                }
            }
            // 5
            if (QFileInfo(local).isFile()) {
                // An exception from one file is logged here, so the remaining boards are still
                // tried.
                try {
                    TdsMarkQuoteNG board;
                    board.SetTableName(QStringLiteral("MQNG"));
                    TMulFile container(local, false);
                    board.SetContainer(&container);
                    board.LoadFromContainer();
                    // The container is declared after the board and so destroyed first; detaching
                    // it keeps the board from pointing at a container that is gone.
                    board.SetContainer(nullptr);
                    // With CbAll ticked, no barcode is passed on, so the search text does not
                    // narrow what is added.
                    f.AddBoardToReviewList(board, true, CbAll->isChecked() ? QString() : barcode, block, userId);
                    ++taken;
                } catch (const std::exception &e) {
                    qCWarning(lcHistory) << "NG file unreadable:" << local << e.what();
                }
            }
        }
        // 6
        if (!clearFirst)
            break;
    }
    return taken;
}

// Returns true only when a receipt was printed. Without records it ends silently, without a
// confirmed defect it shows a short message, and a printing error goes to the log.
bool TReviewHistory::BPrintClick(const QString &pdfFile)
{
    TFrmNgCheck &f = m_form;
    // 1
    if (!f.YJNG.HasRecords())
        return false;
    ReceiptContent content;
    {
        // The walk moves the current record, so the controls are detached first and the bookmark
        // is restored before they are attached again. The user's row in the grid stays where it
        // was.
        f.YJNG.DataSet().DisableControls();
        TBookmark here = f.YJNG.GetBookmark();
        for (f.YJNG.First(); !f.YJNG.Eof(); f.YJNG.Next()) {
            QString result;
            f.YJNG.GetNGResult(result);
            // Frames without a result and those judged a false call are not defects for the
            // receipt.
            if (result.isEmpty() || result == f.FalseCallName)
                continue;
            ReceiptDefect d;
            int yjid = 0, standardId = 0, txJd = 0;
            QString compName, item;
            f.YJNG.GetComponent(yjid, standardId, txJd, d.loc, compName, item);
            f.YJNG.GetPosition(d.xmm, d.ymm);
            d.ngResult = result;
            content.defects << d;
        }
        f.YJNG.GotoBookmark(here, true);
        f.YJNG.DataSet().EnableControls();
    }
    // 2
    if (content.defects.isEmpty()) {
        TheDialogs().ShowTimedMessage(f.Text(QStringLiteral("SID_18")));
        return false;
    }
    // 3 to 5
    TDateTime pcbId = 0;
    QString side;
    int lineId = 0;
    // Takes the barcode from the review list's current row, so that row must belong to the board
    // whose defects YJNG holds.
    f.ReviewList.GetBoard(pcbId, side, content.barcode, lineId);
    if (f.Settings.NgPrintImg) {
        content.sidePicture = f.ThumbSource;
        f.MQNG.GetSideMMWidth(content.sideMmWidth);
    }
    content.markColour = f.BorderColour;
    QString why;
    if (!PrintReceipt(content, pdfFile, QString(), &why)) {
        qCWarning(lcHistory) << "receipt not printed:" << why;
        return false;
    }
    return true;
}

// Returns the number of boards added, or 0 when a scan is already running or a name is refused. It
// reads day folders below the machine's folder and filters by day, program and time before opening
// a file, which keeps the costly reading to the files in question.
int TReviewHistory::LoadHistory(const HistoryRange &range)
{
    TFrmNgCheck &f = m_form;
    // Messages are processed during the scan; a second load from them does not start.
    if (m_loading || !IsSafeNgLevel(range.machine) || (!range.program.isEmpty() && !IsSafeNgLevel(range.program)))
        return 0;
    m_loading = true;
    // Clears m_loading however the function ends. The wait window is declared later and so closes
    // first, before another load can start.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    // 2: the boards already listed, to the millisecond.
    TheDialogs().ShowWaitWindow(f.Text(QStringLiteral("SID_15")), true);
    struct WaitWindow
    {
        ~WaitWindow() { TheDialogs().ShowWaitWindow(QString(), false); }
    } waitWindow;
    // Times are kept as whole milliseconds, because equal moments may differ in the last digits as
    // floating-point days. Half a day, 0.5, becomes 43200000.
    QSet<qint64> listed;
    {
        TClientDataSet &list = f.ReviewList.DataSet();
        const TField *id = list.FindField(QStringLiteral("PCBID"));
        for (int row = 0; id && row < list.RecordCount(); ++row)
            listed.insert(qRound64(list.ValueAt(row, id->Index()).toDouble() * 86400000.0));
    }
    // 3, 4
    QString root = f.NgFolder + range.machine + QLatin1Char('/');
    // With one folder per program, the day folders lie one level deeper, so the program has to be
    // part of the path.
    if (f.Settings.NgSaveProgNameDir && !range.program.isEmpty())
        root += range.program + QLatin1Char('/');
    const QStringList days = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int taken = 0, files = 0;
    for (const QString &day : days) {
        // Day names and limits are compared as text, which gives date order only because both have
        // the fixed form yyyyMMdd.
        if (day < range.startDate || day > range.endDate)
            continue;
        const QDir folder(root + day);
        // 5
        for (const QString &name : folder.entryList({QStringLiteral("*.NG")}, QDir::Files, QDir::Name)) {
            // Counts files that are filtered out later too, so the window also stays responsive
            // during a long run of files that do not match.
            if (++files % 50 == 0)
                UiPump::ProcessPendingMessages();
            QString program, timeText;
            TDateTime testTime = 0;
            if (!ParseNgFileName(name, day, program, timeText, testTime))
                continue;
            // Upper and lower case are ignored, since Button2Click passes the name in capitals
            // while file names may be mixed.
            if (!range.program.isEmpty() && program.toUpper() != range.program.toUpper())
                continue;
            // The time limits apply to each day on its own: 080000 to 120000 over three days takes
            // three mornings, not one continuous span.
            if (timeText < range.startTime || timeText > range.endTime)
                continue;
            try {
                TdsMarkQuoteNG board;
                board.SetTableName(QStringLiteral("MQNG"));
                TMulFile container(folder.filePath(name), false);
                board.SetContainer(&container);
                board.LoadFromContainer();
                board.SetContainer(nullptr);
                // The time from the file name serves as key only for a board without records;
                // otherwise GetBoard replaces it.
                TDateTime key = testTime;
                if (board.RecordCount() > 0) {
                    QString side, barcode;
                    int lineId = 0;
                    board.First();
                    board.GetBoard(key, side, barcode, lineId);
                    if (f.Settings.MultiRecordViewFlag) {
                        // The key is read before the test, so it ends as that of the first record
                        // with a frame count below 1, or of the last record if there is none.
                        for (board.First(); !board.Eof(); board.Next()) {
                            int comp = 0, frame = 0, ng = 0;
                            board.GetQuantities(comp, frame, ng);
                            board.GetBoard(key, side, barcode, lineId);
                            if (frame < 1)
                                break;
                        }
                    }
                }
                const qint64 ms = qRound64(key * 86400000.0);
                if (listed.contains(ms))
                    continue;
                // Entered at once, so a second file with the same key in this scan is passed over
                // as well.
                listed.insert(ms);
                f.AddBoardToReviewList(board, true);
                ++taken;
            } catch (const std::exception &e) {
                qCWarning(lcHistory) << "NG file passed over:" << name << e.what();
            }
        }
    }
    return taken;
}

void TReviewHistory::Button2Click()
{
    TFrmNgCheck &f = m_form;
    // 1
    TFrmLoadFileFilter dialog(f.siLang1 ? f.siLang1->ActiveLanguage() : 1, &f);
    dialog.setFont(f.font());
    dialog.NgFolder = f.NgFolder;
    // In this folder layout the scan needs the program to build its path, so the program box is
    // ticked and cannot be cleared.
    if (f.Settings.NgSaveProgNameDir) {
        dialog.CB->setChecked(true);
        dialog.CB->setEnabled(false);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // 3
    HistoryRange range;
    // These formats must match what LoadHistory compares as text: day folder names as yyyyMMdd and
    // file times as HHmmss with leading zeros.
    range.startDate = dialog.DTStartDate->date().toString(QStringLiteral("yyyyMMdd"));
    range.endDate = dialog.DTEndDate->date().toString(QStringLiteral("yyyyMMdd"));
    range.startTime = dialog.DTStartTime->time().toString(QStringLiteral("HHmmss"));
    range.endTime = dialog.DTEndTime->time().toString(QStringLiteral("HHmmss"));
    range.machine = dialog.SelectedMachine;
    // Left empty when the box is not ticked, and an empty program lets files of any program
    // through.
    if (dialog.CB->isChecked())
        range.program = dialog.ProgName().toUpper();
    LoadHistory(range);
}
