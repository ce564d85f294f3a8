#pragma once

#include <QDockWidget>
#include <QList>
#include <QUuid>

class MapModel;
class QScrollBar;
class QVBoxLayout;
class Show;
class TimelineLocation;
class TimelineRowWidget;
class TimelineStripWidget;
class TimelineTitleWidget;
class TimelineWidget;

// The bottom dock of the Show page: title bar, row list, ruler, effect view
// and horizontal scroll bar over one show, wired to it and to each other.
// It is the timeline's only face towards the main window.
class TimelineDockWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit TimelineDockWidget(Show *show, QWidget *parent = nullptr);
    ~TimelineDockWidget() override;

    void setMapModel(MapModel *model);
    void clearTimeline();
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    bool isLivePreview() const;
    void setLivePreview(bool livePreview);
    bool isLoopPlayback() const;
    void setLoopPlayback(bool loop);
    void updateRows();
    void updateTimeline();
    // A strip of its own height between the ruler and the effect view, with
    // its caption between the row list's header and its rows, so that the
    // rows stay beside their blocks; the dock takes their ownership. They
    // start hidden; while shown the docked timeline grows by their height.
    void setStrip(QWidget *strip, QWidget *caption);
    void setStripVisible(bool visible);
    bool isStripVisible() const { return m_stripVisible; }
    QWidget *strip() const { return m_strip; }

    TimelineTitleWidget *titleBar() const { return m_title; }
    TimelineWidget *effectView() const { return m_effectView; }
    TimelineStripWidget *ruler() const { return m_ruler; }
    TimelineRowWidget *rowList() const { return m_rows; }
    TimelineLocation *location() const { return m_location; }
    QScrollBar *horizontalScrollBar() const { return m_horizontalBar; }
    QWidget *contents() const { return m_contents; }

signals:
    void signalControlsButtonsSetEnabled(bool);
    void signalDropEffect(bool droppedOnMap);
    void updateEffectModel();
    void signalTimelineGroupSelectionChanged(qulonglong groupID);
    void signalDropEffectOnSelectedLights(QList<quint64> lights, QString effectName);
    void signalDoubleClickedEffect(QString effectName);
    void signalPropertyTableResets();
    void signalUpdateMainMenu();
    void signalAddNewRow();
    void signalChangeRowGroup(QUuid rowID);

public slots:
    void addRowAndEffect(qulonglong groupID);
    void cancelEffectDropAndRowCreate();
    void handleAddNewEffectToGroup(qulonglong groupUid);
    void handleLeavingShowPage();
    void handleCollapsed(bool collapsed);
    void handleDockStateChanged(bool undocked);
    void handleLivePreviewChanged(bool livePreview);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void connectTimelineWidgets();

    MapModel *m_mapModel = nullptr;
    Show *m_show;
    QWidget *m_contents;
    QScrollBar *m_horizontalBar;
    TimelineTitleWidget *m_title;
    TimelineLocation *m_location;
    TimelineWidget *m_effectView;
    TimelineRowWidget *m_rows;
    TimelineStripWidget *m_ruler;
    // The docked timeline's greatest height: its rows and, while shown, the strip.
    int dockedHeight() const;
    void applyHeights();

    QWidget *m_strip = nullptr;
    QWidget *m_stripCaption = nullptr;
    bool m_stripVisible = false;
    int m_storedHeight = 0;
    bool m_collapsed = false;
    bool m_undocked = false;
};
