#pragma once

#include <QPoint>
#include <Qt>

// Where the map editor reads the keyboard modifiers and the pointer from.
// The application's live state by default; tests install their own so that
// the tools see exactly the modifiers a case asks for.
class InputState
{
public:
    virtual ~InputState() = default;

    virtual Qt::KeyboardModifiers keyboardModifiers() const;
    // Global pointer position.
    virtual QPoint cursorPos() const;

    // The installed provider, or the application's one.
    static const InputState &current();
    // Installs a provider (not owned); null goes back to the application.
    static void install(const InputState *provider);
};
