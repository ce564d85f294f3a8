#pragma once

#include "network/ThreadHandover.h"

#include <QColor>

#include <atomic>
#include <vector>

// The fixtures' colours of one frame, handed from the frame that takes them
// to the paint that shows them without either waiting for the other: three
// buffers, one being written, one published, one being painted from. The
// colours are in the order of the map scene's fixture list, as it was at
// the revision they carry. The paint reads them in the program's own code
// (the thread checker sees both sides), so they are values, not a Qt list.
class LiveColorSnapshot
{
public:
    using Colors = std::vector<QColor>;
    LW_HANDS_OVER_VALUES(ThreadHandover::Carrying<Colors> {});

    // The writer's buffer, to fill and publish.
    Colors &writeBuffer() { return m_buffers[m_write].colors; }
    void publish(quint64 revision);

    // The latest published colours, once: null when none were published
    // since the last take. Valid until the next take.
    const Colors *takeLatest(quint64 *revision);

private:
    struct Buffer
    {
        Colors colors;
        quint64 revision = 0;
    };
    static constexpr int FreshBit = 4;
    static constexpr int IndexMask = 3;

    Buffer m_buffers[3];
    int m_write = 0;
    std::atomic<int> m_ready {1};
    int m_read = 2;
};
