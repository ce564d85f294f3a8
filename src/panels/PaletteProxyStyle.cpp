#include "panels/PaletteProxyStyle.h"

#include "panels/PaletteConstants.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {
// The factory key of a style, looking through proxies; empty when the
// style was not made by the factory (the proxy then takes the platform's).
QString factoryKey(const QStyle *style)
{
    while (style) {
        if (!style->name().isEmpty())
            return style->name();
        const auto *proxy = qobject_cast<const QProxyStyle *>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    return {};
}

QStyle *sameKindOf(const QStyle *style)
{
    const QString key = factoryKey(style);
    return key.isEmpty() ? nullptr : QStyleFactory::create(key);
}
} // namespace

PaletteProxyStyle::PaletteProxyStyle(QStyle *base)
    : QProxyStyle(sameKindOf(base))
{
}

QRect PaletteProxyStyle::dropBand(const QRect &line)
{
    using PaletteLayout::DropBandHalf;
    const int y = line.top();
    // A line at the very top has no room above it.
    if (y == 0)
        return QRect(QPoint(line.left(), 0), QPoint(line.right(), 2 * DropBandHalf));
    return QRect(QPoint(line.left(), y - DropBandHalf), QPoint(line.right(), y + DropBandHalf));
}

void PaletteProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                      QPainter *painter, const QWidget *widget) const
{
    if (element != PE_IndicatorItemViewItemDrop || !option || option->rect.isNull()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QRect line = option->rect;
    if (widget) {
        line.setLeft(0);
        line.setRight(widget->width());
    }
    painter->fillRect(dropBand(line), QColor(PaletteColors::DropBand));
}
