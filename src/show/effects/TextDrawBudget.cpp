/*
 * Keeps a per-thread chain of open budgets, so they must close on their own thread in reverse
 * order of opening.
 */
#include "show/effects/TextDrawBudget.h"

namespace {

thread_local TextDrawBudget *openBudget = nullptr;

template <typename Amount>
bool take(Amount &left, Amount cost)
{
    // A cost equal to what is left still fits. With 100 left, 150 is refused and a later 80
    // passes, leaving 20.
    if (cost > left)
        return false;
    left -= cost;
    return true;
}

} // namespace

TextDrawBudget::TextDrawBudget(qsizetype characters, qint64 pixels)
    : m_outer(openBudget)
    , m_characters(characters)
    , m_pixels(pixels)
{
    openBudget = this;
}

TextDrawBudget::~TextDrawBudget()
{
    openBudget = m_outer;
}

TextDrawBudget *TextDrawBudget::current()
{
    return openBudget;
}

bool TextDrawBudget::takeCharacters(qsizetype characters)
{
    return take(m_characters, characters);
}

bool TextDrawBudget::takePixels(qint64 pixels)
{
    return take(m_pixels, pixels);
}
