// A whole offline-debug session with the machine program on the simulated machine: its link on
// 127.0.0.1 and a station's link on 127.0.0.2. The station asks for the program, which is written
// into the machine's debug folder; opens the session; a board with an NG component is inspected and
// its learn files reach the station's queue; the session ends with the program reloaded from the
// debug folder, or is cancelled and nothing is reloaded.
#include "editor/FrmSelectAOI.h"
#include "editor/OlpLink.h"

#include "foundation/NetHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "machine/DoVision.h"
#include "machine/OlpOper.h"
#include "tests/e2e/MachineSession.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using e2e::MachineSession;

const QString kMachine = QStringLiteral("127.0.0.1");
const QString kStation = QStringLiteral("127.0.0.2");

int TestPort()
{
    return 40000 + static_cast<int>((QCoreApplication::applicationPid() + 104729) % 20000);
}

} // namespace

TEST(OlpSession, ProgramOutLearnDataInProgramBack)
{
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        TempFolder debugRoot;
        const DemoSetup setup = DefaultDemoSetup();
        VirtualBoard board = setup.board;
        ASSERT_TRUE(WithDefects(board, {{"R2", BoardDefect::Missing}}));
        MachineSession session(1);
        ASSERT_TRUE(session.Prepare(setup, board,
                                    {QStringLiteral("DebugProgSavePath=") + debugRoot.path(), QString(),
                                     QStringLiteral("[Olp]"), QStringLiteral("AllowedStations=127.0.0.2")}))
            << session.Error().toStdString();
        session.Run([&] {
            ASSERT_TRUE(session.OpenProgram());
            auto *machine = dynamic_cast<TOlpLink *>(TheOfflineDebugServer());
            ASSERT_TRUE(machine);
            machine->SetAddress(QHostAddress(kMachine));
            machine->SetServerActive(true, TestPort());
            ASSERT_TRUE(machine->Active());
            std::vector<QString> reloads;
            const auto reload = machine->Env.OpenProgram;
            machine->Env.OpenProgram = [&](const QString &file) {
                reloads.push_back(file);
                reload(file);
            };

            TOlpOper stationOper;
            TOlpLink station(stationOper, QHostAddress(kStation));
            station.SetServerActive(true, TestPort());
            stationOper.Peer = kMachine;
            std::vector<std::pair<QString, int>> queued;
            station.Env.IsStation = [] { return true; };
            station.Env.TestRunning = [] { return false; };
            station.Env.QueueLearnData = [&](const QString &stamp, int count) {
                queued.emplace_back(stamp, count);
            };

            // The station's connect form asks for the program, which the machine writes into its
            // debug folder; the form opens it and opens the session. The station's link is the one
            // in force meanwhile.
            SetOfflineDebugServer(&station);
            const QString folder = QDir(debugRoot.path()).filePath(gComputerName);
            const QString program = QDir(folder).filePath(gProgName + QStringLiteral(".dat"));
            {
                TFrmSelectAOI form;
                form.Edt_IP->setText(kMachine);
                ASSERT_TRUE(form.BtnOkClick()) << form.SBPanel0->text().toStdString();
            }
            SetOfflineDebugServer(machine);
            EXPECT_TRUE(QFileInfo(program).isFile());
            EXPECT_EQ(stationOper.SharedFolder, folder);
            EXPECT_TRUE(gProgramOpen.load());
            ASSERT_TRUE(MachineSession::WaitFor([&] { return machine->Oper().SessionActive; }, 2000));
            EXPECT_EQ(gDebugFolder, folder);
            // The station's user interface is in debugging; the machine's test below runs as the
            // machine's own.
            if (gFormPublicFunc)
                gFormPublicFunc->SetOfflineDebugUi(true);
            // The connect form leaves the station's unattended study for a pausing one; the
            // machine in this same process keeps its unattended run, so no learning window waits.
            EXPECT_EQ(gPauseMode.load(), 0);
            gPauseMode = 1;

            // A board: its learn data into the debug folder, the notice to the station.
            ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
            ASSERT_TRUE(MachineSession::WaitFor([&] { return !queued.empty(); }, 5000));
            const QString stamp = queued[0].first;
            EXPECT_GT(queued[0].second, 0);
            EXPECT_TRUE(QFileInfo(QDir(folder).filePath(stamp + QStringLiteral(".ln"))).isFile());
            EXPECT_TRUE(QFileInfo(QDir(folder).filePath(stamp + QStringLiteral(".jt"))).isFile());

            station.Send(kMachine, finish ? QStringLiteral("Debug:5,0") : QStringLiteral("Debug:5,1"));
            ASSERT_TRUE(MachineSession::WaitFor([&] { return !machine->Oper().SessionActive; }, 2000));
            MachineSession::WaitFor([&] { return !reloads.empty(); }, finish ? 3000 : 300);
            if (finish) {
                ASSERT_EQ(reloads.size(), 1u);
                EXPECT_EQ(reloads[0], program);
                EXPECT_TRUE(gProgramOpen.load());
            } else {
                EXPECT_TRUE(reloads.empty());
            }
            machine->SetServerActive(false, TestPort());
        });
        ASSERT_TRUE(session.Started());
        gDebugSessionActive = false;
        gDebugFolder.clear();
    }
}
