#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QDomDocument;
class QDomElement;

// Reads and writes the elements of the colour library format. Reading emits
// one insertList per list and one insertColor per colour, in document order;
// the library connects them to its own slots.
class LW3ProjectHelper : public QObject
{
    Q_OBJECT

public:
    LW3ProjectHelper() = default;

    struct Attribute
    {
        const char *name;
        QString value;
    };
    // The attributes of one Color element in the format's order, each value
    // as the file can carry it (StorableText).
    static std::array<Attribute, 5> colorAttributes(const QString &name, const QString &uid,
                                                    const QString &value,
                                                    const QString &originatingPreset,
                                                    const QString &colorId);

    // A ColorLibrary element with one Color element per position of the
    // (parallel) lists.
    static QDomElement writeColorLibraryElement(QDomDocument &document, const QStringList &uids,
                                                const QStringList &names,
                                                const QStringList &values,
                                                const QStringList &originatingPresets,
                                                const QStringList &colorIds);

    // Emits the lists and colours of every ColorLibrary element, wherever it
    // stands; errorText keeps the last error met. A list whose name is empty
    // (or holds nothing a name can) is named unnamedListName, which must
    // name one. Always true.
    bool readColorLibraries(const QDomDocument &document, QString &errorText,
                            const QString &unnamedListName);

signals:
    void insertList(const QString &name, bool isUserList);
    void insertColor(const QString &uid, const QString &name, const QString &valueString,
                     const QString &originatingPreset, const QString &listId,
                     const QString &vendorID);
    void foundOldPreset(const QString &path);
};
