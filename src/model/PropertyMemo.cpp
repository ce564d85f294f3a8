/*
 * Puts caches in front of the mapper's lookups. Depending on the method, a question may first meet
 * a small array of recent answers or, with kept texts, a table keyed by addresses; then comes a
 * table keyed by the question itself, and the mapper last. Each layer stores what the one below
 * returned. Nothing is dropped from the tables, so the mapper must not change while a memo is in
 * use. Scopes make a memo reachable on their thread.
 */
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

// The slot of a recent answer, by where the texts asked about lie: the
// same questions come with the same texts, mostly.
size_t recentSlot(const void *first, const void *second, size_t count)
{
    // Address 0x1230 with a null second gives 0x123 ^ 0x9 = 0x12A, which is slot 2 of 8.
    const quintptr mixed = quintptr(first) ^ (quintptr(second) >> 3);
    return ((mixed >> 4) ^ (mixed >> 9)) % count;
}

} // namespace

template<typename Ask>
QString PropertyMemo::recentOr(RecentAnswers &recent, const QString &first, const QString &second, Ask ask)
{
    Recent &slot = recent[recentSlot(first.constData(), second.constData(), RecentCount)];
    // Different questions can share a slot, so the texts are compared; held keeps an unused slot
    // from answering for empty texts.
    if (slot.held && slot.first == first && slot.second == second)
        return slot.answer;
    slot = Recent {true, first, second, QByteArray(), ask()};
    return slot.answer;
}

QString PropertyMemo::tokenToName(const QString &token)
{
    return recentOr(m_recentNames, token, QString(),
                    [&] { return remembered(m_names, token, [&] { return m_mapper.tokenToName(token); }); });
}

QString PropertyMemo::rawToDisplay(const QString &name, const QString &value)
{
    return remembered(m_display, qMakePair(name, value), [&] { return m_mapper.rawToDisplay(name, value); });
}

QString PropertyMemo::rawToDisplay(const QString &name, QByteArrayView asciiValue)
{
    const uchar first = asciiValue.isEmpty() ? 0 : uchar(asciiValue.front());
    // Both operands are below 8, and their XOR stays a valid index because RecentCount is a power
    // of two: slot 5 with '1' (49 % 8 = 1) gives 4.
    Recent &slot = m_recentDisplay[recentSlot(name.constData(), nullptr, RecentCount) ^ (first % RecentCount)];
    if (slot.held && slot.first == name && slot.bytes == asciiValue)
        return slot.answer;
    slot = Recent {true, name, QString(), asciiValue.toByteArray(),
                   rawToDisplay(name, QString::fromLatin1(asciiValue.data(), asciiValue.size()))};
    return slot.answer;
}

QString PropertyMemo::displayToRaw(const QString &name, const QString &value)
{
    const auto ask = [&] {
        return remembered(m_raw, qMakePair(name, value), [&] { return m_mapper.displayToRaw(name, value); });
    };
    if (!m_textsKept)
        return recentOr(m_recentRaw, name, value, ask);
    // A hit reads no characters, so a new text at a freed text's address would get the old answer;
    // hence this path needs kept texts.
    return remembered(m_rawByPlace, Places(name.constData(), value.constData()), ask);
}

QString PropertyMemo::tokenValueToDisplay(const QString &token, const QString &value)
{
    return recentOr(m_recentTokenDisplay, token, value, [&] {
        return remembered(m_tokenDisplay, qMakePair(token, value),
                          [&] { return m_mapper.tokenValueToDisplay(token, value); });
    });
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
        // Verdicts are stored by token alone, so one memo must be given the same keeps function
        // throughout.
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

// Scopes nest: the destructor brings back the outer memo, so they must end in reverse order. A
// null memo hides the outer one.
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
