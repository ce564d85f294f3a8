#include "model/PropertyMemo.h"

#include "model/PropertyMapper.h"

namespace {

thread_local PropertyMemo *t_current = nullptr;

template<typename Key, typename Ask>
QString remembered(QHash<Key, QString> &answers, const Key &key, Ask ask)
{
    auto found = answers.constFind(key);
    if (found == answers.constEnd())
        found = answers.insert(key, ask());
    return found.value();
}

} // namespace

QString PropertyMemo::tokenToName(const QString &token)
{
    return remembered(m_names, token, [&] { return m_mapper.tokenToName(token); });
}

QString PropertyMemo::rawToDisplay(const QString &name, const QString &value)
{
    return remembered(m_display, qMakePair(name, value), [&] { return m_mapper.rawToDisplay(name, value); });
}

QString PropertyMemo::displayToRaw(const QString &name, const QString &value)
{
    const auto ask = [&] {
        return remembered(m_raw, qMakePair(name, value), [&] { return m_mapper.displayToRaw(name, value); });
    };
    if (!m_textsKept)
        return ask();
    return remembered(m_rawByPlace, Places(name.constData(), value.constData()), ask);
}

QString PropertyMemo::tokenValueToDisplay(const QString &token, const QString &value)
{
    return remembered(m_tokenDisplay, qMakePair(token, value),
                      [&] { return m_mapper.tokenValueToDisplay(token, value); });
}

QString PropertyMemo::nameToToken(const QString &name, const QStringList &candidateTokens,
                                  bool (*keeps)(const QString &token))
{
    const auto ask = [&] {
        const QString token =
                remembered(m_tokens, qMakePair(static_cast<const void *>(candidateTokens.constData()), name),
                           [&] { return m_mapper.nameToToken(name, candidateTokens); });
        if (!keeps)
            return token;
        auto kept = m_kept.constFind(token);
        if (kept == m_kept.constEnd())
            kept = m_kept.insert(token, keeps(token));
        return kept.value() ? token : QString();
    };
    // By place only with a filter: the answers with and without one differ.
    if (!m_textsKept || !keeps)
        return ask();
    return remembered(m_tokensByPlace, Places(candidateTokens.constData(), name.constData()), ask);
}

PropertyMemo::Scope::Scope(PropertyMemo *memo)
    : m_previous(t_current)
{
    t_current = memo;
}

PropertyMemo::Scope::~Scope()
{
    t_current = m_previous;
}

PropertyMemo *PropertyMemo::current(const PropertyMapper *mapper)
{
    return t_current && &t_current->m_mapper == mapper ? t_current : nullptr;
}
