#pragma once

#include "LoopbackNetwork.h"

#include "network/ArtNetInterface.h"
#include "network/DravoLightDataInterface.h"
#include "network/NetworkManager.h"
#include "network/SACNInterface.h"
#include "show/LightDataSenders.h"

#include <QUuid>

#include <memory>

// The show's real light-data senders over a network manager whose only
// adapter is 127.0.0.2/16 on loopback (for tests that link the show library).
struct LoopbackSenders
{
    explicit LoopbackSenders(const QUuid &sacnCid = QUuid())
        : manager(std::make_unique<NetworkManager>(LoopbackNetwork::source(
                  {LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)})))
    {
        manager->refreshInterfaces();
        dravo = std::make_unique<DravoLightDataInterface>(manager.get());
        sacn = std::make_unique<SACNInterface>(manager.get(), sacnCid);
        artNet = std::make_unique<ArtNetInterface>(manager.get());
        senders = std::make_unique<NetworkLightDataSenders>(dravo.get(), sacn.get(), artNet.get());
    }
    ~LoopbackSenders()
    {
        // The senders before the interfaces, the interfaces before the manager.
        senders.reset();
        artNet.reset();
        sacn.reset();
        dravo.reset();
        manager.reset();
    }

    std::unique_ptr<NetworkManager> manager;
    std::unique_ptr<DravoLightDataInterface> dravo;
    std::unique_ptr<SACNInterface> sacn;
    std::unique_ptr<ArtNetInterface> artNet;
    std::unique_ptr<NetworkLightDataSenders> senders;
};
