#pragma once

#include <QWidget>

class CustomButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QToolButton;
class TimeEdit;
class TimelineControls;

// The dock's title bar: caption, Live Preview box, transport controls, zoom
// controls, current and end time, and the collapse, undock and close
// buttons. It relays the controls' requests; the dock connects them.
class TimelineTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineTitleWidget(QWidget *parent = nullptr);

    TimelineControls *controls() const { return m_controls; }
    QSlider *zoomSlider() const { return m_zoomSlider; }
    QToolButton *zoomOutButton() const;
    QToolButton *zoomInButton() const;
    QCheckBox *livePreviewBox() const { return m_checkBoxLivePreview; }
    TimeEdit *timeEdit() const { return m_timeEdit; }
    TimeEdit *endTimeEdit() const { return m_endTime; }
    QToolButton *collapseButton() const { return m_toolButtonCollapse; }
    QToolButton *undockButton() const { return m_toolButtonUndock; }
    QToolButton *closeButton() const { return m_toolButtonClose; }

    // A widget of the transport's, right after its buttons (the music's
    // volume, say); the title bar takes its ownership.
    void addAfterControls(QWidget *widget);

    // "hh:mm:ss" of a time in ms; hours are not wrapped at a day.
    static QString timeText(qlonglong ms);

signals:
    void signalLivePreview(bool);
    void currentTimeChanged(qlonglong);
    void signalMarkerButtonPressed();
    void signalForwardButtonPressed(bool start);
    void signalForwardToEndButtonPressed();
    void signalRewindButtonPressed(bool start);
    void signalLoopButtonPressed(bool pressed);
    void signalPlayPause();
    void signalPlay();
    void signalPause();
    void signalControlsButtonsSetEnabled(bool);
    void signalCollapseTimelineDock(bool collapse);

public slots:
    void setDisplay(qlonglong timeInMs);
    void handleShowPaused();
    void handleEndTimeChanged(uint endTime);
    void handleCollapse(bool collapse);
    void onLivePreviewChanged(int on);
    void closeTimelineDockWidget();
    void unDockTimelineDockWidget();
    void collapseTimelineDockWidget(bool collapse);
    void playPause();
    void updateTimeOnEnterKey();

private:
    void connectWidgets();

    QLabel *m_timelineLabel;
    QCheckBox *m_checkBoxLivePreview;
    TimelineControls *m_controls;
    QHBoxLayout *m_zoomLayout;
    QSlider *m_zoomSlider;
    CustomButton *m_zoomOut;
    CustomButton *m_zoomIn;
    TimeEdit *m_timeEdit;
    QLabel *m_label;
    TimeEdit *m_endTime;
    QToolButton *m_toolButtonCollapse;
    QToolButton *m_toolButtonUndock;
    QToolButton *m_toolButtonClose;
};
