#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class NetworkManager;

// Turns one DMX buffer of a Dravo output interface into a DMX-out or port-out
// datagram and sends it through the network manager (protocol code 0). Every
// datagram takes the next value of the process-wide SequenceCounter.
class DravoLightDataInterface : public QObject
{
    Q_OBJECT
public:
    explicit DravoLightDataInterface(NetworkManager *manager, QObject *parent = nullptr);
    ~DravoLightDataInterface() override;

    static DravoLightDataInterface *instance();
    static void destroyInstance();

    // data byte 0 is DMX slot 1; the DMX start code 0x00 is put in front.
    bool sendDmxFrame(const QString &destination, const QByteArray &data, quint8 flags,
                      quint8 port, quint16 timer, quint32 universe);
    // data is sent unchanged; the start code travels in its own field.
    bool sendPortOut(const QString &destination, quint32 universe, quint8 port, quint8 flags,
                     quint16 startCode, const QByteArray &data);

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    QPointer<NetworkManager> m_manager;
};
