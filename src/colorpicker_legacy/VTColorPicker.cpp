/*
 * Wraps one VTColorPickerWidget in a layout without margins and passes its signals on under the
 * same names. Calls go down to the body, and colour changes come back up as signals. The shared
 * colour library is filled before the body is built, and a flag in the library keeps later pickers
 * from filling it again.
 */
#include "colorpicker_legacy/VTColorPicker.h"

#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/VTColorPickerWidget.h"

#include <QVBoxLayout>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

VTColorPicker::VTColorPicker(QWidget *parent) : QWidget(parent)
{
    initializeColorLibrary();
    m_body = new VTColorPickerWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_body);
    connect(m_body, &VTColorPickerWidget::mainColorChanged, this,
            &VTColorPicker::mainColorChanged);
    connect(m_body, &VTColorPickerWidget::comparisonColorChanged, this,
            &VTColorPicker::comparisonColorChanged);
    connect(m_body, &VTColorPickerWidget::colorAddedToFavorites, this,
            &VTColorPicker::colorAddedToFavorites);
    connect(m_body, &VTColorPickerWidget::pickerSetOnSetColor, this,
            &VTColorPicker::pickerSetOnSetColor);
    connect(m_body, &VTColorPickerWidget::clearPreviousSelection, this,
            &VTColorPicker::clearPreviousSelection);
}

VTColorPicker::~VTColorPicker()
{
    // Deleting a child widget also takes it off its parent's list of children, so QWidget's own
    // clean-up doesn't delete it a second time.
    delete m_body;
}

void VTColorPicker::initializeColorLibrary()
{
    VTColorLibrary *library = VTColorLibrary::instance();
    if (library->isInitialized())
        return;
    const QString list = QString::fromLatin1(PresetSwatchesList);
    for (const RgbPreset &preset : RgbPresets)
        library->addColor(VTColor::fromRgb(preset.red, preset.green, preset.blue),
                          QString::fromLatin1(preset.name), QString(), list);
    for (const WhitePreset &preset : WhitePresets) {
        // A preset without a name is named after its cct: the number fills the lowest-numbered
        // place marker of the format and the suffix the next one.
        const QString name = preset.name
                ? QString::fromLatin1(preset.name)
                : QString::fromLatin1(TemperaturePresetFormat)
                          .arg(preset.cct)
                          .arg(QLatin1String(TemperaturePresetSuffix));
        library->addColor(VTColor(preset.x, preset.y), name, QString(), list);
    }
    library->loadPresets();
    library->markInitialized();
    library->loadLibraryFile(QString());
}

VTColor VTColorPicker::color() const
{
    return m_body->color();
}

void VTColorPicker::showRgbPage()
{
    m_body->showRgbPage();
}

void VTColorPicker::showWhitePage()
{
    m_body->showWhitePage();
}

void VTColorPicker::setNChannelPickersVisible(bool visible)
{
    m_body->setNChannelPickersVisible(visible);
}

void VTColorPicker::addMainColorToFavorites()
{
    m_body->addMainColorToFavorites();
}

void VTColorPicker::setColorAndSelectMainPreview(VTColor color, QString uid)
{
    // Goes out before the colour is set, so that listeners can drop their old selection before
    // mainColorChanged brings the new colour.
    emit clearPreviousSelection();
    m_body->selectMainSwatchAndSetColor(color, uid);
}

void VTColorPicker::setColor(VTColor color, QString uid)
{
    // False marks the colour as coming from outside the pages, so the body also loads it into the
    // page's own picker.
    m_body->setColor(color, uid, false);
}

} // namespace VTColorPickerLib
