#pragma once

#include <QString>

class QFileDevice;

namespace WriteFailure {

// The system's reason why writing the file failed ("No space left on
// device", "File too large"). A write the system took only a part of is
// not an error to the file object, which then knows no reason; one more
// write at the end of what reached the file fails outright and tells it.
// Empty when the system gave none. For a file that is to be thrown away.
QString reason(QFileDevice &file);

} // namespace WriteFailure
