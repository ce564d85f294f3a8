#pragma once

#include <QColor>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <memory>
#include <vector>

class BackgroundImageSettings;
class QGraphicsEllipseItem;
class SimLight;

// The scene of the map editor: holds the fixture items, paints the
// background (colour, optional image, grid), keeps the editable area (grid
// rectangle) inside the scene rectangle, and receives effect types dragged
// onto fixtures.
class MapGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
public:
    MapGraphicsScene(int width, int height);
    ~MapGraphicsScene() override;

    void resetSceneRect();
    void setSceneGeometry(double x, double y, double width, double height);
    QRectF gridRect() const { return m_gridRect; }
    bool isGridVisible() const { return m_gridVisible; }
    // Flips the grid; the caller repaints.
    bool toggleGrid();
    // Repaints the whole scene, background included.
    void repaintAll();
    // Has every view repaint its whole viewport, asked for now. A request
    // of QGraphicsScene::update() waits for the event loop, and a paint of
    // part of a view before then (a widget laid over the map repainting)
    // drops it: the fixtures would stay drawn where they were.
    void repaintViews();

    void setBackgroundColor(const QString &colourName);
    void setBackgroundImage(const QString &path);
    void setBackgroundOpacity(double opacity);
    void setBackgroundScaling(int mode);
    void centreImageRect(const QRect &rect);

    QColor backgroundColor() const { return m_backgroundColor; }
    bool isBackgroundImageEnabled() const { return m_backgroundImageEnabled; }
    const BackgroundImageSettings &backgroundSettings() const { return *m_backgroundSettings; }
    QGraphicsEllipseItem *dropMarker() const { return m_dropMarker; }
    QList<quint64> lightsUnderDrop() const { return m_lightsUnderDrop; }

    // The grid's vertical and horizontal lines as drawBackground draws them.
    QList<QLineF> gridLines() const;

    // The fixture items of the scene, kept by the items themselves, so that
    // hit tests over a whole installation need not ask the general index.
    void registerLight(SimLight *light);
    void unregisterLight(SimLight *light);
    // Room for as many fixture items, ahead of adding a map's.
    void reserveLights(qsizetype count);
    // The fixture items in the order the scene paints them; the revision
    // moves whenever an item joins or leaves it.
    const QList<SimLight *> &lightItems() const { return m_lights; }
    quint64 lightsRevision() const { return m_lightsRevision; }
    // A fixture item's colour, place, stacking or visibility changed: its
    // entry in the paint list follows. Answers whether the entry changed.
    bool refreshLightEntry(const SimLight *light);
    // Only the item's visibility changed: cheaper than the whole entry.
    bool refreshLightVisibility(const SimLight *light);
    void refreshLightColor(const SimLight *light);
    // Colours for every fixture item, in lightItems() order (a frame's live
    // colours): items and paint list in one pass.
    void setLightColors(const std::vector<QColor> &colors);
    // Ids of the fixtures whose shape the item's shape touches.
    QList<quint64> lightsCollidingWith(const QGraphicsItem *item) const;

signals:
    void signalSelectLight(qulonglong lid, bool isSelected);
    void signalDropEffectOnSelectedLights(QList<quint64> selectedLights, QString effectName);
    void signalEnsureSelectionVisible();
    void signalClearSelection();

protected:
    void drawBackground(QPainter *painter, const QRectF &exposed) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

private:
    void setGeometry(double x, double y, double width, double height);
    void drawLights(QPainter *painter, const QRectF &exposed);
    void drawLightsAsPixelBlocks(QPainter *painter, const QRectF &exposed);
    void updateLightsUnderDrag();
    void deleteDropMarker();

    bool m_gridVisible = true;
    bool m_backgroundImageEnabled = false;
    QSize m_sceneSize;
    QRectF m_gridRect;
    std::unique_ptr<BackgroundImageSettings> m_backgroundSettings;
    QColor m_backgroundColor;
    QColor m_gridColor;
    QGraphicsEllipseItem *m_dropMarker = nullptr;
    QList<quint64> m_lightsUnderDrop;
    // What a paint needs of each fixture, beside m_lights in its order: one
    // pass over a compact array instead of three lookups into every item.
    struct PaintEntry
    {
        QRectF rect;        // in the scene; for a plain item only
        QRgb color = 0;
        bool raised = false;
        bool visible = true;
        // Turned, or carried by a group: painted from the item itself.
        bool plain = true;
        bool operator==(const PaintEntry &other) const
        {
            return rect == other.rect && color == other.color && raised == other.raised
                && visible == other.visible && plain == other.plain;
        }
    };
    void fillEntry(PaintEntry &entry, const SimLight *light) const;
    bool holdsLight(const SimLight *light) const;
    // Every visible fixture, raised ones (selected, highlighted) last so that
    // they stay on top as their z value says.
    template<typename Paint>
    void forEachShownLight(Paint paint) const
    {
        const qsizetype count = m_lights.size();
        for (const bool raised : {false, true}) {
            for (qsizetype i = 0; i < count; ++i) {
                const PaintEntry &entry = m_paintEntries[size_t(i)];
                if (entry.raised == raised && entry.visible)
                    paint(i, entry);
            }
        }
    }

    QList<SimLight *> m_lights;
    std::vector<PaintEntry> m_paintEntries;
    quint64 m_lightsRevision = 1;
    // The fixtures of a zoomed-out paint, kept between paints.
    QImage m_pixelBlocks;
};
