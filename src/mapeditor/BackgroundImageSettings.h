#pragma once

#include "mapeditor/MapEditorConstants.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

// The map's background picture: the path last asked for, the decoded image
// (none when the path is empty or could not be read), its placement and its
// opacity.
class BackgroundImageSettings
{
public:
    QString imagePath() const { return m_imagePath; }
    void setImagePath(const QString &path) { m_imagePath = path; }
    const QImage *image() const { return m_image.get(); }
    void setImage(std::unique_ptr<QImage> image) { m_image = std::move(image); }
    int scalingMode() const { return m_scalingMode; }
    void setScalingMode(int mode) { m_scalingMode = mode; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    QRect imageRect() const { return m_imageRect; }
    void setImageRect(const QRect &rect) { m_imageRect = rect; }
    // Stores the rectangle centred on the given rectangle's top-left corner.
    void setCentredImageRect(const QRect &rect);

    // Decodes the image at the path: only a readable regular file, no larger
    // than the decoding limits. Null, with the reason on the debug log,
    // otherwise.
    static std::unique_ptr<QImage> readImage(const QString &path);

private:
    QString m_imagePath;
    std::unique_ptr<QImage> m_image;
    int m_scalingMode = BackgroundImage::Fill;
    double m_opacity = 1.0;
    QRect m_imageRect;
};
