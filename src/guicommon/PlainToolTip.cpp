#include "guicommon/PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Kept on its lines as a plain tool tip is: a tool tip wraps what it
    // takes for markup, anywhere in a word if need be.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}
