#pragma once

#include <tuple>

#include "network/DravoMessage.h"

// Base of the messages whose payload is a fixed list of integer fields.
// Each names its fields once, in wire order, in a private static
// wireFields(self) returning std::tie(...) of them (and befriends this
// base); reading and writing both walk that one list, so the two can never
// disagree.
template <typename Message>
class DravoFixedMessage : public DravoHeader
{
public:
    void writePayload(QDataStream &stream) const override
    {
        std::apply([&stream](const auto &...field) { (stream << ... << field); },
                   Message::wireFields(static_cast<const Message &>(*this)));
    }

    void readPayload(QDataStream &stream) override
    {
        std::apply([&stream](auto &...field) { (stream >> ... >> field); },
                   Message::wireFields(static_cast<Message &>(*this)));
    }
};
