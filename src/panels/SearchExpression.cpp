#include "panels/SearchExpression.h"

namespace {

const QLatin1Char Wildcard('*');
// How many matches go by between two looks at the pass's clock.
constexpr unsigned ClockEvery = 64;

QString patternOf(const QString &searchText)
{
    if (searchText.contains(Wildcard))
        return QRegularExpression::wildcardToRegularExpression(searchText);
    return searchText;
}

} // namespace

SearchExpression::SearchExpression()
    : m_state(std::make_shared<State>())
{
}

SearchExpression::SearchExpression(const QString &searchText)
    : m_searchText(searchText)
    , m_expression(patternOf(searchText), QRegularExpression::CaseInsensitiveOption)
    , m_state(std::make_shared<State>())
{
    if (m_searchText.isEmpty())
        return;
    m_valid = m_expression.isValid();
    if (!m_valid)
        return;
    // The bound leads the pattern as a start-of-pattern item. The user's own
    // such items, which could lift it, would need an asterisk, and a text
    // with one is a wildcard pattern, escaped.
    m_bounded = QRegularExpression(QStringLiteral("(*LIMIT_MATCH=%1)").arg(MatchLimit) + m_expression.pattern(),
                                   QRegularExpression::CaseInsensitiveOption);
    m_valid = m_bounded.isValid();
    m_bounded.optimize();
}

bool SearchExpression::isValid() const
{
    return m_valid;
}

bool SearchExpression::matches(QStringView text) const
{
    if (m_searchText.isEmpty())
        return true;
    State &state = *m_state;
    if (state.tooComplex || !m_valid)
        return false;
    if (state.passDepth > 0 && ++state.matchesSinceCheck >= ClockEvery) {
        state.matchesSinceCheck = 0;
        if (state.pass.elapsed() > PassBudgetMs) {
            state.tooComplex = true;
            return false;
        }
    }
    const QRegularExpressionMatch match = m_bounded.match(text);
    if (match.hasMatch())
        return true;
    // No match and no error either: an error is the bound being reached.
    if (!match.isValid())
        state.tooComplex = true;
    return false;
}

void SearchExpression::beginPass() const
{
    if (m_state->passDepth++ > 0)
        return;
    m_state->matchesSinceCheck = 0;
    m_state->pass.start();
}

void SearchExpression::endPass() const
{
    if (m_state->passDepth > 0)
        --m_state->passDepth;
}
