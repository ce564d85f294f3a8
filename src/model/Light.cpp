#include "model/Light.h"

#include "color/DisplayColor.h"
#include "color/FixtureProfileDatabase.h"
#include "color/OutputLevels.h"
#include "model/DataSupply.h"
#include "model/DeviceDictionary.h"
#include "model/MapModel.h"
#include "model/LightPool.h"
#include "model/MapXml.h"
#include "model/ModelConstants.h"
#include "model/PropertyMapper.h"
#include "model/PropertyMemo.h"
#include "network/UidText.h"

#include <QDebug>
#include <QDomNode>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// Properties whose edit changes the channel layout.
const QLatin1String LayoutProperties[] = {
    PropertyNames::LedChemistry, PropertyNames::QvInputMode, PropertyNames::WhiteInputMode,
    PropertyNames::ColorControlMode, PropertyNames::Resolution, PropertyNames::Huelock,
    PropertyNames::TandrelMode, PropertyNames::PixelCellCount, PropertyNames::StartupColors,
};

// The fixture element's tags, with the codes of the reader's table.
enum class LightTag {
    Light = 1, Name, Supply, FixtureCode, Fixture, Self, PortNumber, LightNumber, X, Y, Z, Q0, Q1, Q2, Q3,
    Channel, SerialNumber, HuelockProfileId = 21, HuelockIoMode = 22, Properties = 26, AdditionalData = 27,
    NodeId = 28,
};

// Tag names of the fixture element, short and long, to their meaning.
const QHash<QString, LightTag> &lightTagTable()
{
    static const QHash<QString, LightTag> table = {
        {LightTags::Light, LightTag::Light},                 {LightTags::LightLong, LightTag::Light},
        {LightTags::Name, LightTag::Name},                   {LightTags::NameLong, LightTag::Name},
        {LightTags::Supply, LightTag::Supply},               {LightTags::SupplyLong, LightTag::Supply},
        {LightTags::FixtureCode, LightTag::FixtureCode},     {LightTags::FixtureCodeLong, LightTag::FixtureCode},
        {LightTags::Fixture, LightTag::Fixture},             {LightTags::FixtureLong, LightTag::Fixture},
        {LightTags::Self, LightTag::Self},                   {LightTags::SelfLong, LightTag::Self},
        {LightTags::PortNumber, LightTag::PortNumber},
        {LightTags::LightNumber, LightTag::LightNumber},     {LightTags::LightNumberLong, LightTag::LightNumber},
        {LightTags::X, LightTag::X},                         {LightTags::Y, LightTag::Y},
        {LightTags::Z, LightTag::Z},                         {LightTags::Q0, LightTag::Q0},
        {LightTags::Q1, LightTag::Q1},                       {LightTags::Q2, LightTag::Q2},
        {LightTags::Q3, LightTag::Q3},
        {LightTags::Channel, LightTag::Channel},             {LightTags::ChannelLong, LightTag::Channel},
        {LightTags::SerialNumber, LightTag::SerialNumber},
        {LightTags::HuelockProfileId, LightTag::HuelockProfileId},
        {LightTags::HuelockIoMode, LightTag::HuelockIoMode},
        {LightTags::Properties, LightTag::Properties},
        {LightTags::AdditionalData, LightTag::AdditionalData},
        {LightTags::NodeId, LightTag::NodeId},
    };
    return table;
}

// Startup channel properties exist for channels 1 to 7 at most.
constexpr int LastStartupChannel = 7;

// "Startup Channel <channel>", made once: every layout update asks for them.
const QString &startupChannelName(int channel)
{
    static const std::array<QString, LastStartupChannel + 1> names = [] {
        std::array<QString, LastStartupChannel + 1> made;
        for (int i = 1; i <= LastStartupChannel; ++i)
            made[size_t(i)] = PropertyNames::StartupChannelN + QString::number(i);
        return made;
    }();
    return names[size_t(channel)];
}

// The four-white profile takes its input mode from the colour control mode.
constexpr int FourWhiteProfile = 40;
constexpr int FourWhiteDirectMode = 22;
constexpr int FourWhiteTandrelMode = 23;
constexpr quint32 TandrelControlMode = 5;

// The zero colours of the layouts in use, one shared by every fixture of a
// layout: a frame's reset copies it, and a handful of them stay in the
// processor's cache where one per fixture would not. Kept for the process,
// with the layouts they were made for: a map's hundred thousand fixtures
// have a handful of layouts, whose zero colours are worked out once for as
// long as the fixture profiles stay as they are.
const VTColor *sharedZeroColor(const OutputLevels::FixtureLayout &layout, bool profileOutput)
{
    struct Made
    {
        OutputLevels::FixtureLayout layout;
        bool profileOutput;
        const VTColor *colour;
    };
    static quint32 madeGeneration = 0;
    static std::mutex mutex;
    static std::vector<std::unique_ptr<const VTColor>> colours;
    static std::vector<Made> made;
    const auto sameLayout = [&](const Made &m) {
        const OutputLevels::FixtureLayout &a = m.layout;
        return m.profileOutput == profileOutput && a.profileId == layout.profileId
            && a.huelockEnabled == layout.huelockEnabled && a.bytesPerChannel == layout.bytesPerChannel
            && a.dimmingCurve == layout.dimmingCurve && a.dmxChannelCount == layout.dmxChannelCount
            && a.colorChannelCount == layout.colorChannelCount;
    };
    std::lock_guard<std::mutex> lock(mutex);
    const quint32 generation = FixtureProfileDatabase::generation();
    if (generation != madeGeneration) {
        made.clear();
        madeGeneration = generation;
    }
    for (const Made &m : made) {
        if (sameLayout(m))
            return m.colour;
    }
    const VTColor zero = OutputLevels::zeroColour(layout, profileOutput);
    const VTColor *shared = nullptr;
    for (const auto &colour : colours) {
        if (*colour == zero && colour->colorType == zero.colorType && colour->huelockEnabled == zero.huelockEnabled) {
            shared = colour.get();
            break;
        }
    }
    if (!shared) {
        colours.push_back(std::make_unique<const VTColor>(zero));
        shared = colours.back().get();
    }
    made.push_back({layout, profileOutput, shared});
    return shared;
}

// The name of a new fixture, made once: every fixture starts with it.
const QString &defaultName()
{
    static const QString name(ModelTexts::DefaultLightName);
    return name;
}

// The address property's name, made once: every fixture holds it.
const QString &dmxAddressName()
{
    static const QString name(PropertyNames::DmxAddress);
    return name;
}

// A number as the fixture's properties hold it. The DMX addresses of one
// universe recur in every universe of a map, and a few other small numbers
// in every fixture: those are made once, shared by every fixture.
QString numberText(qint64 number)
{
    static const std::array<QString, Light::UniverseSize + 1> texts = [] {
        std::array<QString, Light::UniverseSize + 1> made;
        for (int i = 0; i <= Light::UniverseSize; ++i)
            made[size_t(i)] = QString::number(i);
        return made;
    }();
    return number >= 0 && number <= Light::UniverseSize ? texts[size_t(number)] : QString::number(number);
}

// A start channel kept to those a DMX address can name, so that the
// address (channel + 1) and the channel's span never overflow.
int boundedChannel(qint64 channel)
{
    return int(std::clamp<qint64>(channel, MapLimits::MinChannel, MapLimits::MaxChannel));
}

// A property's name as a string, made once: every fixture read maps some
// of them, which would otherwise make and free a string each time.
template<const QLatin1String &Name>
const QString &nameText()
{
    static const QString text(Name);
    return text;
}

// Names that differ in length, or begin with ASCII letters that differ in
// any case, differ: most are told apart without comparing them whole.
bool sameName(const QString &a, QLatin1String b)
{
    if (a.size() != b.size())
        return false;
    if (!b.isEmpty()) {
        const char16_t first = a.front().unicode();
        const uchar other = uchar(b.front().toLatin1());
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (first < 0x80 && other < 0x80 && lower(first) != lower(other))
            return false;
    }
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

// Colour channels of one cell, from the LED chemistry, the colour control
// mode and the white input mode, in that order of precedence.
int colorChannelsFor(quint32 ledChemistry, quint32 colorControlMode, qint32 whiteInputMode)
{
    int channels = 3;
    switch (ledChemistry) {
    case 1: case 2: case 13: case 15: channels = 4; break;
    case 3: case 4: channels = 5; break;
    case 5: channels = 2; break;
    case 7: case 8: case 9: case 10: case 11: channels = 1; break;
    default: break;
    }
    switch (colorControlMode) {
    case 1: case 2: case 4: case 5: channels = 3; break;
    case 6: channels = 1; break;
    default: break;
    }
    if (whiteInputMode == 0)
        channels = 2;
    return channels;
}

} // namespace

Light::Light()
    : m_name(defaultName())
    , m_propertyMapper(PropertyMapper::instance())
    , m_deviceDictionary(DeviceDictionary::instance())
{
    m_displayRgba = displayRgba8(m_displayColor);
    refreshZeroColor();
    DmxBytesCache::instance();
}

Light::Light(const QDomElement &element)
    : Light()
{
    if (!element.isNull())
        fromXml(element);
}

Light::Light(const MapNode &element)
    : Light()
{
    if (!element.isNull())
        fromXml(element);
}

Light::~Light()
{
    DmxBytesCache::release(m_cacheKey);
}

void *Light::operator new(std::size_t size)
{
    return LightPool::allocate(size);
}

void Light::operator delete(void *pointer, std::size_t size)
{
    LightPool::release(pointer, size);
}

QString Light::property(const QString &name) const
{
    return m_properties.value(name);
}

int Light::lastDmxChannel()
{
    updateChannelLayout();
    return m_dmxChannel + m_dmxChannelCount - 1;
}

void Light::setDmxChannel(int channel)
{
    m_dmxChannel = channel;
    updateChannelLayout();
    if (DataSupply *supply = m_mapModel ? m_mapModel->getDataSupply(m_dataSupplyUid) : nullptr)
        supply->setDMXBufSize(m_dmxChannelCount + channel - 1);
    notifyUpdated();
}

void Light::setMapModel(MapModel *model)
{
    // A light taken out of its model forgets it: it must not reach into a
    // model that no longer owns it.
    m_mapModel = model;
    refreshColorForm();
}

// The model hears first, as it did when it relayed the light's signals:
// its counters have moved before anyone listening to the light asks.
void Light::notifyUpdated()
{
    if (m_mapModel)
        emit m_mapModel->updatedLight(m_uid);
    emit updatedLight(m_uid);
}

void Light::notifyPositionUpdated()
{
    if (m_mapModel)
        emit m_mapModel->updatedLightPosition(m_uid);
    emit updatedLightPosition(m_uid);
}

void Light::notifyPropertyUpdated(const QString &name, const QString &value)
{
    if (m_mapModel)
        emit m_mapModel->updatedLightProperty(m_uid, name, value);
    emit updatedLightProperty(m_uid, name, value);
}

bool Light::operator<(const Light &other) const
{
    const DataSupply *supply = m_mapModel ? m_mapModel->getDataSupply(m_dataSupplyUid) : nullptr;
    const DataSupply *otherSupply = other.m_mapModel ? other.m_mapModel->getDataSupply(other.m_dataSupplyUid) : nullptr;
    if (!supply || !otherSupply)
        return false;
    const quint32 address = QHostAddress(supply->ipAddressString()).toIPv4Address();
    const quint32 otherAddress = QHostAddress(otherSupply->ipAddressString()).toIPv4Address();
    if (address != otherAddress)
        return address < otherAddress;
    if (m_portNumber != other.m_portNumber)
        return m_portNumber < other.m_portNumber;
    const quint32 dmxAddress = m_properties.value(PropertyNames::DmxAddress).toUInt();
    const quint32 otherDmxAddress = other.m_properties.value(PropertyNames::DmxAddress).toUInt();
    if (dmxAddress != otherDmxAddress)
        return dmxAddress < otherDmxAddress;
    return m_serialNumber < other.m_serialNumber;
}

void Light::setPose(const Pose &pose)
{
    const bool moved = pose.x != m_pose.x || pose.y != m_pose.y;
    m_pose = pose;
    if (moved)
        notifyPositionUpdated();
}

void Light::setProperty(const QString &name, const QString &value)
{
    m_properties.insert(name, value);
    applyProperty(name);
    for (QLatin1String layoutName : LayoutProperties) {
        if (sameName(name, layoutName)) {
            updateChannelLayout();
            break;
        }
    }
    notifyPropertyUpdated(name, value);
}

quint32 Light::mappedValue(const QString &name) const
{
    const QString value = m_properties.value(name);
    PropertyMemo *memo = PropertyMemo::current(m_propertyMapper);
    return (memo ? memo->displayToRaw(name, value) : m_propertyMapper->displayToRaw(name, value)).toUInt();
}

void Light::applyProperty(const QString &name)
{
    if (sameName(name, PropertyNames::DmxAddress)) {
        const QString address = m_properties.value(PropertyNames::DmxAddress);
        m_dmxChannel = boundedChannel(qint64(address.toUInt()) - 1);
        // An address beyond the bound names the channel it was kept to.
        if (address.toUInt() > quint32(MapLimits::MaxChannel) + 1)
            m_properties.insert(dmxAddressName(), numberText(m_dmxChannel + 1));
    } else if (sameName(name, PropertyNames::Resolution))
        m_resolution = mappedValue(nameText<PropertyNames::Resolution>());
    else if (sameName(name, PropertyNames::DimmingCurve))
        m_dimmingCurve = mappedValue(nameText<PropertyNames::DimmingCurve>());
    else if (sameName(name, PropertyNames::ColorControlMode))
        m_colorControlMode = mappedValue(nameText<PropertyNames::ColorControlMode>());
    else if (sameName(name, PropertyNames::TandrelMode))
        m_colorControlMode = mappedValue(nameText<PropertyNames::TandrelMode>());
    else if (sameName(name, PropertyNames::LedChemistry))
        m_ledChemistry = mappedValue(nameText<PropertyNames::LedChemistry>());
    else if (sameName(name, PropertyNames::HalfFullMode))
        m_halfFullMode = mappedValue(nameText<PropertyNames::HalfFullMode>()) != 0;
    else if (sameName(name, PropertyNames::WhiteInputMode))
        m_whiteInputMode = qint32(mappedValue(nameText<PropertyNames::WhiteInputMode>()));
    else if (sameName(name, PropertyNames::DeviceInfo))
        applyDeviceInfo();
    else if (name.startsWith(PropertyNames::StartupChannel))
        applyStartupChannel(name);
    // The curve, the half/full mode or the footprint may have changed: bytes
    // converted for the old values must not be reused.
    refreshCacheKey();
}

// The device information ends in the footprint ("D.0012-P.0034-F.0004"). The
// text comes from files and devices, so the counts are held to the largest
// real layout: the byte buffers are sized for nothing bigger.
void Light::applyDeviceInfo()
{
    const QString info = m_properties.value(PropertyNames::DeviceInfo);
    const int footprint = info.split(QLatin1Char('.')).last().toInt();
    m_colorChannelCount = std::clamp(footprint, 0, MaxColorChannels);
    m_dmxChannelCount = std::clamp(footprint, 0, MaxDmxBytes);
    refreshZeroColor();
}

// "Startup Colors" packs one byte per channel, channel 1 in the most
// significant byte of a field as wide as the property's payload.
void Light::applyStartupChannel(const QString &name)
{
    if (!name.startsWith(PropertyNames::StartupChannelN))
        return;
    bool ok = false;
    const int channel = name.mid(PropertyNames::StartupChannelN.size()).toInt(&ok);
    QString *colors = m_properties.find(PropertyNames::StartupColors);
    if (!ok || !colors)
        return;
    const int width = std::clamp(m_propertyMapper->byteWidth(PropertyNames::StartupColors), 1, 8);
    // A channel outside the field has no byte of its own: writing it would
    // overwrite another channel's level.
    if (channel < 1 || channel > width)
        return;
    const quint64 level = m_properties.value(name).toUInt() & 0xFFu;
    const int shift = 8 * (width - channel);
    const quint64 packed = (colors->toULongLong() & ~(quint64(0xFFu) << shift)) | (level << shift);
    *colors = QString::number(packed);
}

void Light::updateChannelLayout()
{
    m_colorChannelCount = colorChannelsFor(m_ledChemistry, m_colorControlMode, m_whiteInputMode);
    m_bytesPerChannel = m_resolution != 0 ? 1 : 2;
    m_dmxChannelCount = m_bytesPerChannel * m_colorChannelCount * (m_halfFullMode ? 2 : 1);

    for (int channel = m_dmxChannelCount + 1; channel <= LastStartupChannel; ++channel)
        m_properties.remove(startupChannelName(channel));

    m_huelockEnabled = m_colorControlMode >= 2;

    QString deviceInfo = m_properties.value(PropertyNames::DeviceInfo);
    if (m_properties.contains(PropertyNames::ModelId) && m_properties.contains(PropertyNames::ProductCategory)) {
        const quint16 model = quint16(m_properties.value(PropertyNames::ModelId).toInt());
        const quint16 category = quint16(m_properties.value(PropertyNames::ProductCategory).toInt());
        if (model != 0 && category != 0) {
            deviceInfo = QString(ModelTexts::DeviceInfoFormat)
                             .arg(model, 4, 16, QLatin1Char('0'))
                             .arg(category, 4, 16, QLatin1Char('0'));
            m_properties.insert(PropertyNames::DeviceInfo, deviceInfo);
        }
        // A light whose device matches no definition keeps the name it has.
        const QString deviceName = m_deviceDictionary->deviceNameFor(m_serialNumber, deviceInfo);
        if (!deviceName.isEmpty() && !sameName(deviceName, ModelTexts::UnknownDevice)) {
            m_name = deviceName;
            notifyUpdated();
        }
    }

    const QString chemistry = m_properties.value(PropertyNames::LedChemistry);
    if (!chemistry.isEmpty())
        m_huelockProfileId = m_deviceDictionary->profileIdFor(m_serialNumber, deviceInfo, chemistry);

    if (m_huelockProfileId == FourWhiteProfile) {
        if (m_colorControlMode == 0)
            m_huelockIoMode = FourWhiteDirectMode;
        else if (m_colorControlMode == TandrelControlMode)
            m_huelockIoMode = FourWhiteTandrelMode;
    }

    refreshZeroColor();
    m_color = *m_zeroColor;
    refreshCacheKey();
}

void Light::refreshCacheKey()
{
    // The output levels a colour is held in follow the curve and the
    // footprint, which change without a new layout.
    refreshColorForm();
    m_dmxByteCount = (m_halfFullMode ? 2 : 1) * m_colorChannelCount * m_bytesPerChannel;
    m_lastColorValid = false;
    m_cacheKey.color = m_color;
    m_cacheKey.huelock = m_huelockEnabled;
    m_cacheKey.channels = m_colorChannelCount;
    m_cacheKey.bytes = m_bytesPerChannel;
    m_cacheKey.reserved = 0;
    m_cacheKey.curve = qint32(m_dimmingCurve);
    m_cacheKey.profile = m_huelockProfileId;
    m_cacheKey.inputMode = m_whiteInputMode == 0 ? 16 : m_huelockIoMode;
    m_cacheKey.halfFull = m_halfFullMode;
    m_cacheKey.chemistry = qint32(m_ledChemistry);
}

OutputLevels::FixtureLayout Light::fixtureLayout() const
{
    OutputLevels::FixtureLayout layout;
    layout.profileId = m_huelockProfileId;
    layout.huelockEnabled = m_huelockEnabled;
    layout.bytesPerChannel = m_bytesPerChannel;
    layout.dimmingCurve = int(m_dimmingCurve);
    layout.dmxChannelCount = m_dmxChannelCount;
    layout.colorChannelCount = m_colorChannelCount;
    return layout;
}

bool Light::sendsThroughProfile() const
{
    return m_mapModel && m_mapModel->profileOutput();
}

void Light::refreshColorForm()
{
    // The output-levels type a colour is held in, 0 for the layout's own.
    const auto formOf = [](const VTColor &colour) {
        return isOutputLevelsType(colour.colorType) ? colour.colorType : 0;
    };
    const int wanted = sendsThroughProfile() ? OutputLevels::typeFor(fixtureLayout()) : 0;
    if (m_zeroColor && formOf(*m_zeroColor) == wanted && formOf(m_color) == wanted)
        return;
    refreshZeroColor();
    m_color = *m_zeroColor;
    m_lastColorValid = false;
}

// The zero colour of the layout in the form the model sends it in (see
// OutputLevels::zeroColour).
void Light::refreshZeroColor()
{
    m_zeroColor = sharedZeroColor(fixtureLayout(), sendsThroughProfile());
}

void Light::copyFrom(const Light &other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_serialNumber = other.m_serialNumber;
    m_dmxChannel = other.m_dmxChannel;
    m_portNumber = other.m_portNumber;
    m_dimmingCurve = other.m_dimmingCurve;
    m_resolution = other.m_resolution;
    m_colorControlMode = other.m_colorControlMode;
    m_ledChemistry = other.m_ledChemistry;
    m_halfFullMode = other.m_halfFullMode;
    m_whiteInputMode = other.m_whiteInputMode;
    m_huelockProfileId = other.m_huelockProfileId;
    m_color = other.m_color;
    m_modelName = other.m_modelName;

    m_properties.clear();
    for (const LightProperties::Entry &property : other.m_properties)
        setProperty(property.first, property.second);
    m_additionalData = other.m_additionalData;
    updateChannelLayout();
    notifyUpdated();
}

// Power/data supplies and Ethernet fixtures show their serial number in the
// dotted version form; everything else as a plain identifier.
QString Light::serialNumberText() const
{
    // Whether the serial number's hexadecimal digits hold the supply's.
    char serialHex[32];
    char supplyHex[32];
    const std::string_view serial(serialHex, size_t(MapXml::hexChars(serialHex, m_serialNumber)));
    const std::string_view supply(supplyHex, size_t(MapXml::hexChars(supplyHex, m_dataSupplyUid)));
    const quint64 lookup = serial.find(supply) != std::string_view::npos ? m_dataSupplyUid : m_serialNumber;
    const qint32 type = m_deviceDictionary->deviceType(lookup);
    const bool dotted = DeviceDictionary::isEthernetFixture(type) || DeviceDictionary::isGorvaDevice(type);
    return formatVersionOrUid(m_serialNumber, dotted);
}

bool Light::lessByX(const Light *a, const Light *b)
{
    return a->m_pose.x < b->m_pose.x;
}

bool Light::lessByY(const Light *a, const Light *b)
{
    return a->m_pose.y < b->m_pose.y;
}

// --- Map-file element -------------------------------------------------------

template<typename Node>
bool Light::readElement(const Node &node)
{
    bool finite = true;
    // Positions are kept on the map. A number beyond the range of doubles is
    // only large; a written infinity or "nan", as other tools write, is 0, as
    // a text that is not a number is, in a rotation too.
    using Text = MapXml::ElementText<Node>;
    auto real = [&finite](const Text &text) {
        bool parsed = false;
        const double value = text.real(&parsed);
        if (std::isnan(value) || (parsed && std::isinf(value))) {
            finite = false;
            return 0.0;
        }
        return value;
    };
    auto position = [&real](const Text &text) {
        return std::clamp(real(text), -MapLimits::MaxCoordinate, MapLimits::MaxCoordinate);
    };
    auto rotation = [&real](const Text &text) {
        const double value = real(text);
        return std::isfinite(value) ? value : 0.0;
    };
    // Room for the properties at once, the address and those the file
    // lists, rather than growing the list property by property.
    const QHash<QString, LightTag> &tags = lightTagTable();
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && MapXml::tagOf(child, tags) == LightTag::Properties) {
            m_properties.reserve(1 + MapXml::childCount(child));
            break;
        }
    }
    MapXml::readTaggedChildren(node, tags, [&](LightTag tag, const Text &text, const Node &child) {
        switch (tag) {
        case LightTag::Name: m_name = text.string(); break;
        case LightTag::Supply: m_dataSupplyUid = text.hexOr(0xFFFFFFFFu); break;
        case LightTag::FixtureCode: m_fixtureCode = text.template number<qint32>(-1, 16); break;
        case LightTag::Fixture: m_fixtureId = text.hexOr(0xFFFFFFFFu); break;
        case LightTag::Self: m_uid = text.hexOr(0xFFFFFFFFu); break;
        case LightTag::PortNumber: m_portNumber = quint8(text.template number<uint>(0)); break;
        case LightTag::LightNumber: m_lightNumber = text.template number<uint>(0); break;
        case LightTag::X: m_pose.x = position(text); break;
        case LightTag::Y: m_pose.y = position(text); break;
        case LightTag::Z: m_pose.z = position(text); break;
        case LightTag::Q0: m_pose.qx = rotation(text); break;
        case LightTag::Q1: m_pose.qy = rotation(text); break;
        case LightTag::Q2: m_pose.qz = rotation(text); break;
        case LightTag::Q3: m_pose.qw = rotation(text); break;
        case LightTag::Channel:
            m_dmxChannel = boundedChannel(text.template number<int>(0));
            m_properties.insert(dmxAddressName(), numberText(m_dmxChannel + 1));
            break;
        case LightTag::SerialNumber: m_serialNumber = text.template number<quint64>(0xFFFFFFFFu); break;
        case LightTag::HuelockProfileId: m_huelockProfileId = text.template number<int>(0); break;
        case LightTag::HuelockIoMode: m_huelockIoMode = text.template number<int>(0); break;
        case LightTag::Properties: readProperties(child); break;
        case LightTag::AdditionalData: readAdditionalData(child); break;
        case LightTag::Light:
        case LightTag::NodeId: break;
        }
        return true;
    });
    // The address is the channel's, whichever of the two the file gives:
    // a save writes both, and the file it writes reads back the same.
    if (!m_properties.contains(dmxAddressName()))
        m_properties.insert(dmxAddressName(), numberText(m_dmxChannel + 1));
    finishReading();
    return finite;
}

bool Light::fromXml(const QDomNode &node)
{
    return readElement(node);
}

bool Light::fromXml(const MapNode &node)
{
    return readElement(node);
}

// A property read once is not overwritten by a later child of the same name;
// the 0-based offset token never overrides the channel.
template<typename Node>
void Light::readProperties(const Node &node)
{
    PropertyMemo *memo = PropertyMemo::current(m_propertyMapper);
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Text and comments beside the properties name none.
        if (!child.isElement())
            continue;
        const QString token = child.nodeName();
        const QString name = memo ? memo->tokenToName(token) : m_propertyMapper->tokenToName(token);
        if (m_properties.contains(name) || token.contains(PropertyTokens::DmxOffset))
            continue;
        QByteArrayView ascii;
        if (memo && MapXml::asciiText(child, &ascii) && name != PropertyNames::FirmwareVersion) {
            m_properties.insert(name, memo->rawToDisplay(name, ascii));
        } else {
            const QString text = MapXml::elementText(child);
            m_properties.insert(name, name == PropertyNames::FirmwareVersion ? text
                                      : memo                                 ? memo->rawToDisplay(name, text)
                                                                             : m_propertyMapper->rawToDisplay(name, text));
        }
        applyProperty(name);
    }
}

// Pairs are the child elements; text, comments and other nodes beside them
// name no key (and an element could not be written under their names).
template<typename Node>
void Light::readAdditionalData(const Node &node)
{
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString value = MapXml::elementText(child);
        qDebug() << LightTags::ReadingLog << child.nodeName() << value;
        m_additionalData.insert(child.nodeName(), value);
    }
}

// After its element a light lays out its channels and learns its model name
// from the LED chemistry.
void Light::finishReading()
{
    updateChannelLayout();
    m_properties.squeeze();
    static const QString chemistryToken(PropertyTokens::LedChemistry);
    const QString chemistryValue = numberText(m_ledChemistry);
    PropertyMemo *memo = PropertyMemo::current(m_propertyMapper);
    const QString chemistry = memo ? memo->tokenValueToDisplay(chemistryToken, chemistryValue)
                                   : m_propertyMapper->tokenValueToDisplay(chemistryToken, chemistryValue);
    const QString model = m_deviceDictionary->modelNameFor(m_serialNumber, chemistry);
    if (!sameName(model, ModelTexts::UnknownDevice)) {
        m_modelName = model;
        notifyUpdated();
    }
    notifyUpdated();
}

Light::Saved Light::saved() const
{
    Saved saved;
    saved.uid = m_uid;
    saved.name = m_name;
    saved.fixtureId = m_fixtureId;
    saved.dataSupplyUid = m_dataSupplyUid;
    saved.serialNumber = m_serialNumber;
    saved.pose = m_pose;
    saved.lightNumber = m_lightNumber;
    saved.fixtureCode = m_fixtureCode;
    saved.dmxChannel = m_dmxChannel;
    saved.huelockProfileId = m_huelockProfileId;
    saved.huelockIoMode = m_huelockIoMode;
    saved.portNumber = m_portNumber;
    saved.properties = m_properties;
    saved.additionalData = m_additionalData;
    saved.dictionary = m_deviceDictionary;
    saved.mapper = m_propertyMapper;
    return saved;
}

template<typename Writer>
void Light::writeElement(Writer &writer, const Saved &saved)
{
    writer.begin(LightTags::Light);
    writer.hex(LightTags::Self, saved.uid);
    writer.text(LightTags::Name, saved.name);
    writer.number(LightTags::PortNumber, uint(saved.portNumber));
    writer.number(LightTags::LightNumber, saved.lightNumber);
    writer.hex(LightTags::Fixture, saved.fixtureId);
    writer.hex(LightTags::Supply, saved.dataSupplyUid);
    writer.signedHex(LightTags::FixtureCode, saved.fixtureCode);
    writer.real(LightTags::X, saved.pose.x);
    writer.real(LightTags::Y, saved.pose.y);
    writer.real(LightTags::Z, saved.pose.z);
    writer.real(LightTags::Q0, saved.pose.qx);
    writer.real(LightTags::Q1, saved.pose.qy);
    writer.real(LightTags::Q2, saved.pose.qz);
    writer.real(LightTags::Q3, saved.pose.qw);
    writer.number(LightTags::Channel, saved.dmxChannel);
    writer.number(LightTags::SerialNumber, saved.serialNumber);
    writer.number(LightTags::HuelockProfileId, saved.huelockProfileId);
    writer.number(LightTags::HuelockIoMode, saved.huelockIoMode);

    const QStringList tokens = writer.deviceTokens(*saved.dictionary, saved.serialNumber, PropertyTokens::LedChemistry);
    MapXml::writeProperties(writer, saved.properties, tokens, *saved.mapper);

    // Additional data in key order, so the same map gives the same file.
    writer.begin(LightTags::AdditionalData);
    QStringList keys = saved.additionalData.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : std::as_const(keys))
        writer.text(key, saved.additionalData.value(key));
    writer.end();
    writer.end();
}

QDomElement Light::toXml(QDomDocument &doc) const
{
    MapXml::DomWriter writer(doc);
    writeElement(writer, saved());
    return writer.element();
}

void Light::writeXml(MapXml::TextWriter &writer) const
{
    writeElement(writer, saved());
}

void Light::writeXml(MapXml::TextWriter &writer, const Saved &saved)
{
    writeElement(writer, saved);
}
