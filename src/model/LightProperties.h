#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The device properties of one fixture, display name to display value. A
// fixture holds a handful, and a map holds hundreds of thousands of
// fixtures: a short list costs a few dozen bytes per property where a hash's
// first block alone costs kilobytes. Names compare exactly, as hash keys do.
// One pointer wide (the list is made by the first property), so that it fits
// the fixture's fixed size.
class LightProperties
{
public:
    using Entry = std::pair<QString, QString>;
    using const_iterator = const Entry *;

    LightProperties() = default;
    LightProperties(const LightProperties &other) { *this = other; }
    LightProperties &operator=(const LightProperties &other)
    {
        if (this != &other)
            m_entries = other.m_entries ? std::make_unique<std::vector<Entry>>(*other.m_entries) : nullptr;
        return *this;
    }

    // The value stored under the name; empty when absent.
    QString value(const QString &name) const
    {
        const Entry *entry = entryOf(name);
        return entry ? entry->second : QString();
    }
    bool contains(const QString &name) const { return entryOf(name) != nullptr; }
    // The stored value, to change in place; null when absent.
    QString *find(const QString &name)
    {
        Entry *entry = const_cast<Entry *>(entryOf(name));
        return entry ? &entry->second : nullptr;
    }
    // Replaces the value of a name already held, else appends the property.
    void insert(const QString &name, const QString &value);
    void remove(const QString &name);
    void clear() { m_entries.reset(); }
    // Gives back room left over from growing, once a fixture is read.
    void squeeze()
    {
        if (m_entries)
            m_entries->shrink_to_fit();
    }
    qsizetype size() const { return m_entries ? qsizetype(m_entries->size()) : 0; }
    // In the order the properties were first stored.
    const_iterator begin() const { return m_entries ? m_entries->data() : nullptr; }
    const_iterator end() const { return m_entries ? m_entries->data() + m_entries->size() : nullptr; }
    QHash<QString, QString> toHash() const;

private:
    const Entry *entryOf(const QString &name) const
    {
        for (const Entry &entry : *this) {
            if (entry.first == name)
                return &entry;
        }
        return nullptr;
    }

    std::unique_ptr<std::vector<Entry>> m_entries;
};
