#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <memory>

// The text of a search field as the rows are matched against it: a text
// with an asterisk is a wildcard pattern the whole text must match, any
// other text a regular expression matched anywhere; both ignore case.
//
// The user's text is compiled as a pattern, so one keystroke can make a
// pattern that backtracks for minutes against a long name. The work is
// therefore bounded by counting it, never by the clock, so that the same
// text gives the same rows on any machine however busy: the matcher's steps
// (one item of the pattern tried at one place of a name) are counted, for
// each match and over a whole pass over the rows. A pattern that runs out
// of its steps is given up as too complex and from then on matches nothing,
// as an invalid pattern does; so is a text longer than MaxPatternLength,
// which is not compiled at all. Names are matched over their first
// MaxTextLength characters.
class SearchExpression
{
public:
    // Steps a pass over the rows may take: several times what a search of
    // 100,000 fixtures takes, and about a tenth of a second of matching.
    static constexpr qint64 PassSteps = 8000000;
    // Steps one match may take.
    static constexpr qint64 MatchSteps = 100000;
    // Compiling some patterns takes time that grows much faster than
    // their length.
    static constexpr int MaxPatternLength = 256;
    static constexpr int MaxTextLength = 256;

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
    bool isTooComplex() const;

    // While a pass is open, its matches share one budget of PassSteps.
    // Passes nest: the outermost one holds the budget. Copies share the
    // pass and the verdict.
    void beginPass() const;
    void endPass() const;
    // Steps taken by the open pass, or else by the last one.
    qint64 passStepsTaken() const;

private:
    struct Matcher;

    QString m_searchText;
    QRegularExpression m_expression;
    std::shared_ptr<Matcher> m_matcher;
};
