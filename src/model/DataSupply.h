#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <vector>

class DeviceDictionary;
class Light;
class MapModel;
class MapNode;
namespace MapXml {
class TextWriter;
}
class PropertyMapper;

// One output interface of the map: a network node or device that drives
// fixtures over one or more DMX ports. It knows how it is addressed, which
// fixtures it feeds (by uid) and its ports, each with a number, a type,
// flags, a start code and a DMX buffer of one universe.
class DataSupply : public QObject
{
    Q_OBJECT
public:
    enum Type { DravoIp = 2, DravoBroadcast = 3, Sacn = 6, SacnAlternate = 7, UsbDevice = 8 };

    static constexpr int BufferSize = 512;
    using PortBuffer = std::array<char, BufferSize>;

    // One port; the ports of a supply are held by index.
    struct Port
    {
        quint8 number = 1;      // 1-based port number
        quint8 type = 1;
        quint16 startCode = 0;
        quint32 flags = 0;
        qint32 frameSize = BufferSize;
        // The payload handed out with the port's frames, reused from frame
        // to frame while no receiver keeps it. Beside the fields above, so
        // that sending a frame again reads one line of each port.
        QByteArray frame;
        PortBuffer buffer {};
    };

    explicit DataSupply(int type);
    // Reads a map-file output interface element.
    DataSupply(int type, const QDomElement &element);
    ~DataSupply() override;

    virtual bool operator<(const DataSupply &other) const;

    // Reads the element; false when the element describes an interface that
    // cannot exist (more ports than the port count holds, a DMX buffer larger
    // than a universe), with the reason in *error. Values that do not parse
    // fall back to defaults.
    bool fromXml(const QDomNode &node, QString *error = nullptr);
    bool fromXml(const MapNode &node, QString *error = nullptr);
    QDomElement toXml(QDomDocument &doc) const;
    // The same element, straight into the map file's text.
    void writeXml(MapXml::TextWriter &writer) const;

    // What the map file holds of the interface, as values (see Light::Saved).
    struct SavedPort
    {
        quint8 number;
        quint8 type;
        quint32 flags;
    };
    struct Saved
    {
        quint64 uid = 0;
        quint64 serialNumber = 0;
        QString name;
        QString ipAddress;
        QString macAddress;
        QString versionString;
        QString family;
        std::vector<SavedPort> ports;
        QList<quint64> lightUids;
        QHash<QString, QString> properties;
        qint32 type = 0;
        quint32 universe = 0;
        qint32 dmxBufferSize = 0;
        quint16 protocolVersion = 0;
        const DeviceDictionary *dictionary = nullptr;
        const PropertyMapper *mapper = nullptr;
    };
    Saved saved() const;
    static void writeXml(MapXml::TextWriter &writer, const Saved &saved);

    bool setMapModel(MapModel *model);
    MapModel *mapModel() const { return m_mapModel; }

    void resolveLights();
    QList<Light *> lights();
    QList<quint64> lightUids() const { return m_lightUids; }
    QList<quint64> lightsOnPort(quint8 portNumber);

    int portCount() const { return int(m_ports.size()); }
    quint8 portNumber(uint index) const { return m_ports[index].number; }
    const Port &port(int index) const { return m_ports[size_t(index)]; }
    void setPortCount(int count);
    void buildPortMap();
    int highestPortNumber() const { return int(m_portMap.size()); }
    // Port index of each 1-based port number: entry n - 1 for number n.
    const std::vector<quint8> &portMap() const { return m_portMap; }

    quint64 uid() const { return m_uid; }
    // Before it joins a model: the map reader gives an interface whose uid
    // an earlier one holds a new one.
    void setUid(quint64 uid) { m_uid = uid; }
    int type() const { return m_type; }
    QString name() const { return m_name; }
    quint64 serialNumber() const { return m_serialNumber; }
    bool missing() const { return m_missing; }
    int dmxBufferSize() const { return m_dmxBufferSize; }
    quint16 protocolVersion() const { return m_protocolVersion; }
    quint32 universe() const { return m_universe; }
    QString macAddress() const { return m_macAddress; }
    QHostAddress ipAddress() const { return m_ipAddress; }
    QString versionString() const { return m_versionString; }
    QString family() const { return m_family; }
    QString sourceName() const { return m_sourceName; }
    QString sourceAddress() const { return m_sourceAddress; }
    void setSourceName(const QString &name) { m_sourceName = name; }
    void setSourceAddress(const QString &address) { m_sourceAddress = address; }

    QString ipAddressString() const;
    QString sftVersionText() const;

    const QHash<QString, QString> &properties() const { return m_properties; }
    QString property(const QString &name) const { return m_properties.value(name); }
    bool hasProperty(const QString &name) const { return m_properties.contains(name); }
    void setProperty(const QString &name, const QString &value);
    void copyPropertiesFrom(const DataSupply &other);

    // Sizes each port's frame from the last channel of the fixtures routed to
    // it (the map loader runs it once the whole file is read). Frames are
    // sized again by themselves whenever the fixtures' channels, layouts or
    // the fixture list change.
    void updateBufferSizes();
    // One frame with every byte set to the value, on every port.
    bool sendFill(quint8 value);

    // A number this interface sends frames under to its address: a Dravo
    // port, an sACN universe or an Art-Net port-address.
    enum class NumberKind { DravoPort, SacnUniverse, ArtNetPortAddress };
    struct SentNumber
    {
        NumberKind kind;
        quint8 number;
    };
    // Every number the frames go out under, once each; none for frames that
    // go to no one address (broadcast, USB) or carry no number (DMX-out).
    QList<SentNumber> sentNumbers() const;

signals:
    void msg(const QString &s);
    void updatedDataSupply(qulonglong uid);
    void updatedDataSupplyProperty(qulonglong uid, QString name, QString value);
    void updatedLightProperty(qulonglong uid, QString propertyName, QString propertyValue);
    void signalSendDmxFrame(QString ip, ushort startCode, ushort timerVal, QByteArray dmxData);
    void signalSendBroadcastDmxFrame(uint universe, ushort startCode, ushort timerVal, QByteArray dmxData);
    void signalSendPortOut(QString ip, uint universe, uchar port, ushort flags, ushort startCode, QByteArray dmxData);
    void signalSendBroadcastPortOut(uint universe, uchar port, ushort flags, ushort startCode, QByteArray dmxData);
    void signalSendSetValue(QString ipAddress, qulonglong serialNumber, QString propertyName, QString propertyValue);
    void signalSendSACNData(QString ip, QByteArray dmxData, uchar port = 1);
    void signalSendArtNetData(QString ip, QByteArray dmxData, uchar port = 1);
    void signalSendBufferByUSBPortIndex(qulonglong serialNumber, int portIndex, QByteArray dmxData);

public slots:
    void addLight(qulonglong uid);
    void removeLight(qulonglong uid);
    bool lightsOff();
    bool lightsOn();
    // Grows the recorded buffer size; it never exceeds one universe.
    void setDMXBufSize(int size);
    // Writes the fixtures' bytes into the port buffers, emits the frames and
    // resets every written fixture for the next frame. False when there is
    // nothing to send.
    bool updateLights();

public:
    // updateLights in three steps, so that a model can write many supplies'
    // frames at once. prepareFrame, on the model's thread, re-resolves the
    // fixtures and sizes the frames where the model changed; false when
    // there is nothing to send. writeFrame writes the fixtures' bytes into
    // the port buffers and payloads and resets the fixtures: it touches
    // nothing but this supply and the fixtures it routes, so supplies that
    // share no fixture can write on different threads at once. emitFrames,
    // on the model's thread again, emits the send requests.
    bool prepareFrame();
    void writeFrame();
    void emitFrames();
    // The payloads of the last frame still fit the fixtures and ports: no
    // resolution or sizing is owed (emitFrames may send them again).
    bool lastFrameCurrent() const;
    // writeFrame for the ports [first, end) alone: their fixtures, buffers
    // and payloads. Ranges that share no port can be written on different
    // threads at once, so one large supply can be split over several.
    void writePorts(int first, int end);
    // The fixtures routed to a port (as of the last prepareFrame).
    int routesOnPort(int index) const
    {
        return int(m_portFirstRoute[size_t(index) + 1] - m_portFirstRoute[size_t(index)]);
    }
    // Whether a routed fixture names another output interface as its own
    // (a fixture listed by two): such a supply's frames are written alone.
    bool routesForeignLights() const { return m_routesForeignLights; }

private:
    // Makes the address text again; after every change of the address.
    void refreshIpAddressText();
    template<typename Writer>
    static void writeElement(Writer &writer, const Saved &saved);
    template<typename Node>
    bool readElement(const Node &node, QString *error);
    template<typename Node>
    bool readPortList(const Node &node, QString *error);
    // Announces why the element is refused; false.
    bool refuseElement(const QString &reason, QString *error);
    template<typename Node>
    void readPort(Port &port, const Node &node);
    template<typename Node>
    void readProperties(const Node &node);
    void moveLight(Light *light, qint64 channel);
    // Port index a fixture's 0-based port number routes to, or -1.
    int routedPort(const Light &light) const;
    // Whether the port map routes the port's own number to it: of ports
    // that share a number only the last does, and only it sends frames.
    bool routesItsNumber(size_t index) const;
    // Logs each port number that more than one port carries.
    void announceSharedPortNumbers();
    // Frame sizes from the fixtures' last channels; with refreshLayouts the
    // fixtures recompute their channel layouts first.
    void sizeFrames(bool refreshLayouts);
    bool frameSizesCurrent() const;
    // Copies the first `size` bytes of port i's buffer into its payload.
    void writePayload(Port &port, int size);
    // Emits a frame: in a model, as the model's signal, which the program
    // listens to (relayed through the supply's own, each datagram of every
    // frame took two deliveries); the supply's own outside a model.
    template<typename... Params, typename... Args>
    void emitFrameSignal(void (DataSupply::*own)(Params...), void (MapModel::*relayed)(Params...),
                         Args &&...args);

    qint32 m_dmxBufferSize;
    QList<quint64> m_lightUids;
    std::vector<Light *> m_resolvedLights;
    qint32 m_resolvedCount = 0;
    bool m_lightsResolved = false;
    qint32 m_type;
    quint64 m_uid;
    QString m_name;
    bool m_missing = false;
    MapModel *m_mapModel = nullptr;
    std::vector<Port> m_ports;
    std::vector<quint8> m_portMap;
    QHash<QString, QString> m_properties;
    PropertyMapper *m_propertyMapper;
    DeviceDictionary *m_deviceDictionary;
    QString m_macAddress;
    QHostAddress m_ipAddress;
    quint64 m_serialNumber;
    quint16 m_protocolVersion;
    quint32 m_universe = 0;
    QString m_versionString;
    QString m_family;
    QString m_sourceAddress;
    QString m_sourceName;
    qint64 m_sortKey = 0;
    // The address text of every frame, made whenever the address is set
    // (comparing addresses every frame cost more than the frame's use of it).
    QString m_ipAddressText;
    // The known fixtures that a port carries, with the index of that port;
    // built with the frame sizes. Port after port, each port's in list order
    // (fixtures overlap only within a port, where the later one wins).
    struct Route
    {
        Light *light;
        size_t port;
    };
    std::vector<Route> m_routes;
    // Port i's routes are [m_portFirstRoute[i], m_portFirstRoute[i + 1]).
    std::vector<size_t> m_portFirstRoute = std::vector<size_t>(2, 0);
    // What the frame sizes and routes were last computed from.
    bool m_frameSizesStale = true;
    bool m_routesForeignLights = false;
    quint64 m_sizedLightRevision = 0;
    quint64 m_sizedMembershipRevision = 0;
};
