/*
 * Streams through XML text counting the open elements, and stops at the first start tag beyond the
 * limit without building a tree.
 */
#include "model/XmlLimits.h"

#include <QXmlStreamReader>

namespace XmlLimits {

bool nestsTooDeep(const QByteArray &text, int maxDepth, Excess *where)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // With maxDepth 2, c inside b inside a brings depth to 3 and ends the scan.
            if (++depth > maxDepth) {
                if (where)
                    *where = {reader.lineNumber(), reader.columnNumber()};
                return true;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace XmlLimits
