#pragma once

#include "color/VTColor.h"

#include <QImage>
#include <QWidget>

class CCTSliderWidget;

namespace ColorPickerLib {

class SliderWidget;

// The chromaticity chart of the White page: the white range around the
// black-body locus with a marker the user clicks or drags.
class BlackBodyCurveWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BlackBodyCurveWidget(QWidget *parent = nullptr);

    void setCctTint(int cct, int tint);
    void setColor(VTColor color);

    double markerX() const { return m_x; }
    double markerY() const { return m_y; }
    // The marker's point in widget coordinates.
    QPoint markerPoint() const;
    // The widget point of a chromaticity.
    QPoint pointOf(double x, double y) const;

signals:
    void colorChanged(VTColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint imageOffset() const;
    bool onImage(QPoint widgetPoint) const;
    QPoint fullPixelOf(QPoint widgetPoint) const;
    void placeOrSnap(QPoint widgetPoint);
    void snap(QPoint widgetPoint);
    void selectAt(QPoint widgetPoint);

    QImage m_display;
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_dragging = false;
    QImage m_full;
};

// The White tab: a white light by CCT, tint and brightness.
class WhiteWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WhiteWidget(QWidget *parent = nullptr);

    void emitSelectedColor();

    VTColor color() const { return m_color; }
    int cct() const { return m_cct; }
    int tint() const { return m_tint; }
    double brightness() const { return m_brightness; }
    BlackBodyCurveWidget *curve() const { return m_curve; }
    CCTSliderWidget *cctSlider() const { return m_cctSlider; }
    SliderWidget *tintSlider() const { return m_tintSlider; }
    SliderWidget *brightnessSlider() const { return m_brightnessSlider; }

    // Tint units of the white-gamut model for a tint slider position, and back.
    static int tintFromSlider(int position);
    static int sliderFromTint(int tint);

signals:
    void signalSelectedColor(VTColor color);
    void signalSetColorData(double red, double green, double blue, double amber, double white);

public slots:
    void handleSetColor(VTColor color);
    void handleBlackBodyCurveColorChanged(VTColor color);
    void handleColorTempChanged(int sliderType, int cct);
    void handleTintChanged(int sliderType, int colorTint);
    void handleBrightnessChanged(int sliderType, int brightness);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void showColor(VTColor color);
    void emitColor();
    void updateTintGradient();

    VTColor m_color = VTColor(Qt::white);
    int m_cct = 0;
    int m_tint = 0;
    double m_brightness = 1.0;
    BlackBodyCurveWidget *m_curve = nullptr;
    CCTSliderWidget *m_cctSlider = nullptr;
    SliderWidget *m_tintSlider = nullptr;
    SliderWidget *m_brightnessSlider = nullptr;
};

} // namespace ColorPickerLib
