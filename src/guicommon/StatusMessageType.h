#pragma once

#include <QMetaType>

// The kind of a status message, carried by value from the panels to the
// main window's pop-up.
enum StatusMessageType : int {
    StatusMessageSuccess = 0,
    StatusMessageError = 1,
    StatusMessageWarning = 2,
};

Q_DECLARE_METATYPE(StatusMessageType)
