#include "show/MetaEffect.h"
#include "show/TimeArithmetic.h"

#include "model/FrameWorkers.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/EffectFactory.h"
#include "show/EffectIds.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/LightPrefetch.h"

#include <QDebug>

#include <algorithm>

namespace {
// Calls write for every fixture of the list, loading the colour state of the
// fixtures a few places ahead meanwhile. The list is the model's fixtures,
// each once: a long one is split over the frame's threads.
template <typename Write>
void forEachLight(const QList<Light *> &list, Write write)
{
    Light *const *lights = list.constData();
    forFrameRanges(list.size(), true, [&](qsizetype begin, qsizetype end, int) {
        for (qsizetype i = begin; i < end; ++i) {
            // Never ahead into another thread's range.
            prefetchLightAhead(lights, end, i);
            if (lights[i])
                write(lights[i]);
        }
    });
}

// A child plays while show time t lies in its window.
bool playsAt(const Effect &child, qint64 t)
{
    return t >= qint64(child.beginU()) && t < qint64(child.endU());
}

// The transparency a child playing at show time t takes: its fade's while
// it fades in or out (the fade out's where both), else the given one.
double playingTransparency(const Effect &child, qint64 t, double transparency)
{
    const quint32 sinceBegin = quint32(t - qint64(child.beginU()));
    if (sinceBegin < child.fadeIn())
        transparency = 1.0 - double(sinceBegin) / child.fadeIn();
    const quint32 untilEnd = quint32(qint64(child.endU()) - t);
    if (untilEnd < child.fadeOut())
        transparency = 1.0 - double(untilEnd) / child.fadeOut();
    return transparency;
}
} // namespace

MetaEffect::MetaEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : Effect(model, groupId)
{
    m_name = EffectTypeNames::Meta;
    m_type = EffectTypeNames::Meta;
    m_active = true;
    MetaEffect::fromXml(node);
}

MetaEffect::~MetaEffect()
{
    // The show clears its root before deleting it; a meta effect nested in
    // another one is deleted by its parent's clear and must not leak its own.
    clearChildren();
}

QDomElement MetaEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, EffectXmlTag::Brightness, EffectXml::number(m_brightness));
    EffectXml::appendText(element, EffectXmlTag::Loop, EffectXml::flag(m_loop));
    EffectXml::appendText(element, QString(ShowFileTags::Version), ShowFileValues::Version);
    for (Effect *child : std::as_const(m_children)) {
        if (child)
            element.appendChild(child->toXml(document));
    }
    return element;
}

int MetaEffect::typeId() const
{
    return int(EffectType::Meta);
}

quint32 MetaEffect::cycleTimeMs() const
{
    return endU() - beginU();
}

void MetaEffect::restart()
{
    m_restartPending = true;
}

void MetaEffect::setLightsTransparency(double alpha)
{
    forEachLight(m_allLights, [alpha](Light *light) { light->setColorAlpha(alpha); });
}

bool MetaEffect::resolveTargets()
{
    setBegin(0);
    setEnd(int(std::max(childrenEnd(), m_endFloor)));
    sortChildren();
    restartFromLastTick();
    m_allLights = m_model ? m_model->lights().values() : QList<Light *>();
    return true;
}

void MetaEffect::render()
{
    if (m_currentTick == NullTime)
        return;

    const qint64 elapsed = getElapsedMs();
    bool restarting = false;
    if (m_restartPending || (m_loop && elapsed >= qint64(endU()))) {
        restartFromLastTick();
        restarting = true;
        m_restartPending = false;
    }
    // The show time of this frame; after a restart the time since the
    // previous frame, not 0.
    const qint64 t = getElapsedMs();

    markCoveredChildren(t);
    qsizetype nextEntry = 0;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        Effect *child = m_children.at(i);
        if (!child)
            continue;
        if (restarting)
            child->setStartTimeMs(m_currentTick);

        bool covered = false;
        if (!playsAt(*child, t)) {
            child->setTransparency(child->isActive() ? 0.0 : m_transparency);
            child->setActive(false);
        } else {
            if (!child->isActive()) {
                // Its elapsed time becomes t - begin.
                child->setStartTimeMs(TimeMs::subtract(m_currentTick, t - qint64(child->beginU())));
                child->setActive(true);
            }
            child->setTransparency(playingTransparency(*child, t, m_transparency));
            // The entries are the playing children in order.
            if (nextEntry < qsizetype(m_cover.size()) && m_cover[size_t(nextEntry)].index == i)
                covered = m_cover[size_t(nextEntry++)].covered;
        }

        // The child writes with its own priority raised by this effect's.
        const int own = child->priority();
        child->setPriority(raisedPriority(own));
        if (covered)
            child->tickCoveredAt(m_currentTick);
        else
            child->tickAt(m_currentTick);
        child->setPriority(own);
    }

    // After every child has written.
    if (m_brightness < 1.0) {
        const double brightness = m_brightness;
        forEachLight(m_allLights, [brightness](Light *light) { light->scaleBrightness(brightness); });
    }
    emit internalUpdateLightsComplete();
}

bool MetaEffect::changesTimesInFrame() const
{
    return std::any_of(m_children.cbegin(), m_children.cend(),
                       [](const Effect *child) { return child && child->changesTimesInFrame(); });
}

int MetaEffect::raisedPriority(int own) const
{
    return int(quint32(own) + quint32(m_priority));
}

void MetaEffect::markCoveredChildren(qint64 t)
{
    m_cover.clear();
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        const Effect *child = m_children.at(i);
        if (!child || !playsAt(*child, t))
            continue;
        FrameCover::Entry &entry = m_cover.emplace_back();
        entry.index = i;
        entry.priority = raisedPriority(child->priority());
        // A nested meta effect's children write at their own priorities.
        entry.ownPriorityOnly = !qobject_cast<const MetaEffect *>(child);
        entry.keepsTimes = !child->changesTimesInFrame();
        entry.lights = child->writtenLights();
        entry.opaque = entry.lights.isKnown()
                && child->paintsOpaque(playingTransparency(*child, t, m_transparency));
    }
    FrameCover::mark(m_cover.data(), qsizetype(m_cover.size()));
}

quint32 MetaEffect::childrenEnd() const
{
    quint32 end = 0;
    for (const Effect *child : m_children) {
        if (child)
            end = std::max(end, child->endU());
    }
    return end;
}

void MetaEffect::setEndFloor(quint32 floor)
{
    m_endFloor = floor;
    updateEndTime();
}

void MetaEffect::updateEndTime()
{
    const quint32 end = std::max(childrenEnd(), m_endFloor);
    if (end == endU())
        return;
    m_end = int(end);
    emit endChanged();
    emit cycleTimeChanged(cycleTimeMs());
}

void MetaEffect::fromXml(const QDomNode *node)
{
    if (!node || node->isNull())
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &child,
                                         const QString &text) {
        switch (code) {
        case EffectXmlTag::Effect:
            if (Effect *effect = createEffectFromXml(&child, m_model))
                addEffect(effect);
            break;
        case EffectXmlTag::Brightness:
            m_brightness = EffectXml::toDouble(text, 1.0);
            break;
        case EffectXmlTag::Loop:
            m_loop = EffectXml::toFlag(text, true);
            break;
        default:
            break;
        }
    });
}

QList<quint64> MetaEffect::childGroupIds() const
{
    QList<quint64> ids;
    ids.reserve(m_children.size());
    for (const Effect *child : m_children) {
        if (child && child->groupId())
            ids.append(*child->groupId());
    }
    return ids;
}

void MetaEffect::addEffect(Effect *effect, qsizetype index)
{
    Q_ASSERT(effect);
    if (!effect)
        return;
    if (effect->eid() == EffectDefaults::NoEid) {
        quint32 largest = 0;
        for (const Effect *child : std::as_const(m_children)) {
            if (child && EffectIds::isValid(child->eid()))
                largest = std::max(largest, quint32(child->eid()));
        }
        int eid = EffectIds::nextAbove(largest);
        // Ids near the top of the range, as files may hold: the lowest free.
        if (!EffectIds::isValid(eid)) {
            FreeEffectIds ids;
            for (const Effect *child : std::as_const(m_children)) {
                if (child)
                    ids.hold(child->eid());
            }
            eid = ids.take();
        }
        effect->setEid(eid);
    }
    if (index >= 0 && index <= m_children.size())
        m_children.insert(index, effect);
    else
        m_children.append(effect);
    sortChildren();
    connect(effect, &Effect::cycleTimeChanged, this, &MetaEffect::updateEffectTimes,
            Qt::UniqueConnection);
    updateEndTime();
}

void MetaEffect::addEffects(const QList<Effect *> &effects)
{
    // The eid a new effect takes is free among every eid present, those of
    // the effects added before it included.
    FreeEffectIds ids;
    for (const Effect *child : std::as_const(m_children)) {
        if (child)
            ids.hold(child->eid());
    }
    for (const Effect *effect : effects) {
        if (effect)
            ids.hold(effect->eid());
    }
    m_children.reserve(m_children.size() + effects.size());
    for (Effect *effect : effects) {
        if (!effect)
            continue;
        if (effect->eid() == EffectDefaults::NoEid)
            effect->setEid(ids.take());
        m_children.append(effect);
        connect(effect, &Effect::cycleTimeChanged, this, &MetaEffect::updateEffectTimes,
                Qt::UniqueConnection);
    }
    // Stable: the order of adding stays among equal priorities, as with
    // one sort after each.
    sortChildren();
    updateEndTime();
}

void MetaEffect::removeEffect(Effect *effect)
{
    if (!effect)
        return;
    m_children.removeAll(effect);
    m_timesDone.remove(effect->eid());
}

void MetaEffect::clearChildren()
{
    m_timesDone.clear();
    // Taken out first: a child's destruction must not find itself still listed.
    const QList<Effect *> children = std::exchange(m_children, {});
    qDeleteAll(children);
}

Effect *MetaEffect::childAt(qint64 ms) const
{
    for (Effect *child : m_children) {
        if (child && ms >= qint64(child->beginU()) && ms < qint64(child->endU()))
            return child;
    }
    return nullptr;
}

Effect *MetaEffect::childByEid(int eid) const
{
    for (Effect *child : m_children) {
        if (child && child->eid() == eid)
            return child;
    }
    return nullptr;
}

void MetaEffect::sortChildren()
{
    std::stable_sort(m_children.begin(), m_children.end(), [](const Effect *a, const Effect *b) {
        const quint32 pa = a ? quint32(a->priority()) : 0;
        const quint32 pb = b ? quint32(b->priority()) : 0;
        return pa < pb;
    });
}

void MetaEffect::setChildOrder(const QList<Effect *> &children)
{
    if (children.size() != m_children.size()
        || QSet<Effect *>(children.cbegin(), children.cend())
                   != QSet<Effect *>(m_children.cbegin(), m_children.cend()))
        return;
    m_children = children;
}

void MetaEffect::deactivateChildren()
{
    for (Effect *child : std::as_const(m_children)) {
        if (child)
            child->setActive(false);
    }
}

void MetaEffect::resolveChildren()
{
    for (Effect *child : std::as_const(m_children)) {
        if (child)
            child->resolveTargets();
    }
}

void MetaEffect::updateEffectTimes()
{
    m_timesDone.clear();
    m_timesInProgress.clear();
    const QList<Effect *> children = m_children;
    for (Effect *child : children) {
        if (child && !m_timesDone.contains(child->eid()))
            updateEffectTime(child);
    }
    updateEndTime();
    emit updateEffectTimesComplete();
}

void MetaEffect::updateEffectTime(Effect *effect)
{
    if (!effect || m_timesDone.contains(effect->eid()) || m_timesInProgress.contains(effect))
        return;
    m_timesInProgress.insert(effect);
    applyStartRule(effect);
    applyEndRule(effect);
    m_timesInProgress.remove(effect);
    m_timesDone.insert(effect->eid(), effect);
}

bool MetaEffect::resolveLink(Effect *effect, bool endRule, int linkEid, bool toBegin,
                             double offset, quint32 *time)
{
    Effect *linked = childByEid(linkEid);
    if (!linked)
        return false;
    if (m_timesInProgress.contains(linked)) {
        // The linked effect waits for this one: a cycle. Break it here by
        // taking the linked effect's window as it stands. An end linked to
        // the effect's own begin is no cycle: that begin is already computed.
        const bool ownBegin = linked == effect && endRule && toBegin;
        if (!ownBegin)
            qDebug().noquote() << EffectTexts::LinkCycle + QString::number(effect->eid());
    } else {
        updateEffectTime(linked);
    }
    *time = linkedTime(toBegin ? linked->beginU() : linked->endU(), offset);
    return true;
}

void MetaEffect::applyStartRule(Effect *effect)
{
    switch (effect->startType()) {
    case StartFixed:
        effect->setBegin(int(effect->startFixedTime()));
        break;
    case StartLinked: {
        quint32 begin = 0;
        if (resolveLink(effect, false, effect->startLinkEid(), effect->startLinkStart(),
                        effect->startLinkOffset(), &begin)) {
            effect->setBegin(int(begin));
        } else {
            // The linked effect is gone: the start becomes fixed at 0 for good.
            effect->setStartType(StartFixed);
            effect->setStartFixedTime(0);
            effect->setBegin(0);
        }
        break;
    }
    default:
        break;
    }
}

void MetaEffect::applyEndRule(Effect *effect)
{
    switch (effect->endType()) {
    case EndFixed:
        effect->setEnd(int(effect->beginU() + effect->endFixedTime()));
        break;
    case EndLinked: {
        quint32 end = 0;
        if (resolveLink(effect, true, effect->endLinkEid(), effect->endLinkStart(),
                        effect->endLinkOffset(), &end)) {
            effect->setEnd(int(end));
        } else {
            effect->setEndType(EndFixed);
            effect->setEndFixedTime(0);
            effect->setEnd(effect->begin());
        }
        break;
    }
    case EndCycles:
        effect->setEnd(int(cyclesEnd(effect->beginU(), effect->endCycleCount(),
                                     double(effect->cycleTimeMs()))));
        break;
    default:
        break;
    }
}
