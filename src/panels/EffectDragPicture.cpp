/*
 * Paints the drag picture from back to front: background, icon unless it is null, name, then the
 * plus sign.
 */
#include "panels/EffectDragPicture.h"

#include "panels/TreeViewConstants.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace EffectDragPicture {

QImage render(const QPixmap &icon, const QString &name)
{
    using namespace EffectLibrary;
    QImage image(DragWidth, DragHeight, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill comes before all drawing.
    image.fill(QColor(DragBackground));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!icon.isNull())
        painter.drawPixmap(QRect(DragIconX, DragIconY, DragIconSize, DragIconSize), icon);
    painter.setFont(QFont(QString::fromLatin1(DragFont), DragFontPoints));
    painter.setPen(QColor(DragText));
    painter.drawText(QRect(DragTextX, DragTextY, DragTextWidth, DragTextHeight), name);
    painter.drawPixmap(DragPlusX, DragPlusY, QPixmap(DragPlusIcon));
    // Ends painting before the image is handed out.
    painter.end();
    return image;
}

} // namespace EffectDragPicture
