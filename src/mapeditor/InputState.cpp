/*
 * Gives the map editor its keyboard modifiers and pointer position through a replaceable provider:
 * current() returns the installed one, or falls back to an object that asks Qt.
 */
#include "mapeditor/InputState.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
const InputState applicationState;
const InputState *installed = nullptr;
} // namespace

Qt::KeyboardModifiers InputState::keyboardModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

QPoint InputState::cursorPos() const
{
    return QCursor::pos();
}

const InputState &InputState::current()
{
    return installed ? *installed : applicationState;
}

void InputState::install(const InputState *provider)
{
    installed = provider;
}
