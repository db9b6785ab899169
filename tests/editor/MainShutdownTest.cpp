// The shut-down order of the main window, step by step.
#include "editor/MainShutdown.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Steps that record their names; the state is what the case sets.
struct Recorder
{
    // The defaults describe an ordinary close: power on, start-up finished, nothing modified, both
    // questions answered yes and the axes done in time. A case therefore sets only what differs.
    bool powerOk = true;
    bool testRunning = false;
    bool startsDuringWait = false;
    bool started = true;
    bool closeRequested = false;
    bool modified = false;
    bool exitAnswer = true;
    bool saveAnswer = true;
    bool xyDone = true;
    QStringList calls;

    // The callbacks capture this and read the fields when they are called, so the Recorder must
    // outlive the returned steps, and a state changed in the middle of a run is seen by later
    // queries. The plain state queries leave no entry in calls; the actions, the questions and the
    // two waits do.
    MainShutdownSteps Steps()
    {
        MainShutdownSteps s;
        // The inner lambda copies the pointer, not the text, which is enough because the names
        // passed in are string literals.
        auto record = [this](const char *name) {
            return [this, name] { calls << QString::fromLatin1(name); };
        };
        s.PowerOk = [this] { return powerOk; };
        s.TestRunning = [this] { return testRunning; };
        s.Started = [this] { return started; };
        s.SetStarted = [this] {
            started = true;
            calls << QStringLiteral("SetStarted");
        };
        s.CloseRequested = [this] { return closeRequested; };
        s.ProgramModified = [this] { return modified; };
        // S2301 gets exitAnswer and any other id gets saveAnswer, so a case can confirm the exit
        // and still decline to save.
        s.Ask = [this](const char *id) {
            calls << QStringLiteral("Ask ") + QString::fromLatin1(id);
            return QString::fromLatin1(id) == QLatin1String("S2301") ? exitAnswer : saveAnswer;
        };
        s.Save = record("Save");
        s.LivePictureOff = record("LiveOff");
        s.StopXY = record("StopXY");
        // Nothing sleeps here. Setting testRunning makes a query after the wait answer differently
        // from one before it, as if a test had begun meanwhile.
        s.Wait = [this](int ms) {
            calls << QStringLiteral("Wait %1").arg(ms);
            if (startsDuringWait)
                testRunning = true;
        };
        s.ClearStopRequest = record("ClearStop");
        s.GotoLoadPosition = record("GotoLoad");
        s.WaitForFrame = record("WaitFrame");
        s.UncheckViewComp = record("UncheckViewComp");
        s.WaitXYDone = [this] {
            calls << QStringLiteral("WaitXY");
            return xyDone;
        };
        s.StopStatusTimer = record("StopTimer");
        s.DefaultCursor = record("Cursor");
        s.FreeTables = record("FreeTables");
        s.LightsOff = record("LightsOff");
        return s;
    }
};

// The trailing comma lets a case append the closing "LightsOff,StopXY" or cut the comma with
// chopped(1) when the lights stay on. StopXY and LiveOff occur more than once, so the cases edit
// this text at the unique entries "Ask S2301," and "WaitXY,".
const QString kFullOrder =
    QStringLiteral("LiveOff,StopXY,Wait 50,Ask S2301,ClearStop,GotoLoad,StopXY,WaitFrame,"
                   "UncheckViewComp,StopXY,WaitXY,StopTimer,LiveOff,Cursor,FreeTables,");

} // namespace

// Each state of the machine leads to its own steps and answer.
TEST(MainShutdown, StepsPerState)
{
    const struct
    {
        const char *name;
        void (*setUp)(Recorder &);
        bool closes;
        QString calls;
    } cases[] = {
        {"normal", [](Recorder &) {}, true, kFullOrder + QStringLiteral("LightsOff,StopXY")},
        {"power off: no step, no question", [](Recorder &r) { r.powerOk = false; }, true, QString()},
        {"test running", [](Recorder &r) { r.testRunning = true; }, false, QString()},
        {"test started during the wait",
         [](Recorder &r) {
             // With started false as well, the expected SetStarted entry shows that the refused
             // close itself marks the start-up as finished.
             r.startsDuringWait = true;
             r.started = false;
         },
         false, QStringLiteral("LiveOff,StopXY,Wait 50,SetStarted")},
        {"exit answered No", [](Recorder &r) { r.exitAnswer = false; }, false,
         QStringLiteral("LiveOff,StopXY,Wait 50,Ask S2301")},
        {"start-up not finished: no question", [](Recorder &r) { r.started = false; }, true,
         QString(kFullOrder).remove(QStringLiteral("Ask S2301,")) + QStringLiteral("LightsOff,StopXY")},
        {"failed start-up leaves the lights", [](Recorder &r) { r.closeRequested = true; }, true,
         kFullOrder.chopped(1)},
        {"modified, saved", [](Recorder &r) { r.modified = true; }, true,
         QString(kFullOrder)
                 .replace(QStringLiteral("Ask S2301,"), QStringLiteral("Ask S2301,Ask S2261,Save,")) +
             QStringLiteral("LightsOff,StopXY")},
        {"modified, not saved",
         [](Recorder &r) {
             r.modified = true;
             // Declining to save does not stop the close: S2261 is asked, Save is absent and the
             // rest of the order is unchanged.
             r.saveAnswer = false;
         },
         true,
         QString(kFullOrder).replace(QStringLiteral("Ask S2301,"), QStringLiteral("Ask S2301,Ask S2261,")) +
             QStringLiteral("LightsOff,StopXY")},
        {"axes late: stopped again", [](Recorder &r) { r.xyDone = false; }, true,
         QString(kFullOrder).replace(QStringLiteral("WaitXY,"), QStringLiteral("WaitXY,StopXY,")) +
             QStringLiteral("LightsOff,StopXY")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        c.setUp(r);
        EXPECT_EQ(MainShutdown::Run(r.Steps()), c.closes);
        // Comparing the joined text checks order, repeats and absence at once; with no calls the
        // join is empty and equals QString().
        EXPECT_EQ(r.calls.join(QLatin1Char(',')), c.calls);
    }
}

// Closing refused during the wait after a start asks the exit question the next time.
TEST(MainShutdown, RefusedDuringWaitAsksNextTime)
{
    Recorder r;
    r.started = false;
    r.startsDuringWait = true;
    EXPECT_FALSE(MainShutdown::Run(r.Steps()));
    EXPECT_TRUE(r.started);
    // The wait left testRunning true, and a running test refuses the close before any step, so it
    // must be reset for the second run to reach the question.
    r.testRunning = false;
    r.startsDuringWait = false;
    r.calls.clear();
    EXPECT_TRUE(MainShutdown::Run(r.Steps()));
    EXPECT_TRUE(r.calls.contains(QStringLiteral("Ask S2301")));
}
