#include "colorpicker/LW3ProjectHelper.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/VTColorLibrary.h"
#include "model/StorableText.h"
#include "model/XmlText.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

using namespace ColorLibraryConstants;

std::array<LW3ProjectHelper::Attribute, 5>
LW3ProjectHelper::colorAttributes(const QString &name, const QString &uid, const QString &value,
                                  const QString &originatingPreset, const QString &colorId)
{
    // Nothing the reader would refuse reaches the file.
    using StorableText::cleaned;
    return {{{NameAttribute, cleaned(name)},
             {UidAttribute, cleaned(uid)},
             {ValueAttribute, cleaned(value)},
             {OriginatingPresetAttribute, cleaned(originatingPreset)},
             {ColorIdAttribute, cleaned(colorId)}}};
}

QDomElement LW3ProjectHelper::writeColorLibraryElement(QDomDocument &document,
                                                       const QStringList &uids,
                                                       const QStringList &names,
                                                       const QStringList &values,
                                                       const QStringList &originatingPresets,
                                                       const QStringList &colorIds)
{
    QDomElement library = document.createElement(QString::fromLatin1(LibraryElement));
    for (qsizetype i = 0; i < uids.size(); ++i) {
        QDomElement color = document.createElement(QString::fromLatin1(ColorElement));
        for (const Attribute &attribute : colorAttributes(names.value(i), uids.at(i), values.value(i),
                                                          originatingPresets.value(i), colorIds.value(i)))
            color.setAttribute(QString::fromLatin1(attribute.name), attribute.value);
        library.appendChild(color);
    }
    return library;
}

bool LW3ProjectHelper::readColorLibraries(const QDomDocument &document, QString &errorText,
                                          const QString &unnamedListName)
{
    const QString colorTag = QString::fromLatin1(ColorElement);
    const QString userAttribute = QString::fromLatin1(IsUserLibraryAttribute);
    const QString nameAttribute = QString::fromLatin1(NameAttribute);
    const QString uidAttribute = QString::fromLatin1(UidAttribute);
    const QString valueAttribute = QString::fromLatin1(ValueAttribute);
    const QString presetAttribute = QString::fromLatin1(OriginatingPresetAttribute);
    const QString colorIdAttribute = QString::fromLatin1(ColorIdAttribute);
    const QString emptyAttribute = QString::fromLatin1(EmptyAttribute);
    const QDomNodeList libraries =
        document.elementsByTagName(QString::fromLatin1(LibraryElement));
    for (int i = 0; i < libraries.count(); ++i) {
        const QDomNode node = libraries.item(i);
        if (node.isNull()) {
            errorText = tr(NullNodeError);
            continue;
        }
        const QDomElement library = node.toElement();
        if (library.isNull()) {
            errorText = tr(NullElementError);
            continue;
        }
        // Unreadable numbers count as 0: not a user list. "1.0" is 1, as
        // float-printing tools write it.
        const bool isUser = XmlText::whole<int>(library.attribute(userAttribute)).value_or(0) != 0;
        QString stored = StorableText::cleaned(library.attribute(nameAttribute));
        if (stored.isEmpty())
            stored = unnamedListName;
        const QString name = VTColorLibrary::instance()->uniqueListName(stored);
        emit insertList(name, isUser);

        QDomElement color = library.firstChildElement(colorTag);
        if (color.isNull())
            errorText = tr(NullElementError);
        for (; !color.isNull(); color = color.nextSiblingElement(colorTag)) {
            emit insertColor(color.attribute(uidAttribute),
                             color.attribute(nameAttribute, emptyAttribute),
                             color.attribute(valueAttribute, emptyAttribute),
                             color.attribute(presetAttribute), name,
                             color.attribute(colorIdAttribute));
        }
    }
    return true;
}
