/*
 * Writes a debug line for a malformed file; noquote() leaves only the quotes added around the
 * path.
 */
#include "model/ModelLog.h"

#include "model/ModelConstants.h"

#include <QDebug>

void logMalformedFile(const QString &path)
{
    QDebug(QtDebugMsg).noquote() << ModelTexts::FileWord << QStringLiteral("\"%1\"").arg(path)
                                 << ModelTexts::BadFormat;
}
