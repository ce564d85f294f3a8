#include "mapeditor/SimLight.h"

#include "color/DisplayColor.h"
#include "mapeditor/MapGraphicsScene.h"
#include "model/Light.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
// Colour-consistency input modes that drive only the white channels.
constexpr int WhiteOnlyModeA = 16;
constexpr int WhiteOnlyModeB = 20;
constexpr int GreyProfileId = 26;

// Parsed once: every fixture starts at rest, and a map's load sets 100,000.
const QColor &restColor()
{
    static const QColor rest(MapColors::LightRest);
    return rest;
}

QColor grey(int v)
{
    return QColor(v, v, v, 255);
}

// Luma-weighted grey of the display colour, in 32nds.
int lumaGrey(const QColor &c)
{
    return (11 * c.red() + 16 * c.green() + 5 * c.blue()) / 32;
}
} // namespace

SimLight::SimLight(Light *light, QGraphicsScene *scene, double width, double height)
    : QGraphicsRectItem(nullptr)
    , m_light(light)
    , m_width(width)
    , m_height(height)
    , m_color(restColor())
{
    const Pose pose = light->pose();
    m_cachedPos = QPointF(pose.x, pose.y);
    setRect(0, 0, int(width), int(height));
    // An unturned item keeps no transform of its own: less memory per
    // fixture, and the scene's plain paint path.
    if (const double turn = pose.zRotation(); turn != 0)
        setRotation(turn);
    setPos(pose.x, pose.y);
    setPen(Qt::NoPen);
    // The map scene paints its fixtures itself, all in one pass: the item is
    // added with nothing of its own to paint.
    m_mapScene = qobject_cast<MapGraphicsScene *>(scene);
    setFlags(m_mapScene ? ItemSendsGeometryChanges | ItemHasNoContents : ItemSendsGeometryChanges);
    if (scene)
        scene->addItem(this);
    if (m_mapScene)
        m_mapScene->registerLight(this);
}

SimLight::~SimLight()
{
    if (m_mapScene)
        m_mapScene->unregisterLight(this);
}

void SimLight::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A flat fill is all a fixture needs at any zoom; fillRect with a colour
    // builds no brush.
    painter->fillRect(rect(), m_color);
}

void SimLight::setColor(const QColor &color)
{
    setColorQuietly(color);
    if (m_mapScene)
        m_mapScene->repaintViews();
    else
        update();
}

void SimLight::setColorQuietly(const QColor &color)
{
    m_color = color;
    if (m_mapScene)
        m_mapScene->refreshLightColor(this);
}

QVariant SimLight::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (m_mapScene) {
        switch (change) {
        case ItemPositionHasChanged:
        case ItemRotationHasChanged:
        case ItemTransformHasChanged:
        case ItemZValueHasChanged:
        case ItemParentHasChanged:
            if (m_mapScene->refreshLightEntry(this))
                m_mapScene->repaintViews();
            break;
        case ItemVisibleHasChanged:
            // The scene tells every item it shows once after adding it:
            // nothing to repaint where the paint list already has it.
            if (m_mapScene->refreshLightVisibility(this))
                m_mapScene->repaintViews();
            break;
        default:
            break;
        }
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void SimLight::resetColor()
{
    setColor(restColor());
}

QColor SimLight::shownDisplayColor(const QColor &c, int colorChannels, int ioMode, int profileId,
                                   bool chromaticity)
{
    if (colorChannels == 1)
        return grey(lumaGrey(c));
    if (ioMode == WhiteOnlyModeA || ioMode == WhiteOnlyModeB) {
        if (chromaticity)
            return c;
        const int h = c.green() / 2;
        return grey((16 * h + 5 * std::max(c.blue(), h) + 11 * std::max(c.red(), h)) / 32);
    }
    if (profileId == GreyProfileId)
        return chromaticity ? c : grey(lumaGrey(c));
    return c;
}

QColor SimLight::shownColor(const Light &light)
{
    if (light.hasDisplayColor())
        return shownDisplayColor(light.displayColor(), light.colorChannelCount(), light.huelockIoMode(),
                                 light.huelockProfileId(), light.color().spec == VTColor::Yxy);
    if (light.hasColor()) {
        const QColor shown = toDisplayColor(light.color());
        if (shown.isValid() && shown.alpha() > 0)
            return shown;
    }
    // No frame has coloured the fixture yet (a map just loaded: its colour is
    // the transparent zero of its layout): it shows at rest, never in a
    // colour that paints nothing.
    return restColor();
}

void SimLight::refreshColor()
{
    setColorQuietly(shownColor(*m_light));
}

quint64 SimLight::lightId() const
{
    return m_light->uid();
}

void SimLight::syncLightPosition(double x, double y)
{
    m_cachedPos = QPointF(x, y);
    Pose pose = m_light->pose();
    pose.x = x;
    pose.y = y;
    m_light->setPose(pose);
}

void SimLight::moveByAndSync(double dx, double dy)
{
    moveBy(dx, dy);
    syncLightPosition(x(), y());
}

void SimLight::setPositionAndSync(const QPointF &position)
{
    setPos(position);
    syncLightPosition(x(), y());
}

void SimLight::setRotationAndSync(double degrees)
{
    setRotation(degrees);
    Pose pose = m_light->pose();
    pose.setZRotation(degrees);
    m_light->setPose(pose);
}

bool SimLight::lessByCentreX(const SimLight *a, const SimLight *b)
{
    return a->x() + a->rect().width() / 2 < b->x() + b->rect().width() / 2;
}

bool SimLight::lessByCentreY(const SimLight *a, const SimLight *b)
{
    return a->y() + a->rect().height() / 2 < b->y() + b->rect().height() / 2;
}

bool SimLight::lessByDmxChannel(const SimLight *a, const SimLight *b)
{
    return a->light()->dmxChannel() < b->light()->dmxChannel();
}

QList<quint64> collidingLightIds(const QGraphicsItem *item)
{
    QList<quint64> ids;
    if (!item->scene())
        return ids;
    if (auto *mapScene = qobject_cast<MapGraphicsScene *>(item->scene()))
        return mapScene->lightsCollidingWith(item);
    const QList<QGraphicsItem *> hits = item->collidingItems(Qt::IntersectsItemShape);
    ids.reserve(hits.size());
    for (const QGraphicsItem *hit : hits) {
        if (hit->type() == MapItems::LightItemType)
            ids.append(static_cast<const SimLight *>(hit)->lightId());
    }
    return ids;
}
