#include "mapeditor/LiveColorSnapshot.h"

void LiveColorSnapshot::publish(quint64 revision)
{
    m_buffers[m_write].revision = revision;
    // The written buffer becomes the published one; the one published
    // before, untaken, is written next.
    m_write = m_ready.exchange(m_write | FreshBit, std::memory_order_acq_rel) & IndexMask;
}

const LiveColorSnapshot::Colors *LiveColorSnapshot::takeLatest(quint64 *revision)
{
    if (!(m_ready.load(std::memory_order_acquire) & FreshBit))
        return nullptr;
    m_read = m_ready.exchange(m_read, std::memory_order_acq_rel) & IndexMask;
    *revision = m_buffers[m_read].revision;
    return &m_buffers[m_read].colors;
}
