#include "colorpicker_legacy/ColorSelectorWidget.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QPainter>

namespace VTColorPickerLib {

ColorSelectorWidget::ColorSelectorWidget(QWidget *parent) : QWidget(parent)
{
}

bool ColorSelectorWidget::canSelect() const
{
    return m_focusFrameEnabled ? m_selectionActive : true;
}

bool ColorSelectorWidget::activatesOnFocusIn(QFocusEvent *event)
{
    return activatesOnFocusIn(event->reason(), QGuiApplication::mouseButtons(),
                              QGuiApplication::keyboardModifiers());
}

bool ColorSelectorWidget::activatesOnFocusIn(Qt::FocusReason reason, Qt::MouseButtons buttons,
                                             Qt::KeyboardModifiers modifiers)
{
    if (reason != Qt::MouseFocusReason)
        return true;
    if (buttons == Qt::RightButton)
        return false;
    return modifiers != Qt::ControlModifier;
}

void ColorSelectorWidget::drawFocusFrame(QPainter *painter, const QRect &rect)
{
    drawFocusRings(painter, rect, 0);
}

void ColorSelectorWidget::drawFocusRings(QPainter *painter, const QRect &rect, int offset) const
{
    if (!m_focusFrameEnabled)
        return;
    struct Ring
    {
        Qt::GlobalColor color;
        int grow;
    };
    // Ring 1 outlines the rectangle's own border pixels; a one-pixel
    // outline of a QRect covers one more column and row, hence the -1.
    static constexpr Ring rings[] = {
        {Qt::white, 0}, {Qt::white, 1}, {Qt::darkGray, 2}, {Qt::black, 3}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    for (const Ring &ring : rings) {
        const int grow = ring.grow + offset;
        QPen pen(QColor(ring.color), 1);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawRect(rect.adjusted(-grow, -grow, grow - 1, grow - 1));
    }
    painter->restore();
}

void ColorSelectorWidget::followFocusIn(QFocusEvent *event)
{
    setSelectionActive(activatesOnFocusIn(event));
    QWidget::focusInEvent(event);
}

void ColorSelectorWidget::followFocusOut(QFocusEvent *event)
{
    setSelectionActive(false);
    QWidget::focusOutEvent(event);
}

} // namespace VTColorPickerLib
