#pragma once

#include <QKeyEvent>
#include <QWidget>

#include <array>

class QFocusEvent;
class QPainter;

namespace VTColorPickerLib {

// Base of every widget on which a colour is picked with the mouse or the
// arrow keys. It draws a four-ring focus frame around the selectable area
// while the widget has focus, and decides whether the click that gives the
// widget focus may already pick: a right-click or a Control-click only
// focuses, so that the colour stays while the user merely looks around.
class ColorSelectorWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ColorSelectorWidget(QWidget *parent = nullptr);

    // Neither setter repaints nor relayouts.
    void setFocusFrameEnabled(bool enabled) { m_focusFrameEnabled = enabled; }
    bool focusFrameEnabled() const { return m_focusFrameEnabled; }
    void setSelectionActive(bool active) { m_selectionActive = active; }
    bool selectionActive() const { return m_selectionActive; }
    // Whether mouse presses and drags pick now: without a focus frame always.
    bool canSelect() const;

    // The activation rule for a focus-in event, read with the buttons and
    // modifiers held at that moment.
    static bool activatesOnFocusIn(QFocusEvent *event);
    static bool activatesOnFocusIn(Qt::FocusReason reason, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers modifiers);

    // The frame around rect: its own border pixels and the ring outside in
    // white, then dark grey, then black. Nothing without a focus frame.
    virtual void drawFocusFrame(QPainter *painter, const QRect &rect);

protected:
    // What every selector does on focus changes: activation by the rule on
    // focus-in, deactivation on focus-out, then the toolkit's own handling.
    void followFocusIn(QFocusEvent *event);
    void followFocusOut(QFocusEvent *event);
    // The four rings of the focus frame around rect, `offset` pixels
    // further out than this class's own frame.
    void drawFocusRings(QPainter *painter, const QRect &rect, int offset) const;
    // The same four rings in other colours, from the inside out.
    void drawFocusRings(QPainter *painter, const QRect &rect, int offset,
                        const std::array<Qt::GlobalColor, 4> &colors) const;

private:
    bool m_focusFrameEnabled = true;
    bool m_selectionActive = false;
};

// Runs the selector's step for an arrow key and accepts the event; every
// other key is left ignored, so that it reaches the parent.
template<typename Selector>
void stepByArrowKey(Selector *selector, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        selector->stepUp();
        break;
    case Qt::Key_Down:
        selector->stepDown();
        break;
    case Qt::Key_Left:
        selector->stepLeft();
        break;
    case Qt::Key_Right:
        selector->stepRight();
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace VTColorPickerLib
