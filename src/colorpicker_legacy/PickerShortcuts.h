#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QShortcut>

#include <cstddef>

namespace VTColorPickerLib {

// A key text (translated in the widget's context before it is parsed) and
// the widget's slot it runs.
template<typename Widget>
struct ShortcutBinding
{
    const char *keys;
    void (Widget::*slot)();
};

// Window-wide shortcuts on the widget, one per binding.
template<typename Widget, std::size_t N>
QList<QShortcut *> addWindowShortcuts(Widget *widget, const ShortcutBinding<Widget> (&bindings)[N])
{
    QList<QShortcut *> shortcuts;
    for (const ShortcutBinding<Widget> &binding : bindings) {
        auto *shortcut = new QShortcut(QKeySequence(Widget::tr(binding.keys)), widget);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, widget, binding.slot);
        shortcuts << shortcut;
    }
    return shortcuts;
}

} // namespace VTColorPickerLib
