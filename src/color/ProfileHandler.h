#pragma once

#include <QList>
#include <QStringList>
#include <QXmlDefaultHandler>

class FixtureProfile;
class QIODevice;

// Reads the built-in profile file (Profiles / Profile / Channel elements)
// and rewrites the profiles it describes in the profile database: the
// calibrated X, Y, Z into variant 0, the nominal Xn, Yn, Zn (when present)
// into variant 1. Lives for one parse.
class ProfileHandler : public QXmlDefaultHandler
{
public:
    ProfileHandler() = default;
    ~ProfileHandler() override = default;

    bool startElement(const QString &namespaceURI, const QString &localName,
                      const QString &qName, const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    QString errorString() const override;
    bool fatalError(const QXmlParseException &exception) override;

private:
    void readChannel(const QXmlAttributes &attributes);
    void applyTo(FixtureProfile *profile, const QList<QList<double>> &values) const;

    int m_profileIndex = 0;
    QList<QList<double>> m_channelValues;
    QList<QList<double>> m_nominalChannelValues;
    QStringList m_channelNames;
};

// Parses a profile document from an open device with a ProfileHandler.
void readProfileDocument(QIODevice *device);
