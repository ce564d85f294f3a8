#pragma once

#include "color/VTColor.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

class QCheckBox;
class QGraphicsDropShadowEffect;
class QGraphicsEllipseItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

// One round swatch of the hexagon, with animated hover and selection rings
// and a fade for the gamut filter.
class SwatchItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(double m_selectedOpacity READ selectedOpacity WRITE setSelectedOpacity)
    Q_PROPERTY(double m_hoverOpacity READ hoverOpacity WRITE setHoverOpacity)
public:
    SwatchItem(double angle, double saturation);

    double angle() const { return m_angle; }
    double saturation() const { return m_saturation; }
    QColor color() const { return m_color; }
    void setColor(QColor color);
    bool isGamutGuaranteed() const { return m_gamutGuaranteed; }
    QGraphicsEllipseItem *ring() const { return m_ring; }
    QGraphicsDropShadowEffect *shadow() const { return m_shadow; }

    double selectedOpacity() const { return m_selectedOpacity; }
    void setSelectedOpacity(double value);
    double hoverOpacity() const { return m_hoverOpacity; }
    void setHoverOpacity(double value);

    // CIE xy of an RGB colour through the reference profile's primaries.
    static QPointF chromaticity(const QColor &color);
    static bool insideGamutTriangle(QPointF xy);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

public slots:
    void handleShowGamutGuaranteed(bool showGamutGuaranteed);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    bool hoverSuppressed() const;
    QPropertyAnimation *animate(const char *property, int durationMs, double from, double to);
    // The ring and shadow as hover and selection give them together.
    void showRing();
    // The hover ring towards what it should be now: shown only while the
    // pointer is on the swatch and hovering is not suppressed.
    void followHover();

    double m_angle;
    double m_saturation;
    QColor m_color = Qt::red;
    QBrush m_brush;
    bool m_gamutGuaranteed = true;
    bool m_showGamutGuaranteed = false;
    QGraphicsEllipseItem *m_ring = nullptr;
    QPen m_ringPen;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    double m_selectedOpacity = 0.0;
    double m_hoverOpacity = 0.0;
    // The pointer is on the swatch.
    bool m_hovered = false;
    QPointer<QPropertyAnimation> m_hoverAnimation;
    double m_hoverTarget = 0.0;
};

// The simple sub-page's hexagon of 91 swatches with the gamut filter box.
class HexPickerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HexPickerWidget(QWidget *parent = nullptr);
    ~HexPickerWidget() override;

    static QColor swatchColor(double angle, double saturation);

    const QList<SwatchItem *> &swatches() const { return m_swatches; }
    SwatchItem *currentSwatch() const { return m_currentSwatch; }
    QCheckBox *guaranteedBox() const { return m_checkBox; }
    QLabel *guaranteedLabel() const { return m_label; }
    QGraphicsView *view() const { return m_view; }
    QGraphicsScene *scene() const { return m_scene; }

    void clearSelection();

signals:
    void signalShowGamutGuaranteed(bool show);
    void signalSelectedColor(VTColor color);

public slots:
    void handleSelectionChanged();
    void onShowGuaranteedChanged(int on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void createSwatches();
    void addSwatch(SwatchItem *swatch, QPointF position);

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QLabel *m_label = nullptr;
    QList<SwatchItem *> m_swatches;
    SwatchItem *m_currentSwatch = nullptr;
};
