/*
 * Builds the picker out of a title bar, a stack of three pages and a separate preview panel, and
 * passes colours between them by signals. A title bar click selects the stack page with the same
 * index. A colour chosen on a page comes back to ColorPicker, which stores it and sends it to the
 * colour and channel pages through signalSetColor. The preview panel is fed separately, with red,
 * green, blue, amber and white values, by the pages or by setColor.
 */
#include "colorpicker/ColorPicker.h"

#include "colorpicker/ChannelControlWidget.h"
#include "colorpicker/ColorControlWidget.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/FavoritesWidget.h"
#include "colorpicker/FixturePreview.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace CPC = ColorPickerConstants;

// Stands outside the namespace because Q_INIT_RESOURCE declares a function and must not be used
// inside one.
int initColorPickerResources()
{
    Q_INIT_RESOURCE(colorpicker);
    return 1;
}

namespace ColorPickerLib {

// ---- TitleBar -------------------------------------------------------------------

TitleBar::TitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleBar"));
    setWindowTitle(QLatin1String(CPC::FormTitle));
    resize(CPC::SelectedHeaderWidth, CPC::TitleBarHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    layout->addWidget(m_title);
    layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttons = new QButtonGroup(this);
    m_buttons->setObjectName(QStringLiteral("buttonGroupControls"));
    m_buttons->setExclusive(true);
    struct Button {
        const char *name;
        const char *icon;
        QSize iconSize;
    };
    // Row order is the page order: the row index becomes the button id, the index into pageNames
    // and the page index in the picker's stack. An invalid QSize() leaves the button's icon size
    // at its default.
    const Button buttons[] = {
        {"toolButtonColorControl", CPC::ColorControlIcon, QSize()},
        {"toolButtonChannelControl", CPC::ChannelControlIcon, QSize(18, 20)},
        {"toolButtonFavorites", CPC::FavoritesButtonIcon, QSize(20, 18)}};
    for (int id = 0; id < 3; ++id) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(buttons[id].name));
        button->setFixedSize(CPC::TitleBarHeight, CPC::TitleBarHeight);
        button->setCheckable(true);
        if (buttons[id].iconSize.isValid())
            button->setIconSize(buttons[id].iconSize);
        button->setIcon(QIcon(QLatin1String(buttons[id].icon)));
        button->setToolTip(CPC::pageNames().at(id));
        layout->addWidget(button);
        m_buttons->addButton(button, id);
    }
    reset();
    connect(m_buttons, &QButtonGroup::buttonClicked, this, &TitleBar::handleControlButtonClicked);
}

// Null when no button has this id.
QToolButton *TitleBar::button(int page) const
{
    return qobject_cast<QToolButton *>(m_buttons->button(page));
}

// Runs for clicks, not for setChecked, so checking a button from code changes neither page nor
// caption.
void TitleBar::handleControlButtonClicked(QAbstractButton *button)
{
    const int id = m_buttons->id(button);
    emit signalChangePage(id);
    m_title->setText(CPC::pageNames().value(id));
}

// Emits no signalChangePage, since setChecked does not raise buttonClicked. The owner has to move
// its page stack itself, as ColorPicker::reset does.
void TitleBar::reset()
{
    m_buttons->button(0)->setChecked(true);
    m_title->setText(CPC::pageNames().at(0));
}

void TitleBar::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

// ---- ColorPicker ----------------------------------------------------------------

ColorPicker::ColorPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorPicker"));
    setWindowTitle(QLatin1String(CPC::FormTitle));
    resize(CPC::SelectedHeaderWidth, CPC::PickerHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setFixedHeight(CPC::TitleBarHeight);
    layout->addWidget(m_titleBar);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidgetControlPages"));
    m_stack->setMinimumSize(0, 0);
    m_colorControl = new ColorControlWidget();
    m_colorControl->setObjectName(QStringLiteral("pageColorControl"));
    m_channelControl = new ChannelControlWidget();
    m_channelControl->setObjectName(QStringLiteral("pageChannelControl"));
    m_favorites = new FavoritesWidget();
    m_favorites->setObjectName(QStringLiteral("pageFavorites"));
    // The pages are created without a parent and belong to the stack from here on. They must be
    // added in the order of the title bar's button ids: 0 colour control, 1 channel control, 2
    // favourites.
    m_stack->addWidget(m_colorControl);
    m_stack->addWidget(m_channelControl);
    m_stack->addWidget(m_favorites);
    layout->addWidget(m_stack);
    m_stack->setCurrentIndex(0);

    // A separate window beside the picker's window; its parent deletes it
    // (the picker does when there is no parent).
    m_preview = new FixturePreviewPanel(parentWidget());
    // Stays hidden until a page asks for it through handleFixturePreview.
    m_preview->hide();

    // The colour and channel pages get the same wiring. A colour one of them selects returns to
    // both through signalSetColor, the sender included, so a page must not answer a set colour
    // with signalSelectedColor: these direct calls would then never end.
    connect(m_titleBar, &TitleBar::signalChangePage, this, &ColorPicker::handleChangePage);
    connect(this, &ColorPicker::signalSetColor, m_colorControl, &ColorControlWidget::signalSetColor);
    connect(this, &ColorPicker::signalSelectedFavorite, m_colorControl,
            &ColorControlWidget::signalSelectedFavorite);
    connect(m_colorControl, &ColorControlWidget::signalSelectedColor, this,
            &ColorPicker::handleSelectedColor);
    connect(m_colorControl, &ColorControlWidget::signalFixturePreview, this,
            &ColorPicker::handleFixturePreview);
    connect(m_colorControl, &ColorControlWidget::signalFavorite, this, &ColorPicker::handleFavorite);
    connect(m_colorControl, &ColorControlWidget::signalSetColorData, this,
            &ColorPicker::handleSetColorData);
    connect(this, &ColorPicker::signalSetColor, m_channelControl,
            &ChannelControlWidget::handleSetColor);
    connect(this, &ColorPicker::signalSelectedFavorite, m_channelControl,
            &ChannelControlWidget::signalSelectedFavorite);
    connect(m_channelControl, &ChannelControlWidget::signalSelectedColor, this,
            &ColorPicker::handleSelectedColor);
    connect(m_channelControl, &ChannelControlWidget::signalFixturePreview, this,
            &ColorPicker::handleFixturePreview);
    connect(m_channelControl, &ChannelControlWidget::signalFavorite, this,
            &ColorPicker::handleFavorite);
    connect(m_channelControl, &ChannelControlWidget::signalSetColorData, this,
            &ColorPicker::handleSetColorData);
    connect(this, &ColorPicker::signalAddFavorite, m_favorites, &FavoritesWidget::handleAddFavorite);
    connect(m_favorites, &FavoritesWidget::signalSelectedFavoriteColor, this,
            &ColorPicker::handleSelectedFavoriteColor);
    // Signal to signal: a favourite picked on the favourites page is announced to the other two
    // pages without a handler here.
    connect(m_favorites, &FavoritesWidget::signalSelectedFavorite, this,
            &ColorPicker::signalSelectedFavorite);
    connect(m_favorites, &FavoritesWidget::signalFixturePreview, this,
            &ColorPicker::handleFixturePreview);
    connect(m_favorites, &FavoritesWidget::signalSetColorData, this,
            &ColorPicker::handleSetColorData);
}

// The test asks for the panel's own parent, because a picker built without one may have been put
// into another widget since, while its panel was still created parentless.
ColorPicker::~ColorPicker()
{
    // Without a parent widget nobody else would delete the panel.
    if (m_preview && !m_preview->parentWidget())
        delete m_preview;
}

FixturePreviewPanel *ColorPicker::previewPanel() const
{
    return m_preview;
}

// For colours set from outside. The panel gets amber and white as 0 because only red, green and
// blue are taken from the colour here. It is set after the signal, so these values replace any
// that a page sends back during the emit.
void ColorPicker::setColor(VTColor color)
{
    m_color = color;
    emit signalSetColor(color);
    m_preview->setColor(color.redF(), color.greenF(), color.blueF(), 0, 0);
}

void ColorPicker::setFixtureTypes(const QList<int> &profileIds)
{
    m_preview->setFixtureTypes(profileIds);
}

// The stack is moved here because the title bar's reset does not signal a page change. The current
// colour and the favourites are not reset by this method itself.
void ColorPicker::reset()
{
    m_colorControl->reset();
    m_titleBar->reset();
    m_stack->setCurrentIndex(0);
}

void ColorPicker::handleChangePage(int pageID)
{
    m_stack->setCurrentIndex(pageID);
}

// The colour no longer comes from a favourite, so the favourites page drops its selection before
// the pages hear of the new colour. The preview is not touched here; its values arrive through
// handleSetColorData.
void ColorPicker::handleSelectedColor(VTColor color)
{
    m_color = color;
    m_favorites->clearSelection();
    emit signalSetColor(color);
}

// Differs from handleSelectedColor only in keeping the favourites selection, which is the very
// source of this colour.
void ColorPicker::handleSelectedFavoriteColor(VTColor color)
{
    m_color = color;
    emit signalSetColor(color);
}

// Only opens the panel; asking again while it is shown neither hides nor reopens it.
void ColorPicker::handleFixturePreview()
{
    if (m_preview->isHidden())
        m_preview->showPanel();
}

void ColorPicker::handleFavorite(VTColor color)
{
    emit signalAddFavorite(color);
}

// The route by which pages can give the preview amber and white values. It leaves the stored
// colour alone.
void ColorPicker::handleSetColorData(double red, double green, double blue, double amber,
                                     double white)
{
    m_preview->setColor(red, green, blue, amber, white);
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
