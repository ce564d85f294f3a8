/*
 * Builds the page on which a white is picked with two strips and a chart, and keeps those three
 * controls in step. Colours travel two ways. A colour from outside enters through setColor, which
 * moves the controls and reports nothing; an edit made in a control arrives in a slot, which
 * updates the other controls, rebuilds m_color and emits colorChanged. m_intensity is shared by
 * both ways and supplies the luminance of the colours built from edits. The child widgets must
 * exist before any other method runs, so the constructor builds the form first.
 */
#include "colorpicker_legacy/WhitePickerWidget.h"

#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/BlackBodyCurveWidget.h"
#include "colorpicker_legacy/ColorDragAndDrop.h"
#include "colorpicker_legacy/ColorTempSliderWidget.h"
#include "colorpicker_legacy/ColorTintSliderWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/PickerShortcuts.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// Range limits and conversions from CCT and tint come from this one shared instance, so the
// methods below work with the same white range.
WhiteGamutModel *model()
{
    return WhiteGamutModel::instance();
}

} // namespace

WhitePickerWidget::WhitePickerWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    // Without this Qt delivers no drag events, and dragEnterEvent and dropEvent would not run.
    setAcceptDrops(true);
    // Set before the first setColor below, so that the default white's tint is placed on the final
    // range.
    m_tintSlider->setRange(-WhiteTintRange, WhiteTintRange);
    // These connections match signatures as text: a renamed signal or slot still compiles and
    // fails only at run time.
    connect(m_chart, SIGNAL(colorChanged(VTColor)), this,
            SLOT(onBlackBodyCurveColorChanged(VTColor)));
    connect(m_cctSlider, SIGNAL(colorTempChanged(int)), this, SLOT(onColorTempChanged(int)));
    connect(m_tintSlider, SIGNAL(colorTintChanged(int)), this, SLOT(onColorTintChanged(int)));
    createShortcuts();
    setColor(model()->defaultWhite(), true);
}

void WhitePickerWidget::buildForm()
{
    setObjectName(QLatin1String(WhitePickerName));
    resize(WhitePickerFormWidth, WhitePickerFormHeight);
    setWindowTitle(QCoreApplication::translate(WhitePickerName, WhitePickerName));

    auto *page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout"));
    page->setContentsMargins(0, 0, 0, WhitePickerBottomMargin);
    m_cctSlider = namedChild<ColorTempSliderWidget>(this, "cctSliderWidget");
    m_cctSlider->setMinimumHeight(WhiteStripMinimumHeight);
    m_cctSlider->setFocusPolicy(Qt::ClickFocus);
    page->addWidget(m_cctSlider);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_tintSlider = namedChild<ColorTintSliderWidget>(this, "tintSliderWidget");
    m_tintSlider->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(m_tintSlider);
    row->addItem(new QSpacerItem(WhiteTintGap, WhiteGapHeight, QSizePolicy::Fixed,
                                 QSizePolicy::Minimum));
    m_chartFrame = namedChild<QFrame>(this, "frame");
    m_chartFrame->setFrameShape(QFrame::NoFrame);
    m_chartFrame->setFrameShadow(QFrame::Plain);
    m_chartFrame->setMinimumWidth(ChartFrameMinimumWidth);
    auto *chartLayout = new QVBoxLayout(m_chartFrame);
    chartLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    chartLayout->setContentsMargins(0, 0, 0, 0);
    m_chart = namedChild<BlackBodyCurveWidget>(m_chartFrame, "blackBodyCurveWidget");
    m_chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_chart->setMinimumSize(ChartMinimumWidth, ChartMinimumHeight);
    m_chart->setFocusPolicy(Qt::StrongFocus);
    chartLayout->addWidget(m_chart);
    row->addWidget(m_chartFrame, ChartFrameStretch);
    row->addItem(new QSpacerItem(0, WhiteGapHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The stretch of 1 gives spare height to the row with the tint strip and chart, not to the CCT
    // strip above it.
    page->addLayout(row, 1);
}

void WhitePickerWidget::createShortcuts()
{
    // Each key is paired with a slot that uses m_chart, so buildForm has to run first.
    static constexpr ShortcutBinding<WhitePickerWidget> bindings[] = {
        {IncreaseRedShortcut, &WhitePickerWidget::onIncreaseRed},
        {DecreaseRedShortcut, &WhitePickerWidget::onDecreaseRed},
        {IncreaseGreenShortcut, &WhitePickerWidget::onIncreaseGreen},
        {DecreaseGreenShortcut, &WhitePickerWidget::onDecreaseGreen},
        {IncreaseBlueShortcut, &WhitePickerWidget::onIncreaseBlue},
        {DecreaseBlueShortcut, &WhitePickerWidget::onDecreaseBlue}};
    m_shortcuts = addWindowShortcuts(this, bindings);
}

// Keeps the colour as given in m_color and its clamped form in m_shownColor. The intensity comes
// from the given colour, while the controls are fed from the clamped one.
void WhitePickerWidget::setColor(const VTColor &color, bool inWhiteRange)
{
    m_color = color;
    m_shownColor = model()->clampToWhiteRange(color);
    m_intensity = color.luminance();
    updateSliders(m_shownColor);
    m_chart->setColor(m_shownColor, inWhiteRange);
    m_chart->setIntensity(m_shownColor.luminance());
}

void WhitePickerWidget::updateSliders(const VTColor &shown)
{
    int cct = 0;
    int tint = 0;
    WhiteChromaticity::xyToCctTint(shown.chromaX(), shown.chromaY(), cct, tint);
    const double luminance = shown.luminance();
    m_cctSlider->setCct(cct);
    m_cctSlider->setIntensity(luminance);
    m_tintSlider->setTint(tint);
    m_tintSlider->showCct(cct, luminance);
}

void WhitePickerWidget::applyCctTint(int cct, int tint, double intensity)
{
    double x = 0.0;
    double y = 0.0;
    // Only the upper end of the tint is limited here, and that limit depends on the CCT. If the
    // model allowed at most 30 at this CCT, a tint of 50 would become 30, while -50 would pass
    // unchanged.
    model()->cctTintToXy(cct, std::min(tint, model()->maxTintAt(cct)), x, y);
    m_color.setLuminance(intensity);
    m_color.setChromaX(x);
    m_color.setChromaY(y);
    // The rebuilt colour is shown as it is, so after an edit color() and shownColor() agree, even
    // if the last setColor left them different.
    m_shownColor = m_color;
    emit colorChanged(m_shownColor, QString());
}

void WhitePickerWidget::onBlackBodyCurveColorChanged(VTColor color)
{
    m_color = color;
    // The chart decides only the chromaticity; the luminance it sends is replaced by the page's
    // own intensity.
    m_color.setLuminance(m_intensity);
    m_shownColor = m_color;
    updateSliders(m_shownColor);
    emit colorChanged(m_shownColor, QString());
}

void WhitePickerWidget::onColorTempChanged(int cct)
{
    m_chart->setCctTint(cct, m_tintSlider->tint());
    m_tintSlider->setCct(cct);
    // The tint is read again after setCct, so the colour is built from whatever tint the strip
    // holds at this point.
    applyCctTint(cct, m_tintSlider->tint(), m_intensity);
}

void WhitePickerWidget::onColorTintChanged(int colorTint)
{
    m_chart->setCctTint(m_cctSlider->cct(), colorTint);
    applyCctTint(m_cctSlider->cct(), colorTint, m_intensity);
}

void WhitePickerWidget::onIntensityChanged(double intensity)
{
    m_intensity = intensity;
    m_cctSlider->setIntensity(intensity);
    m_tintSlider->setIntensity(intensity);
    m_chart->setIntensity(intensity);
    // The chromaticity is rebuilt from the strips' whole-number CCT and tint, not kept from
    // m_color. The result goes out through colorChanged; intensityChanged is not emitted, as the
    // value came from the caller.
    applyCctTint(m_cctSlider->cct(), m_tintSlider->tint(), intensity);
}

void WhitePickerWidget::onIncreaseRed()
{
    // A positive step moves towards the primary and a negative one away from it. m_color is not
    // touched here; a colour the chart reports is taken up in onBlackBodyCurveColorChanged.
    m_chart->nudgeTowardRed(NudgeStep);
}

void WhitePickerWidget::onDecreaseRed()
{
    m_chart->nudgeTowardRed(-NudgeStep);
}

void WhitePickerWidget::onIncreaseGreen()
{
    m_chart->nudgeTowardGreen(NudgeStep);
}

void WhitePickerWidget::onDecreaseGreen()
{
    m_chart->nudgeTowardGreen(-NudgeStep);
}

void WhitePickerWidget::onIncreaseBlue()
{
    m_chart->nudgeTowardBlue(NudgeStep);
}

void WhitePickerWidget::onDecreaseBlue()
{
    m_chart->nudgeTowardBlue(-NudgeStep);
}

void WhitePickerWidget::dragEnterEvent(QDragEnterEvent *event)
{
    enterColorDrag(event, this, &WhiteGamutModel::isChromaticityColor);
}

void WhitePickerWidget::dropEvent(QDropEvent *event)
{
    VTColor color;
    QString key;
    if (!takeColorDrop(event, this, color, key))
        return;
    setColor(model()->clampToWhiteRange(color), true);
    // setColor has just taken the intensity from the clamped colour; this puts back the luminance
    // of the colour that was dropped.
    m_intensity = color.luminance();
    emit intensityChanged(m_intensity);
    emit colorChanged(color, key);
}

} // namespace VTColorPickerLib
