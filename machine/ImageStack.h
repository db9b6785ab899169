#pragma once
// The image stack between the image thread and the vision threads: 5 slots, last in first out.
// The slot pictures are made once and reused. The count is -1 after creation and at the start of
// every run and reads as 0 then; it is an atomic so the quick full and empty tests may read it
// without the lock (a stale read only causes a retry).

#include "vision/Bitmap24.h"

#include <array>
#include <atomic>
#include <mutex>

class ImageStack
{
public:
    static constexpr int kSlots = 5;

    ImageStack();
    // Count -1; the slot pictures are kept.
    void Reset();
    // Stores a copy of picture with its camera position index; false when the stack is full.
    bool Push(int index, const Bitmap24 &picture);
    // Takes the newest picture into picture; false when the stack is empty.
    bool Pop(int &index, Bitmap24 &picture);
    bool Empty() const { return m_count.load() <= 0; }
    int Count() const { return m_count.load(); }
    // Index of a slot, for tests and the status window.
    int SlotIndex(int slot) const;
    // Frees the slot pictures (shut-down).
    void FreeSlots();

private:
    struct Slot
    {
        int index = -1;
        Bitmap24 picture;
    };
    std::mutex m_lock; // gImageStackLock
    std::atomic<int> m_count{-1};
    std::array<Slot, kSlots> m_slots;
};
