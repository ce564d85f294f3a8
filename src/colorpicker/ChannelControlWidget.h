/*
 * Declares a mixer for channel levels and the page that surrounds it with a resolution box and a
 * header. The mixer owns the levels and the current colour, while the page holds no colour and
 * only connects and relays. Colours enter the page through handleSetColor() and leave it as
 * signalSelectedColor() and signalSetColorData().
 */
#pragma once

#include "color/VTColor.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace ColorPickerLib {

class SelectedColorWidget;
class SliderWidget;

// The channel area: an LED chemistry and one slider per channel.
class ChannelsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelsWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    int resolution() const { return m_resolution; }
    // This is the live list. A change of chemistry deletes the sliders in it, so pointers taken
    // from it must not be kept.
    const QList<SliderWidget *> &sliders() const { return m_sliders; }
    QComboBox *chemistryBox() const { return m_chemistryBox; }
    QPushButton *addChannelButton() const { return m_addChannel; }
    // Levels 0..1 in the order red, green, blue, amber, white.
    QList<double> levels() const { return {m_red, m_green, m_blue, m_amber, m_white}; }

signals:
    void signalSelectedColor(VTColor color);
    // Sent just before signalSelectedColor(), with the levels as they are before conversion to a
    // display colour.
    void signalSetColorData(double red, double green, double blue, double amber, double white);

public slots:
    void handleSetColor(VTColor color);
    void handleSetResolution(int resolution);
    void on_addChannel_clicked();
    void handleSlidersChanged(int channel, int value);
    void on_comboLedChemistry_currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addChannel(int type);
    void updateSliders();
    void reportColor();
    double *levelOf(int type);

    // Number given to the newest slider, counted from 1 and started again on each change of
    // chemistry.
    int m_channelCount = 0;
    // 0 scales slider values by the 8-bit maximum, any other value by the 16-bit one.
    int m_resolution = 0;
    double m_red = 0.0;
    double m_green = 0.0;
    double m_blue = 0.0;
    double m_amber = 0.0;
    double m_white = 0.0;
    // Last colour reported or received, kept to recognise a colour that comes back.
    VTColor m_color = VTColor(Qt::black);
    QList<SliderWidget *> m_sliders;
    QComboBox *m_chemistryBox = nullptr;
    QVBoxLayout *m_channelsLayout = nullptr;
    QPushButton *m_addChannel = nullptr;
};

// The Channel Control page: resolution, header and the channel area.
class ChannelControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelControlWidget(QWidget *parent = nullptr);

    QComboBox *resolutionBox() const { return m_resolutionBox; }
    SelectedColorWidget *header() const { return m_header; }
    ChannelsWidget *channels() const { return m_channels; }

signals:
    void signalSelectedColor(VTColor color);
    void signalFixturePreview();
    void signalFavorite(VTColor color);
    void signalSetColorData(double red, double green, double blue, double amber, double white);
    void signalSetResolution(int resolution);
    void signalSelectedFavorite();

public slots:
    void handleSetColor(VTColor color);
    void handleResolutionChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QComboBox *m_resolutionBox = nullptr;
    SelectedColorWidget *m_header = nullptr;
    ChannelsWidget *m_channels = nullptr;
};

} // namespace ColorPickerLib
