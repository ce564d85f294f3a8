#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

class PropertyMapper;

// The property mapper's answers, kept while a map is read or written: the
// mapper does not change meanwhile, and a hundred thousand fixtures ask it
// the same few questions. Used on one thread at a time.
class PropertyMemo
{
public:
    // Kept: every text asked about outlives the memo (as a snapshot's do
    // while it is written), so that a text is also known by where its
    // characters lie, without reading them.
    enum class Texts { MayGo, Kept };
    explicit PropertyMemo(const PropertyMapper &mapper, Texts texts = Texts::MayGo)
        : m_mapper(mapper), m_textsKept(texts == Texts::Kept)
    {
    }

    const PropertyMapper &mapper() const { return m_mapper; }
    QString tokenToName(const QString &token);
    QString rawToDisplay(const QString &name, const QString &value);
    // The same for a value of ASCII text, as a reader finds it, without
    // making a string of it where the same name and text were asked lately.
    QString rawToDisplay(const QString &name, QByteArrayView asciiValue);
    QString displayToRaw(const QString &name, const QString &value);
    QString tokenValueToDisplay(const QString &token, const QString &value);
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
    using Places = QPair<const void *, const void *>;

    // Answers given lately, a few by where the texts asked about lie: a
    // map's fixtures ask the same few questions in turn, mostly with the
    // very texts the memo handed out, and comparing a short text with the
    // one asked then costs less than hashing both into a table.
    struct Recent
    {
        bool held = false;
        QString first;
        QString second;
        QByteArray bytes;   // an ASCII value asked about by its bytes
        QString answer;
    };
    static constexpr size_t RecentCount = 8;
    using RecentAnswers = std::array<Recent, RecentCount>;
    template<typename Ask>
    static QString recentOr(RecentAnswers &recent, const QString &first, const QString &second, Ask ask);

    const PropertyMapper &m_mapper;
    bool m_textsKept;
    // With kept texts: answers by where the texts asked about lie.
    QHash<Places, QString> m_tokensByPlace;
    QHash<Places, QString> m_rawByPlace;
    QHash<QString, QString> m_names;
    QHash<QPair<QString, QString>, QString> m_display;
    QHash<QPair<QString, QString>, QString> m_raw;
    QHash<QPair<QString, QString>, QString> m_tokenDisplay;
    QHash<QPair<const void *, QString>, QString> m_tokens;
    QHash<QString, bool> m_kept;
    RecentAnswers m_recentNames;
    RecentAnswers m_recentDisplay;
    RecentAnswers m_recentRaw;
    RecentAnswers m_recentTokenDisplay;
};
