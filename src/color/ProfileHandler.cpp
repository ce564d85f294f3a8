/*
 * Fills the profile database from an XML document while a SAX reader walks through it. Opening a
 * profile element empties the collected lists, channel elements add to them, and the closing tag
 * writes them out, so a profile cut off before its closing tag changes nothing. An index out of
 * range ends the parse, while profiles closed earlier keep their new values. The entry point then
 * advances the database generation, which makes results remembered under the old one, such as
 * output levels, be worked out again.
 */
#include "color/ProfileHandler.h"

#include "color/ColorConstants.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"

#include <QCoreApplication>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <algorithm>

using namespace ColorConstants;

namespace {

QString attribute(const QXmlAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name));
}

// Tells an absent attribute from one whose value is 0, which attribute() cannot.
bool hasAttribute(const QXmlAttributes &attributes, const char *name)
{
    return attributes.index(QLatin1String(name)) >= 0;
}

// Inserts and never overwrites, so channels listed as 0, 2, 1 still end in order: 2 goes last,
// then 1 pushes it back.
template<typename List, typename Value>
void insertAt(List &list, int position, const Value &value)
{
    // Positions run 0, 1, 2, ...; one beyond those read so far goes last.
    list.insert(std::min<qsizetype>(position, list.size()), value);
}

} // namespace

bool ProfileHandler::startElement(const QString &, const QString &, const QString &qName,
                                  const QXmlAttributes &attributes)
{
    if (qName == QLatin1String(ProfileElement)) {
        m_channelValues.clear();
        m_nominalChannelValues.clear();
        m_channelNames.clear();
        m_profileIndex = attribute(attributes, IndexAttribute).toInt();
    } else if (qName == QLatin1String(ChannelElement)) {
        readChannel(attributes);
    }
    return true;
}

// Uses one position for values and name alike, so that index i means the same channel in both
// lists.
void ProfileHandler::readChannel(const QXmlAttributes &attributes)
{
    const int position = attribute(attributes, IndexAttribute).toInt();
    if (position < 0)
        return;   // no place in the channel order
    const auto triple = [&attributes](const char *x, const char *y, const char *z) {
        return QList<double> {attribute(attributes, x).toDouble(),
                              attribute(attributes, y).toDouble(),
                              attribute(attributes, z).toDouble()};
    };
    insertAt(m_channelValues, position, triple(XAttribute, YAttribute, ZAttribute));
    // A channel with only some of the three nominal coordinates adds none; the nominal list is
    // then shorter than the calibrated one, and endElement() leaves variant 1 alone.
    if (hasAttribute(attributes, NominalXAttribute) && hasAttribute(attributes, NominalYAttribute)
        && hasAttribute(attributes, NominalZAttribute)) {
        insertAt(m_nominalChannelValues, position,
                 triple(NominalXAttribute, NominalYAttribute, NominalZAttribute));
    }
    insertAt(m_channelNames, position, attribute(attributes, NameAttribute));
}

bool ProfileHandler::endElement(const QString &, const QString &, const QString &qName)
{
    if (qName != QLatin1String(ProfileElement))
        return true;
    // Accepts -1..55; anything else stops the parse.
    if (static_cast<quint32>(m_profileIndex) + 1u > 56u) {
        // The unsigned sum checks both bounds at once: -1 becomes 0, 55 becomes 56, and -2 wraps
        // to 4294967295.
        qDebug("%s", InvalidProfileMessage);
        return false;
    }
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    const int colorType = FixtureProfileInfoTable::instance()->colorType(m_profileIndex);
    applyTo(database->profile(m_profileIndex, colorType, 0), m_channelValues);
    // Nominal values count only when every channel carries them, so that a
    // profile's value lists always cover its channels.
    if (!m_nominalChannelValues.isEmpty()
        && m_nominalChannelValues.size() == m_channelValues.size())
        applyTo(database->profile(m_profileIndex, colorType, 1), m_nominalChannelValues);
    return true;
}

void ProfileHandler::applyTo(FixtureProfile *profile, const QList<QList<double>> &values) const
{
    QList<double> xs, ys, zs;
    // readChannel() builds each entry with exactly three numbers, so at(0) to at(2) stay in range.
    for (const QList<double> &channel : values) {
        xs.append(channel.at(0));
        ys.append(channel.at(1));
        zs.append(channel.at(2));
    }
    profile->setXValues(xs);
    profile->setYValues(ys);
    profile->setZValues(zs);
    QStringList names;
    for (const QString &name : m_channelNames)
        names.append(QCoreApplication::translate(ChannelNameContext, name.toUtf8().constData()));
    profile->setChannelNames(names);
    profile->updatePrimaries();
}

bool ProfileHandler::characters(const QString &)
{
    return true;
}

QString ProfileHandler::errorString() const
{
    return QString();
}

// After a fatal error the reader reports no further elements, whatever is returned here.
bool ProfileHandler::fatalError(const QXmlParseException &)
{
    return true;
}

void readProfileDocument(QIODevice *device)
{
    QXmlSimpleReader reader;
    ProfileHandler handler;
    reader.setContentHandler(&handler);
    reader.setErrorHandler(&handler);
    QXmlInputSource source(device);
    reader.parse(&source);   // the result is not examined: a fault only ends the reading
    // Profiles read before a fault have changed all the same.
    FixtureProfileDatabase::advanceGeneration();
}
