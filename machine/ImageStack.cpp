/*
 * Holds up to five pictures with their position index and gives back the newest first. Push and
 * Pop look at the atomic count without the lock to leave early, then read it again under the lock,
 * and that second reading decides.
 */
#include "machine/ImageStack.h"

#include <opencv2/core.hpp>

namespace {
// Copies src into dst, reusing dst's buffer when the size matches (one block move of the rows).
void CopyInto(const Bitmap24 &src, Bitmap24 &dst)
{
    const cv::Mat &from = src.View();
    if (dst.Width() != src.Width() || dst.Height() != src.Height())
        dst = Bitmap24(src.Width(), src.Height());
    if (!from.empty()) {
        // copyTo allocates only when size or type differs, so with equal sizes the pixels land in
        // dst's own buffer.
        cv::Mat to = dst.View();
        from.copyTo(to);
    }
}
} // namespace

ImageStack::ImageStack() = default;

void ImageStack::Reset()
{
    std::lock_guard lock(m_lock);
    m_count.store(-1);
}

bool ImageStack::Push(int index, const Bitmap24 &picture)
{
    if (m_count.load() > kSlots - 1)
        return false;
    std::lock_guard lock(m_lock);
    int count = m_count.load();
    if (count >= kSlots)
        return false;
    // After Reset the count is -1, so the first picture goes to slot 0 and the count becomes 1.
    if (count < 0)
        count = 0;
    Slot &slot = m_slots[count];
    slot.index = index;
    CopyInto(picture, slot.picture);
    m_count.store(count + 1);
    return true;
}

bool ImageStack::Pop(int &index, Bitmap24 &picture)
{
    if (m_count.load() <= 0)
        return false;
    std::lock_guard lock(m_lock);
    int count = m_count.load();
    if (count <= 0)
        return false;
    if (count > kSlots)
        count = kSlots;
    Slot &slot = m_slots[count - 1];
    index = slot.index;
    CopyInto(slot.picture, picture);
    slot.picture = Bitmap24();
    m_count.store(count - 1);
    return true;
}

int ImageStack::SlotIndex(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_slots[slot].index : -1;
}

void ImageStack::FreeSlots()
{
    std::lock_guard lock(m_lock);
    for (Slot &slot : m_slots)
        slot = Slot();
}
