/*
 * Turns colour lists into XML elements and back. Writing builds a library element with one child
 * per colour, passing each value through the same cleaning. Reading walks the library elements of
 * a document and reports what it finds through signals, a list first and then its colours, tied
 * together by the list's unique name. Problems do not stop the reading: they go into errorText or
 * are noted through XmlText, and the walk goes on.
 */
#include "colorpicker/LW3ProjectHelper.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/VTColorLibrary.h"
#include "model/StorableText.h"
#include "model/XmlText.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

using namespace ColorLibraryConstants;

// The result keeps the order of the parameters, which are all strings, so swapped arguments would
// compile without complaint.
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
    // The element is created by the document but not inserted into it, and carries no name or user
    // mark; both are left to the caller.
    QDomElement library = document.createElement(QString::fromLatin1(LibraryElement));
    // The uids decide how many colours are written. The other lists are read with value(), so one
    // that is too short gives empty strings instead of an invalid access.
    for (qsizetype i = 0; i < uids.size(); ++i) {
        QDomElement color = document.createElement(QString::fromLatin1(ColorElement));
        // The name comes before the uid here, unlike in this method's own parameters.
        for (const Attribute &attribute : colorAttributes(names.value(i), uids.at(i), values.value(i),
                                                          originatingPresets.value(i), colorIds.value(i)))
            color.setAttribute(QString::fromLatin1(attribute.name), attribute.value);
        library.appendChild(color);
    }
    return library;
}

namespace {

// The list's mark as the user's own: a number other than 0 ("1.0" is 1, as
// float-printing tools write it) or "true" or "yes", in any case; "false"
// and "no" are 0. Missing, it is 0; any other text is noted, and 0.
bool isUserList(const QDomElement &library, const QString &attribute)
{
    // The words are tried before the number, so "false" and "no" return without being noted as
    // unreadable.
    const QString text = XmlText::token(library.attribute(attribute));
    if (text.isEmpty())
        return false;
    for (const char *word : {TrueWord, YesWord}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char *word : {FalseWord, NoWord}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (const std::optional<int> number = XmlText::whole<int>(text))
        return *number != 0;
    XmlText::noteUnreadable(library);
    return false;
}

} // namespace

// errorText is written when an error is met but never cleared here, so a caller that tests it
// should pass it in empty.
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
        const bool isUser = isUserList(library, userAttribute);
        QString stored = StorableText::cleaned(library.attribute(nameAttribute));
        if (stored.isEmpty())
            stored = unnamedListName;
        // The name is asked for one list at a time, just before the list is announced, so lists
        // added meanwhile by a directly connected slot can count. For the colours below, this name
        // and not the stored one identifies their list.
        const QString name = VTColorLibrary::instance()->uniqueListName(stored);
        emit insertList(name, isUser);

        // A list without colours has already been announced; it merely leaves an error text, and
        // the loop does not run.
        QDomElement color = library.firstChildElement(colorTag);
        if (color.isNull())
            errorText = tr(NullElementError);
        // Only direct children with the colour tag are visited, so one nested deeper is not read.
        for (; !color.isNull(); color = color.nextSiblingElement(colorTag)) {
            // The library reads the value: one it cannot read is noted
            // with its element.
            const XmlText::ReadingElement reading(color);
            // A directly connected slot runs within this emit, while reading still marks the
            // element; a queued one would run after the mark has gone.
            emit insertColor(color.attribute(uidAttribute),
                             color.attribute(nameAttribute, emptyAttribute),
                             color.attribute(valueAttribute, emptyAttribute),
                             color.attribute(presetAttribute), name,
                             color.attribute(colorIdAttribute));
        }
    }
    return true;
}
