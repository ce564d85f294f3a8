#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QSpinBox;

namespace VTColorPickerLib {

class CCTPickerWidget;

// The colour-temperature strip of the white page with its (hidden) spin
// box: a CCT from the white range's minimum to its maximum, brought down to
// a multiple of the range's increment when the user picks it on the strip.
// The strip's gradient shows the range's colours at the page's intensity.
class ColorTempSliderWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ColorTempSliderWidget(QWidget *parent = nullptr);

    int cct() const { return m_cct; }
    // Shows a CCT on strip and spin box; reports nothing.
    void setCct(int cct);
    void setIntensity(double intensity);
    double intensity() const { return m_intensity; }

    CCTPickerWidget *strip() const { return m_strip; }
    QSpinBox *spinBox() const { return m_spinBox; }

signals:
    void colorTempChanged(int colorTemp);

public slots:
    void onCCTPickerWidgetTintChanged(int cct);
    void on_colorTempSpinBox_valueChanged(int value);

private:
    void buildForm();
    void rebuildGradient();
    // Stores the CCT, shows it on both controls without signals, reports it.
    void takeCct(int cct);

    int m_cct;
    int m_minimumCct = 0;
    int m_maximumCct = 0;
    double m_intensity = 1.0;
    CCTPickerWidget *m_strip = nullptr;
    QFrame *m_spinBoxFrame = nullptr;
    QLabel *m_label = nullptr;
    QSpinBox *m_spinBox = nullptr;
};

} // namespace VTColorPickerLib
