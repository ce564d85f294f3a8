#pragma once

#include <QWidget>

class QSlider;
class QToolButton;

namespace VTColorPickerLib {

// A vertical zoom slider between a zoom-in button (top) and a zoom-out
// button (bottom). The buttons act on press.
class ZoomControlWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ZoomControlWidget(QWidget *parent = nullptr);

    int level() const { return m_level; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setRange(int minimum, int maximum);
    // Stores the level and moves the slider without any signal.
    void setLevel(int level);

    QSlider *slider() const { return m_slider; }
    QToolButton *zoomInButton() const { return m_zoomInButton; }
    QToolButton *zoomOutButton() const { return m_zoomOutButton; }

signals:
    void zoomLevelChanged(int level);

public slots:
    void zoomIn();
    void zoomOut();
    void onZoomSliderChanged(int value);

private:
    void buildForm();

    int m_level;
    int m_minimum;
    int m_maximum;
    int m_step;
    QSlider *m_slider = nullptr;
    QToolButton *m_zoomInButton = nullptr;
    QToolButton *m_zoomOutButton = nullptr;
};

} // namespace VTColorPickerLib
