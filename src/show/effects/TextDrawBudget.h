#pragma once

#include <QtGlobal>

// What the texts drawn while it is open may cost together. A Text effect
// bounds what its own text may cost, but a show file may hold any number of
// Text effects: its reader opens a budget over all of them, and a text that
// does not fit what the texts before it left is refused, so that the file
// opens in time bounded by its size whatever its texts hold. A budget holds
// for the thread that opened it, until it closes; one opened inside another
// stands in for it meanwhile.
class TextDrawBudget
{
public:
    TextDrawBudget(qsizetype characters, qint64 pixels);
    ~TextDrawBudget();
    TextDrawBudget(const TextDrawBudget &) = delete;
    TextDrawBudget &operator=(const TextDrawBudget &) = delete;

    // The budget open on this thread, or null.
    static TextDrawBudget *current();

    // Take the cost of laying out that many characters, or of a raster of
    // that many pixels, if what is left covers it; false leaves it as it was.
    bool takeCharacters(qsizetype characters);
    bool takePixels(qint64 pixels);

private:
    TextDrawBudget *m_outer;
    qsizetype m_characters;
    qint64 m_pixels;
};
