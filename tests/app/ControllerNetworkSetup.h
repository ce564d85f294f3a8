#pragma once

// What a window test that logs into the fake controller needs: certificates
// for the controller's TLS, and a network manager that sees one loopback
// adapter only.

#include "LoopbackNetwork.h"
#include "TestCertificates.h"

#include "network/NetworkManager.h"

#include <QSslSocket>

#include <memory>

// Null, with why in *why, where the machine cannot give them.
inline std::unique_ptr<TestCertificates> prepareControllerNetwork(const QString &adapter, QString *why)
{
    if (!QSslSocket::supportsSsl()) {
        *why = QStringLiteral("Qt has no TLS backend");
        return nullptr;
    }
    auto certificates = std::make_unique<TestCertificates>();
    if (!certificates->isValid()) {
        *why = certificates->error();
        return nullptr;
    }
    LoopbackNetwork::restrictToLoopback();
    NetworkManager::destroyInstance();
    NetworkManager::setDefaultAdapterSource(
            LoopbackNetwork::source({LoopbackNetwork::adapter(adapter, 24, QStringLiteral("Ethernet"))}));
    return certificates;
}
