#pragma once

#include <QColor>
#include <QList>
#include <QSlider>
#include <QWidget>

class QLabel;
class QSpinBox;

// A horizontal slider whose groove is painted as a colour gradient.
class GradientSlider : public QSlider
{
    Q_OBJECT
public:
    explicit GradientSlider(QWidget *parent = nullptr);

    void setGradient(const QList<QColor> &stops);
    // The full style sheet text for a list of gradient stops.
    static QString styleSheetFor(const QList<QColor> &stops);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

namespace ColorPickerLib {

// One numeric colour control: caption, number box and gradient slider.
// Either a typed slider (Brightness, Red, Hue, ...) or a numbered channel
// slider whose caption reads "Ch n: <type>".
class SliderWidget : public QWidget
{
    Q_OBJECT
public:
    enum SliderType {
        Brightness = 0,
        Warmth = 1,
        Desaturate = 2,
        Red = 3,
        Green = 4,
        Blue = 5,
        White = 6,
        Amber = 7,
        Hue = 8,
        Saturation = 9,
        Value = 10,
        Tint = 11,
        Cct = 12
    };

    explicit SliderWidget(QWidget *parent = nullptr);
    SliderWidget(int channel, int type, QWidget *parent = nullptr);

    void setSliderType(int type);
    int sliderType() const { return m_type; }

    virtual void setValue(int value);
    virtual int value() const;

    double normalizedValue() const;
    void setNormalizedValue(double value);

    void setRange(int minimum, int maximum);
    int minimum() const;
    int maximum() const;
    bool is16Bit() const;

    void setResolution(int resolution);
    void setGradient(const QList<QColor> &stops);

    static QString typeName(int type);

    QLabel *label() const { return m_label; }
    QSpinBox *spinBox() const { return m_spinBox; }
    GradientSlider *slider() const { return m_slider; }

signals:
    void signalValueChanged(int channel, int value);

public slots:
    virtual void onSliderChanged(int value);
    virtual void onSpinBoxChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Sets both controls without anything being reported.
    void setControlsSilently(int sliderValue, int spinBoxValue);
    void emitValue(int value) { emit signalValueChanged(m_type, value); }

private:
    void buildForm();
    void connectControls();

    int m_type = Red;
    QLabel *m_label = nullptr;
    QSpinBox *m_spinBox = nullptr;
    GradientSlider *m_slider = nullptr;
};

} // namespace ColorPickerLib

// The colour-temperature slider: kelvin in the number box, the slider runs
// reversed so that cool light sits at the left end.
class CCTSliderWidget : public ColorPickerLib::SliderWidget
{
public:
    explicit CCTSliderWidget(QWidget *parent = nullptr);

    void setValue(int value) override;
    int value() const override;
    void onSliderChanged(int value) override;
    void onSpinBoxChanged(int value) override;
};
