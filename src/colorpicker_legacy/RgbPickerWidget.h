#pragma once

#include "color/VTColor.h"

#include <QWidget>

class QFrame;
class QShortcut;
class QSplitter;

namespace VTColorPickerLib {

class HsbSlidersWidget;
class HsbSpectrumWidget;
class HsbSpectrumZoomWidget;
class HsbTintsAndShadesWidget;
class RgbSlidersWidget;
class ZoomControlWidget;

// The RGB/HSB page: the HSB spectrum, the magnified grid and the
// tints-and-shades strip side by side in a splitter, the RGB and HSB slider
// groups below, and a zoom control for the grid at the left edge. All five
// views always show the same colour: one picked in any view is pushed into
// the others and reported; one set from outside, or dropped on the page, is
// pushed into all five.
class RgbPickerWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit RgbPickerWidget(QWidget *parent = nullptr);

    // The page's colour in its own representation.
    VTColor color() const { return m_color; }
    // The colour last handed to the views.
    VTColor shownColor() const { return m_shownColor; }
    // Shows the colour (made opaque) in every view; emits nothing.
    void setColor(const VTColor &color);
    // Splitter sizes and zoom level from the settings; the owner calls it
    // once after building its pages.
    void restoreSettings();
    void setRgbSlidersVisible(bool visible);

    ZoomControlWidget *zoomControl() const { return m_zoomControl; }
    QSplitter *splitter() const { return m_splitter; }
    HsbSpectrumWidget *spectrum() const { return m_spectrum; }
    HsbSpectrumZoomWidget *grid() const { return m_grid; }
    HsbTintsAndShadesWidget *tintsAndShades() const { return m_tintsAndShades; }
    RgbSlidersWidget *rgbSliders() const { return m_rgbSliders; }
    HsbSlidersWidget *hsbSliders() const { return m_hsbSliders; }

    // Whether a colour may be dropped on the page: RGB, HSV, or N-channel
    // not made from a chromaticity.
    static bool acceptsColor(const VTColor &color);

signals:
    void colorChanged(VTColor color, QString uid);

public slots:
    void onSpectrumColorChanged(VTColor color);
    void onTintsAndShadesColorChanged(VTColor color);
    void onSpectrumZoomColorChanged(VTColor color);
    void onSpectrumZoomLevelChanged(int level);
    void onRgbSlidersChanged(VTColor color);
    void onHsbSlidersChanged(VTColor color);
    void zoomOut();
    void zoomIn();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildForm();
    void connectViews();
    void createShortcuts();
    // Gives the spectrum and the strip the grid's cell size and margin, so
    // that their gradient areas line up with the grid's rows.
    void syncCellSizes();
    // Hands the colour to every view but the source, in a fixed order.
    void showInViews(const VTColor &color, const QObject *source);
    // A colour picked in one of the views becomes the page's colour.
    void takeViewColor(const VTColor &color, const QObject *source);

    VTColor m_color;
    VTColor m_shownColor;
    ZoomControlWidget *m_zoomControl = nullptr;
    QSplitter *m_splitter = nullptr;
    HsbSpectrumWidget *m_spectrum = nullptr;
    HsbSpectrumZoomWidget *m_grid = nullptr;
    HsbTintsAndShadesWidget *m_tintsAndShades = nullptr;
    QFrame *m_controlsFrame = nullptr;
    RgbSlidersWidget *m_rgbSliders = nullptr;
    HsbSlidersWidget *m_hsbSliders = nullptr;
};

} // namespace VTColorPickerLib
