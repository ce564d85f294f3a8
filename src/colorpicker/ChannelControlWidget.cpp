/*
 * Lets the user mix a colour from one slider per LED channel and reports it both as raw levels and
 * as one display colour. The five levels held by ChannelsWidget are the lasting state: choosing a
 * chemistry throws the sliders away and builds new ones from those levels. A slider move updates
 * its level, then both reports go out, and ChannelControlWidget hands them on to its own
 * listeners. Colours from outside travel the other way, from the page to the header and the
 * sliders.
 */
#include "colorpicker/ChannelControlWidget.h"

#include "color/FixtureLevels.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/SelectedColorWidget.h"
#include "colorpicker/SliderWidget.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

namespace {
// Positions in the chemistry box, compared directly with its current index, so they must keep the
// order of ledChemistryNames().
enum Chemistry { Rgb = 0, Rgba = 1, Rgbw = 2, Rgbaw = 3 };
}

// ---- ChannelsWidget -----------------------------------------------------------

ChannelsWidget::ChannelsWidget(QWidget *parent) : QWidget(parent)
{
    QFrame *frame = buildFramedForm(this, QStringLiteral("ChannelsWidget"), 425, 116,
                                    QStringLiteral("verticalLayout_2"),
                                    QStringLiteral("frameSliders"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *layout = new QVBoxLayout(frame);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(13, 12, 12, 10);
    m_chemistryBox = new QComboBox(frame);
    m_chemistryBox->setObjectName(QStringLiteral("comboLedChemistry"));
    m_chemistryBox->setMaximumWidth(1000);
    layout->addWidget(m_chemistryBox);
    // The sliders get a layout of their own, so that those added later still land between the
    // chemistry box and the button.
    m_channelsLayout = new QVBoxLayout();
    m_channelsLayout->setObjectName(QStringLiteral("verticalLayoutChannels"));
    m_channelsLayout->setSpacing(8);
    m_channelsLayout->setContentsMargins(0, 24, 0, 0);
    layout->addLayout(m_channelsLayout);
    m_addChannel = new QPushButton(frame);
    m_addChannel->setObjectName(QStringLiteral("addChannel"));
    m_addChannel->setText(QLatin1String(CPC::AddChannelText));
    m_addChannel->setCheckable(false);
    m_addChannel->setMaximumSize(CPC::AddChannelMaximumWidth, CPC::AddChannelMaximumHeight);
    layout->addWidget(m_addChannel);
    layout->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));

    connect(m_addChannel, &QPushButton::clicked, this, &ChannelsWidget::on_addChannel_clicked);
    connect(m_chemistryBox, &QComboBox::currentIndexChanged, this,
            &ChannelsWidget::on_comboLedChemistry_currentIndexChanged);
    // Must follow the connection above: the first item moves the index from -1 to 0, and that
    // signal builds the red, green and blue sliders. Filled earlier, the box would leave the
    // widget without sliders at the start.
    for (const QString &name : CPC::ledChemistryNames())
        m_chemistryBox->addItem(QLatin1String(CPC::LedChemistryPrefix) + name);
}

// Gives both readers and writers the member behind a slider type. A type without a level yields
// nullptr, so callers must test the result.
double *ChannelsWidget::levelOf(int type)
{
    switch (type) {
    case SliderWidget::Red: return &m_red;
    case SliderWidget::Green: return &m_green;
    case SliderWidget::Blue: return &m_blue;
    case SliderWidget::Amber: return &m_amber;
    case SliderWidget::White: return &m_white;
    default: return nullptr;
    }
}

void ChannelsWidget::addChannel(int type)
{
    ++m_channelCount;
    auto *slider = new SliderWidget(m_channelCount, type, this);
    m_channelsLayout->addWidget(slider);
    m_sliders.append(slider);
    slider->setResolution(m_resolution);
    slider->setValue(0);
    // Connected last, so that setValue(0) cannot reach handleSlidersChanged() and overwrite a
    // stored level with 0 during a rebuild.
    connect(slider, &SliderWidget::signalValueChanged, this, &ChannelsWidget::handleSlidersChanged);
}

// Red, green and blue keep their levels, while a channel the chemistry lacks is set to 0 and so
// drops out of the reports. Going from RGBA with amber at 0.4 to RGBW, amber becomes 0 and the
// white slider starts at 0, because RGBA had cleared white. The old sliders are deleted at once,
// so this must not run from a slider's own signal.
void ChannelsWidget::on_comboLedChemistry_currentIndexChanged(int index)
{
    for (SliderWidget *slider : std::as_const(m_sliders)) {
        m_channelsLayout->removeWidget(slider);
        delete slider;
    }
    m_sliders.clear();
    m_channelCount = 0;
    m_addChannel->hide();
    addChannel(SliderWidget::Red);
    addChannel(SliderWidget::Green);
    addChannel(SliderWidget::Blue);
    switch (index) {
    case Rgba:
        addChannel(SliderWidget::Amber);
        m_white = 0.0;
        break;
    case Rgbw:
        addChannel(SliderWidget::White);
        m_amber = 0.0;
        break;
    case Rgbaw:
        addChannel(SliderWidget::Amber);
        addChannel(SliderWidget::White);
        break;
    // Covers Rgb and also -1, the index of a box with nothing selected.
    default:
        m_amber = 0.0;
        m_white = 0.0;
        break;
    }
    // The new sliders stand at 0 until the stored levels are put into them here.
    updateSliders();
    reportColor();
}

void ChannelsWidget::updateSliders()
{
    for (SliderWidget *slider : std::as_const(m_sliders)) {
        if (const double *level = levelOf(slider->sliderType()))
            slider->setNormalizedValue(*level);
        else
            slider->setValue(slider->minimum());
    }
}

// The channel is read as a slider type, not as the running number given out by addChannel().
// Dividing by the full scale of the current resolution means that half of Maximum8Bit at
// resolution 0 is stored as 0.5. A type without a level stores nothing, but the colour is still
// reported.
void ChannelsWidget::handleSlidersChanged(int channel, int value)
{
    if (double *level = levelOf(channel))
        *level = double(value) / (m_resolution == 0 ? CPC::Maximum8Bit : CPC::Maximum16Bit);
    reportColor();
}

void ChannelsWidget::reportColor()
{
    emit signalSetColorData(m_red, m_green, m_blue, m_amber, m_white);
    const QList<double> display = rgbawToRgbF(m_red, m_green, m_blue, m_amber, m_white);
    // A missing entry reads as 0, and a result of 1.3 is cut to 1.0. The levels sent above are not
    // cut.
    m_color = VTColor::fromRgbF(qBound(0.0, display.value(0), 1.0),
                                qBound(0.0, display.value(1), 1.0),
                                qBound(0.0, display.value(2), 1.0), 1.0, 0);
    // m_color is already updated at this point, so a listener that sends the colour straight back
    // is stopped by the comparison in handleSetColor().
    emit signalSelectedColor(m_color);
}

// A colour equal to the current one is ignored to protect the mix: with amber at 0.5 the reported
// colour is plain RGB, and taking it back in would move everything to red, green and blue and
// clear amber. A different colour does exactly that.
void ChannelsWidget::handleSetColor(VTColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_color.huelockEnabled = false;
    color.getRgbF(&m_red, &m_green, &m_blue);
    m_amber = 0.0;
    m_white = 0.0;
    updateSliders();
}

void ChannelsWidget::handleSetResolution(int resolution)
{
    // Stored first, so that a value sent by a slider while it switches is divided by the new full
    // scale.
    m_resolution = resolution;
    for (SliderWidget *slider : std::as_const(m_sliders))
        slider->setResolution(resolution);
}

void ChannelsWidget::on_addChannel_clicked()
{
    addChannel(SliderWidget::Red);
}

void ChannelsWidget::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw a style sheet background by itself, so it is painted here.
    paintStyledBackground(this);
}

// ---- ChannelControlWidget -----------------------------------------------------

ChannelControlWidget::ChannelControlWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChannelControlWidget"));
    resize(CPC::ChannelPageWidth, CPC::ChannelPageHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWindowTitle(QLatin1String(CPC::FormTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    m_resolutionBox = new QComboBox(this);
    m_resolutionBox->setObjectName(QStringLiteral("comboBoxResolution"));
    m_resolutionBox->setMinimumHeight(24);
    layout->addWidget(m_resolutionBox);
    m_header = new SelectedColorWidget(this);
    m_header->setObjectName(QStringLiteral("selectedColorWidget"));
    layout->addWidget(m_header);
    m_channels = new ChannelsWidget(this);
    m_channels->setObjectName(QStringLiteral("channelsWidget"));
    m_channels->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_channels->setMinimumSize(0, 0);
    m_channels->setMaximumHeight(CPC::ChannelAreaMaximumHeight);
    layout->addWidget(m_channels);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Unlike the chemistry box, this one is filled before it is connected, so the starting
    // selection sends out no resolution.
    fillResolutionBox(m_resolutionBox);
    m_resolutionBox->setCurrentIndex(0);
    m_channels->show();

    connect(m_resolutionBox, &QComboBox::currentIndexChanged, this,
            &ChannelControlWidget::handleResolutionChanged);
    // Qt calls slots in the order of connection, so the header has the new colour before the relay
    // further down tells outside listeners.
    connect(m_channels, &ChannelsWidget::signalSelectedColor, m_header,
            &SelectedColorWidget::handleSetColor);
    connect(this, &ChannelControlWidget::signalSetResolution, m_header,
            &SelectedColorWidget::handleSetResolution);
    connect(this, &ChannelControlWidget::signalSelectedFavorite, m_header,
            &SelectedColorWidget::handleSelectedFavorite);
    connect(m_header, &SelectedColorWidget::signalFixturePreview, this,
            &ChannelControlWidget::signalFixturePreview);
    connect(m_header, &SelectedColorWidget::signalFavorite, this,
            &ChannelControlWidget::signalFavorite);
    connect(m_channels, &ChannelsWidget::signalSelectedColor, this,
            &ChannelControlWidget::signalSelectedColor);
    connect(this, &ChannelControlWidget::signalSetResolution, m_channels,
            &ChannelsWidget::handleSetResolution);
    // The fixture preview follows channel edits too.
    connect(m_channels, &ChannelsWidget::signalSetColorData, this,
            &ChannelControlWidget::signalSetColorData);
}

void ChannelControlWidget::handleSetColor(VTColor color)
{
    // The header is set directly because ChannelsWidget::handleSetColor() does not itself report
    // the colour it was given.
    m_header->handleSetColor(color);
    m_channels->handleSetColor(color);
}

void ChannelControlWidget::handleResolutionChanged(int index)
{
    // The resolution is the item's data, not its position. An index of -1 has no data and gives 0.
    emit signalSetResolution(m_resolutionBox->itemData(index).toInt());
}

void ChannelControlWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
