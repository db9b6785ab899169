#pragma once
// The machine program started as an operator starts it, on the simulated machine, in a program
// folder of its own: settings file, demonstration program in Data/, the main block with its real
// steps except the login (the administrator logs in) and the dialogs (scripted). The scenario runs in
// place of the message loop, on the user-interface thread, with the main window, the form facade
// and the run engine made; the main block shuts everything down after it.
//
// Also the readers of what the operator looks at after a board: the .NG result file's tables and
// the CSV files.

#include "apps/zep970/MainBlock.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "foundation/LoginRules.h"
#include "foundation/ProgramOpen.h"
#include "foundation/RunMode.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsStandardImg.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_generator/DemoProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <thread>
#include <vector>

namespace e2e {

using Rows = std::vector<QVariantMap>;

// The rows of one stream of a result file; empty when the stream is missing or unreadable.
inline Rows ReadStream(const QString &fileName, const QString &stream)
{
    Rows rows;
    try {
        TMulFile file(fileName, false);
        if (!file.StreamExists(stream))
            return rows;
        TClientDataSet data;
        if (!file.LoadDataSet(stream, data))
            return rows;
        for (data.First(); !data.Eof(); data.Next()) {
            QVariantMap row;
            for (int i = 0; i < data.FieldCount(); ++i)
                row.insert(data.Fields(i)->FieldName(), data.Fields(i)->Value());
            rows.push_back(row);
        }
    } catch (const std::exception &) {
        rows.clear();
    }
    return rows;
}

// The four tables of a board's result file.
struct BoardResultFile
{
    QString fileName;
    bool hasJtNG = false;
    QStringList streams; // the tables the file holds, of MQNG, JtNG, YJNG, FrameNG
    Rows mqng, jtng, yjng, frameng;

    explicit BoardResultFile(const QString &name) : fileName(name)
    {
        mqng = ReadStream(name, QStringLiteral("MQNG"));
        try {
            TMulFile file(name, false);
            for (const char *stream : {"MQNG", "JtNG", "YJNG", "FrameNG"})
                if (file.StreamExists(QString::fromLatin1(stream)))
                    streams << QString::fromLatin1(stream);
        } catch (const std::exception &) {
        }
        hasJtNG = streams.contains(QStringLiteral("JtNG"));
        jtng = ReadStream(name, QStringLiteral("JtNG"));
        yjng = ReadStream(name, QStringLiteral("YJNG"));
        frameng = ReadStream(name, QStringLiteral("FrameNG"));
    }
    // Component records of real components (markers and code failures left out).
    Rows Components() const
    {
        Rows out;
        for (const QVariantMap &r : yjng)
            if (r.value(QStringLiteral("YJID")).toInt() > 0)
                out.push_back(r);
        return out;
    }
    Rows WindowsOf(int yjid) const
    {
        Rows out;
        for (const QVariantMap &r : frameng)
            if (r.value(QStringLiteral("YJID")).toInt() == yjid)
                out.push_back(r);
        return out;
    }
};

// Every file under folder whose name ends with suffix (case-insensitive), sorted by name.
inline QStringList FilesUnder(const QString &folder, const QString &suffix)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(suffix, Qt::CaseInsensitive))
            out << f;
    }
    out.sort();
    return out;
}

// The lines of a text file without their line ends; empty when it cannot be read.
inline QStringList ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The demo board with its first polarised part shifted (a polarised part never matches its standard
// turned, so a study of it settles its NG record); empty when the board has none.
inline std::string ShiftFirstPolarisedPart(const DemoSetup &setup, VirtualBoard &board)
{
    for (const BoardPart &p : setup.board.parts)
        if (p.polarized && board.SetDefect(p.name, BoardDefect::Shifted))
            return p.name;
    return {};
}

// StudyQty of a standard image of the open program; -1 when it is not there.
inline int StudyQtyOfImage(int imgId)
{
    TdsStandardImg &t = *gdsStandardImg;
    t.SetFilter(QString());
    if (!t.Locate(QStringLiteral("ImgID"), imgId))
        return -1;
    int qty = 0;
    QString ngType;
    t.GetStudyQtyNgType(qty, ngType);
    return qty;
}

// One start of the machine program. Make it, prepare the folder and the board, then Run.
class MachineSession
{
public:
    // instantMoves: the stage ends every move at once (tests), else moves take their profile's time.
    explicit MachineSession(int visionThreads, bool instantMoves = true) : m_visionThreads(visionThreads)
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = instantMoves;
        TheSimWorld().Reset();
    }
    ~MachineSession()
    {
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
    }
    MachineSession(const MachineSession &) = delete;
    MachineSession &operator=(const MachineSession &) = delete;

    QString NgFolder() const { return m_dir.path() + QStringLiteral("/NG"); }
    QString CsvFolder() const { return m_dir.path() + QStringLiteral("/Csv"); }
    QString ProgramFile() const
    {
        return m_dir.path() + QStringLiteral("/Data/") + QString::fromLatin1(kDemoProgramFile);
    }
    ScriptedDialogs &Dialogs() { return m_dialogs; }
    const TempFolder &Folder() const { return m_dir; }

    // Writes the settings file (simulated machine, embedded databases, CSV files on) plus extra
    // lines of section "Set", and the program of the setup into Data/. The camera looks at board.
    bool Prepare(const DemoSetup &setup, const VirtualBoard &board, const QStringList &extraSet = {})
    {
        QStringList lines = {QStringLiteral("[Set]"), QStringLiteral("SimulatedMachine=1"),
                             QStringLiteral("SaveCsv=1"), QStringLiteral("CsvFormat=1"),
                             QStringLiteral("Csvpath=") + CsvFolder()};
        lines << extraSet;
        lines << QString() << QStringLiteral("[SPCNGFilePath]") << QStringLiteral("Path=") + NgFolder()
              << QString() << QStringLiteral("[HQMConnect]") << QStringLiteral("ServerName=.")
              << QStringLiteral("DataBaseName=ZEPHQM") << QStringLiteral("ConFashion=0") << QString()
              << QStringLiteral("[SPCConnect]") << QStringLiteral("ServerName=.")
              << QStringLiteral("DataBaseName=ZEPSPCV1") << QStringLiteral("ConFashion=0");
        m_dir.write(QStringLiteral("SPCIni.Ini"), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        QDir().mkpath(CsvFolder());
        QDir().mkpath(NgFolder());
        QDir().mkpath(m_dir.path() + QStringLiteral("/Data"));
        QString error;
        if (!WriteDemoProgram(setup, ProgramFile(), error)) {
            m_error = error;
            return false;
        }
        m_boardPicture = board.Render(setup.optics.pixelsPerMm);
        return !m_boardPicture.IsEmpty();
    }
    QString Error() const { return m_error; }

    // Starts the program; scenario runs in place of the message loop. Returns how the main block
    // ended.
    StartupEnd Run(const std::function<void()> &scenario)
    {
        MainBlockSteps steps = m_steps ? m_steps() : DefaultMainBlockSteps();
        steps.instanceName = QStringLiteral("aoi-e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        steps.executablePath = m_dir.path() + QStringLiteral("/ZEP970");
        // The scripted dialogs stay in force in place of the widget dialogs.
        steps.initialiseApplication = [] {};
        // A fresh machine's rights table is empty: the administrator is the one who may test.
        steps.showLogin = [] { gUserType = LoginRules::kAdministrator; };
        steps.onStep = [this](const QString &step) {
            if (step == QLatin1String("FrmMain"))
                TheSimWorld().SetBoardPicture(m_boardPicture);
        };
        steps.runMessageLoop = [this, scenario] {
            QObject::connect(FrmMain, &TFrmMain::Closed, [this] { m_mainClosed = true; });
            // The engine with the vision threads under test in place of one per processor.
            UseVisionThreads(m_visionThreads);
            m_started = true;
            // A scenario that fails with a modal dialog up would wait for ever: past the time any
            // scenario needs, every dialog still open is cancelled, so the failure shows.
            QElapsedTimer sinceStart;
            sinceStart.start();
            QTimer watchdog;
            QObject::connect(&watchdog, &QTimer::timeout, [&sinceStart] {
                if (sinceStart.elapsed() < kScenarioLimitMs)
                    return;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                        dialog->reject();
            });
            watchdog.start(1000);
            scenario();
            // A run still going (a failed check) ends before the shut-down frees the engine.
            WaitRunEnd(30000);
            // The program document is one per process: the next start opens its own.
            if (gProgramOpen)
                ProgramOpen::CloseProgram();
            if (!m_mainClosed && FrmMain)
                FrmMain->close();
            UiPump::ProcessPendingMessages();
        };
        return m_mainBlock ? m_mainBlock(std::move(steps)) : RunMainBlock(std::move(steps));
    }
    // Another program's start-up on the same folder (the offline station's steps and main block).
    void UseStartup(std::function<MainBlockSteps()> steps, std::function<StartupEnd(MainBlockSteps)> mainBlock)
    {
        m_steps = std::move(steps);
        m_mainBlock = std::move(mainBlock);
    }
    bool Started() const { return m_started; }
    // Replaces the run engine by one with this many vision threads (between runs only).
    static void UseVisionThreads(int count)
    {
        delete gThreadManage;
        gThreadManage = new tThreadManage(count);
    }
    bool MainWindowClosed() const { return m_mainClosed; }

    // Opens the demonstration program as the main window's open action does: true when it is open
    // with a current side.
    bool OpenProgram(bool loadOfflineData = false)
    {
        ProgramOpen::OpenProgram(ProgramFile(), 0, loadOfflineData);
        return gProgramOpen && gSideDataManage && !gSideDataManage->SideName.isEmpty();
    }

    // Presses Test: true when a run started.
    bool PressTest()
    {
        if (!gFormPublicFunc)
            return false;
        gFormPublicFunc->StartTest();
        return gThreadManage && gThreadManage->IsRunning();
    }

    // Serves the user-interface thread until the run has ended and the user interface is back
    // (gActivity idle); false after timeoutMs.
    static bool WaitRunEnd(int timeoutMs)
    {
        return WaitFor([] { return !(gThreadManage && gThreadManage->IsRunning()) && gActivity == 0; },
                       timeoutMs);
    }
    static bool WaitFor(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            UiPump::ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Presses Test and waits for the end of the board.
    bool InspectBoard(int timeoutMs = 30000) { return PressTest() && WaitRunEnd(timeoutMs); }

    // The main window's result panel: why a start was refused, or how the test ended.
    static std::string ResultText()
    {
        return FrmMain && FrmMain->ResultPanel ? FrmMain->ResultPanel->text().toStdString() : std::string();
    }

    QStringList ResultFiles() const { return FilesUnder(NgFolder(), QStringLiteral(".NG")); }
    QStringList CsvFiles() const { return FilesUnder(CsvFolder(), QStringLiteral(".CSV")); }

private:
    static constexpr int kScenarioLimitMs = 90000;
    int m_visionThreads;
    TempFolder m_dir;
    ScriptedDialogs m_dialogs;
    BoardPicture m_boardPicture;
    QString m_error;
    bool m_started = false;
    bool m_mainClosed = false;
    std::function<MainBlockSteps()> m_steps;
    std::function<StartupEnd(MainBlockSteps)> m_mainBlock;
};

} // namespace e2e
