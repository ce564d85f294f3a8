#pragma once

#include "mapeditor/MapEditorConstants.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QList>
#include <QPointF>

class Light;
class MapGraphicsScene;
class QGraphicsScene;

// One fixture on the map: a rectangle at the light's position and rotation,
// filled with a flat colour. Items never update themselves when their colour
// changes in bulk (refreshColor): with a hundred thousand fixtures one scene
// update per repaint costs far less than one per item.
class SimLight : public QGraphicsRectItem
{
public:
    enum { Type = MapItems::LightItemType };

    SimLight(Light *light, QGraphicsScene *scene, double width, double height);
    ~SimLight() override;
    // The map scene that keeps this item in its fixture list is going away.
    void forgetScene() { m_mapScene = nullptr; }

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Fill colour; setColor and resetColor repaint the item.
    void setColor(const QColor &color);
    void resetColor();
    // Fill colour without repainting, for changes of many items at once
    // that the caller follows with one repaint.
    void setColorQuietly(const QColor &color);
    // The colour alone, for the map scene that keeps its paint list itself.
    void setColorOnly(const QColor &color) { m_color = color; }
    // Fill from the light's current display colour, without repainting: the
    // caller updates the scene once for all items.
    void refreshColor();
    QColor color() const { return m_color; }

    Light *light() const { return m_light; }
    quint64 lightId() const;
    QPointF cachedPos() const { return m_cachedPos; }
    // The item's place in the map scene's fixture list; -1 outside one.
    int sceneSlot() const { return m_sceneSlot; }
    void setSceneSlot(int slot) { m_sceneSlot = slot; }

    // Writes x and y into the light's pose, its other members kept.
    void syncLightPosition(double x, double y);
    void moveByAndSync(double dx, double dy);
    void setPositionAndSync(const QPointF &position);
    // Item rotation, and the pose's rotation about Z.
    void setRotationAndSync(double degrees);

    // Distribution and grid-forming orders.
    static bool lessByCentreX(const SimLight *a, const SimLight *b);
    static bool lessByCentreY(const SimLight *a, const SimLight *b);
    static bool lessByDmxChannel(const SimLight *a, const SimLight *b);

    // The colour a light is shown in on the map; the rest colour while it
    // has none.
    static QColor shownColor(const Light &light);
    // The rules for a valid display colour: single-channel and white-only
    // fixtures show a grey unless their colour is given by a chromaticity.
    static QColor shownDisplayColor(const QColor &display, int colorChannels, int ioMode,
                                    int profileId, bool chromaticity);

protected:
    // In the map scene, which paints the fixtures itself, a fixture that
    // moves, turns, rises or hides asks the scene for a repaint.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QPointF m_cachedPos;
    Light *m_light;
    double m_width;
    double m_height;
    QColor m_color;
    MapGraphicsScene *m_mapScene = nullptr;
    int m_sceneSlot = -1;
};

// Ids of the fixture items that collide with the item's shape, in the
// order the scene reports them; empty when the item is in no scene.
QList<quint64> collidingLightIds(const QGraphicsItem *item);
