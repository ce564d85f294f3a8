/*
 * Probes an open file with one more byte and a flush, preferring the error this raises over the
 * recorded one.
 */
#include "model/WriteFailure.h"

#include <QFileDevice>

QString WriteFailure::reason(QFileDevice &file)
{
    const QString known = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    if (!file.isOpen())
        return known;
    file.unsetError();
    if (file.write("\n", 1) == 1 && file.flush())
        return known;
    return file.errorString();
}
