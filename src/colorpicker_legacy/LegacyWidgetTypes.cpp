#include "colorpicker_legacy/LegacyWidgetTypes.h"

#include "colorpicker_legacy/ColorSelectorWidget.h"
#include "colorpicker_legacy/ColorSlidersWidget.h"
#include "colorpicker_legacy/ColorViewWidget.h"
#include "colorpicker_legacy/ColorZoomWidget.h"
#include "colorpicker_legacy/DmxSliderWidget.h"
#include "colorpicker_legacy/DmxSlidersWidget.h"
#include "colorpicker_legacy/GradientColorSelectorWidget.h"
#include "colorpicker_legacy/HsbSlidersWidget.h"
#include "colorpicker_legacy/HsbSpectrumWidget.h"
#include "colorpicker_legacy/HsbSpectrumZoomWidget.h"
#include "colorpicker_legacy/HsbTintsAndShadesWidget.h"
#include "colorpicker_legacy/IntensitySliderWidget.h"
#include "colorpicker_legacy/OpacitySliderWidget.h"
#include "colorpicker_legacy/RgbPickerWidget.h"
#include "colorpicker_legacy/RgbSlidersWidget.h"
#include "colorpicker_legacy/ZoomControlWidget.h"

#include <QMetaType>

namespace VTColorPickerLib {

namespace {

template<typename... Types>
struct WidgetTypeList
{
    static void registerPointers() { (qRegisterMetaType<Types *>(), ...); }
    static QList<const QMetaObject *> metaObjects() { return {&Types::staticMetaObject...}; }
};

using LegacyWidgets =
        WidgetTypeList<ColorSelectorWidget, GradientColorSelectorWidget, ColorSlidersWidget,
                       ColorZoomWidget, HsbSlidersWidget, RgbSlidersWidget, ColorViewWidget,
                       IntensitySliderWidget, OpacitySliderWidget, DmxSliderWidget,
                       DmxSlidersWidget, HsbSpectrumWidget, HsbTintsAndShadesWidget,
                       HsbSpectrumZoomWidget, ZoomControlWidget, RgbPickerWidget>;

} // namespace

void registerWidgetTypes()
{
    LegacyWidgets::registerPointers();
}

const QList<const QMetaObject *> &widgetTypes()
{
    static const QList<const QMetaObject *> types = LegacyWidgets::metaObjects();
    return types;
}

} // namespace VTColorPickerLib
