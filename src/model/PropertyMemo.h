#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

class PropertyMapper;

// The property mapper's answers, kept while a map is read or written: the
// mapper does not change meanwhile, and a hundred thousand fixtures ask it
// the same few questions. Used on one thread at a time.
class PropertyMemo
{
public:
    explicit PropertyMemo(const PropertyMapper &mapper) : m_mapper(mapper) {}

    const PropertyMapper &mapper() const { return m_mapper; }
    QString tokenToName(const QString &token);
    QString rawToDisplay(const QString &name, const QString &value);
    QString displayToRaw(const QString &name, const QString &value);
    // Token lists are known by their data, which the caller keeps alive
    // for as long as the memo lives. With `keeps`, the token only where
    // keeps(token) holds, else a null string: asked once per token.
    QString nameToToken(const QString &name, const QStringList &candidateTokens,
                        bool (*keeps)(const QString &token) = nullptr);

    // While a scope lives, the memo of the map read on this thread.
    class Scope
    {
    public:
        explicit Scope(PropertyMemo *memo);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        PropertyMemo *m_previous;
    };
    // The current scope's memo for that mapper, or null.
    static PropertyMemo *current(const PropertyMapper *mapper);

private:
    const PropertyMapper &m_mapper;
    QHash<QString, QString> m_names;
    QHash<QPair<QString, QString>, QString> m_display;
    QHash<QPair<QString, QString>, QString> m_raw;
    QHash<QPair<const void *, QString>, QString> m_tokens;
    QHash<QString, bool> m_kept;
};
