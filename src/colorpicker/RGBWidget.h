/*
 * Declares a page that keeps the colour, brightness, warmth and desaturation as plain values
 * beside the sliders that show them. A colour and a resolution come in through handleSetColor and
 * handleSetResolution; the slots tied to the wheel and the sliders report changes through
 * signalSelectedColor and signalSetColorData. The child widgets it hands out remain owned by their
 * Qt parents, so callers must not delete them.
 */
#pragma once

#include "color/VTColor.h"

#include <QColor>
#include <QWidget>

class QComboBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ColorPickerLib {

class ColorSelectorWidget;
class SliderWidget;

// The RGB tab: the colour wheel, brightness, red, green and blue, and the
// Warmth and Desaturate modifiers that mix amber and white light in.
class RGBWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RGBWidget(QWidget *parent = nullptr);

    // After a user's change this is the display colour, with brightness and modifiers mixed in;
    // after handleSetColor it is the colour that was given.
    VTColor color() const { return m_color; }
    double brightness() const { return m_brightness; }
    double warmth() const { return m_warmth; }
    double desaturate() const { return m_desaturate; }

    ColorSelectorWidget *colorSelector() const { return m_selector; }
    SliderWidget *brightnessSlider() const { return m_brightnessSlider; }
    SliderWidget *redSlider() const { return m_red; }
    SliderWidget *greenSlider() const { return m_green; }
    SliderWidget *blueSlider() const { return m_blue; }
    SliderWidget *warmthSlider() const { return m_warmthSlider; }
    SliderWidget *desaturateSlider() const { return m_desaturateSlider; }
    QComboBox *modifierBox() const { return m_modifierBox; }
    QPushButton *addButton() const { return m_addButton; }

signals:
    void signalSetColor(VTColor color);
    void signalSelectedColor(VTColor color);
    // Red, green and blue are already scaled by brightness but not mixed with the modifiers;
    // warmth travels as amber and desaturation as white.
    void signalSetColorData(double red, double green, double blue, double amber, double white);
    // Carries the slider colour without brightness and is connected to the wheel inside this
    // widget.
    void signalSetSelectorColor(QColor color);

public slots:
    void handleSetColor(VTColor color);
    void handleSetResolution(int resolution);
    void handleSelectedColor(QColor color);
    void handleBrightnessChanged(int sliderType, int brightness);
    void handleColorSliderChanged(int sliderType, int value);
    void handleWarmthChanged(int sliderType, int value);
    void handleDesaturateChanged(int sliderType, int value);
    void handleAddModifier();
    void handleModifierSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void emitColor();
    void updateModifierGradients();
    QColor sliderColor() const;
    void scrollTo(QWidget *widget);

    VTColor m_color = VTColor(Qt::white);
    // Kept apart from the channel sliders, so dimming to zero does not lose their colour.
    double m_brightness = 1.0;
    double m_warmth = 0.0;
    double m_desaturate = 0.0;

    QScrollArea *m_scrollArea = nullptr;
    ColorSelectorWidget *m_selector = nullptr;
    SliderWidget *m_brightnessSlider = nullptr;
    SliderWidget *m_red = nullptr;
    SliderWidget *m_green = nullptr;
    SliderWidget *m_blue = nullptr;
    SliderWidget *m_warmthSlider = nullptr;
    SliderWidget *m_desaturateSlider = nullptr;
    // Modifier rows and sliders are taken out of this layout and appended again, so its order
    // follows the user's choices.
    QVBoxLayout *m_slidersLayout = nullptr;
    // The two modifier rows live in container widgets, so taking a row out
    // of the sliders layout and putting it back keeps its ownership simple.
    QWidget *m_comboRow = nullptr;
    QWidget *m_addRow = nullptr;
    QComboBox *m_modifierBox = nullptr;
    QPushButton *m_addButton = nullptr;
};

} // namespace ColorPickerLib
