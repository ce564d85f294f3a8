#pragma once

#include "color/VTColor.h"

#include <QWidget>

class QFrame;
class QShortcut;

namespace VTColorPickerLib {

class BlackBodyCurveWidget;
class ColorTempSliderWidget;
class ColorTintSliderWidget;

// The white page: a white chosen by colour temperature and tint on two
// strips, or as a point on the black-body chart, at the intensity the
// picker frame supplies. The three controls always agree; the page builds
// a chromaticity colour from them and reports it. It takes chromaticity
// colours dropped on it, and six shortcuts nudge the white point towards
// or away from the red, green and blue primaries.
class WhitePickerWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit WhitePickerWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    // The colour the controls show: color() moved into the white range.
    VTColor shownColor() const { return m_shownColor; }
    double intensity() const { return m_intensity; }
    // Shows a colour (at its nearest point in the white range); the chart
    // warns when the caller says it lies outside. Reports nothing.
    void setColor(const VTColor &color, bool inWhiteRange);

    ColorTempSliderWidget *cctSlider() const { return m_cctSlider; }
    ColorTintSliderWidget *tintSlider() const { return m_tintSlider; }
    BlackBodyCurveWidget *chart() const { return m_chart; }
    const QList<QShortcut *> &shortcuts() const { return m_shortcuts; }

signals:
    void colorChanged(VTColor color, QString uid);
    void intensityChanged(double intensity);

public slots:
    void onIntensityChanged(double intensity);
    void onBlackBodyCurveColorChanged(VTColor color);
    void onColorTempChanged(int cct);
    void onColorTintChanged(int colorTint);
    void onIncreaseRed();
    void onDecreaseRed();
    void onIncreaseGreen();
    void onDecreaseGreen();
    void onIncreaseBlue();
    void onDecreaseBlue();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildForm();
    void createShortcuts();
    // Shows a colour's CCT and tint on the strips, without signals.
    void updateSliders(const VTColor &shown);
    // Builds the colour of a CCT, tint and intensity and reports it.
    void applyCctTint(int cct, int tint, double intensity);

    VTColor m_color;
    VTColor m_shownColor;
    double m_intensity = 1.0;
    ColorTempSliderWidget *m_cctSlider = nullptr;
    ColorTintSliderWidget *m_tintSlider = nullptr;
    QFrame *m_chartFrame = nullptr;
    BlackBodyCurveWidget *m_chart = nullptr;
    QList<QShortcut *> m_shortcuts;
};

} // namespace VTColorPickerLib
