#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace ColorPickerLib {

// The hue/saturation wheel: paints itself, turns a point into a colour and
// a colour into a point. Every colour it reports or shows has value 1.
class ColorWheelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorWheelWidget(QWidget *parent = nullptr);

    QColor colorAt(QPoint point) const;
    QColor color() const { return m_color; }
    QPoint markerLocation() const { return m_marker; }

signals:
    void colorSelected(QColor color);
    void updateMarker(QPoint location, QColor color);

public slots:
    void setColor(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor m_color = Qt::white;
    QPoint m_marker;
    QPainterPath m_hitArea;
};

// The pin drawn over the wheel; its dot shows the marked colour.
class SelectorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SelectorWidget(QWidget *parent = nullptr);

    QColor color() const { return m_color; }

public slots:
    void setColor(QColor color);
    void setLocation(QPoint location);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    QColor m_color;
    QPoint m_location;
};

// The 327 x 327 frame that holds the wheel and its pin.
class ColorSelectorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorSelectorWidget(QWidget *parent = nullptr);

    ColorWheelWidget *wheel() const { return m_wheel; }
    SelectorWidget *selector() const { return m_selector; }

signals:
    void signalColorSelected(QColor color);

public slots:
    void setColor(QColor color);
    void handleUpdateMarker(QPoint location, QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorWheelWidget *m_wheel = nullptr;
    SelectorWidget *m_selector = nullptr;
};

} // namespace ColorPickerLib
