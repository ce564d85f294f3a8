#pragma once

#include "color/VTColor.h"
#include "show/Effect.h"

#include <QHash>

#include <vector>
#include <QPointer>

class Group;
class Light;

// Paints the map selection onto the real fixtures while the map is edited:
// every fixture of the model shows the foreground colour when selected and
// the background colour otherwise. It ignores its target group. It can also
// highlight the segments of one group, one segment per frame.
class SelectionEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VTColor m_fgColor READ fgColor WRITE setFgColor)
    Q_PROPERTY(VTColor m_bgColor READ bgColor WRITE setBgColor)
public:
    // Room for a full map, so that filling the selection never rehashes.
    static constexpr int ReservedLights = 15000;

    // Follows the model's fixtures as they are added and deleted.
    SelectionEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    // Every fixture of the model becomes known and not selected; group
    // highlighting ends.
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    VTColor fgColor() const { return m_fgColor; }
    // Stores the colour and clears the selection.
    void setFgColor(const VTColor &color);
    VTColor bgColor() const { return m_bgColor; }
    void setBgColor(const VTColor &color);

    bool isKnown(quint64 uid) const { return m_selected.contains(uid); }
    bool isSelected(quint64 uid) const { return m_selected.value(uid, false); }
    int knownCount() const { return int(m_selected.size()); }
    bool isHighlighting() const { return m_highlighting; }
    int highlightStep() const { return m_highlightStep; }

    // On: a frame in which nothing the effect paints from has changed sends
    // the model's last frame again instead of painting every fixture, for up
    // to MaxRepeatedFrames frames in a row. Only for an effect that is the
    // only one its engine ticks (the map view's); off by default.
    void setRepeatsUnchangedFrames(bool on) { m_repeatsUnchangedFrames = on; }
    // A second at 40 frames a second: whatever the model's counters do not
    // tell of (a changed colour conversion) still reaches the fixtures.
    static constexpr int MaxRepeatedFrames = 39;

public slots:
    void setLightSelected(qulonglong uid, bool s);
    void setGroupSelected(qulonglong uid, bool s);
    void setDataSupplySelected(qulonglong uid, bool s);
    void highlightGroup(qulonglong uid);
    void clearSelection();
    void selectAll();
    void handleNewLight(qulonglong uid);
    void handleUpdatedLight(qulonglong uid);
    void handleDeletedLight(qulonglong uid);
    void handleClearedMap();

signals:
    void lightSelectionChanged(qulonglong uid, bool s);

private:
    // Stores the state of a known fixture and announces it; false for a uid
    // the effect does not know.
    bool select(quint64 uid, bool s);
    void setAll(bool s);
    void stepHighlight();
    // The model's fixtures as a list a frame can split over its threads,
    // taken again after fixtures are added or removed.
    void takeFrameLights();

    VTColor m_fgColor;
    VTColor m_bgColor;
    QHash<quint64, bool> m_selected;
    // False only while no fixture is selected: then deselecting all has
    // nothing to do (a map of 100,000 fixtures is deselected whenever a
    // group goes).
    bool m_anySelected = false;
    bool m_highlighting = false;
    // The group is asked for its segments at every frame, so a group that
    // changed or was deleted is never walked stale.
    QPointer<Group> m_highlightGroup;
    int m_highlightStep = 0;
    std::vector<Light *> m_frameLights;
    std::vector<quint64> m_frameLightUids;   // the model's key of each
    quint64 m_frameLightsRevision = 0;
    // What the fixtures show has changed since the last painted frame.
    bool m_changed = true;
    bool m_repeatsUnchangedFrames = false;
    // The model's frame the effect last painted or repeated, and how many
    // repeated frames followed the last painted one.
    quint64 m_lastFrame = 0;
    int m_repeatedFrames = 0;
};
