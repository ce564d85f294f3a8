#pragma once

#include <QProxyStyle>

// Draws the drop indicator of the palette table as an orange band across
// the whole table; everything else looks as in the style it was made for.
// The style it is given is not adopted: the proxy draws through an instance
// of its own of the same kind, so the given style keeps its owner and its
// own proxy.
class PaletteProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit PaletteProxyStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The band drawn for a drop indicator line (a rectangle of no height).
    static QRect dropBand(const QRect &line);
};
