#pragma once

#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QStringList>

class PropertyEntry;

// Process-wide translator between the two names of a device property (token
// and display name) and its two value forms (raw and display).
class PropertyMapper : public QObject
{
    Q_OBJECT
public:
    PropertyMapper();
    ~PropertyMapper() override;

    // The single mapper, loaded from the two built-in property maps on first use.
    static PropertyMapper *instance();
    // Deletes the single mapper (application shutdown).
    static void destroyInstance();

    // Adds the entries of one property-map file; false when it gave none.
    bool loadFile(const QString &path, int source);

    QString tokenToName(const QString &token) const;
    QString nameToToken(const QString &name, const QStringList &candidateTokens) const;
    QString displayToRaw(const QString &name, const QString &value) const;
    QString rawToDisplay(const QString &name, const QString &value) const;
    QString tokenValueToDisplay(const QString &token, const QString &value) const;
    int byteWidth(const QString &name) const;
    bool hasName(const QString &name) const;
    bool hasToken(const QString &token) const;

    // The entry of a token, or null.
    const PropertyEntry *entryForToken(const QString &token) const;

private:
    const PropertyEntry *firstLoadedEntry(const QString &name) const;

    QHash<QString, PropertyEntry *> byToken;
    QMultiHash<QString, PropertyEntry *> byName;   // owns every entry once

    static PropertyMapper *s_instance;
};
