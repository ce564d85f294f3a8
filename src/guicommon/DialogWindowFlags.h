#pragma once

#include <Qt>

// Every message box and dialog of the application: a title and a close
// button, no context-help button.
inline constexpr Qt::WindowFlags DialogWindowFlags =
        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
