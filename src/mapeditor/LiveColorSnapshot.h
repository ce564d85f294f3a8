#pragma once

#include <QColor>

#include <atomic>
#include <vector>

// The fixtures' colours of one frame, handed from the frame that takes them
// to the paint that shows them without either waiting for the other: three
// buffers, one being written, one published, one being painted from. The
// colours are in the order of the map scene's fixture list, as it was at
// the revision they carry.
class LiveColorSnapshot
{
public:
    // The writer's buffer, to fill and publish.
    std::vector<QColor> &writeBuffer() { return m_buffers[m_write].colors; }
    void publish(quint64 revision);

    // The latest published colours, once: null when none were published
    // since the last take. Valid until the next take.
    const std::vector<QColor> *takeLatest(quint64 *revision);

private:
    struct Buffer
    {
        std::vector<QColor> colors;
        quint64 revision = 0;
    };
    static constexpr int FreshBit = 4;
    static constexpr int IndexMask = 3;

    Buffer m_buffers[3];
    int m_write = 0;
    std::atomic<int> m_ready {1};
    int m_read = 2;
};
