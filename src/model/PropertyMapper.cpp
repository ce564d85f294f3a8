/*
 * Loads property maps from JSON and answers lookups by token or by display name. Each entry with a
 * token goes into two tables: the token table keeps the latest entry of a token, while the name
 * table keeps them all and owns them. Value conversions by name use the earliest entry, those by
 * token the latest, so the load order affects the results. For an unknown name or token the
 * conversions return the value unchanged.
 */
#include "model/PropertyMapper.h"

#include "model/ModelConstants.h"
#include "model/ModelLog.h"
#include "model/PropertyEntry.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

PropertyMapper *PropertyMapper::s_instance = nullptr;

PropertyMapper::PropertyMapper() = default;

PropertyMapper::~PropertyMapper()
{
    // Every entry sits in byName exactly once; byToken may have dropped some.
    qDeleteAll(byName);
    byName.clear();
    byToken.clear();
}

PropertyMapper *PropertyMapper::instance()
{
    if (!s_instance) {
        s_instance = new PropertyMapper;
        // The standard map goes first: its entries then win conversions by display name, while an
        // RDM entry with the same token replaces the standard one in byToken.
        s_instance->loadFile(ModelResources::PropertyMap, PropertySource::Standard);
        s_instance->loadFile(ModelResources::RdmPropertyMap, PropertySource::Rdm);
    }
    return s_instance;
}

void PropertyMapper::destroyInstance()
{
    // Entry pointers handed out earlier dangle after this; the null lets a later instance() load
    // the maps afresh.
    delete s_instance;
    s_instance = nullptr;
}

bool PropertyMapper::loadFile(const QString &path, int source)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;

    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // Invalid JSON, a root that is no object and an empty object all end here.
    if (root.isEmpty()) {
        logMalformedFile(path);
        return false;
    }
    const QJsonValue mapValue = root.value(PropertyMapKeys::PropertyMap);
    if (!mapValue.isArray())
        return false;

    bool loaded = false;
    const QJsonArray elements = mapValue.toArray();
    for (const QJsonValue &element : elements) {
        auto *entry = new PropertyEntry(element.toObject(), source);
        if (entry->tokenName().isEmpty()) {
            delete entry;
            continue;
        }
        // insert replaces an entry with the same token, but the multi-hash still holds the
        // replaced one and frees it later.
        byToken.insert(entry->tokenName(), entry);
        byName.insert(entry->stringName(), entry);
        loaded = true;
    }
    return loaded;
}

QString PropertyMapper::tokenToName(const QString &token) const
{
    if (const PropertyEntry *entry = byToken.value(token))
        return entry->stringName();
    return ModelTexts::UnsupportedToken + ModelTexts::NameSeparator + token;
}

QString PropertyMapper::nameToToken(const QString &name, const QStringList &candidateTokens) const
{
    // Candidates are tried in order, so the first wins when several share the display name; the
    // token lookup is case-sensitive, the name comparison is not.
    for (const QString &token : candidateTokens) {
        const PropertyEntry *entry = byToken.value(token);
        if (entry && entry->stringName().compare(name, Qt::CaseInsensitive) == 0)
            return token;
    }
    return ModelTexts::UnsupportedProperty + ModelTexts::NameSeparator + name;
}

// When a display name has several entries, the one loaded first decides the
// conversion: the standard map before the RDM map, and file order within each.
const PropertyEntry *PropertyMapper::firstLoadedEntry(const QString &name) const
{
    const PropertyEntry *oldest = nullptr;
    for (auto it = byName.constFind(name); it != byName.constEnd() && it.key() == name; ++it)
        oldest = it.value();    // the multi-hash lists a name's entries newest first
    return oldest;
}

QString PropertyMapper::displayToRaw(const QString &name, const QString &value) const
{
    const PropertyEntry *entry = firstLoadedEntry(name);
    return entry ? entry->toRaw(value) : value;
}

QString PropertyMapper::rawToDisplay(const QString &name, const QString &value) const
{
    const PropertyEntry *entry = firstLoadedEntry(name);
    return entry ? entry->toDisplay(value) : value;
}

QString PropertyMapper::tokenValueToDisplay(const QString &token, const QString &value) const
{
    const PropertyEntry *entry = byToken.value(token);
    return entry ? entry->toDisplay(value) : value;
}

int PropertyMapper::byteWidth(const QString &name) const
{
    // Goes newest entry first, unlike firstLoadedEntry, and passes over entries without a size: a
    // payload size of 16 gives 2. When no entry has a size, the answer is 1.
    for (auto it = byName.constFind(name); it != byName.constEnd() && it.key() == name; ++it) {
        if (it.value()->payloadSize() != 0)
            return it.value()->payloadSize() / 8;
    }
    return 1;
}

bool PropertyMapper::hasName(const QString &name) const
{
    return byName.contains(name);
}

bool PropertyMapper::hasToken(const QString &token) const
{
    return byToken.contains(token);
}

const PropertyEntry *PropertyMapper::entryForToken(const QString &token) const
{
    return byToken.value(token);
}
