#include "app/recovery/ShowSnapshot.h"

#include "show/ShowFile.h"

ShowSnapshot::ShowSnapshot(MetaEffect &root, const QList<RowData *> &rows)
    : m_element(ShowFile::element(m_document, root, rows))
{
}

bool ShowSnapshot::writeTo(QIODevice &device, const std::atomic<bool> &cancelled)
{
    return TextSnapshot::writeInParts(device, ShowFile::text(m_element), cancelled);
}
