/*
 * Keeps a selected flag per fixture uid and paints each fixture in one of two colours by that
 * flag. The selection slots change flags through select() or setAll(), which raise m_changed;
 * render() uses that mark to choose between repeating the model's last frame and painting anew.
 * The flags live in a hash kept up to date by the fixture handlers, while the fixtures to paint
 * are a separate flat list that render() takes again when the model's membership revision moves.
 * resolveTargets() rebuilds both and so drops the selection.
 */
#include "show/effects/SelectionEffect.h"

#include "color/ColorInLayouts.h"
#include "model/DataSupply.h"
#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/LightPrefetch.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {
constexpr quint32 CycleMs = 1000;
}

SelectionEffect::SelectionEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : Effect(model, groupId)
    , m_fgColor(Qt::red)
    , m_bgColor(Qt::black)
{
    m_type = EffectTypeNames::Selection;
    m_selected.reserve(ReservedLights);
    // Fixtures added after the resolution must be selectable, and deleted
    // ones must not stay in the selection.
    if (model) {
        connect(model, &MapModel::newLight, this, &SelectionEffect::handleNewLight);
        connect(model, &MapModel::deletedLight, this, &SelectionEffect::handleDeletedLight);
    }
    SelectionEffect::fromXml(node);
}

// Adds the two colours to the common element; the selection itself is not written.
QDomElement SelectionEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, EffectXmlTag::FgColor, m_fgColor.name());
    EffectXml::appendText(element, EffectXmlTag::BgColor, m_bgColor.name());
    return element;
}

int SelectionEffect::typeId() const
{
    return int(EffectType::Selection);
}

quint32 SelectionEffect::cycleTimeMs() const
{
    return CycleMs;
}

void SelectionEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    // A colour element goes through its setter, which resolves the targets again, so loading one
    // also clears the selection and ends highlighting.
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        if (code == EffectXmlTag::FgColor)
            setFgColor(EffectXml::toColor(text, VTColor(Qt::red)));
        else if (code == EffectXmlTag::BgColor)
            setBgColor(EffectXml::toColor(text, VTColor(Qt::black)));
    });
}

void SelectionEffect::setFgColor(const VTColor &color)
{
    m_fgColor = color;
    resolveTargets();
}

void SelectionEffect::setBgColor(const VTColor &color)
{
    m_bgColor = color;
    resolveTargets();
}

bool SelectionEffect::resolveTargets()
{
    // The old flags are dropped without lightSelectionChanged, unlike in setAll(), so a listener
    // is not told of fixtures that lose their selection here.
    m_selected.clear();
    m_anySelected = false;
    if (m_model) {
        const QHash<quint64, Light *> lights = m_model->lights();
        for (auto it = lights.cbegin(); it != lights.cend(); ++it)
            m_selected.insert(it.key(), false);
    }
    m_highlightStep = 0;
    m_highlighting = false;
    takeFrameLights();
    return true;
}

void SelectionEffect::takeFrameLights()
{
    // A new list has to be painted at least once, so the next render() must not repeat the
    // previous frame.
    m_changed = true;
    // Emptied before the model is checked, so that no fixture pointers are left behind when the
    // model is gone.
    m_frameLights.clear();
    m_frameLightUids.clear();
    // render() compares this with the model's current revision to notice that the list is out of
    // date.
    m_frameLightsRevision = m_model ? m_model->membershipRevision() : 0;
    if (!m_model)
        return;
    const QHash<quint64, Light *> lights = m_model->lights();
    // In memory order: the fixtures lie side by side in their pool, so a
    // frame that paints them all streams through them, where the hash's
    // scattered order waited on memory for each one.
    std::vector<std::pair<Light *, quint64>> ordered;
    ordered.reserve(size_t(lights.size()));
    for (auto it = lights.cbegin(); it != lights.cend(); ++it) {
        // Null entries are left out here because render() calls setColor() on the list without
        // checking.
        if (it.value())
            ordered.emplace_back(it.value(), it.key());
    }
    // std::less gives a total order even for pointers into different allocations, which the plain
    // < operator does not promise.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return std::less<const Light *>()(a.first, b.first); });
    m_frameLights.reserve(ordered.size());
    m_frameLightUids.reserve(ordered.size());
    // The two vectors run in parallel: render() looks up the flag of lights[i] under uids[i], so
    // they must be filled in the same order.
    for (const auto &[light, uid] : ordered) {
        m_frameLights.push_back(light);
        m_frameLightUids.push_back(uid);
    }
}

bool SelectionEffect::select(quint64 uid, bool s)
{
    const auto it = m_selected.find(uid);
    if (it == m_selected.end())
        return false;
    // Only a real flip calls for a new paint, while the signal below goes out for a known uid even
    // when its state stays the same.
    m_changed = m_changed || it.value() != s;
    it.value() = s;
    // This can only rise here. Deselecting the last selected fixture leaves it true, which costs
    // some needless lookups; a false value while a fixture is selected would paint it as
    // background.
    m_anySelected = m_anySelected || s;
    emit lightSelectionChanged(uid, s);
    return true;
}

void SelectionEffect::setAll(bool s)
{
    if (!s && !m_anySelected)
        return;
    // Selecting all on an empty map selects nothing, so the mark stays false.
    m_anySelected = s && !m_selected.isEmpty();
    m_changed = true;
    for (auto it = m_selected.begin(); it != m_selected.end(); ++it) {
        it.value() = s;
        emit lightSelectionChanged(it.key(), s);
    }
}

void SelectionEffect::setLightSelected(qulonglong uid, bool s)
{
    // Highlighting has to end first, or stepHighlight() would clear the new flag at the next
    // frame.
    m_highlighting = false;
    select(uid, s);
}

void SelectionEffect::setGroupSelected(qulonglong uid, bool s)
{
    m_highlighting = false;
    Group *group = m_model ? m_model->getGroup(uid) : nullptr;
    if (!group)
        return;
    const GroupSegments *segments = group->segments();
    if (!segments)
        return;
    // Goes through select(), so a light listed in several segments is announced once per listing,
    // and a light the effect does not know is passed over.
    for (const QList<Light *> &segment : segments->lights) {
        for (const Light *light : segment) {
            if (light)
                select(light->uid(), s);
        }
    }
}

void SelectionEffect::setDataSupplySelected(qulonglong uid, bool s)
{
    m_highlighting = false;
    DataSupply *supply = m_model ? m_model->getDataSupply(uid) : nullptr;
    if (!supply)
        return;
    const QList<quint64> uids = supply->lightUids();
    for (quint64 lightUid : uids)
        setLightSelected(lightUid, s);
}

void SelectionEffect::highlightGroup(qulonglong uid)
{
    m_highlightGroup = m_model ? m_model->getGroup(uid) : nullptr;
    if (!m_highlightGroup)
        return;
    // Starting a highlight resets the step, so a step count left from another group does not carry
    // over.
    m_highlightStep = 0;
    m_highlighting = true;
}

void SelectionEffect::clearSelection()
{
    setAll(false);
}

void SelectionEffect::selectAll()
{
    setAll(true);
}

void SelectionEffect::handleNewLight(qulonglong uid)
{
    if (m_model && m_model->getLight(uid)) {
        // A new fixture starts unselected, and a uid that was already known loses its flag. The
        // paint list is not touched, since render() takes it again when the revision has moved.
        m_selected.insert(uid, false);
        m_changed = true;
    }
}

void SelectionEffect::handleUpdatedLight(qulonglong)
{
    // The uid is not used: an update to one fixture rebuilds the whole state, which clears the
    // selection and stops highlighting.
    resolveTargets();
}

void SelectionEffect::handleDeletedLight(qulonglong uid)
{
    // m_anySelected is left as it is. It may stay true after the last selected fixture goes, which
    // its rule allows.
    m_selected.remove(uid);
    m_changed = true;
}

void SelectionEffect::handleClearedMap()
{
    m_selected.clear();
    m_anySelected = false;
    m_changed = true;
}

void SelectionEffect::stepHighlight()
{
    const GroupSegments *segments = m_highlightGroup ? m_highlightGroup->segments() : nullptr;
    const int count = segments ? int(segments->lights.size()) : 0;
    ++m_highlightStep;
    // With 3 segments, step 2 advances to 3 and wraps to 0. The same test brings the step back in
    // range when the group has lost segments since the last frame.
    if (m_highlightStep >= count)
        m_highlightStep = 0;
    // The previous segment is cleared even when the group is gone or has no segments, so no
    // highlight stays behind.
    setAll(false);
    if (count == 0)
        return;
    for (const Light *light : segments->lights.at(m_highlightStep)) {
        if (!light)
            continue;
        const auto it = m_selected.find(light->uid());
        if (it != m_selected.end()) {
            // Set directly, without a signal and without m_changed: render() does not repeat
            // frames while highlighting, so the step is painted anyway.
            it.value() = true;
            m_anySelected = true;
        }
    }
}

void SelectionEffect::render()
{
    if (m_highlighting)
        stepHighlight();
    if (!m_model)
        return;
    // Checked ahead of the repeat below, because taking the list raises m_changed and so forces a
    // paint after fixtures were added or removed.
    if (m_frameLightsRevision != m_model->membershipRevision())
        takeFrameLights();
    // Nothing to paint that the last frame did not: the receivers get that
    // frame again, and idle costs no pass over every fixture.
    if (m_repeatsUnchangedFrames && !m_changed && !m_highlighting && m_repeatedFrames < MaxRepeatedFrames
        && m_model->canRepeatFrame(m_lastFrame)) {
        m_model->repeatFrame();
        m_lastFrame = m_model->nextFrame();
        // After 39 repeats in a row the limit test fails, so the 40th frame is painted and the
        // count starts again from 0.
        ++m_repeatedFrames;
        return;
    }
    m_changed = false;
    m_repeatedFrames = 0;
    m_lastFrame = m_model->nextFrame();
    // The threads share this hash and only read it; the flags must not change until the split has
    // finished.
    const QHash<quint64, bool> &selected = m_selected;
    Light *const *lights = m_frameLights.data();
    const quint64 *uids = m_frameLightUids.data();
    // With nothing selected no fixture's state is looked up, each a search
    // of a hash as large as the map.
    const bool anySelected = m_anySelected;
    // The model's fixtures, each once: split over the frame's threads.
    forFrameRanges(qsizetype(m_frameLights.size()), true, [&](qsizetype begin, qsizetype end, int) {
        // Two colours over the whole map: each converted once per layout
        // (and thread).
        const ColorInLayouts foreground(m_fgColor);
        const ColorInLayouts background(m_bgColor);
        for (qsizetype i = begin; i < end; ++i) {
            prefetchLightAhead(lights, end, i);
            // A fixture in the list that has no flag counts as not selected and gets the
            // background colour.
            lights[i]->setColor(anySelected && selected.value(uids[i], false) ? foreground : background,
                                m_priority);
        }
    });
}
