#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The credentials typed for controllers, in memory only (never stored,
// logged or shown). Each set belongs to one controller: its address and the
// certificate fingerprint pinned for it when it was typed. A controller at
// the same address with another certificate is another controller and gets
// none.
class ControllerCredentialStore
{
public:
    struct Credentials {
        QString username;
        QString password;
    };

    void remember(const QString &address, const QByteArray &pinnedFingerprint,
                  const Credentials &credentials);
    std::optional<Credentials> find(const QString &address,
                                    const QByteArray &pinnedFingerprint) const;
    void forget(const QString &address);

private:
    struct Entry {
        QByteArray pinnedFingerprint;
        Credentials credentials;
    };
    QHash<QString, Entry> m_entries;
};
