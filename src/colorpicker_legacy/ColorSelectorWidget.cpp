/*
 * Decides when a selector may pick and draws its focus frame. Focus-in sets the activation flag by
 * the rule in activatesOnFocusIn, focus-out clears it, and canSelect reads it. Qt delivers the
 * focus change before the mouse press that caused it, so the flag is already settled when a
 * subclass handles that press.
 */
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
    // Without a frame the user could not see whether the widget is active, so the flag is ignored.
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
    // Focus gained by Tab, a shortcut or code activates at once, whatever buttons or modifiers are
    // held.
    if (reason != Qt::MouseFocusReason)
        return true;
    if (buttons == Qt::RightButton)
        return false;
    // The whole modifier set is compared, so Control together with Shift still activates.
    return modifiers != Qt::ControlModifier;
}

void ColorSelectorWidget::drawFocusFrame(QPainter *painter, const QRect &rect)
{
    drawFocusRings(painter, rect, 0);
}

void ColorSelectorWidget::drawFocusRings(QPainter *painter, const QRect &rect, int offset) const
{
    drawFocusRings(painter, rect, offset, {Qt::white, Qt::white, Qt::darkGray, Qt::black});
}

void ColorSelectorWidget::drawFocusRings(QPainter *painter, const QRect &rect, int offset,
                                         const std::array<Qt::GlobalColor, 4> &colors) const
{
    if (!m_focusFrameEnabled)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    // Ring 1 outlines the rectangle's own border pixels; a one-pixel
    // outline of a QRect covers one more column and row, hence the -1.
    for (int ring = 0; ring < int(colors.size()); ++ring) {
        // For a 10 by 10 rectangle at the origin with offset 0, ring 0 covers pixels 0 to 9 and
        // ring 3 covers -3 to 12.
        const int grow = ring + offset;
        QPen pen(QColor(colors[ring]), 1);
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
