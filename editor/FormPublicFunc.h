#pragma once
// The form facade, gFormPublicFunc: the one object through which the run engine, the program
// document and the tables change what the operator sees. Made by the main block before the main
// window and freed at shut-down; user-interface thread only. This is its frame: the fields and the
// data-changed notification of the tables; the window operations are still to be added.

#include <cstdint>

class TFormPublicFunc
{
public:
    // Zeroes the fields and takes over the tables' data-changed notification.
    TFormPublicFunc();
    // Gives the notification back (the tables then notify nobody).
    ~TFormPublicFunc();
    TFormPublicFunc(const TFormPublicFunc &) = delete;
    TFormPublicFunc &operator=(const TFormPublicFunc &) = delete;

    // Called after every post or delete of a change-tracked table and after a program is opened or
    // saved; nothing to do yet.
    void NotifyDataChanged() {}

    // Begins an inspection of the current side; ends it at once when the start is refused.
    void StartTest();
    // Puts the user interface back after a run (or a refused start) and shows its times.
    void FinishTest(uint32_t elapsedMs);
    // The power-OK input went off: stop the machine, tell the operator, save and close.
    void ExitOnMachineFault();

    int DragStartX() const { return m_dragStartX; }
    int DragStartY() const { return m_dragStartY; }
    bool MoveBusy() const { return m_moveBusy != 0; }
    bool TestStartBusy() const { return m_testStartBusy != 0; }

private:
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    uint8_t m_moveBusy = 0;      // set while a move to a component runs
    uint8_t m_testStartBusy = 0; // set while a test is being started
};

extern TFormPublicFunc *gFormPublicFunc;
