/*
 * Keeps the volume and the mute state in its two child widgets alone: the getters read them and
 * the setters write them. A change by hand and one through a setter therefore take the same path,
 * through the child's signal to volumeChanged or mutedChanged. Muting leaves the slider where it
 * is.
 */
#include "app/sound/MusicVolumeWidget.h"

#include "app/sound/SoundConstants.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace {
constexpr int Steps = 100;
constexpr int SliderWidth = 64;

QString text(const char *source)
{
    return QCoreApplication::translate(MusicTexts::Context, source);
}
}

MusicVolumeWidget::MusicVolumeWidget(QWidget *parent)
    : QWidget(parent)
    , m_mute(new QToolButton)
    , m_slider(new QSlider(Qt::Horizontal))
{
    setObjectName(QStringLiteral("musicVolume"));
    m_mute->setObjectName(QStringLiteral("musicMuteButton"));
    m_mute->setCheckable(true);
    m_mute->setAutoRaise(true);
    m_mute->setIconSize(QSize(16, 16));
    m_slider->setObjectName(QStringLiteral("musicVolumeSlider"));
    m_slider->setRange(0, Steps);
    m_slider->setValue(Steps);
    m_slider->setFixedWidth(SliderWidth);
    m_slider->setToolTip(text(MusicTexts::VolumeTip));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_mute);
    layout->addWidget(m_slider);
    // The button starts unchecked and toggled fires on changes alone, so the first icon and
    // tooltip are set by hand.
    showMuted(false);
    connect(m_mute, &QToolButton::toggled, this, [this](bool muted) {
        showMuted(muted);
        emit mutedChanged(muted);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { emit volumeChanged(double(value) / Steps); });
}

double MusicVolumeWidget::volume() const
{
    return double(m_slider->value()) / Steps;
}

void MusicVolumeWidget::setVolume(double volume)
{
    // Rounded, since a product can fall just short: 0.29 * 100 gives 28.999..., which truncation
    // would turn into 28. A volume on the step already shown emits nothing.
    m_slider->setValue(qRound(std::clamp(volume, 0.0, 1.0) * Steps));
}

bool MusicVolumeWidget::isMuted() const
{
    return m_mute->isChecked();
}

void MusicVolumeWidget::setMuted(bool muted)
{
    m_mute->setChecked(muted);
}

void MusicVolumeWidget::showMuted(bool muted)
{
    m_mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    m_mute->setToolTip(text(muted ? MusicTexts::UnmuteTip : MusicTexts::MuteTip));
}
