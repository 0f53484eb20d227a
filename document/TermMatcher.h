#pragma once

#include <document/document_export.h>

#include <foundation/TextCompare.h>

#include <QString>
#include <QStringView>

#include <vector>

/*
 * One search term and one way of comparing a text with it, under compare options: the text
 * contains the term, begins or ends with it, equals it, or matches it as a pattern in which
 * `*` stands for any run of characters (none too) and `?` for one. The term is only ever the
 * operand: quotes and backslashes in it are characters like any other.
 */
class TARVEL_DOCUMENT_EXPORT TermMatcher
{
public:
    enum class Way { Contains, BeginsWith, EndsWith, Equals, Matches };

    TermMatcher(const QString &term, Way way, TextCompare::Options options);

    bool matches(QStringView text) const;
    const QString &term() const { return m_term; }
    Way way() const { return m_way; }
    TextCompare::Options options() const { return m_options; }

private:
    bool matchesPattern(QStringView text) const;
    bool matchesPieces(QStringView text) const;

    QString m_term;
    Way m_way;
    TextCompare::Options m_options;
    TextCompare::Searcher m_searcher;
    // A pattern with `?` is matched on the folded text; one with stars alone, by finding the
    // pieces between its stars in order, without folding the text.
    QString m_foldedPattern;
    std::vector<TextCompare::Searcher> m_pieces;
};
