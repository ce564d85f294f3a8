#pragma once

#include "colorpicker_legacy/LevelControls.h"

#include <QWidget>

namespace VTColorPickerLib {

// One raw fixture channel of 0..255: a caption above a vertical slider and
// a spin box below it, kept on the same value.
class DmxSliderWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit DmxSliderWidget(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const;
    // Shows the value in both controls; emits nothing.
    void setValue(int value);
    int value() const;
    // Applies the application's current style to the spin box again.
    void refreshStyle();

signals:
    void valueChanged(int value);

public slots:
    void onSliderChanged(int value);
    void onSpinBoxChanged(int value);

private:
    void buildForm();

    QLabel *m_label = nullptr;
    LevelControls m_controls;
};

} // namespace VTColorPickerLib
