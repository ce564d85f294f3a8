/*
 * Wraps a panel in a frameless area that never shows a horizontal bar, which is why both width
 * calculations add the vertical bar's hinted width.
 */
#include "app/PanelScrollArea.h"

#include <QScrollBar>

PanelScrollArea::PanelScrollArea(QWidget *panel, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(panel);
}

void PanelScrollArea::setPanelMaximumWidth(int width)
{
    widget()->setMaximumWidth(width);
    setMaximumWidth(width + verticalScrollBar()->sizeHint().width());
}

QSize PanelScrollArea::minimumSizeHint() const
{
    const QWidget *panel = widget();
    // The larger of the two counts: a hint of 180 and a set minimum of 200 give 200.
    const int panelWidth = panel->minimumSizeHint().expandedTo(panel->minimumSize()).width();
    return {panelWidth + verticalScrollBar()->sizeHint().width(), QScrollArea::minimumSizeHint().height()};
}
