#pragma once

#include <QList>

struct QMetaObject;

namespace VTColorPickerLib {

// Registers the older picker's widget types with the meta-type system
// (pointer types under their qualified names), so that they can be found
// and, where the class is not abstract, constructed by name without a
// parent. Registering twice is harmless.
void registerWidgetTypes();

// The meta-objects of every widget type of the older picker, bases first.
const QList<const QMetaObject *> &widgetTypes();

} // namespace VTColorPickerLib
