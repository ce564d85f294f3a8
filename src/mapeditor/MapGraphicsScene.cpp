/*
 * Keeps the map's fixtures and paints them in the background layer, after the background colour,
 * image and grid. m_lights and m_paintEntries run in parallel: a light's scene slot indexes both.
 * Painting takes colour, stacking and visibility from the entries, so a change to a light shows
 * only once a refresh call or setLightColors() has copied it there. Effect drags move a marker
 * over the map and report the lights under it by signals.
 */
#include "mapeditor/MapGraphicsScene.h"

#include "guicommon/EffectDragFormat.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/SimLight.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// A side cut down to a multiple of the grid step, plus the grid's border.
double gridSide(double side)
{
    // For a side of 10000 the remainder by 12 is 4, so the result is 9996 + 12 - 2 = 10006.
    return side - (int(side) % MapGeometry::GridStep) + MapGeometry::GridStep - 2;
}

QColor dropMarkerColor()
{
    QColor colour(MapColors::DropMarker);
    colour.setAlphaF(MapColors::DropMarkerAlpha);
    return colour;
}
} // namespace

MapGraphicsScene::MapGraphicsScene(int width, int height)
    : QGraphicsScene(nullptr)
    , m_sceneSize(width, height)
    , m_backgroundSettings(std::make_unique<BackgroundImageSettings>())
    , m_backgroundColor(MapColors::Background)
    , m_gridColor(MapColors::Grid)
{
    // Hit tests go through the scene's own list of fixtures; without the
    // general index a repaint walks the items in their kept stacking order
    // instead of sorting a region query of the whole map each time.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    // Has to come before the image rectangle is set, because it computes m_gridRect.
    setGeometry(0, 0, width, height);
    m_backgroundSettings->setCentredImageRect(m_gridRect.toRect());
}

MapGraphicsScene::~MapGraphicsScene()
{
    // A marker that no drag move has added to the scene yet would not be deleted by the base
    // class. The lights are told to forget the scene here, while the list still exists; the base
    // destructor deletes remaining items only after this class's members are gone.
    deleteDropMarker();
    for (SimLight *light : std::as_const(m_lights))
        light->forgetScene();
}

// Each item knows its place in the list: no index of its own to keep.
bool MapGraphicsScene::holdsLight(const SimLight *light) const
{
    // The slot alone proves nothing, since a light of another scene can carry a number that is in
    // range here; the pointer at that slot has to match too. A removed light has slot -1.
    const int slot = light->sceneSlot();
    return slot >= 0 && slot < m_lights.size() && m_lights.at(slot) == light;
}

void MapGraphicsScene::reserveLights(qsizetype count)
{
    m_lights.reserve(count);
    m_paintEntries.reserve(size_t(count));
}

void MapGraphicsScene::registerLight(SimLight *light)
{
    if (holdsLight(light))
        return;
    // The size before the append is the new light's index: with three lights held, the fourth gets
    // slot 3. The entry is appended in step so that the slot fits both lists.
    light->setSceneSlot(int(m_lights.size()));
    m_lights.append(light);
    m_paintEntries.emplace_back();
    fillEntry(m_paintEntries.back(), light);
    ++m_lightsRevision;
}

void MapGraphicsScene::unregisterLight(SimLight *light)
{
    if (!holdsLight(light))
        return;
    // Swap with the last entry: removal stays constant-time.
    const qsizetype index = light->sceneSlot();
    // Adding and removing change which light an index stands for, so both count the revision up;
    // refreshing an entry does not.
    ++m_lightsRevision;
    light->setSceneSlot(-1);
    SimLight *last = m_lights.takeLast();
    const PaintEntry lastEntry = m_paintEntries.back();
    m_paintEntries.pop_back();
    // If A, B, C, D are held and B goes, D moves into slot 1 and the order becomes A, D, C. When
    // the removed light was itself the last, there is no gap to fill.
    if (last != light) {
        m_lights[index] = last;
        m_paintEntries[size_t(index)] = lastEntry;
        last->setSceneSlot(int(index));
    }
}

void MapGraphicsScene::fillEntry(PaintEntry &entry, const SimLight *light) const
{
    const QTransform toScene = light->sceneTransform();
    // A light that is turned, scaled or has a parent gets no stored rectangle; the paint code asks
    // the item for its current geometry instead, so it follows a parent that moves.
    entry.plain = !light->parentItem() && toScene.type() <= QTransform::TxTranslate;
    entry.rect = entry.plain ? light->rect().translated(toScene.dx(), toScene.dy()) : QRectF();
    entry.color = light->color().rgba();
    entry.raised = light->zValue() > MapItems::RestZ;
    entry.visible = light->isVisible();
}

bool MapGraphicsScene::refreshLightEntry(const SimLight *light)
{
    if (!holdsLight(light))
        return false;
    PaintEntry entry;
    fillEntry(entry, light);
    PaintEntry &kept = m_paintEntries[size_t(light->sceneSlot())];
    // Returns true only when something in the entry changed. The entry of a light that is not
    // plain holds no position, so moving such a light compares equal.
    if (entry == kept)
        return false;
    kept = entry;
    return true;
}

bool MapGraphicsScene::refreshLightVisibility(const SimLight *light)
{
    if (!holdsLight(light))
        return false;
    bool &visible = m_paintEntries[size_t(light->sceneSlot())].visible;
    if (visible == light->isVisible())
        return false;
    visible = light->isVisible();
    return true;
}

void MapGraphicsScene::refreshLightColor(const SimLight *light)
{
    // The light must be one of this scene's: its slot is used as an index after a range check
    // only.
    const int slot = light->sceneSlot();
    if (slot >= 0 && size_t(slot) < m_paintEntries.size())
        m_paintEntries[size_t(slot)].color = light->color().rgba();
}

void MapGraphicsScene::setLightColors(const std::vector<QColor> &colors)
{
    // The items lie all over the heap: fetching a few ahead keeps the walk
    // from waiting on every one of them.
    constexpr qsizetype Ahead = 8;
    // Colours are matched to lights by index. If the lists differ in length, surplus colours are
    // ignored and surplus lights keep their colour.
    const qsizetype count = std::min(qsizetype(colors.size()), m_lights.size());
    for (qsizetype i = 0; i < count; ++i) {
#if defined(__GNUC__)
        if (i + Ahead < count)
            __builtin_prefetch(m_lights[i + Ahead], 1);
#endif
        const QColor &color = colors[size_t(i)];
        // Item and paint entry are written together, because drawing reads the entry and not the
        // item.
        m_lights[i]->setColorOnly(color);
        m_paintEntries[size_t(i)].color = color.rgba();
    }
}

QList<quint64> MapGraphicsScene::lightsCollidingWith(const QGraphicsItem *item) const
{
    QList<quint64> ids;
    const QTransform toScene = item->sceneTransform();
    const QPainterPath shape = toScene.map(item->shape());
    const QRectF bounds = item->sceneBoundingRect();
    // An unrotated rectangle touches an unrotated fixture exactly when their
    // rectangles overlap; other shapes are tested against the fixture's.
    const bool plainBand =
            item->type() == QGraphicsRectItem::Type && toScene.type() <= QTransform::TxTranslate;
    for (SimLight *light : m_lights) {
        if (light == item)
            continue;
        const QRectF rect = light->sceneBoundingRect();
        // A cheap rejection by bounding boxes, which also settles the plain case: what passes here
        // already overlaps, so a plain band needs no further test against an unrotated light.
        if (!rect.intersects(bounds))
            continue;
        bool hit;
        // For a circle of radius 10 around (0, 0), a light covering (8, 8) to (16, 16) passes the
        // box test but is no hit, as its nearest corner is about 11.3 away.
        if (light->sceneTransform().type() <= QTransform::TxTranslate)
            hit = plainBand || shape.intersects(rect);
        else
            hit = shape.intersects(light->sceneTransform().map(light->shape()));
        if (hit)
            ids.append(light->lightId());
    }
    return ids;
}

void MapGraphicsScene::setGeometry(double x, double y, double width, double height)
{
    QRectF rect(x, y, width, height);
    // A 10000 by 10000 map at the origin gets a grid rectangle up to 10006 and a scene rectangle
    // from -60 to 10066 on each axis.
    rect.setWidth(gridSide(width));
    rect.setHeight(gridSide(height));
    const double margin = MapGeometry::SceneMargin;
    setSceneRect(rect.adjusted(-margin, -margin, margin, margin));
    m_gridRect = rect;
}

void MapGraphicsScene::resetSceneRect()
{
    // Goes back to the size given at construction; setSceneGeometry() does not change that size.
    setGeometry(0, 0, m_sceneSize.width(), m_sceneSize.height());
}

void MapGraphicsScene::setSceneGeometry(double x, double y, double width, double height)
{
    setGeometry(x, y, width, height);
}

bool MapGraphicsScene::toggleGrid()
{
    // Flips the flag only; repainting is up to the caller.
    m_gridVisible = !m_gridVisible;
    return m_gridVisible;
}

void MapGraphicsScene::repaintAll()
{
    // Background, grid and fixtures all: the background layer holds them.
    invalidate(sceneRect(), QGraphicsScene::AllLayers);
    repaintViews();
}

void MapGraphicsScene::repaintViews()
{
    // Updates the viewports without invalidating any layer, so a view that caches its background
    // keeps showing the cached one. repaintAll() is the call for a change to background or grid.
    const QList<QGraphicsView *> shown = views();
    for (QGraphicsView *view : shown)
        view->viewport()->update();
}

void MapGraphicsScene::setBackgroundColor(const QString &colourName)
{
    m_backgroundColor = QColor::fromString(colourName);
    repaintAll();
}

void MapGraphicsScene::setBackgroundImage(const QString &path)
{
    m_backgroundSettings->setImagePath(path);
    m_backgroundSettings->setImage(nullptr);
    if (!path.isEmpty())
        m_backgroundSettings->setImage(BackgroundImageSettings::readImage(path));
    // A loaded image switches the display on. Without one the flag can stay as it is, since
    // drawBackground() also tests the image itself.
    if (m_backgroundSettings->image())
        m_backgroundImageEnabled = true;
    repaintAll();
}

void MapGraphicsScene::setBackgroundOpacity(double opacity)
{
    m_backgroundSettings->setOpacity(opacity);
    repaintAll();
}

void MapGraphicsScene::setBackgroundScaling(int mode)
{
    m_backgroundSettings->setScalingMode(mode);
}

void MapGraphicsScene::centreImageRect(const QRect &rect)
{
    m_backgroundSettings->setCentredImageRect(rect);
}

QList<QLineF> MapGraphicsScene::gridLines() const
{
    QList<QLineF> lines;
    // Lines start two units before the grid rectangle, so with the origin at 0 they run at -2, 10,
    // 22 and so on. A square of side 8 placed at a multiple of 12 then sits centred between them:
    // 0 to 8 within -2 to 10.
    const int left = int(m_gridRect.left()) - 2;
    const int top = int(m_gridRect.top()) - 2;
    const int right = int(m_gridRect.right());
    const int bottom = int(m_gridRect.bottom());
    // The right edge is excluded: with a side of 10006 the last line is at 9994, which makes 834
    // lines in this direction.
    for (int x = left; x < m_gridRect.right(); x += MapGeometry::GridStep)
        lines.append(QLineF(x, top, x, bottom));
    for (int y = top; y < m_gridRect.bottom(); y += MapGeometry::GridStep)
        lines.append(QLineF(left, y, right, y));
    return lines;
}

void MapGraphicsScene::drawBackground(QPainter *painter, const QRectF &exposed)
{
    painter->save();
    painter->fillRect(exposed, m_backgroundColor);
    const QImage *image = m_backgroundSettings->image();
    if (m_backgroundImageEnabled && image) {
        painter->setOpacity(m_backgroundSettings->opacity());
        switch (m_backgroundSettings->scalingMode()) {
        case BackgroundImage::Fill:
            painter->drawImage(QRectF(m_backgroundSettings->imageRect()), *image);
            break;
        case BackgroundImage::ActualSize: {
            const int w = image->width();
            const int h = image->height();
            // Centred on the scene origin in whole units: an image of 101 by 50 starts at (-50,
            // -25).
            painter->drawImage(QRect(-(w / 2), -(h / 2), w, h), *image, image->rect());
            break;
        }
        // NoScaling ends up here, and no image is drawn.
        default:
            break;
        }
        // Keeps the image's opacity from applying to the grid lines.
        painter->setOpacity(1.0);
    }
    if (m_gridVisible) {
        painter->setPen(QPen(m_gridColor, MapGeometry::GridPenWidth, Qt::SolidLine, Qt::SquareCap,
                             Qt::BevelJoin));
        const QList<QLineF> lines = gridLines();
        QVarLengthArray<QLineF, MapGeometry::PreallocatedGridLines> batch(lines.begin(), lines.end());
        painter->drawLines(batch.constData(), int(batch.size()));
    }
    painter->restore();
    // Comes after restore(), so the grid's pen does not reach the fixtures, and last, so they lie
    // over the grid.
    drawLights(painter, exposed);
}

void MapGraphicsScene::drawLights(QPainter *painter, const QRectF &exposed)
{
    // Every fixture in one pass, over the background and under the tools'
    // shapes: with a hundred thousand fixtures, the view's walk through
    // the items (a transform and a paint call each) costs several times
    // what the fills themselves do. Raised fixtures (selected, highlighted)
    // come second, so they stay on top as their z value says.
    const QTransform &world = painter->worldTransform();
    // With fixtures 8 units wide and a limit of 6 pixels, the block path takes over below a scale
    // of 0.75. A rotated or sheared view stays with the fills, because the block path maps by
    // scale and offset alone.
    if (world.type() <= QTransform::TxScale
        && std::max(std::abs(world.m11()), std::abs(world.m22())) * MapItems::LightItemSize
                   < MapItems::PixelBlockSide) {
        drawLightsAsPixelBlocks(painter, exposed);
        return;
    }
    forEachShownLight([&](qsizetype i, const PaintEntry &entry) {
        if (entry.plain) {
            if (entry.rect.intersects(exposed))
                painter->fillRect(entry.rect, QColor::fromRgba(entry.color));
            return;
        }
        const SimLight *light = m_lights[i];
        if (light->sceneBoundingRect().intersects(exposed)) {
            // The light's transform is combined with the view's for this one fill and then undone;
            // the next plain entry is in scene coordinates and needs the view's transform alone.
            const QTransform view = painter->worldTransform();
            painter->setWorldTransform(light->sceneTransform(), true);
            painter->fillRect(light->rect(), QColor::fromRgba(entry.color));
            painter->setWorldTransform(view);
        }
    });
}

void MapGraphicsScene::drawLightsAsPixelBlocks(QPainter *painter, const QRectF &exposed)
{
    // Zoomed out, a fixture covers a few pixels: the pixels that a fill
    // without antialiasing would cover are written straight into one image
    // (at least one pixel, so that no fixture vanishes), and the image is
    // drawn once. A turned fixture covers its bounding box.
    const QTransform world = painter->worldTransform();
    const QRect target = world.mapRect(exposed).toAlignedRect();
    if (target.isEmpty())
        return;
    // The image is kept between paints and reallocated only when the size changes, so the old
    // pixels have to be cleared each time.
    if (m_pixelBlocks.size() != target.size())
        m_pixelBlocks = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
    m_pixelBlocks.fill(Qt::transparent);
    const int width = m_pixelBlocks.width();
    const int height = m_pixelBlocks.height();
    // Row length in pixels, not bytes, because it is added to a QRgb pointer below.
    const qsizetype stride = m_pixelBlocks.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto *pixels = reinterpret_cast<QRgb *>(m_pixelBlocks.bits());
    const double sx = world.m11();
    const double sy = world.m22();
    // Shifts the coordinates so that the top left pixel of the target becomes pixel (0, 0) of the
    // image.
    const double dx = world.dx() - target.left();
    const double dy = world.dy() - target.top();
    forEachShownLight([&](qsizetype i, const PaintEntry &entry) {
        const QRectF rect = entry.plain ? entry.rect : m_lights[i]->sceneBoundingRect();
        double left = rect.left() * sx + dx;
        double right = rect.right() * sx + dx;
        double top = rect.top() * sy + dy;
        double bottom = rect.bottom() * sy + dy;
        // A mirrored view has a negative scale, which swaps the edges.
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        int x0 = qRound(left);
        int y0 = qRound(top);
        // Edges at 10.2 and 10.4 both round to 10, and the minimum makes the end 11, one pixel
        // wide.
        const int x1 = std::min(width, std::max(x0 + 1, qRound(right)));
        const int y1 = std::min(height, std::max(y0 + 1, qRound(bottom)));
        // Clipped only after the ends are computed. A light from -5 to -3 keeps its end at -3 and
        // is skipped below; with the start clipped to 0 first, the one-pixel minimum would paint
        // it into the edge column.
        x0 = std::max(0, x0);
        y0 = std::max(0, y0);
        if (x0 >= x1 || y0 >= y1)
            return;
        // The image format is premultiplied, so the colour must be too. Pixels are replaced, not
        // blended: where lights overlap, the one visited later wins.
        const QRgb colour = qPremultiply(entry.color);
        for (int y = y0; y < y1; ++y)
            std::fill(pixels + y * stride + x0, pixels + y * stride + x1, colour);
    });
    painter->save();
    // The target is already in mapped pixels; the view's transform would be applied to it a second
    // time.
    painter->resetTransform();
    painter->drawImage(target.topLeft(), m_pixelBlocks);
    painter->restore();
}

void MapGraphicsScene::deleteDropMarker()
{
    if (!m_dropMarker)
        return;
    // The marker belongs to the scene only after a first effect move, so both states have to be
    // handled.
    if (m_dropMarker->scene() == this)
        removeItem(m_dropMarker);
    delete m_dropMarker;
    m_dropMarker = nullptr;
}

void MapGraphicsScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    // Only an effect type clears the map selection: other drags (fixtures
    // from the device tree, colours) have nothing to do with it.
    if (event->mimeData()->hasFormat(EffectDrag::MimeType))
        emit signalClearSelection();
    deleteDropMarker();
    // Created without a rectangle and outside the scene; dragMoveEvent() places and adds it, and
    // does so for effect drags only.
    m_dropMarker = new QGraphicsEllipseItem();
    update();
}

void MapGraphicsScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    if (!event->mimeData()->hasFormat(EffectDrag::MimeType) || !m_dropMarker)
        return;
    const QPointF p = event->scenePos();
    // Centres the marker on the pointer: with a diameter of 16, a pointer at (100, 50) gives a
    // rectangle from (92, 42) to (108, 58).
    const double half = MapGeometry::DropMarkerDiameter / 2;
    m_dropMarker->setRect(p.x() - half, p.y() - half, MapGeometry::DropMarkerDiameter,
                          MapGeometry::DropMarkerDiameter);
    m_dropMarker->setVisible(true);
    const QColor colour = dropMarkerColor();
    QPen pen(colour);
    // A cosmetic pen keeps the outline's width in pixels at every zoom.
    pen.setCosmetic(true);
    m_dropMarker->setPen(pen);
    m_dropMarker->setBrush(colour);
    if (m_dropMarker->scene() != this)
        addItem(m_dropMarker);
    update();
    updateLightsUnderDrag();
    event->accept();
}

void MapGraphicsScene::updateLightsUnderDrag()
{
    const QList<quint64> now = m_dropMarker ? collidingLightIds(m_dropMarker) : QList<quint64>();
    // If lights 1 and 2 were under the marker and now 2 and 3 are, 1 is sent false, then 2 and 3
    // are sent true. Lights that stay under it are sent true again on each move.
    for (quint64 id : std::as_const(m_lightsUnderDrop)) {
        if (!now.contains(id))
            emit signalSelectLight(id, false);
    }
    for (quint64 id : now)
        emit signalSelectLight(id, true);
    m_lightsUnderDrop = now;
}

void MapGraphicsScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *)
{
    update();
    deleteDropMarker();
    // Forgotten once told: a later drag, of whatever kind, un-highlights
    // only what it passed over itself.
    const QList<quint64> left = std::exchange(m_lightsUnderDrop, {});
    for (quint64 id : left)
        emit signalSelectLight(id, false);
}

void MapGraphicsScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    // Brings the list up to date with the marker before it is handed over. This needs the marker,
    // which is why it is deleted last. A drop that hits no light emits no drop signal.
    updateLightsUnderDrag();
    if (!m_lightsUnderDrop.isEmpty() && event->mimeData()->hasFormat(EffectDrag::MimeType)) {
        const QString effectName = event->mimeData()->text();
        event->acceptProposedAction();
        emit signalDropEffectOnSelectedLights(m_lightsUnderDrop, effectName);
    }
    // The lights stay marked for the receiver; the next drag starts afresh.
    m_lightsUnderDrop.clear();
    deleteDropMarker();
}
