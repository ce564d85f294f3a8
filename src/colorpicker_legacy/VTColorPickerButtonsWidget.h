#pragma once

#include <QWidget>

class QFrame;
class QToolButton;

namespace VTColorPickerLib {

class VTColorPicker;

// The older picker's button bar: the RGB and white page buttons, the
// channel-control button and the add-to-favourites button. It drives the
// picker it is given; without one its clicks do nothing.
class VTColorPickerButtonsWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit VTColorPickerButtonsWidget(QWidget *parent = nullptr);

    VTColorPicker *colorPicker() const { return m_colorPicker; }
    void setColorPicker(VTColorPicker *picker) { m_colorPicker = picker; }

    QToolButton *rgbButton() const { return m_rgbButton; }
    QToolButton *whiteButton() const { return m_whiteButton; }
    QToolButton *nChannelButton() const { return m_nChannelButton; }
    QToolButton *favoritesButton() const { return m_favoritesButton; }

signals:
    void clearPreviousSelection();

public slots:
    void updateColorPickerDisplay();
    void updateNChannelWidgetDisplay();
    void addToFavoritesButtonClicked();
    void updatePickerButtons(int selectedPickerIndex, bool enableSliders);

private:
    void buildForm();
    QToolButton *barButton(QWidget *parent, const char *name, const char *icon, int iconHeight,
                           const char *tip);

    VTColorPicker *m_colorPicker = nullptr;
    QFrame *m_buttonsFrame = nullptr;
    QFrame *m_divider = nullptr;
    QToolButton *m_rgbButton = nullptr;
    QToolButton *m_whiteButton = nullptr;
    QToolButton *m_nChannelButton = nullptr;
    QToolButton *m_favoritesButton = nullptr;
};

} // namespace VTColorPickerLib
