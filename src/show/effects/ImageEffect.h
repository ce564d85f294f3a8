#pragma once

#include "color/VTColor.h"
#include "show/Effect.h"
#include "show/effects/GroupLights.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <vector>

// A still image under the map: each fixture of the target group takes the
// colour of the image pixel under its position on a raster of 12 map units
// per cell, centred on the middle of the group's bounding box. Once per
// cycle the image moves from a start point to an end point and zooms from a
// start scale to an end scale.
class ImageEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(QString m_imageFile READ imageFile WRITE setImageFile)
    Q_PROPERTY(QString m_imageSize READ imageSize)
    Q_PROPERTY(QVariant m_loadButton READ loadButton WRITE setLoadButton)
    Q_PROPERTY(double m_cycletime READ cycleTime WRITE setCycleTime)
    Q_PROPERTY(double m_startX READ startX WRITE setStartX)
    Q_PROPERTY(double m_startY READ startY WRITE setStartY)
    Q_PROPERTY(double m_endX READ endX WRITE setEndX)
    Q_PROPERTY(double m_endY READ endY WRITE setEndY)
    Q_PROPERTY(double m_startScale READ startScale WRITE setStartScale)
    Q_PROPERTY(double m_endScale READ endScale WRITE setEndScale)
    Q_PROPERTY(bool m_smooth READ smooth WRITE setSmooth)
    Q_PROPERTY(bool m_transparentEnabled READ transparentEnabled WRITE setTransparentEnabled)
    Q_PROPERTY(VTColor m_transparentColor READ transparentColor WRITE setTransparentColor)
    Q_PROPERTY(VTColor m_bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QString m_outputSize READ outputSize)
public:
    static constexpr double DefaultCycleTime = 5.0;
    static constexpr double DefaultScale = 1.0;

    ImageEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    // The target list (GroupLights::runs).
    LightRuns writtenLights() const override;
    // Pixels are opaque; the background may not be, nor the colour taken
    // for transparent.
    bool paintsOpaque(double transparency) const override;
    void fromXml(const QDomNode *node) override;

    QString imageFile() const { return m_imageFile; }
    // Stores the path and loads the image. The path is stored without the
    // characters a show file cannot carry (StorableText), and the image is
    // looked for under the name stored, as the saved show will name it: a
    // name that loses characters so finds no picture, like any other
    // missing one.
    void setImageFile(const QString &path);
    QString imageSize() const { return m_imageSize; }
    // Reads as the image-loaded flag; any write reloads the image.
    QVariant loadButton() const { return m_imageLoaded; }
    void setLoadButton(const QVariant &value);
    double cycleTime() const { return m_cycletime; }
    void setCycleTime(double seconds);
    double startX() const { return m_startX; }
    void setStartX(double x) { m_startX = x; }
    double startY() const { return m_startY; }
    void setStartY(double y) { m_startY = y; }
    double endX() const { return m_endX; }
    void setEndX(double x) { m_endX = x; }
    double endY() const { return m_endY; }
    void setEndY(double y) { m_endY = y; }
    double startScale() const { return m_startScale; }
    void setStartScale(double scale) { m_startScale = scale; }
    double endScale() const { return m_endScale; }
    void setEndScale(double scale) { m_endScale = scale; }
    bool smooth() const { return m_smooth; }
    void setSmooth(bool smooth) { m_smooth = smooth; }
    bool transparentEnabled() const { return m_transparentEnabled; }
    void setTransparentEnabled(bool enabled) { m_transparentEnabled = enabled; }
    VTColor transparentColor() const { return m_transparentColor; }
    void setTransparentColor(const VTColor &color) { m_transparentColor = color; }
    VTColor bgColor() const { return m_bgColor; }
    void setBgColor(const VTColor &color) { m_bgColor = color; }
    QString outputSize() const { return m_outputSize; }

    bool imageLoaded() const { return m_imageLoaded; }
    int lightCount() const { return m_targets.count(); }
    // Each fixture's raster cell: its offset from the middle of the box in
    // cells, rounded down.
    const std::vector<int> &cellX() const { return m_cellX; }
    const std::vector<int> &cellY() const { return m_cellY; }

signals:
    void updateImageSizeLabel(QString s);
    void updateOutputSizeLabel(QString s);

private:
    struct Sample
    {
        VTColor output;
        QColor shown;
    };

    void loadImage();
    void computeCells();
    // The pixel at (x, y); false outside the image.
    bool pixelAt(int x, int y, QRgb &pixel) const;
    QRgb pixelOr(int x, int y, QRgb outside) const;
    bool isTransparent(QRgb pixel) const;
    void sampleNearest(double u, double v, Sample &sample) const;
    void sampleSmooth(double u, double v, Sample &sample) const;

    QString m_imageFile;
    QString m_imageSize;
    double m_cycletime = DefaultCycleTime;
    double m_startX = 0.0;
    double m_startY = 0.0;
    double m_endX = 0.0;
    double m_endY = 0.0;
    double m_startScale = DefaultScale;
    double m_endScale = DefaultScale;
    bool m_smooth = true;
    bool m_transparentEnabled = false;
    VTColor m_transparentColor;
    VTColor m_bgColor;
    QString m_outputSize;
    // Held as 32-bit RGB, so that a frame reads pixels straight from the
    // scan lines whatever the file's format.
    QImage m_image;
    bool m_imageLoaded = false;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    GroupLights m_targets;
    std::vector<int> m_cellX;
    std::vector<int> m_cellY;
    // Per frame: the background as an opaque pixel and as shown.
    QRgb m_bgRgb = 0;
    QColor m_bgShown;
    // Per frame of a fade: the alpha its transparency gives every opaque
    // sample, stored and as shown, worked out once rather than per fixture.
    TransparentAlpha m_fadeAlpha;
};
