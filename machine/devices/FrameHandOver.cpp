/*
 * Two flags under one mutex carry a frame across: Offer fills the buffer and sets the first, Ready
 * copies to the target and sets the second.
 */
#include "machine/devices/FrameHandOver.h"

void FrameHandOver::Await(Bitmap24 *target, uint64_t number)
{
    std::lock_guard lock(m_mutex);
    m_target = target;
    m_awaited = number;
    m_arrived = false;
    m_ready = false;
}

bool FrameHandOver::Offer(uint64_t number, const std::function<void(Bitmap24 &buffer)> &fill)
{
    std::lock_guard lock(m_mutex);
    if (number == 0 || number != m_awaited || m_arrived || !m_target)
        return false;
    // Runs with the lock held, so fill must not call back into this object.
    fill(m_buffer);
    m_arrived = true;
    return true;
}

bool FrameHandOver::Ready()
{
    std::lock_guard lock(m_mutex);
    if (m_ready)
        return true;
    if (!m_arrived || !m_target)
        return false;
    *m_target = m_buffer;
    m_ready = true;
    return true;
}

bool FrameHandOver::HasTarget()
{
    std::lock_guard lock(m_mutex);
    return m_target != nullptr;
}
