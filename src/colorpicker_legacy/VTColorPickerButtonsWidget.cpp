/*
 * Builds a row of tool buttons and turns their clicks into calls on a VTColorPicker. The checked
 * states start from QSettings, then follow the user's clicks, or updatePickerButtons when the page
 * was changed elsewhere. The slots listen to clicked, which setChecked doesn't emit, so restoring
 * or syncing a button doesn't start a page switch. The picker is handed over later with
 * setColorPicker, so the states restored in the constructor aren't sent to it.
 */
#include "colorpicker_legacy/VTColorPickerButtonsWidget.h"

#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/VTColorPicker.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

VTColorPickerButtonsWidget::VTColorPickerButtonsWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    connect(m_rgbButton, SIGNAL(clicked()), this, SLOT(updateColorPickerDisplay()));
    connect(m_whiteButton, SIGNAL(clicked()), this, SLOT(updateColorPickerDisplay()));
    connect(m_nChannelButton, SIGNAL(clicked()), this, SLOT(updateNChannelWidgetDisplay()));
    connect(m_favoritesButton, SIGNAL(clicked()), this, SLOT(addToFavoritesButtonClicked()));
    // The page buttons exclude each other: a stored white page wins.
    QSettings settings;
    // The order of these calls matters: with both page keys stored as true, the RGB button is
    // checked first and then loses its check to the white one. With nothing stored, the defaults
    // true and false leave RGB checked.
    m_rgbButton->setChecked(settings.value(QLatin1String(RgbPickerDisplayedKey), true).toBool());
    m_whiteButton->setChecked(
            settings.value(QLatin1String(WhitePickerDisplayedKey), false).toBool());
    m_nChannelButton->setChecked(
            settings.value(QLatin1String(NChannelPickerDisplayedKey), false).toBool());
}

// Gives the bar's buttons their shared look. The tip is looked up in the form's own translation
// context, so it must be the source text, not one already translated.
QToolButton *VTColorPickerButtonsWidget::barButton(QWidget *parent, const char *name,
                                                   const char *icon, int iconHeight,
                                                   const char *tip)
{
    auto *button = namedChild<QToolButton>(parent, name);
    button->setMinimumSize(PickerButtonMinimumWidth, PickerButtonMinimumHeight);
    button->setLayoutDirection(Qt::RightToLeft);
    button->setAutoRaise(true);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(ThumbnailIconWidth, iconHeight));
    button->setToolTip(QCoreApplication::translate(PickerButtonsName, tip));
    return button;
}

void VTColorPickerButtonsWidget::buildForm()
{
    setObjectName(QLatin1String(PickerButtonsName));
    resize(PickerButtonsWidth, PickerButtonsHeight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(QCoreApplication::translate(PickerButtonsName, FormTitle));

    auto *bar = new QHBoxLayout(this);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);

    m_buttonsFrame = namedChild<QFrame>(this, "buttonsFrame");
    m_buttonsFrame->setFrameShape(QFrame::NoFrame);
    auto *frameLayout = new QHBoxLayout(m_buttonsFrame);
    frameLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    frameLayout->setSpacing(PickerButtonsSpacing);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto *pageButtons = new QHBoxLayout;
    pageButtons->setObjectName(QStringLiteral("horizontalLayout_5"));
    pageButtons->setSpacing(0);
    m_rgbButton = barButton(m_buttonsFrame, "showRgbPickerButton", SpectrumThumbnailImage,
                            ThumbnailIconHeight, ShowRgbPickerTip);
    m_whiteButton = barButton(m_buttonsFrame, "showWhitePickerButton",
                              BlackBodyCurveThumbnailImage, ThumbnailIconHeight,
                              ShowWhitePickerTip);
    for (QToolButton *button : {m_rgbButton, m_whiteButton}) {
        button->setCheckable(true);
        // Qt applies this among buttons with the same parent, here m_buttonsFrame. Checking one
        // page button unchecks the other, and a click on the checked one leaves it checked.
        button->setAutoExclusive(true);
        pageButtons->addWidget(button);
    }
    frameLayout->addLayout(pageButtons);
    bar->addWidget(m_buttonsFrame);

    // Equal expanding spacers on both sides of the divider share the spare width, so the page
    // buttons stay at one end and the other two at the opposite end. The layout owns the spacer
    // items.
    bar->addItem(new QSpacerItem(ButtonSpacerWidth, ButtonSpacerHeight, QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));
    m_divider = namedChild<QFrame>(this, "buttonDivider");
    m_divider->setFrameShape(QFrame::VLine);
    m_divider->setFrameShadow(QFrame::Sunken);
    m_divider->setMaximumHeight(DividerMaximumHeight);
    bar->addWidget(m_divider);
    bar->addItem(new QSpacerItem(ButtonSpacerWidth, ButtonSpacerHeight, QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));

    // A toggle of its own: alone among its siblings, an exclusive button
    // could be switched on but never off again.
    m_nChannelButton = barButton(this, "showNChannelPickerButton", NChannelPickerThumbnailImage,
                                 ThumbnailIconHeight, ShowNChannelPickerTip);
    m_nChannelButton->setCheckable(true);
    bar->addWidget(m_nChannelButton);
    m_favoritesButton = barButton(this, "addToFavoritesButton", AddToFavoritesImage,
                                  FavoritesIconHeight, AddToFavoritesTip);
    m_favoritesButton->setText(QString::fromUtf8(AddToFavoritesText));
    bar->addWidget(m_favoritesButton);
}

void VTColorPickerButtonsWidget::updateColorPickerDisplay()
{
    if (!m_colorPicker)
        return;
    // Sent before the page changes, so listeners can drop their selection before the picker
    // reports the main colour of the new page.
    emit clearPreviousSelection();
    if (m_rgbButton->isChecked())
        m_colorPicker->showRgbPage();
    else if (m_whiteButton->isChecked())
        m_colorPicker->showWhitePage();
}

void VTColorPickerButtonsWidget::updateNChannelWidgetDisplay()
{
    // The button has already toggled when clicked arrives, so isChecked gives the new state.
    if (m_colorPicker)
        m_colorPicker->setNChannelPickersVisible(m_nChannelButton->isChecked());
}

void VTColorPickerButtonsWidget::addToFavoritesButtonClicked()
{
    if (m_colorPicker)
        m_colorPicker->addMainColorToFavorites();
}

// The way back from picker to bar: shows the page and slider state without asking the picker to
// change page. An index other than the two page constants leaves the page buttons as they are,
// while the channel button and the channel pickers still follow enableSliders.
void VTColorPickerButtonsWidget::updatePickerButtons(int selectedPickerIndex, bool enableSliders)
{
    // Holds back signals of the bar itself only; the buttons still emit theirs.
    const QSignalBlocker blocker(this);
    if (selectedPickerIndex == RgbPickerPage)
        m_rgbButton->setChecked(true);
    else if (selectedPickerIndex == WhitePickerPage)
        m_whiteButton->setChecked(true);
    m_nChannelButton->setChecked(enableSliders);
    if (m_colorPicker)
        m_colorPicker->setNChannelPickersVisible(enableSliders);
}

} // namespace VTColorPickerLib
