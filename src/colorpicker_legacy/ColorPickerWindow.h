#pragma once

#include "color/VTColor.h"

#include <QMetaProperty>
#include <QWidget>

#include <functional>

class ColorListPicker;
class Effect;
class QAbstractButton;
class QDialogButtonBox;

namespace VTColorPickerLib {
class VTColorPicker;
}

// The older design's window: a list of colours above the older picker,
// whose picked colour (or list) it writes into a property of an effect.
class ColorPickerWindow : public QWidget
{
    Q_OBJECT
public:
    // Puts a colour into the colour library's project swatches.
    using FavoritesInserter = std::function<void(const VTColor &)>;

    explicit ColorPickerWindow(QWidget *parent = nullptr);

    void setTarget(Effect *target, const QMetaProperty &property);
    void setFavoritesInserter(FavoritesInserter inserter) { m_insertFavorite = std::move(inserter); }
    ColorListPicker *listPicker() const { return m_listPicker; }
    VTColorPickerLib::VTColorPicker *colorPicker() const { return m_colorPicker; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

signals:
    void colorChanged();

public slots:
    void on_colorPicker_mainColorChanged(VTColor color);
    void on_colorPicker_comparisonColorChanged(VTColor color);
    void handleAddToFavorites(VTColor color);
    void handleCustomWashColorChanged(VTColor color);
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    ColorListPicker *m_listPicker = nullptr;
    VTColorPickerLib::VTColorPicker *m_colorPicker = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    Effect *m_target = nullptr;
    QMetaProperty m_targetProperty;
    FavoritesInserter m_insertFavorite;
};
