#include "model/LightProperties.h"

#include <algorithm>

void LightProperties::insert(const QString &name, const QString &value)
{
    if (QString *held = find(name)) {
        *held = value;
        return;
    }
    if (!m_entries)
        m_entries = std::make_unique<std::vector<Entry>>();
    m_entries->emplace_back(name, value);
}

void LightProperties::remove(const QString &name)
{
    if (!m_entries)
        return;
    m_entries->erase(std::remove_if(m_entries->begin(), m_entries->end(),
                                    [&name](const Entry &entry) { return entry.first == name; }),
                     m_entries->end());
}

QHash<QString, QString> LightProperties::toHash() const
{
    QHash<QString, QString> hash;
    hash.reserve(size());
    for (const Entry &entry : *this)
        hash.insert(entry.first, entry.second);
    return hash;
}
