/*
 * Expands one list of widget classes into two results: the registration of their pointer types
 * with Qt's meta-type system and a list of their meta-objects. Both come from the same template
 * parameter pack, so they cover the same classes in the same order. The two public functions are
 * independent of each other and can be called in either order.
 */
#include "colorpicker_legacy/LegacyWidgetTypes.h"

#include "colorpicker_legacy/BlackBodyCurveWidget.h"
#include "colorpicker_legacy/CCTPickerWidget.h"
#include "colorpicker_legacy/ColorSelectorWidget.h"
#include "colorpicker_legacy/ColorSlidersWidget.h"
#include "colorpicker_legacy/ColorTempSliderWidget.h"
#include "colorpicker_legacy/ColorTintSliderWidget.h"
#include "colorpicker_legacy/ColorTreeAndFilterWidget.h"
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
#include "colorpicker_legacy/NChannelPickerWidget.h"
#include "colorpicker_legacy/OpacitySliderWidget.h"
#include "colorpicker_legacy/ProfileSelector.h"
#include "colorpicker_legacy/RgbPickerWidget.h"
#include "colorpicker_legacy/RgbSlidersWidget.h"
#include "colorpicker_legacy/TintPickerWidget.h"
#include "colorpicker_legacy/VTColorLibraryTreeView.h"
#include "colorpicker_legacy/VTColorPicker.h"
#include "colorpicker_legacy/VTColorPickerButtonsWidget.h"
#include "colorpicker_legacy/VTColorPickerWidget.h"
#include "colorpicker_legacy/WhitePickerWidget.h"
#include "colorpicker_legacy/ZoomControlWidget.h"

#include <QMetaType>

namespace VTColorPickerLib {

namespace {

// Each type in the pack needs a complete definition with a static meta-object, which is why the
// widget headers are included above. A class added to the alias below enters both results at once.
template<typename... Types>
struct WidgetTypeList
{
    // The fold over the comma operator makes one registration call per type, from left to right.
    static void registerPointers() { (qRegisterMetaType<Types *>(), ...); }
    // A class without its own Q_OBJECT macro would contribute the inherited meta-object of its
    // base here, so its base would be listed twice if it is in the pack too.
    static QList<const QMetaObject *> metaObjects() { return {&Types::staticMetaObject...}; }
};

using LegacyWidgets =
        WidgetTypeList<ColorSelectorWidget, GradientColorSelectorWidget, ColorSlidersWidget,
                       ColorZoomWidget, HsbSlidersWidget, RgbSlidersWidget, ColorViewWidget,
                       IntensitySliderWidget, OpacitySliderWidget, DmxSliderWidget,
                       DmxSlidersWidget, HsbSpectrumWidget, HsbTintsAndShadesWidget,
                       HsbSpectrumZoomWidget, ZoomControlWidget, RgbPickerWidget,
                       CCTPickerWidget, TintPickerWidget, ColorTempSliderWidget,
                       ColorTintSliderWidget, BlackBodyCurveWidget, WhitePickerWidget,
                       ProfileSelector, NChannelPickerWidget, VTColorPickerWidget, VTColorPicker,
                       VTColorPickerButtonsWidget, VTColorLibraryTreeView,
                       ColorTreeAndFilterWidget>;

} // namespace

void registerWidgetTypes()
{
    LegacyWidgets::registerPointers();
}

const QList<const QMetaObject *> &widgetTypes()
{
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // returned reference.
    static const QList<const QMetaObject *> types = LegacyWidgets::metaObjects();
    return types;
}

} // namespace VTColorPickerLib
