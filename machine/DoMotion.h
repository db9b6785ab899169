#pragma once
// The motion thread of one run, tDoMotion: it prepares the run's tables, moves the stage from
// camera position to camera position, hands each to the image thread and waits until the picture
// is taken, pauses where the operator asks, then sends the table to the load position, waits for
// the vision threads, has the board result collected and saved, and ends the run. Every table,
// form and card command runs on the user-interface thread through UiDispatcher::Synchronize; the
// thread itself only waits, sleeps and talks to the image thread by messages and one event.
//
// Every wait has a time-out and ends when the run is stopped: a stage that never reports a stop,
// a frame that never comes and an image thread that stops answering each end in the pause dialog
// or in the end of the visit, never in a hang.

#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>

class tThreadManage;
struct tJtEntry;

class tDoMotion
{
public:
    explicit tDoMotion(tThreadManage &engine) : m_engine(engine) {}
    tDoMotion(const tDoMotion &) = delete;
    tDoMotion &operator=(const tDoMotion &) = delete;

    // The run, on the motion thread.
    void Execute(std::stop_token stop);
    // The end of the run, on the user-interface thread once the thread has returned.
    static void RunFinished(tThreadManage &engine);

    // The operator's texts of the engine's own failures, in the interface language.
    static QString DroppedFrameText(int jtId);
    static QString AxisNotStoppedText();

    static constexpr int kMoveTries = 1001;
    static constexpr uint32_t kInPositionMs = 61000;
    static constexpr uint32_t kLastStopMs = 1000;
    // The image thread counts as dead when it shows no sign of life this long.
    static constexpr uint32_t kImageStallMs = 20000;
    // The end of the run waits at most this long for the vision threads.
    static constexpr int kDrainMs = 600000;

private:
    enum class InPosition { Reached, TimedOut, Terminated };

    bool Terminated() const;
    void Terminate() { m_terminated = true; }
    // Runs call on the user-interface thread; false when the dispatcher refused it.
    static bool Sync(const std::function<void()> &call);

    void VisitFields();
    // One camera position: the move with its tries; false when the visit must end.
    bool MoveTo(const tJtEntry &entry);
    InPosition WaitInPosition();
    bool StageStopped();
    // The pause dialog (label empty: the engine's text of the run kind); the lights go on again.
    bool AskContinue(const QString &label = QString());
    void PauseLoop();
    bool WaitGrabbed();
    void WaitVisionIdle();
    // The board-code and learning steps of the layers above, on the user-interface thread.
    void ReadBoardCodes();
    void SaveLearnData();
    bool CodesEnteredByHand();
    bool LearningHoldsRun();

    tThreadManage &m_engine;
    std::stop_token m_stop;
    bool m_terminated = false;
    bool m_continue = true;
    uint8_t m_stopReasonX = 0;
    uint8_t m_stopReasonY = 0;
};
