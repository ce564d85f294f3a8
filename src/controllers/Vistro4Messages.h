/*
 * Binds the shared discovery templates to the Vistro4 family, giving requests and replies their
 * own types, which add nothing beyond the inherited constructors.
 */
#pragma once

#include "controllers/DiscoveryMessages.h"
#include "network/SocketConstants.h"

// Vistro4 discovery: requests name port 8082 for the replies.
using Vistro4Message = DiscoveryMessage<DiscoveryFamily::Vistro4>;

class Vistro4Discover : public DiscoveryRequest<Vistro4Message, SocketConstants::Vistro4ReplyPort>
{
public:
    using DiscoveryRequest::DiscoveryRequest;
};

class Vistro4DiscoverReply : public DiscoveryReply<Vistro4Message>
{
public:
    using DiscoveryReply::DiscoveryReply;
};
