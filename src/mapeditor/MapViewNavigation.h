#pragma once

#include <QSize>
#include <QWidget>

struct MapViewNavigationForm;

// The small bar of tool buttons laid over the map: zoom, zoom box, zoom to
// fit, the selection and pan tools, the background button, grid and snap.
// It owns no map state: clicks become signals, the zoom box shows what the
// map view reports, and the bar keeps the check state of its toggles.
class MapViewNavigation : public QWidget
{
    Q_OBJECT
public:
    explicit MapViewNavigation(QWidget *parent = nullptr);
    ~MapViewNavigation() override;

    bool isSnapToGridChecked() const;
    void setSnapToGridChecked(bool checked);
    void setFullSize(QSize size);
    QSize fullSize() const { return m_fullSize; }
    // The Show page has no selection or snapping: those buttons go, the bar
    // narrows by them and the pan tool becomes active.
    void setShowPageMode(bool showPage);
    // The button that opens the background balloon, which points at it.
    QWidget *backgroundButton() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void zoomOut();
    void zoomIn();
    void signalZoomPercentageChanged(double zoomPercentage);
    void zoomToFit();
    void moveCanvas();
    void setImage();
    void signalShowBackgroundToolTip();
    void toggleGrid();
    void toggleSelection();
    void toggleMoveTool();
    void signalSnapToGridStateChanged(bool snapToGridState);

public slots:
    void handleZoomChanged(int zoomPercentage);
    void handleSnapToGridTriggered(bool checked);
    void handleActionToggleGrid();
    void handleGridToggle();
    void handleSnapToGridToggle(bool snapToGridToggleStatus);
    void zoomLevelValueChanged();

private:
    MapViewNavigationForm *ui = nullptr;
    QSize m_fullSize;
};
