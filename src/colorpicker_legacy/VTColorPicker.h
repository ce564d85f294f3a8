#pragma once

#include "color/VTColor.h"

#include <QString>
#include <QWidget>

namespace VTColorPickerLib {

class VTColorPickerWidget;

// The older colour picker: its body (pages, sliders, swatches), whose
// signals it relays. The first picker of a process fills the colour
// library with the built-in preset colours, the preset files and the
// user's own colours.
class VTColorPicker : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit VTColorPicker(QWidget *parent = nullptr);
    ~VTColorPicker() override;

    // The main colour (a copy).
    VTColor color() const;
    VTColorPickerWidget *body() const { return m_body; }

    void showRgbPage();
    void showWhitePage();
    void setNChannelPickersVisible(bool visible);
    void addMainColorToFavorites();

    // The built-in preset colours, the preset files, then the user's file;
    // once per colour library.
    static void initializeColorLibrary();

signals:
    void mainColorChanged(VTColor color, QString uid);
    void comparisonColorChanged(VTColor color, QString uid);
    void colorAddedToFavorites(VTColor color);
    void pickerSetOnSetColor(int index, bool isNChannel);
    void clearPreviousSelection();

public slots:
    void setColorAndSelectMainPreview(VTColor color, QString uid);
    void setColor(VTColor color, QString uid);

private:
    VTColorPickerWidget *m_body = nullptr;
};

} // namespace VTColorPickerLib
