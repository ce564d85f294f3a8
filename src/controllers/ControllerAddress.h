#pragma once

#include <QString>

// A controller's address as every list, pin and credential is keyed by it:
// an IPv4 address written as four decimal numbers 0..255 without leading
// zeros, separated by dots, and nothing else. Other spellings that address
// parsers take for the same address (hexadecimal or octal parts, fewer
// parts, one number, blanks around it) are not taken: each would otherwise
// become a controller of its own.
namespace ControllerAddress {

// The address itself when it is written so; empty otherwise.
QString canonical(const QString &text);

} // namespace ControllerAddress
