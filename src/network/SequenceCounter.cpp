#include "network/SequenceCounter.h"

#include <QTime>

#include <cstdlib>

namespace {
SequenceCounter *s_instance = nullptr;
}

SequenceCounter::SequenceCounter(quint32 first) : m_value(first)
{
    // Seeds rand() for code that draws on it; the counter itself does not.
    std::srand(unsigned(QTime::currentTime().msec()));
}

SequenceCounter::~SequenceCounter()
{
    if (s_instance == this)
        s_instance = nullptr;
}

SequenceCounter *SequenceCounter::instance()
{
    if (!s_instance)
        s_instance = new SequenceCounter;
    return s_instance;
}

void SequenceCounter::destroyInstance()
{
    delete s_instance;
}
