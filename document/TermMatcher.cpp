#include "TermMatcher.h"

TermMatcher::TermMatcher(const QString &term, Way way, TextCompare::Options options)
    : m_term(term)
    , m_way(way)
    , m_options(options)
    , m_searcher(term, options)
{
    if (way != Way::Matches)
        return;
    if (term.contains(QLatin1Char('?'))) {
        // The wildcards fold to themselves under every option, so the pattern folds whole.
        m_foldedPattern = TextCompare::folded(term, options);
        return;
    }
    for (const QStringView piece : QStringView(term).split(QLatin1Char('*')))
        m_pieces.emplace_back(piece, options);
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
    if (!m_pieces.empty())
        return matchesPieces(text);
    if (m_options == TextCompare::Exact)
        return TextCompare::wildcardMatches(text, m_foldedPattern);
    return TextCompare::wildcardMatches(TextCompare::folded(text, m_options), m_foldedPattern);
}

// The first piece begins the text, the last ends it, and those between follow each other in
// it; the leftmost place of each leaves the most room to the rest. A piece matches whole
// characters, as a search for it does.
bool TermMatcher::matchesPieces(QStringView text) const
{
    if (m_pieces.size() == 1)
        return m_pieces.front().isEmpty() ? text.isEmpty() : m_pieces.front().equals(text);
    qsizetype at = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const TextCompare::Searcher &piece = m_pieces[i];
        if (piece.isEmpty())
            continue;
        if (i + 1 == m_pieces.size())
            return piece.isSuffixOf(text.sliced(at));
        const TextRange found = piece.find(text, at);
        if (!found.isFound() || (i == 0 && found.location != 0))
            return false;
        at = found.end();
    }
    return true;
}
