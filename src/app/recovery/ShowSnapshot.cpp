/*
 * Makes the show's element in the constructor and its text only in writeTo, which needs nothing
 * but that element.
 */
#include "app/recovery/ShowSnapshot.h"

#include "show/ShowFile.h"

// The element's initialiser uses m_document, which must stay declared before it.
ShowSnapshot::ShowSnapshot(MetaEffect &root, const QList<RowData *> &rows,
                           const QList<const ShowFileExtra *> &extras, const QString &showFilePath)
    : m_element(ShowFile::element(m_document, root, rows, extras, showFilePath))
{
}

bool ShowSnapshot::writeTo(QIODevice &device, const std::atomic<bool> &cancelled)
{
    return TextSnapshot::writeInParts(device, ShowFile::text(m_element), cancelled);
}
