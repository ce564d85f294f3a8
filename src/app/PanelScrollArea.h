#pragma once

#include <QScrollArea>

// A side panel of the main window that scrolls up and down where the window
// is too low for all of it (a laptop's screen), and otherwise lies as the
// panel would: as wide as the panel needs, no wider than it may be.
class PanelScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    PanelScrollArea(QWidget *panel, QWidget *parent);

    // The panel's maximum width, the area's with room for its scroll bar.
    void setPanelMaximumWidth(int width);

    QSize minimumSizeHint() const override;
};
