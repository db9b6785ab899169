// The statistics of the review window offscreen: the panel's texts and colour, the reset, the
// "HQMINFO," notice on a UDP listener at 127.0.0.1, the warning list and the central upload timer.

#include "foundation/core/MessageTable.h"
#include "platform/dataset/ClientDataSet.h"
#include "results/FrmDispWarning.h"
#include "results/FrmNgCheck.h"
#include "results/FrmStatsPanel.h"
#include "tests/support/ReviewFixtures.h"
#include "foundation/core/UiPump.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a real TFrmNgCheck on a temporary program folder, sets its counters or warning tables
// directly, and then drives it through UpdateStatistics, button clicks or the timer handler. The
// settings file has to be written before the window is made, so Window does both in that order.
// Modal lists are handled by a zero timer queued beforehand, which runs inside the dialog's own
// event loop. The language is global state, so it is saved when the fixture is constructed and put
// back in TearDown.
class ReviewStatsWindowTest : public ::testing::Test
{
protected:
    TempFolder dir;
    // Declared after dir because it takes its path; members are destroyed in reverse, so the scope
    // ends before the temporary folder goes.
    ProgramFolderScope folder{dir.path()};
    int language = gLanguage.load();
    void SetUp() override { gLanguage = 2; }
    void TearDown() override { gLanguage = language; }

    // The text lands directly after "[Set]", so plain keys belong to that section, and a caller
    // may open further sections such as [HQM] after them. The panel is given its language
    // separately from gLanguage.
    std::unique_ptr<TFrmNgCheck> Window(const QByteArray &settings = QByteArray())
    {
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings);
        auto window = std::make_unique<TFrmNgCheck>();
        window->InMachineProgram = true;
        window->Panel15->SetLanguage(2);
        return window;
    }
    // Sets counters only; the labels change at the next UpdateStatistics. Block counters are not
    // set, which is why the small-board view shows 0 later.
    static void Figures(TFrmNgCheck &w)
    {
        w.Counters.BoardTotal = 10;
        w.Counters.BoardNgFound = 2;
        w.Counters.CompTotal = 2000;
        w.Counters.NgCompFound = 5;
        w.Counters.NgCompConfirmed = 3;
    }
};

// Puts one row in each of the three warning tables, so that a delete which misses one of them is
// noticed. A row is part of its table only after Post. The same YJID and location are used
// throughout.
void AddWarningRows(BoardResultSave &save)
{
    save.CdsWarningD.Append();
    save.CdsWarningD.FieldByName(QStringLiteral("SID"))->SetAsInteger(3);
    save.CdsWarningD.FieldByName(QStringLiteral("YJID"))->SetAsInteger(4);
    save.CdsWarningD.FieldByName(QStringLiteral("LOC"))->SetAsString(QStringLiteral("R4"));
    save.CdsWarningD.FieldByName(QStringLiteral("Barcode"))->SetAsString(QStringLiteral("SN3"));
    save.CdsWarningD.Post();
    for (TClientDataSet *table : {&save.CdsWarningDisp, &save.CdsWarningTotal}) {
        table->Append();
        table->FieldByName(QStringLiteral("YJID"))->SetAsInteger(4);
        table->FieldByName(QStringLiteral("Loc"))->SetAsString(QStringLiteral("R4"));
        table->FieldByName(QStringLiteral("SeriallyQty"))->SetAsInteger(3);
        table->Post();
    }
}

} // namespace

TEST_F(ReviewStatsWindowTest, PanelTextsResetAndColour)
{
    // The mark of 0.1 lies below the 0.15 percent that Figures yields, so the rate has to turn
    // red.
    auto w = Window("NgOverTheMark=0.1\r\n");
    Figures(*w);
    w->UpdateStatistics();
    TStatsPanel &p = *w->Panel15;
    EXPECT_EQ(p.Lbl_TotalQty->text(), QStringLiteral("10"));
    EXPECT_EQ(p.LBL_OkQty->text(), QStringLiteral("8"));
    EXPECT_EQ(p.Lbm_ztl->text(), QStringLiteral("80.00%"));
    EXPECT_EQ(p.Lbl_NgRate->text(), QStringLiteral("0.1500%"));
    EXPECT_EQ(p.Llbl_ppm->text(), QStringLiteral("1500"));
    EXPECT_EQ(p.LblFalseRate->text(), QStringLiteral("0.1000%"));
    EXPECT_EQ(p.Lbl_yjztl->text(), QStringLiteral("99.7500%"));
    EXPECT_EQ(p.Lbl_NgRate->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The small-board view counts blocks: none here.
    p.RBSmall->click();
    EXPECT_EQ(p.Lbl_TotalQty->text(), QStringLiteral("0"));
    p.RBBig->click();
    EXPECT_EQ(p.Lbl_TotalQty->text(), QStringLiteral("10"));

    // Changed in the window's loaded settings, not in the file, so the next refresh uses it
    // without a reload.
    w->Settings.NgOverTheMark = 101;
    w->UpdateStatistics();
    EXPECT_NE(p.Lbl_NgRate->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The window itself is never shown here, so isVisible would be false in any case. isHidden
    // reports the label's own state, and showing it first proves that the reset hides it.
    p.Lbl_Warning->show();
    p.SpeedButton2->click();
    EXPECT_TRUE(p.Lbl_Warning->isHidden());
    EXPECT_EQ(w->Counters.BoardTotal, 0);
    EXPECT_EQ(w->Counters.NgCompConfirmed, 0);
    EXPECT_EQ(p.Lbm_ztl->text(), QStringLiteral("100%"));
    EXPECT_EQ(p.Lbl_yjztl->text(), QStringLiteral("100%"));
    EXPECT_EQ(p.Lbl_NgRate->text(), QStringLiteral("0%"));
    EXPECT_EQ(p.Llbl_ppm->text(), QStringLiteral("0"));
    EXPECT_EQ(p.LblFalseRate->text(), QStringLiteral("0"));
    EXPECT_EQ(p.Lbl_NgCompQty->text(), QStringLiteral("0"));
    // The reset must leave a start time in this exact format, since the same text goes into the
    // "HQMINFO," notice.
    EXPECT_EQ(QDateTime::fromString(w->StatStart, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid(), true);
}

// "HQMINFO," byte for byte to ServerIP; nothing without a server address or a machine id.
TEST_F(ReviewStatsWindowTest, HqmInfoNotice)
{
    QUdpSocket server;
    // Port 0 lets the system pick a free port, so parallel runs don't collide; the window is told
    // the number through HqmInfoPort before its refresh.
    ASSERT_TRUE(server.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    struct Case
    {
        const char *settings;
        const char *machineId;
        bool sent;
    } cases[] = {
        {"[HQM]\r\nHqmFlag=1\r\nServerIP=127.0.0.1\r\n", "7", true},
        {"[HQM]\r\nHqmFlag=1\r\nServerIP=\r\n", "7", false},
        {"[HQM]\r\nHqmFlag=1\r\nServerIP=127.0.0.1\r\n", "", false},
        {"[HQM]\r\nHqmFlag=0\r\nServerIP=127.0.0.1\r\n", "7", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        auto w = Window(c.settings);
        w->HqmInfoPort = server.localPort();
        w->CurrentMachineId = QString::fromLatin1(c.machineId);
        w->CurrentProgram = QStringLiteral("PROG1T");
        Figures(*w);
        w->UpdateStatistics();
        // An expected datagram may take up to 2000 ms and the wait ends as soon as it arrives.
        // Absence can only be shown by waiting, so those cases spend the full 300 ms.
        const bool came = UiPump::WaitUntil([&] { return server.hasPendingDatagrams(); }, c.sent ? 2000 : 300);
        ASSERT_EQ(came, c.sent);
        if (came) {
            // The start time is read from the window because it depends on when the test runs; the
            // other fields are fixed by Figures and the case.
            const QByteArray expected = "HQMINFO,7,PROG1T," + w->StatStart.toLatin1() + ",10,8,2,80.00%,3,0.1500%";
            EXPECT_EQ(server.receiveDatagram().data(), expected);
            // One refresh sends one notice. The socket is shared by the cases, so a leftover
            // datagram would be taken for the next one's.
            EXPECT_FALSE(server.hasPendingDatagrams());
        }
    }
}

// The warning list shows both tables with their titles; Delete empties the three warning tables.
TEST_F(ReviewStatsWindowTest, WarningListDeleteStartsAfresh)
{
    auto w = Window();
    AddWarningRows(*w->ResultSave);
    w->WarningRaised = true;
    w->Panel15->Lbl_Warning->show();
    int seen = 0;
    // Queued before the click because the click returns only once the modal list is closed.
    // Without this callback nothing would close the list and the test would hang.
    QTimer::singleShot(0, [&] {
        auto *list = qobject_cast<TFrm_DispWarning *>(QApplication::activeModalWidget());
        if (!list)
            return;
        // Counts that the checks really ran: if no list was open, the callback returns early and
        // the expectation after the click fails.
        ++seen;
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Check Warning"));
        EXPECT_EQ(list->DBGridEh1->model()->rowCount(), 1);
        EXPECT_EQ(list->DBGridEh2->model()->rowCount(), 1);
        QHeaderView *header = list->DBGridEh1->horizontalHeader();
        // The header's first visible position is translated to its model column, since the display
        // order may differ from the model's.
        const int first = header->logicalIndex(0);
        EXPECT_EQ(list->DBGridEh1->model()->headerData(first, Qt::Horizontal).toString(),
                  QStringLiteral("Component ID"));
        EXPECT_TRUE(list->DBGridEh2->isColumnHidden(0)); // SID is not shown
        list->SpBtnDel->click();
        EXPECT_EQ(list->DBGridEh1->model()->rowCount(), 0);
        list->BitBtn2->click();
    });
    w->Panel15->Sb_DispWarning->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(w->ResultSave->CdsWarningD.RecordCount(), 0);
    EXPECT_EQ(w->ResultSave->CdsWarningDisp.RecordCount(), 0);
    EXPECT_EQ(w->ResultSave->CdsWarningTotal.RecordCount(), 0);
    EXPECT_TRUE(w->Panel15->Lbl_Warning->isHidden());
    EXPECT_FALSE(w->WarningRaised);
}

// A raised warning opens the list at the next refresh only with OpenWarning on; either way it is
// cleared.
TEST_F(ReviewStatsWindowTest, RaisedWarningOpensTheListWithOpenWarning)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        auto w = Window(open ? "OpenWarning=1\r\n" : "OpenWarning=0\r\n");
        int seen = 0;
        // With OpenWarning on, this fires inside the list's event loop and closes it. With it off,
        // it finds no modal list and seen stays 0.
        QTimer::singleShot(0, [&] {
            if (auto *list = qobject_cast<TFrm_DispWarning *>(QApplication::activeModalWidget())) {
                ++seen;
                list->close();
            }
        });
        w->WarningRaised = true;
        w->UpdateStatistics();
        // Runs the queued callback when no list opened. It refers to seen, so it must not be left
        // pending beyond this pass of the loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, open ? 1 : 0);
        EXPECT_FALSE(w->WarningRaised);
    }
}

// TimerDown runs while the window is shown with HqmFlag and EveryhouseDown; every UploadInterval-th
// tick uploads the day, the day before at 00:00.
TEST_F(ReviewStatsWindowTest, CentralUploadTimer)
{
    auto w = Window("UploadInterval=3\r\n[HQM]\r\nHqmFlag=1\r\nEveryhouseDown=1\r\n");
    QList<QPair<QDate, QDate>> uploads;
    // Stands in for the real upload and records the range asked for; returning true reports
    // success. It is set before show, which starts the timer.
    w->UploadSummary = [&](const QDate &from, const QDate &to) {
        uploads.append({from, to});
        return true;
    };
    w->show();
    EXPECT_TRUE(w->TimerDown->isActive());
    EXPECT_EQ(w->TimerDown->interval(), 60000);
    const QDate day(2024, 3, 5);
    QDateTime now(day, QTime(23, 58));
    for (int minute = 0; minute < 6; ++minute, now = now.addSecs(60))
        w->TimerDownTimer(now);
    // 00:00 of the 6th (the third tick) covers the 5th, 00:03 the 6th.
    const QList<QPair<QDate, QDate>> expected = {{day, day}, {day.addDays(1), day.addDays(1)}};
    EXPECT_EQ(uploads, expected);
    w->FormClose();
    EXPECT_FALSE(w->TimerDown->isActive());

    // HqmFlag alone is not enough: with EveryhouseDown off, showing the window leaves the timer
    // stopped.
    auto off = Window("[HQM]\r\nHqmFlag=1\r\nEveryhouseDown=0\r\n");
    off->show();
    EXPECT_FALSE(off->TimerDown->isActive());
}

// With AOI_SCREENSHOT_DIR set, the statistics panel and the warning list in Simplified Chinese are
// saved there; in any case no caption of the panel is narrower than it asks for.
TEST_F(ReviewStatsWindowTest, PanelAndWarningListInChinese)
{
    const QString shots = qEnvironmentVariable("AOI_SCREENSHOT_DIR");
    gLanguage = 1;
    auto w = Window("DispPCBZtl=1\r\n");
    // Window has just set the panel to language 2, so it must be switched again here; gLanguage
    // alone would leave its captions as they were.
    w->Panel15->SetLanguage(1);
    Figures(*w);
    w->UpdateStatistics();
    w->Panel15->Lbl_Warning->show();
    w->resize(1280, 900);
    w->show();
    // Lets the pending resize and layout events run, as label widths mean nothing before that.
    QCoreApplication::processEvents();
    for (QLabel *label : w->Panel15->findChildren<QLabel *>())
        if (label->isVisible())
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->objectName().toStdString();
    if (!shots.isEmpty())
        w->Panel15->grab().save(shots + QStringLiteral("/stats-panel-1.png"));
    AddWarningRows(*w->ResultSave);
    QTimer::singleShot(0, [&] {
        if (auto *list = qobject_cast<TFrm_DispWarning *>(QApplication::activeModalWidget())) {
            // Gives the list a chance to lay out and paint before it is grabbed.
            QCoreApplication::processEvents();
            EXPECT_EQ(list->windowTitle(), QStringLiteral("查看报警"));
            if (!shots.isEmpty())
                list->grab().save(shots + QStringLiteral("/warning-list-1.png"));
            list->close();
        }
    });
    // Calls the click handler directly; it blocks until the callback above closes the list.
    w->Sb_DispWarningClick();
}
