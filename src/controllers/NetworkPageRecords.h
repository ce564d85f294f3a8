#pragma once

#include <QMap>
#include <QString>

// One controller as the network page lists it: discovered on an adapter
// (its name and type the type text, the port its reply named) or added by
// hand (name and type as typed, port 0). deviceId is the machine id once
// its version has been read.
struct ControllerRecord {
    QString name;
    QString ip;
    QString type;
    int port = 0;
    QString deviceId;
};

// One listed adapter and the controllers discovered through it, by address.
struct NetworkInterfaceRecord {
    QString name;
    QString ip;
    QString subnetMask;
    QMap<QString, ControllerRecord> controllers;
};
