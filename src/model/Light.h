#pragma once

#include "color/OutputLevels.h"
#include "color/VTColor.h"
#include "model/DmxBytesCache.h"
#include "model/LightProperties.h"
#include "model/MapModel.h"
#include "model/Pose.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QObject>
#include <QString>

#include <array>

class ColorInLayouts;
class DeviceDictionary;
class MapNode;
namespace MapXml {
class TextWriter;
}
class PropertyMapper;

// One fixture on the map: where it sits, which output interface and port feed
// it, where its channels start in the port's DMX buffer, how its channels are
// laid out, which colour profile converts colours for it, and its device
// properties (display names and display values).
class Light : public QObject
{
    Q_OBJECT
public:
    // The largest real layouts: five colour channels, two bytes each, both
    // halves of a half/full fixture. Counts never exceed these.
    static constexpr int MaxColorChannels = 5;
    static constexpr int MaxDmxBytes = 2 * MaxColorChannels * 2;
    // Channels of one DMX universe: every byte a light writes lies below it.
    static constexpr int UniverseSize = 512;

    Light();
    // Reads a map-file fixture element, then completes the light.
    explicit Light(const QDomElement &element);
    explicit Light(const MapNode &element);
    ~Light() override;

    // Fixtures are placed side by side in memory (frames walk them all).
    static void *operator new(std::size_t size);
    static void operator delete(void *pointer, std::size_t size);
    static void *operator new(std::size_t, void *where) noexcept { return where; }
    static void operator delete(void *, void *) noexcept {}

    quint64 uid() const { return m_uid; }
    QString name() const { return m_name; }
    quint64 serialNumber() const { return m_serialNumber; }
    quint64 dataSupplyUid() const { return m_dataSupplyUid; }
    // The interface it names; the map reader moves it to an interface that
    // it gives a new uid.
    void setDataSupplyUid(quint64 uid) { m_dataSupplyUid = uid; }
    quint8 portNumber() const { return m_portNumber; }
    int dmxChannel() const { return m_dmxChannel; }
    int dmxChannelCount() const { return m_dmxChannelCount; }
    int colorChannelCount() const { return m_colorChannelCount; }
    int bytesPerChannel() const { return m_bytesPerChannel; }
    qint32 fixtureCode() const { return m_fixtureCode; }
    quint64 fixtureId() const { return m_fixtureId; }
    quint32 lightNumber() const { return m_lightNumber; }
    qint32 location() const { return m_location; }
    Pose pose() const { return m_pose; }
    bool huelockEnabled() const { return m_huelockEnabled; }
    int huelockProfileId() const { return m_huelockProfileId; }
    int huelockIoMode() const { return m_huelockIoMode; }
    int whiteInputMode() const { return m_whiteInputMode; }
    quint32 ledChemistry() const { return m_ledChemistry; }
    quint32 colorControlMode() const { return m_colorControlMode; }
    quint32 resolution() const { return m_resolution; }
    quint32 dimmingCurve() const { return m_dimmingCurve; }
    bool halfFullMode() const { return m_halfFullMode; }
    QString modelName() const { return m_modelName; }
    // A copy: the light keeps its properties in a compact list.
    QHash<QString, QString> properties() const { return m_properties.toHash(); }
    const QHash<QString, QString> &additionalData() const { return m_additionalData; }
    const VTColor &color() const { return m_color; }
    const QColor &displayColor() const { return m_displayColor; }
    bool hasColor() const { return m_color.spec != VTColor::Invalid; }
    bool hasDisplayColor() const { return m_displayColor.isValid(); }
    const DmxCacheKey &cacheKey() const { return m_cacheKey; }
    // Colour of the last conversion into DMX bytes; invalid until the first
    // write and after every layout or output-mode change.
    const VTColor &lastColor() const;

    // --- Per-frame colour ------------------------------------------------------
    // One effect's write of the output colour: a higher priority replaces
    // (laid over what is there by the colour's alpha), an equal priority is
    // averaged in, a lower one is ignored.
    void setColor(const VTColor &color, int priority);
    // The same for a colour written into many fixtures: converted into each
    // layout once, not once per fixture.
    inline void setColor(const ColorInLayouts &color, int priority);
    // The same effect's write of the colour painted on the map, by the same
    // rules; call it right after setColor for the same priority.
    void setDisplayColor(const QColor &color, int priority)
    {
        if (displayColorsWanted())
            writeDisplayColor(color, priority);
    }
    // The same with displayRgba8(color) already worked out: callers that
    // write one colour to many fixtures ask for its components once.
    void setDisplayColor(const QColor &color, QRgb rgba, int priority)
    {
        if (displayColorsWanted())
            writeDisplayColor(color, rgba, priority);
    }
    // False in a frame of a model whose display colours nobody asked for
    // (MapModel::requestDisplayColors): the display writes above then do
    // nothing, and effects may skip working the colours out. Always true
    // outside a model.
    bool displayColorsWanted() const { return !m_mapModel || m_mapModel->displayColorsWanted(); }
    void setColorAlpha(double alpha);
    // Master brightness: every level scaled by the factor, kind and channels
    // kept (VTColor::scaleBrightness: output levels dim their light).
    void scaleBrightness(double factor);
    // Start-of-frame state: the all-zero colour of the layout, black display
    // colour, no writes yet.
    void resetColor();
    // Writes the colour's bytes at the light's start channel; nothing when the
    // colour is invalid or the bytes do not fit in the buffer.
    void writeDmx(char *buffer, int length);
    // writeDmx, then resetColor: the output's one call per fixture and frame.
    inline void writeDmxThenReset(char *buffer, int length);
    // Asks the processor to start loading what writeDmx and resetColor use.
    void prefetchFrameState() const
    {
        prefetchForWriting(&m_displayColor, &m_lastDmxBytes + 1);
    }

    // The same for what setColor and setDisplayColor use: effects call it a
    // few fixtures ahead of the one they paint.
    void prefetchColorState() const
    {
        prefetchForWriting(&m_displayColor, &m_color + 1);
    }

    // The value stored under a display name; empty when absent.
    QString property(const QString &name) const;
    // 0-based index of the last channel the fixture uses (layout refreshed first).
    int lastDmxChannel();
    void setDmxChannel(int channel);
    void setPose(const Pose &pose);
    void setProperty(const QString &name, const QString &value);
    // Turns one stored property into the light's members; no signal.
    void applyProperty(const QString &name);
    // Recomputes the channel layout and the colour profile, and resets the
    // colour state for the new layout.
    void updateChannelLayout();
    // Holds the colour in the form the model's output wants: as output
    // levels (OutputLevels.h) where the model's profile output translates
    // this layout's colours, else in the layout's own colour. A change of
    // form starts the colour over from the layout's zero. The model calls
    // it when its profile output is switched.
    void refreshColorForm();
    void copyFrom(const Light &other);
    QString serialNumberText() const;

    // Bytes one colour occupies in the port buffer.
    int dmxByteCount() const { return m_dmxByteCount; }
    // True when the light's bytes lie wholly inside a buffer of that length:
    // never before its start, never past its end.
    bool dmxBytesFit(int bufferLength) const
    {
        const int span = m_dmxChannelCount > m_dmxByteCount ? m_dmxChannelCount : m_dmxByteCount;
        return m_dmxChannel >= 0 && m_dmxChannel + span <= bufferLength;
    }

    // False when the element gives a position or rotation that is not a
    // finite number, read as 0; positions are kept within the map's bounds.
    bool fromXml(const QDomNode &node);
    bool fromXml(const MapNode &node);
    QDomElement toXml(QDomDocument &doc) const;
    // The same element, straight into the map file's text.
    void writeXml(MapXml::TextWriter &writer) const;

    // What the map file holds of the fixture, as values and shared copies:
    // taken on the model's thread, it is written as the fixture's element on
    // any thread, however the fixture changes meanwhile (MapSnapshot).
    struct Saved
    {
        quint64 uid = 0;
        QString name;
        quint64 fixtureId = 0;
        quint64 dataSupplyUid = 0;
        quint64 serialNumber = 0;
        Pose pose;
        quint32 lightNumber = 0;
        qint32 fixtureCode = 0;
        qint32 dmxChannel = 0;
        qint32 huelockProfileId = 0;
        qint32 huelockIoMode = 0;
        quint8 portNumber = 0;
        LightProperties properties;
        QHash<QString, QString> additionalData;
        const DeviceDictionary *dictionary = nullptr;
        const PropertyMapper *mapper = nullptr;
    };
    Saved saved() const;
    static void writeXml(MapXml::TextWriter &writer, const Saved &saved);
    // Ask the processor to load what saved() reads: the fixture's values,
    // then (once those are in) the blocks its name and properties point to.
    // A snapshot of a hundred thousand fixtures asks some fixtures ahead,
    // so that their loads overlap rather than follow one another.
    void prefetchSaved() const
    {
        prefetchForReading(&m_dmxChannel, &m_dmxChannel + 1);
        prefetchForReading(&m_uid, &m_deviceDictionary + 1);
    }
    void prefetchSavedData() const
    {
        prefetchForReading(const_cast<QString &>(m_name).data_ptr().d_ptr());
        prefetchForReading(m_properties.block());
    }

    // The model whose signals of the same names the light's updates are
    // also emitted through (told directly: a connection per signal and
    // fixture costs more memory than the fixture); null ends that.
    void setMapModel(MapModel *model);
    MapModel *mapModel() const { return m_mapModel; }

    // Output order: supply address, port, DMX address, serial number. False
    // when either light's supply is not in the model.
    virtual bool operator<(const Light &other) const;

    static bool lessByX(const Light *a, const Light *b);
    static bool lessByY(const Light *a, const Light *b);

signals:
    void msg(QString s);
    void updatedLight(qulonglong UID);
    void updatedLightPosition(qulonglong UID);
    void updatedLightProperty(qulonglong UID, QString propertyName, QString propertyValue);

private:
    // Asks the processor to load every cache line of [begin, end) for reading.
    static void prefetchForReading(const void *begin, const void *end)
    {
#if defined(__GNUC__)
        const char *first = static_cast<const char *>(begin);
        const char *last = static_cast<const char *>(end) - 1;
        for (const char *line = first; line <= last; line += 64)
            __builtin_prefetch(line, 0);
        __builtin_prefetch(last, 0);
#else
        Q_UNUSED(begin);
        Q_UNUSED(end);
#endif
    }
    // The one line at the address, if any.
    static void prefetchForReading(const void *address)
    {
#if defined(__GNUC__)
        if (address)
            __builtin_prefetch(address, 0);
#else
        Q_UNUSED(address);
#endif
    }

    // Asks the processor to load every cache line of [begin, end) for writing.
    static void prefetchForWriting(const void *begin, const void *end)
    {
#if defined(__GNUC__)
        const char *first = static_cast<const char *>(begin);
        const char *last = static_cast<const char *>(end) - 1;
        for (const char *line = first; line <= last; line += 64)
            __builtin_prefetch(line, 1);
        __builtin_prefetch(last, 1);
#else
        Q_UNUSED(begin);
        Q_UNUSED(end);
#endif
    }

    template<typename Writer>
    static void writeElement(Writer &writer, const Saved &saved);
    void finishReading();
    template<typename Node>
    bool readElement(const Node &node);
    template<typename Node>
    void readProperties(const Node &node);
    template<typename Node>
    void readAdditionalData(const Node &node);
    void applyStartupChannel(const QString &name);
    void applyDeviceInfo();
    quint32 mappedValue(const QString &name) const;
    OutputLevels::FixtureLayout fixtureLayout() const;
    // The model sends this light's colours through its colour profile.
    bool sendsThroughProfile() const;
    void refreshZeroColor();
    // The light's update signals, and the model's of the same names.
    void notifyUpdated();
    void notifyPositionUpdated();
    void notifyPropertyUpdated(const QString &name, const QString &value);
    template<typename Top>
    void writeColor(const Top &top, int priority);
    void writeDisplayColor(const QColor &color, int priority);
    inline void writeDisplayColor(const QColor &color, QRgb rgba, int priority);
    // The layout half of the cache key, from the layout members; the bytes
    // of the last conversion no longer count.
    void refreshCacheKey();
    inline void convertColor();
    // The bodies of writeDmx and resetColor, which writeDmxThenReset joins.
    inline void writeFrameDmx(char *buffer, int length);
    inline void resetFrameState();

    // Everything a frame reads and writes, together at the front (fixtures
    // sit on 64-byte boundaries): with tens of thousands of fixtures a frame
    // walks, each fixture costs a few cache lines, not one per member. The
    // effects' writes touch only the first two lines: the display colour,
    // the model (asked whether display colours are wanted) and the write
    // state beside the QObject members, then the colour, which fills the
    // second line. The output adds the next two: the last conversion's
    // colour and layout, then what the rest of the fourth line holds.
    // (LightFrameWrite.h checks these places.)
    QColor m_displayColor;
    // The display colour's 8-bit components (displayRgba8), kept beside it
    // so that blending over it need not ask the colour for them.
    QRgb m_displayRgba = 0;
    qint32 m_displayPriority = 0;
    MapModel *m_mapModel = nullptr;
    qint32 m_colorPriority = 0;
    quint32 m_colorWriteCount = 0;
    bool m_firstColorWrite = true;
    bool m_firstDisplayWrite = true;
    // The key's colour is the colour of the last conversion (lastColor):
    // false until the first write and after every layout change.
    bool m_lastColorValid = false;
    quint8 m_portNumber = 0;
    // Bytes of one colour in the port buffer, kept with the layout, and the
    // fixture's channels (both at most MaxDmxBytes).
    qint16 m_dmxByteCount = 3;
    qint16 m_dmxChannelCount = 3;
    VTColor m_color;
    // Also the colour and output mode of the last conversion, which an
    // unchanged frame compares against, and the layout that conversions
    // read (refreshCacheKey keeps it equal to the layout members).
    DmxCacheKey m_cacheKey;
    // The all-zero colour of the current layout (shared by the fixtures of
    // that layout), kept so that the per-frame reset is a plain copy.
    const VTColor *m_zeroColor = nullptr;
    qint32 m_dmxChannel = 0;
    DmxBytesCache::Block m_lastDmxBytes {};

    quint64 m_uid = 0;
    QString m_name;
    quint32 m_lightNumber = 0;
    quint64 m_dataSupplyUid = 0;
    quint64 m_fixtureId = 0;
    qint32 m_fixtureCode = 0;
    Pose m_pose;
    quint32 m_dimmingCurve = 0;
    quint32 m_resolution = 1;
    quint32 m_colorControlMode = 0;
    quint32 m_ledChemistry = 0;
    qint32 m_location = 0;
    QString m_modelName;
    LightProperties m_properties;
    QHash<QString, QString> m_additionalData;
    PropertyMapper *m_propertyMapper;
    DeviceDictionary *m_deviceDictionary;
    quint64 m_serialNumber = 0xFFFFFFFFu;
    qint32 m_colorChannelCount = 3;
    qint32 m_bytesPerChannel = 1;
    bool m_huelockEnabled = false;
    qint32 m_huelockProfileId = 0;
    qint32 m_huelockIoMode = 0;
    bool m_halfFullMode = false;
    qint32 m_whiteInputMode = 1;
};

// Fixtures sit side by side in 64-byte slots: a few bytes more cost a line.
static_assert(sizeof(Light) <= 512, "a fixture fills eight cache lines at most");
static_assert(Light::MaxDmxBytes == DmxBytesCache::BlockSize,
              "a cache entry holds the bytes of the widest layout");

#include "model/LightColorWrite.h"
#include "model/LightFrameWrite.h"
