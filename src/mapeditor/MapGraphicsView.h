#pragma once

#include <QGraphicsView>

// The view of the map scene. Pans with the middle button as with a left
// hand-drag, whatever tool is active.
class MapGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MapGraphicsView(QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
};
