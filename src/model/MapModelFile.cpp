// Reading and writing the map file.

#include "model/MapModel.h"

#include "model/DataSupply.h"
#include "model/FileSystemName.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapReferences.h"
#include "model/MapSnapshot.h"
#include "model/MapXml.h"
#include "model/ModelConstants.h"
#include "model/PropertyMapper.h"
#include "model/PropertyMemo.h"
#include "model/StorableText.h"
#include "model/XmlLimits.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <tuple>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The loading message of an output interface type; empty for a type the
// reader does not create.
QString supplyLoadingMessage(int type)
{
    switch (type) {
    case DataSupply::DravoIp: return MapTexts::LoadingDravoIp;
    case DataSupply::DravoBroadcast: return MapTexts::LoadingDravoBroadcast;
    case DataSupply::Sacn:
    case DataSupply::SacnAlternate: return MapTexts::LoadingSacn;
    default: return QString();
    }
}

// The map element's children that the reader makes something of.
enum class MapChild { Supply, Light, Group, ImageFile };

// Their tags, short and long, to their meaning: a plain file's children are
// told apart by the tag's code, without a string per child.
const QHash<QString, MapChild> &mapChildTable()
{
    static const QHash<QString, MapChild> table = {
        {SupplyTags::Supply, MapChild::Supply}, {SupplyTags::SupplyLong, MapChild::Supply},
        {LightTags::Light, MapChild::Light},    {LightTags::LightLong, MapChild::Light},
        {GroupTags::Group, MapChild::Group},    {GroupTags::GroupLong, MapChild::Group},
        {MapTags::ImageFile, MapChild::ImageFile},
    };
    return table;
}

// Objects read from a map element, in file order, not yet in the model.
struct StagedMap
{
    enum class Kind { Supply, Light, Group };
    struct Item
    {
        Kind kind;
        std::unique_ptr<QObject> object;
    };
    std::vector<Item> items;
    bool hasImageFile = false;
    QString imageFile;

    // A fixture's own group shares its fixture's name as it is read, so
    // that a hundred thousand of them hold no copy. The files this program
    // writes list the groups in the order of their fixtures: the group is
    // compared with the fixture next in line alone; any other finds its
    // fixture as it joins the model.
    void shareLightName(Group &group)
    {
        while (nextLight < items.size() && items[nextLight].kind != Kind::Light)
            ++nextLight;
        if (nextLight == items.size())
            return;
        const auto &light = static_cast<const Light &>(*items[nextLight].object);
        if (light.uid() != group.uid())
            return;
        group.shareLightName(light);
        ++nextLight;
    }
    size_t nextLight = 0;
};

// The map file's text as UTF-8 without a byte-order mark (XmlText::asUtf8):
// the device to read it from, placed at its start. That is the file itself,
// after its mark, where it is UTF-8 without an XML declaration; else
// `decoded`, holding the text decoded. Null when the text is to be read by
// its declaration or does not decode: QDom then reads the file as it is.
QIODevice *mapText(QFile &file, QBuffer &decoded)
{
    constexpr qint64 MarkBytes = 4;   // enough for any byte-order mark
    constexpr qint64 Utf8MarkBytes = 3;
    const auto encoding = QStringConverter::encodingForData(file.peek(MarkBytes), u'<');
    const qint64 start = encoding == QStringConverter::Utf8 ? Utf8MarkBytes : 0;
    if (!encoding || *encoding == QStringConverter::Utf8) {
        const QByteArray head = file.peek(start + MapTags::Declaration.size() + 1).mid(start);
        if (!XmlText::opensDeclaration(head))
            return file.seek(start) ? &file : nullptr;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return nullptr;
    const std::optional<QByteArray> text = XmlText::asUtf8(bytes);
    if (!text)
        return nullptr;
    decoded.setData(*text);
    return decoded.open(QIODevice::ReadOnly) ? &decoded : nullptr;
}

// The line, from 1, of a byte offset in the text read from `start` on.
qint64 lineAt(QIODevice *text, qint64 start, qint64 offset)
{
    if (!text->seek(start))
        return 0;
    constexpr qint64 PartBytes = qint64(1) << 20;
    qint64 line = 1;
    for (qint64 left = offset; left > 0;) {
        const QByteArray part = text->read(std::min(left, PartBytes));
        if (part.isEmpty())
            return 0;
        line += part.count('\n');
        left -= part.size();
    }
    return line;
}

// An element as a save writes it: two elements of one kind that write the
// same text say the same.
template<typename T>
QByteArray writtenText(const T &object)
{
    MapXml::TextWriter writer(-1);
    object.writeXml(writer);
    return writer.bytes();
}

quint64 uidOf(const StagedMap::Item &item)
{
    switch (item.kind) {
    case StagedMap::Kind::Supply: return static_cast<const DataSupply *>(item.object.get())->uid();
    case StagedMap::Kind::Light: return static_cast<const Light *>(item.object.get())->uid();
    case StagedMap::Kind::Group: return static_cast<const Group *>(item.object.get())->uid();
    }
    return 0;
}

// Elements that repeat the uid of an earlier element of their kind in the
// file, met as they join the model (MapReadReport says what becomes of
// each). A uid the model held before the file keeps its old meaning: the
// element is merged into that object. Nothing here costs a map without
// repeats more than a lookup per element.
class RepeatedUids
{
public:
    RepeatedUids(MapModel &model, const StagedMap &staged, MapReadReport &report)
        : m_model(model)
        , m_staged(staged)
        , m_report(report)
    {
        if (model.isEmpty())
            return;
        const auto keys = [](const auto &hash) {
            const auto list = hash.keys();
            return QSet<quint64>(list.cbegin(), list.cend());
        };
        m_heldLights = keys(model.lights());
        m_heldGroups = keys(model.groups());
        m_heldSupplies = keys(model.dataSupplies());
    }

    // Before an interface joins: one that differs from the earlier one of
    // its uid gets a new uid and takes along the fixtures it lists that the
    // earlier one does not list.
    void supply(DataSupply &supply)
    {
        const quint64 uid = supply.uid();
        const DataSupply *earlier = m_model.getDataSupply(uid);
        if (!earlier || m_heldSupplies.contains(uid))
            return;
        if (writtenText(*earlier) == writtenText(supply)) {
            m_report.interfacesMerged.note(uid);
            return;
        }
        const quint64 newUid = freeUid();
        supply.setUid(newUid);
        const QList<quint64> listed = earlier->lightUids();
        const QSet<quint64> theirs(listed.cbegin(), listed.cend());
        for (quint64 light : supply.lightUids()) {
            if (!theirs.contains(light) && !m_followers.contains(light))
                m_followers.insert(light, {uid, newUid});
        }
        m_report.interfacesKept.note(uid, newUid);
    }

    // Before a group joins: one that differs from the earlier one of its uid
    // gets a new uid, but a fixture's own group, which must carry its
    // fixture's uid, is left out.
    void group(Group &group)
    {
        const quint64 uid = group.uid();
        const Group *earlier = m_model.getGroup(uid);
        if (!earlier || m_heldGroups.contains(uid))
            return;
        if (group.type() == Group::SingleLight || writtenText(*earlier) == writtenText(group)) {
            m_report.groupsLeftOut.note(uid);
            return;
        }
        const quint64 newUid = freeUid();
        group.setUid(newUid);
        m_report.groupsKept.note(uid, newUid);
    }

    void light(const Light &light)
    {
        const quint64 uid = light.uid();
        if (m_model.getLight(uid) && !m_heldLights.contains(uid))
            m_report.fixturesMerged.note(uid);
    }

    // Once all have joined: a fixture an interface took along follows it to
    // its new uid where it names the old one or an interface the map does
    // not hold, so that no fixture names an interface the map does not hold.
    void moveFollowers()
    {
        for (auto it = m_followers.cbegin(); it != m_followers.cend(); ++it) {
            Light *light = m_model.getLight(it.key());
            const auto &[oldUid, newUid] = it.value();
            if (light && (light->dataSupplyUid() == oldUid || !m_model.getDataSupply(light->dataSupplyUid())))
                light->setDataSupplyUid(newUid);
        }
    }

private:
    // A uid no object of the model or the file holds; the file's that have
    // not joined yet are gathered at the first repeat that needs one.
    quint64 freeUid()
    {
        if (m_taken.isEmpty()) {
            m_taken.reserve(qsizetype(m_staged.items.size()));
            // Those that joined already the model's own new uid avoids.
            for (const StagedMap::Item &item : m_staged.items) {
                if (item.object)
                    m_taken.insert(uidOf(item));
            }
        }
        quint64 uid = m_model.newUid();
        while (m_taken.contains(uid))
            uid = m_model.newUid();
        m_taken.insert(uid);
        return uid;
    }

    MapModel &m_model;
    const StagedMap &m_staged;
    MapReadReport &m_report;
    // The uids the model held before the file.
    QSet<quint64> m_heldLights, m_heldGroups, m_heldSupplies;
    QSet<quint64> m_taken;
    // The fixtures interfaces kept under new uids take along, by their uid:
    // (the interface's old uid, its new uid).
    QHash<quint64, QPair<quint64, quint64>> m_followers;
};

// What stands beside the root element of a document, for the refusal.
QString besideText(const QDomNode &node)
{
    if (node.isElement())
        return QString(MapTexts::BesideElement).arg(node.nodeName());
    if (node.isProcessingInstruction())
        return QString(MapTexts::BesideInstruction).arg(node.nodeName());
    if (node.isComment())
        return MapTexts::BesideComment;
    return MapTexts::BesideOther;
}

} // namespace

bool MapModel::loadMap(const QString &fileName, const QString &sourceName, const QString &sourceAddress,
                       QString *errorText, const QString &namesFolder)
{
    m_refusal.clear();
    m_readReport = MapReadReport();
    const bool loaded = readMapFile(fileName, sourceName, sourceAddress, namesFolder);
    if (!loaded && errorText)
        *errorText = m_refusal;
    return loaded;
}

bool MapModel::refuseMap(const QString &reason, const QString &announcement)
{
    m_refusal = reason;
    if (!announcement.isEmpty()) {
        qDebug() << announcement;
        emit msg(announcement);
    }
    return false;
}

bool MapModel::readMapFile(const QString &fileName, const QString &sourceName, const QString &sourceAddress,
                           const QString &namesFolder)
{
    // A relative picture name is the map file's own: read against its folder.
    m_readingFolder = namesFolder.isEmpty() ? QFileInfo(fileName).absolutePath() : namesFolder;
    const auto forgetFolder = qScopeGuard([this] { m_readingFolder.clear(); });
    emit msg(MapTexts::OpeningMapFile + fileName);

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuseMap(file.errorString(), MapTexts::UnableToOpen);
    if (file.size() > XmlLimits::MaxFileBytes) {
        const QString tooLarge = QString(MapTexts::FileTooLarge).arg(file.size()).arg(XmlLimits::MaxFileBytes);
        return refuseMap(tooLarge, QString(MapTexts::ErrorMessage).arg(tooLarge));
    }
    // A file in the plain form the map is written in is read without QDom,
    // one child of the map element at a time; any other goes through QDom,
    // which then answers and reports as ever. A first pass only checks the
    // form and counts the children, so that nothing is built from a file
    // that QDom is to read. Both read the file's text as UTF-8 without a
    // byte-order mark, decoded first where the file is in another form, so
    // that the same text gets the same answer in every encoding.
    QBuffer decoded;
    QIODevice *text = mapText(file, decoded);
    const qint64 textStart = text ? text->pos() : 0;
    int plainChildren = 0;
    if (text) {
        MapStream stream(text);
        bool plain = stream.start();
        while (plain && stream.skip())
            ++plainChildren;
        plain = plain && !stream.failed();
        if (plain && text->seek(textStart)) {
            MapStream children(text);
            if (children.start()) {
                emit msg(MapTexts::DocHas + QString::number(1) + MapTexts::Children);
                if (children.rootName() != MapTags::Map)
                    return refuseMap(QString(MapTexts::NotAMapNamed).arg(children.rootName()), QString());
                const bool loaded = loadMapChildren(
                        plainChildren,
                        [&children](auto visit) {
                            while (children.next()) {
                                if (!visit(children.tree().root()))
                                    return true;
                            }
                            // A file changed between the passes may end early.
                            return !children.failed();
                        },
                        sourceName, sourceAddress);
                // Where the first value that could not be read stands: its
                // line is counted only now, and only for such a file.
                XmlText::UnreadableValues &unreadable = m_readReport.unreadable;
                if (loaded && unreadable.firstOffset() >= 0)
                    unreadable.setFirstLine(lineAt(text, textStart, unreadable.firstOffset()));
                return loaded;
            }
        }
    }
    QByteArray bytes;
    if (text == &decoded) {
        bytes = decoded.data();
    } else {
        if (!file.seek(textStart))
            return refuseMap(file.errorString(), MapTexts::UnableToOpen);
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return refuseMap(file.errorString(), MapTexts::UnableToOpen);
    }
    file.close();
    XmlLimits::Excess excess;
    if (XmlLimits::nestsTooDeep(bytes, XmlLimits::MaxDepth, &excess)) {
        const QString tooDeep = QString(MapTexts::NestedTooDeep).arg(XmlLimits::MaxDepth);
        return refuseMap(QString(MapTexts::NotWellFormed).arg(excess.line).arg(excess.column).arg(tooDeep),
                         QString(MapTexts::ParseErrorAt).arg(excess.line).arg(excess.column) + QLatin1String(": ")
                                 + tooDeep + QLatin1Char('.'));
    }
    // Only the nodes the document holds stand beside its root.
    bytes = XmlText::withoutDocumentTypeNotes(bytes);
    QDomDocument document(MapTags::DocumentName);
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, &error, &line, &column)) {
        // Bytes that are not UTF-8 are told where they stand, not where the
        // parser began to read; a character the parser names may be one
        // that does not show.
        if (const std::optional<XmlText::BadBytes> bad = XmlText::misencoded(bytes)) {
            error = XmlText::misencodedReason(*bad);
            line = int(bad->line);
            column = int(bad->column);
        } else {
            error = XmlText::parserMessage(error, bytes, line, column);
        }
        qDebug() << MapTexts::ParseErrorLog << error << MapTexts::ParseErrorInLine << line
                 << MapTexts::ParseErrorColumn << column;
        m_refusal = QString(MapTexts::NotWellFormed).arg(line).arg(column).arg(error);
        emit msg(QString(MapTexts::ParseErrorAt).arg(line).arg(column));
        return false;
    }

    const QDomNodeList nodes = document.childNodes();
    emit msg(MapTexts::DocHas + QString::number(nodes.size()) + MapTexts::Children);
    // The root alone, after an XML declaration where the file has one.
    QDomNode root;
    QStringList beside;
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomNode node = nodes.at(i);
        if (i == 0 && node.isProcessingInstruction() && node.nodeName() == MapTags::DeclarationTarget)
            continue;
        if (root.isNull() && node.isElement())
            root = node;
        else
            beside.append(besideText(node));
    }
    if (!beside.isEmpty())
        return refuseMap(QString(MapTexts::NotAMapBeside).arg(beside.join(QLatin1String(", "))), QString());
    if (!loadMapNode(root, sourceName, sourceAddress))
        return false;
    // The parser leaves out what an external entity stands for in silence.
    m_readReport.unreadEntities = XmlText::unreadEntities(bytes);
    return true;
}

bool MapModel::replaceMap(const QString &fileName, const QString &sourceName, const QString &sourceAddress,
                          const std::function<void()> &beforeReplacing, QString *errorText,
                          const QString &namesFolder)
{
    m_beforeAdding = [this, &beforeReplacing] {
        if (beforeReplacing)
            beforeReplacing();
        clearMap();
    };
    const bool loaded = loadMap(fileName, sourceName, sourceAddress, errorText, namesFolder);
    m_beforeAdding = nullptr;
    return loaded;
}

bool MapModel::loadMapNode(const QDomNode &mapNode, const QString &sourceName, const QString &sourceAddress)
{
    return loadMapElement(mapNode, sourceName, sourceAddress);
}

template<typename Node>
bool MapModel::loadMapElement(const Node &mapNode, const QString &sourceName, const QString &sourceAddress)
{
    if (!mapNode.isElement())
        return refuseMap(MapTexts::NotAMap, QString());
    if (mapNode.nodeName() != MapTags::Map)
        return refuseMap(QString(MapTexts::NotAMapNamed).arg(mapNode.nodeName()), QString());
    const int count = MapXml::childCount(mapNode);
    return loadMapChildren(
            count,
            [&mapNode, count](auto visit) {
                Node node = mapNode.firstChild();
                for (int i = 0; i < count && visit(node); ++i)
                    node = node.nextSibling();
                return true;
            },
            sourceName, sourceAddress);
}

// Every element is read into new objects first; only a map that reads
// completely goes into the model, so a refused file leaves nothing behind.
// forEachChild(visit) calls visit(node) for each child of the map element
// in turn, until it answers false; it answers whether it saw the map's end.
template<typename ForEachChild>
bool MapModel::loadMapChildren(int count, ForEachChild forEachChild, const QString &sourceName,
                               const QString &sourceAddress)
{
    emit msg(QString(MapTexts::MapHasChildren).arg(count));
    emit progressStarted(0, count, MapTexts::LoadingMap);
    const int step = progressStep(count);

    StagedMap staged;
    staged.items.reserve(size_t(std::max(count, 0)));
    bool readable = true;
    MapReadReport report;
    // Values the element readers cannot read are noted as they meet them.
    XmlText::UnreadableValues::Scope noting(&report.unreadable);
    PropertyMemo properties(*PropertyMapper::instance());
    const PropertyMemo::Scope remembering(&properties);
    int i = 0;
    const bool whole = forEachChild([&](const auto &node) {
        using Node = std::decay_t<decltype(node)>;
        if (node.isElement()) {
            const auto element = MapXml::asElement(node);
            const std::optional<MapChild> tag = MapXml::tagOf(node, mapChildTable());
            if (tag == MapChild::Supply) {
                // The interface reads its whole element and takes the last type
                // given: that type decides whether it is one the map holds, so
                // that the file a save writes reads back the same interfaces.
                Node typeNode;
                for (Node child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
                    if (child.isElement() && (child.nodeName() == SupplyTags::Type || child.nodeName() == SupplyTags::TypeLong))
                        typeNode = child;
                }
                int type = 0;
                if (!typeNode.isNull()) {
                    const auto read = XmlText::whole<int>(XmlText::content(typeNode));
                    // An interface whose type cannot be read is not made:
                    // told, as its own reader would tell it.
                    if (!read)
                        XmlText::noteUnreadable(typeNode);
                    type = read.value_or(0);
                }
                const QString loading = supplyLoadingMessage(type);
                if (!loading.isEmpty()) {
                    emit msg(loading);
                    auto supply = std::make_unique<DataSupply>(type);
                    // An interface that cannot be read says why.
                    const auto relay = connect(supply.get(), &DataSupply::msg, this, &MapModel::msg);
                    readable = supply->fromXml(element, &m_refusal);
                    disconnect(relay);
                    staged.items.push_back({StagedMap::Kind::Supply, std::move(supply)});
                }
            } else if (tag == MapChild::Light) {
                auto light = std::make_unique<Light>();
                if (!light->fromXml(element))
                    ++report.fixturesReadAtZero;
                staged.items.push_back({StagedMap::Kind::Light, std::move(light)});
            } else if (tag == MapChild::Group) {
                auto group = std::make_unique<Group>(element);
                if (group->type() == Group::SingleLight)
                    staged.shareLightName(*group);
                staged.items.push_back({StagedMap::Kind::Group, std::move(group)});
            } else if (tag == MapChild::ImageFile) {
                staged.hasImageFile = true;
                staged.imageFile = MapXml::elementText(element);
            }
        }
        if (i % step == 0)
            emit progressUpdated(i);
        ++i;
        return readable;
    });
    emit progressUpdated(count);
    if (!readable)
        return false;
    if (!whole)
        return refuseMap(MapTexts::ChangedWhileRead, QString());
    if (m_beforeAdding)
        std::exchange(m_beforeAdding, {})();
    RepeatedUids repeated(*this, staged, report);

    // Room for every new fixture and group at once, instead of growing the
    // hashes through every doubling of a large map.
    qsizetype stagedLights = 0;
    qsizetype stagedGroups = 0;
    for (const StagedMap::Item &item : staged.items) {
        stagedLights += item.kind == StagedMap::Kind::Light;
        stagedGroups += item.kind == StagedMap::Kind::Group;
    }
    lightHash.reserve(lightHash.size() + stagedLights);
    groupHash.reserve(groupHash.size() + stagedGroups);

    QList<quint64> newSupplies, newLights, newGroups;
    newLights.reserve(stagedLights);
    newGroups.reserve(stagedGroups);
    for (StagedMap::Item &item : staged.items) {
        switch (item.kind) {
        case StagedMap::Kind::Supply: {
            auto *supply = static_cast<DataSupply *>(item.object.get());
            repeated.supply(*supply);
            if (loadDataSupply(supply)) {
                item.object.release();
                supply->setSourceAddress(sourceAddress);
                supply->setSourceName(sourceName);
                newSupplies.append(supply->uid());
            } else {
                getDataSupply(supply->uid())->copyPropertiesFrom(*supply);
            }
            break;
        }
        case StagedMap::Kind::Light: {
            auto *light = static_cast<Light *>(item.object.get());
            repeated.light(*light);
            if (loadLight(light)) {
                item.object.release();
                newLights.append(light->uid());
            } else {
                getLight(light->uid())->copyFrom(*light);
            }
            break;
        }
        case StagedMap::Kind::Group: {
            auto *group = static_cast<Group *>(item.object.get());
            repeated.group(*group);
            if (loadGroup(group)) {
                item.object.release();
                newGroups.append(group->uid());
            }
            break;
        }
        }
    }
    repeated.moveFollowers();
    MapReferences::mend(*this, newSupplies, newLights, newGroups, report);
    m_readReport = report;
    if (staged.hasImageFile) {
        m_imageFile = staged.imageFile;
        m_imageFolder = m_readingFolder;
    }

    if (!m_imageFile.isEmpty())
        emit newImageFile();
    for (quint64 uid : std::as_const(newSupplies))
        emit newDataSupply(uid);
    for (quint64 uid : std::as_const(newLights))
        emit newLight(uid);
    if (!newLights.isEmpty())
        emit this->newLights(newLights);
    for (quint64 uid : std::as_const(newGroups))
        emit newGroup(uid);

    for (DataSupply *supply : std::as_const(dataSupplyHash))
        supply->updateBufferSizes();
    announceSharedAddresses();
    return true;
}

// Two interfaces at one address that send under one number both reach the
// receiver of that number in every frame, with different data: said once
// per load, as ports of one number within an interface are.
void MapModel::announceSharedAddresses()
{
    using Kind = DataSupply::NumberKind;
    using Key = std::tuple<QString, int, int>; // address, kind, number
    std::map<Key, QList<const DataSupply *>> senders;
    QList<const DataSupply *> supplies(dataSupplyHash.cbegin(), dataSupplyHash.cend());
    std::sort(supplies.begin(), supplies.end(),
              [](const DataSupply *a, const DataSupply *b) { return a->uid() < b->uid(); });
    for (const DataSupply *supply : std::as_const(supplies)) {
        const QString address = supply->ipAddressString();
        for (const DataSupply::SentNumber &sent : supply->sentNumbers())
            senders[Key(address, int(sent.kind), sent.number)].append(supply);
    }
    for (const auto &[key, sharing] : senders) {
        if (sharing.size() < 2)
            continue;
        QStringList names;
        for (const DataSupply *supply : sharing)
            names.append(QString(MapTexts::InterfaceNamed).arg(MapXml::hexText(supply->uid()), supply->name()));
        const auto &[address, kind, number] = key;
        const QLatin1String what = kind == int(Kind::DravoPort)      ? MapTexts::DravoPortNumber
                                 : kind == int(Kind::SacnUniverse) ? MapTexts::SacnUniverseNumber
                                                                   : MapTexts::ArtNetPortAddressNumber;
        const QString text = QString(MapTexts::SharedAddressNumber)
                                     .arg(names.join(QLatin1String(", ")), address, what,
                                          QString::number(number));
        qDebug().noquote() << text;
        emit msg(text);
    }
}

void MapModel::setImageFile(const QString &fileName)
{
    m_imageFile = StorableText::forXml(fileName);
}

QString MapModel::imageFilePath() const
{
    if (m_imageFile.isEmpty())
        return {};
    const QDir folder = m_imageFolder.isEmpty() ? QDir::current() : QDir(m_imageFolder);
    return FileSystemName::in(folder, m_imageFile);
}

QString MapModel::imageFileNamedFrom(const QString &mapFolder) const
{
    if (m_imageFile.isEmpty() || QDir(mapFolder) == QDir(m_imageFolder))
        return m_imageFile;
    const QString picture = imageFilePath();
    const QString relative = QDir(mapFolder).relativeFilePath(picture);
    // Beside the map or below it the two move together; elsewhere only the
    // full path finds it.
    if (relative == MapFileValues::ParentFolder || relative.startsWith(MapFileValues::ParentFolderPrefix)
        || FileSystemName::isAbsolute(relative))
        return picture;
    return relative;
}

namespace {

// The writing's progress as the model's signals, on the model's thread: a
// step of a hundredth of the objects, skipped groups not counted.
class SignalledProgress : public MapWriteProgress
{
public:
    SignalledProgress(MapModel &model, int step) : m_model(model), m_step(step) {}
    void started(int total, QLatin1String caption) override
    {
        m_total = total;
        emit m_model.progressStarted(0, total, caption);
    }
    void stage(QLatin1String caption) override { emit m_model.progressTextChanged(caption); }
    void written() override
    {
        if (++m_counter % m_step == 0)
            emit m_model.progressUpdated(m_counter);
    }
    void finished() override { emit m_model.progressUpdated(m_total); }

private:
    MapModel &m_model;
    int m_step;
    int m_total = 0;
    int m_counter = 0;
};

} // namespace

bool MapModel::saveMap(const QString &fileName, QString *errorText)
{
    const MapSnapshot snapshot = MapSnapshot::take(*this, QFileInfo(fileName).absolutePath());
    SignalledProgress progress(*this, progressStep(snapshot.objectCount()));
    if (!snapshot.save(fileName, errorText, &progress))
        return false;
    noteSaved(snapshot);
    return true;
}

void MapModel::noteSaved(const MapSnapshot &snapshot)
{
    if (imageFilePath() != snapshot.imagePath())
        return;
    m_imageFile = snapshot.imageFile();
    m_imageFolder = snapshot.mapFolder();
}
