#pragma once

#include "color/VTColor.h"
#include "show/Effect.h"
#include "show/effects/GroupLights.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

// A folder of image files played as a frame animation on the fixtures of
// the target group: the group's bounding box is stretched over the frame,
// each fixture takes the pixel under its position, and the frames follow one
// another at a fixed rate, looping. Frames are decoded while playing or,
// with preload, sampled once at loading into a table of 3 bytes per fixture.
class FlashEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(QString m_animationDir READ animationDir WRITE setAnimationDir)
    Q_PROPERTY(QVariant m_loadButton READ loadButton WRITE setLoadButton)
    Q_PROPERTY(bool m_preload READ preload WRITE setPreload)
    Q_PROPERTY(QString m_frameCount READ frameCount)
    Q_PROPERTY(uint m_fps READ fps WRITE setFps)
    Q_PROPERTY(QString m_imageSize READ imageSize)
    Q_PROPERTY(QString m_outputSize READ outputSize)
    Q_PROPERTY(double m_xOffset READ xOffset WRITE setXOffset)
    Q_PROPERTY(double m_yOffset READ yOffset WRITE setYOffset)
    Q_PROPERTY(double m_scale READ scale WRITE setScale)
    Q_PROPERTY(bool m_smooth READ smooth WRITE setSmooth)
    Q_PROPERTY(VTColor m_transparentColor READ transparentColor WRITE setTransparentColor)
    Q_PROPERTY(bool m_transparentEnabled READ transparentEnabled WRITE setTransparentEnabled)
public:
    static constexpr quint32 DefaultFps = 40;
    static constexpr double DefaultScale = 1.0;

    FlashEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    // One pass through the frames; 0 at a frame rate of 0.
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    // The target list (GroupLights::runs).
    LightRuns writtenLights() const override;
    // Pixels are opaque; the colour taken for transparent is not.
    bool paintsOpaque(double transparency) const override;
    // Stale targets: the frame reloads the frames, which may change their
    // count.
    bool changesTimesInFrame() const override;
    void fromXml(const QDomNode *node) override;

    // Each writer does nothing when the value is unchanged.
    QString animationDir() const { return m_animationDir; }
    // Stored without the characters a show file cannot carry (StorableText).
    void setAnimationDir(const QString &folder);
    // Reads as the frames-loaded flag; any write reloads the frames.
    QVariant loadButton() const { return m_framesLoaded; }
    void setLoadButton(const QVariant &value);
    bool preload() const { return m_preload; }
    void setPreload(bool preload);
    QString frameCount() const { return QString::number(m_numFrames); }
    uint fps() const { return m_fps; }
    void setFps(uint fps);
    QString imageSize() const { return m_imageSize; }
    QString outputSize() const { return m_outputSize; }
    double xOffset() const { return m_xOffset; }
    void setXOffset(double pixels);
    double yOffset() const { return m_yOffset; }
    void setYOffset(double pixels);
    double scale() const { return m_scale; }
    void setScale(double scale);
    bool smooth() const { return m_smooth; }
    void setSmooth(bool smooth) { m_smooth = smooth; }
    VTColor transparentColor() const { return m_transparentColor; }
    void setTransparentColor(const VTColor &color);
    bool transparentEnabled() const { return m_transparentEnabled; }
    void setTransparentEnabled(bool enabled) { m_transparentEnabled = enabled; }

    bool framesLoaded() const { return m_framesLoaded; }
    int numFrames() const { return m_numFrames; }
    int frameIndex() const { return m_frameIndex; }
    // File names of the frames in play order.
    const QStringList &frameFiles() const { return m_frameFiles; }
    int lightCount() const { return m_targets.count(); }
    const std::vector<int> &sampleX() const { return m_sampleX; }
    const std::vector<int> &sampleY() const { return m_sampleY; }

public slots:
    void handleLoadClicked();
    void loadFrames();

signals:
    void updateFrameCount(QString frameCount);
    void updateImageSize(QString imageSize);
    void updateOutputSize(QString outputSize);
    void initializeProgressDialog(int count);
    void updateProgressDialog(int count);

private:
    using FrameTable = std::vector<quint8>;

    // A frame table decoded while playing without preload, kept while the
    // neighbouring frames are shown.
    struct DecodedFrame
    {
        int index = -1;
        quint64 lastUse = 0;
        FrameTable table;
    };

    void computeSamplePositions();
    // Decodes frame i's file into m_frameImage (a null image when the file is
    // not a readable image).
    void readFrame(int index);
    // The fixtures' pixels of m_frameImage; black outside the image.
    void sampleFrame(FrameTable &table) const;
    const FrameTable &playbackTable(int index);
    void dropDecodedFrames();

    QString m_animationDir;
    bool m_preload = false;
    quint32 m_fps = DefaultFps;
    QString m_imageSize;
    QString m_outputSize;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    double m_scale = DefaultScale;
    bool m_smooth = true;
    VTColor m_transparentColor;
    bool m_transparentEnabled = false;
    QStringList m_frameFiles;
    QString m_dirPrefix;
    QImage m_frameImage;
    std::vector<FrameTable> m_frames;
    int m_numFrames = 0;
    int m_frameIndex = 0;
    bool m_framesLoaded = false;
    GroupLights m_targets;
    std::vector<int> m_sampleX;
    std::vector<int> m_sampleY;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::array<DecodedFrame, 3> m_decoded;
    quint64 m_decodeClock = 0;
};
