/*
 * Holds one entry per address in a hash. The fingerprint is compared on lookup and is no part of
 * the key, so a lookup with another one finds nothing and leaves the entry in place.
 */
#include "controllers/ControllerCredentialStore.h"

void ControllerCredentialStore::remember(const QString &address,
                                         const QByteArray &pinnedFingerprint,
                                         const Credentials &credentials)
{
    // Replaces what was held for the address, whatever its fingerprint.
    m_entries.insert(address, {pinnedFingerprint, credentials});
}

std::optional<ControllerCredentialStore::Credentials>
ControllerCredentialStore::find(const QString &address, const QByteArray &pinnedFingerprint) const
{
    const auto it = m_entries.constFind(address);
    if (it == m_entries.constEnd() || it->pinnedFingerprint != pinnedFingerprint)
        return std::nullopt;
    return it->credentials;
}

void ControllerCredentialStore::forget(const QString &address)
{
    m_entries.remove(address);
}
