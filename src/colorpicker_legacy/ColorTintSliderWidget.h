#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QSpinBox;

namespace VTColorPickerLib {

class TintPickerWidget;

// The tint strip of the white page with its caption and (hidden) spin box.
// The strip works in positions (the page uses -50..50); the widget maps
// them linearly onto the white range's tints -32767..32767 and shows, as
// the strip's gradient, the colours of the current CCT from its largest
// tint at the top through white to its smallest at the bottom.
class ColorTintSliderWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ColorTintSliderWidget(QWidget *parent = nullptr);

    int tint() const { return m_tint; }
    int cct() const { return m_cct; }
    int minimumPosition() const { return m_minimumPosition; }
    int maximumPosition() const { return m_maximumPosition; }
    // The strip's and spin box's range of positions.
    void setRange(int minimum, int maximum);
    // Moves strip and spin box to the tint's position; reports nothing.
    void setTint(int tint);
    void setCct(int cct);
    void setIntensity(double intensity);
    // The gradient of a CCT at an intensity (the intensity is not stored).
    void showCct(int cct, double intensity);

    TintPickerWidget *strip() const { return m_strip; }
    QSpinBox *spinBox() const { return m_spinBox; }

signals:
    void colorTintChanged(int tint);

public slots:
    void onTintPickerWidgetTintChanged(int tint);
    void on_colorTintSpinBox_valueChanged(int value);

private:
    void buildForm();
    void rebuildGradient(const QColor &top, const QColor &middle, const QColor &bottom,
                         double intensity);
    void emitTintForPosition(int position);

    int m_tint = 0;
    int m_cct = 0;
    int m_minimumPosition;
    int m_maximumPosition;
    double m_intensity = 1.0;
    QLabel *m_label = nullptr;
    TintPickerWidget *m_strip = nullptr;
    QSpinBox *m_spinBox = nullptr;
};

} // namespace VTColorPickerLib
