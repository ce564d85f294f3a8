/*
 * Keeps the state of one output interface: its fixtures, ports, properties and addresses, and how
 * they are read from and written to the map file. Fixtures are listed by uid and looked up in the
 * map model when first needed, so without a model there are none to move or size. sizeFrames then
 * routes each fixture to a port through the port map and derives every port's frame size from its
 * fixtures. Changes to the fixture list or the ports only mark these results as stale. Reading
 * fills the members directly, while writing works from a snapshot taken by saved().
 */
#include "model/DataSupply.h"

#include "color/FixtureProfileDatabase.h"

#include "model/DeviceDictionary.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapXml.h"
#include "model/ModelConstants.h"
#include "model/PropertyMapper.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Counting starts at 1, so a value-initialised tag, 0, equals no enumerator. The port readers look
// up unknown names with Supply as the fallback, a tag they take no action on.
enum class SupplyTag {
    Type = 1, Supply, Name, Self, Light, Missing, SerialNumber, Universe, IpAddress, MacAddress,
    DmxBufferSize, Version, VersionString, Family, PortList, Port, PortNumber, PortType, PortFlags,
    Properties,
};

// Tag names of the output interface element and its ports, short and long,
// to their meaning.
const QHash<QString, SupplyTag> &supplyTagTable()
{
    // Built once, on the first call, and shared by the element reader and both port readers.
    // Initialisation of a function's static is thread-safe in C++. A new spelling needs only a row
    // here, but a new tag also needs a case in readElement.
    static const QHash<QString, SupplyTag> table = {
        {SupplyTags::Type, SupplyTag::Type},                   {SupplyTags::TypeLong, SupplyTag::Type},
        {SupplyTags::Supply, SupplyTag::Supply},               {SupplyTags::SupplyLong, SupplyTag::Supply},
        {SupplyTags::Name, SupplyTag::Name},                   {SupplyTags::NameLong, SupplyTag::Name},
        {SupplyTags::Self, SupplyTag::Self},                   {SupplyTags::SelfLong, SupplyTag::Self},
        {SupplyTags::Light, SupplyTag::Light},                 {SupplyTags::LightLong, SupplyTag::Light},
        {SupplyTags::Missing, SupplyTag::Missing},             {SupplyTags::MissingLong, SupplyTag::Missing},
        {SupplyTags::SerialNumber, SupplyTag::SerialNumber},   {SupplyTags::SerialNumberLong, SupplyTag::SerialNumber},
        {SupplyTags::Universe, SupplyTag::Universe},           {SupplyTags::UniverseLong, SupplyTag::Universe},
        {SupplyTags::IpAddress, SupplyTag::IpAddress},         {SupplyTags::IpAddressLong, SupplyTag::IpAddress},
        {SupplyTags::MacAddress, SupplyTag::MacAddress},       {SupplyTags::MacAddressLong, SupplyTag::MacAddress},
        {SupplyTags::DmxBufferSize, SupplyTag::DmxBufferSize}, {SupplyTags::DmxBufferSizeLong, SupplyTag::DmxBufferSize},
        {SupplyTags::Version, SupplyTag::Version},             {SupplyTags::VersionLong, SupplyTag::Version},
        {SupplyTags::VersionString, SupplyTag::VersionString}, {SupplyTags::VersionStringLong, SupplyTag::VersionString},
        {SupplyTags::Family, SupplyTag::Family},
        {SupplyTags::PortList, SupplyTag::PortList},           {SupplyTags::PortListLong, SupplyTag::PortList},
        {SupplyTags::Port, SupplyTag::Port},                   {SupplyTags::PortLong, SupplyTag::Port},
        {SupplyTags::PortNumber, SupplyTag::PortNumber},       {SupplyTags::PortNumberLong, SupplyTag::PortNumber},
        {SupplyTags::PortType, SupplyTag::PortType},           {SupplyTags::PortTypeLong, SupplyTag::PortType},
        {SupplyTags::PortFlags, SupplyTag::PortFlags},         {SupplyTags::PortFlagsLong, SupplyTag::PortFlags},
        {SupplyTags::Properties, SupplyTag::Properties},
    };
    return table;
}

// Smallest frame a port sends, and the bytes sent beyond its last channel.
constexpr int MinimumFrameSize = 24;
constexpr int FrameTail = 16;

// Channels are 16-bit on the devices: offsets wrap at 65536.
qint64 wrap16(qint64 value)
{
    // The mask also brings negative values into 0 to 65535: an address of 0, made zero-based, is
    // -1 and becomes 65535.
    return value & 0xFFFF;
}

// Property names and mode values are matched without regard to case, so either spelling of a name
// sets off the same moves in setProperty.
bool sameText(const QString &a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A new supply starts with one port. The address text and the port map are derived from other
// members, so both have to be made here before a getter or a route reads them.
DataSupply::DataSupply(int type)
    : m_dmxBufferSize(SupplyDefaults::DmxBufferSize)
    , m_type(type)
    , m_uid(SupplyDefaults::Uid)
    , m_name(SupplyDefaults::Name)
    , m_ports(1)
    , m_propertyMapper(PropertyMapper::instance())
    , m_deviceDictionary(DeviceDictionary::instance())
    , m_macAddress(SupplyDefaults::MacAddress)
    , m_ipAddress(QString(SupplyDefaults::IpAddress))
    , m_serialNumber(SupplyDefaults::SerialNumber)
    , m_protocolVersion(SupplyDefaults::ProtocolVersion)
{
    refreshIpAddressText();
    buildPortMap();
}

// Delegating first gives every member its default, which stays wherever the element has no
// matching tag. Nothing can be connected to the supply yet, so a caller that wants the reason for
// a refusal builds an empty supply and calls fromXml itself.
DataSupply::DataSupply(int type, const QDomElement &element)
    : DataSupply(type)
{
    fromXml(element);
}

DataSupply::~DataSupply() = default;

// Only the sort key counts: supplies with equal keys are equivalent to a sort, whatever their uid
// or name.
bool DataSupply::operator<(const DataSupply &other) const
{
    return m_sortKey < other.m_sortKey;
}

// --- Model and lights -----------------------------------------------------------

// The supply's signals reach the rest of the application through the model,
// relayed on the emitting thread: a frame ticking on its own thread hands its
// datagrams on inside the frame (queued, they would leave later from the GUI
// thread, each as a copied event). A supply handed to a second model stops
// relaying to the first, so no frame or announcement is delivered twice.
bool DataSupply::setMapModel(MapModel *model)
{
    // A null model is refused and the present link stays as it is; passing null does not detach
    // the supply.
    if (!model)
        return false;
    // Also needed when the same model is set again, since connecting twice would deliver each
    // signal twice. The null arguments drop every connection from this supply to that model,
    // wherever it was made.
    if (m_mapModel)
        disconnect(this, nullptr, m_mapModel, nullptr);
    m_mapModel = model;
    const Qt::ConnectionType relay = Qt::DirectConnection;
    connect(this, &DataSupply::updatedDataSupply, model, &MapModel::updatedDataSupply, relay);
    connect(this, &DataSupply::updatedLightProperty, model, &MapModel::updatedLightProperty, relay);
    connect(this, &DataSupply::signalSendDmxFrame, model, &MapModel::signalSendDmxFrame, relay);
    connect(this, &DataSupply::signalSendBroadcastDmxFrame,
            model, &MapModel::signalSendBroadcastDmxFrame, relay);
    connect(this, &DataSupply::signalSendPortOut, model, &MapModel::signalSendPortOut, relay);
    connect(this, &DataSupply::signalSendBufferByUSBPortIndex,
            model, &MapModel::signalSendBufferByUSBPortIndex, relay);
    connect(this, &DataSupply::signalSendBroadcastPortOut,
            model, &MapModel::signalSendBroadcastPortOut, relay);
    connect(this, &DataSupply::signalSendSetValue, model, &MapModel::signalSendSetValue, relay);
    connect(this, &DataSupply::signalSendSACNData, model, &MapModel::signalSendSACNData, relay);
    connect(this, &DataSupply::signalSendArtNetData, model, &MapModel::signalSendArtNetData, relay);
    connect(this, &DataSupply::msg, model, &MapModel::msg, relay);
    // The pointers found so far belong to the previous model. The next call of lights() or
    // sizeFrames looks every uid up again.
    m_lightsResolved = false;
    return true;
}

void DataSupply::addLight(qulonglong uid)
{
    // Adding a uid twice changes nothing, but the update is announced either way.
    if (!m_lightUids.contains(uid)) {
        m_lightUids.append(uid);
        m_lightsResolved = false;
        m_frameSizesStale = true;
    }
    emit updatedDataSupply(m_uid);
}

void DataSupply::removeLight(qulonglong uid)
{
    // A uid that is not listed removes nothing; the lookups are still repeated and the update
    // announced.
    m_lightUids.removeOne(uid);
    m_lightsResolved = false;
    m_frameSizesStale = true;
    emit updatedDataSupply(m_uid);
}

// A uid the model does not hold leaves its entry empty and the supply
// unresolved, so the fixture is picked up as soon as the model has it.
void DataSupply::resolveLights()
{
    // With no model the last result stays untouched, and m_lightsResolved is not raised, so the
    // lookup happens once a model is set.
    if (!m_mapModel)
        return;
    // Entry i belongs to uid i. Resizing keeps the old pointers, which the loop compares with the
    // new ones.
    m_resolvedLights.resize(size_t(m_lightUids.size()));
    m_resolvedCount = 0;
    // Raised first and lowered by any miss. With three uids of which the second is unknown, the
    // entries are a light, null and a light, the count is 2, and the next request looks all three
    // up again.
    m_lightsResolved = true;
    for (qsizetype i = 0; i < m_lightUids.size(); ++i) {
        Light *light = m_mapModel->getLight(m_lightUids.at(i));
        // A different pointer means other channels or another port, so the frames must be sized
        // anew. The old pointer is only compared, never followed, as its light may no longer
        // exist.
        if (m_resolvedLights[size_t(i)] != light)
            m_frameSizesStale = true;
        m_resolvedLights[size_t(i)] = light;
        if (light)
            ++m_resolvedCount;
        else
            m_lightsResolved = false;
    }
}

// Returns a new list in the order of the uids, with fixtures the model does not hold left out. It
// may run the lookup, which is why it is not const.
QList<Light *> DataSupply::lights()
{
    QList<Light *> result;
    if (!m_mapModel)
        return result;
    if (!m_lightsResolved)
        resolveLights();
    result.reserve(m_resolvedCount);
    for (Light *light : m_resolvedLights) {
        if (light)
            result.append(light);
    }
    return result;
}

QList<quint64> DataSupply::lightsOnPort(quint8 portNumber)
{
    QList<quint64> uids;
    for (const Light *light : lights()) {
        // A fixture counts ports from 0 and the argument from 1, so fixture number 0 is on port 1.
        // The port map is not asked: a fixture that only falls back to the first port is not
        // listed under that port's number.
        if (int(light->portNumber()) + 1 == int(portNumber))
            uids.append(light->uid());
    }
    return uids;
}

// --- Ports ------------------------------------------------------------------------

void DataSupply::setPortCount(int count)
{
    // Every port is replaced by a default one, so types, flags and frame sizes are lost and the
    // numbers run from 1 to count. A count of 0 leaves an empty map, and no fixture is routed.
    count = std::clamp(count, 0, MapFileValues::MaxPorts);
    m_ports.assign(size_t(count), Port());
    for (int i = 0; i < count; ++i)
        m_ports[size_t(i)].number = quint8(i + 1);
    buildPortMap();
}

// A number no port carries, below the highest, routes to the first port;
// where two ports share a number the later one wins.
void DataSupply::buildPortMap()
{
    // The map is indexed by port number less one and holds positions in m_ports. Ports numbered 1,
    // 3 and 3 give a map of 0, 0, 2: number 2 is carried by none and falls to the first port, and
    // the third port takes number 3 from the second.
    int highest = 0;
    for (const Port &port : m_ports)
        highest = std::max(highest, int(port.number));
    m_portMap.assign(size_t(highest), 0);
    m_frameSizesStale = true;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        // A port numbered 0 would index before the start of the map, so no fixture can be routed
        // to it by number.
        if (m_ports[i].number != 0)
            m_portMap[m_ports[i].number - 1u] = quint8(i);
    }
}

// Tells whether a port is the one fixtures reach under its number. For ports numbered 1, 3 and 3
// the middle one answers false. The index must lie within m_ports, and the map must have been
// rebuilt since the numbers last changed, or the lookup could run past its end.
bool DataSupply::routesItsNumber(size_t index) const
{
    const quint8 number = m_ports[index].number;
    return number != 0 && m_portMap[number - 1u] == index;
}

int DataSupply::routedPort(const Light &light) const
{
    // The fixture's number is already zero-based and indexes the map directly. A number above the
    // highest port gives -1, and the fixture then takes part in no frame.
    const size_t number = light.portNumber();
    if (number >= m_portMap.size())
        return -1;
    const size_t index = m_portMap[number];
    return index < m_ports.size() ? int(index) : -1;
}

void DataSupply::setDMXBufSize(int size)
{
    // The size only grows here, and no request takes it beyond BufferSize: a request for 60 leaves
    // a buffer of 100 as it is. Reading an element, by contrast, can also lower it.
    m_dmxBufferSize = std::max(m_dmxBufferSize, std::min(size, BufferSize));
}

void DataSupply::updateBufferSizes()
{
    sizeFrames(true);
}

// A frame carries the port's bytes up to 16 beyond the last channel in use
// (at least 24), and never more than the buffer holds.
void DataSupply::sizeFrames(bool refreshLayouts)
{
    // While a listed fixture is still unknown to the model this looks the uids up on every sizing,
    // so it is found once it appears.
    if (!m_lightsResolved)
        resolveLights();
    for (Port &port : m_ports)
        port.frameSize = -1;   // the largest last channel so far; -1: no fixture
    // Routes are rebuilt from nothing on each call, because they hold plain light pointers and
    // port positions that may have changed.
    m_routes.clear();
    m_routesForeignLights = false;
    for (Light *light : m_resolvedLights) {
        if (!light)
            continue;
        const int index = routedPort(*light);
        if (index < 0)
            continue;
        m_routes.push_back({light, size_t(index)});
        // Set when at least one routed fixture names another supply as its own although it is
        // listed here.
        m_routesForeignLights |= light->dataSupplyUid() != m_uid;
        // The profile store makes a profile it has not seen on first use:
        // here, on the model's thread, so that no thread writing a frame
        // waits while one is made.
        if (m_mapModel && m_mapModel->outputThreads() > 1)
            profileForFlag(light->huelockProfileId(), light->huelockEnabled());
        // The result is dropped: the call is made for what it refreshes in the light, and it has
        // to come before the footprint is read below.
        if (refreshLayouts)
            light->lastDmxChannel();
        // A fixture whose colour is wider than its footprint writes every
        // byte of the colour: the frame must carry them all.
        const int last = light->dmxChannel() + std::max(light->dmxChannelCount(), light->dmxByteCount()) - 1;
        // A fixture at channel 10 with a footprint of 3 channels but 6 colour bytes has 15 as its
        // last channel, from 10 + 6 - 1.
        Port &port = m_ports[size_t(index)];
        // The 0 keeps a fixture at channel 0 without any channels, whose last channel works out as
        // -1, from looking like a port with no fixture.
        port.frameSize = std::max({port.frameSize, last, 0});
    }
    // Port after port; a stable sort keeps each port's list order.
    std::stable_sort(m_routes.begin(), m_routes.end(),
                     [](const Route &a, const Route &b) { return a.port < b.port; });
    // Turns counts into start positions, which works only on the sorted routes. Three ports with
    // two, no and one route are counted as 0, 2, 0, 1 and summed to 0, 2, 2, 3. The routes of port
    // p run from entry p up to, but not including, entry p + 1, and the extra last entry closes
    // the final port.
    m_portFirstRoute.assign(m_ports.size() + 1, 0);
    for (const Route &route : m_routes)
        ++m_portFirstRoute[route.port + 1];
    for (size_t i = 1; i < m_portFirstRoute.size(); ++i)
        m_portFirstRoute[i] += m_portFirstRoute[i - 1];
    for (Port &port : m_ports) {
        // Ports without fixtures get no frame. A last channel of 10 gives the minimum of 24, one
        // of 30 gives 46, and the sum is cut off at the buffer size.
        if (port.frameSize < 0)
            port.frameSize = 0;
        else if (port.frameSize < MinimumFrameSize)
            port.frameSize = MinimumFrameSize;
        else
            port.frameSize = std::min(port.frameSize + FrameTail, BufferSize);
    }
    m_frameSizesStale = false;
    // The model's revisions are stored with the sizes to record which state of the model they were
    // computed from.
    if (m_mapModel) {
        m_sizedLightRevision = m_mapModel->lightRevision();
        m_sizedMembershipRevision = m_mapModel->membershipRevision();
    }
}

// --- Addressing and version -----------------------------------------------------

QString DataSupply::ipAddressString() const
{
    // A USB interface has no network address, so a fixed text stands in whatever m_ipAddress
    // holds.
    if (m_type == UsbDevice)
        return SupplyDefaults::UsbAddress;
    return m_ipAddressText;
}

void DataSupply::refreshIpAddressText()
{
    // Has to run after every change of m_ipAddress, since ipAddressString returns only this stored
    // text. A null address has an empty text and shows the default instead.
    const QString text = m_ipAddress.toString();
    m_ipAddressText = text.isEmpty() ? QString(SupplyDefaults::IpAddress) : text;
}

QString DataSupply::sftVersionText() const
{
    // USB interfaces give their version string whole. For the others an explicitly stored version
    // property wins over anything taken from the string.
    if (m_type == UsbDevice)
        return m_versionString;
    if (m_properties.contains(SupplyProperties::SftVersion))
        return m_properties.value(SupplyProperties::SftVersion);
    static const QRegularExpression separator(SupplyDefaults::VersionSeparator);
    const QStringList parts = m_versionString.simplified()
                                  .remove(QLatin1Char('\n'))
                                  .split(separator, Qt::SkipEmptyParts);
    // The version is the third part, joined with the fourth if there is one; later parts are
    // ignored. Parts A, B, 2 and 7 give 2 and 7 with the join text between them, while A and B
    // alone give an empty text.
    if (parts.size() < 3)
        return QString();
    QString text = parts.at(2);
    if (parts.size() >= 4)
        text += SupplyDefaults::VersionJoin + parts.at(3);
    return text;
}

// --- Properties -----------------------------------------------------------------

void DataSupply::moveLight(Light *light, qint64 channel)
{
    light->setDmxChannel(int(channel));
    // The channel is read back from the light, so the signal reports what the light holds.
    // Channels count from 0 inside and from 1 in the property: channel 0 is announced as 1.
    emit updatedLightProperty(light->uid(), PropertyNames::DmxAddress,
                              QString::number(light->dmxChannel() + 1));
}

// The fixtures' channels are relative to the supply's DMX address: moving the
// address, the base light number, the resolution or the Tandrel mode moves
// every fixture with it.
void DataSupply::setProperty(const QString &name, const QString &value)
{
    // Setting a stored value again does nothing: no fixture moves and no signal is sent. Without
    // this a repeated call would scale the channels a second time.
    const auto stored = m_properties.constFind(name);
    if (stored != m_properties.constEnd() && stored.value() == value)
        return;
    // Empty for a property not set before. It is a copy, as inserting the new value at the end
    // overwrites the stored one.
    const QString oldValue = stored != m_properties.constEnd() ? stored.value() : QString();

    const auto address = m_properties.constFind(PropertyNames::DmxAddress);
    // The supply's current address as a zero-based channel, the base the fixtures' offsets are
    // measured from. An address of 101 gives 100; without an address the base is 0.
    const qint64 c = address != m_properties.constEnd() ? wrap16(qint64(address.value().toUInt()) - 1) : 0;

    if (sameText(name, PropertyNames::DmxAddress)) {
        // Each fixture keeps its offset from the address. With the address going from 101 to 201,
        // a fixture at channel 110 has offset 10 and moves to 210.
        const qint64 d = wrap16(qint64(value.toUInt()) - 1);
        for (Light *light : lights())
            moveLight(light, wrap16(light->dmxChannel() - c) + d);
    } else if (sameText(name, SupplyProperties::BaseLightNumber)) {
        // One step of the base light number is worth three channels. Going from 2 to 5 moves a
        // fixture at channel 10 to 19: 10 - 6 leaves 4, and 4 + 15 is 19.
        const qint64 b0 = oldValue.toUInt();
        const qint64 b1 = wrap16(value.toUInt());
        for (Light *light : lights())
            moveLight(light, wrap16(light->dmxChannel() - 3 * b0) + 3 * b1);
    } else if (sameText(name, PropertyNames::Resolution)) {
        const QList<Light *> supplied = lights();
        // Equal stored values have returned above, so this is false only when a property never set
        // before is given an empty value.
        if (oldValue != value) {
            for (Light *light : supplied) {
                qint64 channel = light->dmxChannel();
                // Only the offset from the address is scaled, never the address itself. With base
                // 100, going from 16 to 8 bits takes channel 120 to 110, and an odd offset is
                // rounded down. Between other values the channel stays.
                if (value != SupplyProperties::SixteenBit) {
                    if (sameText(oldValue, SupplyProperties::SixteenBit) && sameText(value, SupplyProperties::EightBit))
                        channel = wrap16(channel - c) / 2 + c;
                } else {
                    // Any change to 16 bits doubles the offset, even from an unset resolution:
                    // with base 100, channel 110 becomes 120.
                    channel = c + wrap16(channel - c) * 2;
                }
                moveLight(light, channel);
            }
        }
        // Every supplied fixture takes the new value, whether or not its channel moved.
        for (Light *light : supplied)
            light->setProperty(PropertyNames::Resolution, value);
    } else if (sameText(name, PropertyNames::TandrelMode)) {
        for (Light *light : lights()) {
            light->setProperty(PropertyNames::TandrelMode, value);
            if (oldValue == value)
                continue;
            // Offsets are converted in whole groups, and the integer division drops the place
            // within a group. From three to four channels, offset 7 is in group 2 and becomes 8;
            // from four to three, offset 8 becomes 6. For other changes the channel is merely set
            // and announced again.
            qint64 channel = light->dmxChannel();
            if (sameText(oldValue, SupplyProperties::TandrelThreeIn) && sameText(value, SupplyProperties::TandrelFourIn))
                channel = c + (wrap16(channel - c) / 3) * 4;
            else if (sameText(oldValue, SupplyProperties::TandrelFourIn) && sameText(value, SupplyProperties::TandrelThreeIn))
                channel = (wrap16(channel - c) / 4) * 3 + c;
            moveLight(light, channel);
        }
    } else if (sameText(name, SupplyProperties::ProtocolVersion)) {
        // The property keeps the display text while the member takes the raw number behind it.
        m_protocolVersion = m_propertyMapper->displayToRaw(SupplyProperties::ProtocolVersion, value).toUShort();
    }

    // Stored only after the fixtures have moved, because the iterators taken above must stay valid
    // until then. A receiver of the fixtures' signals therefore still finds the old value in the
    // supply.
    m_properties.insert(name, value);
    // sftVersionText reads this property, so a change to it counts as a change of the supply
    // itself too.
    if (sameText(name, SupplyProperties::SftVersion))
        emit updatedDataSupply(m_uid);
    emit updatedDataSupplyProperty(m_uid, name, value);
}

// Goes through setProperty, so this supply's fixtures move and signals are sent as if each value
// had been entered by hand. Properties the other supply lacks are kept.
void DataSupply::copyPropertiesFrom(const DataSupply &other)
{
    if (&other == this)
        return;
    for (auto it = other.m_properties.constBegin(); it != other.m_properties.constEnd(); ++it)
        setProperty(it.key(), it.value());
}

// --- Map-file element -----------------------------------------------------------

bool DataSupply::refuseElement(const QString &reason, QString *error)
{
    // The result is false in every case, so a reader can refuse and return in one statement. The
    // message goes out even when the caller passes no error string.
    emit msg(QString(MapTexts::ErrorMessage).arg(reason));
    if (error)
        *error = reason;
    return false;
}

// Serves both node types, so the two fromXml overloads follow the same rules. Reading adds to what
// is there: a tag that is absent leaves its member alone, fixture uids are appended, and
// unreadable numbers become defaults. Only a refused port list makes the handler report failure.
template<typename Node>
bool DataSupply::readElement(const Node &node, QString *error)
{
    using Text = MapXml::ElementText<Node>;
    const bool readable = MapXml::readTaggedChildren(node, supplyTagTable(), [this, error](SupplyTag tag,
                                                                                            const Text &text,
                                                                                            const Node &child) {
        switch (tag) {
        case SupplyTag::Type:
            m_type = text.template number<int>(0);
            break;
        case SupplyTag::Name:
            m_name = text.string();
            break;
        case SupplyTag::Self:
            m_uid = text.hexOr(SupplyDefaults::Uid);
            break;
        case SupplyTag::Light:
            // Uids are hexadecimal. An unreadable one is skipped, so it does not end up in the
            // list as fixture 0.
            if (const auto uid = text.template read<quint64>(16))
                m_lightUids.append(*uid);
            break;
        case SupplyTag::Missing: {
            // Anything but a readable 0 means missing, including an empty or unreadable text.
            const auto value = text.template read<int>();
            m_missing = !value || *value != 0;
            break;
        }
        case SupplyTag::SerialNumber:
            m_serialNumber = text.hexOr(SupplyDefaults::SerialNumber);
            break;
        case SupplyTag::Universe:
            m_universe = text.template number<quint32>(0);
            break;
        case SupplyTag::IpAddress:
            // A text that is no address is replaced by a fixed one, and the stored text is
            // refreshed in either case.
            if (!m_ipAddress.setAddress(text.string()))
                m_ipAddress.setAddress(QString(SupplyDefaults::UnreadableIp));
            refreshIpAddressText();
            // At this point the tags that follow have not been read. The signal sent after the
            // loop is the one that stands for the whole element.
            emit updatedDataSupply(m_uid);
            break;
        case SupplyTag::MacAddress: {
            // Only the number of parts is checked, not the digits in them; any other number of
            // parts gives the fixed replacement.
            const QString &mac = text.string();
            m_macAddress = mac.split(SupplyDefaults::MacSeparator).size() == SupplyDefaults::MacParts
                ? mac
                : QString(SupplyDefaults::UnreadableMac);
            break;
        }
        case SupplyTag::DmxBufferSize: {
            const int value = text.template number<int>(SupplyDefaults::UnreadableDmxBufferSize);
            // A buffer beyond one universe cannot exist: other tools write
            // the span of a fixture that reaches past channel 512.
            m_dmxBufferSize = std::min(value, int(BufferSize));
            break;
        }
        case SupplyTag::Version:
            m_protocolVersion = text.template number<quint16>(SupplyDefaults::ProtocolVersion);
            break;
        case SupplyTag::VersionString:
            m_versionString = text.string();
            break;
        case SupplyTag::Family:
            m_family = text.string();
            break;
        case SupplyTag::PortList:
            // A refusal names the supply by its uid, which is known here only if its tag came
            // earlier. writeElement therefore puts the uid before the port list.
            return readPortList(child, error);
        case SupplyTag::Properties:
            readProperties(child);
            break;
        // These name the element itself or belong inside the port list, so they are ignored at
        // this level. Listing them in place of a default lets the compiler warn about a tag added
        // without a case.
        case SupplyTag::Supply:
        case SupplyTag::Port:
        case SupplyTag::PortNumber:
        case SupplyTag::PortType:
        case SupplyTag::PortFlags:
            break;
        }
        return true;
    });
    // Done even after a refusal, as uids may have been appended before it.
    m_lightsResolved = false;
    if (readable) {
        announceSharedPortNumbers();
        emit updatedDataSupply(m_uid);
    }
    return readable;
}

// Read as the map format says, ports can end up sharing a number (0 and 256
// read as 1, others keep their low byte). Said once per load, with the whole
// element read, so that the interface is named.
void DataSupply::announceSharedPortNumbers()
{
    // Indexed directly by port number and zeroed at the start. Ports numbered 1, 2 and 1 give a
    // count of 2 at number 1 and so one message, however many ports share that number.
    std::array<int, MapFileValues::MaxPorts + 1> counts {};
    for (const Port &port : m_ports)
        ++counts[port.number];
    for (size_t number = 1; number < counts.size(); ++number) {
        if (counts[number] < 2)
            continue;
        const QString text = QString(MapTexts::SharedPortNumber)
                                     .arg(MapXml::hexText(m_uid), m_name, QString::number(counts[number]),
                                          QString::number(number));
        qDebug().noquote() << text;
        emit msg(text);
    }
}

bool DataSupply::fromXml(const QDomNode &node, QString *error)
{
    return readElement(node, error);
}

bool DataSupply::fromXml(const MapNode &node, QString *error)
{
    return readElement(node, error);
}

// Child node i describes port i (comments and processing instructions,
// which are no content, left out). The port count is eight bits wide, so a
// longer list describes an interface that cannot exist and is refused.
template<typename Node>
bool DataSupply::readPortList(const Node &node, QString *error)
{
    const int count = MapXml::contentChildCount(node);
    // Tested before anything is resized, so a refused list leaves the ports as they were.
    if (count > MapFileValues::MaxPorts)
        return refuseElement(QString(MapTexts::TooManyPorts).arg(MapXml::hexText(m_uid)).arg(count), error);
    // A different count resets every port. With an equal count the ports keep their values, and
    // only the tags present overwrite them.
    if (count != portCount())
        setPortCount(count);
    const QHash<QString, SupplyTag> &tags = supplyTagTable();
    int i = 0;
    for (Node portNode = node.firstChild(); !portNode.isNull(); portNode = portNode.nextSibling()) {
        // Must skip exactly what contentChildCount leaves out, or i could run past the ports made
        // for that count.
        if (!MapXml::isContent(portNode))
            continue;
        // A content node that is no port still uses up its position. In a list of port, unknown
        // element, port, the last one fills the third port, and the second is left unread.
        const SupplyTag tag = tags.value(portNode.nodeName(), SupplyTag::Supply);
        if (portNode.isElement() && tag == SupplyTag::Port)
            readPort(m_ports[size_t(i)], portNode);
        ++i;
    }
    // Repeated after setPortCount, because reading the ports may have changed their numbers.
    buildPortMap();
    return true;
}

template<typename Node>
void DataSupply::readPort(Port &port, const Node &node)
{
    const QHash<QString, SupplyTag> &tags = supplyTagTable();
    // Port numbers and types are their low byte; 0 there, or a text that is
    // no number, is 1.
    const auto lowByteOr1 = [](const MapXml::ElementText<Node> &text) {
        // 258 keeps its low byte, 2, while 256 has a low byte of 0 and so becomes 1.
        const quint8 value = quint8(text.template number<uint>(1) & 0xFFu);
        return value != 0 ? value : quint8(1);
    };
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const MapXml::ElementText<Node> text(child);
        switch (tags.value(child.nodeName(), SupplyTag::Supply)) {
        case SupplyTag::PortNumber:
            port.number = lowByteOr1(text);
            break;
        case SupplyTag::PortType:
            port.type = lowByteOr1(text);
            // The start code follows from the type alone. It is neither read nor written, so it
            // has to be set wherever the type changes.
            port.startCode = port.type == SupplyDefaults::StartCodePortType ? SupplyDefaults::PortTypeStartCode : 0;
            break;
        case SupplyTag::PortFlags:
            // Flags are hexadecimal, matching the base writeElement uses; unreadable text gives
            // none.
            port.flags = text.template number<quint32>(0, 16);
            break;
        default:
            break;
        }
    }
}

// Properties keep the first value read under a name; reading runs no side
// effects and announces nothing.
template<typename Node>
void DataSupply::readProperties(const Node &node)
{
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Text and comments beside the properties name none.
        if (!child.isElement())
            continue;
        const QString token = child.nodeName();
        // Tested twice: here for a property already stored under the token itself, and below for
        // one stored under the translated name. Of two tokens that translate to one name, the
        // first in the element wins.
        if (m_properties.contains(token))
            continue;
        const QString name = m_propertyMapper->tokenToName(token);
        if (m_properties.contains(name))
            continue;
        m_properties.insert(name, m_propertyMapper->rawToDisplay(name, MapXml::elementText(child)));
    }
}

// Gathers all that writeElement needs, so the writing itself no longer touches the supply, which
// may change in the meantime.
DataSupply::Saved DataSupply::saved() const
{
    Saved saved;
    saved.uid = m_uid;
    saved.serialNumber = m_serialNumber;
    saved.name = m_name;
    // The address's text is made here: the value is Qt's, and not to be
    // read on another thread.
    saved.ipAddress = m_ipAddress.toString();
    saved.macAddress = m_macAddress;
    saved.versionString = m_versionString;
    saved.family = m_family;
    saved.ports.reserve(m_ports.size());
    for (const Port &port : m_ports)
        saved.ports.push_back({port.number, port.type, port.flags});
    saved.lightUids = m_lightUids;
    saved.properties = m_properties;
    saved.type = m_type;
    saved.universe = m_universe;
    saved.dmxBufferSize = m_dmxBufferSize;
    saved.protocolVersion = m_protocolVersion;
    // These two are pointers, not copies: the dictionary and the mapper must outlive the snapshot.
    saved.dictionary = m_deviceDictionary;
    saved.mapper = m_propertyMapper;
    return saved;
}

// Works from the snapshot alone. Each begin needs its end, since the nesting of the ports in their
// list and of the list in the element depends on it. A member added to the file format has to be
// added to Saved, saved() and readElement as well.
template<typename Writer>
void DataSupply::writeElement(Writer &writer, const Saved &saved)
{
    writer.begin(SupplyTags::Supply);
    writer.number(SupplyTags::Type, saved.type);
    writer.hex(SupplyTags::Self, saved.uid);
    writer.text(SupplyTags::Name, saved.name);
    writer.hex(SupplyTags::SerialNumber, saved.serialNumber);
    writer.text(SupplyTags::IpAddress, saved.ipAddress);
    writer.text(SupplyTags::MacAddress, saved.macAddress.toUpper());
    writer.number(SupplyTags::Universe, saved.universe);
    writer.number(SupplyTags::DmxBufferSize, saved.dmxBufferSize);
    writer.number(SupplyTags::Version, uint(saved.protocolVersion));
    writer.text(SupplyTags::VersionString, saved.versionString);
    writer.text(SupplyTags::Family, saved.family);

    writer.begin(SupplyTags::PortList);
    for (const SavedPort &port : saved.ports) {
        writer.begin(SupplyTags::Port);
        writer.number(SupplyTags::PortNumber, uint(port.number));
        writer.number(SupplyTags::PortType, uint(port.type));
        // The transient flag is masked out, so it does not survive saving and loading; the other
        // flags keep their bits.
        writer.text(SupplyTags::PortFlags, QString::number(port.flags & ~SupplyDefaults::TransientPortFlag, 16));
        writer.end();
    }
    writer.end();

    // One element per uid, in list order. The reader appends them in the same order, which keeps
    // the order of fixtures within each port.
    for (quint64 uid : saved.lightUids)
        writer.hex(SupplyTags::Light, uid);

    MapXml::writeProperties(writer, saved.properties, writer.deviceTokens(*saved.dictionary, saved.serialNumber),
                            *saved.mapper);
    writer.end();
}

// Shares the snapshot and the template with the text writer, so both forms carry the same content.
QDomElement DataSupply::toXml(QDomDocument &doc) const
{
    MapXml::DomWriter writer(doc);
    writeElement(writer, saved());
    return writer.element();
}

// Takes the snapshot at the moment of the call, so it reads the live supply and belongs on the
// thread that changes it.
void DataSupply::writeXml(MapXml::TextWriter &writer) const
{
    writeElement(writer, saved());
}

// Writes a snapshot taken earlier and reads no member of a supply, so the writing can be done
// apart from the live data.
void DataSupply::writeXml(MapXml::TextWriter &writer, const Saved &saved)
{
    writeElement(writer, saved);
}
