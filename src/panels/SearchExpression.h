#pragma once

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <memory>

// The text of a search field as the rows are matched against it: a text
// with an asterisk is a wildcard pattern the whole text must match, any
// other text a regular expression matched anywhere; both ignore case.
//
// The user's text is compiled as a pattern, so one keystroke can make a
// pattern that backtracks for minutes against a long name. Each match is
// therefore bounded: a pattern that exceeds the bound once, or whose matching
// outlasts the budget of a whole search pass, is given up as too complex and
// from then on matches nothing, as an invalid pattern does.
class SearchExpression
{
public:
    // Backtracking steps one match may take.
    static constexpr int MatchLimit = 10000;
    // Wall time a pass over the rows may spend before the pattern is given up.
    static constexpr int PassBudgetMs = 500;

    // The empty expression, which every text contains.
    SearchExpression();
    explicit SearchExpression(const QString &searchText);

    QString searchText() const { return m_searchText; }
    bool isEmpty() const { return m_searchText.isEmpty(); }
    // False for a text that is no valid pattern.
    bool isValid() const;
    // The expression as the text gives it, without the bound.
    QRegularExpression regularExpression() const { return m_expression; }
    // True when the text contains a match; never for an invalid expression
    // or one given up as too complex.
    bool matches(QStringView text) const;
    bool isTooComplex() const { return m_state->tooComplex; }

    // While a pass is open, the expression is given up once its matching
    // has taken longer than PassBudgetMs since the pass began. Passes nest:
    // the outermost one holds the clock. Copies share the pass and the
    // verdict.
    void beginPass() const;
    void endPass() const;

private:
    struct State
    {
        QElapsedTimer pass;
        int passDepth = 0;
        bool tooComplex = false;
        unsigned matchesSinceCheck = 0;
    };

    QString m_searchText;
    QRegularExpression m_expression;
    QRegularExpression m_bounded;
    bool m_valid = true;
    std::shared_ptr<State> m_state;
};
