/*
 * Declares a colour page with a simple and an advanced sub-page, each with its own header and its
 * own current colour. In all three classes signalSetColor carries a colour inward to the parts,
 * while signalSelectedColor and signalSetColorData carry the user's choice outward.
 * ColorControlWidget stores no colour itself; it switches between the pages and connects them to
 * the outside.
 */
#pragma once

#include "color/VTColor.h"

#include <QWidget>

// Declared outside the namespace because the class is a global one; a declaration inside
// ColorPickerLib would name a different type.
class HexPickerWidget;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace ColorPickerLib {

class HSVWidget;
class RGBWidget;
class SelectedColorWidget;
class SliderWidget;
class WhiteWidget;

// The simple sub-page: the swatch hexagon and a brightness slider.
class SimplePickerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SimplePickerWidget(QWidget *parent = nullptr);

    // Clears the swatch selection, shows white in the header and returns to full brightness.
    void reset();

    VTColor baseColor() const { return m_baseColor; }
    VTColor color() const { return m_color; }
    double brightness() const { return m_brightness; }
    SelectedColorWidget *header() const { return m_header; }
    HexPickerWidget *hexPicker() const { return m_hexPicker; }
    SliderWidget *brightnessSlider() const { return m_brightnessSlider; }

signals:
    void signalSetColor(VTColor color);
    void signalSelectedColor(VTColor color);
    void signalFixturePreview();
    void signalFavorite(VTColor color);
    void signalSetColorData(double red, double green, double blue, double amber, double white);
    void signalSelectedFavorite();

public slots:
    // Has no effect while the page is visible.
    void handleSetColor(VTColor color);
    void handleSelectedColor(VTColor color);
    // The slider type is not used, as this page has a single slider.
    void handleBrightnessChanged(int sliderType, int brightness);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void recompute();

    // Supplies hue and saturation only. Brightness changes leave it alone, so they can be undone
    // without loss.
    VTColor m_baseColor = VTColor(Qt::white);
    // The base combined with m_brightness, or the last colour accepted from outside.
    VTColor m_color = VTColor(Qt::white);
    // Ranges from 0 to 1, whatever the range of the slider.
    double m_brightness = 1.0;
    SelectedColorWidget *m_header = nullptr;
    HexPickerWidget *m_hexPicker = nullptr;
    SliderWidget *m_brightnessSlider = nullptr;
};

// The advanced sub-page: RGB, HSV and White tabs under one header and an
// 8/16-bit resolution switch.
class AdvancedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AdvancedWidget(QWidget *parent = nullptr);

    int resolution() const { return m_resolution; }
    // The last colour set from outside or picked in a tab.
    VTColor color() const { return m_color; }
    QComboBox *resolutionBox() const { return m_resolutionBox; }
    SelectedColorWidget *header() const { return m_header; }
    QTabWidget *tabs() const { return m_tabs; }
    RGBWidget *rgbTab() const { return m_rgb; }
    HSVWidget *hsvTab() const { return m_hsv; }
    WhiteWidget *whiteTab() const { return m_white; }

signals:
    void signalSetColor(VTColor color);
    void signalSelectedColor(VTColor color);
    void signalFixturePreview();
    void signalFavorite(VTColor color);
    void signalSetColorData(double red, double green, double blue, double amber, double white);
    void signalSetResolution(int resolution);
    // This class does not emit it; it is raised by the owner and ends at the header.
    void signalSelectedFavorite();

public slots:
    void handleSetColor(VTColor color);
    void handleResolutionChanged(int index);
    void handleTabChanged(int index);
    void handleSelectedColor(VTColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Creates and lays out the child widgets without connecting them; called once, at the start of
    // the constructor.
    void buildForm();

    // The chosen resolution. A hidden RGB or HSV tab may still be on an earlier one until it is
    // opened.
    int m_resolution = 0;
    VTColor m_color = VTColor(Qt::white);
    QComboBox *m_resolutionBox = nullptr;
    SelectedColorWidget *m_header = nullptr;
    QTabWidget *m_tabs = nullptr;
    RGBWidget *m_rgb = nullptr;
    HSVWidget *m_hsv = nullptr;
    WhiteWidget *m_white = nullptr;
};

// The Color Control page: switches between the simple and advanced
// sub-pages and relays their signals.
class ColorControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorControlWidget(QWidget *parent = nullptr);

    void reset();

    QPushButton *simpleButton() const { return m_simpleButton; }
    QPushButton *advancedButton() const { return m_advancedButton; }
    QStackedWidget *stack() const { return m_stack; }
    SimplePickerWidget *simplePage() const { return m_simple; }
    AdvancedWidget *advancedPage() const { return m_advanced; }

signals:
    // Emitted from outside to give both sub-pages a colour; the class has no handleSetColor() slot
    // of its own.
    void signalSetColor(VTColor color);
    void signalSelectedColor(VTColor color);
    void signalFixturePreview();
    void signalFavorite(VTColor color);
    void signalSetColorData(double red, double green, double blue, double amber, double white);
    void signalSelectedFavorite();

public slots:
    void handlePageButtonClicked(QAbstractButton *button);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_simpleButton = nullptr;
    QPushButton *m_advancedButton = nullptr;
    // Keeps one button checked at a time and holds the stack index of each page as its button's
    // id.
    QButtonGroup *m_buttons = nullptr;
    QStackedWidget *m_stack = nullptr;
    SimplePickerWidget *m_simple = nullptr;
    AdvancedWidget *m_advanced = nullptr;
};

} // namespace ColorPickerLib
