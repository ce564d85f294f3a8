#pragma once

#include <QImage>

class QPixmap;
class QString;

// What the pointer carries while an effect type is dragged from the effect
// library: a blue bar with the type's icon, its name and a plus sign.
namespace EffectDragPicture {
QImage render(const QPixmap &icon, const QString &name);
}
