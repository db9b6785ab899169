// The offline station's main road, started as ZEPOLP starts (headless, dialogs scripted, a program
// folder of its own with the embedded SPC database): the demo program opened with its offline data
// file, Test pressed, the board inspected on the station's camera from the file's tiles, handed to
// the review window, and the board left there stored in the SPC database, its NG pictures and its
// rewritten .NG file.

#include "apps/zepolp/OfflineStationMain.h"

#include "foundation/SqlConnection.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"
#include "machine/PartnerLink.h"
#include "offline/CameraOLP.h"
#include "results/FrmNgCheck.h"
#include "tests/e2e/MachineSession.h"

#include <QDateTime>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUdpSocket>

#include <gtest/gtest.h>

using e2e::MachineSession;
using e2e::Rows;

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// The station on a folder with the demo program and, unless margin is below 0, the offline data
// file of board with that tile margin under the program's default name.
class StationRun : public ::testing::Test
{
protected:
    void Run(const DemoSetup &setup, const VirtualBoard &board, int margin, const QStringList &extraSet,
             const std::function<void()> &scenario)
    {
        session.UseStartup(OfflineStationSteps, [](MainBlockSteps steps) { return OfflineStationMain(std::move(steps)); });
        ASSERT_TRUE(session.Prepare(setup, setup.board, extraSet)) << session.Error().toStdString();
        if (margin >= 0) {
            DemoSetup seen = setup;
            seen.board = board;
            QString error;
            ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/OlpData")));
            ASSERT_TRUE(WriteDemoOfflineData(seen, Folder() + QStringLiteral("/OlpData/") +
                                                       QString::fromLatin1(kDemoProgramName) +
                                                       QStringLiteral(".ODF"),
                                             error, margin))
                << error.toStdString();
        }
        const StartupEnd end = session.Run([&] {
            ASSERT_TRUE(session.OpenProgram(true));
            scenario();
        });
        EXPECT_EQ(end, StartupEnd::MessageLoopEnded);
    }
    QString Folder() const { return session.Folder().path(); }

    // Test pressed and the board's end awaited; the review window then has it.
    void InspectBoard()
    {
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
        ASSERT_TRUE(gFrmNgCheck);
        ASSERT_TRUE(MachineSession::WaitFor([] { return gFrmNgCheck->ReviewList.RecordCount() > 0; }, 5000));
    }
    // The components the review window lists for the board on screen.
    static QSet<QString> ReviewedNgComponents()
    {
        QSet<QString> locations;
        TdsYJNG &yjng = gFrmNgCheck->YJNG;
        AllRows all(yjng);
        for (yjng.First(); !yjng.Eof(); yjng.Next()) {
            int yjid = 0, standardId = 0, jd = 0;
            QString loc, name, item;
            yjng.GetComponent(yjid, standardId, jd, loc, name, item);
            if (yjid > 0)
                locations.insert(loc);
        }
        return locations;
    }
    // The board on screen left, as the operator leaves it.
    static void LeaveBoard() { ASSERT_TRUE(gFrmNgCheck->SaveCurrentBoard()); }
    static QSqlDatabase Spc() { return SqlConnection::Database(TheDM().AC); }
    static int Count(const QString &statement)
    {
        QSqlDatabase base = Spc();
        return SqlConnection::Count(base, statement, {});
    }
    static QStringList Column(const QString &statement)
    {
        QStringList values;
        QSqlQuery query(Spc());
        if (query.exec(statement))
            while (query.next())
                values << query.value(0).toString();
        return values;
    }
    std::unique_ptr<e2e::BoardResultFile> OnlyResultFile() const
    {
        const QStringList files = session.ResultFiles();
        EXPECT_EQ(files.size(), 1);
        return files.size() == 1 ? std::make_unique<e2e::BoardResultFile>(files[0]) : nullptr;
    }

    MachineSession session{1};
};

VirtualBoard MissingAndShifted(const DemoSetup &setup)
{
    VirtualBoard board = setup.board;
    EXPECT_TRUE(WithDefects(board, {{"R2", BoardDefect::Missing}, {"C1", BoardDefect::Shifted}}));
    return board;
}

const QSet<QString> kDefective = {QStringLiteral("R2"), QStringLiteral("C1")};

} // namespace

TEST_F(StationRun, GoodBoardFromTheUnstitchedFile)
{
    const DemoSetup setup = DefaultDemoSetup();
    Run(setup, setup.board, 0, {}, [&] {
        auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
        ASSERT_TRUE(camera && camera->DataLoaded());
        InspectBoard();
        EXPECT_TRUE(ReviewedNgComponents().isEmpty());
        LeaveBoard();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE Ngsum = 0")), 1);
        const auto file = OnlyResultFile();
        ASSERT_TRUE(file);
        ASSERT_EQ(file->mqng.size(), 1u);
        EXPECT_TRUE(file->mqng[0].value(QStringLiteral("Flag")).toBool());
    });
}

// A missing and a shifted component, false calls saved too: exactly those two, in the SPC database
// under their inspection's NG names and as two NG pictures named by the board's time and their id.
class StationDefects : public StationRun, public ::testing::WithParamInterface<int>
{
};

TEST_P(StationDefects, MissingAndShiftedComponents)
{
    const DemoSetup setup = DefaultDemoSetup();
    Run(setup, MissingAndShifted(setup), GetParam(), {QStringLiteral("NotSaveFalseNg=1")}, [&] {
        InspectBoard();
        EXPECT_EQ(ReviewedNgComponents(), kDefective);
        LeaveBoard();
        const auto file = OnlyResultFile();
        ASSERT_TRUE(file);
        QSet<QString> ngNames, ids;
        for (const QVariantMap &c : file->Components()) {
            ngNames.insert(c.value(QStringLiteral("FirstNgName")).toString());
            ids.insert(c.value(QStringLiteral("YJID")).toString());
        }
        const QStringList rtNames = Column(QStringLiteral("SELECT RtName FROM PCBInfoD"));
        EXPECT_EQ(rtNames.size(), 2);
        EXPECT_EQ(QSet<QString>(rtNames.cbegin(), rtNames.cend()), ngNames);
        EXPECT_FALSE(ngNames.contains(QString()));
        // <SpcImg>/<yyyymmdd>/<yyyymmdd-hhnnsszzz of the board><YJID>.jpg, one per NG component.
        const QRegularExpression name(QStringLiteral("^((\\d{8})-\\d{9})(\\d+)\\.jpg$"));
        QSet<QString> stamps, pictured;
        const QStringList saved = e2e::FilesUnder(Folder() + QStringLiteral("/SpcImg"), QStringLiteral(".jpg"));
        for (const QString &f : saved) {
            const QRegularExpressionMatch m = name.match(QFileInfo(f).fileName());
            ASSERT_TRUE(m.hasMatch()) << f.toStdString();
            EXPECT_EQ(QFileInfo(f).dir().dirName(), m.captured(2));
            stamps.insert(m.captured(1));
            pictured.insert(m.captured(3));
        }
        EXPECT_EQ(saved.size(), 2);
        EXPECT_EQ(stamps.size(), 1);
        EXPECT_EQ(pictured, ids);
    });
}

INSTANTIATE_TEST_SUITE_P(TileMargins, StationDefects, ::testing::Values(0, kDemoStitchedMargin),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Margin" + std::to_string(info.param);
                         });

TEST_F(StationRun, FourBlocksInOneReview)
{
    const DemoSetup setup = DemoPanelSetup(0);
    Run(setup, setup.board, 0, {QStringLiteral("MultiRecordViewFlag=1")}, [&] {
        InspectBoard();
        TdsMarkQuoteNG &list = gFrmNgCheck->ReviewList;
        ASSERT_EQ(list.RecordCount(), 4);
        QSet<int> sids;
        for (list.First(); !list.Eof(); list.Next()) {
            int sid = 0;
            list.GetSID(sid);
            sids.insert(sid);
        }
        EXPECT_EQ(sids.size(), 1);
        // Each block row left in turn; the last one leaves the board.
        list.First();
        for (int row = 1; row < 4; ++row)
            list.Next();
        LeaveBoard();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 4);
    });
}

TEST_F(StationRun, BoardVisitedAgainIsNotStoredTwice)
{
    const DemoSetup setup = DefaultDemoSetup();
    Run(setup, MissingAndShifted(setup), 0, {QStringLiteral("NotSaveFalseNg=1")}, [&] {
        InspectBoard();
        InspectBoard();
        TdsMarkQuoteNG &list = gFrmNgCheck->ReviewList;
        ASSERT_EQ(list.RecordCount(), 2);
        // First board left, second visited and left, first visited again and left once more.
        list.First();
        list.Next();
        list.Prior();
        LeaveBoard();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 2);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 4);
    });
}

TEST_F(StationRun, PartnerHearsTheBarcodeAfterBrowsing)
{
    QUdpSocket partner;
    ASSERT_TRUE(partner.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    SetPartnerPort(partner.localPort());
    const QString host = gPartnerHost;
    gPartnerHost = QStringLiteral("127.0.0.1");
    const DemoSetup setup = DefaultDemoSetup();
    QByteArray heard;
    Run(setup, setup.board, 0, {QStringLiteral("SendAfterBrowse=1")}, [&] {
        InspectBoard();
        // Notices sent before the board was left (none expected) are not counted.
        while (partner.hasPendingDatagrams())
            partner.receiveDatagram();
        LeaveBoard();
        if (MachineSession::WaitFor([&] { return partner.hasPendingDatagrams(); }, 2000))
            heard = partner.receiveDatagram().data();
    });
    SetPartnerPort(kPartnerPort);
    gPartnerHost = host;
    EXPECT_TRUE(heard.startsWith("BarCode,")) << heard.toStdString();
}

// Without an offline data file the camera delivers no picture: the marks cannot be found, the start
// is refused with the mark message and nothing is inspected or stored.
TEST_F(StationRun, WithoutOfflineDataNothingIsInspected)
{
    const DemoSetup setup = DefaultDemoSetup();
    Run(setup, setup.board, -1, {}, [&] {
        auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
        ASSERT_TRUE(camera);
        EXPECT_FALSE(camera->DataLoaded());
        Bitmap24 picture;
        EXPECT_FALSE(camera->Trigger(1, picture));
        session.PressTest();
        ASSERT_TRUE(MachineSession::WaitRunEnd(30000));
        EXPECT_EQ(MachineSession::ResultText(), Msg("S2518").toStdString());
        EXPECT_TRUE(session.ResultFiles().isEmpty());
        EXPECT_EQ(gFrmNgCheck->ReviewList.RecordCount(), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 0);
    });
}
