#pragma once

#include "show/ColorEntry.h"
#include "show/effects/GroupEffect.h"

#include <QColor>
#include <QList>

#include <map>
#include <vector>

// Runs the colours of a palette around the segments of the target group:
// each entry is held for its duration, then faded into the next entry; each
// segment runs a fixed time ahead of the one before it.
//
// The effect owns the entries of its palette. Whatever it is given (a
// palette written through the property, an added entry) it copies, so
// copies of the effect, undo records and the palette editor never share an
// entry with it; the list it hands out lends its entries until the palette
// is next replaced or the effect is destroyed.
class CustomRainbowEffect : public GroupEffect
{
    Q_OBJECT
    Q_PROPERTY(double m_groupOffset READ groupOffset WRITE setGroupOffset)
    Q_PROPERTY(QList<colorEntry *> m_palette READ palette WRITE setPalette)
    Q_PROPERTY(uint m_totalTime READ totalTime)
    Q_PROPERTY(bool m_reverseDir READ reverseDir WRITE setReverseDir)
public:
    CustomRainbowEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);
    ~CustomRainbowEffect() override;

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    double groupOffset() const { return m_groupOffset; }
    void setGroupOffset(double seconds);
    // The effect's own entries, lent.
    QList<colorEntry *> palette() const { return m_palette; }
    // Replaces the palette with copies of the entries (null entries are left
    // out); the caller keeps what it passed. The effect's own list may be
    // passed back.
    void setPalette(const QList<colorEntry *> &palette);
    // Milliseconds of one run through the palette: the sum over the entries
    // of (duration + fade) x 1000, each term truncated.
    uint totalTime() const;
    bool reverseDir() const { return m_reverseDir; }
    // Stores the flag; a change of it reverses the palette's order.
    void setReverseDir(bool on);
    // Stores the flag alone: for a copy whose palette already stands in the
    // order of the effect it was copied from.
    void setReverseDirFlag(bool on) { m_reverseDir = on; }
    // Appends a copy of the entry.
    void addColorEntry(const colorEntry &entry);

    // The run length taken at the last resolution.
    quint32 cycleLengthMs() const { return m_cycleLengthMs; }

    // Where a position (ms) of the palette's run falls: the entry shown and
    // c, which falls from 1 to 0 across the fade into the next entry (0
    // while the entry is held). False for a position past the run.
    static bool locate(const QList<colorEntry *> &palette, quint32 positionMs, int *entry,
                       double *c);
    // The colour and shown colour at a position of the run, this effect's
    // transparency applied; false for a position past the run.
    bool colorAtPosition(quint32 positionMs, VTColor *out, QColor *shown) const;

protected:
    // The restart of the run, which is all its frame keeps.
    bool renderCovered() override;

private:
    // The elapsed time the frame paints, after starting the next run from
    // this frame's clock where it is past the run's end; false when there
    // is nothing to paint.
    bool advanceRun(quint32 *elapsed);
    // Reads one palette element into the entry of its index, made when
    // none is there yet.
    void readPaletteElement(std::map<int, colorEntry *> &entries, const QString &name, const QString &text);
    void reservePositions(qsizetype segments);

    double m_groupOffset = 1.0;
    QList<colorEntry *> m_palette;
    bool m_reverseDir = false;
    quint32 m_cycleLengthMs = 0;
    // Each segment's position in the run, this frame.
    std::vector<quint32> m_positions;
};
