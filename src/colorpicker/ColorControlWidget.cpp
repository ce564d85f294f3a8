/*
 * Offers two ways to choose a colour, a simple page and an advanced one, and joins them behind a
 * single set of signals. A pick travels from a picker through its page to ColorControlWidget and
 * on to the outside, and the page's header is updated on the way. A colour set from outside
 * arrives as signalSetColor and fans out to both pages. The simple page keeps hue and saturation
 * apart from brightness, and the advanced page keeps one resolution for its tabs. In the
 * constructors, boxes and tabs are set up before their signals are connected, so that building the
 * form triggers no handlers.
 */
#include "colorpicker/ColorControlWidget.h"

#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/HSVWidget.h"
#include "colorpicker/HexPickerWidget.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/RGBWidget.h"
#include "colorpicker/SelectedColorWidget.h"
#include "colorpicker/SliderWidget.h"
#include "colorpicker/StyledWidgetPaint.h"
#include "colorpicker/WhiteWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

namespace {

// Gives both pages a header of the same size. The fixed height keeps the header from taking the
// spare room of the page when the window grows.
SelectedColorWidget *addHeader(QWidget *parent, QVBoxLayout *layout)
{
    auto *header = new SelectedColorWidget(parent);
    header->setObjectName(QStringLiteral("selectedColorWidget"));
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    header->setFixedHeight(CPC::HeaderHeight);
    header->setMinimumWidth(CPC::SelectedHeaderWidth);
    layout->addWidget(header);
    return header;
}

} // namespace

// ---- SimplePickerWidget -----------------------------------------------------

SimplePickerWidget::SimplePickerWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SimplePickerWidget"));
    resize(CPC::SelectedHeaderWidth, 552);
    setMinimumSize(0, 0);
    setWindowTitle(QLatin1String(CPC::FormTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(8);
    layout->setContentsMargins(0, 8, 0, 10);
    m_header = addHeader(this, layout);
    m_hexPicker = new HexPickerWidget(this);
    m_hexPicker->setObjectName(QStringLiteral("hexPickerWidget"));
    m_hexPicker->setFixedHeight(CPC::HexPickerHeight);
    m_hexPicker->setMinimumWidth(CPC::HexPickerWidth);
    layout->addWidget(m_hexPicker);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameBrightness"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(13, 9, 17, 10);
    m_brightnessSlider = new SliderWidget(frame);
    m_brightnessSlider->setObjectName(QStringLiteral("brightnessWidget"));
    frameLayout->addWidget(m_brightnessSlider);
    layout->addWidget(frame);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The type is set before the slider is connected, so a change of value or range that comes
    // with it cannot start a recompute().
    m_brightnessSlider->setSliderType(SliderWidget::Brightness);

    connect(this, &SimplePickerWidget::signalSetColor, m_header,
            &SelectedColorWidget::handleSetColor);
    connect(this, &SimplePickerWidget::signalSelectedFavorite, m_header,
            &SelectedColorWidget::handleSelectedFavorite);
    connect(m_hexPicker, &HexPickerWidget::signalSelectedColor, this,
            &SimplePickerWidget::handleSelectedColor);
    connect(m_brightnessSlider, &SliderWidget::signalValueChanged, this,
            &SimplePickerWidget::handleBrightnessChanged);
    connect(m_header, &SelectedColorWidget::signalFixturePreview, this,
            &SimplePickerWidget::signalFixturePreview);
    connect(m_header, &SelectedColorWidget::signalFavorite, this,
            &SimplePickerWidget::signalFavorite);
}

// Combines the hue and saturation of m_baseColor with m_brightness and sends the result to the
// header, to outside listeners and as levels with amber and white at 0. The base's own brightness
// is ignored: pure red at brightness 0.5 gives about (0.5, 0, 0). The base itself is not changed,
// so dimming to black and back brings the same hue and saturation again, which could not be read
// back from black.
void SimplePickerWidget::recompute()
{
    double h = 0, s = 0, v = 0;
    m_baseColor.getHsvF(&h, &s, &v);
    m_color.setHsvF(h, s, m_brightness, 1.0, 0);
    emit signalSetColor(m_color);
    emit signalSelectedColor(m_color);
    emit signalSetColorData(m_color.redF(), m_color.greenF(), m_color.blueF(), 0, 0);
}

void SimplePickerWidget::handleSelectedColor(VTColor color)
{
    // An exact comparison is enough, since a slider at 0 is stored by handleBrightnessChanged() as
    // exactly 0.0.
    if (m_brightness == 0.0) { // a swatch chosen in the dark still shows
        m_brightness = 1.0;
        m_brightnessSlider->setValue(m_brightnessSlider->maximum());
    }
    m_baseColor = color;
    // Runs after the new base is stored. If moving the slider above already caused a report with
    // the old base, this one follows it with the chosen swatch.
    recompute();
}

void SimplePickerWidget::handleBrightnessChanged(int, int brightness)
{
    // The cast avoids an integer division, which would give 0 for each position below the maximum.
    // With a maximum of 100, position 25 becomes 0.25.
    m_brightness = double(brightness) / m_brightnessSlider->maximum();
    recompute();
}

void SimplePickerWidget::handleSetColor(VTColor color)
{
    // The sub-page's own picks come back through here while it is on screen.
    if (isVisible())
        return;
    m_color = color;
    double h = 0, s = 0, v = 0;
    color.getHsvF(&h, &s, &v);
    m_brightness = v;
    // The fraction is cut off, not rounded: over a range of 255 a brightness of 0.5 gives 127.5
    // and the slider is set to 127.
    m_brightnessSlider->setValue(int(std::trunc(
            double(m_brightnessSlider->maximum() - m_brightnessSlider->minimum()) * v)));
    // A colour from outside need not match a swatch, so no swatch stays marked.
    m_hexPicker->clearSelection();
    // The base is kept at full brightness, because the brightness of the given colour has already
    // gone into m_brightness.
    m_baseColor.setHsvF(h, s, 1.0, 1.0, 0);
    // Only the header listens to this signal within the page. Going through recompute() instead
    // would also report the colour outward as if the user had picked it.
    emit signalSetColor(color);
}

void SimplePickerWidget::reset()
{
    m_header->handleSetColor(VTColor(Qt::white));
    m_hexPicker->clearSelection();
    // Written directly, so that it is 1.0 even when the slider already stands at its maximum and
    // has no change to report.
    m_brightness = 1.0;
    m_brightnessSlider->setValue(m_brightnessSlider->maximum());
}

void SimplePickerWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

// ---- AdvancedWidget ---------------------------------------------------------

AdvancedWidget::AdvancedWidget(QWidget *parent) : QWidget(parent)
{
    // Must come first, as everything below uses the widgets it creates.
    buildForm();
    fillResolutionBox(m_resolutionBox);
    // Uses the starting resolution as a position in the box, while later changes read the
    // resolution from the item's data.
    m_resolutionBox->setCurrentIndex(m_resolution);
    m_tabs->setTabText(0, QLatin1String(CPC::RgbTabText));
    m_tabs->setTabText(1, QLatin1String(CPC::HsvTabText));
    m_tabs->setTabText(2, QLatin1String(CPC::WhiteTabText));
    m_tabs->setCurrentIndex(0);

    connect(m_resolutionBox, &QComboBox::currentIndexChanged, this,
            &AdvancedWidget::handleResolutionChanged);
    connect(m_tabs, &QTabWidget::currentChanged, this, &AdvancedWidget::handleTabChanged);
    // signalSetColor is the way in for outside colours: it is connected to the header here and to
    // each of the three tabs below.
    connect(this, &AdvancedWidget::signalSetColor, m_header, &SelectedColorWidget::handleSetColor);
    connect(this, &AdvancedWidget::signalSelectedFavorite, m_header,
            &SelectedColorWidget::handleSelectedFavorite);
    connect(this, &AdvancedWidget::signalSetResolution, m_header,
            &SelectedColorWidget::handleSetResolution);
    connect(m_header, &SelectedColorWidget::signalFixturePreview, this,
            &AdvancedWidget::signalFixturePreview);
    connect(m_header, &SelectedColorWidget::signalFavorite, this, &AdvancedWidget::signalFavorite);

    // Each tab is wired alike. Its picks go to handleSelectedColor() for the outside and straight
    // to the header, but not to the other tabs, which change only when a colour comes in through
    // signalSetColor. Levels are relayed unchanged.
    connect(this, &AdvancedWidget::signalSetColor, m_rgb, &RGBWidget::handleSetColor);
    connect(m_rgb, &RGBWidget::signalSelectedColor, this, &AdvancedWidget::handleSelectedColor);
    connect(m_rgb, &RGBWidget::signalSelectedColor, m_header, &SelectedColorWidget::handleSetColor);
    connect(m_rgb, &RGBWidget::signalSetColorData, this, &AdvancedWidget::signalSetColorData);

    connect(this, &AdvancedWidget::signalSetColor, m_hsv, &HSVWidget::handleSetColor);
    connect(m_hsv, &HSVWidget::signalSelectedColor, this, &AdvancedWidget::handleSelectedColor);
    connect(m_hsv, &HSVWidget::signalSelectedColor, m_header, &SelectedColorWidget::handleSetColor);
    connect(m_hsv, &HSVWidget::signalSetColorData, this, &AdvancedWidget::signalSetColorData);

    connect(this, &AdvancedWidget::signalSetColor, m_white, &WhiteWidget::handleSetColor);
    connect(m_white, &WhiteWidget::signalSelectedColor, m_header,
            &SelectedColorWidget::handleSetColor);
    connect(m_white, &WhiteWidget::signalSelectedColor, this, &AdvancedWidget::handleSelectedColor);
    connect(m_white, &WhiteWidget::signalSetColorData, this, &AdvancedWidget::signalSetColorData);
}

void AdvancedWidget::buildForm()
{
    setObjectName(QStringLiteral("AdvancedWidget"));
    resize(CPC::SelectedHeaderWidth, 652);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWindowTitle(QLatin1String(CPC::FormTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(8);
    layout->setContentsMargins(0, 8, 0, 16);
    m_resolutionBox = new QComboBox(this);
    m_resolutionBox->setObjectName(QStringLiteral("comboBoxResolution"));
    m_resolutionBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_resolutionBox);
    m_header = addHeader(this, layout);
    layout->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidgetSelectors"));
    m_tabs->setMinimumSize(0, 0);
    // The tabs are created without a parent, and addTab() below places them under the tab widget,
    // which then owns them.
    m_rgb = new RGBWidget();
    m_rgb->setObjectName(QStringLiteral("tabRGB"));
    m_hsv = new HSVWidget();
    m_hsv->setObjectName(QStringLiteral("tabHSV"));
    m_white = new WhiteWidget();
    m_white->setObjectName(QStringLiteral("tabWhite"));
    // The casts give the braced list a single element type; pointers to two different classes
    // would not compile here.
    for (QWidget *tab : {static_cast<QWidget *>(m_rgb), static_cast<QWidget *>(m_hsv)}) {
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        tab->setMinimumSize(0, 0);
    }
    // The order of these calls fixes the tab indexes used by the constructor for the captions and
    // by handleTabChanged(). The captions are empty until the constructor sets them.
    m_tabs->addTab(m_rgb, QString());
    m_tabs->addTab(m_hsv, QString());
    m_tabs->addTab(m_white, QString());
    layout->addWidget(m_tabs);
}

// Takes a colour from outside and passes it inward only. It does not emit signalSelectedColor, so
// a listener that answers a pick by setting the colour does not start a loop through this method.
void AdvancedWidget::handleSetColor(VTColor color)
{
    m_color = color;
    emit signalSetColor(color);
}

// The counterpart for picks made in a tab: it reports outward and leaves signalSetColor alone, so
// the tab that made the pick is not set again from here.
void AdvancedWidget::handleSelectedColor(VTColor color)
{
    m_color = color;
    emit signalSelectedColor(color);
}

// Only the tab on screen is switched at once; a hidden one catches up in handleTabChanged(). If
// the resolution changes while the RGB tab is open, the HSV tab keeps its old one until it is
// opened. For this, m_resolution has to be stored whichever tab is current.
void AdvancedWidget::handleResolutionChanged(int index)
{
    m_resolution = m_resolutionBox->itemData(index).toInt();
    if (m_tabs->currentWidget() == m_rgb)
        m_rgb->handleSetResolution(m_resolution);
    else if (m_tabs->currentWidget() == m_hsv)
        m_hsv->handleSetResolution(m_resolution);
    emit signalSetResolution(m_resolution);
}

// Hands the RGB or HSV tab the current resolution, which may have changed while the tab was
// hidden. The white tab gets no resolution but is asked for its colour, and a pick it emits takes
// the usual way to the header and outward.
void AdvancedWidget::handleTabChanged(int index)
{
    if (index == 0)
        m_rgb->handleSetResolution(m_resolution);
    else if (index == 1)
        m_hsv->handleSetResolution(m_resolution);
    else if (index == 2)
        m_white->emitSelectedColor();
}

void AdvancedWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

// ---- ColorControlWidget -----------------------------------------------------

ColorControlWidget::ColorControlWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorControlWidget"));
    resize(CPC::SelectedHeaderWidth, 605);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWindowTitle(QLatin1String(CPC::FormTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->setSpacing(0);
    buttonRow->setSizeConstraint(QLayout::SetMinimumSize);
    m_buttons = new QButtonGroup(this);
    m_buttons->setObjectName(QStringLiteral("buttonGroupColorPages"));
    m_buttons->setExclusive(true);
    // Builds one checkable page button and adds it to the row. The object name and the text are
    // read as Latin-1, and the tooltip repeats the text.
    auto pageButton = [this, buttonRow](const char *name, const char *text) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        button->setFixedHeight(CPC::PageButtonHeight);
        button->setText(QLatin1String(text));
        button->setToolTip(QLatin1String(text));
        buttonRow->addWidget(button);
        return button;
    };
    m_simpleButton = pageButton("pushButtonSimple", CPC::SimpleText);
    m_advancedButton = pageButton("pushButtonAdvanced", CPC::AdvancedText);
    layout->addLayout(buttonRow);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidgetColorControl"));
    // Both pages start without a parent and are taken over by the stack in the loop below, where
    // the order sets their indexes: simple is 0 and advanced is 1.
    m_simple = new SimplePickerWidget();
    m_simple->setObjectName(QStringLiteral("pageSimple"));
    m_advanced = new AdvancedWidget();
    m_advanced->setObjectName(QStringLiteral("pageAdvanced"));
    for (QWidget *page : {static_cast<QWidget *>(m_simple), static_cast<QWidget *>(m_advanced)}) {
        page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_stack->addWidget(page);
    }
    layout->addWidget(m_stack);

    m_simpleButton->setChecked(true);
    m_stack->setCurrentIndex(0);
    // The ids equal the page indexes in the stack, which handlePageButtonClicked() relies on. A
    // new page needs the same number in both places.
    m_buttons->addButton(m_simpleButton, 0);
    m_buttons->addButton(m_advancedButton, 1);

    connect(m_buttons, &QButtonGroup::buttonClicked, this,
            &ColorControlWidget::handlePageButtonClicked);
    // Outside colours go to both pages. The simple page ignores them while it is visible, and the
    // advanced page takes them at any time, so a pick on the simple page that is sent back in also
    // brings the hidden advanced page up to date.
    connect(this, &ColorControlWidget::signalSetColor, m_simple,
            &SimplePickerWidget::handleSetColor);
    // Connected to the page's signal instead of a slot; the page passes it on to its header.
    connect(this, &ColorControlWidget::signalSelectedFavorite, m_simple,
            &SimplePickerWidget::signalSelectedFavorite);
    connect(m_simple, &SimplePickerWidget::signalSelectedColor, this,
            &ColorControlWidget::signalSelectedColor);
    connect(m_simple, &SimplePickerWidget::signalFixturePreview, this,
            &ColorControlWidget::signalFixturePreview);
    connect(m_simple, &SimplePickerWidget::signalFavorite, this,
            &ColorControlWidget::signalFavorite);
    connect(m_simple, &SimplePickerWidget::signalSetColorData, this,
            &ColorControlWidget::signalSetColorData);
    connect(this, &ColorControlWidget::signalSetColor, m_advanced, &AdvancedWidget::handleSetColor);
    connect(this, &ColorControlWidget::signalSelectedFavorite, m_advanced,
            &AdvancedWidget::signalSelectedFavorite);
    connect(m_advanced, &AdvancedWidget::signalSelectedColor, this,
            &ColorControlWidget::signalSelectedColor);
    connect(m_advanced, &AdvancedWidget::signalFixturePreview, this,
            &ColorControlWidget::signalFixturePreview);
    connect(m_advanced, &AdvancedWidget::signalFavorite, this,
            &ColorControlWidget::signalFavorite);
    connect(m_advanced, &AdvancedWidget::signalSetColorData, this,
            &ColorControlWidget::signalSetColorData);
}

void ColorControlWidget::handlePageButtonClicked(QAbstractButton *button)
{
    m_stack->setCurrentIndex(m_buttons->id(button));
}

// Checking a button from code does not emit buttonClicked, so the stack has to be switched here as
// well. Only the simple page is reset; the advanced page keeps its colour, tab and resolution.
void ColorControlWidget::reset()
{
    m_simpleButton->setChecked(true);
    m_stack->setCurrentIndex(0);
    m_simple->reset();
}

void ColorControlWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
