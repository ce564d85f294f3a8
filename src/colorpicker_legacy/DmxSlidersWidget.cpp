/*
 * Combines a fixed set of channel sliders into one list of values. The sliders are created once
 * and afterwards only captioned, shown or hidden, so visibility decides which channels a report
 * contains. A change in one slider makes the row read all shown ones again and emit dmxChanged.
 */
#include "colorpicker_legacy/DmxSlidersWidget.h"

#include "colorpicker_legacy/DmxSliderWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QHBoxLayout>

#include <algorithm>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

DmxSlidersWidget::DmxSlidersWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(DmxSlidersName));
    setStyleSheet(QLatin1String(DmxSlidersStyleSheet));
    auto *row = new QHBoxLayout;
    // The channel page gives the row little height: the sliders get it.
    row->setContentsMargins(DmxSlidersMargin, DmxSlidersMargin, DmxSlidersMargin,
                            DmxSlidersMargin);
    for (int i = 0; i < DmxSliderCount; ++i) {
        auto *slider = new DmxSliderWidget(this);
        slider->setName(QString::number(i));
        m_sliders << slider;
        // The slot drops the signal's value because the report needs every shown channel, not just
        // the one that moved.
        connect(slider, SIGNAL(valueChanged(int)), this, SLOT(onSliderChanged()));
        row->addWidget(slider);
    }
    setLayout(row);
    setFocusProxy(m_sliders.first());
    setTabOrder(this, m_sliders.first());
}

void DmxSlidersWidget::onSliderChanged()
{
    QList<int> values;
    for (DmxSliderWidget *slider : std::as_const(m_sliders)) {
        // Shown within this row, whether or not the row itself is on screen.
        if (slider->isVisibleTo(this))
            values << slider->value();
    }
    emit dmxChanged(values);
}

// With three names the first three sliders are shown and the others hidden, so the next dmxChanged
// carries three values.
void DmxSlidersWidget::setChannelNames(const QStringList &names)
{
    for (int i = 0; i < m_sliders.size(); ++i) {
        DmxSliderWidget *slider = m_sliders.at(i);
        if (i < names.size()) {
            slider->setName(names.at(i));
            slider->show();
            slider->refreshStyle();
        } else {
            slider->hide();
        }
    }
    setMinimumWidth(m_sliders.first()->minimumWidth() * int(names.size()));
}

void DmxSlidersWidget::setValues(const QList<int> &values)
{
    // A shorter list leaves the remaining sliders as they were, and surplus values are ignored.
    // Hidden sliders take their value too.
    const int count = std::min(int(values.size()), int(m_sliders.size()));
    for (int i = 0; i < count; ++i)
        m_sliders.at(i)->setValue(values.at(i));
}

} // namespace VTColorPickerLib
