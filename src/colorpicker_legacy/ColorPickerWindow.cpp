/*
 * Joins a colour list, a picker and OK/Cancel buttons, and writes the result into an effect's
 * property. Changes in the picker only emit colorChanged, and the property is written when a
 * button other than Cancel is clicked. The signal carries no colour, so listeners read it from the
 * picker.
 */
#include "colorpicker_legacy/ColorPickerWindow.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PropertyColorPickers.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/VTColorPicker.h"
#include "show/Effect.h"

#include <QAbstractButton>
#include <QDebug>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace CPC = ColorPickerConstants;

ColorPickerWindow::ColorPickerWindow(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_listPicker = new ColorListPicker(this);
    layout->addWidget(m_listPicker);
    m_colorPicker = new VTColorPickerLib::VTColorPicker(this);
    m_colorPicker->setObjectName(QStringLiteral("colorPicker"));
    layout->addWidget(m_colorPicker);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_colorPicker, &VTColorPickerLib::VTColorPicker::mainColorChanged, this,
            &ColorPickerWindow::on_colorPicker_mainColorChanged);
    connect(m_colorPicker, &VTColorPickerLib::VTColorPicker::comparisonColorChanged, this,
            &ColorPickerWindow::on_colorPicker_comparisonColorChanged);
    // "Add to Project Swatches" on a swatch lands where its caption says.
    connect(m_colorPicker, &VTColorPickerLib::VTColorPicker::colorAddedToFavorites, this,
            &ColorPickerWindow::handleAddToFavorites);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this,
            &ColorPickerWindow::on_buttonBox_clicked);
    // This default can be replaced through setFavoritesInserter, which lets a caller receive the
    // colours without touching the shared library.
    m_insertFavorite = [](const VTColor &color) {
        VTColorLibrary::instance()->insertColorIntoList(
                color, QString(), QString::fromLatin1(ColorLibraryConstants::ProjectSwatchesList),
                QString(), QString());
    };
}

void ColorPickerWindow::setTarget(Effect *target, const QMetaProperty &property)
{
    // The pointer is kept without ownership, so the effect has to outlive its use here or be
    // replaced by another setTarget call. With a null target, OK writes nothing but still emits
    // colorChanged and hides the window.
    m_target = target;
    m_targetProperty = property;
}

void ColorPickerWindow::on_buttonBox_clicked(QAbstractButton *button)
{
    // By role: the Cancel button's text is translated and styled.
    if (m_buttonBox->buttonRole(button) == QDialogButtonBox::RejectRole) {
        // Cancel leaves without writing or emitting. Colours already passed to the favourites stay
        // there.
        hide();
        return;
    }
    const VTColor color = m_colorPicker->color();
    if (m_target) {
        bool written;
        // A custom rainbow takes the whole list from the list picker, in its order, and the
        // picker's single colour is not used. Any other target gets just that single colour.
        if (PropertyPalette::isCustomRainbow(m_target)) {
            QList<colorEntry *> palette;
            const QStringList texts = m_listPicker->colors();
            for (const QString &text : texts)
                palette.append(PropertyPalette::newEntry(VTColor(text)));
            written = PropertyPalette::write(m_target, m_targetProperty, palette);
        } else {
            // QMetaProperty::write returns false when the property can't take the value. The
            // result is only logged, so the signal and the hiding below follow either way.
            written = m_targetProperty.write(m_target, QVariant::fromValue(color));
        }
        qDebug().noquote() << QLatin1String(CPC::WriteLogPrefix)
                                      + QLatin1String(written ? "true" : "false");
    }
    emit colorChanged();
    hide();
}

void ColorPickerWindow::handleCustomWashColorChanged(VTColor color)
{
    // The list picker works with colours as text, so the colour goes over by name. The OK handler
    // turns such texts back into VTColor.
    m_listPicker->editColorChanged(color.name());
}

void ColorPickerWindow::handleAddToFavorites(VTColor color)
{
    // Calling an empty std::function throws, so a null inserter simply switches adding to
    // favourites off.
    if (m_insertFavorite)
        m_insertFavorite(color);
}

void ColorPickerWindow::on_colorPicker_mainColorChanged(VTColor)
{
    emit colorChanged();
}

void ColorPickerWindow::on_colorPicker_comparisonColorChanged(VTColor)
{
    emit colorChanged();
}
