/*
 * Turns wheel picks and slider moves into one colour and reports it. The red, green and blue
 * sliders hold the colour before dimming, and a separate brightness factor scales them on output.
 * Wheel and slider changes end in emitColor, which sends the scaled channels together with warmth
 * and desaturation, and then a mixed display colour. A colour from outside enters through
 * handleSetColor, which moves the controls but does not call emitColor itself. The two modifier
 * sliders start hidden and are brought in one at a time through the add button and the combo box.
 */
#include "colorpicker/RGBWidget.h"

#include "color/FixtureLevels.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/ColorWheelWidget.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/SliderWidget.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

namespace {

// The content is reparented to the row, so hiding or moving the row takes it along. The expanding
// spacer keeps it at the left edge.
QWidget *modifierRow(QWidget *parent, const QString &layoutName, QWidget *content)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setObjectName(layoutName);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 4, 0, 0);
    content->setParent(row);
    layout->addWidget(content);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

RGBWidget::RGBWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    m_brightnessSlider->setSliderType(SliderWidget::Brightness);
    m_red->setSliderType(SliderWidget::Red);
    m_green->setSliderType(SliderWidget::Green);
    m_blue->setSliderType(SliderWidget::Blue);

    m_addButton->setText(QLatin1String(CPC::AddModifierText));
    // The prompt takes index 0, so a real choice has an index above 0. Each choice carries its
    // slider type as data, which handleModifierSelected reads back.
    insertPromptItem(m_modifierBox, QLatin1String(CPC::SelectModifierText));
    m_modifierBox->addItem(SliderWidget::typeName(SliderWidget::Warmth), int(SliderWidget::Warmth));
    m_modifierBox->addItem(SliderWidget::typeName(SliderWidget::Desaturate),
                           int(SliderWidget::Desaturate));
    m_addButton->show();
    m_modifierBox->hide();
    // Hidden rows and sliders are also taken out of the layout, so that they can later be appended
    // in the order the user adds them. removeWidget leaves their parent unchanged, so they stay
    // owned.
    m_slidersLayout->removeWidget(m_comboRow);
    m_comboRow->hide();

    m_warmthSlider->setSliderType(SliderWidget::Warmth);
    m_desaturateSlider->setSliderType(SliderWidget::Desaturate);
    m_warmthSlider->hide();
    m_desaturateSlider->hide();
    m_slidersLayout->removeWidget(m_warmthSlider);
    m_slidersLayout->removeWidget(m_desaturateSlider);

    // Connected only after the box is filled and the slider types are set, so that this setup
    // cannot run the handlers.
    connect(m_brightnessSlider, &SliderWidget::signalValueChanged, this,
            &RGBWidget::handleBrightnessChanged);
    for (SliderWidget *slider : {m_red, m_green, m_blue})
        connect(slider, &SliderWidget::signalValueChanged, this,
                &RGBWidget::handleColorSliderChanged);
    connect(m_warmthSlider, &SliderWidget::signalValueChanged, this,
            &RGBWidget::handleWarmthChanged);
    connect(m_desaturateSlider, &SliderWidget::signalValueChanged, this,
            &RGBWidget::handleDesaturateChanged);
    connect(m_addButton, &QPushButton::clicked, this, &RGBWidget::handleAddModifier);
    connect(m_modifierBox, &QComboBox::currentIndexChanged, this,
            &RGBWidget::handleModifierSelected);
    connect(this, &RGBWidget::signalSetSelectorColor, m_selector, &ColorSelectorWidget::setColor);
    connect(m_selector, &ColorSelectorWidget::signalColorSelected, this,
            &RGBWidget::handleSelectedColor);
}

void RGBWidget::buildForm()
{
    const ScrollingPage page = buildScrollingPage(this, QStringLiteral("RGBWidget"));
    m_scrollArea = page.scrollArea;
    QWidget *contents = page.contents;
    QVBoxLayout *wheelLayout = addPanelFrame(contents, page.contentsLayout,
                                             QStringLiteral("frameColorSelector"),
                                             QStringLiteral("verticalLayout"), 0,
                                             QMargins(18, 18, 0, 0));
    m_selector = new ColorSelectorWidget(contents);
    m_selector->setObjectName(QStringLiteral("colorSelectorWidget"));
    wheelLayout->addWidget(m_selector);

    QVBoxLayout *brightnessLayout = addPanelFrame(contents, page.contentsLayout,
                                                  QStringLiteral("frameBrightness"),
                                                  QStringLiteral("verticalLayoutBrightness"), 0,
                                                  QMargins(13, 9, 17, 10));
    m_brightnessSlider = new SliderWidget(contents);
    m_brightnessSlider->setObjectName(QStringLiteral("brightnessWidget"));
    brightnessLayout->addWidget(m_brightnessSlider);

    m_slidersLayout = addPanelFrame(contents, page.contentsLayout, QStringLiteral("frameSliders"),
                                    QStringLiteral("verticalLayoutSliders"), 8,
                                    QMargins(13, 12, 17, 12));
    auto slider = [contents](const char *name) {
        auto *widget = new SliderWidget(contents);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    m_red = slider("redSliderWidget");
    m_green = slider("greenSliderWidget");
    m_blue = slider("blueSliderWidget");
    auto *divider = new QFrame(contents);
    divider->setObjectName(QStringLiteral("dividerSliders"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    m_warmthSlider = slider("warmthSliderWidget");
    m_desaturateSlider = slider("desaturateSliderWidget");
    m_modifierBox = new QComboBox(contents);
    m_modifierBox->setObjectName(QStringLiteral("comboBoxModifier"));
    m_comboRow = modifierRow(contents, QStringLiteral("horizontalLayoutComboBox"), m_modifierBox);
    m_addButton = new QPushButton(contents);
    m_addButton->setObjectName(QStringLiteral("pushButtonAdd"));
    m_addRow = modifierRow(contents, QStringLiteral("horizontalLayoutAddModifier"), m_addButton);
    // This is the order from top to bottom. The casts give the braced list a single element type,
    // which the loop needs.
    for (QWidget *widget : {static_cast<QWidget *>(m_red), static_cast<QWidget *>(m_green),
                            static_cast<QWidget *>(m_blue), static_cast<QWidget *>(divider),
                            static_cast<QWidget *>(m_warmthSlider),
                            static_cast<QWidget *>(m_desaturateSlider), m_comboRow, m_addRow})
        m_slidersLayout->addWidget(widget);
    // Takes up the spare height, so the panels stay together at the top.
    page.contentsLayout->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum,
                                                 QSizePolicy::Expanding));
}

// The colour before brightness is applied. The wheel and the modifier gradients use it, so dimming
// does not darken them.
QColor RGBWidget::sliderColor() const
{
    return QColor::fromRgbF(float(m_red->normalizedValue()), float(m_green->normalizedValue()),
                            float(m_blue->normalizedValue()));
}

void RGBWidget::emitColor()
{
    // Brightness scales the channels alike: sliders at 1.0, 0.5 and 0.0 with brightness 0.5 give
    // 0.5, 0.25 and 0.0.
    const double r = m_red->normalizedValue() * m_brightness;
    const double g = m_green->normalizedValue() * m_brightness;
    const double b = m_blue->normalizedValue() * m_brightness;
    emit signalSetColorData(r, g, b, m_warmth, m_desaturate);
    const QList<double> display = rgbawToRgbF(r, g, b, m_warmth, m_desaturate);
    // value() yields 0.0 for a channel absent from the list, and the bounds cut a mixed result
    // such as 1.3 to 1.0. The stored colour therefore includes the modifiers, unlike the channels
    // sent above.
    m_color.setRgbF(qBound(0.0, display.value(0), 1.0), qBound(0.0, display.value(1), 1.0),
                    qBound(0.0, display.value(2), 1.0), 1.0, 0);
    emit signalSelectedColor(m_color);
}

// Both ramps start at the current slider colour, so this has to run whenever red, green or blue
// changes.
void RGBWidget::updateModifierGradients()
{
    const QColor c = sliderColor();
    m_warmthSlider->setGradient({c, QColor::fromRgb(0xF7E071u)});
    m_desaturateSlider->setGradient({c, Qt::white});
}

// Serves all three channel sliders: it reads them all again instead of using its arguments.
void RGBWidget::handleColorSliderChanged(int, int)
{
    emit signalSetSelectorColor(sliderColor());
    updateModifierGradients();
    emitColor();
}

void RGBWidget::handleBrightnessChanged(int, int)
{
    // Only the factor changes here; the wheel and the gradients show the colour before brightness
    // and need no refresh.
    m_brightness = m_brightnessSlider->normalizedValue();
    emitColor();
}

void RGBWidget::handleWarmthChanged(int, int)
{
    m_warmth = m_warmthSlider->normalizedValue();
    emitColor();
}

void RGBWidget::handleDesaturateChanged(int, int)
{
    m_desaturate = m_desaturateSlider->normalizedValue();
    emitColor();
}

// Takes a pick from the wheel and keeps the present brightness unless it is zero: pure red picked
// at brightness 0.4 is sent as 0.4, 0, 0.
void RGBWidget::handleSelectedColor(QColor color)
{
    m_red->setNormalizedValue(color.redF());
    m_green->setNormalizedValue(color.greenF());
    m_blue->setNormalizedValue(color.blueF());
    if (m_brightness == 0.0) { // a pick at zero brightness would stay invisible
        m_brightness = 1.0;
        m_brightnessSlider->setValue(m_brightnessSlider->maximum());
    }
    updateModifierGradients();
    emitColor();
}

void RGBWidget::handleSetColor(VTColor color)
{
    // A colour this widget has just sent may come back through this slot. Without the check it
    // would be split again, and the modifiers already mixed into it would move the red, green and
    // blue sliders.
    if (color == m_color)
        return;
    m_color = color;
    double h = 0, s = 0, v = 0;
    color.getHsvF(&h, &s, &v);
    // The value part becomes the brightness and the rest goes to the sliders at full value: 0.5,
    // 0.25, 0 gives brightness 0.5 and sliders at 1.0, 0.5, 0. Warmth and desaturation are not
    // touched here.
    m_brightness = v;
    m_brightnessSlider->setNormalizedValue(v);
    const QColor full = QColor::fromHsvF(float(h), float(s), 1.0f, 1.0f);
    m_red->setNormalizedValue(full.redF());
    m_green->setNormalizedValue(full.greenF());
    m_blue->setNormalizedValue(full.blueF());
    updateModifierGradients();
    emit signalSetSelectorColor(full);
}

// Reaches only the three channel sliders; brightness and the modifiers are not told.
void RGBWidget::handleSetResolution(int resolution)
{
    m_red->setResolution(resolution);
    m_green->setResolution(resolution);
    m_blue->setResolution(resolution);
}

void RGBWidget::scrollTo(QWidget *widget)
{
    // Pending layout work has to run first, or a widget that was just added would still report its
    // old position. Other queued events are delivered too, so the callers do this as their last
    // step.
    QApplication::processEvents();
    m_scrollArea->ensureWidgetVisible(widget, CPC::ScrollMargin, CPC::ScrollMargin);
}

void RGBWidget::handleAddModifier()
{
    m_slidersLayout->removeWidget(m_addRow);
    m_addRow->hide();
    m_addButton->hide();
    // addWidget appends, so the row lands below the modifiers already added.
    m_slidersLayout->addWidget(m_comboRow);
    m_comboRow->show();
    m_modifierBox->show();
    scrollTo(m_modifierBox);
}

void RGBWidget::handleModifierSelected(int index)
{
    // Index 0 is the prompt and -1 means no current entry. The reset to 0 further down also comes
    // through here and must do nothing.
    if (index <= 0)
        return;
    // Read before the reset below, because currentData follows the current index.
    const int kind = m_modifierBox->currentData().toInt();
    SliderWidget *chosen = kind == SliderWidget::Warmth ? m_warmthSlider : m_desaturateSlider;
    m_modifierBox->hide();
    m_modifierBox->setCurrentIndex(0); // the prompt entry: handled above as no choice
    // Removed after the reset, when it is no longer the current entry; removing the current one
    // would make the box select a neighbour and signal again.
    m_modifierBox->removeItem(index);
    m_slidersLayout->removeWidget(m_comboRow);
    m_comboRow->hide();
    m_slidersLayout->addWidget(chosen);
    chosen->show();
    // The prompt is counted too. Of three entries, two remain after the first choice, so the add
    // row returns; after the second only the prompt is left and the add row stays away.
    if (m_modifierBox->count() < 2) {
        scrollTo(chosen);
    } else {
        m_slidersLayout->addWidget(m_addRow);
        m_addRow->show();
        m_addButton->show();
        scrollTo(m_addButton);
    }
}

void RGBWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
