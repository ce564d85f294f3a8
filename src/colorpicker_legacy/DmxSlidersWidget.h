#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace VTColorPickerLib {

class DmxSliderWidget;

// A row of five channel sliders of which as many are shown as the fixture
// colour type has channels. Every user change reports the values of all
// shown channels, left to right.
class DmxSlidersWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit DmxSlidersWidget(QWidget *parent = nullptr);

    const QList<DmxSliderWidget *> &sliders() const { return m_sliders; }
    // Captions and shows the first names.size() sliders, hides the rest.
    void setChannelNames(const QStringList &names);
    // Shows values in the first sliders (at most five); emits nothing.
    void setValues(const QList<int> &values);

signals:
    void dmxChanged(QList<int> dmx);

public slots:
    void onSliderChanged();

private:
    QList<DmxSliderWidget *> m_sliders;
};

} // namespace VTColorPickerLib
