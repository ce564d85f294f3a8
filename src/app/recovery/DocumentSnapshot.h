#pragma once

#include <QByteArray>

#include <atomic>

class QIODevice;

// A document as it stood when it was taken, on the GUI thread, cheaply;
// its file text is written later on the recovery writer's thread, which
// alone touches it from then on.
class DocumentSnapshot
{
public:
    virtual ~DocumentSnapshot() = default;

    // On the writer's thread: the document's file text into the device, a
    // part at a time; false when the device refuses a part (its error says
    // why) or once cancelled is set.
    virtual bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) = 0;
};

// A snapshot whose text was made when it was taken.
class TextSnapshot : public DocumentSnapshot
{
public:
    explicit TextSnapshot(QByteArray text) : m_text(std::move(text)) {}

    bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) override
    {
        return writeInParts(device, m_text, cancelled);
    }

    static bool writeInParts(QIODevice &device, const QByteArray &text, const std::atomic<bool> &cancelled);

private:
    QByteArray m_text;
};
