/*
 * Declares a widget that keeps one current colour, a resolution number and a favourite flag. State
 * comes in through the slots and is read back through the getters, while the two signals tell
 * listeners about preview and favourite requests, the second one with a colour.
 */
#pragma once

#include "color/VTColor.h"

#include <QWidget>

class QGraphicsEllipseItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QToolButton;

namespace ColorPickerLib {

// The header strip of a picker page: colour disc, caption, the RGB
// read-out and the favourite button.
class SelectedColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SelectedColorWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    int resolution() const { return m_resolution; }
    bool isFavoriteSelected() const { return m_favoriteSelected; }

    // These hand out the widget's own pointers, so a caller can change the controls directly. Each
    // one is null until it has been assigned.
    QLabel *nameLabel() const { return m_labelName; }
    QLabel *colorLabel() const { return m_labelColor; }
    QToolButton *favoriteButton() const { return m_favoriteButton; }
    QToolButton *fixturePreviewButton() const { return m_fixturePreviewButton; }
    QGraphicsEllipseItem *disc() const { return m_disc; }

signals:
    void signalFixturePreview();
    void signalFavorite(VTColor color);

public slots:
    void handleSetColor(VTColor color);
    void handleSetResolution(int resolution);
    void handleSelectedFavorite();
    void handleFixturePreview();
    void handleFavorite();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void updateReadout();

    QGraphicsScene *m_scene = nullptr;
    QGraphicsEllipseItem *m_disc = nullptr;
    QGraphicsView *m_view = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelColor = nullptr;
    QToolButton *m_fixturePreviewButton = nullptr;
    QToolButton *m_favoriteButton = nullptr;
    // A defined start colour, so color() gives black before a first handleSetColor().
    VTColor m_color = VTColor(Qt::black);
    int m_resolution = 0;
    bool m_favoriteSelected = false;
};

} // namespace ColorPickerLib
