#include "app/recovery/MapDocumentSnapshot.h"

#include <QIODevice>

namespace {

// Passes the writer's parts on to the copy's file, and refuses them once
// the copy is cancelled, so that a quit does not wait for a whole map.
class CancellableWrites : public QIODevice
{
public:
    CancellableWrites(QIODevice &target, const std::atomic<bool> &cancelled)
        : m_target(target)
        , m_cancelled(cancelled)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        return m_cancelled.load() ? -1 : m_target.write(data, size);
    }

private:
    QIODevice &m_target;
    const std::atomic<bool> &m_cancelled;
};

} // namespace

bool MapDocumentSnapshot::writeTo(QIODevice &device, const std::atomic<bool> &cancelled)
{
    CancellableWrites parts(device, cancelled);
    return m_snapshot.write(&parts) && !cancelled.load();
}
