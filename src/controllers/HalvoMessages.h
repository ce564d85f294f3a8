/*
 * Fills the shared discovery templates with the Halvo family; both classes only inherit
 * constructors, so writing and parsing stay in DiscoveryText.
 */
#pragma once

#include "controllers/DiscoveryMessages.h"
#include "network/SocketConstants.h"

// Halvo discovery: requests name port 8081 for the replies.
using HalvoMessage = DiscoveryMessage<DiscoveryFamily::Halvo>;

class HalvoDiscover : public DiscoveryRequest<HalvoMessage, SocketConstants::HalvoReplyPort>
{
public:
    using DiscoveryRequest::DiscoveryRequest;
};

class HalvoDiscoverReply : public DiscoveryReply<HalvoMessage>
{
public:
    using DiscoveryReply::DiscoveryReply;
};
