#pragma once

#include "color/VTColor.h"

#include <QString>
#include <QWidget>

#include <array>

class QFrame;
class QShortcut;
class QStackedWidget;

namespace VTColorPickerLib {

class ColorViewWidget;
class IntensitySliderWidget;
class NChannelPickerWidget;
class OpacitySliderWidget;
class RgbPickerWidget;
class WhitePickerWidget;

// The four swatch colours (main, comparison 1 to 3) and their keys kept
// for one page.
struct PageSwatches
{
    std::array<VTColor, 4> colors {};
    std::array<QString, 4> uids {};
};

// The body of the older picker: the RGB and white pages, opacity and
// intensity sliders, a channel picker per page, the main swatch and three
// comparison swatches. A colour given to it goes to the page of its kind;
// every edit lands in the main swatch and is reported as the main colour.
// Each page keeps its own four swatch colours.
class VTColorPickerWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit VTColorPickerWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    QString uid() const { return m_uid; }
    // 0 the RGB page, 1 the white page.
    int currentPage() const;
    PageSwatches pageSwatches(int page) const;
    void showRgbPage();
    void showWhitePage();
    void setNChannelPickersVisible(bool visible);
    void selectMainSwatchAndSetColor(VTColor color, QString uid);
    // Reports the main swatch's colour as one to add to the favourites.
    void addMainColorToFavorites();

    // The page a colour of this kind belongs to; -1 for an invalid colour.
    static int pageOf(const VTColor &color);

    RgbPickerWidget *rgbPicker() const { return m_rgbPicker; }
    WhitePickerWidget *whitePicker() const { return m_whitePicker; }
    OpacitySliderWidget *opacitySlider() const { return m_opacitySlider; }
    IntensitySliderWidget *intensitySlider() const { return m_intensitySlider; }
    NChannelPickerWidget *rgbNChannelPicker() const { return m_rgbNChannelPicker; }
    NChannelPickerWidget *whiteNChannelPicker() const { return m_whiteNChannelPicker; }
    ColorViewWidget *mainSwatch() const { return m_swatches[0]; }
    // Comparison swatch 1, 2 or 3.
    ColorViewWidget *comparisonSwatch(int number) const { return m_swatches.at(number); }

signals:
    void mainColorChanged(VTColor color, QString uid);
    void comparisonColorChanged(VTColor color, QString uid);
    void colorAddedToFavorites(VTColor color);
    void pickerSetOnSetColor(int index, bool isNChannel);
    void clearPreviousSelection();

public slots:
    void setColor(VTColor color, QString uid, bool isLocalColorChange);
    void setColor(VTColor color, QString uid);
    void onOpacityChanged(int opacity);
    void onIntensityChanged(int intensity);
    void onMainSwatchSelected();
    void onComparisonSwatch1Selected();
    void onComparisonSwatch2Selected();
    void onComparisonSwatch3Selected();
    void onCopyColorToMainSwatch(VTColor color, QString uid);
    void onComparisonSwatch1Changed(VTColor color, QString uid);
    void onComparisonSwatch2Changed(VTColor color, QString uid);
    void onComparisonSwatch3Changed(VTColor color, QString uid);
    void onAddColorToFavorites(VTColor color);
    void onRgbPickerColorChanged(VTColor color, QString uid);
    void onWhitePickerColorChanged(VTColor color, QString uid);
    void setIntensity(double intensity);
    void onNChannelPickerColorChanged(VTColor &color, QString &uid);

private:
    void buildForm();
    void connectChildren();
    void createShortcuts();
    void initPageSwatches();
    void switchToPage(int page);
    void saveRecord(int page);
    void restoreRecord(int page);
    void setSwatchColorMode(int mode);
    // The white page's view of a colour, and the intensity slider's.
    void showOnWhitePage(const VTColor &color);
    void emitMainColor();
    void selectComparison(int number);
    void comparisonChanged(int number, const VTColor &color, const QString &uid);
    NChannelPickerWidget *channelPicker(int page) const;

    VTColor m_color;
    QString m_uid;
    std::array<PageSwatches, 2> m_pages {};
    QStackedWidget *m_pageStack = nullptr;
    QStackedWidget *m_channelStack = nullptr;
    RgbPickerWidget *m_rgbPicker = nullptr;
    WhitePickerWidget *m_whitePicker = nullptr;
    QFrame *m_commonSliders = nullptr;
    OpacitySliderWidget *m_opacitySlider = nullptr;
    IntensitySliderWidget *m_intensitySlider = nullptr;
    NChannelPickerWidget *m_rgbNChannelPicker = nullptr;
    NChannelPickerWidget *m_whiteNChannelPicker = nullptr;
    QFrame *m_comparisonFrame = nullptr;
    // Main swatch first, then comparison swatches 1 to 3.
    std::array<ColorViewWidget *, 4> m_swatches {};
};

} // namespace VTColorPickerLib
