#pragma once

#include "network/NetworkManager.h"

// The process-wide instance of a light-data sender: created on first use with
// the process-wide network manager, forgotten when it is deleted, so that
// deleting it (at shutdown, or in a test) is always safe.
template <typename Sender>
class LightDataInterfaceInstance
{
public:
    static Sender *get()
    {
        if (!s_instance)
            s_instance = new Sender(NetworkManager::instance());
        return s_instance;
    }
    static void destroy() { delete s_instance; }
    // Called by the sender's destructor.
    static void forget(const Sender *sender)
    {
        if (s_instance == sender)
            s_instance = nullptr;
    }

private:
    static inline Sender *s_instance = nullptr;
};
