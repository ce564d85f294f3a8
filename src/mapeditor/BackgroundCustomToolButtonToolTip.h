#pragma once

#include <QPolygon>
#include <QString>
#include <QWidget>

class BackgroundToolTipBodyWidget;

// The background balloon: a speech bubble laid over the map view, pointing
// down at the navigation bar, around the body widget. It relays the body's
// choices; the main window carries them out.
class BackgroundCustomToolButtonToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundCustomToolButtonToolTip(QWidget *parent = nullptr);
    ~BackgroundCustomToolButtonToolTip() override;

    BackgroundToolTipBodyWidget *body() const { return m_body; }
    // The pointer under the face: centred, 16 px wide at its base, its tip
    // at the bottom edge.
    static QPolygon pointerShape(int width, int height);
    // The scaling box's index: -1 while it shows no choice.
    int scalingIndex() const;

signals:
    void signalBrowseBackgroundImagePushButtonClicked();
    void signalScalingBackgroundImageOptionChanged(int optionIndex);
    void signalBackgroundImageOpacityChanged(double opacitry);
    void signalRemoveBackgroundImage();
    void signalBackgroundColorChanged(QString backgroundColor);

public slots:
    void hideBackgroundToolTip();
    void showBackgroundToolTip();
    void setBackgroundImageName(QString backgroundImageName);
    void setScalingIndex(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackgroundToolTipBodyWidget *m_body = nullptr;
};
