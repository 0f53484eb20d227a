#include "TermMatcher.h"

namespace {
// Whether the whole of `text` matches `pattern`, both folded alike: `*` any run, `?` one code
// unit. Backtracks to the last star only, which is enough for a pattern without classes.
bool globMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
} // namespace

TermMatcher::TermMatcher(const QString &term, Way way, TextCompare::Options options)
    : m_term(term)
    , m_way(way)
    , m_options(options)
    , m_searcher(term, options)
{
    // The wildcards fold to themselves under every option, so the pattern folds whole.
    if (way == Way::Matches)
        m_foldedPattern = TextCompare::folded(term, options);
}

bool TermMatcher::matches(QStringView text) const
{
    switch (m_way) {
    case Way::Contains:
        return m_searcher.find(text).isFound();
    case Way::BeginsWith:
        return m_searcher.isPrefixOf(text);
    case Way::EndsWith:
        return m_searcher.isSuffixOf(text);
    case Way::Equals:
        return m_searcher.equals(text);
    case Way::Matches:
        return matchesPattern(text);
    }
    return false;
}

bool TermMatcher::matchesPattern(QStringView text) const
{
    if (m_options == TextCompare::Exact)
        return globMatch(text, m_foldedPattern);
    return globMatch(TextCompare::folded(text, m_options), m_foldedPattern);
}
