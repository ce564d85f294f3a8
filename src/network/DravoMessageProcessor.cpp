#include "network/DravoMessageProcessor.h"

#include "network/DravoLightDataMessages.h"

QByteArray DravoMessageProcessor::buildDmxOut(quint32 sequence, quint8 port, quint8 flags,
                                              quint16 timer, quint32 universe,
                                              const QByteArray &data)
{
    return DravoDMXOut(sequence, port, flags, timer, universe, data).toDatagram();
}

QByteArray DravoMessageProcessor::buildPortOut(quint32 sequence, quint8 port, quint8 flags,
                                               quint32 universe, quint16 startCode,
                                               const QByteArray &data)
{
    return DravoPortOut(sequence, universe, port, flags, startCode, data).toDatagram();
}
