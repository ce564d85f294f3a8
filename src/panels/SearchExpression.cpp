#include "panels/SearchExpression.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

namespace {

const QLatin1Char Wildcard('*');
// The matcher's stack where it runs compiled to machine code, as Qt's own
// matching gives it.
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 512 * 1024;
// PCRE2 takes no null subject, which an empty view may be.
constexpr char16_t NoText[] = u"";

QString patternOf(const QString &searchText)
{
    if (searchText.contains(Wildcard))
        return QRegularExpression::wildcardToRegularExpression(searchText);
    return searchText;
}

} // namespace

// The compiled pattern and the steps it may still take, shared by the
// copies of an expression.
struct SearchExpression::Matcher
{
    Matcher() = default;
    Matcher(const Matcher &) = delete;
    Matcher &operator=(const Matcher &) = delete;
    ~Matcher()
    {
        pcre2_match_data_free_16(data);
        pcre2_match_context_free_16(context);
        pcre2_jit_stack_free_16(jitStack);
        pcre2_code_free_16(code);
    }

    void compile(const QString &pattern)
    {
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        // A callout before every item of the pattern: each is one step.
        // Names are matched as Qt would (UTF-16, ignoring case), also
        // where they hold a lone surrogate or a cut pair.
        code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                PCRE2_UTF | PCRE2_CASELESS | PCRE2_MATCH_INVALID_UTF | PCRE2_AUTO_CALLOUT,
                                &error, &errorOffset, nullptr);
        if (!code) {
            valid = false;
            return;
        }
        // Without a JIT the interpreter runs the same steps, only slower.
        pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);
        context = pcre2_match_context_create_16(nullptr);
        jitStack = pcre2_jit_stack_create_16(JitStackStart, JitStackMax, nullptr);
        data = pcre2_match_data_create_16(1, nullptr);
        if (!context || !jitStack || !data) {
            valid = false;
            return;
        }
        pcre2_jit_stack_assign_16(context, nullptr, jitStack);
        pcre2_set_callout_16(context, &Matcher::step, this);
    }

    static int step(pcre2_callout_block_16 *, void *self)
    {
        auto *matcher = static_cast<Matcher *>(self);
        return --matcher->stepsLeft >= 0 ? 0 : PCRE2_ERROR_CALLOUT;
    }

    pcre2_code_16 *code = nullptr;
    pcre2_match_context_16 *context = nullptr;
    pcre2_jit_stack_16 *jitStack = nullptr;
    pcre2_match_data_16 *data = nullptr;
    bool valid = true;
    bool tooComplex = false;
    int passDepth = 0;
    // Of the match under way; one more is taken when it runs out.
    qint64 stepsLeft = 0;
    qint64 passLeft = 0;
    qint64 lastPassSteps = 0;
};

SearchExpression::SearchExpression()
    : m_matcher(std::make_shared<Matcher>())
{
}

SearchExpression::SearchExpression(const QString &searchText)
    : m_searchText(searchText)
    , m_expression(patternOf(searchText), QRegularExpression::CaseInsensitiveOption)
    , m_matcher(std::make_shared<Matcher>())
{
    if (m_searchText.isEmpty())
        return;
    if (m_searchText.size() > MaxPatternLength) {
        m_matcher->tooComplex = true;
        return;
    }
    m_matcher->compile(m_expression.pattern());
}

bool SearchExpression::isValid() const
{
    return m_matcher->valid;
}

bool SearchExpression::isTooComplex() const
{
    return m_matcher->tooComplex;
}

bool SearchExpression::matches(QStringView text) const
{
    if (m_searchText.isEmpty())
        return true;
    Matcher &matcher = *m_matcher;
    if (matcher.tooComplex || !matcher.valid)
        return false;
    // A match takes at most MatchSteps also within a pass, so that a row
    // the pass took matches alike when it is painted.
    const qint64 allowed = matcher.passDepth > 0 ? std::min(matcher.passLeft, MatchSteps) : MatchSteps;
    matcher.stepsLeft = allowed;
    const QStringView matched = text.left(MaxTextLength);
    const char16_t *subject = matched.isEmpty() ? NoText : matched.utf16();
    const int result = pcre2_match_16(matcher.code, reinterpret_cast<PCRE2_SPTR16>(subject),
                                      PCRE2_SIZE(matched.size()), 0, 0, matcher.data, matcher.context);
    if (matcher.passDepth > 0)
        matcher.passLeft -= allowed - matcher.stepsLeft;
    if (result >= 0)
        return true;
    // Any other answer than no match is a bound reached: the steps, or the
    // matcher's memory or stack.
    if (result != PCRE2_ERROR_NOMATCH)
        matcher.tooComplex = true;
    return false;
}

void SearchExpression::beginPass() const
{
    Matcher &matcher = *m_matcher;
    if (matcher.passDepth++ > 0)
        return;
    matcher.passLeft = PassSteps;
}

void SearchExpression::endPass() const
{
    Matcher &matcher = *m_matcher;
    if (matcher.passDepth == 0 || --matcher.passDepth > 0)
        return;
    matcher.lastPassSteps = PassSteps - matcher.passLeft;
}

qint64 SearchExpression::passStepsTaken() const
{
    const Matcher &matcher = *m_matcher;
    return matcher.passDepth > 0 ? PassSteps - matcher.passLeft : matcher.lastPassSteps;
}
